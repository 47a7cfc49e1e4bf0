// Scene archives: a golden image written out by hand, whole clip trees through
// a save and a load, and damaged archives.
#include <gtest/gtest.h>

#include <string>

#include "engine/persist/SceneArchive.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using test::ByteWriter;

void Floats(ByteWriter& w, std::initializer_list<float> values) {
    for (float v : values) w.F32(v);
}
void Identity(ByteWriter& w) { Floats(w, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0}); }
void White(ByteWriter& w) { w.I32(255).I32(255).I32(255).I32(255); }

// A clip's transform part (neutral) after its base parts' object ids.
void NeutralTransform(ByteWriter& w) {
    Floats(w, {1, 1});  // m_scale
    w.F32(0);           // m_rotation
    Floats(w, {0, 0});  // m_translation
    Identity(w);        // mBaseTransform
    Identity(w);        // mMyTransform
}

// The archive of a scene whose root "_root" holds one child "c" with the clip
// variable "x", an empty "_library", and one variable "v" = "1".
//
// Class ids go to classes in the order the writer first meets them, pointers'
// static types included: 0 shared_ptr<Scene>, 1 Scene, 2 shared_ptr<ClipBase>,
// 3 ClipBase, 4 Clip, 5 TTransform, 6 TRenderable, 7 TTimeUpdatable,
// 8 TClipContent, 9 KelmVector2, 10 KelmMatrix3, 11 shared_ptr<TClipContent>,
// 12 shared_ptr<TTransModifer>, 13 shared_ptr<TRenderModifer>, 14 weak_ptr<TFader>,
// 15 shared_ptr<TFader>, 16 TFader, 17 Color, 18 weak_ptr<ClipBase>,
// 19 weak_ptr<Scene>, 20 weak_ptr<Clip>, 21 shared_ptr<Clip>,
// 22 vector<shared_ptr<ClipBase>>, 23 TClipVar, 24 the variables map, 25 its
// pair, 26 shared_ptr<sVar>, 27 sVar. Only pointers write their class id.
// Object ids count every tracked object, also those written by value (a clip's
// ClipBase and TTransform parts): 0 the scene, 1 "_root" (2, 3 its parts),
// 4 "c" (5, 6), 7 the clip variable, 8 "_library" (9, 10), 11 the variable.
std::string GoldenScene() {
    ByteWriter w;
    w.ArchiveHeader();
    Info(w, false, 1);            // shared_ptr<Scene>: never tracked, version 1
    w.I16(1);                     // Scene*: class id (no export key)
    Info(w, true, 0);
    w.U32(0);                     // object id
    // Scene: root
    Info(w, false, 1);            // shared_ptr<ClipBase>
    w.I16(4).Str("Clip");         // the clip's class id and export key
    Info(w, true, 0);
    w.U32(1);
    Info(w, true, 0).U32(2);      // base ClipBase, tracked: object id
    Info(w, true, 0).U32(3);      // base TTransform
    Info(w, false, 0);            // base TRenderable (abstract: untracked)
    Info(w, false, 0);            // base TTimeUpdatable
    Info(w, false, 0);            // base TClipContent
    Info(w, false, 0);            // KelmVector2 (m_scale)
    Floats(w, {1, 1});
    w.F32(0);
    Floats(w, {0, 0});
    Info(w, false, 0);            // KelmMatrix3
    Identity(w);
    Identity(w);
    w.Str("_root");
    Info(w, false, 1).I16(-1);    // content: shared_ptr<TClipContent>, null
    Info(w, false, 1).I16(-1);    // transform modifier
    Info(w, false, 1).I16(-1);    // render modifier
    Info(w, false, 0);            // fader: weak_ptr<TFader>
    Info(w, false, 1).I16(-1);    //   as shared_ptr<TFader>, null
    Info(w, false, 0);            // own colour
    White(w);
    White(w);                     // parent colour
    Info(w, false, 0).I16(-1);    // parent: weak_ptr<ClipBase>, null
    Info(w, false, 0).I16(1).U32(0);           // scene: weak_ptr<Scene>, a reference to object 0
    Info(w, false, 0);            // self: weak_ptr<Clip>
    Info(w, false, 1).I16(4).U32(1);           //   shared_ptr<Clip>: a reference to object 1
    Info(w, false, 0).U32(1).U32(1);           // children: count 1, item version 1
    w.I16(4).U32(4);              // "c": class id, new object 4
    w.U32(5).U32(6);              // its ClipBase and TTransform parts
    NeutralTransform(w);
    w.Str("c");
    w.I16(23).Str("TClipVar");    // content: the clip variable
    Info(w, true, 0).U32(7);
    w.Str("x").I32(0).F32(0);     // text, integer, float
    w.I16(-1).I16(-1).I16(-1);    // modifiers, fader
    White(w);
    White(w);
    w.I16(4).U32(1);              // parent: "_root"
    w.I16(1).U32(0);              // scene
    w.I16(4).U32(4);              // self
    w.U32(0).U32(1);              // no children
    w.U8(1).U8(0).I32(static_cast<int32_t>(0xFF000000u));  // visible, draw centre, centre colour
    w.U8(1).U8(0).I32(static_cast<int32_t>(0xFF000000u));  // "_root" the same
    // Scene: library
    w.I16(4).U32(8).U32(9).U32(10);
    NeutralTransform(w);
    w.Str("_library");
    w.I16(-1).I16(-1).I16(-1).I16(-1);
    White(w);
    White(w);
    w.I16(-1);                    // no parent
    w.I16(1).U32(0);
    w.I16(4).U32(8);
    w.U32(0).U32(1);
    w.U8(1).U8(0).I32(static_cast<int32_t>(0xFF000000u));
    // Scene: self, variables, section, loaded
    w.I16(1).U32(0);
    Info(w, false, 0).U32(1).U32(0);           // map: count 1, item version 0
    Info(w, false, 0);                         // the pair
    w.Str("v");
    Info(w, false, 1).I16(27);                 // shared_ptr<sVar>; sVar: no export key
    Info(w, true, 0).U32(11);
    w.Str("1");
    Info(w, false, 1).I16(-1);                 // no sub-values
    w.I32(Scene::kNoSection).U8(0);
    return w.Bytes();
}

