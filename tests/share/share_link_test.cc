// Share links found in running text: netdisk, key, code, position, the
// address that opens them.
#include <gtest/gtest.h>

#include <string>

#include "share/share_link.h"

namespace fernwick::share {
namespace {

// The one link a text holds: its key and code ("" for none).
struct OneLink {
  // The text that FindShareLinks searches.
  std::string text;
  Netdisk netdisk;
  // "<KeyName>:<id>". Forms of one share map to one key: the surl form gets a leading "1", as the
  // /s/ form has.
  std::string key;
  std::string code;
};

// Requires exactly one link before comparing its fields. ASSERT stops on any other count, so
// links[0] is not read from an empty vector.
void ExpectOneLink(const OneLink& c) {
  SCOPED_TRACE(c.text);
  const std::vector<ShareLink> links = FindShareLinks(c.text);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].netdisk, c.netdisk);
  EXPECT_EQ(links[0].key, c.key);
  EXPECT_EQ(links[0].code, c.code);
}

// Codes come from many places. They come from query parameters (pwd, password, code, p), from a
// percent-encoded or raw 提取码 in the query, and from a full-width bracketed 访问码 after a 天翼云盘 id,
// even when percent-encoded. They also come from a keyword after the link. A fragment or other
// query parameters do not disturb the id. An archive password gives no code. 城通网盘 keys keep their
// "d/" or "f/" kind.
TEST(ShareLinks, NetdiskKeyAndCodeOfOneLink) {
  const OneLink cases[] = {
      {"链接:https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg 提取码:i9vz", Netdisk::Baidu,
       "baidu:1d5UqTxLgS3QwZAOzw_oXBg", "i9vz"},
      {"https://pan.baidu.com/s/1sVIwAv9vmsN0RSfmql3uvA?pwd=p9BK", Netdisk::Baidu,
       "baidu:1sVIwAv9vmsN0RSfmql3uvA", "p9BK"},
      {"https://pan.baidu.com/share/init?surl=ow-kHQKOh0Q-WOiDUWX-lQ&pwd=9mpb", Netdisk::Baidu,
       "baidu:1ow-kHQKOh0Q-WOiDUWX-lQ", "9mpb"},
      {"pan.baidu.com/s/1_mkRctQ8foa13jaaof8Row 解压密码：1234", Netdisk::Baidu,
       "baidu:1_mkRctQ8foa13jaaof8Row", ""},
      {"https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12#/list/share", Netdisk::Quark,
       "quark:abcd1234efgh", "Xy12"},
      {"http://www.aliyundrive.com/s/qLVgamB72nu", Netdisk::Aliyun, "aliyun:qLVgamB72nu", ""},
      {"https://www.alipan.com/s/qLVgamB72nu 提取码: 8b2k", Netdisk::Aliyun, "aliyun:qLVgamB72nu",
       "8b2k"},
      {"https://www.123684.com/s/abcd-EfGh?%E6%8F%90%E5%8F%96%E7%A0%81:x7K2", Netdisk::Pan123,
       "123pan:abcd-EfGh", "x7K2"},
      {"https://www.123pan.com/s/abcd-EfGh?提取码:x7K2", Netdisk::Pan123, "123pan:abcd-EfGh",
       "x7K2"},
      {"https://www.123912.com/s/abcd-EfGh?pwd=Q1w2", Netdisk::Pan123, "123pan:abcd-EfGh", "Q1w2"},
      {"https://cloud.189.cn/t/AbCdEf123456（访问码：q1w2）", Netdisk::Tianyi,
       "tianyi:AbCdEf123456", "q1w2"},
      {"https://cloud.189.cn/t/"
       "AbCdEf123456%EF%BC%88%E8%AE%BF%E9%97%AE%E7%A0%81%EF%BC%9Aq1w2%EF%BC%89",
       Netdisk::Tianyi, "tianyi:AbCdEf123456", "q1w2"},
      {"https://cloud.189.cn/web/share?code=AbCdEf123456", Netdisk::Tianyi, "tianyi:AbCdEf123456",
       ""},
      {"https://drive.uc.cn/s/a1b2c3d4e5f6?public=1&password=Zz99", Netdisk::Uc, "uc:a1b2c3d4e5f6",
       "Zz99"},
      {"https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1?pwd=ab12#", Netdisk::Xunlei,
       "xunlei:VNaBcDeFgHiJkLmNoPqRsTuV1", "ab12"},
      {"https://115cdn.com/s/swhabc12345?password=k9k9#", Netdisk::Pan115, "115:swhabc12345",
       "k9k9"},
      {"https://anxia.com/s/swhabc12345", Netdisk::Pan115, "115:swhabc12345", ""},
      {"https://yun.139.com/shareweb/#/w/i/0a5CJabcDEF12", Netdisk::Mobile, "mobile:0a5CJabcDEF12",
       ""},
      {"https://caiyun.139.com/w/i/0a5CJabcDEF12 提取码:m0b1", Netdisk::Mobile,
       "mobile:0a5CJabcDEF12", "m0b1"},
      {"https://caiyun.139.com/m/i?0a5CJabcDEF12", Netdisk::Mobile, "mobile:0a5CJabcDEF12", ""},
      {"http://caiyun.feixin.10086.cn/Ab12Cd34Ef", Netdisk::Mobile, "mobile:Ab12Cd34Ef", ""},
      {"https://wwi.lanzoup.com/iAbC0def123g 密码:5fg", Netdisk::Lanzou, "lanzou:iAbC0def123g",
       "5fg"},
      {"https://www.ilanzou.com/s/AbCdEfG1?code=8848", Netdisk::Ilanzou, "ilanzou:AbCdEfG1",
       "8848"},
      {"https://url95.ctfile.com/d/1210232-43213834-70aee8?p=777888", Netdisk::Ctfile,
       "ctfile:d/1210232-43213834-70aee8", "777888"},
  };
  for (const OneLink& c : cases) ExpectOneLink(c);
}

