// Result pages in the layout of the search engine that the search worker
// reads, for the demo engine, the tests and the benchmarks. Deterministic:
// the same arguments give the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace fernwick::tools {

struct PageRequest {
  std::string domain;       // the site restriction
  std::string keyword;      // UTF-8
  int offset = 1;           // the engine's "first": 1, 11, 21, ...
  int results = 10;         // result blocks on the page
  bool nextPage = true;     // whether the page carries the next-page marker
  std::size_t padding = 0;  // bytes of script and style around the results
};

// A UTF-8 result page. Block i (from 0) of a page has the serial
// offset + i. Its address holds "&amp;" and the keyword appears in bold in
// its title and description. The description carries "下载次数:N .." when the
// serial is a multiple of 3 (N = 7 * serial), begins with "百度网盘为您提供"
// when it is a multiple of 7, and carries the portal's three phrases when
// the domain is "www.pc6.com".
std::string ResultPage(const PageRequest& request);

// The same results in the engine's current layout: an <ol id="b_results">
// of <li class="b_algo" data-id iid=SERP.N> blocks, each with a stylesheet
// link and a site-name link (a.tilk) before <div class="b_title"><h2><a>, the
// addresses wrapped in the engine's click-tracking address
// (https://www.bing.com/ck/a?!&&p=...&u=a1<base64url>&ntb=1, HTML-escaped),
// the description in the <p> of div.b_caption. Serials, descriptions and
// addresses follow the rules of ResultPage; the keyword is HTML-escaped. When
// request.nextPage is set, a pager (li.b_pag) links to
// "/search?q=site:DOMAIN KEYWORD&first=<nextFirst>" through a.sb_pagN, with
// the older next-page marker inside the link as the engine's Chinese edition
// writes it.
std::string TodayResultPage(const PageRequest& request, int nextFirst);

// The same layout (the same markup, pager and serials) with the blocks of
// ShareResultAt (tools/share_results.h): share links of today's netdisks and
// their extraction codes, written in every way people write them.
std::string ShareResultPage(const PageRequest& request, int nextFirst);

// The engine's click-tracking address for `address` (any bytes), as the
// engine wraps the link of result `serial`.
std::string WrappedAddress(std::string_view address, int serial = 1);

// A challenge page that the engine shows instead of results: a normal title,
// no result list, a captcha box and its script.
std::string ChallengePage(std::string_view keyword);

}  // namespace fernwick::tools