boost::shared_ptr<Scene> GoldenGraph() {
    auto scene = Scene::Create();
    scene->GetRoot()->AddChildDerived(boost::shared_ptr<TClipVar>(new TClipVar(std::string("x"))), "c");
    scene->AddVariable("v", boost::shared_ptr<sVar>(new sVar("1")));
    return scene;
}

TEST(SceneArchive, GoldenImageLoadsToItsGraphAndIsWhatTheWriterWrites) {
    std::string error;
    const boost::shared_ptr<Scene> scene = LoadSceneArchive(GoldenScene(), error);
    ASSERT_TRUE(scene) << error;
    const auto root = scene->GetRoot();
    ASSERT_EQ(root->GetName(), "_root");
    ASSERT_EQ(root->GetChildCount(), 1);
    const auto child = root->GetChild(0);
    EXPECT_EQ(child->GetName(), "c");
    EXPECT_EQ(child->GetParent(), root);
    EXPECT_EQ(child->GetScene(), scene);
    EXPECT_EQ(scene->GetSelf().lock(), scene);
    const auto var = boost::dynamic_pointer_cast<TClipVar>(child->GetContent());
    ASSERT_TRUE(var);
    EXPECT_EQ(var->text, "x");
    EXPECT_EQ(scene->GetLibrary()->GetName(), "_library");
    ASSERT_TRUE(scene->GetVariable("v"));
    EXPECT_EQ(scene->GetVariable("v")->value, "1");
    EXPECT_FALSE(scene->GetVariable("v")->subVars);
    EXPECT_TRUE(scene->GetVariableList().empty());  // not kept

    std::string bytes;
    ASSERT_TRUE(SaveSceneArchive(GoldenGraph(), bytes, error)) << error;
    EXPECT_EQ(bytes, GoldenScene());
    std::string again;
    ASSERT_TRUE(SaveSceneArchive(scene, again, error)) << error;
    EXPECT_EQ(again, GoldenScene());
}

