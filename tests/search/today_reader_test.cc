// Reading result pages in the engine's current layout: the rules on small
// pages of our own, then the real pages kept in the shared fixtures folder.
#include "search/today_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "net/web_request.h"
#include "search/engine_address.h"
#include "search/html_text.h"
#include "search/site_check.h"
#include "text/codec.h"
#include "tools/demo_engine.h"
#include "tools/result_page.h"

namespace fernwick::search {
namespace {

// A result as UTF-8, to compare with literals.
struct Result {
  // Fields are declared as title, address, description, so the brace lists in the expected vectors
  // below give them in that order; the defaulted == compares all three, and the vector comparisons
  // rely on it.
  std::string title, address, description;
  bool operator==(const Result&) const = default;
};

// Lets gtest print a Result as {title | address | description} in failure messages instead of raw
// bytes; it is found by argument-dependent lookup because it shares Result's namespace.
void PrintTo(const Result& r, std::ostream* out) {
  *out << "{" << r.title << " | " << r.address << " | " << r.description << "}";
}

// What a test checks of one parsed page: its kind, each kept result in UTF-8, the next-page
// address in UTF-8 (empty when there is none), and whether the older layout's next-page marker was
// present.
struct Read {
  PageKind kind;
  std::vector<Result> results;
  std::string next;
  bool legacyMarker;
};

// Calls ReadTodayPage with the domain converted to GBK, then converts every GBK field of the
// answer back to UTF-8. An empty domain keeps every block (see InSiteTest); host is what relative
// pager links are resolved against.
Read ReadPage(std::string_view page, std::string_view domain = "",
              std::string_view host = "cn.bing.com") {
  const TodayPage today = ReadTodayPage(page, Gbk(domain), Text(host));
  // Aggregate order follows Read: kind, results (filled by the loop below), next, legacyMarker.
  Read read{today.kind, {}, GbkToUtf8(today.nextAddress), today.hasLegacyNextMarker};
  for (const FoundResult& r : today.results)
    read.results.push_back({GbkToUtf8(r.title), GbkToUtf8(r.address), GbkToUtf8(r.description)});
  return read;
}

// A result page around `list`, the inside of the result list.
std::string Page(std::string_view list) {
  // The reader takes only an ol whose id is b_results as the result list;
  // TellsResultsNoResultsChallengesAndOtherPages shows that a page without one reads as Unreadable
  // and an empty one as NoResults.
  return "<html><head><title>q - Search</title></head><body><ol id=\"b_results\">" +
         std::string(list) + "</ol></body></html>";
}

// One block in today's usual form.
std::string Block(std::string_view href, std::string_view title = "T",
                  std::string_view description = "D") {
  // The b_algo class marks a result block, the anchor inside h2 is its title link, and the p
  // inside the b_caption div is its description. Arguments are pasted in unescaped, so callers
  // pass them as raw HTML, entities and tags included.
  return "<li class=\"b_algo\" data-id iid=SERP.1><h2><a href=\"" + std::string(href) + "\">" +
         std::string(title) + "</a></h2><div class=\"b_caption\"><p>" + std::string(description) +
         "</p></div></li>";
}

// base64url of "https://pan.example.com/s/1?x=1&y=2", of "/search?q=relative"
// and of "ftp://files.example.com/a".
constexpr char kToPan[] = "aHR0cHM6Ly9wYW4uZXhhbXBsZS5jb20vcy8xP3g9MSZ5PTI";
// Like kToPan, these are unpadded base64url; the reader must drop a block wrapping either of them,
// because neither gives an http or https address once unwrapped.
constexpr char kToRelative[] = "L3NlYXJjaD9xPXJlbGF0aXZl";
constexpr char kToFtp[] = "ZnRwOi8vZmlsZXMuZXhhbXBsZS5jb20vYQ";

// Builds the engine's redirect link: the target goes in the u parameter among other parameters,
// with & escaped as &amp; the way it appears inside an href. Entities therefore have to be decoded
// before u can be found. The tests also pass a bare host and a host with port 443.
std::string Wrapped(std::string_view u, std::string_view host = "www.bing.com") {
  return "https://" + std::string(host) +
         "/ck/a?!&amp;&amp;p=5eed0001JmltdHM9MTc3&amp;ptn=3&amp;u=" + std::string(u) + "&amp;ntb=1";
}

// --- Text --------------------------------------------------------------------

TEST(HtmlTextTest, RemovesTagsDecodesEntitiesAndCollapsesWhiteSpace) {
  // The cases show the rules. A numeric reference without a semicolon still decodes. Unknown names
  // and an unterminated &amp stay literal. Zero, a surrogate or a value past U+10FFFF becomes
  // U+FFFD, while &#150; gives an en dash. A comment is dropped whole, an unclosed tag swallows
  // the rest, and every kind of blank collapses to one space.
  const struct {
    const char* html;
    const char* text;
  } cases[] = {
      {"<strong>2026</strong>年_百度百科", "2026年_百度百科"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
      {"caf&#233; &#x4E2D;&#X6587; &#8250;", "café 中文 ›"},
      {"numeric &#183without semicolon", "numeric ·without semicolon"},
      {"&hellip;&ndash;&mdash;&ldquo;q&rdquo;&copy;&middot;", "…–—“q”©·"},
      {"  lead\t\r\n and <b> </b> trail \n", "lead and trail"},
      {"x&nbsp;&nbsp;y&ensp;&#0183;&ensp;z&emsp;w&thinsp;v", "x y · z w v"},
      {"全角\u3000空格\u00a0和\u2002\u2003\u2009空白", "全角 空格 和 空白"},
      {"<span class=\"news_dt\">Dec 5, 2024</span>&nbsp;&#0183;&#32;Mon compte",
       "Dec 5, 2024 · Mon compte"},
      {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
      {"&unknown; &amp", "&unknown; &amp"},
      {"&#0;&#xD800;&#1114112;&#150;", "\ufffd\ufffd\ufffd–"},
      {"keep<!-- <a>not text</a> -->going", "keepgoing"},
      {"open <a href=\"x", "open"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlText(c.html), c.text) << c.html;
}

// --- Addresses ---------------------------------------------------------------

TEST(ResultAddressTest, UnwrapsTheEnginesAddressesAndKeepsOnlyHttp) {
  // Every successful unwrap in the table must give exactly this address, whatever wrapper host or
  // padding carried it.
  const std::string pan = "https://pan.example.com/s/1?x=1&y=2";
  // Unwrapping needs the exact /ck/a path on the engine's hosts, a u parameter (xu does not
  // count), the a1 prefix, and base64 that decodes fully to an http(s) address. The scheme is
  // lowercased, the host's case is kept, and surrounding spaces and &amp; are cleaned up.
  const struct {
    std::string href;
    std::string address;  // empty: dropped
  } cases[] = {
      {"http://pan.example.com/s/1?from=share&amp;id=1",
       "http://pan.example.com/s/1?from=share&id=1"},
      {"  https://pan.example.com/  ", "https://pan.example.com/"},
      {"HTTPS://Pan.Example.com/A", "https://Pan.Example.com/A"},
      {Wrapped(std::string("a1") + kToPan), pan},
      {Wrapped(std::string("a1") + kToPan + "=="), pan},
      {Wrapped(std::string("a1") + kToPan, "bing.com"), pan},
      {Wrapped(std::string("a1") + kToPan, "cn.bing.com:443"), pan},
      {"https://www.bing.com/ck/a?u=a1" + std::string(kToPan), pan},
      // Wrapped, but not to an http address: the block goes.
      {Wrapped(std::string("a1") + kToRelative), ""},
      {Wrapped(std::string("a1") + kToFtp), ""},
      {Wrapped(kToPan), ""},
      {Wrapped(std::string("a2") + kToPan), ""},
      {Wrapped("a1aHR0cHM6Ly9wYW4*ZXhhbXBsZS5jb20"), ""},
      {Wrapped("a1aHR0c"), ""},
      {"https://www.bing.com/ck/a?!&amp;&amp;p=1&amp;ntb=1", ""},
      {"https://www.bing.com/ck/a?!&amp;&amp;xu=a1" + std::string(kToPan), ""},
      // Not the engine's wrapper: kept as it is.
      {"https://www.notbing.com/ck/a?u=a1" + std::string(kToPan),
       "https://www.notbing.com/ck/a?u=a1" + std::string(kToPan)},
      {"https://www.bing.com/ck/ab?u=a1x", "https://www.bing.com/ck/ab?u=a1x"},
      {"https://www.bing.com/search?q=x", "https://www.bing.com/search?q=x"},
      // Not an http address.
      {"/search?q=relative", ""},
      {"//pan.example.com/s/1", ""},
      {"javascript:void(0)", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResultAddress(c.href), c.address) << c.href;
}

// A host matches when it equals the domain's host or ends with a dot plus that host, ignoring
// case; so xpan and notpan miss pan.baidu.com. The address's port is ignored unless the domain
// names one. A path in the domain must prefix the address's path, and a domain ending in / accepts
// an address with no path.
TEST(InSiteTest, HostIsTheDomainOrBelowItAndPathStartsWithItsPath) {
  const struct {
    const char* address;
    const char* domain;
    bool in;
  } cases[] = {
      {"http://pan.baidu.com/s/1", "pan.baidu.com", true},
      {"https://PAN.Baidu.com/s/1", "pan.baidu.com", true},
      {"http://a.b.pan.baidu.com/x", "pan.baidu.com", true},
      {"http://pan.baidu.com", "pan.baidu.com", true},
      {"http://pan.baidu.com:8080/s", "pan.baidu.com", true},
      {"http://pan.baidu.com:80/s", "pan.baidu.com", true},
      {"http://pan.baidu.com?q=1", "pan.baidu.com", true},
      {"http://notpan.baidu.com/s/1", "pan.baidu.com", false},
      {"http://xpan.baidu.com/s/1", "pan.baidu.com", false},
      {"http://notexample.com/", "example.com", false},
      {"http://example.com.evil.net/", "example.com", false},
      {"http://evil.net/?u=example.com", "example.com", false},
      {"http://pan.baidu.com@evil.net/", "pan.baidu.com", false},
      {"http://baidu.com/s/1", "pan.baidu.com", false},
      // A domain with a path part.
      {"http://example.com/s/1", "example.com/s", true},
      {"http://www.example.com/s", "example.com/s", true},
      {"http://example.com/t/1", "example.com/s", false},
      {"http://example.com/", "example.com/s", false},
      {"http://example.com", "example.com/", true},
      {"http://notexample.com/s/1", "example.com/s", false},
      // A domain with a port compares ports.
      {"http://127.0.0.1:8080/s", "127.0.0.1:8080", true},
      {"http://127.0.0.1:9090/s", "127.0.0.1:8080", false},
      // No domain keeps everything.
      {"http://anything.net/x", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InSite(c.address, c.domain), c.in) << c.address << " in " << c.domain;
}

TEST(InSiteTest, AddressesABrowserReadsOtherwiseAreNeverWithin) {
  using namespace std::string_literals;
  // Each address here could be split into a host in more than one way: backslashes, user parts,
  // control bytes, odd ports, encoded or look-alike characters. InSite rejects every such case
  // except the IDNA forms whose mapping lands exactly on the domain, such as full-width letters or
  // the ideographic full stop.
  const struct {
    std::string address;
    bool in;
  } cases[] = {
      // Browsers read "\\" as "/", and the last "@" ends a user part.
      {"http://evil.example\\.pan.baidu.com/s/1", false},
      {"http://evil.example\\@pan.baidu.com/s/1", false},
      {"http://pan.baidu.com\\s\\1", false},
      {"http://evil.example@pan.baidu.com/s/1", false},
      {"http://pan.baidu.com@evil.example/s/1", false},
      // Control characters anywhere, C1 ones as UTF-8 writes them.
      {"http://evil.example\0.pan.baidu.com/s/1"s, false},
      {"http://evil.example\x1b.pan.baidu.com/s/1", false},
      {"http://pan.baidu.com/s/1\r\nX: y", false},
      {"http://pan.baidu.com/s/\u0085", false},
      {"http://pan.baidu.com/s/\x7f", false},
      // Ports.
      {"http://pan.baidu.com:8080/s/1", true},
      {"http://pan.baidu.com:/s/1", true},
      {"http://pan.baidu.com:99999/s/1", false},
      {"http://pan.baidu.com:80x/s/1", false},
      {"http://evil.example:80.pan.baidu.com/s/1", false},
      // International names as IDNA maps them: full-width letters and dots
      // are the ASCII ones, a look-alike letter is another name.
      {"http://ＰＡＮ．ｂａｉｄｕ．ｃｏｍ/s/1", true},
      {"http://evil.example。pan.baidu.com/s/1", true},
      {"http://pan.bаidu.com/s/1", false},  // a Cyrillic "а"
      {"http://evil.example／.pan.baidu.com/s/1", false},
      {"http://evil.example%2f.pan.baidu.com/s/1", false},
      {"http://evil example.pan.baidu.com/s/1", false},
      {"http:///pan.baidu.com/s/1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(InSite(c.address, "pan.baidu.com"), c.in) << c.address;
}

// Runs the whole reader, from unwrapping through GBK conversion to the site check, so it checks
// that the three together never leave a row naming another host.
TEST(TodayReaderTest, AWrappedTargetNeverYieldsARowOutsideItsSite) {
  using namespace std::string_literals;
  const struct {
    std::string target;
    const char* row;  // the row's address; nullptr: no row
  } cases[] = {
      {"https://pan.baidu.com/s/1abc", "https://pan.baidu.com/s/1abc"},
      // Cut at the zero byte, the address would lead to evil.example.
      {"http://evil.example\0.pan.baidu.com/s/1"s, nullptr},
      // GBK has no Hangul: "?" would end the host at evil.example.
      {"http://evil.example한.pan.baidu.com/s/1", nullptr},
      {"http://pan.baidu.com/s/한", "http://pan.baidu.com/s/?"},
      {"http://evil.example\\.pan.baidu.com/s/1", nullptr},
      {"http://evil.example\\@pan.baidu.com/s/1", nullptr},
      {"http://evil.example@pan.baidu.com/s/1", nullptr},
      {"http://pan.baidu.com:6379/s/1", "http://pan.baidu.com:6379/s/1"},
      {"http://pan.baidu.com:65536/s/1", nullptr},
      {"http://pan.bаidu.com/s/1", nullptr},
      {"http://evil.example\t.pan.baidu.com/s/1", nullptr},
      {"http://pan.baidu.com/s/1\x1b]0;title\x07", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    // Wraps the target in the engine's redirect form, so the reader has to decode it before the
    // site check sees the real host.
    const std::string href = tools::WrappedAddress(c.target);
    // The kind stays Results even when the single block is dropped, because the result list itself
    // is still there.
    const TodayPage page = ReadTodayPage(Page(Block(href)), Gbk("pan.baidu.com"), "cn.bing.com");
    EXPECT_EQ(page.kind, PageKind::Results);
    // nullptr means the block must disappear entirely; a row with an empty address would fail
    // here.
    if (c.row == nullptr) {
      EXPECT_TRUE(page.results.empty());
      continue;
    }
    ASSERT_EQ(page.results.size(), 1u);
    EXPECT_EQ(GbkToUtf8(page.results[0].address), c.row);
  }
}

// --- Blocks --------------------------------------------------------------------

TEST(TodayReaderTest, TakesTheTitleLinkNotTheFirstLinkOfTheBlock) {
  // Attributes unquoted, in single quotes, in any order; tags over lines; a
  // stylesheet and the site-name link come before the title's link.
  const std::string page = Page(
      "<li class=\"b_algo\" data-id iid=SERP.5331>"
      "<link rel=\"stylesheet\" href=\"https://r.bing.com/rs/a.css\" type=\"text/css\"/>"
      "<div class=\"b_tpcn\"><a class=\"tilk\" href=\"https://site.example.com/\">site</a></div>"
      "<h2 class=\"\"><a target=_blank href=https://a.example.com/1 h=ID=SERP,1>Unquoted</a></h2>"
      "<div class=\"b_caption\"><p class=\"b_lineclamp2\">One</p></div></li>"
      "<li\nclass='b_algo b_vtl'\niid=SERP.2><h2><a\n  h='x'\n  href='https://a.example.com/2'\n>"
      "Single\nquoted</a></h2><div class='b_caption b_rich'><p>Two</p></div></li>"
      "<li class=b_algo><div class=\"b_title\"><span class=\"b_ad\">[PDF]</span><h2><a "
      "href=\"https://a.example.com/3.pdf\">In b_title</a></h2><div class=\"b_suffix\"><a "
      "href=\"http://translator.example.com/\">Translate</a></div></div>"
      "<div class=\"b_caption\"><p>Three</p></div></li>");
  // The stylesheet link and the site-name link both carry hrefs earlier in their blocks, so a
  // reader that took the first href would report them. Each row must carry the h2 anchor's href
  // instead, and the newline inside a title becomes one space.
  const Read read = ReadPage(page);
  EXPECT_EQ(read.kind, PageKind::Results);
  EXPECT_EQ(read.results, (std::vector<Result>{
                              {"Unquoted", "https://a.example.com/1", "One"},
                              {"Single quoted", "https://a.example.com/2", "Two"},
                              {"In b_title", "https://a.example.com/3.pdf", "Three"},
                          }));
}

TEST(TodayReaderTest, ABlockRunsToTheNextBlockThePagerOrTheListEnd) {
  // Nested items and links inside a block do not end it; the caption of a
  // later block, the pager or what follows the list is not its description.
  const std::string page =
      "<html><body><ol id=\"b_results\">"
      "<li class=\"b_algo\"><h2><a href=\"http://a.example.com/1\">One</a></h2>"
      "<ul class=\"b_vList\"><li><a href=\"http://a.example.com/1/x\">deep</a></li></ul>"
      "<link rel=\"stylesheet\" href=\"https://r.bing.com/rs/b.css\"/>"
      "<div class=\"b_caption\"><p>after nested items</p></div></li>"
      "<li class=\"b_algo\"><h2><a href=\"http://a.example.com/2\">Two</a></h2></li>"
      "<li class=\"b_algo\"><h2><a href=\"http://a.example.com/3\">Three</a></h2></li>"
      "<li class=\"b_pag\"><div class=\"b_caption\"><p>pager, not three</p></div></li>"
      "</ol><ol><li class=\"b_algo\"><h2><a href=\"http://a.example.com/4\">Four</a></h2>"
      "</li></ol><div class=\"b_caption\"><p>outside, not four</p></div></body></html>";
  // The nested li must not close block One, so its description is still found after the nested
  // list. Two and Three get empty descriptions rather than a later caption, and the b_pag item
  // ends Three. Four, in a second ol, is still read, but the caption after that list stays outside
  // it.
  const Read read = ReadPage(page);
  EXPECT_EQ(read.results, (std::vector<Result>{
                              {"One", "http://a.example.com/1", "after nested items"},
                              {"Two", "http://a.example.com/2", ""},
                              {"Three", "http://a.example.com/3", ""},
                              {"Four", "http://a.example.com/4", ""},
                          }));
}

TEST(TodayReaderTest, TitleAndDescriptionComeOutAsGbkText) {
  const std::string page = Page(
      Block("https://pan.example.com/s/1?a=1&amp;b=2", "<strong>电影</strong>&nbsp;合集&#x3000;2",
            "<span class=\"news_dt\">2020-8-29</span>&ensp;&#0183;&ensp;高清 &lt;完整版&gt;"));
  // An empty domain keeps the block, and the reader returns GBK, so expectations go through Gbk.
  // &nbsp; and &#x3000; each become a single space, tags are stripped, and &amp; in the href
  // becomes a plain &.
  const TodayPage today = ReadTodayPage(page, "", "cn.bing.com");
  ASSERT_EQ(today.results.size(), 1u);
  EXPECT_EQ(today.results[0].title, Gbk("电影 合集 2"));
  EXPECT_EQ(today.results[0].address, "https://pan.example.com/s/1?a=1&b=2");
  EXPECT_EQ(today.results[0].description, Gbk("2020-8-29 · 高清 <完整版>"));
}

TEST(TodayReaderTest, WrappedAddressesAreUnwrappedOrTheBlockDropped) {
  const std::string page =
      Page(Block(Wrapped(std::string("a1") + kToPan), "kept") +
           Block(Wrapped(std::string("a1") + kToRelative), "relative") +
           Block(Wrapped("a1!!!"), "bad base64") + Block(Wrapped(kToPan), "no a1") +
           Block("/search?q=x", "not http") + "<li class=\"b_algo\"><h2>no link</h2></li>");
  // Only the first of six blocks survives: a relative target, undecodable base64, a missing a1
  // prefix, a relative href and a block with no link are each dropped.
  const Read read = ReadPage(page);
  EXPECT_EQ(read.kind, PageKind::Results);
  EXPECT_EQ(read.results,
            (std::vector<Result>{{"kept", "https://pan.example.com/s/1?x=1&y=2", "D"}}));
}

TEST(TodayReaderTest, KeepsOnlyTheBlocksOfTheSite) {
  const std::string page =
      Page(Block("http://pan.example.com/s/1", "1") + Block("http://notexample.com/s/2", "2") +
           Block("http://example.com/t/3", "3") + Block(Wrapped(std::string("a1") + kToPan), "4") +
           Block("http://example.com.evil.net/s/5", "5"));
  // Joins the kept titles in page order, so each expected string lists the numbers of the
  // surviving blocks.
  const auto titles = [&](std::string_view domain) {
    std::string out;
    for (const Result& r : ReadPage(page, domain).results) out += r.title;
    return out;
  };
  EXPECT_EQ(titles(""), "12345");
  // example.com keeps 1 (pan. below it), 3 (any path) and 4 (the unwrapped pan.example.com link),
  // and drops notexample.com and example.com.evil.net. With the /s path, 3 goes too, because its
  // path is /t/3.
  EXPECT_EQ(titles("example.com"), "134");
  EXPECT_EQ(titles("example.com/s"), "14");
  EXPECT_EQ(titles("pan.example.com"), "14");
  EXPECT_EQ(titles("notexample.com"), "2");
  // Blocks of other sites only: still a page of results, with none kept.
  const Read other = ReadPage(page, "pan.baidu.com");
  // Dropping every block by site leaves the kind as Results, not NoResults, because the list held
  // blocks.
  EXPECT_EQ(other.kind, PageKind::Results);
  EXPECT_TRUE(other.results.empty());
}

// --- Next page and page kind -----------------------------------------------------

TEST(TodayReaderTest, NextPageIsThePagerLink) {
  // The older layout's next-page element. Wherever it appears it sets legacyMarker, whether or not
  // a usable next link is found.
  const std::string marker = "<div class=\"sw_next\">下一页</div>";
  const struct {
    std::string pager;
    std::string host;
    std::string next;
    bool legacyMarker;
  } cases[] = {
      {"<a class=\"sb_pagN sb_pagN_bp b_widePag sb_bp \" title=\"Next page\" "
       "href=\"/search?q=x&amp;first=11&amp;FORM=PORE\">Next</a>",
       "cn.bing.com", "http://cn.bing.com/search?q=x&first=11&FORM=PORE", false},
      {"<a href=\"/search?q=site%3Aa.com%20k&amp;first=10\" class=sb_pagN>" + marker + "</a>",
       "127.0.0.1:8080", "http://127.0.0.1:8080/search?q=site%3Aa.com%20k&first=10", true},
      {"<a class='sb_pagN' href='https://www.bing.com/search?q=x&amp;first=8'>Next</a>",
       "cn.bing.com", "https://www.bing.com/search?q=x&first=8", false},
      {"<a class=\"sb_pagP\" href=\"/search?q=x&amp;first=1\">Prev</a>"
       "<a class=\"sb_pagN_bp\" href=\"/search?q=x&amp;first=2\">not it</a>"
       "<a class=\"b_widePag sb_pagN\" href=\"/search?q=x&amp;first=3\">" +
           marker + "</a>",
       "cn.bing.com", "http://cn.bing.com/search?q=x&first=3", true},
      {"<a class=\"sb_pagN\" href=\"javascript:void(0)\">Next</a>", "cn.bing.com", "", false},
      // Another host is never followed; nothing in a link can break the request line.
      {"<a class=\"sb_pagN\" href=\"https://evil.example/search?first=11\">Next</a>", "cn.bing.com",
       "", false},
      // Nor another port of the engine's host, but https where the engine moves.
      {"<a class=\"sb_pagN\" href=\"http://cn.bing.com:6379/search?first=11\">Next</a>",
       "cn.bing.com", "", false},
      {"<a class=\"sb_pagN\" href=\"//127.0.0.1:22/search?first=11\">Next</a>", "127.0.0.1:8080",
       "", false},
      {"<a class=\"sb_pagN\" href=\"http://127.0.0.1:8080/search?first=11\">Next</a>",
       "127.0.0.1:8080", "http://127.0.0.1:8080/search?first=11", false},
      {"<a class=\"sb_pagN\" href=\"https://cn.bing.com/search?first=11\">Next</a>", "cn.bing.com",
       "https://cn.bing.com/search?first=11", false},
      {"<a class=\"sb_pagN\" href=\"https://www.bing.com:8443/search?first=11\">Next</a>",
       "cn.bing.com", "", false},
      {"<a class=\"sb_pagN\" href=\"http://x@cn.bing.com/search?first=11\">Next</a>", "cn.bing.com",
       "", false},
      {"<a class=\"sb_pagN\" href=\"/search?q=a b&#13;&#10;X: y\">Next</a>", "cn.bing.com",
       "http://cn.bing.com/search?q=a%20b%0D%0AX:%20y", false},
      {"<a class=\"sb_pagN\" href=\"/search?q=电影\">Next</a>", "cn.bing.com",
       "http://cn.bing.com/search?q=%E7%94%B5%E5%BD%B1", false},
      {marker, "cn.bing.com", "", true},
      {"", "cn.bing.com", "", false},
  };
  // Each pager sits in a b_pag item after one block; a count of exactly one result shows the pager
  // never turns into a row.
  for (const auto& c : cases) {
    const std::string page =
        Page(Block("http://a.example.com/1") + "<li class=\"b_pag\">" + c.pager + "</li>");
    const Read read = ReadPage(page, "", c.host);
    EXPECT_EQ(read.next, c.next) << c.pager;
    EXPECT_EQ(read.legacyMarker, c.legacyMarker) << c.pager;
    EXPECT_EQ(read.results.size(), 1u) << c.pager;
  }
}

TEST(TodayReaderTest, TellsResultsNoResultsChallengesAndOtherPages) {
  const std::string block = Block("http://a.example.com/1");
  // A page is Results only when an ol with id b_results exists, quoted or not and with extra
  // attributes allowed. A list with no b_algo block, or with only a b_no or b_ans item, is
  // NoResults. Challenge markers count only when there is no result list. Anything else, including
  // a b_results class or a mention in a stylesheet, is Unreadable.
  const struct {
    std::string page;
    PageKind kind;
  } cases[] = {
      {Page(block), PageKind::Results},
      {"<div id=b_content><ol id=b_results class=\"\">" + block + "</ol>", PageKind::Results},
      {"<ol id='b_results'>" + block + "</ol>", PageKind::Results},
      {Page(""), PageKind::NoResults},
      {Page("<li class=\"b_no\"><h1>There are no results for <strong>x</strong></h1></li>"),
       PageKind::NoResults},
      {Page("<li class=\"b_ans\"><h2><a href=\"http://a.example.com/\">answer</a></h2></li>"),
       PageKind::NoResults},
      {"<html><title>x - Search</title><div class=\"captcha\">One last step</div></html>",
       PageKind::Blocked},
      {"<html><div id=\"turnstile-widget\"></div></html>", PageKind::Blocked},
      {"<script src=\"https://challenges.cloudflare.com/turnstile/v0/api.js\"></script>",
       PageKind::Blocked},
      // A result list is results, whatever its results mention.
      {Page(block) + "<div class=\"captcha\"></div>", PageKind::Results},
      {Page("<li class=\"b_algo\"><h2><a href=\"http://a.example.com/\">turnstile-widget"
            " docs</a></h2><p>id=\"turnstile-widget\"</p></li>"),
       PageKind::Results},
      {"<html><body>" + block + "</body></html>", PageKind::Unreadable},
      {"<style>#b_results{margin:0}</style><ol class=\"b_results\">" + block + "</ol>",
       PageKind::Unreadable},
      {"", PageKind::Unreadable},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadPage(c.page).kind, c.kind) << c.page;
  // A challenge page has nothing else to give.
  const Read blocked = ReadPage(tools::ChallengePage("电影"));
  EXPECT_EQ(blocked.kind, PageKind::Blocked);
  EXPECT_TRUE(blocked.results.empty());
  EXPECT_EQ(blocked.next, "");
}

// --- The demo engine's pages ---------------------------------------------------

TEST(TodayReaderTest, ReadsTheDemoEnginesPagesOfBothLayouts) {
  // The request starts at offset 11, so the first row's title and address both end in 11.
  tools::PageRequest request{"pan.baidu.com", "电影 & 音乐", 11, 10, true, 2000};
  // The second argument becomes the pager's first= value, which is why the next address below ends
  // in first=20; relative links resolve against the host h:1.
  const Read today = ReadPage(tools::TodayResultPage(request, 20), "pan.baidu.com", "h:1");
  ASSERT_EQ(today.kind, PageKind::Results);
  ASSERT_EQ(today.results.size(), 10u);
  EXPECT_EQ(today.results[0].title, "电影 & 音乐 合集 11");
  EXPECT_EQ(today.results[0].address, "http://pan.baidu.com/s/11?from=share&id=11");
  EXPECT_NE(today.results[1].description.find("下载次数:84 .."), std::string::npos);
  // The keyword is percent-encoded as UTF-8 in the next address, with spaces as %20 and & as %26,
  // so it cannot split the query.
  EXPECT_EQ(today.next,
            "http://h:1/search?q=site%3Apan.baidu.com%20%E7%94%B5%E5%BD%B1%20%26%20"
            "%E9%9F%B3%E4%B9%90&first=20&FORM=PORE");
  EXPECT_TRUE(today.legacyMarker);
  // The older layout is a result list too: the reader takes it as well.
  const Read legacy = ReadPage(tools::ResultPage(request), "pan.baidu.com", "h:1");
  ASSERT_EQ(legacy.kind, PageKind::Results);
  ASSERT_EQ(legacy.results.size(), 10u);
  EXPECT_EQ(legacy.results[0].address, "http://pan.baidu.com/s/11?from=share&id=11");
  EXPECT_EQ(legacy.next, "");
  EXPECT_TRUE(legacy.legacyMarker);
  // Both layouts must give identical rows for the same request, field by field.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(today.results[i], legacy.results[i]) << i;
}

// --- The real pages ---------------------------------------------------------------

#ifdef FERNWICK_FIXTURES
const char kFixtures[] = FERNWICK_FIXTURES;
#else
const char kFixtures[] = "";
#endif

// Reads in binary, so the reader gets the bytes unchanged without newline translation. A file that
// cannot be opened gives an empty string, which the caller asserts against.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Counts hits, overlapping ones included, because each search restarts one past the previous hit;
// for example "aa" in "aaa" counts 2.
std::size_t Count(std::string_view text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string_view::npos;
       at = text.find(needle, at + 1))
    ++n;
  return n;
}

TEST(TodayReaderFixturesTest, ReadsEveryRealPage) {
  if (!std::filesystem::is_directory(kFixtures))
    GTEST_SKIP() << "no result-page fixtures at \"" << kFixtures << "\"";
  const struct {
    const char* file;
    PageKind kind;
    const char* nextFirst;  // the pager's offset; empty: no pager
    bool legacyMarker;
  } pages[] = {
      {"bing-2015-en-allovercr.html", PageKind::Results, "first=9&", false},
      {"bing-2016-en-breadcrumb.html", PageKind::Results, "first=11&", false},
      {"bing-2019-de-btitle.html", PageKind::Results, "first=11&", false},
      {"bing-2020-en-zhquery.html", PageKind::Results, "first=7&", false},
      {"bing-2021-zhcn-guoneiban.html", PageKind::Results, "first=11&", true},
      {"bing-2022-en-noresults.html", PageKind::NoResults, "", false},
      {"bing-2026-en-captcha.html", PageKind::Blocked, "", false},
      {"bing-2026-en-ckredirect.html", PageKind::Results, "first=11&", false},
      {"bing-2026-en-nopager.html", PageKind::Results, "", false},
      {"bing-2026-zhcn-cnbing-direct.html", PageKind::Results, "first=11&", true},
  };
  // Every .html file in the folder must have an entry in the table, so a page added later cannot
  // go untested; files with other extensions are ignored.
  std::size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kFixtures))
    seen += entry.path().extension() == ".html";
  EXPECT_EQ(seen, std::size(pages)) << "a fixture without an entry here";
  for (const auto& p : pages) {
    SCOPED_TRACE(p.file);
    const std::string html = FileText(std::filesystem::path(kFixtures) / p.file);
    ASSERT_FALSE(html.empty());
    const Read read = ReadPage(html, "", "cn.bing.com");
    EXPECT_EQ(read.kind, p.kind);
    // With no domain the site check keeps every block, so the row count must equal the raw tally
    // of b_algo openings in the file.
    EXPECT_EQ(read.results.size(), Count(html, "<li class=\"b_algo\""));
    for (const Result& r : read.results) {
      EXPECT_FALSE(r.title.empty()) << r.address;
      EXPECT_TRUE(r.address.rfind("http://", 0) == 0 || r.address.rfind("https://", 0) == 0)
          << r.address;
      // No row may still point at the redirect path: every wrapped link must have been decoded.
      EXPECT_EQ(r.address.find("bing.com/ck/a"), std::string::npos) << r.address;
    }
    if (*p.nextFirst == '\0') {
      EXPECT_EQ(read.next, "");
    } else {
      // Relative pager links resolve against the host passed to ReadPage above, and their entities
      // must have been decoded.
      EXPECT_EQ(read.next.rfind("http://cn.bing.com/search?q=", 0), 0u) << read.next;
      EXPECT_NE(read.next.find(p.nextFirst), std::string::npos) << read.next;
      EXPECT_EQ(read.next.find("&amp;"), std::string::npos) << read.next;
    }
    EXPECT_EQ(read.legacyMarker, p.legacyMarker);
  }
}

TEST(TodayReaderFixturesTest, KeepsOnlyTheRestrictedSiteOfARealPage) {
  if (!std::filesystem::is_directory(kFixtures))
    GTEST_SKIP() << "no result-page fixtures at \"" << kFixtures << "\"";
  // Ten wrapped results from three sites, four of them on this one.
  const std::string html = FileText(std::filesystem::path(kFixtures) / "bing-2026-en-nopager.html");
  // The domain with a path must give the same four rows as the bare domain, since all four forum
  // rows lie under that path.
  for (const char* domain : {"commentcamarche.net", "forums.commentcamarche.net/forum/"}) {
    const Read read = ReadPage(html, domain);
    EXPECT_EQ(read.kind, PageKind::Results);
    ASSERT_EQ(read.results.size(), 4u) << domain;
    for (const Result& r : read.results)
      EXPECT_EQ(r.address.rfind("https://forums.commentcamarche.net/forum/affich-", 0), 0u)
          << r.address;
  }
  EXPECT_EQ(ReadPage(html, "ccm.net/descargas").results.size(), 1u);
  // camarche.net matches no row: a match needs a dot boundary before the domain, and
  // commentcamarche.net has none.
  EXPECT_EQ(ReadPage(html, "camarche.net").results.size(), 0u);
}

// --- The demo engine -----------------------------------------------------------

// On a thread of its own: the thread's connection closes with it, so the
// engine's stop does not wait for an idle keep-alive connection to time out.
std::string Get(const tools::DemoEngine& engine, std::string_view target) {
  std::string body;
  // The lambda captures body by reference, and join makes its write finish before body is
  // returned.
  std::thread([&] {
    body = WebRequest(Text("http://" + engine.Host() + std::string(target))).bytes();
  }).join();
  return body;
}

TEST(DemoEngineTest, ServesTodaysLayoutWithItsOwnPagerSteps) {
  tools::DemoEngine engine({.pages = 3, .results = 4, .layout = tools::PageLayout::Today});
  ASSERT_TRUE(engine.Start());
  std::vector<std::string> addresses;
  // Starts at first=1 and then follows only the pager links the reader extracts, so the engine's
  // pager is tested as it is served.
  std::string address = "/search?q=site%3Apan.baidu.com%20k&first=1";
  for (int page = 0; page < 3; ++page) {
    const Read read = ReadPage(Get(engine, address), "pan.baidu.com", engine.Host());
    ASSERT_EQ(read.kind, PageKind::Results) << page;
    for (const Result& r : read.results) addresses.push_back(r.address);
    if (page < 2) {
      ASSERT_EQ(read.next.rfind("http://" + engine.Host(), 0), 0u) << read.next;
      address = read.next.substr(7 + engine.Host().size());
    } else {
      EXPECT_EQ(read.next, "");
    }
  }
  // Requests() records each search the engine answered; three pages mean exactly three entries.
  const std::vector<std::string> searches = engine.Requests();
  ASSERT_EQ(searches.size(), 3u);
  // With four results a page, the first= offsets here go 1, 10, 19, steps of 9, while the rows
  // still number 1 to 12 in order; so the served rows do not follow first=.
  EXPECT_NE(searches[1].find("first=10&"), std::string::npos) << searches[1];
  EXPECT_NE(searches[2].find("first=19&"), std::string::npos) << searches[2];
  ASSERT_EQ(addresses.size(), 12u);
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i + 1);
    EXPECT_EQ(addresses[static_cast<std::size_t>(i)],
              "http://pan.baidu.com/s/" + n + "?from=share&id=" + n);
  }
}

TEST(DemoEngineTest, MixedChallengeAndReplayAnswerPerDomain) {
  std::string today, legacy;
  // MixedIsToday splits domains between the two layouts; the loop keeps the last domain of each
  // kind, and the asserts need at least one of each among these six.
  for (const char* domain : {"pan.baidu.com", "vdisk.weibo.com", "www.pc6.com", "115.com",
                             "yunpan.360.cn", "pan.example.com"})
    (tools::MixedIsToday(domain) ? today : legacy) = domain;
  ASSERT_FALSE(today.empty());
  ASSERT_FALSE(legacy.empty());
  tools::DemoEngine engine({.pages = 3,
                            .results = 2,
                            .layout = tools::PageLayout::Mixed,
                            .challenge = {"blocked.example.com"},
                            .replay = {legacy}});
  ASSERT_TRUE(engine.Start());
  const auto page = [&](const std::string& domain, int first) {
    return Get(engine, "/search?q=site%3A" + domain + "%20k&first=" + std::to_string(first));
  };
  // Only the current layout has an sb_pagN pager anchor; the legacy page has none.
  EXPECT_NE(page(today, 1).find("class=\"sb_pagN"), std::string::npos);
  EXPECT_EQ(page(legacy, 1).find("class=\"sb_pagN"), std::string::npos);
  EXPECT_EQ(ReadPage(page("blocked.example.com", 1)).kind, PageKind::Blocked);
  // A replayed domain gives the same page whatever first= asks for, while a current-layout
  // domain's page changes with the offset.
  EXPECT_EQ(page(legacy, 11), page(legacy, 1));
  EXPECT_NE(page(today, 10), page(today, 1));
}

TEST(DemoEngineTest, ManyStartStopRoundsEnd) {
  // A Stop() that came before the server loop ran used to be lost, and its
  // join waited forever. A hang is the failure here, so a watchdog reports it.
  std::promise<void> done;
  // The future is moved into the watchdog thread. If the rounds are not done within two minutes,
  // it writes to stderr and ends the process with _Exit, since a join that never returns cannot be
  // reported any other way.
  std::thread watchdog([finished = done.get_future()] {
    if (finished.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
      std::fprintf(stderr, "DemoEngineTest.ManyStartStopRoundsEnd: a Stop() never returned\n");
      std::_Exit(1);
    }
  });
  int started = 0;
  for (int round = 0; round < 200; ++round) {
    tools::DemoEngine engine;
    // Start's bool adds 0 or 1, so started counts successful starts; Stop runs in every round,
    // even after a failed Start.
    started += engine.Start();
    engine.Stop();
  }
  // Releases the watchdog first; without it, join would wait the full two minutes and then end the
  // process.
  done.set_value();
  watchdog.join();
  EXPECT_EQ(started, 200);
}

}  // namespace
}  // namespace fernwick::search
