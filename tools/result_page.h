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
// offset + i; its description carries "下载次数:N .." for every third serial,
// its address holds "&amp;", and the keyword appears in bold.
std::string ResultPage(const PageRequest& request);

}  // namespace fernwick::tools
