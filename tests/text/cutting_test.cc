// Text cutting.
#include <gtest/gtest.h>

#include "text/codec.h"
#include "text/text.h"

namespace fernwick {
namespace {

TEST(TextBetween, Table) {
  struct Case {
    std::string text, left, right;
    int start;
    bool caseSensitive;
    std::string expected;
  } cases[] = {
      {"a<b>x</b>c", "<b>", "</b>", 1, false, "x"},
      {"a<B>x</B>c", "<b>", "</b>", 1, false, "x"},  // markers ignore case by default
      {"a<B>x</B>c", "<b>", "</b>", 1, true, ""},
      {"</b>a<b>x", "<b>", "</b>", 1, false, ""},  // the right marker only before the left
      {"<b></b>", "<b>", "</b>", 1, false, ""},    // adjacent markers
      {"<b>1</b><b>2</b>", "<b>", "</b>", 2, false, "2"},
      {"no markers", "<b>", "</b>", 1, false, ""},
      {"href=\"u\" h=", "href=#引号", "#引号 h=", 1, false, "u"},
      {"a\">t</a></h2>", "#引号>", "</a></h2>", 1, false, "t"},
      {"", "", "", 1, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TextBetween(Gbk(c.text), Gbk(c.left), Gbk(c.right), c.start, c.caseSensitive),
              Gbk(c.expected))
        << c.text << " | " << c.left << " | " << c.right;
  // A marker byte inside a two-byte character is not a marker: 0x81 0x3C does
  // not exist, but 0x81 0x40 ("@" as trail byte) does.
  EXPECT_EQ(TextBetween("\x81@x@y@", "@", "@"), "y");
}

TEST(TextBetweenExpanded, TakesMarkersAsTheyAre) {
  // The placeholder stands for a quote only where TextBetween expands it.
  const Text placeholder = Gbk("#引号");
  const Text text = "a\"x\"b" + placeholder + "y" + placeholder;
  EXPECT_EQ(TextBetween(text, placeholder, placeholder), "x");
  EXPECT_EQ(TextBetweenExpanded(text, placeholder, placeholder), "y");
  EXPECT_EQ(TextBetweenExpanded(text, "\"", "\""), "x");
  EXPECT_EQ(TextBetweenExpanded("a<B>x</b>", "<b>", "</B>", 1, true), "");
  EXPECT_EQ(TextBetweenExpanded("\x81@x@y@", "@", "@"), "y");  // not on a trail byte
}

TEST(TextBefore, Table) {
  EXPECT_EQ(TextBefore(Gbk("名称 下载次数:5 .."), Gbk("下载次数")), Gbk("名称 "));
  EXPECT_EQ(TextBefore("abcabc", "c", 4), "abcab");
  EXPECT_EQ(TextBefore("abc", "a", -5), "");
  EXPECT_EQ(TextBefore("abc", "x"), "");
  EXPECT_EQ(TextBefore("aXb", "x"), "");
  EXPECT_EQ(TextBefore("aXb", "x", 1, true), "a");
}

TEST(TextAfterColon, TrimsOnlyBlanks) {
  EXPECT_EQ(TextAfterColon("Location:  http://a/b \xA1\xA1"), "http://a/b");
  EXPECT_EQ(TextAfterColon("User-Agent:\tX \r"), "\tX \r");  // tabs and CR are not blanks
  EXPECT_EQ(TextAfterColon("no colon"), "");
  EXPECT_EQ(TextAfterColon("a: b: c"), "b: c");
}

TEST(Blanks, TrimAndRemoveStepOverCharacters) {
  EXPECT_EQ(TrimBlanks("  \xA1\xA1x y\xA1\xA1 "), "x y");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks(" \xA1\xA1 "), "");
  // 0xB0 0xA1 is one character whose trail byte is 0xA1: not half a blank.
  EXPECT_EQ(TrimBlanks("\xB0\xA1\xA1\xA1"), "\xB0\xA1");
  EXPECT_EQ(TrimBlanks("\xB0\xA1\xA1"), "\xB0\xA1\xA1");  // a lone lead byte stays
  EXPECT_EQ(RemoveBlanks("a = 1;\xA1\xA1 b=\xB0\xA1 2"),
            "a=1;b=\xB0\xA1"
            "2");
}

TEST(LowerAscii, LowersOnlyAsciiLettersOutsideTwoByteCharacters) {
  EXPECT_EQ(LowerAscii("Pan.BAIDU.com"), "pan.baidu.com");
  EXPECT_EQ(LowerAscii("\xB0\x41"
                       "A"),  // the trail byte "A" stays
            "\xB0\x41"
            "a");
  EXPECT_EQ(LowerAscii(""), "");
}

}  // namespace
}  // namespace fernwick
