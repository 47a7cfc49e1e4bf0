// Clips: the group gate, visibility, names, copying and moving, cycles, colour
// and matrix pushes, the fader link, replacing and cloning, and walks whose
// callbacks change the child list.
#include "engine/scene/Clip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Fader.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/WidgetContents.h"
#include "engine/shell/System.h"
#include "engine/widgets/ZoomManager.h"

namespace Kelm {
namespace {

// A content that logs what its clip tells it, and can run a hook on update or
// render.
class Probe : public TUpdatable {
public:
    Probe(std::vector<std::string>* log, const std::string& name) : mLog(log), mName(name) {}
    TClipContent* Clone() override { return new Probe(*this); }
    void Update(float) override {
        if (mLog) mLog->push_back("update " + mName);
        if (onUpdate) onUpdate();
    }
    void Render(Graphics*, const KelmMatrix3& m) override {
        if (mLog) mLog->push_back("draw " + mName);
        lastRender = m;
        if (onRender) onRender();
    }
    void SetColor(const Color& c) override { tint = c; }
    void SetWorldTransform(const KelmMatrix3& world) override { lastWorld = world; }

    std::function<void()> onUpdate, onRender;
    Color tint{255, 255, 255, 255};
    KelmMatrix3 lastRender, lastWorld;

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

typedef boost::shared_ptr<Probe> ProbePtr;

ProbePtr MakeProbe(std::vector<std::string>& log, const std::string& name) {
    return ProbePtr(new Probe(&log, name));
}

void Frame(Clip& clip) {
    clip.Update(0.1f);
    clip.DrawAt(nullptr);
}

TEST(Clip, GroupGateInvisibilityAndOrder) {
    std::vector<std::string> log;
    const boost::shared_ptr<Scene> scene = Scene::Create();
    Clip& root = *scene->GetRoot();
    const Clip::Ptr a = root.AddChild(MakeProbe(log, "a"), "a");
    a->AddChild(MakeProbe(log, "a1"), "a1");
    root.AddChild(MakeProbe(log, "b"), "b");

    Frame(root);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update a1", "update b", "draw a", "draw a1", "draw b"}));

    // An invisible clip is not drawn, but it and its subtree still update.
    log.clear();
    a->SetVisible(false);
    Frame(root);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update a1", "update b", "draw b"}));
    a->SetVisible(true);

    // A group sharing no bit with the scene's mask skips the whole subtree.
    log.clear();
    scene->SetActiveGroups(1);
    a->SetGroup(2);
    Frame(root);
    EXPECT_EQ(log, (std::vector<std::string>{"update b", "draw b"}));

    // Without a scene the gate passes.
    log.clear();
    const Clip::Ptr loose = Clip::Create("loose");
    loose->SetGroup(0);
    loose->AddChild(MakeProbe(log, "x"), "x");
    Frame(*loose);
    EXPECT_EQ(log, (std::vector<std::string>{"update x", "draw x"}));
}

TEST(Clip, ChildrenSortByTheirKeysOnlyWhenTheCountsAgree) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    Clip& root = *scene->GetRoot();
    for (const char* name : {"a", "b", "c", "d"}) root.AddChild(boost::shared_ptr<TClipContent>(), name);
    const auto names = [&root]() {
        std::string out;
        for (const Clip::Ptr& child : root.GetChildren()) out += child->GetName();
        return out;
    };
    root.SortChildrenByKey({3.0f, -1.0f, 2.5f, 0.0f});
    EXPECT_EQ(names(), "bdca");
    // The children keep their parent and their names stay unique.
    for (const Clip::Ptr& child : root.GetChildren()) EXPECT_EQ(child->GetParent().get(), &root);
    root.SortChildrenByKey({1.0f, 0.0f});
    EXPECT_EQ(names(), "bdca");
}

// The children are moved in place along the order's cycles: every shape of
// permutation (none, one swap, one long cycle, many short ones, reversed) and
// counts past the few kept on the stack must give each child once, in order,
// still found by name.
TEST(Clip, ChildrenSortInPlaceForEveryShapeOfOrder) {
    struct Case {
        const char* what;
        int count;
        std::function<float(int)> key;
    };
    const std::vector<Case> cases = {
        {"one", 1, [](int) { return 0.0f; }},
        {"in order", 5, [](int i) { return static_cast<float>(i); }},
        {"first two swapped", 5, [](int i) { return i == 0 ? 1.5f : i == 1 ? 0.5f : static_cast<float>(i); }},
        {"one long cycle", 40, [](int i) { return static_cast<float>((i + 1) % 40); }},
        {"pairs swapped", 40, [](int i) { return static_cast<float>(i ^ 1); }},
        {"reversed", 40, [](int i) { return static_cast<float>(-i); }},
        {"reversed, past the stack", 100, [](int i) { return static_cast<float>(-i); }},
        {"strided, past the stack", 101, [](int i) { return static_cast<float>((i * 37) % 101); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const boost::shared_ptr<Scene> scene = Scene::Create();
        Clip& root = *scene->GetRoot();
        std::vector<float> keys;
        for (int i = 0; i < c.count; ++i) {
            root.AddChild(boost::shared_ptr<TClipContent>(), "c" + std::to_string(i));
            keys.push_back(c.key(i));
        }
        // Looked up once before, so the name index is built and must follow.
        ASSERT_TRUE(root.FindChild("c0"));
        root.SortChildrenByKey(keys);
        const Clip::ChildList& children = root.GetChildren();
        ASSERT_EQ(children.size(), static_cast<size_t>(c.count));
        std::vector<bool> seen(c.count, false);
        for (size_t at = 0; at < children.size(); ++at) {
            ASSERT_TRUE(children[at]);
            const int index = std::stoi(children[at]->GetName().substr(1));
            EXPECT_FALSE(seen[index]) << children[at]->GetName() << " twice";
            seen[index] = true;
            EXPECT_EQ(root.FindChild(children[at]->GetName()).get(), children[at].get());
            if (at > 0) {
                EXPECT_LE(keys[std::stoi(children[at - 1]->GetName().substr(1))], keys[index]);
            }
        }
    }
}

TEST(Clip, NamesCopiesMovesAndCycles) {
    const Clip::Ptr root = Clip::Create("_root");
    // A reader's name text builds the name; a missing one is empty.
    const char* const text = "Panel7\0tail";
    EXPECT_EQ(Clip::Create(text, boost::weak_ptr<Scene>())->GetName(), "Panel7");
    EXPECT_EQ(Clip::Create(static_cast<const char*>(nullptr), boost::weak_ptr<Scene>())->GetName(), "");
    const boost::shared_ptr<TClipContent> none;
    ASSERT_TRUE(root->AddChild(none, "a"));
    EXPECT_FALSE(root->AddChild(none, "a"));
    EXPECT_TRUE(root->AddChild(none, ""));
    EXPECT_TRUE(root->AddChild(none, ""));
    EXPECT_EQ(root->GetChildCount(), 3);

    const Clip::Ptr other = Clip::Create("other");
    const Clip::Ptr c = other->AddChild(none, "c");
    // A copy leaves c where it was.
    const Clip::Ptr copy = root->AddChildCopy(c);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, c);
    EXPECT_EQ(c->GetParent(), other);
    EXPECT_EQ(copy->GetParent(), root);
    EXPECT_FALSE(root->AddChildCopy(c));  // "c" exists now
    // A move takes it away from its parent.
    const Clip::Ptr d = other->AddChild(none, "d");
    EXPECT_TRUE(root->AttachChild(d));
    EXPECT_EQ(d->GetParent(), root);
    EXPECT_EQ(other->GetChildCount(), 1);
    EXPECT_FALSE(root->InsertChildBefore(root->GetChild(0), c));  // "c" exists
    const Clip::Ptr e = other->AddChild(none, "e");
    EXPECT_TRUE(root->InsertChildBefore(root->GetChild(0), e));
    EXPECT_EQ(root->GetChild(0), e);
    EXPECT_FALSE(e->GetParent() == other);
    EXPECT_FALSE(root->InsertChildAfter(other, Clip::Create("f")));  // not a child

    // No cycles: a clip cannot go below itself or its own children.
    const Clip::Ptr a = root->FindChild("a");
    const Clip::Ptr grandchild = a->AddChild(none, "g");
    a->SetParent(grandchild);
    a->SetParent(a);
    EXPECT_EQ(a->GetParent(), root);
    EXPECT_FALSE(grandchild->AttachChild(root));
    EXPECT_FALSE(a->AttachChild(a));
    EXPECT_EQ(grandchild->GetChildCount(), 0);

    EXPECT_EQ(grandchild->GetFullPath(), "_root.a.g");
    EXPECT_TRUE(root->RemoveChild(a));
    EXPECT_FALSE(a->GetParent());
    EXPECT_EQ(grandchild->GetFullPath(), "a.g");
}

// A reader hands its new clips over to their lists: a placed clip's reference
// goes to the list (the caller's is empty), a refused one stays the caller's,
// and a wide clip's name index counts clips handed over like any other.
TEST(Clip, ClipsHandedOverGoToTheListOnlyWhenPlaced) {
    const Clip::Ptr wide = Clip::Create("wide");
    for (int i = 0; i < 12; ++i) {
        Clip::Ptr child = Clip::Create("c" + std::to_string(i));
        const Clip* const placed = child.get();
        ASSERT_TRUE(i % 2 == 0 ? wide->AttachChild(std::move(child)) : wide->AttachChildUnpushed(std::move(child)));
        EXPECT_FALSE(child);
        EXPECT_EQ(wide->GetChild(i).get(), placed);
        EXPECT_EQ(wide->GetChild(i)->GetParent(), wide);
        EXPECT_EQ(wide->GetChild(i).use_count(), 2);  // the list's and the one just taken
    }
    for (const char* name : {"c3", "c11"}) {
        Clip::Ptr twin = Clip::Create(name);
        EXPECT_FALSE(wide->AttachChild(std::move(twin)));
        ASSERT_TRUE(twin);
        EXPECT_EQ(twin.use_count(), 1);
        EXPECT_FALSE(twin->GetParent());
    }
    EXPECT_EQ(wide->GetChildCount(), 12);
    // Taken from a former parent as a copy of the pointer would be.
    const Clip::Ptr other = Clip::Create("other");
    Clip::Ptr moved = wide->GetChild(0);
    EXPECT_TRUE(other->AttachChild(std::move(moved)));
    EXPECT_EQ(wide->GetChildCount(), 11);
    ASSERT_TRUE(other->FindChild("c0")) << "the moved child is not found under its new parent";
    EXPECT_EQ(other->FindChild("c0")->GetParent(), other);
    EXPECT_TRUE(wide->AttachChild(Clip::Create("c0")));
}

TEST(Clip, PlaceholdersKeepAChildsPlaceWhileItIsAway) {
    const Clip::Ptr root = Clip::Create("_root");
    const Clip::Ptr cabin = Clip::Create("cabin");
    const boost::shared_ptr<TClipContent> none;
    const Clip::Ptr a = root->AddChild(none, "a");
    const Clip::Ptr rider = root->AddChild(none, "rider");
    root->AddChild(none, "z");
    EXPECT_FALSE(root->MakePlaceholder("a", rider));          // the name is taken
    EXPECT_FALSE(root->MakePlaceholder("hold", cabin));       // not a child
    const Clip::Ptr hold = root->MakePlaceholder("hold", rider);
    ASSERT_TRUE(hold);
    EXPECT_EQ(root->GetChild(1), hold);
    ASSERT_TRUE(cabin->AttachChild(rider));
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_FALSE(cabin->RestoreFromPlaceholder(hold, rider));  // not the placeholder's parent
    EXPECT_TRUE(root->RestoreFromPlaceholder(hold, rider));
    EXPECT_EQ(root->GetChild(1), rider);
    EXPECT_EQ(root->GetChildCount(), 3);
    EXPECT_FALSE(hold->GetParent());
    EXPECT_EQ(cabin->GetChildCount(), 0);
    // Without a placeholder a clip only leaves its parent.
    a->ClearParent();
    EXPECT_FALSE(a->GetParent());
    EXPECT_EQ(root->GetChildCount(), 2);
    a->ClearParent();  // no parent: nothing
}

TEST(Clip, PathsAreExactAndCaseSensitive) {
    const Clip::Ptr root = Clip::Create("_root");
    const boost::shared_ptr<TClipContent> none;
    const Clip::Ptr b = root->AddChild(none, "a")->AddChild(none, "b");
    struct Row {
        const char* path;
        bool found;
    } rows[] = {{"a.b", true}, {"A.b", false}, {"a.B", false}, {"a.b.", true}, {"", false}, {".a.b", false},
                {"a..b", false}, {"b", false}};
    for (const Row& r : rows) EXPECT_EQ(root->FindChild(r.path) == b, r.found) << r.path;
}

TEST(Clip, ColoursPropagateAndTheFaderDrivesAlpha) {
    std::vector<std::string> log;
    const Clip::Ptr parent = Clip::Create("p");
    const Clip::Ptr child = parent->AddChild(MakeProbe(log, "c"), "c");
    const ProbePtr grandProbe = MakeProbe(log, "g");
    const Clip::Ptr grandchild = child->AddChild(grandProbe, "g");

    parent->SetParentColor(Color(255, 255, 255, 128));
    EXPECT_EQ(child->GetOwnColor().mAlpha, 128);
    EXPECT_EQ(grandchild->GetOwnColor().mAlpha, 128);
    EXPECT_EQ(grandProbe->tint, Color(255, 255, 255, 128));
    parent->SetColor(Color(255, 0, 0, 255));
    EXPECT_EQ(grandProbe->tint, Color(255, 0, 0, 128));
    EXPECT_EQ(parent->GetColor(), Color(255, 0, 0, 128));

    // A fader at 0.5 gives alpha 127 (cut, not rounded), pushed to the subtree.
    const boost::shared_ptr<TFader> fader(new TFader);
    fader->SetValue(0.5f);
    const Clip::Ptr faded = Clip::Create("f");
    const ProbePtr fadedProbe = MakeProbe(log, "f1");
    faded->AddChild(fadedProbe, "f1");
    faded->SetFader(fader);
    faded->DrawAt(nullptr);
    EXPECT_EQ(faded->GetOwnColor().mAlpha, 127);
    EXPECT_EQ(fadedProbe->tint.mAlpha, 127);
    // A copy shares the fader.
    const Clip::Ptr copy = faded->CloneClip();
    fader->SetValue(1.0f);
    copy->DrawAt(nullptr);
    EXPECT_EQ(copy->GetOwnColor().mAlpha, 255);
}

TEST(Clip, MatricesArePushedWhenTheyChange) {
    std::vector<std::string> log;
    const Clip::Ptr parent = Clip::Create("p");
    const ProbePtr probe = MakeProbe(log, "c");
    const Clip::Ptr child = parent->AddChild(probe, "c");
    child->SetPosition(1, 2);
    EXPECT_EQ(probe->lastWorld.GetTranslation(), KelmVector2(1, 2));
    parent->SetPosition(10, 20);
    EXPECT_EQ(probe->lastWorld.GetTranslation(), KelmVector2(11, 22));
    EXPECT_EQ(child->GetWorldPosition(), KelmVector2(11, 22));
    EXPECT_EQ(child->GetLocalPosition(), KelmVector2(1, 2));
    child->SetWorldPosition(100, 100);
    EXPECT_EQ(child->GetTranslation(), KelmVector2(90, 80));

    // Drawing combines the world matrix with the caller's.
    parent->DrawAt(nullptr, 5, 0);
    EXPECT_EQ(probe->lastRender.GetTranslation(), KelmVector2(105, 100));
    // A child added later is placed under the parent at once.
    const ProbePtr late = MakeProbe(log, "late");
    parent->AddChild(late, "late");
    EXPECT_EQ(late->lastWorld.GetTranslation(), KelmVector2(10, 20));

    // A content set unpushed is told nothing until its clip is placed, and
    // then what a push tells: at once, or with the push left pending above.
    for (const bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "attached" : "attached unpushed");
        const ProbePtr quiet = MakeProbe(log, "quiet");
        quiet->lastWorld.SetTranslationMatrix(-1, -1);
        Clip::Ptr clip = Clip::Create(pushed ? "quiet" : "quiet2");
        clip->SetPosition(3, 4);
        clip->SetContentUnpushed(boost::shared_ptr<TClipContent>(quiet));
        EXPECT_EQ(quiet->lastWorld.GetTranslation(), KelmVector2(-1, -1));
        if (pushed) {
            ASSERT_TRUE(parent->AttachChild(std::move(clip)));
        } else {
            ASSERT_TRUE(parent->AttachChildUnpushed(std::move(clip)));
            EXPECT_EQ(quiet->lastWorld.GetTranslation(), KelmVector2(-1, -1));
            parent->UpdateChildren();
        }
        EXPECT_EQ(quiet->lastWorld.GetTranslation(), KelmVector2(13, 24));
    }
}

// Draws (records the matrix it is drawn with) but keeps the base's
// SetWorldTransform, as values and boxes do.
class DrawnOnly : public TRenderable {
public:
    TClipContent* Clone() override { return new DrawnOnly(*this); }
    void Render(Graphics*, const KelmMatrix3& m) override { lastRender = m; }
    KelmMatrix3 lastRender;
};

// A kind below one that takes its world matrix, with nothing of its own.
class ProbeKind : public Probe {
public:
    ProbeKind() : Probe(nullptr, "kind") {}
};

void ExpectSameMatrix(const KelmMatrix3& a, const KelmMatrix3& b) {
    const float fa[] = {a.m00, a.m01, a.m02, a.m10, a.m11, a.m12, a.m20, a.m21, a.m22, a.mScaleX, a.mScaleY, a.mRotRad};
    const float fb[] = {b.m00, b.m01, b.m02, b.m10, b.m11, b.m12, b.m20, b.m21, b.m22, b.mScaleX, b.mScaleY, b.mRotRad};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(fa[i], fb[i]) << "field " << i;
}

TEST(Clip, ContentsThatIgnoreTheirWorldMatrixAreLeftUntold) {
    // Which kinds take it: those with a SetWorldTransform of their own, or
    // below one that has it.
    const struct {
        const char* kind;
        boost::shared_ptr<TClipContent> content;
        bool takes;
    } kinds[] = {
        {"probe", boost::shared_ptr<TClipContent>(new Probe(nullptr, "p")), true},
        {"kind below a probe", boost::shared_ptr<TClipContent>(new ProbeKind), true},
        {"widget", boost::shared_ptr<TClipContent>(new TWidgetUpdatable), true},
        {"drawn only", boost::shared_ptr<TClipContent>(new DrawnOnly), false},
        {"value", boost::shared_ptr<TClipContent>(new TClipVar(3)), false},
        {"box", boost::shared_ptr<TClipContent>(new TRectRenderable(4, 5)), false},
    };
    for (const auto& k : kinds) EXPECT_EQ(TakesWorldTransform(*k.content), k.takes) << k.kind;

    // Every world matrix anyone reads stays what it was: the clip's own, a
    // content's that takes it, the matrix a content is drawn with, and the
    // children's below a clip whose content ignores it.
    const Clip::Ptr top = Clip::Create("top");
    const Clip::Ptr mid = Clip::Create("mid");
    ASSERT_TRUE(top->AttachChild(mid));
    const boost::shared_ptr<DrawnOnly> drawn(new DrawnOnly);
    const Clip::Ptr quiet = mid->AddChild(drawn, "quiet");
    const ProbePtr probe(new Probe(nullptr, "probe"));
    const Clip::Ptr told = mid->AddChild(probe, "told");
    const ProbePtr below(new Probe(nullptr, "below"));
    const Clip::Ptr under = quiet->AddChild(below, "under");
    for (const Clip::Ptr& c : {quiet, told}) {
        c->SetPosition(3, -2);
        c->SetScale(1.5f, 0.5f);
        c->SetRotation(0.25f);
    }
    under->SetPosition(1, 1);
    top->SetPosition(10, 20);
    top->SetRotation(0.5f);
    mid->SetScale(2, 3);
    mid->SetPosition(-4, 7);

    ExpectSameMatrix(quiet->GetWorldMatrix(), told->GetWorldMatrix());
    ExpectSameMatrix(probe->lastWorld, told->GetWorldMatrix());
    KelmMatrix3 chain, world;
    quiet->GetLocalMatrix().Multiply(chain, mid->GetLocalMatrix());
    chain.Multiply(chain, top->GetLocalMatrix());
    quiet->GetLocalMatrix().Multiply(world, mid->GetWorldMatrix());
    ExpectSameMatrix(quiet->GetWorldMatrix(), world);
    EXPECT_NEAR(quiet->GetWorldMatrix().m20, chain.m20, 1e-4f);
    EXPECT_NEAR(quiet->GetWorldMatrix().m21, chain.m21, 1e-4f);
    ExpectSameMatrix(below->lastWorld, under->GetWorldMatrix());
    under->GetLocalMatrix().Multiply(world, quiet->GetWorldMatrix());
    ExpectSameMatrix(under->GetWorldMatrix(), world);

    top->DrawAt(nullptr, 5, 6);
    KelmMatrix3 at, combined;
    at.SetTranslationMatrix(5, 6);
    quiet->GetWorldMatrix().Multiply(combined, at);
    ExpectSameMatrix(drawn->lastRender, combined);
    ExpectSameMatrix(drawn->lastRender, probe->lastRender);

    // A content that takes it, given to the quiet clip, is told at once and
    // by every later push; one given unpushed is told by the next push.
    const ProbePtr next(new Probe(nullptr, "next"));
    quiet->SetContent(boost::shared_ptr<TClipContent>(next));
    ExpectSameMatrix(next->lastWorld, quiet->GetWorldMatrix());
    mid->SetPosition(0, 0);
    ExpectSameMatrix(next->lastWorld, quiet->GetWorldMatrix());
    quiet->SetContentUnpushed(boost::shared_ptr<TClipContent>(new DrawnOnly));
    const ProbePtr last(new Probe(nullptr, "last"));
    quiet->SetContentUnpushed(boost::shared_ptr<TClipContent>(last));
    top->SetPosition(-3, 0);
    ExpectSameMatrix(last->lastWorld, quiet->GetWorldMatrix());

    // A copy keeps telling what its content takes.
    const Clip::Ptr copy = mid->CloneClip();
    const Clip::Ptr copied = copy->FindChild("quiet");
    ASSERT_TRUE(copied);
    const ProbePtr cloned = boost::dynamic_pointer_cast<Probe>(copied->GetContent());
    ASSERT_TRUE(cloned);
    copy->SetPosition(8, 8);
    ExpectSameMatrix(cloned->lastWorld, copied->GetWorldMatrix());
}

// Updated, never drawn: an animation's kind of content.
class UpdatedOnly : public TUpdatable {
public:
    TClipContent* Clone() override { return new UpdatedOnly(*this); }
    void Update(float) override { ++updates; }
    int updates = 0;
};

TEST(Clip, WalksPassContentsWithoutTheirOwnDrawOrUpdateAndFollowANewContent) {
    const struct {
        const char* kind;
        boost::shared_ptr<TClipContent> content;
        bool renders, updates;
    } kinds[] = {
        {"probe", boost::shared_ptr<TClipContent>(new Probe(nullptr, "p")), true, true},
        {"kind below a probe", boost::shared_ptr<TClipContent>(new ProbeKind), true, true},
        {"drawn only", boost::shared_ptr<TClipContent>(new DrawnOnly), true, false},
        {"updated only", boost::shared_ptr<TClipContent>(new UpdatedOnly), false, true},
        {"value", boost::shared_ptr<TClipContent>(new TClipVar(3)), false, false},
        {"box", boost::shared_ptr<TClipContent>(new TRectRenderable(4, 5)), true, false},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(RendersItself(*k.content), k.renders) << k.kind;
        EXPECT_EQ(UpdatesItself(*k.content), k.updates) << k.kind;
    }

    // A clip's content replaced by one of another kind, through each setter,
    // is drawn and updated by the next walks as its kind asks.
    std::vector<std::string> log;
    const Clip::Ptr top = Clip::Create("top");
    const Clip::Ptr a = top->AddChild(boost::shared_ptr<TClipContent>(new UpdatedOnly), "a");
    const Clip::Ptr b = top->AddChild(boost::shared_ptr<TClipContent>(new DrawnOnly), "b");
    top->Update(0.1f);
    top->DrawAt(nullptr, 0, 0);
    EXPECT_EQ(1, static_cast<UpdatedOnly*>(a->GetContent().get())->updates);
    a->SetContent(MakeProbe(log, "a"));
    b->SetContentUnpushed(boost::shared_ptr<TClipContent>(MakeProbe(log, "b")));
    top->Update(0.1f);
    top->DrawAt(nullptr, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"update a", "update b", "draw a", "draw b"}), log);
    const boost::shared_ptr<UpdatedOnly> later(new UpdatedOnly);
    b->SetContent(boost::shared_ptr<TClipContent>(later));
    log.clear();
    top->Update(0.1f);
    top->DrawAt(nullptr, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"update a", "draw a"}), log);
    EXPECT_EQ(1, later->updates);
}

