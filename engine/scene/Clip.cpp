#include "engine/scene/Clip.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

#include <boost/container/small_vector.hpp>
#include <boost/make_shared.hpp>

#include "engine/graphics/GuiGraphics.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/DottedPath.h"
#include "engine/scene/Fader.h"
#include "engine/scene/PrefetchLines.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TimeAnimation.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/core/Services.h"

namespace Kelm {

namespace {
// Every walk of a child list gets its own number; 0 means "none".
unsigned gLastWalk = 0;

unsigned NextWalk() {
    if (++gLastWalk == 0) ++gLastWalk;
    return gLastWalk;
}

// Walks borrow what they visit. While one runs, whatever a change takes out of
// a tree is kept here, and released when the outermost walk on the thread ends.
thread_local int tWalkDepth = 0;
thread_local std::vector<boost::shared_ptr<void>>* tKept = nullptr;
thread_local Clip* tUpdating = nullptr;

// The running colour-on-placing scope of the thread (0: none) and the last one
// given out.
thread_local unsigned tColorScope = 0;
std::atomic<unsigned> gLastColorScope{0};

class WalkScope {
public:
    WalkScope() { ++tWalkDepth; }
    ~WalkScope() {
        if (--tWalkDepth != 0 || tKept == nullptr) return;
        // Released outside any walk: what their destructors take out goes at
        // once. The list goes with them (kept things are rare), so a thread
        // that ends leaves nothing behind; a walk started by one of those
        // destructors keeps into a list of its own.
        std::unique_ptr<std::vector<boost::shared_ptr<void>>> released(tKept);
        tKept = nullptr;
        released.reset();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

template <class T>
void KeepWhileWalking(const boost::shared_ptr<T>& p) {
    if (tWalkDepth == 0 || !p) return;
    if (tKept == nullptr) tKept = new std::vector<boost::shared_ptr<void>>;  // freed when the outermost walk ends
    tKept->push_back(p);
}

// The content update of a walk names its clip (for the content's own lookups).
class UpdatingScope {
public:
    explicit UpdatingScope(Clip* clip) : mOuter(tUpdating) { tUpdating = clip; }
    ~UpdatingScope() { tUpdating = mOuter; }
    UpdatingScope(const UpdatingScope&) = delete;
    UpdatingScope& operator=(const UpdatingScope&) = delete;

private:
    Clip* mOuter;
};

// The first child, or null.
const Clip* FirstChild(const Clip& clip) {
    const Clip::ChildList& children = clip.GetChildren();
    return children.empty() ? nullptr : children.front().get();
}

bool SameScene(const boost::weak_ptr<Scene>& a, const boost::weak_ptr<Scene>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}
}  // namespace

bool Clip::InWalk() { return tWalkDepth > 0; }

Clip* Clip::UpdatingClip() { return tUpdating; }

// ---- Construction ----

Clip::Clip() = default;

Clip::Clip(FactoryKey, const std::string& name, const boost::weak_ptr<Scene>& scene)
    : mChildren(ArenaAllocator<Ptr>(ClipArena::Current())), mScene(scene), mName(name) {}

Clip::Clip(FactoryKey, const char* name, const boost::weak_ptr<Scene>& scene)
    : mChildren(ArenaAllocator<Ptr>(ClipArena::Current())), mScene(scene), mName(name != nullptr ? name : "") {}

Clip::Clip(const Clip& other) = default;

Clip::~Clip() {
    // As RemoveAll, without its bookkeeping for a clip that lives on (name
    // index, children version): the children leave the list detached and go,
    // then the content. Outside a walk nothing is kept, which a teardown of
    // thousands of clips is.
    const bool walking = tWalkDepth != 0;
    {
        const ChildList children(std::move(mChildren));
        for (const Ptr& child : children) {
            child->mParent.reset();
            if (walking) KeepWhileWalking(child);
        }
    }
    if (walking) KeepWhileWalking(mContent);
    mContent.reset();
}

Clip::Ptr Clip::Create(const std::string& name, const boost::weak_ptr<Scene>& scene) {
    // A load's clips go to its arena, one block after another in file order.
    Ptr clip = MakeInLoadArena<Clip>(FactoryKey(), name, scene);
    clip->mSelf = clip;
    return clip;
}

Clip::Ptr Clip::Create(const char* name, const boost::weak_ptr<Scene>& scene) {
    Ptr clip = MakeInLoadArena<Clip>(FactoryKey(), name, scene);
    clip->mSelf = clip;
    return clip;
}

// ---- Contents interface ----

void Clip::SetColor(const Color& c) {
    mOwnColor = c;
    SetParentColor(mParentColor);
}

void Clip::UpdateChildren() {
    const WalkScope scope;
    PushMatrix();
}

void Clip::PushMatrix() {
    // A clip with nothing below it has nothing to tell (a reader places each
    // new clip before anything is given to it).
    // Nor does one whose content ignores its world matrix (a value, a box):
    // most of a layout's leaves.
    TClipContent* const content = mTellContentWorld ? mContent.get() : nullptr;
    if (content == nullptr && mChildren.empty()) return;
    const KelmMatrix3 world = GetWorldMatrix();
    if (content != nullptr) content->SetWorldTransform(world);
    // Each child's SetParentMatrix(world), inside this one walk.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        Clip& child = *mChildren[i];
        child.mBaseTransform = world;
        child.PushMatrix();
    }
}

// ---- The frame ----

void Clip::PrefetchClip(const Clip* clip) { PrefetchLines(clip, &clip->mName); }

void Clip::PrefetchHeld(const Clip& clip, bool withContent) {
    const ChildList& children = clip.mChildren;
    if (!children.empty()) __builtin_prefetch(children.data());
    // Contents keep what a frame reads in their first lines.
    if (!withContent) return;
    if (const char* content = reinterpret_cast<const char*>(clip.mContent.get())) {
        __builtin_prefetch(content);
        __builtin_prefetch(content + 64);
    }
}

template <bool kUpdating, class F>
void Clip::WalkChildren(F f) {
    const unsigned walk = NextWalk();
    const unsigned outer = mWalk.walking;
    mWalk.walking = walk;
    size_t i = 0;
    while (i < mChildren.size()) {
        // Borrowed: a child removed while it runs is kept until the walk ends.
        Clip* const child = mChildren[i].get();
        // A wide clip's children lie apart in memory and each visit waits for
        // a chain of fetches: the child, its list and content, its first child,
        // that one's list and content, its first grandchild. Each step asks for
        // one link of the chain of a sibling ahead, the link before having come
        // in meanwhile (the nearer the sibling, the deeper the link), two
        // siblings a link: when the processor runs fast one visit is over
        // before a fetch from memory is. A sibling read here is alive and listed
        // now; the fetches only warm the caches.
        const size_t count = mChildren.size();
        if (i + 10 < count) PrefetchClip(mChildren[i + 10].get());
        if (i + 8 < count) PrefetchHeld(*mChildren[i + 8], WalkCallsContent<kUpdating>(*mChildren[i + 8]));
        if (i + 6 < count)
            if (const Clip* first = FirstChild(*mChildren[i + 6])) PrefetchClip(first);
        if (i + 4 < count)
            if (const Clip* first = FirstChild(*mChildren[i + 4]))
                PrefetchHeld(*first, WalkCallsContent<kUpdating>(*first));
        if (i + 2 < count)
            if (const Clip* first = FirstChild(*mChildren[i + 2]))
                if (const Clip* second = FirstChild(*first)) PrefetchClip(second);
        if (kUpdating) {
            // An animated sibling's step reads its timelines and keys, a chain
            // of its own beside the clips'; and the child's step tells its
            // grandchild's content its colour.
            if (i + 6 < count) AskAheadForAnimation(*mChildren[i + 6], 0);
            if (i + 4 < count) AskAheadForAnimation(*mChildren[i + 4], 1);
            if (child->mContentIsAnimation)
                if (const Clip* first = FirstChild(*child))
                    if (const Clip* second = FirstChild(*first)) PrefetchHeld(*second, true);
        }
        if (child->mWalk.visitedIn == walk) {
            ++i;
            continue;
        }
        child->mWalk.visitedIn = walk;
        f(*child);
        // The list changed under the call: look again from the start; the marks
        // skip the children already visited.
        if (i < mChildren.size() && mChildren[i].get() == child)
            ++i;
        else
            i = 0;
    }
    mWalk.walking = outer;
}

void Clip::AskAheadForAnimation(const Clip& clip, int stage) {
    if (clip.mContentIsAnimation && clip.mContent)
        static_cast<const TTimeAnimation*>(clip.mContent.get())->AskAhead(stage);
}

Clip::Gate Clip::GateFor(const Gate& parent, boost::shared_ptr<Scene>& held) const {
    if (parent.ref != nullptr && SameScene(*parent.ref, mScene)) return Gate{&mScene, parent.scene};
    // Another scene than the parent's (or the top of the walk): looked up once
    // and held for this subtree.
    held = mScene.lock();
    return Gate{&mScene, held.get()};
}

void Clip::Update(float dt) {
    const WalkScope scope;
    const Ptr self = mSelf.lock();  // the top of the walk lives until it is over
    UpdateWalk(dt, Gate{nullptr, nullptr});
}

void Clip::UpdateWalk(float dt, const Gate& parent) {
    boost::shared_ptr<Scene> held;
    const Gate gate = GateFor(parent, held);
    if (gate.scene != nullptr && (gate.scene->GetActiveGroups() & mGroup) == 0) return;
    if (TClipContent* content = mContentUpdates ? mContent.get() : nullptr) {
        const UpdatingScope updating(this);
        content->Update(dt);
    }
    WalkChildren<true>([dt, &gate](Clip& child) { child.UpdateWalk(dt, gate); });
    if (mExtras)
        if (TTransModifer* modifier = mExtras->transModifier.get()) modifier->Update(dt);
    if (mAbsoluteSize) {
        if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
            const float s = zoom->GetTransform().mScaleX;
            SetScale(s, s);
            RecalcMatrix();
        }
    }
}

void Clip::Draw(Graphics* g, const KelmMatrix3& m) {
    const WalkScope scope;
    const Ptr self = mSelf.lock();
    DrawWalk(g, m, Gate{nullptr, nullptr});
}

void Clip::DrawWalk(Graphics* g, const KelmMatrix3& m, const Gate& parent) {
    if (!mVisible) return;
    boost::shared_ptr<Scene> held;
    const Gate gate = GateFor(parent, held);
    if (gate.scene != nullptr && (gate.scene->GetActiveGroups() & mGroup) == 0) return;

    Extras* const extras = mExtras.get();
    if (extras != nullptr && !extras->fader.expired()) {
        if (const boost::shared_ptr<TFader> fader = extras->fader.lock()) {
            const float v = fader->GetValue();
            if (static_cast<float>(mOwnColor.mAlpha) / 255.0f != v) {
                mOwnColor.mAlpha = static_cast<int32_t>(v * 255.0f);
                SetColor(mOwnColor);
            }
        }
    }

    // Only a content that draws itself draws with the matrices: a clip that
    // merely holds children (most of a layout's) or an animation is passed
    // without reading them.
    TClipContent* const content = mContentRenders ? mContent.get() : nullptr;
    KelmMatrix3 combined;
    TTransModifer* const modifier = extras != nullptr ? extras->transModifier.get() : nullptr;
    if (modifier != nullptr) {
        // The modified matrix is pushed to content and children; the local one
        // comes back unpushed, so they keep the modified one until the next push.
        const KelmMatrix3 saved = mMyTransform;
        KelmMatrix3 modified;
        SetLocalMatrix(modifier->GetTransform().Multiply(modified, mMyTransform));
        if (content != nullptr) GetWorldMatrix().Multiply(combined, m);
        mMyTransform = saved;
    } else if (content != nullptr) {
        GetWorldMatrix().Multiply(combined, m);
    }

    Graphics* target = g;
    if (mDrawAbsolute && g != nullptr) target = GuiGraphics::GetInstance(*g);
    TRenderModifer* const renderModifier = extras != nullptr ? extras->renderModifier.get() : nullptr;
    if (renderModifier) renderModifier->BeginDraw(this, target);
    if (content != nullptr) content->Render(target, combined);
    WalkChildren<false>([target, &m, &gate](Clip& child) { child.DrawWalk(target, m, gate); });
    if (renderModifier) renderModifier->EndDraw(this, target);
}

void Clip::DrawAt(Graphics* g, float x, float y) {
    KelmMatrix3 m;
    m.SetTranslationMatrix(x, y);
    Draw(g, m);
}

// ---- Lookups ----

Clip::Ptr Clip::FindChildByPath(const char* const* parts, int count) const {
    if (count <= 0 || parts == nullptr || parts[0] == nullptr) return Ptr();
    for (const Ptr& child : mChildren) {
        if (child->mName != parts[0]) continue;
        return count == 1 ? child : child->FindChildByPath(parts + 1, count - 1);
    }
    return Ptr();
}

Clip* Clip::FindDirectChild(const char* prefix, const std::string& name) const {
    const size_t prefixLength = std::strlen(prefix);
    for (const Ptr& child : mChildren) {
        const std::string& n = child->mName;
        if (n.size() == prefixLength + name.size() && n.compare(0, prefixLength, prefix) == 0 &&
            n.compare(prefixLength, std::string::npos, name) == 0)
            return child.get();
    }
    return nullptr;
}

Clip::Ptr Clip::FindChild(const std::string& path) const {
    if (path.empty()) return Ptr();
    std::string copy = path;
    const char* parts[kMaxPathParts];
    int count = 0;
    if (!SplitDottedPath(&copy[0], parts, count)) return Ptr();
    return FindChildByPath(parts, count);
}

boost::shared_ptr<TRenderable> Clip::GetRenderable() const {
    return boost::dynamic_pointer_cast<TRenderable>(mContent);
}

boost::shared_ptr<TTransform> Clip::GetTransform() const {
    if (const Ptr self = mSelf.lock()) return self;
    return boost::shared_ptr<TTransform>(new TTransform);
}

Clip::Ptr Clip::GetChild(int i) const {
    if (i < 0 || i >= GetChildCount()) return Ptr();
    return mChildren[static_cast<size_t>(i)];
}

std::string Clip::GetFullPath() const {
    if (const Ptr parent = mParent.lock()) return parent->GetFullPath() + "." + mName;
    return mName;
}

bool Clip::IsWithin(const Clip* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    for (Ptr p = mParent.lock(); p; p = p->mParent.lock())
        if (p.get() == other) return true;
    return false;
}

// ---- Children ----

namespace {
// Marks an entry of a name index whose child left.
const Clip* const kRemoved = reinterpret_cast<const Clip*>(alignof(Clip));

size_t NameHash(const std::string& name) { return std::hash<std::string>()(name); }

const size_t kFirstChildRoom = 4;
}  // namespace

void Clip::NameIndex::Table::Reset(size_t capacity) {
    entries.reset(new Entry[capacity]());
    mask = capacity - 1;
    used = 0;
}

bool Clip::NameIndex::Table::Contains(size_t hash, const std::string& name) const {
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& e = entries[i];
        if (e.clip == nullptr) return false;
        if (e.clip != kRemoved && e.hash == hash && e.clip->mName == name) return true;
    }
}

