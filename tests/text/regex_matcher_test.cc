/*
 * Tests RegexMatcher, which runs an ECMAScript pattern over GBK text and keeps every match with
 * its groups for lookup by match and group numbers counted from 1. Most cases build the
 * result-block pattern a worker uses and check counts and group-1 captures, turned back into UTF-8
 * by SearchBlocks. Search takes a GBK subject and SearchPage a UTF-8 page; each new search
 * replaces the matches of the one before. MatchCount, SubmatchText, MatchText, Replace and
 * PatternText read only what the last search kept. Other cases pin down numbers out of range,
 * rejected patterns, copies and the limits that end runaway searches.
 */
#include "text/regex_matcher.h"

#include <gtest/gtest.h>

#include "text/codec.h"
#include "tools/result_page.h"

namespace fernwick {
namespace {

// The worker's pattern for a domain.
Text BlockPattern(std::string_view domain) {
  // The domain is spliced in unescaped, so its dots match any character and a bracket in it can
  // make the whole pattern invalid, as later cases rely on.
  return "<li class=\"b_algo\"><h2>(.*?)<cite><strong>" + Text(domain) + "</strong>";
}

// One search outcome, compared field by field against the expected one.
struct Found {
  int count;
  std::vector<std::string> captures;  // group 1 of each match, UTF-8
};

// Converts the subject to GBK, searches, then collects group 1 of matches 1 to MatchCount in
// order, back in UTF-8.
Found SearchBlocks(TextView pattern, std::string_view subjectUtf8, bool caseSensitive = false) {
  RegexMatcher matcher;
  matcher.Search(pattern, Gbk(subjectUtf8), caseSensitive);
  Found found{matcher.MatchCount(), {}};
  for (int i = 1; i <= found.count; ++i)
    found.captures.push_back(GbkToUtf8(matcher.SubmatchText(i, 1)));
  return found;
}

TEST(RegexMatcher, WorkerPatternTable) {
  const std::string head = "<li class=\"b_algo\"><h2>";
  const std::string tail = "<cite><strong>a.com</strong>";
  struct Case {
    const char* what;
    std::string subject;
    Found expected;
  } cases[] = {
      {"two blocks on one line",
       head + "一" + tail + " x " + head + "二" + tail,
       {2, {"一", "二"}}},
      {"each capture ends at the first following tail", head + "1" + tail + tail, {1, {"1"}}},
      {"head and tail on different lines", head + "1\n" + tail, {0, {}}},
      {"a carriage return breaks lines too", head + "1\r" + tail, {0, {}}},
      {"upper-case tags", "<LI CLASS=\"B_ALGO\"><H2>x<CITE><STRONG>A.COM</STRONG>", {1, {"x"}}},
      {"the empty subject", "", {0, {}}},
      {"Chinese around and inside",
       "前" + head + "电影《下载》" + tail + "后",
       {1, {"电影《下载》"}}},
      {"the dot of the domain matches any character",
       head + "z<cite><strong>aXcom</strong>",
       {1, {"z"}}},
  };
  for (const Case& c : cases) {
    // Tags each failure with the case's description.
    SCOPED_TRACE(c.what);
    const Found found = SearchBlocks(BlockPattern("a.com"), c.subject);
    EXPECT_EQ(found.count, c.expected.count);
    EXPECT_EQ(found.captures, c.expected.captures);
  }
}

// Searching the UTF-8 page must give the same matches, texts and byte positions as searching its
// GBK conversion.
TEST(RegexMatcher, APageAsItArrivedMatchesAsItsGbkText) {
  const std::string head = "<li class=\"b_algo\"><h2>";
  const std::string tail = "<cite><strong>a.com</strong>";
  // A character GBK lacks (it becomes "?", so "." takes it either way), and
  // U+2028, which ends a line in UTF-8 but not as GBK's "?".
  const std::string page =
      head + "一한" + tail + " " + head + "二\u2028三" + tail + " " + head + "四" + tail;
  RegexMatcher asGbk;
  asGbk.Search(BlockPattern("a.com"), Utf8ToGbk(page));
  RegexMatcher asPage;
  // Page after page into one matcher: the captures stay right.
  asPage.SearchPage(BlockPattern("a.com"), "unrelated " + head + "x" + tail);
  asPage.SearchPage(BlockPattern("a.com"), page);
  ASSERT_EQ(asPage.MatchCount(), 3);
  ASSERT_EQ(asPage.MatchCount(), asGbk.MatchCount());
  for (int i = 1; i <= 3; ++i) {
    // Positions are byte offsets in the GBK text, so they must agree too.
    int at = 0, gbkAt = 0;
    EXPECT_EQ(asPage.SubmatchText(i, 1, &at), asGbk.SubmatchText(i, 1, &gbkAt));
    EXPECT_EQ(at, gbkAt);
  }
  // U+2028 arrives as a plain "?", which "." crosses, so the second capture keeps all three
  // characters.
  EXPECT_EQ(GbkToUtf8(asPage.SubmatchText(2, 1)), "二?三");
}

TEST(RegexMatcher, EcmaScriptSemantics) {
  struct Case {
    std::string pattern, subject;
    bool caseSensitive;
    int count;
    std::string first;
  } cases[] = {
      {"abc", "xABCx", false, 1, "ABC"},
      {"abc", "xABCx", true, 0, ""},
      {"^b", "a\nb\r\nb", false, 2, "b"},  // multi-line
      {"a.c", "a\nc abc", false, 1, "abc"},
      {"[.]", "a.b", false, 1, "."},  // a dot in a class is a dot
      {"\\.", "a.b", false, 1, "."},
      {"[^]", "\n", false, 1, "\n"},  // ECMAScript's any character
      {"a[]b", "ab", false, 0, ""},   // and its empty class
      {"\\u7535", "电", false, 1, "电"},
      {"\\x41", "A", true, 1, "A"},
      {"a*", "baaa", false, 3, ""},  // "", "aaa", "" as ECMAScript gives them
      {"(a)|b", "b", false, 1, "b"},
      {"电.", "电影电视", false, 2, "电影"},
      {"Α", "α", false, 1, "α"},  // Greek, which GBK holds, folds case too
  };
  for (const Case& c : cases) {
    RegexMatcher matcher;
    matcher.Search(Gbk(c.pattern), Gbk(c.subject), c.caseSensitive);
    EXPECT_EQ(matcher.MatchCount(), c.count) << c.pattern << " / " << c.subject;
    // With no match MatchText(1) gives an empty text, which the zero-count cases expect.
    EXPECT_EQ(GbkToUtf8(matcher.MatchText(1)), c.first) << c.pattern << " / " << c.subject;
  }
}

TEST(RegexMatcher, GroupsAndPositions) {
  RegexMatcher matcher;
  // Two matches: 电影 at byte 2 with group 2 taking no part, and 电x影 at byte 8.
  ASSERT_TRUE(matcher.Search(Gbk("(电)(x)?(影)"), Gbk("ab电影cd电x影")));
  EXPECT_EQ(matcher.MatchCount(), 2);
  EXPECT_EQ(matcher.SubmatchCount(), 3);
  EXPECT_EQ(matcher.SubmatchText(1, 2), "");  // took no part
  EXPECT_EQ(matcher.SubmatchText(2, 2), "x");
  // Positions count bytes from zero.
  int position = 0;
  EXPECT_EQ(matcher.SubmatchText(2, 3, &position), Gbk("影"));
  EXPECT_EQ(position, 11);  // bytes of GBK: "ab电影cd电x" is 2+4+2+2+1
  EXPECT_EQ(matcher.MatchText(1, &position), Gbk("电影"));
  EXPECT_EQ(position, 2);
  // Numbers outside the matches and groups.
  for (const auto& [i, j] :
       std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {1, 0}, {1, 4}, {-1, -1}}) {
    EXPECT_EQ(matcher.SubmatchText(i, j, &position), "") << i << "," << j;
    EXPECT_EQ(position, -1);
  }
  EXPECT_EQ(matcher.MatchText(3), "");
}

TEST(RegexMatcher, RejectedPatternsGiveNothing) {
  RegexMatcher matcher;
  // A pattern the engine rejects makes Search return false and leaves nothing to read, yet
  // PatternText still reports the pattern tried.
  EXPECT_FALSE(matcher.Search(BlockPattern("a(b"), "<li class=\"b_algo\"><h2>x"));
  EXPECT_EQ(matcher.MatchCount(), 0);
  EXPECT_EQ(matcher.SubmatchCount(), 0);
  EXPECT_EQ(matcher.SubmatchText(1, 1), "");
  EXPECT_EQ(matcher.PatternText(), BlockPattern("a(b"));
  // An unclosed class and a reversed repeat count are rejected too.
  EXPECT_FALSE(matcher.Search("[", "["));
  EXPECT_FALSE(matcher.Search("a{2,1}", "aa"));
  RegexMatcher fresh;
  EXPECT_EQ(fresh.MatchCount(), 0);
  EXPECT_EQ(fresh.PatternText(), "");
}

TEST(RegexMatcher, QuotePlaceholderOnlyWhenAsked) {
  RegexMatcher matcher;
  // Only the sixth argument turns the placeholder into a quote, in the pattern PatternText reports
  // as well; the later search with default arguments keeps it literal and finds nothing.
  matcher.Search(Gbk("href=#引号(.*?)#引号"), "href=\"u\"", false, true, true, true);
  EXPECT_EQ(matcher.SubmatchText(1, 1), "u");
  EXPECT_EQ(matcher.PatternText(), "href=\"(.*?)\"");
  matcher.Search(Gbk("#引号"), "\"");
  EXPECT_EQ(matcher.MatchCount(), 0);
}

TEST(RegexMatcher, NotGlobalFindsTheFirstOnly) {
  RegexMatcher matcher;
  // The fifth argument false stops after the first match.
  matcher.Search("a", "aaa", false, true, false);
  EXPECT_EQ(matcher.MatchCount(), 1);
}

TEST(RegexMatcher, CopySharesTheMatches) {
  RegexMatcher original;
  original.Search(Gbk("(.)影"), Gbk("电影 好影"));
  const RegexMatcher copy(original);
  // Clearing the original must not reach the copy, which keeps both matches and still builds
  // replacements from them: $1 the group, $& the whole match, $$ one dollar.
  original.Clear();
  EXPECT_EQ(original.MatchCount(), 0);
  EXPECT_EQ(copy.MatchCount(), 2);
  EXPECT_EQ(copy.SubmatchText(2, 1), Gbk("好"));
  EXPECT_EQ(copy.Replace("[$1|$&|$$]"), Gbk("[电|电影|$] [好|好影|$]"));
}

TEST(RegexMatcher, ReplaceFollowsEcmaScript) {
  RegexMatcher matcher;
  matcher.Search("(b)", "abc");
  // $` and $' are the text before and after the match; $2 beyond the pattern's groups, $0 and a
  // bare $ stay as written, and text outside matches is kept.
  EXPECT_EQ(matcher.Replace("<$`|$'|$1|$2|$0|$>"), "a<a|c|b|$2|$0|$>c");
  RegexMatcher none;
  none.Search("x", "abc");
  // With no match the subject comes back unchanged.
  EXPECT_EQ(none.Replace("y"), "abc");
}

TEST(RegexMatcher, AdversarialLineEndsAndKeepsEarlierMatches) {
  // 2,000 heads without a tail on one 2 MB line, after one good block.
  std::string subject = "<li class=\"b_algo\"><h2>ok<cite><strong>a.com</strong>";
  const std::string head = "<li class=\"b_algo\"><h2>";
  while (subject.size() < (2u << 20)) subject += head + std::string(1000, 'x');
  RegexMatcher matcher;
  EXPECT_TRUE(matcher.Search(BlockPattern("a.com"), Text(subject)));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.SubmatchText(1, 1), "ok");
}