// Shifts its clip by a fixed amount.
class Shift : public TTransModifer {
public:
    KelmMatrix3 GetTransform() override {
        KelmMatrix3 m;
        m.SetTranslationMatrix(0, 7);
        return m;
    }
    void Update(float) override { ++updates; }
    void Reset() override {}
    TTransModifer* Clone() override { return new Shift(*this); }
    int updates = 0;
};

TEST(Clip, TransformModifierShiftsTheDrawingOnly) {
    std::vector<std::string> log;
    const Clip::Ptr clip = Clip::Create("m");
    const ProbePtr probe = MakeProbe(log, "p");
    clip->SetContent(probe);
    clip->SetPosition(1, 0);
    const boost::shared_ptr<Shift> shift(new Shift);
    clip->SetTransModifier(shift);
    clip->Update(0.1f);
    EXPECT_EQ(shift->updates, 1);
    clip->DrawAt(nullptr);
    EXPECT_EQ(probe->lastRender.GetTranslation(), KelmVector2(1, 7));
    EXPECT_EQ(clip->GetLocalMatrix().GetTranslation(), KelmVector2(1, 0));
    // A clone gets its own modifier.
    EXPECT_NE(clip->CloneClip()->GetTransModifier(), clip->GetTransModifier());

    // A clip without a content of its own still hands the modified matrix down.
    const Clip::Ptr holder = Clip::Create("h");
    const ProbePtr inner = MakeProbe(log, "i");
    holder->AddChild(inner, "i");
    holder->SetPosition(1, 0);
    holder->SetTransModifier(boost::shared_ptr<Shift>(new Shift));
    holder->DrawAt(nullptr, 0, 2);
    EXPECT_EQ(inner->lastRender.GetTranslation(), KelmVector2(1, 9));
}