void Clip::NameIndex::Table::Add(size_t hash, const Clip* clip) {
    // At most half full, removed entries included: grown (and cleared of
    // removed entries) by moving the live ones into a table twice the size
    // of what they need.
    if (2 * (used + 1) > mask + 1) {
        std::unique_ptr<Entry[]> old(entries.release());
        const size_t oldCapacity = mask + 1;
        size_t live = 0;
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].clip != nullptr && old[i].clip != kRemoved) ++live;
        size_t capacity = 16;
        while (capacity < 4 * (live + 1)) capacity *= 2;
        Reset(capacity);
        for (size_t i = 0; i < oldCapacity; ++i)
            if (old[i].clip != nullptr && old[i].clip != kRemoved) Add(old[i].hash, old[i].clip);
    }
    size_t i = hash & mask;
    while (entries[i].clip != nullptr) i = (i + 1) & mask;
    entries[i] = Entry{hash, clip};
    ++used;
}

void Clip::NameIndex::Table::Remove(size_t hash, const Clip* clip) {
    for (size_t i = hash & mask; entries[i].clip != nullptr; i = (i + 1) & mask)
        if (entries[i].clip == clip) {
            entries[i].clip = kRemoved;
            return;
        }
}

bool Clip::HasChildNamed(const std::string& name) const {
    if (mChildren.size() < kIndexedFrom) {
        for (const Ptr& child : mChildren)
            if (child->mName == name) return true;
        return false;
    }
    NameIndex::Table* table = mNameIndex.table.get();
    if (table == nullptr || table->version != mChildrenVersion || table->total != mChildren.size()) {
        // Made (or made again after children came in another way, as an
        // archive load brings them).
        if (table == nullptr) mNameIndex.table.reset(table = new NameIndex::Table);
        size_t capacity = 16;
        while (capacity < 4 * mChildren.size()) capacity *= 2;
        table->Reset(capacity);
        for (const Ptr& child : mChildren) table->Add(NameHash(child->mName), child.get());
        table->total = mChildren.size();
        table->version = mChildrenVersion;
    }
    return table->Contains(NameHash(name), name);
}

