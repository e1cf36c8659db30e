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

}  // namespace fernwick::tools
