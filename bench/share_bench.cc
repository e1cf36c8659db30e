// Reading the share a result row stands for: the address recognised, the
// title and description searched for copies of the link and for its
// extraction code. The rows are of the kinds a search hands out: share
// links of every netdisk, codes in the link, beside it, in the title or
// nowhere, pages that are no share, texts of 50 to 200 characters. The goal
// is 2 µs a row at most.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "search/cutting.h"
#include "search/today_reader.h"
#include "share/netdisk.h"
#include "share/row_share.h"
#include "share/share_link.h"
#include "text/codec.h"
#include "tools/share_results.h"

namespace {

struct Row {
  std::string address, title, description;
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = [] {
    const std::vector<Row> kinds = {
        {"https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg",
         "2023年考研数学全程班视频课程合集_免费高速下载|百度网盘-分享无限制",
         "链接:https://pan.baidu.com/s/1d5UqTxLgS3QwZAOzw_oXBg 提取码:i9vz "
         "复制这段内容后打开百度网盘手机App，操作更方便哦"},
        {"https://pan.baidu.com/s/1sVIwAv9vmsN0RSfmql3uvA?pwd=p9BK", "经典老电影合集 1080P 高清",
         "百度网盘为您提供文件的网络备份、同步和分享服务。空间大、速度快、安全稳固，支持教育网加速"
         "，支持手机端。注册使用百度网盘即可享受免费存储空间"},
        {"https://pan.quark.cn/s/abcd1234efgh", "【夸克网盘】Python从入门到精通全套教程",
         "夸克网盘是夸克推出的一款云服务产品，功能包括云存储、高清看剧、文件在线解压、PDF一键转换等"
         "。通过夸克网盘可随时随地管理和使用照片、文档、手机资料，目前支持Android、iOS、PC、iPad"
         "。"},
        {"https://www.alipan.com/s/qLVgamB72nu", "纪录片 地球脉动 第三季 4K 提取码: 8b2k",
         "阿里云盘分享 https://www.alipan.com/s/qLVgamB72nu "
         "点击链接保存，或者复制本段内容，打开「阿里云盘」APP，无需下载极速在线查看"},
        {"https://www.123684.com/s/abcd-EfGh?%E6%8F%90%E5%8F%96%E7%A0%81:x7K2", "123云盘 软件合集",
         "文件分享 123云盘，不限速下载，超大空间"},
        {"https://cloud.189.cn/t/AbCdEf123456", "天翼云盘 考试资料 访问码：q1w2",
         "天翼云盘是中国电信推出的云存储服务，为用户提供跨平台的文件存储、备份、同步及分享服务，是"
         "国内领先的免费网盘，安全、可靠、稳定、快速。"},
        {"https://www.example.com/thread-123456-1-1.html", "求一部电影的资源 - 某某论坛",
         "楼主分享：https://pan.baidu.com/s/1aaaaaaaa 提取码 abcd 另外还有夸克的 "
         "https://pan.quark.cn/s/0123456789ab 大家自取"},
        {"https://115cdn.com/s/swhabc12345?password=k9k9#", "115网盘 高清蓝光原盘",
         "115生活，一个生活分享平台"},
        {"https://wwi.lanzoup.com/iAbC0def123g", "某绿色软件 v2.3.1 破解版 密码:5fg",
         "蓝奏云是一款专业的网盘，文件大小：12.3 M 上传时间：2023-05-01 分享用户：abc123 "
         "文件描述：解压密码：www.example.com"},
        {"https://url95.ctfile.com/d/1210232-43213834-70aee8?p=777888", "城通网盘 电子书合集",
         "城通网盘，文件分享，下载"},
        {"https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1", "迅雷云盘 动漫合集 全集",
         "迅雷云盘分享链接 https://pan.xunlei.com/s/VNaBcDeFgHiJkLmNoPqRsTuV1 提取码：ab12 "
         "复制这段内容后打开手机迅雷App"},
        {"https://drive.uc.cn/s/a1b2c3d4e5f6", "UC网盘 音乐合集",
         "无损音乐合集 共计300首 分享自UC网盘"},
        {"https://download.csdn.net/download/user/12345678", "C语言程序设计 课件 PPT",
         "C语言程序设计课件，共十二章，适合初学者，资源大小 5MB，下载需要积分"},
        {"https://www.ilanzou.com/s/AbCdEfG1", "蓝奏优享 安卓应用合集",
         "蓝奏云优享版 分享 https://www.ilanzou.com/s/AbCdEfG1?code=8848"},
        {"https://caiyun.139.com/m/i?0a5CJabcDEF12", "移动云盘 学习资料",
         "提取码:m0b1 移动云盘分享"},
        {"http://dl.dbank.com/c0abcdefgh", "华为网盘 老游戏合集", "华为网盘 DBank 分享的文件"},
    };
    return kinds;
  }();
  return rows;
}

void BM_ShareOfRow(benchmark::State& state) {
  const std::vector<Row>& rows = Rows();
  std::size_t withCode = 0;
  for (auto _ : state) {
    withCode = 0;
    for (const Row& row : rows) {
      const fernwick::share::RowShare share =
          fernwick::share::ShareOfRow(row.address, row.title, row.description);
      withCode += share.code.empty() ? 0 : 1;
      benchmark::DoNotOptimize(share.openAddress.data());
    }
  }
  state.SetLabel(std::to_string(rows.size()) + " rows, " + std::to_string(withCode) +
                 " with a code");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows.size()));
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rows.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ShareOfRow)->Unit(benchmark::kMicrosecond);

