#include "text/text.h"

#include <gtest/gtest.h>

namespace fernwick {
namespace {

// "丂" is 0x81 0x40: its trail byte is "@". "癮" style pairs with an ASCII
// letter as trail byte exist too: 0xB0 0x61 has "a" as its trail.
constexpr char kTrailAt[] = "\x81\x40";
constexpr char kTrailA[] = "\xB0\x61";

TEST(FindText, Table) {
  struct Case {
    std::string text;
    std::string needle;
    int start;
    bool ignoreCase;
    int expected;
  } cases[] = {
      {"abcabc", "c", 1, false, 3},
      {"abcabc", "c", 4, false, 6},
      {"abcabc", "C", 1, false, -1},
      {"abcabc", "C", 1, true, 3},
      {"abc", "", 1, false, 1},  // empty needle in a non-empty text
      {"", "", 1, false, -1},
      {"", "a", 1, false, -1},
      {"abc", "abcd", 1, false, -1},
      {"abc", "a", 0, false, 1},  // start below 1 means 1
      {"abc", "a", 9, false, -1},
      {kTrailAt, "@", 1, false, -1},  // a trail byte is never a match start
      {std::string(kTrailAt) + "@", "@", 1, false, 3},
      {kTrailA, "A", 1, true, -1},
      {std::string("x") + kTrailA + "a", "a", 1, false, 4},
      {"\xB5\xE7\xD3\xB0", "\xE7\xD3", 1, false, -1},  // straddles two characters
      {"\xB5\xE7\xD3\xB0", "\xD3\xB0", 1, false, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindText(c.text, c.needle, c.start, c.ignoreCase), c.expected)
        << "text=" << c.text << " needle=" << c.needle << " start=" << c.start;
}

TEST(RightBytes, Table) {
  EXPECT_EQ(RightBytes("abcdef", 2), "ef");
  EXPECT_EQ(RightBytes("abc", 5), "abc");
  EXPECT_EQ(RightBytes("abc", 0), "");
  EXPECT_EQ(RightBytes("abc", -3), "");
}

TEST(ReplaceAll, Table) {
  EXPECT_EQ(ReplaceAll("a<b>c<b>", "<b>", ""), "ac");
  EXPECT_EQ(ReplaceAll("aaa", "a", "aa"), "aaaaaa");  // replacements are not searched again
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(ReplaceAll(std::string(kTrailAt) + "@", "@", "!"), std::string(kTrailAt) + "!");
}

TEST(SplitText, FollowsThePieceRules) {
  using Pieces = std::vector<Text>;
  EXPECT_EQ(SplitText("", ";"), Pieces{});
  EXPECT_EQ(SplitText("a", ";"), Pieces{"a"});
  EXPECT_EQ(SplitText("a;b", ";"), (Pieces{"a", "b"}));
  EXPECT_EQ(SplitText("a;;b;", ";"), (Pieces{"a", "", "b"}));  // trailing empty piece dropped
  EXPECT_EQ(SplitText("a;;", ";"), (Pieces{"a", ""}));
  EXPECT_EQ(SplitText(";a", ";"), (Pieces{"", "a"}));
  EXPECT_EQ(SplitText(";", ";"), Pieces{""});
  EXPECT_EQ(SplitText(" a ; b ", ";"), (Pieces{" a ", " b "}));  // not trimmed
  EXPECT_EQ(SplitText("24.N.*x.com", ".N.*"), (Pieces{"24", "x.com"}));
  EXPECT_EQ(SplitText("5.N.*", ".N.*"), Pieces{"5"});
}

TEST(BytesToText, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(BytesToText(std::string("ab\0cd", 5)), "ab");
  EXPECT_EQ(BytesToText(std::string("\0", 1)), "");
  EXPECT_EQ(BytesToText("abc"), "abc");
}

TEST(DecimalText, Table) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(101), "101");
  EXPECT_EQ(DecimalText(-7), "-7");
}

}  // namespace
}  // namespace fernwick
