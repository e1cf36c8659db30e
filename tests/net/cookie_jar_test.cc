#include "net/cookie_jar.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fernwick