void Clip::BumpChildrenVersion() {
    NameIndex::Table* table = mNameIndex.table.get();
    const bool matched = table != nullptr && table->version == mChildrenVersion;
    ++mChildrenVersion;
    if (matched) table->version = mChildrenVersion;
}

void Clip::IndexAdded(const Clip& child) {
    NameIndex::Table* table = mNameIndex.table.get();
    if (table != nullptr && table->version == mChildrenVersion) {
        table->Add(NameHash(child.mName), &child);
        ++table->total;
    }
    BumpChildrenVersion();
}

void Clip::IndexRemoved(const Clip& child) {
    NameIndex::Table* table = mNameIndex.table.get();
    if (table != nullptr && table->version == mChildrenVersion) {
        table->Remove(NameHash(child.mName), &child);
        --table->total;
    }
    BumpChildrenVersion();
}

void Clip::SetName(const std::string& name) {
    if (name == mName) return;
    const Ptr parent = mParent.lock();
    const bool listed = parent && parent->FindChildIt(this) != parent->mChildren.end();
    if (listed) parent->IndexRemoved(*this);
    mName = name;
    if (listed) parent->IndexAdded(*this);
    if (parent) parent->BumpChildrenVersion();
}

Clip::ChildList::iterator Clip::FindChildIt(const Clip* c) {
    return std::find_if(mChildren.begin(), mChildren.end(), [c](const Ptr& p) { return p.get() == c; });
}

