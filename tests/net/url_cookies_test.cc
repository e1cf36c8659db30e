// Address and cookie helpers.
#include <gtest/gtest.h>

#include "net/cookies.h"
#include "net/url.h"

namespace fernwick {
namespace {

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
    EXPECT_EQ(UrlHost(Text(c.address)), Text(c.host));
    EXPECT_EQ(UrlHost(Text(c.address), true), Text(c.hostWithPort));
    EXPECT_EQ(UrlPort(Text(c.address)), c.port);
    EXPECT_EQ(UrlPath(Text(c.address)), Text(c.path));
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
    Text old(c.old), fresh(c.fresh);
    EXPECT_EQ(MergeCookies(old, fresh), Text(c.merged));
    EXPECT_EQ(old, Text(c.merged));
    EXPECT_EQ(fresh, Text(c.freshAfter));
  }
}

}  // namespace
}  // namespace fernwick
