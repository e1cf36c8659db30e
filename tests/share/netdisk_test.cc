// The netdisks, their hosts and the closed ones.
#include <gtest/gtest.h>

#include <string>

#include "share/netdisk.h"

namespace fernwick::share {
namespace {

// Checks that ChineseName, KeyName and CodeRuleOf agree with each of the twelve rows. The key name
// is the prefix that share keys in the other tests carry before the colon, as "baidu" in
// "baidu:1AbCdEfGh".
TEST(Netdisks, NamesAndCodeRules) {
  // minCode and maxCode are compared with the rule's minLength and maxLength. The share-link tests
  // show both bounds are inclusive: 蓝奏云 takes the three-letter "5fg" but not a seven-letter code.
  // A row with an empty parameter is a netdisk whose open address in OpenAddresses gets no code
  // appended.
  struct Case {
    Netdisk netdisk;
    std::string_view name, keyName;
    int minCode, maxCode;
    std::string_view parameter;
  } cases[] = {
      {Netdisk::Baidu, "百度网盘", "baidu", 4, 4, "pwd"},
      {Netdisk::Quark, "夸克网盘", "quark", 4, 4, "pwd"},
      {Netdisk::Aliyun, "阿里云盘", "aliyun", 4, 4, ""},
      {Netdisk::Pan123, "123云盘", "123pan", 4, 4, "pwd"},
      {Netdisk::Tianyi, "天翼云盘", "tianyi", 4, 4, ""},
      {Netdisk::Uc, "UC网盘", "uc", 4, 4, "password"},
      {Netdisk::Xunlei, "迅雷云盘", "xunlei", 4, 4, "pwd"},
      {Netdisk::Pan115, "115网盘", "115", 4, 4, "password"},
      {Netdisk::Mobile, "移动云盘", "mobile", 4, 4, ""},
      {Netdisk::Lanzou, "蓝奏云", "lanzou", 3, 6, ""},
      {Netdisk::Ilanzou, "蓝奏优享", "ilanzou", 4, 4, "code"},
      {Netdisk::Ctfile, "城通网盘", "ctfile", 4, 6, "p"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the row's Chinese name, so a failing row can be told apart in the
    // loop's output.
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(ChineseName(c.netdisk), c.name);
    EXPECT_EQ(KeyName(c.netdisk), c.keyName);
    // The rule is read once per row and then compared field by field.
    const CodeRule rule = CodeRuleOf(c.netdisk);
    EXPECT_EQ(rule.minLength, c.minCode);
    EXPECT_EQ(rule.maxLength, c.maxCode);
    EXPECT_EQ(rule.parameter, c.parameter);
  }
}

// NetdiskOfHost ignores letter case and one trailing root dot. For some netdisks it takes only
// exact host names: 百度 takes pan and yun but not xpan or the bare domain. For others, such as 蓝奏云,
// it takes the bare domain and any subdomain. A netdisk host followed by more labels, a lookalike
// name, or the empty host, "." and a lone "com" all give nullopt.
TEST(Netdisks, HostFamilies) {
  struct Case {
    std::string_view host;
    // nullopt means the host belongs to no netdisk.
    std::optional<Netdisk> netdisk;
  } cases[] = {
      {"pan.baidu.com", Netdisk::Baidu},
      {"PAN.Baidu.COM", Netdisk::Baidu},
      {"pan.baidu.com.", Netdisk::Baidu},  // the root's dot
      {"yun.baidu.com", Netdisk::Baidu},
      {"baidu.com", std::nullopt},
      {"xpan.baidu.com", std::nullopt},
      {"pan.baidu.com.evil.com", std::nullopt},
      {"pan.quark.cn", Netdisk::Quark},
      {"quark.cn", std::nullopt},
      {"www.alipan.com", Netdisk::Aliyun},
      {"aliyundrive.com", Netdisk::Aliyun},
      {"123pan.com", Netdisk::Pan123},
      {"www.123pan.cn", Netdisk::Pan123},
      {"www.123684.com", Netdisk::Pan123},
      {"123685.com", Netdisk::Pan123},
      {"123865.com", Netdisk::Pan123},
      {"123912.com", Netdisk::Pan123},
      {"123592.com", Netdisk::Pan123},
      {"123652.com", Netdisk::Pan123},
      {"123456.com", std::nullopt},
      {"cloud.189.cn", Netdisk::Tianyi},
      {"189.cn", std::nullopt},
      {"drive.uc.cn", Netdisk::Uc},
      {"pan.xunlei.com", Netdisk::Xunlei},
      {"kuai.xunlei.com", std::nullopt},  // closed, not 迅雷云盘
      {"115.com", Netdisk::Pan115},
      {"115cdn.com", Netdisk::Pan115},
      {"anxia.com", Netdisk::Pan115},
      {"a115.com", std::nullopt},
      {"yun.139.com", Netdisk::Mobile},
      {"caiyun.139.com", Netdisk::Mobile},
      {"caiyun.feixin.10086.cn", Netdisk::Mobile},
      {"139.com", std::nullopt},
      {"lanzou.com", Netdisk::Lanzou},
      {"www.lanzoux.com", Netdisk::Lanzou},
      {"wwi.lanzoup.com", Netdisk::Lanzou},
      {"pan.lanzn.com", Netdisk::Lanzou},
      {"LANZOUI.COM", Netdisk::Lanzou},
      {"lanzouyx.com", std::nullopt},
      {"lanzou1.com", std::nullopt},
      {"lanzoux.cn", std::nullopt},
      {"lands.com", std::nullopt},
      {"ilanzou.com", Netdisk::Ilanzou},
      {"www.ilanzou.com", Netdisk::Ilanzou},
      {"url95.ctfile.com", Netdisk::Ctfile},
      {"545c.com", Netdisk::Ctfile},
      {"u062.com", Netdisk::Ctfile},
      {"474b.com", Netdisk::Ctfile},
      {"t00y.com", Netdisk::Ctfile},
      {"089u.com", Netdisk::Ctfile},
      {"www.ctdisk.com", Netdisk::Ctfile},
      {"", std::nullopt},
      {".", std::nullopt},
      {"com", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host));
    // std::optional compares equal when both are empty or both hold the same Netdisk.
    EXPECT_EQ(NetdiskOfHost(c.host), c.netdisk);
  }
}

// ClosedNetdiskOfHost maps hosts of netdisks that no longer run to a name and a closing year.
// Other hosts on the same domain, such as the shop or portal front page, are not matched, and
// neither are live netdisks. kuai.xunlei.com is closed here while NetdiskOfHost gives it nothing,
// so the two lookups stay apart.
TEST(Netdisks, ClosedOnes) {
  struct Case {
    std::string_view host;
    std::string_view name;  // empty: not closed
    // 0 where the table gives no year.
    int year;
  } cases[] = {
      {"dl.dbank.com", "华为网盘", 2016},
      {"www.dbank.com", "华为网盘", 2016},
      {"dl.vmall.com", "华为网盘", 2016},
      {"www.vmall.com", "", 0},  // the shop lives on
      {"www.kuaipan.cn", "金山快盘", 2016},
      {"wp.163.com", "163网盘", 2019},
      {"www.163.com", "", 0},
      {"yunpan.cn", "360云盘", 2017},
      {"l3.yunpan.cn", "360云盘", 2017},
      {"yunpan.360.cn", "360云盘", 2017},
      {"kuai.xunlei.com", "迅雷快传", 0},
      {"fenxiang.qq.com", "QQ旋风", 0},
      {"www.everbox.com", "盛大网盘", 0},
      {"www.qiannao.com", "千脑网盘", 0},
      {"www.namipan.com", "纳米盘", 0},
      {"www.xunzai.com", "迅载网盘", 0},
      {"pan.baidu.com", "", 0},
      {"115.com", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.host));
    const std::optional<ClosedNetdisk> closed = ClosedNetdiskOfHost(c.host);
    // Unclosed hosts only need the empty result; there are no fields to compare.
    if (c.name.empty()) {
      EXPECT_FALSE(closed);
      continue;
    }
    // ASSERT rather than EXPECT, so closed-> is never reached on an empty optional.
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->name, c.name);
    EXPECT_EQ(closed->closedYear, c.year);
  }
}

}  // namespace
}  // namespace fernwick::share