void Clip::SetSceneRecursive(const boost::weak_ptr<Scene>& scene) {
    mScene = scene;
    for (const Ptr& child : mChildren) child->SetSceneRecursive(scene);
}

void Clip::Adopt(const Ptr& child, bool pushMatrix) {
    // Every caller has ruled out a cycle (a new clip, a fresh copy, or a move
    // checked with IsWithin), so the parent is set without walking up again.
    child->mParent = mSelf;
    if (pushMatrix) child->SetParentMatrix(GetWorldMatrix());
    child->mWalk.visitedIn = mWalk.walking;
    if (ColorIsFinal()) {
        const WalkScope scope;
        child->PushFinalColor(GetColor());
    }
}

Clip::Ptr Clip::NewChild(const boost::shared_ptr<TClipContent>& content, const std::string& name) {
    if (!name.empty() && HasChildNamed(name)) return Ptr();
    Ptr child = Create(name, mScene);
    Adopt(child);
    child->SetContent(content);
    return child;
}

Clip::Ptr Clip::AddChild(const boost::shared_ptr<TClipContent>& content, const std::string& name) {
    Ptr child = NewChild(content, name);
    if (child) {
        if (mChildren.capacity() == 0) mChildren.reserve(kFirstChildRoom);
        mChildren.push_back(child);
        IndexAdded(*child);
    }
    return child;
}

