// Dotted paths: the split, and the scene's lookups through it.
#include "engine/scene/DottedPath.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"

namespace Kelm {
namespace {

// The split takes a writable buffer, so it works on a copy of the const path. The parts are copied
// into strings before that buffer goes out of scope. An empty path must still set count to 0,
// since the starting -1 would not form a valid range.
std::vector<std::string> Split(const std::string& path) {
    std::string copy = path;
    const char* parts[kMaxPathParts];
    int count = -1;
    SplitDottedPath(&copy[0], parts, count);
    return std::vector<std::string>(parts, parts + count);
}

TEST(DottedPath, SplitsAtFullStops) {
    struct Row {
        const char* path;
        std::vector<std::string> parts;
    } rows[] = {
        {"", {}},
        {"a", {"a"}},
        {"_root.A.B", {"_root", "A", "B"}},
        {"a.", {"a"}},  // a trailing full stop adds no empty part
        {".a", {"", "a"}},
        {"a..b", {"a", "", "b"}},
    };
    for (const Row& r : rows) EXPECT_EQ(Split(r.path), r.parts) << r.path;
}

// The root counts as one of the parts, so Chain(3) gives "_root.n.n", a clip two levels below the
// root.
std::string Chain(int parts) {
    std::string path = "_root";
    for (int i = 1; i < parts; ++i) path += ".n";
    return path;
}

TEST(DottedPath, SceneLookups) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const boost::shared_ptr<TClipContent> none;
    ASSERT_TRUE(scene->GetRoot());
    ASSERT_TRUE(scene->GetLibrary());
    const Clip::Ptr a = scene->GetRoot()->AddChild(none, "A");
    const Clip::Ptr b = a->AddChild(none, "B");
    const Clip::Ptr t = scene->GetLibrary()->AddChild(none, "T");
    // Names match by exact case, and a path has to open with "_root" or "_library". "_root.A."
    // still finds A because the trailing full stop adds no part.
    struct Row {
        const char* path;
        Clip::Ptr expected;
    } rows[] = {
        {"_root", scene->GetRoot()}, {"_library", scene->GetLibrary()}, {"root", Clip::Ptr()},
        {"_Root", Clip::Ptr()},      {"_root.A.B", b},                  {"_root.X.B", Clip::Ptr()},
        {"_root.A.", a},             {"", Clip::Ptr()},                 {"_library.T", t},
        {"_root.a", Clip::Ptr()},
    };
    // The member and the static form must agree on each path, misses included.
    for (const Row& r : rows) {
        EXPECT_EQ(scene->GetObject(r.path), r.expected) << r.path;
        EXPECT_EQ(Scene::GetObject(scene, r.path), r.expected) << r.path;
    }
    // The number is how many parts to drop from the end: dropping 1 of 3 leaves "_root.A",
    // dropping all 3 leaves nothing to find.
    EXPECT_EQ(scene->GetObjectTrimmed("_root.A.B", 1), a);
    EXPECT_FALSE(scene->GetObjectTrimmed("_root.A.B", 3));
    EXPECT_FALSE(Scene::GetObject(boost::shared_ptr<Scene>(), "_root"));
}

TEST(DottedPath, LongPathsAndNestedLookups) {
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const boost::shared_ptr<TClipContent> none;
    Clip::Ptr deepest = scene->GetRoot();
    // Adds 100 clips under the root, one level more than a path of 100 parts can reach.
    for (int i = 1; i < 101; ++i) deepest = deepest->AddChild(none, "n");
    // 100 parts reach the clip 99 levels down; 101 parts find nothing rather
    // than overrun the table.
    const Clip::Ptr at99 = scene->GetObject(Chain(100));
    ASSERT_TRUE(at99);
    EXPECT_EQ(at99->GetChild(0), deepest);
    EXPECT_FALSE(scene->GetObject(Chain(101)));
    // Cutting the 6 characters of "_root." leaves 100 parts, and ".n" makes 101, this time counted
    // from the clip itself.
    EXPECT_FALSE(scene->GetRoot()->FindChild(Chain(101).substr(6) + ".n"));
    // The closing full stop is not counted as a 101st part.
    EXPECT_EQ(scene->GetObject(Chain(100) + "."), at99);

    // Each lookup splits into its own table: a lookup made while another
    // split path is still in use leaves that one intact.
    const Clip::Ptr x = scene->GetRoot()->AddChild(none, "x");
    const Clip::Ptr y = x->AddChild(none, "y");
    // Kept in a named string so that the buffer outlives the last use of parts.
    std::string outer = "_root.x.y";
    const char* parts[kMaxPathParts];
    int count = 0;
    ASSERT_TRUE(SplitDottedPath(&outer[0], parts, count));
    EXPECT_EQ(scene->GetObject("_root.n.n.n")->GetName(), "n");
    EXPECT_EQ(scene->GetObjectByParts(parts, count), y);
}

}  // namespace
}  // namespace Kelm