// The modifiers, the fader link and the draw-centre mark live in a block of
// their own, made on the first value set: each reads as its default without
// one, a copy gets a block of its own (its own modifiers, the shared fader),
// and a value set back to its default reads so again.
TEST(Clip, RarelySetPartsReadTheirDefaultsAndCopiesOwnThem) {
    const Clip::Ptr plain = Clip::Create("plain");
    EXPECT_FALSE(plain->GetTransModifier());
    EXPECT_FALSE(plain->GetRenderModifier());
    EXPECT_TRUE(plain->GetFader().expired());
    EXPECT_FALSE(plain->GetDrawCenter());
    EXPECT_EQ(plain->GetCenterColor(), static_cast<int>(0xFF000000u));
    // Clearing what was never set changes nothing.
    plain->SetTransModifier(boost::shared_ptr<TTransModifer>());
    plain->SetFader(boost::weak_ptr<TFader>());
    plain->SetDrawCenter(false, static_cast<int>(0xFF000000u));
    EXPECT_FALSE(plain->GetTransModifier());
    EXPECT_EQ(plain->GetCenterColor(), static_cast<int>(0xFF000000u));

    const Clip::Ptr clip = Clip::Create("rich");
    const boost::shared_ptr<TFader> fader(new TFader);
    clip->SetTransModifier(boost::shared_ptr<Shift>(new Shift));
    clip->SetFader(fader);
    clip->SetDrawCenter(true, 0x11223344);
    const Clip::Ptr copy = clip->CloneClip();
    EXPECT_TRUE(copy->GetTransModifier());
    EXPECT_NE(copy->GetTransModifier(), clip->GetTransModifier());
    EXPECT_EQ(copy->GetFader().lock(), fader);
    EXPECT_TRUE(copy->GetDrawCenter());
    EXPECT_EQ(copy->GetCenterColor(), 0x11223344);

    // Changing the copy leaves the original alone, and back again.
    copy->SetTransModifier(boost::shared_ptr<TTransModifer>());
    copy->SetFader(boost::weak_ptr<TFader>());
    copy->SetDrawCenter(false, 5);
    EXPECT_FALSE(copy->GetTransModifier());
    EXPECT_TRUE(copy->GetFader().expired());
    EXPECT_FALSE(copy->GetDrawCenter());
    EXPECT_EQ(copy->GetCenterColor(), 5);
    EXPECT_TRUE(clip->GetTransModifier());
    EXPECT_EQ(clip->GetFader().lock(), fader);
    EXPECT_TRUE(clip->GetDrawCenter());
    EXPECT_EQ(clip->GetCenterColor(), 0x11223344);
    clip->SetRenderModifier(boost::shared_ptr<TRenderModifer>());
    EXPECT_FALSE(clip->GetRenderModifier());
    EXPECT_TRUE(clip->GetTransModifier());
}