Clip::Ptr Clip::InsertChildAfter(const Ptr& reference, const boost::shared_ptr<TClipContent>& content,
                                 const std::string& name) {
    Ptr child = NewChild(content, name);
    if (!child) return child;
    ChildList::iterator it = FindChildIt(reference.get());
    mChildren.insert(it == mChildren.end() ? it : it + 1, child);
    IndexAdded(*child);
    return child;
}

Clip::Ptr Clip::AddChildCopy(const Ptr& c) {
    if (!c || (!c->mName.empty() && HasChildNamed(c->mName))) return Ptr();
    Ptr copy = c->CloneClip();
    Adopt(copy);
    mChildren.push_back(copy);
    IndexAdded(*copy);
    return copy;
}

Clip::Ptr Clip::InsertChildCopyAfter(const Ptr& reference, const Ptr& c) {
    if (!c || (!c->mName.empty() && HasChildNamed(c->mName))) return Ptr();
    Ptr copy = c->CloneClip();
    Adopt(copy);
    ChildList::iterator it = FindChildIt(reference.get());
    mChildren.insert(it == mChildren.end() ? it : it + 1, copy);
    IndexAdded(*copy);
    return copy;
}

void Clip::Detach(Clip& child) {
    child.mParent.reset();
    IndexRemoved(child);
}

bool Clip::Move(Ptr c, const Ptr& reference, bool after, bool pushMatrix) {
    if (const Ptr former = c->mParent.lock()) former->RemoveChildClip(c);
    Adopt(c, pushMatrix);
    // A list starts with room for a few: most clips that have children have
    // several, and a load's lists are not given back to grow.
    if (mChildren.capacity() == 0) mChildren.reserve(kFirstChildRoom);
    // The place is looked up after c left its former list, which may be this one.
    ChildList::iterator at = reference ? FindChildIt(reference.get()) : mChildren.end();
    if (at != mChildren.end() && after) ++at;
    const Clip& child = *c;
    mChildren.insert(at, std::move(c));
    IndexAdded(child);
    return true;
}

bool Clip::CanAttach(const Ptr& c) const {
    if (!c || IsWithin(c.get())) return false;
    return c->mName.empty() || !HasChildNamed(c->mName);
}

bool Clip::AttachChild(const Ptr& c) { return CanAttach(c) && Move(c, Ptr(), false); }

bool Clip::AttachChild(Ptr&& c) { return CanAttach(c) && Move(std::move(c), Ptr(), false); }

bool Clip::AttachChildUnpushed(const Ptr& c) { return CanAttach(c) && Move(c, Ptr(), false, false); }

bool Clip::AttachChildUnpushed(Ptr&& c) { return CanAttach(c) && Move(std::move(c), Ptr(), false, false); }

