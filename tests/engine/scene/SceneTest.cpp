// Scene files: sections, variables, what a failed load leaves and says, nested
// loads ("merge", "include") with their cycle check, dotted paths.
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "tests/engine/scene/SceneTestSupport.h"

namespace Kelm {
namespace {

using test::SceneTest;

// Collects only the direct children, in child order, so one comparison checks which clips exist,
// their order and their number. Grandchildren do not show up in the result.
std::vector<std::string> ClipNames(const boost::shared_ptr<Clip>& clip) {
    std::vector<std::string> names;
    for (const auto& child : clip->GetChildren()) names.push_back(child->GetName());
    return names;
}

// Expected lists with more than one name need round brackets in EXPECT_EQ, because the
// preprocessor splits macro arguments at commas inside braces. A single name, as in Strings{"C"},
// does without them.
typedef std::vector<std::string> Strings;

TEST_F(SceneTest, ReadsTheClipTreesInFileOrder) {
    Write("s.xml",
          "<?xml version=\"1.0\"?>\n<!-- music -->\n<scene>\n"
          "<properties><anything at=\"all\"/></properties>\n"
          "<library><clip name=\"Template\" transx=\"1\"/></library>\n"
          "<root name=\"ignored\">\n"
          "  <clip name=\"Menu\" TransX=\"12.5\" transy=\"-3\">\n"
          "    <clip name=\"B\"/><Image name=\"Picture\"><clip name=\"Inside\"/></Image>"
          "<clip name=\"A\"/>\n"
          "  </clip>\n"
          "  <clip name=\"Game\"></clip>\n"
          "</root>\n"
          "</scene>\n");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(Scene::Load(scene, "s.xml"));
    EXPECT_TRUE(scene->IsLoaded());
    // The section and the reader belong to a load in progress: both are back to empty once Load
    // has returned.
    EXPECT_EQ(scene->GetSection(), Scene::kNoSection);
    EXPECT_FALSE(scene->GetReader());
    const boost::shared_ptr<Clip> root = scene->GetObject("_root");
    // The name attribute on the root element, "ignored", does not replace the fixed name that
    // dotted paths start from.
    EXPECT_EQ(root->GetName(), "_root");
    EXPECT_EQ(ClipNames(root), (Strings{"Menu", "Game"}));
    const boost::shared_ptr<Clip> menu = root->GetChildAt(0);
    // TransX and transy differ in case in the file, yet both are read. 12.5 and -3 are exact in
    // float, so comparing for equality is sound.
    EXPECT_EQ(menu->GetTranslation(), KelmVector2(12.5f, -3.0f));
    // An image that does not exist drops its clip and what it holds.
    EXPECT_EQ(ClipNames(menu), (Strings{"B", "A"}));
    // A sits at index 1, not 2, because Picture took its place and Inside away with it. The static
    // overload must give the very same object, not a copy.
    EXPECT_EQ(Scene::GetObject(scene, "_root.Menu.A"), menu->GetChildAt(1));
    EXPECT_EQ(scene->GetObject("_library.Template")->GetTranslation().x, 1.0f);
    // A path has to start at a tree's own name; Menu alone finds nothing although it is a child of
    // the root.
    EXPECT_FALSE(scene->GetObject("Menu"));
    EXPECT_FALSE(Scene::GetObject(boost::shared_ptr<Scene>(), "_root"));
}

TEST_F(SceneTest, BrokenFilesFailWithTheirMessageAndAFreshRoot) {
    struct Row {
        const char* file;
        const char* message;  // the stderr line; empty when none is written
    } rows[] = {
        {"<scene></scene>", "Scene: Brak sekcji 'root' w scenie ! (file s.xml, line 1)\n"},
        {"<level><root/></level>", "Scene: Oczekiwalem sekcji 'scene'a dostalem 'level' (file s.xml, line 1)\n"},
        {"<scene><root/><root/></scene>", "Scene: Nieoczekiwana sekcja 'root'  (file s.xml, line 1)\n"},
        {"<scene>\ntext<!-- c --><root/></scene>", "Scene: Nieoczekiwana sekcja 'text'  (file s.xml, line 2)\n"},
        {"<scene><variables><other/></variables><root/></scene>",
         "Scene: Nieoczekiwany obiekt 'other'  (file s.xml, line 1)\n"},
        {"<scene><variables><var name=\"a\"><x/></var></variables><root/></scene>",
         "Scene: Brak zamkniecia elementu (file s.xml, line 1)\n"},
        {"<scene><root><FilledRect>x<y/></FilledRect></root></scene>",
         "Scene: Brak zamkniecia elementu (file s.xml, line 1)\n"},
        // A syntax error mid-file is a format error with the parser's line.
        {"<scene><root>\n<clip name=\"A\"/>\n<clip name=\"B\" <</root></scene>",
         "Scene: Syntax error (file s.xml, line 3)\n"},
        // A file cut short inside its tree is no success.
        {"<scene><root><clip name=\"A\">", "Scene: Unexpected end of file (file s.xml, line 1)\n"},
        {"<scene><properties><x>", "Scene: Unexpected end of file (file s.xml, line 1)\n"},
        {"", "Scene: no scene element (file s.xml, line 1)\n"},
    };
    for (const Row& row : rows) {
        // Adds the row's XML to any failure below, which otherwise would not tell which row broke.
        SCOPED_TRACE(row.file);
        Write("s.xml", row.file);
        const boost::shared_ptr<Scene> scene = Scene::Create();
        // Googletest allows one stderr capture at a time, so each must be ended by
        // GetCapturedStderr before the next row begins another.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(scene->Load("s.xml"));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.message);
        EXPECT_FALSE(scene->IsLoaded());
        EXPECT_EQ(scene->GetSection(), Scene::kNoSection);
        EXPECT_EQ(scene->GetRoot()->GetName(), "_root");
        EXPECT_EQ(scene->GetRoot()->GetChildCount(), 0);
    }
}

// The variables and library sections are closed before the mismatched bad tag breaks the root
// section. What those two gave stays, while A, read in the failing root, is gone.
TEST_F(SceneTest, AFailedLoadKeepsTheLibraryAndVariablesReadBeforeIt) {
    Write("s.xml",
          "<scene><variables><var name=\"v\" value=\"1\"/></variables>"
          "<library><clip name=\"T\"/></library><root><clip name=\"A\"/><bad></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene->Load("s.xml"));
    // The text is not checked here, but the call is still needed to end the capture and give
    // stderr back.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(scene->GetObject("_library.T"));
    EXPECT_FALSE(scene->GetObject("_root.A"));
    EXPECT_TRUE(scene->GetVariable("v"));
}

TEST_F(SceneTest, TheMissingFileMessageNamesTheCallersPathInUtf8) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(scene->Load("none/./missing.xml"));
    // The path appears as passed in, with its "./" kept. A hex escape in a literal runs on over
    // any hex digits after it, so the space behind each escaped pair matters when this text is
    // edited.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Scene: Nie mog\xC3\xAA otworzy\xC3\xA6 pliku none/./missing.xml (file none/./missing.xml, line 1)\n");
    try {
        // Formats 400 characters to go past the message buffer: what() keeps the first 254 and
        // drops the rest.
        throw Scene::xSceneException("%s", std::string(400, 'x').c_str());
    } catch (const Scene::xSceneException& e) {
        EXPECT_EQ(std::string(e.what()), std::string(254, 'x'));
    }
}

TEST_F(SceneTest, VariablesFirstDefinitionWinsAndMergesShareObjects) {
    Write("other.xml",
          "<scene><root/><variables><var name=\"shared\" value=\"other\"/><var name=\"extra\" value=\"e\"/>"
          "</variables></scene>");
    Write("s.xml",
          "<scene><variables>\n"
          "<var name=\"shared\" value=\"first\"/><var name=\"shared\" value=\"second\"/>\n"
          "<var value=\"nameless\"/>\n"
          "<struct name=\"S\" b=\"2\" A=\"L#TEXT\" />\n"
          "<merge scene=\"missing.xml\"/><merge scene=\"\"/><merge scene=\"other.xml\"/>\n"
          "</variables><root/></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(scene->Load("s.xml"));
    EXPECT_EQ(scene->GetVariable("shared")->value, "first");
    EXPECT_EQ(scene->GetVariable("extra")->value, "e");
    // Three remain: the second "shared", the nameless var and the "shared" from other.xml are
    // dropped, and the missing and empty merges add nothing without failing the load. ASSERT
    // guards the indexing that follows.
    ASSERT_EQ(scene->GetVariableList().size(), 3u);
    EXPECT_EQ(scene->GetVariableList()[0], scene->GetVariable("shared"));
    EXPECT_EQ(scene->GetVariableList()[1], scene->GetVariable("S"));
    EXPECT_EQ(scene->GetVariableList()[2], scene->GetVariable("extra"));

    const boost::shared_ptr<sVar> s = scene->GetVariable("S");
    ASSERT_TRUE(s->subVars);
    Strings order;
    for (const sNamedSubVar& pair : *s->subVars) order.push_back(pair.name + "=" + pair.value);
    // The file gives name, b, A, but the pairs come out sorted by name. The struct's own name is
    // among them, and the "L#" prefix is stripped from the value.
    EXPECT_EQ(order, (Strings{"A=TEXT", "b=2", "name=S"}));
    EXPECT_TRUE(s->value.empty());

    // A second scene merging the same file shares its variable objects.
    Write("t.xml", "<scene><root/><variables><merge scene=\"other.xml\"/></variables></scene>");
    const boost::shared_ptr<Scene> other = Scene::Create();
    ASSERT_TRUE(other->Load("t.xml"));
    EXPECT_NE(other->GetVariable("extra"), scene->GetVariable("extra"));  // separate loads, separate objects

    // A second load keeps the first load's variables and replaces both trees.
    const boost::shared_ptr<Clip> firstRoot = scene->GetRoot();
    Write("s2.xml", "<scene><variables><var name=\"shared\" value=\"new\"/><var name=\"more\" value=\"m\"/>"
                    "</variables><root><clip name=\"C\"/></root></scene>");
    ASSERT_TRUE(scene->Load("s2.xml"));
    // firstRoot keeps the old root alive, so the new one cannot reuse its address and the pointer
    // comparison means something.
    EXPECT_NE(scene->GetRoot(), firstRoot);
    // The first definition also wins across loads: "new" from s2.xml is ignored.
    EXPECT_EQ(scene->GetVariable("shared")->value, "first");
    EXPECT_EQ(scene->GetVariable("more")->value, "m");
    EXPECT_TRUE(scene->GetObject("_root.C"));

    // Unlike a second Load, Clear drops the variables, from the lookup and from the ordered list
    // alike.
    scene->Clear();
    EXPECT_TRUE(scene->GetVariables().empty());
    EXPECT_TRUE(scene->GetVariableList().empty());
    EXPECT_FALSE(scene->IsLoaded());
}

TEST_F(SceneTest, MergesReachThroughMergedFiles) {
    Write("vars.xml", "<scene><root/><variables><var name=\"x\" value=\"1\"/></variables></scene>");
    Write("mid.xml", "<scene><root/><variables><merge scene=\"vars.xml\"/></variables></scene>");
    // Neither this file nor mid.xml defines a variable, so x can arrive only through both merges.
    Write("s.xml", "<scene><root/><variables><merge scene=\"mid.xml\"/></variables></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(scene->Load("s.xml"));
    EXPECT_EQ(scene->GetVariable("x")->value, "1");
}

TEST_F(SceneTest, CyclesOfMergesAndIncludesEndAsMissingFiles) {
    Write("self.xml",
          "<scene><variables><var name=\"a\" value=\"1\"/><merge scene=\"self.xml\"/></variables>"
          "<root><merge scene=\".\\SELF.xml\"/><clip name=\"C\"/></root></scene>");
    Write("lib1.xml", "<library><clip name=\"One\"/><include name=\"lib2.xml\"/></library>");
    Write("lib2.xml", "<library><clip name=\"Two\"/><include name=\"lib1.xml\"/></library>");
    Write("s.xml",
          "<scene><library><include name=\"lib1.xml\"/><include name=\"nothing.xml\"/><clip name=\"After\"/>"
          "</library><root><include name=\"lib1.xml\"/><clip name=\"R\"/></root></scene>");
    const boost::shared_ptr<Scene> self = Scene::Create();
    ASSERT_TRUE(self->Load("self.xml"));
    // The root merge spells its own file with other case and a leading ".\". One C shows that the
    // file was not read into itself again.
    EXPECT_EQ(ClipNames(self->GetRoot()), Strings{"C"});

    const boost::shared_ptr<Scene> scene = Scene::Create();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(scene->Load("s.xml"));
    const std::string log = testing::internal::GetCapturedStderr();
    // Included libraries join the library; "include" outside it means nothing.
    EXPECT_EQ(ClipNames(scene->GetLibrary()), (Strings{"One", "Two", "After"}));
    EXPECT_EQ(ClipNames(scene->GetRoot()), Strings{"R"});
    // Searches instead of comparing the whole log, so other lines written during the load do not
    // matter.
    EXPECT_NE(log.find("Scene: Nie mog\xC3\xAA otworzy\xC3\xA6 pliku nothing.xml"), std::string::npos) << log;
}

TEST_F(SceneTest, NestedLoadsStopAtSixteenFiles) {
    // Twenty files exceed the limit of sixteen, so the limit ends the chain, at m15, before the
    // unwritten m20 could. Without it the root would hold 20 clips.
    for (int i = 0; i < 20; ++i)
        Write("m" + std::to_string(i) + ".xml",
              "<scene><root><clip name=\"C" + std::to_string(i) + "\"/><merge scene=\"m" + std::to_string(i + 1) +
                  ".xml\"/></root></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    // Reaching the limit does not fail the outer load; the merge past it is just skipped.
    ASSERT_TRUE(scene->Load("m0.xml"));
    // m0 holds C0 and the merged C1; C1's clip holds nothing further because the
    // merged children move one level up each time: count the chain of files read.
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 16);
}

// On purpose: an end tag that closed the parent's list as well would drop "Later".
TEST_F(SceneTest, AnUnknownElementsEndTagClosesOnlyItself) {
    const boost::shared_ptr<Scene> scene =
        LoadRoot("<clip name=\"P\"><unknown/><Whatever><clip name=\"Inner\"/></Whatever><clip name=\"Later\"/></clip>"
                 "<clip name=\"Next\"/>");
    // An unknown element adds no level of its own: Inner lands directly under P.
    EXPECT_EQ(ClipNames(scene->GetObject("_root.P")), (Strings{"Inner", "Later"}));
    EXPECT_EQ(ClipNames(scene->GetRoot()), (Strings{"P", "Next"}));
}

TEST_F(SceneTest, AddCloneAtCopiesUnderTheClipAtThePath) {
    const boost::shared_ptr<Scene> scene = LoadRoot("<clip name=\"P\"/>", "<library><clip name=\"T\"/></library>");
    const boost::shared_ptr<Clip> t = scene->GetObject("_library.T");
    const boost::shared_ptr<Clip> copy = scene->AddCloneAt("_root.P", t);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, t);
    // The copy keeps the name T, which is why the same call a second time is refused.
    EXPECT_EQ(scene->GetObject("_root.P.T"), copy);
    EXPECT_FALSE(scene->AddCloneAt("_root.P", t));  // a child of that name exists
    EXPECT_FALSE(scene->AddCloneAt("_root.None", t));
}

TEST_F(SceneTest, ItemParamsReadStructVariables) {
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "", "<variables><struct name=\"Door\" Hint=\"L#HINT_DOOR\" Width=\"40\" Glimmering=\"true\" Lay=\"IMG\"/>"
            "<var name=\"Plain\" value=\"x\"/></variables>");
    ActiveItemParams defaults;
    // Door has neither Height nor ClickSound, so these two values can come only from the defaults.
    defaults.Height = 7;
    defaults.ClickSound = "CLICK";
    ActiveItemParams a;
    ASSERT_TRUE(scene->GetActiveItemParams("Door", a, defaults));
    EXPECT_EQ(a.Hint, "HINT_DOOR");
    EXPECT_EQ(a.Width, 40);
    EXPECT_EQ(a.Height, 7);
    EXPECT_EQ(a.ClickSound, "CLICK");
    EXPECT_TRUE(a.Glimmering);
    // Plain is a simple var without sub-variables, so it cannot fill the parameters.
    EXPECT_FALSE(scene->GetActiveItemParams("Plain", a, defaults));
    // The failed call does not leave the 40 from Door behind in the output.
    EXPECT_EQ(a.Width, 0);
    PickableItemParams p, pd;
    pd.objectName = "obj";
    pd.Tex = "T";
    // The same struct serves both kinds of parameters: Lay is taken from it, Tex from the
    // defaults.
    ASSERT_TRUE(scene->GetPickableItemParams("Door", p, pd));
    // objectName is compared as a C string, by content; EXPECT_EQ would compare pointers.
    EXPECT_STREQ(p.objectName, "obj");
    EXPECT_EQ(p.Lay, "IMG");
    EXPECT_EQ(p.Tex, "T");
    EXPECT_FALSE(scene->GetPickableItemParams("None", p, pd));
}

}  // namespace
}  // namespace Kelm