// What a person writes around a link: no scheme, Chinese punctuation,
// full-width brackets, capitals, the keywords and their separators.
TEST(ShareLinks, CodesWrittenBesideALink) {
  // One 百度 link reused by most cases below, with its expected key.
  const std::string baidu = "https://pan.baidu.com/s/1AbCdEfGh";
  const std::string key = "baidu:1AbCdEfGh";
  // English keywords need ":" or "=", and "barcode:" does not count. Chinese keywords also take a
  // space, nothing, "是", brackets or U+3000 around the separator. A code of the wrong length is
  // skipped: in "?pwd=abcde 提取码:wxyz", wxyz is used. An archive password or a non-code such as 见评论
  // is passed over for a later 提取码. For the 20-character window, one space, 18 CJK characters and
  // one space make 20 characters (56 bytes), and the keyword is found; with 19 CJK characters it
  // is not, so the window counts characters, not bytes.
  const OneLink cases[] = {
      {"pan.quark.cn/s/0123456789ab", Netdisk::Quark, "quark:0123456789ab", ""},
      {"【夸克】「https://pan.quark.cn/s/0123456789ab」（提取码：Ab3d）", Netdisk::Quark,
       "quark:0123456789ab", "Ab3d"},
      {"链接：pan.baidu.com/s/1AbCdEfGh，密码：wxyz。", Netdisk::Baidu, key, "wxyz"},
      {"HTTPS://PAN.BAIDU.COM/s/1AbCdEfGh PWD: abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " pwd=abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " pwd abcd", Netdisk::Baidu, key, ""},  // an English keyword needs ":" or "="
      {baidu + " code abcd", Netdisk::Baidu, key, ""},
      {baidu + " barcode: abcd", Netdisk::Baidu, key, ""},
      {baidu + " 提取码 abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + "提取码abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " 提取码是 abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " 访问码：【abcd】", Netdisk::Baidu, key, "abcd"},
      {baidu + " 提取密码=abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " 提取码\u3000:\u3000abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " 提取码:abcd--来自百度网盘超级会员的分享", Netdisk::Baidu, key, "abcd"},
      {baidu + " 提取码:abcde", Netdisk::Baidu, key, ""},  // 百度's codes have four
      {baidu + " 提取码:abc", Netdisk::Baidu, key, ""},
      {baidu + "?pwd=abcde 提取码:wxyz", Netdisk::Baidu, key, "wxyz"},
      {baidu + " 解压密码：1234", Netdisk::Baidu, key, ""},
      {baidu + " 压缩密码：1234", Netdisk::Baidu, key, ""},
      {baidu + " 解压密码：1234 提取码：wxyz", Netdisk::Baidu, key, "wxyz"},
      {baidu + " 密码: 见评论 提取码：wxyz", Netdisk::Baidu, key, "wxyz"},
      // The keyword must start within 20 characters after the link.
      {baidu + " 一二三四五六七八九十一二三四五六七八 提取码:abcd", Netdisk::Baidu, key, "abcd"},
      {baidu + " 一二三四五六七八九十一二三四五六七八九 提取码:abcd", Netdisk::Baidu, key, ""},
      // Another address between the link and the keyword.
      {baidu + " http://a.cn 提取码:abcd", Netdisk::Baidu, key, ""},
      {"https://www.ilanzou.com/s/AbCdEfG1 code: 1234", Netdisk::Ilanzou, "ilanzou:AbCdEfG1",
       "1234"},
      {"https://wwi.lanzoup.com/iAbC0def123g 密码:5fg1234", Netdisk::Lanzou, "lanzou:iAbC0def123g",
       ""},  // seven letters: no code of 蓝奏云
      {"https://url95.ctfile.com/f/7654321-123456789-abcdef 访问码: 12345", Netdisk::Ctfile,
       "ctfile:f/7654321-123456789-abcdef", "12345"},
  };
  for (const OneLink& c : cases) ExpectOneLink(c);
}

// The id each netdisk hands out, and what is no id of it. "" for no link.
TEST(ShareLinks, IdShapes) {
  // The cases fix the id lengths and characters. 百度 /s/ ids run from 6 to 24 characters: "1abcde"
  // is accepted and "1abcd" is not. A surl id of four letters becomes "1abcd" and fails. ".html"
  // after an id rejects it, while a trailing "." or "/" just ends it. A percent-escape of a
  // non-ASCII character ends the id, but %41 would decode to an id letter, so it is refused. 阿里云盘
  // /t/ ids keep "t/" in the key. 城通网盘 "file" and "dir" become "f/" and "d/".
  struct Case {
    std::string text;
    std::string key;
  } cases[] = {
      {"pan.baidu.com/s/1abcd", ""},  // five letters: too short
      {"pan.baidu.com/s/1abcde", "baidu:1abcde"},
      {"pan.baidu.com/s/1abcdefghijklmnopqrstuvw", "baidu:1abcdefghijklmnopqrstuvw"},
      {"pan.baidu.com/s/1abcdefghijklmnopqrstuvwx", ""},
      {"pan.baidu.com/share/init?surl=abcd", ""},
      {"https://pan.baidu.com/wap/init?surl=AbCdE-_123", "baidu:1AbCdE-_123"},
      {"https://pan.baidu.com/s/1AbCdEfGh.html", ""},
      {"https://pan.baidu.com/s/1AbCdEfGh.", "baidu:1AbCdEfGh"},
      {"https://pan.baidu.com/s/1AbCdEfGh/", "baidu:1AbCdEfGh"},
      {"https://pan.baidu.com/s/1AbCdEfGh%E4%B8%AD", "baidu:1AbCdEfGh"},  // 中, escaped
      {"https://pan.baidu.com/s/1AbCdEfGh%41", ""},  // an escaped "A" would be part of the id
      {"https://pan.baidu.com/disk/home", ""},
      {"https://pan.quark.cn/s/0123456", ""},
      {"https://pan.quark.cn/s/01234567", "quark:01234567"},
      {"https://pan.quark.cn/list#/all", ""},
      {"https://www.alipan.com/s/qLVgamB72nu1234", ""},  // fifteen
      {"https://www.alipan.com/t/AbCdEfGh12", "aliyun:t/AbCdEfGh12"},
      {"https://www.123pan.com/s/abcd", ""},
      {"https://cloud.189.cn/t/AbCdEf1", ""},
      {"https://drive.uc.cn/s/abcd-efgh1234", ""},  // letters and digits only
      {"https://drive.uc.cn/s/abcdefgh1234", "uc:abcdefgh1234"},
      {"https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1234567", ""},  // thirty-one
      {"https://115.com/s/swhabc1", ""},
      {"https://yun.139.com/shareweb/#/w/i/0a5CJab", ""},
      {"https://caiyun.feixin.10086.cn/Ab12Cd34Ef/more", ""},
      {"https://www.lanzoux.com/b0abcdefg", "lanzou:b0abcdefg"},
      {"https://www.lanzoux.com/tp/iAbC0def123g", "lanzou:iAbC0def123g"},
      {"https://www.lanzoux.com/s/iAbC0def123g", "lanzou:iAbC0def123g"},
      {"https://www.lanzoux.com/u/someone", ""},
      {"https://www.lanzoux.com/abcd", ""},
      {"https://www.lanzoux.com/account.php", ""},
      {"https://www.ilanzou.com/s/Ab1", ""},
      {"https://u062.com/file/7654321-123456789", "ctfile:f/7654321-123456789"},
      {"https://089u.com/dir/7654321-123456789", "ctfile:d/7654321-123456789"},
      {"http://www.ctdisk.com/file/4543723", "ctfile:f/4543723"},
      {"https://url95.ctfile.com/d/12345", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<ShareLink> links = FindShareLinks(c.text);
    // An empty key means no link at all is found, not a link without a key.
    if (c.key.empty()) {
      EXPECT_TRUE(links.empty());
    } else {
      ASSERT_EQ(links.size(), 1u);
      EXPECT_EQ(links[0].key, c.key);
    }
  }
}

// Every address in a group must give the same key and netdisk as the group's first. This covers
// other hosts, schemes or no scheme, capitals, the surl and share?code= forms, and path prefixes
// such as 蓝奏云's /tp/.
TEST(ShareLinks, HostsAndFormsOfOneShareShareAKey) {
  const std::vector<std::vector<std::string>> groups = {
      {"https://pan.baidu.com/s/1ow-kHQKOh0Q-WOiDUWX-lQ",
       "https://pan.baidu.com/share/init?surl=ow-kHQKOh0Q-WOiDUWX-lQ&pwd=9mpb",
       "http://yun.baidu.com/s/1ow-kHQKOh0Q-WOiDUWX-lQ", "PAN.BAIDU.COM/s/1ow-kHQKOh0Q-WOiDUWX-lQ"},
      {"http://www.aliyundrive.com/s/qLVgamB72nu", "https://www.alipan.com/s/qLVgamB72nu",
       "alipan.com/s/qLVgamB72nu"},
      {"https://www.123684.com/s/abcd-EfGh?%E6%8F%90%E5%8F%96%E7%A0%81:x7K2",
       "https://www.123pan.com/s/abcd-EfGh", "https://123pan.cn/s/abcd-EfGh",
       "https://www.123685.com/s/abcd-EfGh", "https://www.123865.com/s/abcd-EfGh",
       "https://www.123912.com/s/abcd-EfGh", "https://www.123592.com/s/abcd-EfGh",
       "https://www.123652.com/s/abcd-EfGh"},
      {"https://cloud.189.cn/t/AbCdEf123456", "https://cloud.189.cn/web/share?code=AbCdEf123456"},
      {"https://115.com/s/swhabc12345", "https://115cdn.com/s/swhabc12345?password=k9k9#",
       "https://anxia.com/s/swhabc12345"},
      {"https://yun.139.com/shareweb/#/w/i/0a5CJabcDEF12",
       "https://yun.139.com/link/w/i/0a5CJabcDEF12", "https://caiyun.139.com/w/i/0a5CJabcDEF12",
       "https://caiyun.139.com/m/i?0a5CJabcDEF12"},
      {"https://wwi.lanzoup.com/iAbC0def123g", "https://www.lanzoux.com/iAbC0def123g",
       "lanzou.com/tp/iAbC0def123g", "https://pan.lanzn.com/iAbC0def123g"},
      {"https://url95.ctfile.com/f/7654321-123456789", "https://u062.com/file/7654321-123456789",
       "https://545c.com/file/7654321-123456789", "https://t00y.com/file/7654321-123456789",
       "https://www.ctdisk.com/file/7654321-123456789"},
      {"https://url95.ctfile.com/d/7654321-123456789", "https://474b.com/dir/7654321-123456789",
       "https://089u.com/dir/7654321-123456789"},
  };
  for (const std::vector<std::string>& group : groups) {
    // The first address is checked on its own, so first-> below is never read from an empty
    // optional.
    const std::optional<ShareLink> first = RecognizeAddress(group.front());
    ASSERT_TRUE(first) << group.front();
    for (const std::string& address : group) {
      SCOPED_TRACE(address);
      const std::optional<ShareLink> link = RecognizeAddress(address);
      ASSERT_TRUE(link);
      EXPECT_EQ(link->key, first->key);
      EXPECT_EQ(link->netdisk, first->netdisk);
    }
  }
  // The kinds of one netdisk stay apart, and so do two netdisks.
  EXPECT_NE(RecognizeAddress("https://url95.ctfile.com/f/7654321-123456789")->key,
            RecognizeAddress("https://url95.ctfile.com/d/7654321-123456789")->key);
  // The key carries the netdisk prefix, so one id string on two netdisks gives two keys. Likewise,
  // the "f/" and "d/" kinds of 城通网盘 differ.
  EXPECT_NE(RecognizeAddress("https://pan.quark.cn/s/0123456789ab")->key,
            RecognizeAddress("https://pan.xunlei.com/s/0123456789ab")->key);
}

// Hosts that only look like a netdisk's, and links inside other addresses.
TEST(ShareLinks, WhatIsNoShareLink) {
  // Each text must be rejected by both FindShareLinks and RecognizeAddress. The texts are
  // lookalike hosts, a netdisk host followed by more labels, userinfo on either side of "@" (also
  // after a backslash), a netdisk host inside another host's path, after "//" in a path, or as a
  // schemeless query value, a non-http scheme, a letter glued before the scheme, leading dots, and
  // links with no id.
  const std::string cases[] = {
      "https://lands.com/s/abcdefgh",
      "https://lanzouyx.com/iAbC0def123g",
      "https://xpan.baidu.com/s/1AbCdEfGh",
      "https://pan.baidu.com.evil.com/s/1AbCdEfGh",
      "https://pan.baidu.com@evil.com/s/1AbCdEfGh",
      "https://user@pan.baidu.com/s/1AbCdEfGh",
      "https://pan.baidu.com\\@evil.com/s/1AbCdEfGh",
      "https://evil.com/pan.baidu.com/s/1AbCdEfGh",
      "https://evil.com/?u=pan.baidu.com/s/1AbCdEfGh",
      "https://evil.com/x//pan.baidu.com/s/1AbCdEfGh",
      "ftp://pan.baidu.com/s/1AbCdEfGh",
      "xhttps://pan.baidu.com/s/1AbCdEfGh",
      "..pan.baidu.com/s/1AbCdEfGh",
      "pan.baidu.com",
      "pan.baidu.com/s/",
      "",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(FindShareLinks(text).empty());
    EXPECT_FALSE(RecognizeAddress(text));
  }
}

// A code beside a link is read only from the text between that link and the next one. The keyword
// after the 夸克 link here belongs to neither link, because 百度's abcd comes first.
TEST(ShareLinks, SeveralLinksEachWithItsOwnCode) {
  const std::string text =
      "百度 https://pan.baidu.com/s/1aaaaaaaa 提取码 abcd 夸克 https://pan.quark.cn/s/0123456789ab";
  const std::vector<ShareLink> links = FindShareLinks(text);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].netdisk, Netdisk::Baidu);
  EXPECT_EQ(links[0].key, "baidu:1aaaaaaaa");
  EXPECT_EQ(links[0].code, "abcd");
  // The code came from a keyword beside the link, not from inside it.
  EXPECT_FALSE(links[0].codeInLink);
  EXPECT_EQ(links[1].netdisk, Netdisk::Quark);
  EXPECT_EQ(links[1].code, "");

  // A keyword after the second link is not the first link's.
  const std::vector<ShareLink> close =
      FindShareLinks("pan.baidu.com/s/1aaaaaaaa pan.quark.cn/s/0123456789ab 提取码:wxyz");
  ASSERT_EQ(close.size(), 2u);
  EXPECT_EQ(close[0].code, "");
  EXPECT_EQ(close[1].code, "wxyz");

  // A link inside another address's query is still a link in the text.
  const std::vector<ShareLink> wrapped =
      FindShareLinks("https://evil.com/?u=https://pan.baidu.com/s/1AbCdEfGh");
  ASSERT_EQ(wrapped.size(), 1u);
  EXPECT_EQ(wrapped[0].key, "baidu:1AbCdEfGh");
}