bool Clip::AttachChildBefore(const Ptr& reference, const Ptr& c) {
    if (!c || !reference || IsWithin(c.get())) return false;
    if (FindChildIt(reference.get()) == mChildren.end() || HasChildNamed(c->mName)) return false;
    return Move(c, reference, false);
}

bool Clip::AttachChildAfter(const Ptr& reference, const Ptr& c) {
    if (!c || !reference || IsWithin(c.get())) return false;
    if (FindChildIt(reference.get()) == mChildren.end() || HasChildNamed(c->mName)) return false;
    return Move(c, reference, true);
}

Clip::Ptr Clip::ReplaceChild(const Ptr& c, const std::string& name, bool keepTransform) {
    if (!c || c->mName.empty()) return Ptr();
    ChildList::iterator it =
        std::find_if(mChildren.begin(), mChildren.end(), [&name](const Ptr& p) { return p->mName == name; });
    if (it == mChildren.end()) return Ptr();
    Ptr copy = c->CloneClip();
    copy->mParent = mSelf;
    copy->mName = name;
    copy->SetParentMatrix(GetWorldMatrix());
    if (keepTransform) copy->CopyTransform(**it);
    copy->UpdateChildren();
    copy->mWalk.visitedIn = mWalk.walking;
    if (ColorIsFinal()) {
        const WalkScope scope;
        copy->PushFinalColor(GetColor());
    }
    Detach(**it);
    KeepWhileWalking(*it);
    *it = copy;
    IndexAdded(*copy);
    return copy;
}

Clip::Ptr Clip::ReplaceChildWithNew(const boost::shared_ptr<TClipContent>& content, const std::string& name,
                                    bool keepTransform) {
    if (name.empty()) return Ptr();
    ChildList::iterator it =
        std::find_if(mChildren.begin(), mChildren.end(), [&name](const Ptr& p) { return p->mName == name; });
    if (it == mChildren.end()) return Ptr();
    Ptr fresh = Create(name, mScene);
    fresh->mParent = mSelf;
    fresh->SetParentMatrix(GetWorldMatrix());
    if (keepTransform) fresh->CopyTransform(**it);
    fresh->UpdateChildren();
    fresh->SetContentDerived(content);
    fresh->mWalk.visitedIn = mWalk.walking;
    if (ColorIsFinal()) {
        const WalkScope scope;
        fresh->PushFinalColor(GetColor());
    }
    Detach(**it);
    KeepWhileWalking(*it);
    *it = fresh;
    IndexAdded(*fresh);
    return fresh;
}

bool Clip::RemoveChildByRenderable(const boost::shared_ptr<TRenderable>& r) {
    ChildList::iterator it =
        std::find_if(mChildren.begin(), mChildren.end(), [&r](const Ptr& p) { return p->GetRenderable() == r; });
    if (it == mChildren.end()) return false;
    const Ptr child = *it;  // alive until it is out of the list
    Detach(*child);
    KeepWhileWalking(child);
    mChildren.erase(it);
    return true;
}

bool Clip::RemoveChild(const std::string& name) {
    if (name.empty()) return false;
    ChildList::iterator it =
        std::find_if(mChildren.begin(), mChildren.end(), [&name](const Ptr& p) { return p->mName == name; });
    if (it == mChildren.end()) return false;
    const Ptr child = *it;
    Detach(*child);
    KeepWhileWalking(child);
    mChildren.erase(it);
    return true;
}

Clip::Ptr Clip::MakePlaceholder(const std::string& name, const Ptr& child) {
    if (!child || name.empty() || FindChildIt(child.get()) == mChildren.end() || HasChildNamed(name)) return Ptr();
    const Ptr holder = Create(name, mScene);
    return AttachChildBefore(child, holder) ? holder : Ptr();
}

bool Clip::RestoreFromPlaceholder(const Ptr& placeholder, const Ptr& c) {
    if (!placeholder || !c || FindChildIt(placeholder.get()) == mChildren.end()) return false;
    if (c->GetParent().get() != this && !AttachChildBefore(placeholder, c)) return false;
    return RemoveChildClip(placeholder);
}

void Clip::ClearParent() {
    if (const Ptr parent = GetParent()) parent->RemoveChildClip(mSelf.lock());
}

bool Clip::RemoveChildClip(const Ptr& c) {
    ChildList::iterator it = FindChildIt(c.get());
    if (!c || it == mChildren.end()) return false;
    Detach(*c);
    KeepWhileWalking(c);
    mChildren.erase(it);
    return true;
}