TEST(SceneArchive, EveryTruncationOfTheGoldenImageFailsWithAnError) {
    const std::string bytes = GoldenScene();
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::string error;
        EXPECT_FALSE(LoadSceneArchive(bytes.substr(0, n), error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
}

TEST(SceneArchive, ClipsThatAreNotATreeAreRefused) {
    // "c" names itself as its parent: paths and walks up the tree would not end.
    std::string bytes = GoldenScene();
    const std::string links = ByteWriter().I16(4).U32(1).I16(1).U32(0).I16(4).U32(4).Bytes();
    const size_t at = bytes.find(links);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 6, ByteWriter().I16(4).U32(4).Bytes());
    std::string error;
    EXPECT_FALSE(LoadSceneArchive(bytes, error));
    EXPECT_NE(error.find("parent"), std::string::npos) << error;
}

// An archive may hold a clip whose self reference is empty. Such a clip still
// owns its children: a child added after the load gets it as parent, and the
// duplicate-name check of the wide clip follows that child's renames (the old
// name is free again, the new one taken).
TEST(SceneArchive, ChildrenAddedToALoadedClipWithoutSelfFollowTheirRenames) {
    auto saved = Scene::Create();
    const auto savedWide = saved->GetRoot()->AddChild(boost::shared_ptr<TClipContent>(), "wide");
    for (int i = 0; i < 12; ++i) {
        if (i > 0) saved->GetRoot()->AddChild(boost::shared_ptr<TClipContent>(), "r" + std::to_string(i));
        savedWide->AddChild(boost::shared_ptr<TClipContent>(), "w" + std::to_string(i));
    }
    std::string bytes, error;
    ASSERT_TRUE(SaveSceneArchive(saved, bytes, error)) << error;

    // The self references as written: the root's is its first shared_ptr<Clip>
    // (class information first), "wide" is object 4 after the root's parts.
    const std::string scene = ByteWriter().I16(1).U32(0).Bytes();
    struct Case {
        const char* clip;
        std::string written, empty;
    } const cases[] = {
        {"_root", scene + ByteWriter().U8(0).U8(0).U8(0).U8(1).I16(4).U32(1).Bytes(),
         scene + ByteWriter().U8(0).U8(0).U8(0).U8(1).I16(-1).Bytes()},
        {"wide", ByteWriter().I16(4).U32(1).Bytes() + scene + ByteWriter().I16(4).U32(4).Bytes(),
         ByteWriter().I16(4).U32(1).Bytes() + scene + ByteWriter().I16(-1).Bytes()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        std::string cut = bytes;
        const size_t at = cut.find(c.written);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(cut.find(c.written, at + 1), std::string::npos);
        cut.replace(at, c.written.size(), c.empty);
        const boost::shared_ptr<Scene> loaded = LoadSceneArchive(cut, error);
        ASSERT_TRUE(loaded) << error;
        const Clip::Ptr clip = c.clip == std::string("_root") ? loaded->GetRoot() : loaded->GetRoot()->FindChild(c.clip);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->GetChildCount(), 12);
        EXPECT_EQ(clip->GetTransform(), clip);

        const Clip::Ptr added = clip->AddChild(boost::shared_ptr<TClipContent>(), "old");
        ASSERT_TRUE(added);
        EXPECT_EQ(added->GetParent(), clip);
        added->SetName("new");
        EXPECT_EQ(clip->FindChild("new"), added);
        EXPECT_FALSE(clip->FindChild("old"));
        EXPECT_FALSE(clip->AddChild(boost::shared_ptr<TClipContent>(), "new"));
        EXPECT_TRUE(clip->AddChild(boost::shared_ptr<TClipContent>(), "old"));
        EXPECT_EQ(clip->GetChildCount(), 14);
    }
}

}  // namespace
}  // namespace Kelm