// begin and end are byte offsets, with end exclusive. Trailing "。", ")", "." and ":" stay outside
// the span, and a leading "//" stays inside. When the code is part of the link, as a query or a
// full-width bracket, the span covers it and codeInLink is true.
TEST(ShareLinks, PositionsInTheText) {
  struct Case {
    std::string text;
    std::string link;  // the bytes the link covers
    bool codeInLink;
  } cases[] = {
      {"链接:https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg 提取码:i9vz",
       "https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg", false},
      {"见 pan.baidu.com/s/1AbCdEfGh。", "pan.baidu.com/s/1AbCdEfGh", false},
      {"(https://pan.baidu.com/s/1AbCdEfGh?pwd=abcd).",
       "https://pan.baidu.com/s/1AbCdEfGh?pwd=abcd", true},
      {"//pan.baidu.com/s/1AbCdEfGh", "//pan.baidu.com/s/1AbCdEfGh", false},
      {"地址 https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12#/list/share: 好",
       "https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12#/list/share", true},
      {"https://cloud.189.cn/t/AbCdEf123456（访问码：q1w2）更多",
       "https://cloud.189.cn/t/AbCdEf123456（访问码：q1w2）", true},
      {"https://www.123pan.com/s/abcd-EfGh?提取码:x7K2 标签",
       "https://www.123pan.com/s/abcd-EfGh?提取码:x7K2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<ShareLink> links = FindShareLinks(c.text);
    ASSERT_EQ(links.size(), 1u);
    // Each expected link occurs once in its text, so find gives its only offset.
    EXPECT_EQ(links[0].begin, c.text.find(c.link));
    EXPECT_EQ(links[0].end, c.text.find(c.link) + c.link.size());
    EXPECT_EQ(links[0].codeInLink, c.codeInLink);
  }
}

// OpenAddress always starts with https and a lower-case host. It drops the fragment and other
// query parameters (public=1), and appends the code under the netdisk's own parameter: pwd, code,
// p or password. 123684's percent-encoded keyword is rewritten as ?pwd=. 百度's surl form keeps its
// &pwd. Netdisks with an empty parameter get the bare address.
TEST(ShareLinks, OpenAddresses) {
  struct Case {
    std::string text;
    std::string open;
  } cases[] = {
      {"链接:https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg 提取码:i9vz",
       "https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg?pwd=i9vz"},
      {"https://pan.baidu.com/share/init?surl=ow-kHQKOh0Q-WOiDUWX-lQ&pwd=9mpb",
       "https://pan.baidu.com/share/init?surl=ow-kHQKOh0Q-WOiDUWX-lQ&pwd=9mpb"},
      {"pan.baidu.com/s/1_mkRctQ8foa13jaaof8Row 解压密码：1234",
       "https://pan.baidu.com/s/1_mkRctQ8foa13jaaof8Row"},
      {"https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12#/list/share",
       "https://pan.quark.cn/s/abcd1234efgh?pwd=Xy12"},
      {"HTTP://PAN.QUARK.CN/s/0123456789ab", "https://pan.quark.cn/s/0123456789ab"},
      {"https://www.alipan.com/s/qLVgamB72nu 提取码: 8b2k", "https://www.alipan.com/s/qLVgamB72nu"},
      {"https://www.123684.com/s/abcd-EfGh?%E6%8F%90%E5%8F%96%E7%A0%81:x7K2",
       "https://www.123684.com/s/abcd-EfGh?pwd=x7K2"},
      {"https://cloud.189.cn/t/AbCdEf123456（访问码：q1w2）",
       "https://cloud.189.cn/t/AbCdEf123456"},
      {"https://drive.uc.cn/s/a1b2c3d4e5f6?public=1&password=Zz99",
       "https://drive.uc.cn/s/a1b2c3d4e5f6?password=Zz99"},
      {"https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1 提取码：ab12",
       "https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1?pwd=ab12"},
      {"https://115cdn.com/s/swhabc12345?password=k9k9#",
       "https://115cdn.com/s/swhabc12345?password=k9k9"},
      {"https://caiyun.139.com/m/i?0a5CJabcDEF12 提取码:m0b1",
       "https://caiyun.139.com/m/i?0a5CJabcDEF12"},
      {"https://wwi.lanzoup.com/iAbC0def123g 密码:5fg", "https://wwi.lanzoup.com/iAbC0def123g"},
      {"https://www.ilanzou.com/s/AbCdEfG1 提取码:8848",
       "https://www.ilanzou.com/s/AbCdEfG1?code=8848"},
      {"https://url95.ctfile.com/d/1210232-43213834-70aee8?p=777888",
       "https://url95.ctfile.com/d/1210232-43213834-70aee8?p=777888"},
      {"https://u062.com/file/7654321-123456789 密码:1234",
       "https://u062.com/file/7654321-123456789?p=1234"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<ShareLink> links = FindShareLinks(c.text);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(OpenAddress(links[0]), c.open);
  }
}

// An address is a share only when a link starts it, after any ASCII spaces or U+3000. A keyword
// after it gives the code, unless another link comes between them.
TEST(ShareLinks, AnAddressIsAShareWhenALinkStartsIt) {
  struct Case {
    std::string address;
    std::string key;  // "" for none
    std::string code;
  } cases[] = {
      {"https://pan.baidu.com/s/1AbCdEfGh", "baidu:1AbCdEfGh", ""},
      {"  pan.baidu.com/s/1AbCdEfGh", "baidu:1AbCdEfGh", ""},
      {"\u3000https://pan.baidu.com/s/1AbCdEfGh?pwd=abcd", "baidu:1AbCdEfGh", "abcd"},
      {"https://pan.baidu.com/s/1AbCdEfGh 提取码:abcd", "baidu:1AbCdEfGh", "abcd"},
      {"https://pan.baidu.com/s/1AbCdEfGh pan.quark.cn/s/0123456789ab 提取码:abcd",
       "baidu:1AbCdEfGh", ""},
      {"see https://pan.baidu.com/s/1AbCdEfGh", "", ""},
      {"https://evil.com/?u=https://pan.baidu.com/s/1AbCdEfGh", "", ""},
      {"https://pan.baidu.com/", "", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const std::optional<ShareLink> link = RecognizeAddress(c.address);
    if (c.key.empty()) {
      EXPECT_FALSE(link);
      continue;
    }
    ASSERT_TRUE(link);
    EXPECT_EQ(link->key, c.key);
    EXPECT_EQ(link->code, c.code);
    // begin counts bytes, so U+3000 (three bytes in UTF-8) gives begin 3. find_first_not_of treats
    // the literal as a set of bytes, which works because every link here starts with an ASCII
    // byte.
    EXPECT_EQ(link->begin, c.address.find_first_not_of(" \u3000"));
  }
}

// Whatever the bytes, what comes out is ASCII and lies within the text.
void ExpectWellFormed(std::string_view text, const std::vector<ShareLink>& links) {
  // Tracks the previous link's end, so links must come in text order and not overlap.
  std::size_t last = 0;
  for (const ShareLink& link : links) {
    EXPECT_LE(last, link.begin);
    EXPECT_LT(link.begin, link.end);
    EXPECT_LE(link.end, text.size());
    last = link.end;
    // Every byte of the id, key, address and code must lie between 0x21 and 0x7E, so output fields
    // hold no spaces, controls or non-ASCII bytes.
    for (const std::string* field : {&link.id, &link.key, &link.address, &link.code}) {
      for (const char c : *field) {
        EXPECT_TRUE(c > 0x20 && c < 0x7F) << *field;
      }
    }
  }
}

// Appends whole pieces until the size reaches bytes, so the result can overshoot by up to
// piece.size() - 1 bytes; the reserve covers that overshoot.
std::string Repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text.append(piece);
  return text;
}

// Long, broken or hostile texts end quickly (the work is linear: a
// quadratic scan of these would take hours) with a defined result.
TEST(ShareLinks, HostileTexts) {
  // 4,194,304 bytes.
  constexpr std::size_t kBig = 4 << 20;
  // 37 bytes: a 25-byte link, a space, the 9-byte 提取码, a colon and a space. Each keyword is
  // followed by the next copy's link.
  constexpr std::string_view kLink = "pan.baidu.com/s/1AbCdEfGh 提取码: ";
  // sizeof minus one drops only the terminator, so both embedded zero bytes stay in the text.
  static const char kZeros[] = "pan.baidu.com/s/1AbC\0dEfGh pan.quark.cn/s/0123456789ab\0 x";
  // links is the expected count. For "many links", Repeated stops at a whole number of pieces, so
  // the count is the ceiling of kBig / 37: (4194304 + 36) / 37 = 113360.
  struct Case {
    std::string name;
    std::string text;
    std::size_t links;
  } cases[] = {
      {"slashes", std::string(kBig, '/'), 0},
      {"one long host", Repeated("a.", kBig) + "com/s/1AbCdEfGh", 0},
      {"hosts in a path", Repeated("pan.baidu.com/", kBig), 0},
      // Only the last one, which the text's end follows, is a link.
      {"hosts after colons", Repeated("pan.baidu.com/s/1AbCdEfGh:", kBig), 1},
      {"many links", Repeated(kLink, kBig), (kBig + kLink.size() - 1) / kLink.size()},
      {"one long address", "pan.baidu.com/s/1AbCdEfGh?" + std::string(kBig, 'a'), 1},
      {"keywords", "pan.baidu.com/s/1AbCdEfGh " + Repeated("密码:", kBig), 1},
      {"a long code", "pan.baidu.com/s/1AbCdEfGh 提取码:" + std::string(kBig, 'a'), 1},
      {"lead bytes", std::string(kBig, '\xE5'), 0},
      {"continuation bytes",
       "pan.baidu.com/s/1AbCdEfGh" + std::string(kBig, '\x80') + "提取码:abcd", 1},
      {"broken UTF-8", "\xFF\xFEpan.baidu.com/s/1AbCdEfGh\xE6\x8F提取\xE7\xA0码:abcd", 1},
      {"zero bytes", std::string(kZeros, sizeof kZeros - 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ShareLink> links = FindShareLinks(c.text);
    EXPECT_EQ(links.size(), c.links);
    // Whatever the count, every link must lie within the text, in order, with ASCII fields.
    ExpectWellFormed(c.text, links);
    const std::optional<ShareLink> address = RecognizeAddress(c.text);
    // RecognizeAddress must find a share exactly when FindShareLinks found a link at offset 0.
    // None of these texts starts with spaces.
    EXPECT_EQ(address.has_value(), c.links > 0 && links.front().begin == 0);
  }
}

}  // namespace
}  // namespace fernwick::share
