// The least scene reader: the clip trees with names, positions and file order,
// dotted paths, the sections passed over, and broken files.
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

std::string Write(const std::string& text) {
    const fs::path file = FreshFolder("scene") / "scene.xml";
    WriteBytes(file, text);
    return file.string();
}

TEST(Scene, ReadsTheClipTreesInFileOrder) {
    const std::string file = Write(
        "<?xml version=\"1.0\"?>\n<!-- music -->\n<scene>\n"
        "<properties><anything at=\"all\"/></properties>\n"
        "<library><clip name=\"Template\" transx=\"1\"/></library>\n"
        "<root name=\"ignored\">\n"
        "  <clip name=\"Menu\" TransX=\"12.5\" transy=\"-3\">\n"
        "    <clip name=\"B\"/><Image name=\"Picture\" Path=\"IMAGE_X\"><clip name=\"Inside\"/></Image><clip name=\"A\"/>\n"
        "  </clip>\n"
        "  <clip name=\"Game\"></clip>\n"
        "</root>\n"
        "<variables><var name=\"x\" value=\"1\"/></variables>\n"
        "</scene>\n");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(Scene::Load(scene, file));
    EXPECT_TRUE(scene->IsLoaded());

    const boost::shared_ptr<Clip> root = Scene::GetObject(scene, "_root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetName(), "_root");
    ASSERT_EQ(root->GetChildCount(), 2);
    const boost::shared_ptr<Clip> menu = root->GetChildAt(0);
    EXPECT_EQ(menu->GetName(), "Menu");
    EXPECT_EQ(menu->GetTranslation(), KelmVector2(12.5f, -3.0f));
    // Only clips are read; other kinds are passed over with their content.
    ASSERT_EQ(menu->GetChildCount(), 2);
    EXPECT_EQ(menu->GetChildAt(0)->GetName(), "B");
    EXPECT_EQ(menu->GetChildAt(1)->GetName(), "A");
    EXPECT_EQ(menu->GetChildAt(1)->GetTranslation(), KelmVector2(0.0f, 0.0f));
    EXPECT_FALSE(menu->GetChildAt(2));
    EXPECT_FALSE(menu->GetChildAt(-1));
    EXPECT_EQ(root->GetChildAt(1)->GetChildCount(), 0);

    EXPECT_EQ(Scene::GetObject(scene, "_root.Menu.A"), menu->GetChildAt(1));
    EXPECT_EQ(Scene::GetObject(scene, "_library.Template")->GetTranslation().x, 1.0f);
    EXPECT_FALSE(Scene::GetObject(scene, "_root.Menu.Picture"));
    EXPECT_FALSE(Scene::GetObject(scene, "_root.Nothing"));
    EXPECT_FALSE(Scene::GetObject(scene, "Menu"));
    EXPECT_FALSE(Scene::GetObject(boost::shared_ptr<Scene>(), "_root"));
}

TEST(Scene, BrokenFilesFailWithEmptyTrees) {
    const char* files[] = {
        "",
        "<level><root/></level>",
        "<scene><library/></scene>",
        "<scene><root/><root/></scene>",
        "<scene><root><clip name=\"A\"/></root><other/></scene>",
        "<scene><root><clip name=\"A\" <</root></scene>",
        "<scene>text<root/></scene>",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const boost::shared_ptr<Scene> scene = Scene::Create();
        EXPECT_FALSE(Scene::Load(scene, Write(text)));
        EXPECT_FALSE(scene->IsLoaded());
        ASSERT_TRUE(Scene::GetObject(scene, "_root"));
        EXPECT_EQ(Scene::GetObject(scene, "_root")->GetChildCount(), 0);
        EXPECT_EQ(Scene::GetObject(scene, "_library")->GetChildCount(), 0);
    }
    const boost::shared_ptr<Scene> missing = Scene::Create();
    EXPECT_FALSE(Scene::Load(missing, "properties/none.xml"));
    EXPECT_TRUE(Scene::GetObject(missing, "_root"));
}

TEST(Scene, ReadsRealClipsOfTheScene) {
    const std::string file = Write(
        "<scene><root transx=\"100\"><clip name=\"A\" transx=\"5\"><clip name=\"B\" transy=\"2\"/></clip>"
        "<clip name=\"A\"/></root></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(Scene::Load(scene, file));
    const boost::shared_ptr<Clip> b = scene->GetObject("_root.A.B");
    ASSERT_TRUE(b);
    // Placed under their parents, and linked to the scene for its group mask.
    EXPECT_EQ(b->GetWorldPosition(), KelmVector2(105, 2));
    EXPECT_EQ(b->GetScene(), scene);
    EXPECT_EQ(b->GetFullPath(), "_root.A.B");
    // Sibling names are unique: the first clip of a name stays.
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 1);

    scene->Clear();
    EXPECT_FALSE(scene->IsLoaded());
    ASSERT_TRUE(scene->GetRoot());
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
    EXPECT_EQ(scene->GetLibrary()->GetScene(), scene);
}

}  // namespace
}  // namespace Kelm
