#include "web/codec.h"

#include <gtest/gtest.h>

namespace fernwick {
namespace {

TEST(Codec, ProgramTextsBecomeGbkBytes) {
  EXPECT_EQ(Gbk("给我搜"), "\xB8\xF8\xCE\xD2\xCB\xD1");
  EXPECT_EQ(Gbk("信息："), "\xD0\xC5\xCF\xA2\xA3\xBA");
  EXPECT_EQ(Gbk("url.txt"), "url.txt");
}

TEST(Codec, RoundTripsChineseText) {
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk("百度网盘")), "百度网盘");
  EXPECT_EQ(GbkToUtf8(Utf8ToGbk("€")), "€");  // the Windows mapping has the euro at 0x80
  EXPECT_EQ(Utf8ToGbk("€"), "\x80");
}

TEST(Codec, UnmappableAndBrokenInputBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToGbk("a😀b"), "a?b");           // GBK lacks it
  EXPECT_EQ(Utf8ToGbk("a\xE7\x94z"), "a?z");    // truncated sequence
  EXPECT_EQ(Utf8ToGbk("\xFF\xC0\x80"), "???");  // never valid
  EXPECT_EQ(Utf8ToGbk("\xE7\x94"), "?");        // ends mid-character
  EXPECT_EQ(GbkToUtf8("a\xB5"), "a?");          // lead byte at the end
  EXPECT_EQ(GbkToUtf8("\xB5 a"), "? a");        // lead byte without its trail
}

TEST(Codec, StopsAtTheFirstZeroByte) {
  EXPECT_EQ(Utf8ToGbk(std::string("ab\0c", 4)), "ab");
  EXPECT_EQ(GbkToUtf8(std::string("ab\0c", 4)), "ab");
}

}  // namespace
}  // namespace fernwick