TEST(Clip, ReplaceAndClone) {
    std::vector<std::string> log;
    const Clip::Ptr root = Clip::Create("_root");
    const Clip::Ptr old = root->AddChild(MakeProbe(log, "old"), "slot");
    old->SetPosition(3, 4);
    old->SetUniformScale(2);
    old->SetRotation(0.5f);
    const Clip::Ptr model = Clip::Create("model");
    model->AddChild(MakeProbe(log, "inner"), "inner");

    const Clip::Ptr kept = root->ReplaceChild(model, "slot", true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(root->GetChild(0), kept);
    EXPECT_EQ(kept->GetName(), "slot");
    EXPECT_EQ(kept->GetTranslation(), KelmVector2(3, 4));
    EXPECT_EQ(kept->GetScale(), KelmVector2(2, 2));
    EXPECT_EQ(kept->GetRotation(), 0.5f);
    EXPECT_FALSE(old->GetParent());
    EXPECT_EQ(kept->GetParent(), root);
    EXPECT_FALSE(root->ReplaceChild(model, "missing", true));
    EXPECT_FALSE(root->ReplaceChild(Clip::Create(""), "slot", true));

    const Clip::Ptr fresh = root->ReplaceChildWithNew(MakeProbe(log, "new"), "slot", false);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetTranslation(), KelmVector2(0, 0));
    EXPECT_EQ(root->GetChildCount(), 1);

    // Deep copy: contents cloned, children cloned, a transform content dropped.
    const Clip::Ptr source = Clip::Create("s");
    source->SetContent(boost::shared_ptr<TClipContent>(new TTransform));
    const Clip::Ptr sub = source->AddChild(MakeProbe(log, "sub"), "sub");
    const Clip::Ptr clone = source->CloneClip();
    EXPECT_FALSE(clone->GetContent());
    ASSERT_EQ(clone->GetChildCount(), 1);
    EXPECT_NE(clone->GetChild(0), sub);
    EXPECT_EQ(clone->GetChild(0)->GetParent(), clone);
    EXPECT_NE(clone->GetChild(0)->GetContent(), sub->GetContent());
    EXPECT_TRUE(clone->GetChild(0)->GetContent());
    EXPECT_FALSE(clone->GetParent());
    EXPECT_EQ(clone->GetTransform(), clone);
}

