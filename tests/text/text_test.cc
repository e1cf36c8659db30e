#include "text/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace fernwick {
namespace {

// "丂" is 0x81 0x40: its trail byte is "@". "癮" style pairs with an ASCII
// letter as trail byte exist too: 0xB0 0x61 has "a" as its trail.
constexpr char kTrailAt[] = "\x81\x40";
constexpr char kTrailA[] = "\xB0\x61";

TEST(FindText, Table) {
  const std::string chinese(40, '\xB0');  // twenty characters 0xB0 0xB0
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
      // Markers on character starts only, wherever the byte scan puts its
      // candidates: trail bytes equal to the marker's first byte in either case,
      // runs of two-byte characters of both parities before a marker.
      {"\xB0"
       "AA",
       "A", 1, false, 3},  // the first "A" is the trail byte of 0xB0 0x41
      {"\xB0"
       "AA",
       "AA", 1, false, -1},  // the only "AA" starts on a trail byte
      {"\xB0"
       "AA",
       "A", 2, false, 2},  // counted from start, 0x41 is a character
      {"\xB0"
       "aA",
       "A", 1, true, 3},  // a trail "a" is not an "A" either
      {"\xB0"
       "A<a",
       "a", 1, true, 4},
      {"xyz" + chinese + "\xB0<p><p>", "<p>", 1, false, 48},  // odd run: "<" is a trail
      {"xyz" + chinese + "<p>", "<p>", 1, false, 44},         // even run
      {chinese + "\xB0<p><p>", "<P>", 1, true, 45},           // a run reaching back to the start
      {chinese + "\xB0<p><p>", "<p>", 2, false, 42},          // ... counted from start
      {"abc<div>", "<div>", 1, false, 4},                     // a marker at the very end
      {"abc<div", "<div>", 1, false, -1},                     // longer than the rest
      {"abc<div>", "<div>", 5, false, -1},
      {"<a><a>", "<a>", 2, false, 4},  // start in the middle of the text
      {"<a><A>", "<a>", 2, true, 4},
      {std::string(33, 'x') + "\xB0q" + std::string(20, 'x') + "Q", "q", 1, true, 56},
      {std::string(33, 'x') + "\xB0q", "Q", 1, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindText(Text(c.text), Text(c.needle), c.start, c.ignoreCase), c.expected)
        << "text=" << c.text << " needle=" << c.needle << " start=" << c.start
        << " ignoreCase=" << c.ignoreCase;
}

// The search walking one character at a time, trying each start in turn: the
// meaning of FindText, kept as the reference that the fast search must agree
// with.
int FindTextByWalking(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
  const auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  if (start < 1) start = 1;
  const std::size_t from = static_cast<std::size_t>(start) - 1;
  if (from >= text.size()) return -1;
  if (needle.empty()) return start;
  if (needle.size() > text.size()) return -1;
  for (std::size_t at = from; at + needle.size() <= text.size();) {
    bool equal = true;
    for (std::size_t i = 0; i < needle.size() && equal; ++i) {
      const auto a = static_cast<unsigned char>(text[at + i]);
      const auto b = static_cast<unsigned char>(needle[i]);
      equal = ignoreCase ? lower(a) == lower(b) : a == b;
    }
    if (equal) return static_cast<int>(at + 1);
    at += CharLength(static_cast<unsigned char>(text[at]));
  }
  return -1;
}

TEST(FindText, AgreesWithTheCharacterWalkOnRandomText) {
  // Few distinct bytes, so that needles recur: lead bytes, ASCII letters that
  // also serve as trail bytes, and the marker punctuation.
  constexpr char kBytes[] = "aAbB<@\x81\xB0\xC1\xE1";
  std::mt19937 random(20240611);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  const auto randomText = [&](std::size_t length) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += kBytes[pick(sizeof kBytes - 1)];
    return text;
  };
  int found = 0;
  for (int round = 0; round < 5000; ++round) {
    const std::string text = randomText(pick(round % 10 == 0 ? 300 : 70));
    // Half the needles are taken from the text, so that most are there.
    std::string needle;
    if (round % 2 == 0 && !text.empty()) {
      const std::size_t at = pick(text.size());
      needle = text.substr(at, 1 + pick(4));
    } else {
      needle = randomText(pick(4));
    }
    const int start = static_cast<int>(pick(text.size() + 3)) - 1;
    const bool ignoreCase = pick(2) == 1;
    const int expected = FindTextByWalking(text, needle, start, ignoreCase);
    found += expected > 0;
    ASSERT_EQ(FindText(Text(text), Text(needle), start, ignoreCase), expected)
        << "round " << round << " text=" << text << " needle=" << needle << " start=" << start
        << " ignoreCase=" << ignoreCase;
  }
  EXPECT_GT(found, 1000);  // the table of random cases is not all misses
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
  EXPECT_EQ(ReplaceAll(Text(std::string(kTrailAt) + "@"), "@", "!"),
            Text(std::string(kTrailAt) + "!"));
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
  EXPECT_EQ(BytesToText(std::string_view("abc")), "abc");
}

TEST(DecimalText, Table) {
  EXPECT_EQ(DecimalText(0), "0");
  EXPECT_EQ(DecimalText(101), "101");
  EXPECT_EQ(DecimalText(-7), "-7");
}

}  // namespace
}  // namespace fernwick