void Clip::RemoveAllChildren() {
    ChildList children;
    children.swap(mChildren);
    mNameIndex.table.reset();
    BumpChildrenVersion();
    for (const Ptr& child : children) {
        child->mParent.reset();
        KeepWhileWalking(child);
    }
}

void Clip::RemoveAll() {
    RemoveAllChildren();
    KeepWhileWalking(mContent);
    mContent.reset();
    NoteContentKind();
}

void Clip::BringChildToFront(const Ptr& child) {
    ChildList::iterator it = FindChildIt(child.get());
    if (!child || it == mChildren.end()) return;
    mChildren.erase(it);
    mChildren.push_back(child);
    BumpChildrenVersion();
}

void Clip::PutChildInFront(const Ptr& child, const Ptr& reference) {
    ChildList::iterator it = FindChildIt(child.get());
    if (!child || it == mChildren.end()) return;
    const Ptr held = child;
    mChildren.erase(it);
    ChildList::iterator at = FindChildIt(reference.get());
    mChildren.insert(at == mChildren.end() ? at : at + 1, held);
    BumpChildrenVersion();
}

void Clip::SendChildToBack(const Ptr& child) {
    ChildList::iterator it = FindChildIt(child.get());
    if (!child || it == mChildren.end()) return;
    const Ptr held = child;
    mChildren.erase(it);
    mChildren.insert(mChildren.begin(), held);
    BumpChildrenVersion();
}

void Clip::SortChildrenByKey(const std::vector<float>& keys) {
    const size_t count = mChildren.size();
    if (keys.size() != count) return;
    // Small (key, index) pairs sorted (on the stack for the usual few
    // children), then each child moved once along the order's cycles, in
    // place: no second list, no allocation, no count touched.
    boost::container::small_vector<std::pair<float, size_t>, 64> order;
    order.reserve(count);
    for (size_t i = 0; i < count; ++i) order.emplace_back(keys[i], i);
    std::sort(order.data(), order.data() + count,
              [](const std::pair<float, size_t>& a, const std::pair<float, size_t>& b) { return a.first < b.first; });
    // order[at].second is the index of the child that goes to at; a place
    // filled is marked by pointing at itself.
    for (size_t start = 0; start < count; ++start) {
        if (order[start].second == start) continue;
        Ptr carried = std::move(mChildren[start]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at].second;
            order[at].second = at;
            if (from == start) {
                mChildren[at] = std::move(carried);
                break;
            }
            mChildren[at] = std::move(mChildren[from]);
            at = from;
        }
    }
    BumpChildrenVersion();
}

Clip::Ptr Clip::CloneClip() const {
    Ptr copy = boost::make_shared<Clip>(*this);
    copy->mSelf = copy;
    copy->mParent.reset();
    if (Extras* extras = copy->mExtras.get()) {
        TTransModifer* const trans = extras->transModifier.get();
        TRenderModifer* const render = extras->renderModifier.get();
        extras->transModifier.reset(trans ? trans->Clone() : nullptr);
        extras->renderModifier.reset(render ? render->Clone() : nullptr);
    }
    copy->SetContent(boost::shared_ptr<TClipContent>(mContent ? mContent->Clone() : nullptr));
    for (size_t i = 0; i < mChildren.size(); ++i) {
        copy->mChildren[i] = mChildren[i]->CloneClip();
        copy->mChildren[i]->mParent = copy;
    }
    return copy;
}

// ---- Colours, flags and links ----

void Clip::SetContent(const boost::shared_ptr<TClipContent>& content) {
    KeepWhileWalking(mContent);
    mContent = content;
    NoteContentKind();
    TellContent();
}

void Clip::SetContent(boost::shared_ptr<TClipContent>&& content) {
    KeepWhileWalking(mContent);
    mContent = std::move(content);
    NoteContentKind();
    TellContent();
}

void Clip::SetContentUnpushed(boost::shared_ptr<TClipContent>&& content) {
    KeepWhileWalking(mContent);
    mContent = std::move(content);
    NoteContentKind();
}

void Clip::NoteContentKind() {
    const unsigned own = mContent == nullptr ? ~0u : OwnOperations(*mContent);
    mTellContentWorld = (own & kOwnWorldTransform) != 0;
    mContentRenders = (own & kOwnRender) != 0;
    mContentUpdates = (own & kOwnUpdate) != 0;
    // The type's one record in the program, compared by address: no name
    // compare for each of a load's contents, and a miss would only cost the
    // asking ahead.
    const TClipContent* const content = mContent.get();
    mContentIsAnimation = content != nullptr && &typeid(*content) == &typeid(TTimeAnimation);
}

