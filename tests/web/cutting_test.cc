// Text cutting, addresses and cookies.
#include <gtest/gtest.h>

#include "web/codec.h"
#include "web/cookies.h"
#include "web/text.h"
#include "web/url.h"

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

TEST(LowerCopy, LowersTheVariableAndGivesACopy) {
  Text domain = "Pan.BAIDU.com";
  EXPECT_EQ(LowerCopy(domain), "pan.baidu.com");
  EXPECT_EQ(domain, "pan.baidu.com");
  Text chinese =
      "\xB0\x41"
      "A";  // trail byte "A" stays
  EXPECT_EQ(LowerCopy(chinese),
            "\xB0\x41"
            "a");
  Text empty;
  EXPECT_EQ(LowerCopy(empty), "");
}

TEST(Url, HostPortAndPath) {
  struct Case {
    std::string address, host, hostWithPort;
    int port;
    std::string path;
  } cases[] = {
      {"http://cn.bing.com/search?q=x", "cn.bing.com", "cn.bing.com", 80, "/search?q=x"},
      {"HTTPS://Example.COM:8443/A/B", "example.com", "example.com:8443", 8443, "/A/B"},
      {"https://example.com", "example.com", "example.com", 443, "/"},
      {"example.com/x", "example.com", "example.com", 80, "/x"},
      {"127.0.0.1:5000", "127.0.0.1", "127.0.0.1:5000", 5000, "/"},
      {"http://a.com?q=1", "a.com?q=1", "a.com?q=1", 80, "/"},  // query lost without "/"
      {"http://a.com:x/", "a.com", "a.com:x", 0, "/"},
      {"http://a.com:99999/", "a.com", "a.com:99999", 0, "/"},
      {"", "", "", 80, "/"},
      {"HTTPS://h:9/p", "h", "h:9", 9, "/p"},  // the host is looked for after the scheme
      {"http://tp/x", "tp", "tp", 80, "/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(UrlHost(c.address), c.host);
    EXPECT_EQ(UrlHost(c.address, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.address), c.port);
    EXPECT_EQ(UrlPath(c.address), c.path);
  }
}

TEST(Cookies, NamesAndDistinctPieces) {
  EXPECT_EQ(CookieName(" sid = 1"), "sid");
  EXPECT_EQ(CookieName("flag"), "flag");
  EXPECT_EQ(JoinDistinct("a; b; a; c; b", "; "), "a; b; c");
  EXPECT_EQ(JoinDistinct("", "; "), "");
  EXPECT_EQ(JoinDistinct("; a", "; "), "; a");  // an empty first piece is a piece
}

TEST(Cookies, MergeTable) {
  struct Case {
    std::string old, fresh, merged, freshAfter;
  } cases[] = {
      {"a=1; b=2", "b=3; c=deleted", "b=3; a=1", "b=3;c=deleted"},
      {"", "", "", ""},
      {"a=1", "", "a=1", ""},
      {"", "x=1; y=2", "x=1; y=2", "x=1;y=2"},
      {"a=1; a=2", "", "a=1", ""},                 // a repeated old name: the first stays
      {"a=1", "b=2; b=2", "b=2; a=1", "b=2;b=2"},  // exact repeats go
      {"a=1", "b=2; b=3", "b=2; b=3; a=1", "b=2;b=3"},
      {"s=deleted; t=1", "", "t=1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old + " + " + c.fresh);
    Text old = c.old, fresh = c.fresh;
    EXPECT_EQ(MergeCookies(old, fresh), c.merged);
    EXPECT_EQ(old, c.merged);
    EXPECT_EQ(fresh, c.freshAfter);
  }
}

}  // namespace
}  // namespace fernwick
