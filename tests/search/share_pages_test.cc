// The demo engine's share pages: read by the reader of today's layout, each
// row's share and code come out as the pages say they serve them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "net/web_request.h"
#include "search/today_reader.h"
#include "share/row_share.h"
#include "share/share_link.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"
#include "tools/demo_engine.h"
#include "tools/result_page.h"
#include "tools/share_results.h"

namespace fernwick::tools {

void PrintTo(const ServedShare& s, std::ostream* out) {
  *out << "{" << share::KeyName(s.netdisk) << " " << s.key << " code=" << s.code << "}";
}

namespace {

using share::CodeFrom;
using share::Netdisk;

// Each netdisk under one or more of its hosts, then two domains that are no
// netdisk's.
const std::vector<std::vector<std::string>> kSites = {{"pan.baidu.com", "yun.baidu.com"},
                                                      {"pan.quark.cn"},
                                                      {"alipan.com", "www.aliyundrive.com"},
                                                      {"123pan.com", "123684.com"},
                                                      {"cloud.189.cn"},
                                                      {"drive.uc.cn"},
                                                      {"pan.xunlei.com"},
                                                      {"115.com", "115cdn.com", "anxia.com"},
                                                      {"yun.139.com", "caiyun.139.com"},
                                                      {"lanzoup.com", "www.lanzn.com"},
                                                      {"ilanzou.com"},
                                                      {"ctfile.com", "545c.com"},
                                                      {"bbs.example.com"},
                                                      {"forum.example.org/board"}};

std::vector<std::string> AllDomains() {
  std::vector<std::string> domains;
  for (const std::vector<std::string>& hosts : kSites)
    domains.insert(domains.end(), hosts.begin(), hosts.end());
  return domains;
}

// The engine's usual search: eleven pages of ten.
constexpr int kPages = 11;
constexpr int kResults = 10;

std::optional<ServedShare> RowShareOf(const search::FoundResult& row) {
  const share::RowShare found =
      share::ShareOfRow(GbkToUtf8(row.address), GbkToUtf8(row.title), GbkToUtf8(row.description));
  if (!found.share) return std::nullopt;
  return ServedShare{found.share->netdisk, found.share->key, found.code};
}

std::vector<ServedShare> WrittenIn(std::string_view title, std::string_view description) {
  std::vector<ServedShare> written;
  for (const std::string_view text : {title, description}) {
    for (const share::ShareLink& link : share::FindShareLinks(text))
      written.push_back({link.netdisk, link.key, link.code});
  }
  return written;
}

TEST(SharePagesTest, EveryRowReadsAsServed) {
  const std::string keyword = "电影 & 音乐";
  for (const std::string& domain : AllDomains()) {
    std::set<std::string> addresses;
    for (int page = 0; page < kPages; ++page) {
      const PageRequest request{domain, keyword, page * kResults + 1, kResults, page + 1 < kPages};
      const search::TodayPage read = search::ReadTodayPage(
          ShareResultPage(request, request.offset + kTodayPageStep), Gbk(domain), Text("h:1"));
      ASSERT_EQ(read.kind, search::PageKind::Results) << domain;
      // The site check keeps every block: each address lies on the domain.
      ASSERT_EQ(read.results.size(), static_cast<std::size_t>(kResults)) << domain << " " << page;
      for (int i = 0; i < kResults; ++i) {
        const int serial = request.offset + i;
        SCOPED_TRACE(domain + " serial " + std::to_string(serial));
        const ShareResult served = ShareResultAt(domain, keyword, serial);
        const search::FoundResult& row = read.results[static_cast<std::size_t>(i)];
        EXPECT_EQ(GbkToUtf8(row.address), served.address);
        // A search drops a result whose address an earlier one had.
        EXPECT_TRUE(addresses.insert(served.address).second);
        EXPECT_EQ(GbkToUtf8(row.title), served.title);
        EXPECT_EQ(GbkToUtf8(row.description), served.description);
        EXPECT_EQ(RowShareOf(row), served.share);
        EXPECT_EQ(WrittenIn(GbkToUtf8(row.title), GbkToUtf8(row.description)), served.written);
      }
    }
  }
}

enum class In { Address, Title, Description };

TEST(SharePagesTest, EveryFormGivesTheCodeItsRuleFinds) {
  const struct {
    const char* domain;
    int serial;
    In in;
    const char* text;  // what the block writes there
    CodeFrom from;     // none with no code
  } cases[] = {
      // The link alone; the same share again on a later page, with its code
      // beside a copy under another host of the netdisk.
      {"pan.baidu.com", 1, In::Description, "第1号资源", CodeFrom::None},
      {"anxia.com", 11, In::Description, "备用链接：https://115.com/s/sw", CodeFrom::Beside},
      {"115.com", 11, In::Description, "备用链接：https://115cdn.com/s/sw", CodeFrom::Beside},
      {"alipan.com", 11, In::Description, "https://www.aliyundrive.com/s/", CodeFrom::Beside},
      // The netdisk's own parameter in the link.
      {"pan.baidu.com", 2, In::Address, "?pwd=", CodeFrom::Link},
      {"pan.quark.cn", 2, In::Address, "?pwd=", CodeFrom::Link},
      {"123pan.com", 2, In::Address, "?pwd=", CodeFrom::Link},
      {"pan.xunlei.com", 2, In::Address, "?pwd=", CodeFrom::Link},
      {"drive.uc.cn", 2, In::Address, "?password=", CodeFrom::Link},
      {"anxia.com", 2, In::Address, "?password=", CodeFrom::Link},
      {"ctfile.com", 2, In::Address, "ctfile.com/f/", CodeFrom::Link},
      {"ilanzou.com", 2, In::Address, "?code=", CodeFrom::Link},
      // 123's "?提取码:" and 天翼's "（访问码：...）", escaped and as written.
      {"123684.com", 7, In::Address, "?%E6%8F%90%E5%8F%96%E7%A0%81:", CodeFrom::Link},
      {"123684.com", 9, In::Description, "https://www.123pan.com/s/", CodeFrom::Link},
      {"123684.com", 9, In::Description, "?提取码:", CodeFrom::Link},
      {"cloud.189.cn", 2, In::Address, "%EF%BC%88%E8%AE%BF%E9%97%AE%E7%A0%81%EF%BC%9A",
       CodeFrom::Link},
      {"cloud.189.cn", 9, In::Description, "（访问码：", CodeFrom::Link},
      // The other forms of link.
      {"pan.baidu.com", 7, In::Address, "/share/init?surl=", CodeFrom::Link},
      {"pan.baidu.com", 7, In::Address, "&pwd=", CodeFrom::Link},
      {"cloud.189.cn", 7, In::Address, "/web/share?code=", CodeFrom::Row},
      {"ctfile.com", 7, In::Address, "ctfile.com/d/", CodeFrom::Link},
      {"545c.com", 9, In::Description, "https://url95.ctfile.com/f/", CodeFrom::Link},
      // A keyword right after a copy of the link, in each way it is written.
      {"pan.baidu.com", 3, In::Description, " 密码 ", CodeFrom::Beside},
      {"pan.baidu.com", 14, In::Description, " pwd=", CodeFrom::Beside},
      {"pan.baidu.com", 10, In::Title, " 访问码：", CodeFrom::Beside},
      {"lanzoup.com", 9, In::Description, "https://www.lanzn.com/i", CodeFrom::Beside},
      {"yun.139.com", 2, In::Title, "https://yun.139.com/w/i/", CodeFrom::Beside},
      // The code in the title of a row whose only link is its address.
      {"pan.baidu.com", 15, In::Title, " 提取码: ", CodeFrom::Row},
      {"caiyun.139.com", 4, In::Title, "4 ", CodeFrom::Row},
      // Two links in one description: the code beside the other's link, then
      // beside its own.
      {"pan.quark.cn", 5, In::Description, "百度网盘 https://pan.baidu.com/s/1", CodeFrom::None},
      {"pan.baidu.com", 16, In::Description, "夸克网盘 pan.quark.cn/s/", CodeFrom::Beside},
      // An archive's password is no code.
      {"www.lanzn.com", 6, In::Description, " 解压密码：1234", CodeFrom::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.domain) + " serial " + std::to_string(c.serial));
    const ShareResult served = ShareResultAt(c.domain, "电影", c.serial);
    const std::string& text = c.in == In::Address ? served.address
                              : c.in == In::Title ? served.title
                                                  : served.description;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    const share::RowShare row = share::ShareOfRow(served.address, served.title, served.description);
    ASSERT_TRUE(row.share);
    ASSERT_TRUE(served.share);
    EXPECT_EQ(row.codeFrom, c.from);
    EXPECT_EQ(row.code.empty(), c.from == CodeFrom::None) << row.code;
    EXPECT_EQ((ServedShare{row.share->netdisk, row.share->key, row.code}), *served.share);
  }
}

TEST(SharePagesTest, ASearchListsEveryNetdiskAndRowsWithoutAShare) {
  std::set<Netdisk> netdisks;
  int withoutShare = 0, withoutCode = 0;
  for (const std::string& domain : AllDomains()) {
    for (int serial = 1; serial <= kPages * kResults; ++serial) {
      const std::optional<ServedShare> share = ShareResultAt(domain, "k", serial).share;
      withoutShare += !share;
      if (share) {
        netdisks.insert(share->netdisk);
        withoutCode += share->code.empty();
      }
    }
  }
  EXPECT_EQ(netdisks.size(), 12u);
  EXPECT_GT(withoutShare, 0);
  EXPECT_GT(withoutCode, 0);
  // On a domain that is no netdisk's, every netdisk's links stand in the texts.
  std::set<Netdisk> written;
  for (int serial = 1; serial <= kPages * kResults; ++serial) {
    for (const ServedShare& s : ShareResultAt("bbs.example.com", "k", serial).written)
      written.insert(s.netdisk);
  }
  EXPECT_EQ(written.size(), 12u);
}

TEST(SharePagesTest, HostsOfOneNetdiskServeTheSameShares) {
  const int serials = kPages * kResults;
  for (const std::vector<std::string>& hosts : kSites) {
    if (hosts.size() < 2) continue;
    SCOPED_TRACE(hosts.front());
    const std::vector<ServedShare> one = SharesOfSearch({hosts.front()}, serials);
    EXPECT_EQ(SharesOfSearch(hosts, serials), one);
    // The first block's share comes without its code; a later block of the
    // same search gives it.
    const std::optional<ServedShare> first = ShareResultAt(hosts.front(), "k", 1).share;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->code, "");
    ASSERT_FALSE(one.empty());
    EXPECT_EQ(one.front().key, first->key);
    EXPECT_NE(one.front().code, "");
  }
}