// The rows of the demo engine's share pages of every netdisk: recognition
// and code capture alone (ShareOfRow over the UTF-8 texts), and the whole
// cut a search gives a row (its GBK cells, the texts converted to UTF-8 for
// the share layer, the share's cells back to GBK); per row and per page of
// 10 rows.
struct DemoRows {
  std::vector<fernwick::search::FoundResult> results;
  std::vector<std::string> domains;
};

const DemoRows& Demo() {
  static const DemoRows rows = [] {
    DemoRows demo;
    for (const std::string_view domain : fernwick::share::TodayDomains()) {
      for (int serial = 1; serial <= 22; ++serial) {
        const fernwick::tools::ShareResult result =
            fernwick::tools::ShareResultAt(domain, "电影", serial);
        demo.results.push_back({fernwick::Utf8ToGbk(result.title),
                                fernwick::Utf8ToGbk(result.address),
                                fernwick::Utf8ToGbk(result.description)});
        demo.domains.emplace_back(domain);
      }
    }
    return demo;
  }();
  return rows;
}

void PerRow(benchmark::State& state, std::size_t rows) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * rows));
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rows),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["per_page"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rows) / 10,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CutDemoRows(benchmark::State& state) {
  const DemoRows& demo = Demo();
  std::size_t shares = 0;
  for (auto _ : state) {
    shares = 0;
    for (std::size_t i = 0; i < demo.results.size(); ++i) {
      const fernwick::search::ResultBlock block =
          fernwick::search::CutFound(demo.results[i], fernwick::TextView(demo.domains[i]), 24);
      shares += block.shareKey.empty() ? 0 : 1;
      benchmark::DoNotOptimize(block.openAddress.data());
    }
  }
  state.SetLabel(std::to_string(demo.results.size()) + " rows, " + std::to_string(shares) +
                 " shares");
  PerRow(state, demo.results.size());
}
BENCHMARK(BM_CutDemoRows)->Unit(benchmark::kMicrosecond);

void BM_ShareOfDemoRows(benchmark::State& state) {
  const DemoRows& demo = Demo();
  std::vector<Row> rows;
  for (const fernwick::search::FoundResult& result : demo.results)
    rows.push_back({fernwick::GbkToUtf8(result.address), fernwick::GbkToUtf8(result.title),
                    fernwick::GbkToUtf8(result.description)});
  for (auto _ : state) {
    for (const Row& row : rows) {
      const fernwick::share::RowShare share =
          fernwick::share::ShareOfRow(row.address, row.title, row.description);
      benchmark::DoNotOptimize(share.openAddress.data());
    }
  }
  PerRow(state, rows.size());
}
BENCHMARK(BM_ShareOfDemoRows)->Unit(benchmark::kMicrosecond);

// The links of a description alone, of about 150 characters with two links.
void BM_FindShareLinks(benchmark::State& state) {
  const std::string text =
      "楼主分享：https://pan.baidu.com/s/1aaaaaaaa 提取码 abcd 另外还有夸克的 "
      "https://pan.quark.cn/s/0123456789ab 大家自取，资源来自网络，如有侵权请联系删除。";
  std::size_t found = 0;
  for (auto _ : state) {
    const std::vector<fernwick::share::ShareLink> links = fernwick::share::FindShareLinks(text);
    found = links.size();
    benchmark::DoNotOptimize(links.data());
  }
  state.SetLabel(std::to_string(text.size()) + " bytes, " + std::to_string(found) + " links");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindShareLinks)->Unit(benchmark::kNanosecond);

// A long description without any link: the scan's speed over plain text.
void BM_FindShareLinksPlainText(benchmark::State& state) {
  std::string text;
  while (text.size() < 64 * 1024)
    text += "这是一段没有链接的介绍文字，讲的是资源的内容/来源和大小。";
  for (auto _ : state) benchmark::DoNotOptimize(fernwick::share::FindShareLinks(text).data());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FindShareLinksPlainText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
