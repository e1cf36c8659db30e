// The worker's block pattern over result pages: PCRE2 through RegexMatcher
// (conversion to UTF-8 included) beside std::regex as the reference.
#include <benchmark/benchmark.h>

#include <array>
#include <regex>

#include "text/codec.h"
#include "text/regex_matcher.h"
#include "tools/result_page.h"

namespace {

// The lazy capture runs from a block's header to the first cite of pan.baidu.com after it, across
// any blocks between.
const fernwick::Text kPattern =
    "<li class=\"b_algo\"><h2>(.*?)<cite><strong>pan.baidu.com</strong>";

// 0: one line; 1: a line per block; 2: one line whose last block cites another domain.
const std::string& Page(int kind) {
  // The three pages are built once, on the first call, and shared by every benchmark after it.
  static const std::array<std::string, 3> built = [] {
    const std::string lines =
        fernwick::Utf8ToGbk(
            fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 10, true, 150000}))
            .bytes();
    std::string single = lines;
    std::erase(single, '\n');
    std::string other = single;
    // 30 is the length of "<strong>pan.baidu.com</strong>" (8 + 13 + 9), so only that cite is
    // replaced and the last block's header finds no cite of its own.
    const std::size_t last = other.rfind("<strong>pan.baidu.com</strong>");
    other.replace(last, 30, "<strong>pan.example.com</strong>");
    return std::array<std::string, 3>{single, lines, other};
  }();
  return built[static_cast<std::size_t>(kind)];
}

void BM_RegexMatcher(benchmark::State& state) {
  const std::string& page = Page(static_cast<int>(state.range(0)));
  fernwick::RegexMatcher matcher;
  int count = 0;
  for (auto _ : state) {
    matcher.Search(kPattern, fernwick::TextView(page));
    count = matcher.MatchCount();
  }
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB, " + std::to_string(count) +
                 " matches");
}
// Each Arg is the page kind that Page takes.
BENCHMARK(BM_RegexMatcher)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_RegexMatcherAdversarial(benchmark::State& state) {
  const std::string head = "<li class=\"b_algo\"><h2>";
  std::string subject;
  // The range is in MiB: Arg 4 asks for 4 << 20 bytes.
  const std::size_t size = static_cast<std::size_t>(state.range(0)) << 20;
  while (subject.size() < size) subject += head + std::string(1000, 'x');
  fernwick::RegexMatcher matcher;
  for (auto _ : state) matcher.Search(kPattern, fernwick::TextView(subject));
  state.SetLabel(std::to_string(subject.size() / (head.size() + 1000)) + " heads");
}
BENCHMARK(BM_RegexMatcherAdversarial)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_StdRegex(benchmark::State& state) {
  // UTF-8 bytes; std::regex cannot take the single-line page's long spans.
  const std::string page =
      fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 10, true, 150000});
  const std::regex pattern(kPattern.bytes(), std::regex::ECMAScript | std::regex::icase);
  int count = 0;
  for (auto _ : state) {
    // Each pass counts the non-overlapping matches by walking an iterator over the whole page.
    count = static_cast<int>(std::distance(std::sregex_iterator(page.begin(), page.end(), pattern),
                                           std::sregex_iterator()));
  }
  state.SetLabel(std::to_string(count) + " matches");
}
BENCHMARK(BM_StdRegex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