// On a thread of its own: the thread's connection closes with it, so the
// engine's stop does not wait for an idle keep-alive connection to time out.
std::string Get(const DemoEngine& engine, std::string_view target) {
  std::string body;
  std::thread([&] {
    body = WebRequest(Text("http://" + engine.Host() + std::string(target))).bytes();
  }).join();
  return body;
}

TEST(SharePagesTest, TheEngineServesSharePagesToTheDomainsAskedFor) {
  const int pages = 3, results = 10;
  const std::vector<std::string> shareDomains = {"pan.quark.cn", "anxia.com", "115.com",
                                                 "bbs.example.com"};
  DemoEngine engine({.pages = pages,
                     .results = results,
                     .layout = PageLayout::Mixed,
                     .shares = {shareDomains.begin(), shareDomains.end()}});
  ASSERT_TRUE(engine.Start());
  // The whole search of each, page after page by the pager's links; a share
  // listed once, a code of a later row filled in.
  std::vector<ServedShare> listed;
  for (const std::string& domain : shareDomains) {
    std::string target = "/search?q=site%3A" + domain + "%20%E7%94%B5%E5%BD%B1&first=1";
    for (int page = 0; page < pages; ++page) {
      const search::TodayPage read =
          search::ReadTodayPage(Get(engine, target), Gbk(domain), Text(engine.Host()));
      ASSERT_EQ(read.results.size(), static_cast<std::size_t>(results)) << domain << page;
      for (const search::FoundResult& row : read.results) {
        std::optional<ServedShare> share = RowShareOf(row);
        if (!share) continue;
        auto same = std::find_if(listed.begin(), listed.end(),
                                 [&](const ServedShare& s) { return s.key == share->key; });
        if (same == listed.end())
          listed.push_back(*share);
        else if (same->code.empty())
          same->code = share->code;
      }
      const std::string next = GbkToUtf8(read.nextAddress);
      if (page + 1 == pages) {
        EXPECT_EQ(next, "");
      } else {
        ASSERT_EQ(next.rfind("http://" + engine.Host(), 0), 0u) << next;
        target = next.substr(7 + engine.Host().size());
      }
    }
  }
  EXPECT_EQ(listed, SharesOfSearch(shareDomains, pages * results));

  // Any other domain keeps the mixed layout.
  const PageRequest request{"pan.baidu.com", "k", 1, results, true};
  EXPECT_EQ(Get(engine, "/search?q=site%3Apan.baidu.com%20k&first=1"),
            MixedIsToday("pan.baidu.com") ? TodayResultPage(request, 1 + kTodayPageStep)
                                          : ResultPage(request));
}