void Clip::TellContent() {
    if (TClipContent* const content = mContent.get()) {
        if (mTellContentWorld) content->SetWorldTransform(GetWorldMatrix());
        if (ColorIsFinal()) content->SetColor(GetColor());
    }
}

namespace {
const boost::shared_ptr<TTransModifer> kNoTransModifier;
const boost::shared_ptr<TRenderModifer> kNoRenderModifier;
}  // namespace

Clip::Extras& Clip::MakeExtras() {
    if (!mExtras) mExtras.reset(new Extras);
    return *mExtras;
}

const boost::shared_ptr<TTransModifer>& Clip::GetTransModifier() const {
    return mExtras ? mExtras->transModifier : kNoTransModifier;
}

const boost::shared_ptr<TRenderModifer>& Clip::GetRenderModifier() const {
    return mExtras ? mExtras->renderModifier : kNoRenderModifier;
}

void Clip::SetRenderModifier(const boost::shared_ptr<TRenderModifer>& m) {
    if (!m && !mExtras) return;
    Extras& extras = MakeExtras();
    KeepWhileWalking(extras.renderModifier);
    extras.renderModifier = m;
}

void Clip::SetTransModifier(const boost::shared_ptr<TTransModifer>& m) {
    if (!m && !mExtras) return;
    Extras& extras = MakeExtras();
    KeepWhileWalking(extras.transModifier);
    extras.transModifier = m;
}

void Clip::SetFader(const boost::weak_ptr<TFader>& fader) {
    // An empty link (never set, or to nothing) needs no block.
    const boost::weak_ptr<TFader> none;
    if (!mExtras && !fader.owner_before(none) && !none.owner_before(fader)) return;
    MakeExtras().fader = fader;
}

void Clip::SetDrawCenter(bool flag, int argb) {
    if (!mExtras && !flag && argb == kDefaultCenterColor) return;
    Extras& extras = MakeExtras();
    extras.drawCenter = flag;
    extras.centerColor = argb;
}

void Clip::SetParent(const Ptr& p) {
    if (p && p->IsWithin(this)) return;
    mParent = p;
}

void Clip::ApplyTransModifier() {
    TTransModifer* const modifier = mExtras ? mExtras->transModifier.get() : nullptr;
    if (modifier == nullptr) return;
    KelmMatrix3 local;
    SetLocalMatrix(mMyTransform.Multiply(local, modifier->GetTransform()));
}

void Clip::SetColorARGB(int argb) { SetParentColor(Color(static_cast<uint32_t>(argb))); }

void Clip::SetParentColor(const Color& p) {
    const WalkScope scope;
    PushColor(p);
}

void Clip::PushColor(const Color& p) {
    mParentColor = p;
    const Color effective = MultiplyColors(mParentColor, mOwnColor);
    // Each child's SetColor(effective), inside this one walk.
    for (size_t i = 0; i < mChildren.size(); ++i) {
        Clip& child = *mChildren[i];
        child.mOwnColor = effective;
        child.PushColor(child.mParentColor);
    }
    if (TClipContent* content = mContent.get()) content->SetColor(effective);
}

Color Clip::GetColor() const { return MultiplyColors(mParentColor, mOwnColor); }

Clip::ColorOnPlacingScope::ColorOnPlacingScope(Clip& root) : mOuter(tColorScope) {
    unsigned id = ++gLastColorScope;
    if (id == 0) id = ++gLastColorScope;
    tColorScope = id;
    root.mWalk.colorFinalIn = tColorScope;
}

Clip::ColorOnPlacingScope::~ColorOnPlacingScope() { tColorScope = mOuter; }

bool Clip::ColorIsFinal() const { return tColorScope != 0 && mWalk.colorFinalIn == tColorScope; }

void Clip::PushFinalColor(const Color& above) {
    // As PushColor(mParentColor) after the parent's push set the own colour,
    // each clip marked as it is reached.
    mOwnColor = above;
    mWalk.colorFinalIn = tColorScope;
    const Color effective = MultiplyColors(mParentColor, mOwnColor);
    const unsigned scope = tColorScope;
    for (size_t i = 0; i < mChildren.size(); ++i) {
        Clip& child = *mChildren[i];
        if (!child.mChildren.empty()) {
            child.PushFinalColor(effective);
            continue;
        }
        // A leaf, most of a tree's clips, done here without a call of its own;
        // its colour is worked out only for a content to be told it.
        child.mOwnColor = effective;
        child.mWalk.colorFinalIn = scope;
        if (TClipContent* content = child.mContent.get()) content->SetColor(MultiplyColors(child.mParentColor, effective));
    }
    if (TClipContent* content = mContent.get()) content->SetColor(effective);
}

}  // namespace Kelm