TEST(Clip, WalksSurviveCallbacksThatChangeTheChildren) {
    // Each row: which phase's callback changes the list, and what it does.
    enum Change { kRemoveNextSibling, kRemoveItself, kRemoveEarlierSibling, kAddChildren, kRemoveAll };
    struct Row {
        const char* what;
        Change change;
        std::vector<std::string> expected;  // the update pass, then the draw pass
    } rows[] = {
        {"remove next sibling", kRemoveNextSibling, {"update a", "update b", "draw a", "draw b"}},
        {"remove itself", kRemoveItself, {"update a", "update b", "update c", "draw a", "draw c"}},
        {"remove earlier sibling", kRemoveEarlierSibling, {"update a", "update b", "update c", "draw b", "draw c"}},
        // Children added meanwhile wait for the next walk of their parent.
        {"add children", kAddChildren,
         {"update a", "update b", "update c", "draw a", "draw b", "draw c", "draw new0"}},
        {"remove all", kRemoveAll, {"update a", "update b"}},
    };
    for (const Row& r : rows) {
        std::vector<std::string> log;
        const Clip::Ptr root = Clip::Create("_root");
        root->AddChild(MakeProbe(log, "a"), "a");
        const ProbePtr b = MakeProbe(log, "b");
        root->AddChild(b, "b");
        root->AddChild(MakeProbe(log, "c"), "c");
        int added = 0;
        const std::function<void()> change = [&]() {
            switch (r.change) {
                case kRemoveNextSibling: root->RemoveChild(std::string("c")); break;
                case kRemoveItself: root->RemoveChild(std::string("b")); break;
                case kRemoveEarlierSibling: root->RemoveChild(std::string("a")); break;
                case kAddChildren:
                    root->AddChild(MakeProbe(log, "new" + std::to_string(added)), "new" + std::to_string(added));
                    ++added;
                    break;
                case kRemoveAll: root->RemoveAll(); break;
            }
        };
        b->onUpdate = change;
        root->Update(0.1f);
        b->onUpdate = nullptr;
        // The draw pass changes the list again where something is left to change.
        if (r.change == kRemoveNextSibling || r.change == kAddChildren) b->onRender = change;
        root->DrawAt(nullptr);
        EXPECT_EQ(log, r.expected) << r.what;
    }
}

