#include "net/cookie_jar.h"

#include <gtest/gtest.h>

#include <string>

namespace fernwick {
namespace {

TEST(CookieJar, MatchesHostPathSecureAndExpiry) {
  CookieJar jar;
  const std::time_t now = 1'800'000'000;
  jar.Store("a.example.com", "/dir/page", "host=1", now);  // path /dir
  jar.Store("a.example.com", "/", "wide=2; Domain=.example.com; Path=/", now);
  jar.Store("a.example.com", "/", "safe=3; Secure; Path=/", now);
  jar.Store("a.example.com", "/", "gone=4; Max-Age=0", now);
  jar.Store("a.example.com", "/", "later=5; Max-Age=60; Path=/", now);
  jar.Store("a.example.com", "/", "evil=6; Domain=other.com", now);  // refused
  jar.Store("a.example.com", "/", "old=7; Expires=Thu, 01 Jan 1970 00:00:00 GMT", now);

  EXPECT_EQ(jar.Header("a.example.com", "/dir/x", false, now), "host=1; wide=2; later=5");
  EXPECT_EQ(jar.Header("a.example.com", "/dir/x", true, now), "host=1; wide=2; safe=3; later=5");
  EXPECT_EQ(jar.Header("b.example.com", "/dir/x", false, now), "wide=2");
  EXPECT_EQ(jar.Header("a.example.com", "/directory", false, now), "wide=2; later=5");
  EXPECT_EQ(jar.Header("other.com", "/", false, now), "");
  EXPECT_EQ(jar.Header("a.example.com", "/", false, now + 61), "wide=2");

  jar.Store("a.example.com", "/", "wide=9; Domain=example.com; Path=/", now);  // replaces
  jar.Store("a.example.com", "/", "later=x; Max-Age=-1; Path=/", now);         // deletes
  EXPECT_EQ(jar.Header("a.example.com", "/", false, now), "wide=9");
}

TEST(CookieJar, APublicSuffixIsNoCookieDomain) {
  const std::time_t now = 1'800'000'000;
  const struct {
    const char* from;
    const char* setCookie;
    const char* to;
    const char* sent;
  } cases[] = {
      {"pan.example.com.cn", "c=1; Domain=com.cn", "other.com.cn", ""},
      {"pan.example.com.cn", "c=1; Domain=com.cn", "pan.example.com.cn", ""},
      {"a.co.uk", "c=1; Domain=.co.uk", "b.co.uk", ""},
      {"x.github.io", "c=1; Domain=github.io", "y.github.io", ""},
      {"a.example.com", "c=1; Domain=com", "b.com", ""},
      // A normal parent domain still works, under a suffix of two labels too.
      {"a.example.com.cn", "c=1; Domain=example.com.cn", "b.example.com.cn", "c=1"},
      {"a.example.co.uk", "c=1; Domain=.example.co.uk", "example.co.uk", "c=1"},
      // A host that is itself a suffix keeps its cookie for itself.
      {"github.io", "c=1; Domain=github.io", "github.io", "c=1"},
      {"github.io", "c=1; Domain=github.io", "x.github.io", ""},
      // An IP number has no parent domain.
      {"10.0.0.1", "c=1; Domain=0.0.1", "20.0.0.1", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    CookieJar jar;
    jar.Store(c.from, "/", c.setCookie, now);
    EXPECT_EQ(jar.Header(c.to, "/", false, now), c.sent);
  }
  // Sites under one suffix count against bounds of their own.
  CookieJar jar;
  jar.Store("b.other.com.cn", "/", "keep=1", now);
  for (int i = 0; i < 60; ++i)
    jar.Store("a.example.com.cn", "/", "k" + std::to_string(i) + "=1", now);
  EXPECT_EQ(jar.Header("b.other.com.cn", "/", false, now), "keep=1");
}

TEST(CookieJar, BoundedAsBrowsersBoundTheirs) {
  const std::time_t now = 1'800'000'000;
  const auto name = [](const std::string& prefix, int i) { return prefix + std::to_string(i); };

  // Name and value together: up to 4096 bytes; a larger cookie is not
  // stored and leaves the one it would replace alone.
  struct Size {
    std::size_t valueSize;
    bool stored;
  } sizes[] = {{4095, true}, {4096, false}};
  for (const Size& s : sizes) {
    CookieJar jar;
    jar.Store("h.example", "/", "n=old", now);
    const std::string value(s.valueSize, 'v');
    jar.Store("h.example", "/", "n=" + value, now);
    EXPECT_EQ(jar.Header("h.example", "/", false, now), s.stored ? "n=" + value : "n=old")
        << s.valueSize;
  }

  // 50 to a domain, its hosts and their Domain cookies together; the oldest
  // of that domain go first, not the oldest of the store.
  CookieJar jar;
  jar.Store("other.org", "/", "keep=1", now);
  for (int i = 0; i <= 50; ++i) {
    if (i % 2 == 0)
      jar.Store("a.example.com", "/", name("k", i) + "=1", now);
    else
      jar.Store("b.example.com", "/", name("k", i) + "=1; Domain=example.com", now);
  }
  jar.Store("a.example.com", "/", "tld=1; Domain=com", now);  // every .com host's: refused
  EXPECT_EQ(jar.Count(), 51u);
  EXPECT_EQ(jar.Header("other.org", "/", false, now), "keep=1");
  const std::string forA = jar.Header("a.example.com", "/", false, now);
  EXPECT_EQ(forA.substr(0, 9), "k1=1; k2=") << forA;  // k0 made room for k50
  EXPECT_EQ(forA.substr(forA.size() - 5), "k50=1") << forA;
  EXPECT_EQ(jar.Header("x.com", "/", false, now), "");

  // An expired cookie makes room before the oldest live one does.
  CookieJar aging;
  for (int i = 0; i < 50; ++i)
    aging.Store("a.example", "/", name("e", i) + (i == 49 ? "=1; Max-Age=10" : "=1"), now);
  aging.Store("a.example", "/", "late=1", now + 20);
  EXPECT_EQ(aging.Count(), 50u);
  const std::string aged = aging.Header("a.example", "/", false, now + 20);
  EXPECT_EQ(aged.substr(0, 9), "e0=1; e1=") << aged;
  EXPECT_EQ(aged.substr(aged.size() - 13), "e48=1; late=1") << aged;

  // 3000 in all: the oldest go first whatever their domain.
  CookieJar full;
  for (int domain = 0; domain <= 60; ++domain)
    for (int i = 0; i < 50; ++i)
      full.Store(name("d", domain) + ".example", "/", name("c", i) + "=1", now);
  EXPECT_EQ(full.Count(), 3000u);
  EXPECT_EQ(full.Header("d0.example", "/", false, now), "");
  EXPECT_EQ(full.Header("d1.example", "/", false, now).substr(0, 9), "c0=1; c1=");
  EXPECT_EQ(full.Header("d60.example", "/", false, now).substr(0, 9), "c0=1; c1=");
}

}  // namespace
}  // namespace fernwick
