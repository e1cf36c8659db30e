// UTF-8 to GBK of a result page: the table-driven conversion beside ICU's own
// converter and a plain copy of the same bytes; and what the first conversion
// of a fresh process costs (the codec's start cost).
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "text/codec.h"
#include "tools/result_page.h"

namespace {

const std::string& Page() {
  static const std::string page =
      fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 10, true, 150000});
  return page;
}

void BM_Utf8ToGbk(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(fernwick::Utf8ToGbk(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Utf8ToGbk);

// A page of 400 results and little script: mostly Chinese text.
void BM_Utf8ToGbkDense(benchmark::State& state) {
  static const std::string page =
      fernwick::tools::ResultPage({"pan.baidu.com", "电影", 1, 400, true, 0});
  for (auto _ : state) benchmark::DoNotOptimize(fernwick::Utf8ToGbk(page));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.SetLabel(std::to_string(page.size() / 1024) + " KiB");
}
BENCHMARK(BM_Utf8ToGbkDense);

void BM_IcuConvert(benchmark::State& state) {
  const std::string& page = Page();
  std::string out(page.size() * 2, '\0');
  for (auto _ : state) {
    UErrorCode status = U_ZERO_ERROR;
    benchmark::DoNotOptimize(ucnv_convert("windows-936-2000", "utf-8", out.data(),
                                          static_cast<int32_t>(out.size()), page.data(),
                                          static_cast<int32_t>(page.size()), &status));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_IcuConvert);

void BM_Memcpy(benchmark::State& state) {
  const std::string& page = Page();
  std::string out(page.size(), '\0');
  for (auto _ : state) {
    std::memcpy(out.data(), page.data(), page.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_Memcpy);

void BM_GbkToUtf8(benchmark::State& state) {
  const fernwick::Text gbk = fernwick::Utf8ToGbk(Page());
  for (auto _ : state) benchmark::DoNotOptimize(fernwick::GbkToUtf8(gbk));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}
BENCHMARK(BM_GbkToUtf8);

}  // namespace

int main(int argc, char** argv) {
  // Timed before anything else in this process touches the codec or ICU, so
  // it holds whatever the codec does on first use.
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(fernwick::Utf8ToGbk("电影 €"));
  const std::chrono::duration<double, std::micro> first = std::chrono::steady_clock::now() - start;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.1f us", first.count());
  benchmark::AddCustomContext("first_conversion_in_process", figure);

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