// The duplicate-name rule holds alike for a narrow clip (names compared one by
// one) and a wide one (names looked up in its index), through every change that
// adds, removes or renames a child.
TEST(Clip, ChildNamesStayUniqueInNarrowAndWideClips) {
    const boost::shared_ptr<TClipContent> none;
    for (const int width : {3, 40}) {
        SCOPED_TRACE("width " + std::to_string(width));
        const Clip::Ptr root = Clip::Create("_root");
        for (int i = 0; i < width; ++i) ASSERT_TRUE(root->AddChild(none, "n" + std::to_string(i)));
        const std::string last = "n" + std::to_string(width - 1);
        EXPECT_FALSE(root->AddChild(none, "n1"));
        EXPECT_FALSE(root->AddChild(none, last));
        EXPECT_FALSE(root->AttachChild(Clip::Create("n0")));
        EXPECT_FALSE(root->AddChildCopy(Clip::Create("n2")));
        // Unnamed children never clash.
        EXPECT_TRUE(root->AddChild(none, ""));
        EXPECT_TRUE(root->AddChild(none, ""));

        // Removed names are free again, by every way of removing.
        EXPECT_TRUE(root->RemoveChild(std::string("n1")));
        EXPECT_TRUE(root->AddChild(none, "n1"));
        const Clip::Ptr moved = Clip::Create("elsewhere");
        EXPECT_TRUE(moved->AttachChild(root->FindChild("n0")));
        EXPECT_TRUE(root->AddChild(none, "n0"));
        EXPECT_FALSE(moved->AttachChild(root->FindChild("n0")));  // moved holds an "n0" now

        // A renamed child frees its old name and takes its new one.
        ASSERT_TRUE(root->FindChild("n2")) << "no n2";
        root->FindChild("n2")->SetName("renamed");
        EXPECT_TRUE(root->AddChild(none, "n2"));
        EXPECT_FALSE(root->AddChild(none, "renamed"));

        // A replaced child keeps the name taken; a copy of the clip keeps the rule.
        EXPECT_TRUE(root->ReplaceChild(Clip::Create("x"), last, false));
        EXPECT_FALSE(root->AddChild(none, last));
        const Clip::Ptr copy = root->CloneClip();
        EXPECT_FALSE(copy->AddChild(none, last));
        EXPECT_TRUE(copy->AddChild(none, "new"));

        // Emptied, every name is free.
        root->RemoveAllChildren();
        EXPECT_TRUE(root->AddChild(none, "n1"));
        EXPECT_TRUE(root->AddChild(none, last));
    }
}

