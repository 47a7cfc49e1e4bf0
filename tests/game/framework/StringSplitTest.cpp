/*
 * Checks splitting and trimming on small literal inputs, including the edge cases where an empty
 * token is kept and where no token comes out at all.
 */
#include "game/framework/StringSplit.h"

#include <gtest/gtest.h>

namespace {

using Tokens = std::vector<std::string>;

// Empty source gives no token, yet "a," gives "a" and an empty one. Blanks alone vanish when
// trimmed but stay as one token otherwise.
TEST(StringSplitTest, SplitsTrimmedTokensAtTheWholeDelimiter) {
  struct Row {
    const char* source;
    const char* delimiter;
    bool trim;
    Tokens expected;
  };
  const Row rows[] = {
      {" a , b ", ",", true, {"a", "b"}},
      {"a,,b", ",", true, {"a", "", "b"}},
      {"a,", ",", true, {"a", ""}},
      {",", ",", true, {"", ""}},
      {"", ",", true, {}},
      {" \t\r\n", ",", true, {}},
      {" \t", ",", false, {" \t"}},
      {"  single  ", ",", true, {"single"}},
      {"a-b--c", "--", true, {"a-b", "c"}},
      {" a , b ", ",", false, {" a ", " b "}},
  };
  for (const Row& row : rows) {
    // The leftover entry shows that the output is replaced, not appended to.
    Tokens out{"stale"};
    SplitString(row.source, row.delimiter, row.trim, out);
    EXPECT_EQ(row.expected, out) << '"' << row.source << "\" at \"" << row.delimiter << '"';
  }
}

TEST(StringSplitTest, SplitStringAtTrimsAndEmptyDelimiterKeepsOneToken) {
  Tokens out;
  SplitStringAt(",", "pc, console ,handheld", out);
  EXPECT_EQ((Tokens{"pc", "console", "handheld"}), out);
  // An empty delimiter never splits, so the whole source comes back as one token.
  SplitString("a,b", "", true, out);
  EXPECT_EQ((Tokens{"a,b"}), out);
}

// TrimRight leaves leading blanks alone; the other two trim both ends.
TEST(StringSplitTest, TrimsTheFourWhiteSpaceCharacters) {
  EXPECT_EQ(" \t\nQuister Lodes", TrimRight(" \t\nQuister Lodes\r\n \t"));
  EXPECT_EQ("Quister Lodes", TrimString(" \t\nQuister Lodes\r\n \t"));
  EXPECT_EQ("", TrimRight(" \r\n\t"));
  EXPECT_EQ("", TrimString(" \r\n\t"));
  EXPECT_EQ("a b", TrimString("a b"));
  EXPECT_EQ(L"Ab c", TrimWideString(L"\t Ab c\r\n"));
  EXPECT_EQ(L"", TrimWideString(L" \t\r\n"));
  EXPECT_EQ(L"\u00e9", TrimWideString(L" \u00e9 "));
}

} // namespace