TEST(RegexMatcher, MatchLimitEndsTheSearchKeepingEarlierMatches) {
  RegexMatcher matcher;
  // (a+)+b over forty a's with no b backtracks exponentially; the limit ends the search there, so
  // the first "ab" is kept and the last is never reached.
  EXPECT_TRUE(matcher.Search("(a+)+b", "ab " + Text(40, 'a') + "c ab"));
  EXPECT_EQ(matcher.MatchCount(), 1);
  EXPECT_EQ(matcher.MatchText(1), "ab");
}

TEST(RegexMatcher, FindsEveryBlockOfAResultPage) {
  // Reused across both rounds, so the second search must replace the first's ten matches rather
  // than add to them.
  RegexMatcher matcher;  // one matcher for every page, as a worker has
  for (const bool lines : {false, true}) {
    std::string page = tools::ResultPage({"pan.baidu.com", "电影", 11, 10, true, 150000});
    // Without newlines every block sits on one line, where each lazy capture must still end at its
    // own block's tail.
    if (!lines) std::erase(page, '\n');
    matcher.Search(BlockPattern("pan.baidu.com"), Utf8ToGbk(page));
    EXPECT_EQ(matcher.MatchCount(), 10);
    EXPECT_NE(matcher.SubmatchText(10, 1).find(Gbk("第20号文件")), std::string::npos);
  }
}

}  // namespace
}  // namespace fernwick