TEST(SharePagesTest, TheSharesLayoutAnswersEveryDomain) {
  DemoEngine engine({.pages = 2, .results = 5, .layout = PageLayout::Shares});
  ASSERT_TRUE(engine.Start());
  for (const std::string domain : {"pan.baidu.com", "www.pc6.com"}) {
    const PageRequest request{domain, "k", 1, 5, true};
    EXPECT_EQ(Get(engine, "/search?q=site%3A" + domain + "%20k&first=1"),
              ShareResultPage(request, 1 + kTodayPageStep))
        << domain;
  }
}

TEST(SharePagesTest, TheSharesFileIsReadAtEverySearch) {
  const fernwick::testing::TempDir dir;
  DemoEngine engine({.pages = 2,
                     .results = 3,
                     .layout = PageLayout::Legacy,
                     .sharesFile = (dir.Path() / "url.txt").string()});
  ASSERT_TRUE(engine.Start());
  const struct {
    const char* list;  // as the program saves it
    const char* domain;
    bool shares;
  } cases[] = {
      {"pan.quark.cn", "pan.quark.cn", true},
      {"pan.quark.cn", "alipan.com", false},
      {"pan.quark.cn; Alipan.com\r\n", "alipan.com", true},
      {"bbs.example.com\r\nanxia.com", "anxia.com", true},
      {"", "pan.quark.cn", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " / " + c.domain);
    dir.Write("url.txt", c.list);
    const PageRequest request{c.domain, "k", 1, 3, true};
    EXPECT_EQ(Get(engine, "/search?q=site%3A" + std::string(c.domain) + "%20k&first=1"),
              c.shares ? ShareResultPage(request, 1 + kTodayPageStep) : ResultPage(request));
  }
}

}  // namespace
}  // namespace fernwick::tools
