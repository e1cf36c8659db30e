#include "search/today_reader.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "search/engine_address.h"
#include "search/html_scan.h"
#include "search/html_text.h"
#include "search/site_check.h"
#include "text/codec.h"

namespace fernwick::search {
namespace {

using namespace html;

// The first match of any of `needles` at or after `from`: its position and
// which needle, or npos.
template <std::size_t K>
std::pair<std::size_t, std::size_t> FindAny(string_view text,
                                            const std::array<string_view, K>& needles,
                                            std::size_t from) {
  std::pair<std::size_t, std::size_t> first{npos, npos};
  for (std::size_t k = 0; k < K; ++k) {
    const std::size_t at = Find(text, needles[k], from);
    if (at < first.first) first = {at, k};
  }
  return first;
}

// The needles the reader looks for.
constexpr string_view kCaptchaBox = "<div class=\"captcha\"";
constexpr string_view kTurnstile = "turnstile";
constexpr string_view kListId = "id=\"b_results\"";
constexpr string_view kListIdSingle = "id='b_results'";
constexpr string_view kListIdBare = "id=b_results";
constexpr string_view kBlockClass = "b_algo";
constexpr string_view kCaptionClass = "b_caption";
constexpr string_view kNextClass = "sb_pagN";
constexpr string_view kListEnd = "</ol>";
constexpr string_view kPager = "<li class=\"b_pag\"";
constexpr string_view kLegacyNext = "<div class=\"sw_next\">下一页</div>";
constexpr string_view kHeading = "<h2";
constexpr string_view kHeadingEnd = "</h2";
constexpr string_view kLink = "<a";
constexpr string_view kLinkEnd = "</a";
constexpr string_view kParagraph = "<p";
constexpr string_view kParagraphEnd = "</p";

bool IsChallenge(string_view page) {
  // One pass for the challenge's box and for the name of its widget, which
  // both of the other markers hold.
  constexpr string_view kWidget = "id=\"turnstile-widget\"";
  constexpr string_view kScript = "challenges.cloudflare.com/turnstile";
  constexpr std::array kNeedles{kCaptchaBox, kTurnstile};
  for (auto [at, which] = FindAny(page, kNeedles, 0); at != npos;
       std::tie(at, which) = FindAny(page, kNeedles, at + 1)) {
    if (which == 0) return true;
    if (at >= 4 && page.substr(at - 4, kWidget.size()) == kWidget) return true;
    if (at >= 26 && page.substr(at - 26, kScript.size()) == kScript) return true;
  }
  return false;
}

// Where the result list's id stands, in any quoting; npos: no list.
std::size_t FindResultList(string_view page) {
  for (string_view quoted : {kListId, kListIdSingle})
    if (const std::size_t at = Find(page, quoted, 0); at != npos) return at;
  const std::size_t size = kListIdBare.size();
  for (std::size_t at = Find(page, kListIdBare, 0); at != npos;
       at = Find(page, kListIdBare, at + 1)) {
    // Unquoted, the value must end there.
    if (at + size == page.size() || IsNameEnd(page, at + size)) return at;
  }
  return npos;
}

Tag FindBlockStart(string_view page, std::size_t from) {
  return FindTagByValue(page, from, kBlockClass, "li", "class",
                        [](string_view value) { return value.substr(0, 6) == "b_algo"; });
}

// The text of an element from its opening tag to `closing` ("</a"), or to
// `limit` when that comes first or is missing.
std::string ElementText(string_view block, const Tag& tag, string_view closing, std::size_t limit) {
  const std::size_t close = std::min(FindElement(block, closing, tag.end, limit), limit);
  return HtmlText(block.substr(tag.end, close - tag.end));
}

// Reads one result block (the bytes after its "<li ...>"); false when it has
// no usable address or lies outside the site.
bool ReadBlock(string_view block, string_view domain, FoundResult& result) {
  const std::size_t h2 = FindElement(block, kHeading, 0);
  if (h2 == npos) return false;
  const Tag heading = ReadTag(block, h2);
  if (heading.end == npos) return false;
  const std::size_t headingClose =
      std::min(FindElement(block, kHeadingEnd, heading.end), block.size());
  const std::size_t a = FindElement(block, kLink, heading.end, headingClose);
  if (a == npos) return false;
  const Tag anchor = ReadTag(block, a);
  if (anchor.end == npos) return false;
  const std::string address = ResultAddress(AttributeValue(anchor.attributes, "href"));
  if (address.empty()) return false;
  result.address = Utf8ToGbk(address);
  // Checked as the row will carry and open it: a zero byte or a character
  // GBK cannot hold may have changed where it leads.
  if (!InSite(GbkToUtf8(result.address), domain)) return false;
  result.title = Utf8ToGbk(ElementText(block, anchor, kLinkEnd, headingClose));
  result.description.clear();
  const Tag caption = FindTagByValue(block, 0, kCaptionClass, "", "class", [](string_view value) {
    return value.substr(0, 9) == "b_caption";
  });
  if (caption.end != npos) {
    const std::size_t p = FindElement(block, kParagraph, caption.end);
    if (p != npos) {
      const Tag paragraph = ReadTag(block, p);
      if (paragraph.end != npos)
        result.description = Utf8ToGbk(ElementText(block, paragraph, kParagraphEnd, block.size()));
    }
  }
  return true;
}

Text NextAddress(string_view page, std::size_t from, TextView engineHost) {
  const Tag pager = FindTagByValue(page, from, kNextClass, "a", "class", [](string_view value) {
    return HasClassToken(value, "sb_pagN");
  });
  if (pager.end == npos) return {};
  return PagerAddress(AttributeValue(pager.attributes, "href"), engineHost);
}

}  // namespace

TodayPage ReadTodayPage(std::string_view utf8Page, TextView domain, TextView engineHost) {
  TodayPage page;
  // A challenge comes instead of the result list; looked for only then, so
  // that a result about the challenge's widget is still a result.
  const std::size_t list = FindResultList(utf8Page);
  if (list == npos) {
    page.kind = IsChallenge(utf8Page) ? PageKind::Blocked : PageKind::Unreadable;
    return page;
  }
  const std::string site = GbkToUtf8(domain);
  std::size_t after = list;  // where the pager is looked for
  int blocks = 0;
  Tag block = FindBlockStart(utf8Page, list);
  while (block.end != npos) {
    ++blocks;
    const Tag next = FindBlockStart(utf8Page, block.end);
    // A block runs to the next one, or to the end of the list or the pager
    // when either comes first; the items and links inside it do not end it.
    string_view body =
        utf8Page.substr(block.end, std::min(next.begin, utf8Page.size()) - block.end);
    body = body.substr(0, Find(body, kListEnd, 0));
    body = body.substr(0, Find(body, kPager, 0));
    FoundResult result;
    if (ReadBlock(body, site, result)) page.results.push_back(std::move(result));
    after = block.end + body.size();
    block = next;
  }
  page.kind = blocks > 0 ? PageKind::Results : PageKind::NoResults;
  page.nextAddress = NextAddress(utf8Page, after, engineHost);
  // Both layouts put the older marker after the results.
  page.hasLegacyNextMarker = Find(utf8Page, kLegacyNext, after) != npos;
  return page;
}

}  // namespace fernwick::search