// A content that says when it goes.
class Mortal : public TUpdatable {
public:
    explicit Mortal(bool* gone) : mGone(gone) {}
    ~Mortal() override { *mGone = true; }
    TClipContent* Clone() override { return new Mortal(mGone); }
    void Update(float) override {
        if (onUpdate) onUpdate();
    }
    void Render(Graphics*, const KelmMatrix3&) override {
        if (onRender) onRender();
    }
    std::function<void()> onUpdate, onRender;

private:
    bool* mGone;
};

// Walks borrow the clips they visit: what a callback takes out of the tree
// (its own clip, its own content) is freed only when the walk is over, so
// the walk and the callback never run on freed memory.
TEST(Clip, WhatAWalkTakesOutIsFreedWhenTheWalkEnds) {
    enum Change { kRemoveOwnClipInUpdate, kReplaceOwnContentInUpdate, kRemoveOwnClipInDraw, kClearParentInUpdate };
    const struct {
        const char* what;
        Change change;
    } rows[] = {
        {"its clip removed during its own update", kRemoveOwnClipInUpdate},
        {"its content replaced during its own update", kReplaceOwnContentInUpdate},
        {"its clip removed during its own drawing", kRemoveOwnClipInDraw},
        {"its parent emptied during its update", kClearParentInUpdate},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        bool gone = false;
        const Clip::Ptr root = Clip::Create("_root");
        Clip* const group = root->AddChild(boost::shared_ptr<TClipContent>(), "group").get();
        boost::shared_ptr<Mortal> mortal(new Mortal(&gone));
        Clip* const clip = group->AddChild(mortal, "b").get();
        Mortal* const content = mortal.get();
        bool goneDuringCall = true;
        std::string nameAfterChange;
        const std::function<void()> change = [&]() {
            switch (r.change) {
                case kRemoveOwnClipInUpdate:
                case kRemoveOwnClipInDraw: group->RemoveChild(std::string("b")); break;
                case kReplaceOwnContentInUpdate: clip->SetContent(boost::shared_ptr<TClipContent>()); break;
                case kClearParentInUpdate: root->RemoveAll(); break;
            }
            goneDuringCall = gone;
            nameAfterChange = clip->GetName();
            // This lambda runs as one of the two callbacks: move it into a local
            // so that clearing them does not free it while it still runs.
            Mortal* const self = content;
            std::function<void()> running;
            running.swap(r.change == kRemoveOwnClipInDraw ? self->onRender : self->onUpdate);
            self->onUpdate = nullptr;
            self->onRender = nullptr;
        };
        if (r.change == kRemoveOwnClipInDraw)
            mortal->onRender = change;
        else
            mortal->onUpdate = change;
        // Only the tree holds the content from here on.
        mortal.reset();
        Frame(*root);
        EXPECT_FALSE(goneDuringCall);
        EXPECT_EQ(nameAfterChange, "b");
        EXPECT_TRUE(gone);
        EXPECT_FALSE(Clip::InWalk());
    }
}

