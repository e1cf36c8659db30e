// Any bytes as a result page, some of them as the site: the reader answers,
// every address it hands out is an http or https address within the site as
// a row keeps it, and a site only ever narrows what an empty one keeps.
#include <cstdlib>

#include "search/engine_address.h"
#include "search/html_text.h"
#include "search/site_check.h"
#include "search/today_reader.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

bool IsHttp(fernwick::TextView address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick::search;
  fernwick::fuzz::Input input(data, size);
  const fernwick::TextView domain(input.Next());
  const std::string_view page = input.Rest();
  const TodayPage all = ReadTodayPage(page, "", "cn.bing.com");
  const TodayPage site = ReadTodayPage(page, domain, "127.0.0.1:8080");
  for (const TodayPage* read : {&all, &site}) {
    for (const FoundResult& result : read->results)
      if (!IsHttp(result.address)) std::abort();
    if (!read->nextAddress.empty() && !IsHttp(read->nextAddress)) std::abort();
    if (read->kind != PageKind::Results && !read->results.empty()) std::abort();
  }
  if (site.kind != all.kind || site.results.size() > all.results.size()) std::abort();
  // No row leaves its site as the row carries and opens its address.
  for (const FoundResult& result : site.results)
    if (!RowAddressInSite(result.address, domain)) std::abort();
  if (const std::string address = ResultAddress(page);
      !address.empty() && !IsHttp(fernwick::TextView(address)))
    std::abort();
  HtmlText(page);
  InSite(page, domain.bytes());
  return 0;
}
