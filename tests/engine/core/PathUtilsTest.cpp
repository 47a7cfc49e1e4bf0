/*
 * Checks the path helpers, which work on the text of a path and take both "/" and "\" as
 * separators. The narrow and wide forms follow the same rules. Comparison and hash key belong
 * together: paths that compare equal must share a key, or a lookup by key would miss them.
 */
#include "engine/core/PathUtils.h"

#include <gtest/gtest.h>

namespace Kelm {
namespace {

TEST(PathText, FileNameDirectoryExtension) {
    EXPECT_EQ(GetFileName("dir\\name.ext", true), "name");
    // The dot in the directory's name does not count as the start of an extension.
    EXPECT_EQ(GetFileName("dir.d/name", true), "name");
    EXPECT_EQ(GetFileName("name.ext", false), "name.ext");
    EXPECT_EQ(GetFileName("a/b/", false), "");
    EXPECT_EQ(GetFileNameWide(L"/x/y/z.png", true), L"z");

    EXPECT_EQ(GetDirectory("a/b/c.txt", true), "a/b/");
    EXPECT_EQ(GetDirectory("a/b/c.txt", false), "a/b");
    EXPECT_EQ(GetDirectory("c.txt", true), "");
    EXPECT_EQ(GetDirectoryWide(L"a\\b\\c", false), L"a\\b");

    EXPECT_EQ(RemoveExtension("a.b.c"), "a.b");
    EXPECT_EQ(RemoveExtension(".hidden"), ".hidden");
    EXPECT_EQ(RemoveExtension("a..b"), "a..b");
    EXPECT_EQ(RemoveExtension("noext"), "noext");

    EXPECT_EQ(RemoveTrailingSeparator("a/b/"), "a/b");
    EXPECT_EQ(RemoveTrailingSeparator("a\\"), "a");
    EXPECT_EQ(RemoveTrailingSeparatorWide(L"a"), L"a");
}

TEST(PathText, PathsEqual) {
    EXPECT_TRUE(PathsEqual("Data/Img/A.PNG", "data\\img\\a.png"));
    // Separators are skipped altogether, not just unified, so "ab" equals "a/b" and a path of
    // separators alone equals the empty one.
    EXPECT_TRUE(PathsEqual("ab", "a/b"));
    EXPECT_TRUE(PathsEqual("", "//"));
    EXPECT_FALSE(PathsEqual("a/b", "a/bc"));
    EXPECT_FALSE(PathsEqual("abc", "ab"));
}

// The hash key agrees with PathsEqual on every pair, equal or not.
TEST(PathText, PathKeyAgreesWithPathsEqual) {
    // The last two literals are split because a hex escape would otherwise take the "b" as another
    // digit.
    const char* paths[] = {"Data/Img/A.PNG", "data\\img\\a.png", "ab", "a/b", "", "//", "a/bc", "abc",
                           "images/menu/Button", "IMAGES//MENU/button", "images/menu/ButtonOver", "\xC4" "b", "\xE4" "b"};
    for (const char* a : paths)
        for (const char* b : paths)
            EXPECT_EQ(PathKey(a) == PathKey(b), PathsEqual(a, b)) << a << " | " << b;
}

TEST(PathText, MakeAbsolutePath) {
    struct Row {
        const wchar_t* relative;
        const wchar_t* base;
        const wchar_t* result;
    } rows[] = {
        {L"..\\x.txt", L"C:\\a\\b", L"C:\\a\\x.txt"},
        {L"x/y.txt", L"C:\\a", L"C:\\a\\x\\y.txt"},
        {L"D:\\x", L"C:\\a", L"D:\\x"},
        {L".\\.\\y", L"C:\\a", L"C:\\a\\y"},
        {L"..\\..\\..\\z", L"C:\\a", L"C:\\z"},
        // "/" bases never yield a "\".
        {L"x.txt", L"/home/u/game", L"/home/u/game/x.txt"},
        {L"..\\data\\x.png", L"/home/u/game", L"/home/u/data/x.png"},
        {L"./a/../b", L"/g", L"/g/a/../b"},
        {L"/etc/x", L"/g", L"/etc/x"},
        {L"y", L"", L"y"},
    };
    // Only leading "." and ".." parts are resolved, so the ".." inside "./a/../b" stays. Climbing
    // stops at the drive, and an empty base returns the relative path as it is.
    for (const Row& r : rows) EXPECT_EQ(MakeAbsolutePath(r.relative, r.base), r.result) << r.relative << " | " << r.base;
    EXPECT_EQ(MakeAbsolutePathNarrow("fonts/a.png", "data/fonts/"), "data/fonts/fonts/a.png");
}

TEST(PathText, GetRelativePath) {
    // Past the shared start, each directory left in the base becomes one ".."; paths with no
    // shared start give an empty result.
    EXPECT_EQ(GetRelativePath(L"C:\\Game\\data\\sounds\\a.ogg", L"C:\\Game\\data\\particles\\"),
              L".\\..\\sounds\\a.ogg");
    EXPECT_EQ(GetRelativePath(L"/g/data/sounds/a.ogg", L"/g/data/particles/"), L"./../sounds/a.ogg");
    EXPECT_EQ(GetRelativePath(L"/g/data/a.ogg", L"/g/data/"), L"./a.ogg");
    EXPECT_EQ(GetRelativePath(L"x/a", L"y/b"), L"");
}

}  // namespace
}  // namespace Kelm