// A zoom manager that shows twice the logical screen's extent.
class DoubleZoom : public ZoomManager {
public:
    DoubleZoom() {
        mUseMatrices = true;
        SetLogicalSize(1024, 768);
        SetLayout(ZoomLayout{DRect{0, 0, 2048, 1536}, DRect{0, 0, 2048, 1536}});
        SetZoom(0);
        SetWindowSize(1024, 768, true);
        Recompute();
    }
};

TEST(Clip, AbsoluteSizeFollowsTheZoomScale) {
    System system;
    system.mZoomManager.reset(new DoubleZoom);
    System::SetInstance(&system);
    const float zoomScale = system.mZoomManager->GetTransform().mScaleX;
    ASSERT_NE(zoomScale, 1.0f);
    const Clip::Ptr clip = Clip::Create("c");
    clip->SetUniformScale(5);
    clip->Update(0.1f);
    EXPECT_EQ(clip->GetScale(), KelmVector2(5, 5));
    clip->SetAbsoluteSize(true);
    clip->Update(0.1f);
    EXPECT_EQ(clip->GetScale(), KelmVector2(zoomScale, zoomScale));
    EXPECT_EQ(clip->GetLocalMatrix().m00, zoomScale);
    System::SetInstance(nullptr);
}

}  // namespace
}  // namespace Kelm
