// The share a result row stands for: its key, the code by the row's rules,
// the address that opens it, and closed netdisks.
#include <gtest/gtest.h>

#include <string>

#include "share/row_share.h"

namespace fernwick::share {
namespace {

// ShareOfRow finds the share only in the row's address, then tries three rules for the code in
// order. (a) A code carried in a link, either the address or a copy of the same share in the
// description, gives Link. (b) A keyword beside such a link gives Beside. (c) A keyword anywhere
// in the row gives Row. The first rule that yields a code wins. In "(a) before (b)", the title has
// aaaa beside the link, but the description's link carries bbbb, so bbbb from Link is kept.
TEST(RowShare, CodeByTheFirstRuleThatGivesOne) {
  const std::string baidu = "https://pan.baidu.com/s/1AbCdEfGh";
  const std::string baiduKey = "baidu:1AbCdEfGh";
  // Longer than twenty characters, so a keyword placed after it falls outside the window rule (b)
  // searches after a link, and only rule (c) can find it.
  const std::string far = "这里是一段很长的介绍文字，说明这份资料的内容和来源，超过了二十个字符";
  // Rule (c) is refused when a second share appears anywhere in the row, when the keyword is an
  // archive password (解压密码, 压缩密码), or when the code breaks the netdisk's length rule. A ?code=
  // inside a 天翼云盘 link is a link parameter, not a keyword. An address that is no share, or that
  // does not begin with the link, gives no share and no code, even when the title holds a link and
  // a code.
  struct Case {
    std::string name, address, title, description;
    // Empty when the address is no share.
    std::string key;  // "" when the address is no share
    std::string code;
    // Which rule found the code; None when none did, and then code is "".
    CodeFrom from;
    // The expected open address. Netdisks with an empty code parameter, such as 蓝奏云 and 天翼云盘, get
    // no code appended. It is "" when there is no share.
    std::string open;
  } cases[] = {
      {"(a) the address carries it", "https://pan.baidu.com/s/1sVIwAv9vmsN0RSfmql3uvA?pwd=p9BK",
       "电影合集", "提取码: zzzz", "baidu:1sVIwAv9vmsN0RSfmql3uvA", "p9BK", CodeFrom::Link,
       "https://pan.baidu.com/s/1sVIwAv9vmsN0RSfmql3uvA?pwd=p9BK"},
      {"(a) a copy in the description carries it", baidu, "资料", "见 " + baidu + "?pwd=wxyz",
       baiduKey, "wxyz", CodeFrom::Link, baidu + "?pwd=wxyz"},
      {"(a) before (b)", baidu, baidu + " 提取码: aaaa", baidu + "?pwd=bbbb", baiduKey, "bbbb",
       CodeFrom::Link, baidu + "?pwd=bbbb"},
      {"(b) after another host's copy", "https://www.alipan.com/s/qLVgamB72nu", "资料",
       "分享 https://www.aliyundrive.com/s/qLVgamB72nu 提取码: 8b2k", "aliyun:qLVgamB72nu", "8b2k",
       CodeFrom::Beside, "https://www.alipan.com/s/qLVgamB72nu"},
      {"(b) in the address itself", "https://cloud.189.cn/t/AbCdEf123456 访问码：q1w2", "", "",
       "tianyi:AbCdEf123456", "q1w2", CodeFrom::Beside, "https://cloud.189.cn/t/AbCdEf123456"},
      {"(b) before (c)", baidu, "提取码: aaaa", baidu + " 提取码: bbbb", baiduKey, "bbbb",
       CodeFrom::Beside, baidu + "?pwd=bbbb"},
      {"(c) the title of a row with one link", baidu, "【提取码：k8s2】某某资料合集",
       "百度网盘为您提供文件的网络备份、同步和分享服务", baiduKey, "k8s2", CodeFrom::Row,
       baidu + "?pwd=k8s2"},
      {"(c) far down the description", baidu, "资料", far + " 密码: ab12", baiduKey, "ab12",
       CodeFrom::Row, baidu + "?pwd=ab12"},
      {"(c) the title before the description", baidu, "提取码: aaaa", "提取码: bbbb", baiduKey,
       "aaaa", CodeFrom::Row, baidu + "?pwd=aaaa"},
      {"(c) with the same share written again", baidu, "资料 " + baidu, far + " 提取码: cccc",
       baiduKey, "cccc", CodeFrom::Row, baidu + "?pwd=cccc"},
      {"(c) 蓝奏云's short codes", "https://wwi.lanzoup.com/iAbC0def123g", "某软件 密码:5fg", "",
       "lanzou:iAbC0def123g", "5fg", CodeFrom::Row, "https://wwi.lanzoup.com/iAbC0def123g"},
      {"(c) refused: two shares in the row", baidu, "资料",
       "另有 https://pan.quark.cn/s/0123456789ab " + far + " 提取码: abcd", baiduKey, "",
       CodeFrom::None, baidu},
      {"(c) refused: an archive's password", baidu, "资料 解压密码：1234", "压缩密码: 5678",
       baiduKey, "", CodeFrom::None, baidu},
      {"(c) refused: a code that does not fit", baidu, "提取码: abcdef", "", baiduKey, "",
       CodeFrom::None, baidu},
      {"(c) a link's own parameter is no keyword", "https://cloud.189.cn/t/AbCdEf123456", "资料",
       "https://cloud.189.cn/t/AbCdEf123456?code=abcd", "tianyi:AbCdEf123456", "", CodeFrom::None,
       "https://cloud.189.cn/t/AbCdEf123456"},
      {"no share: a forum page", "https://www.example.com/thread-1.html", baidu + " 提取码: abcd",
       "", "", "", CodeFrom::None, ""},
      {"no share: the link is not the address", "see " + baidu, "", "", "", "", CodeFrom::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three texts are the row's address, title and description, in that order.
    const RowShare row = ShareOfRow(c.address, c.title, c.description);
    if (c.key.empty()) {
      EXPECT_FALSE(row.share);
    } else {
      ASSERT_TRUE(row.share);
      EXPECT_EQ(row.share->key, c.key);
    }
    // Checked even without a share: a row with no share must still give an empty code,
    // CodeFrom::None and an empty open address.
    EXPECT_EQ(row.code, c.code);
    EXPECT_EQ(row.codeFrom, c.from);
    EXPECT_EQ(row.openAddress, c.open);
  }
}

// The row's closed field must agree with ClosedNetdiskOf on the same address. A closed host is
// recognised without a scheme, with a capitalised scheme and host, and with a port. It is not
// recognised when "user@" comes before the host, or when the host appears only inside another
// address's query. A closed address never yields a share.
TEST(RowShare, ClosedNetdisks) {
  struct Case {
    std::string address;
    std::string_view name;  // empty: not closed
    int year;
  } cases[] = {
      {"http://dl.dbank.com/c0abcdefgh", "华为网盘", 2016},
      {"dl.dbank.com/c0abcdefgh", "华为网盘", 2016},
      {"HTTP://DL.VMALL.COM/c0abcdefgh", "华为网盘", 2016},
      {"http://www.kuaipan.cn/file/id_1234.htm", "金山快盘", 2016},
      {"http://yunpan.cn/cABCDEFGH", "360云盘", 2017},
      {"https://wp.163.com/filehub/share.html", "163网盘", 2019},
      {"http://kuai.xunlei.com/d/ABCDEF", "迅雷快传", 0},
      {"http://dl.dbank.com:8080/c0abcdefgh", "华为网盘", 2016},
      {"http://user@dl.dbank.com/c0abcdefgh", "", 0},
      {"https://example.com/?u=http://dl.dbank.com/c0", "", 0},
      {"https://pan.baidu.com/s/1AbCdEfGh", "", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    // Empty title and description, so only the address can decide closed and share.
    const RowShare row = ShareOfRow(c.address, "", "");
    const std::optional<ClosedNetdisk> closed = ClosedNetdiskOf(c.address);
    // Both lookups must agree, including on the rows that are not closed.
    EXPECT_EQ(row.closed.has_value(), closed.has_value());
    if (c.name.empty()) {
      EXPECT_FALSE(closed);
      continue;
    }
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->name, c.name);
    EXPECT_EQ(closed->closedYear, c.year);
    // A closed netdisk's address gives no share, so no key or code is looked for.
    EXPECT_FALSE(row.share);
  }
}

// A row of hostile texts gives its answer quickly and a defined one.
TEST(RowShare, HostileRows) {
  // 4 << 20 is 4,194,304 bytes of 'a'; the texts are built this large so that work growing faster
  // than linear would show as slowness.
  const std::string big(4 << 20, 'a');
  // Repeats one share with an archive password until the text reaches 4 MiB. Every copy is the
  // same share, but no access-code keyword appears anywhere.
  const std::string links = [] {
    std::string text;
    while (text.size() < (4u << 20)) text += "pan.baidu.com/s/1AbCdEfGh 解压密码: 1234 ";
    return text;
  }();
  // The share is found, but 解压密码 is never taken as a code, so the code stays empty.
  const RowShare many = ShareOfRow("https://pan.baidu.com/s/1AbCdEfGh", links, links);
  ASSERT_TRUE(many.share);
  EXPECT_EQ(many.code, "");
  // The 夸克 link at the start of the description makes a second share, so rule (c) refuses abcd
  // even though the keyword lies 4 MiB later.
  const RowShare other = ShareOfRow("https://pan.baidu.com/s/1AbCdEfGh", links,
                                    "pan.quark.cn/s/0123456789ab " + big + " 提取码:abcd");
  EXPECT_EQ(other.code, "");
  // One share and a keyword after 4 MiB of 'a': too far for rule (b), so rule (c) takes abcd.
  const RowShare last = ShareOfRow("https://pan.baidu.com/s/1AbCdEfGh", big, big + " 提取码:abcd");
  EXPECT_EQ(last.code, "abcd");
  // The explicit length 35 keeps the embedded zero byte: a 25-byte link, the zero, then 9 bytes of
  // "?pwd=abcd". The title is invalid UTF-8 and the description is three zero bytes.
  const RowShare broken = ShareOfRow(std::string("pan.baidu.com/s/1AbCdEfGh\0?pwd=abcd", 35),
                                     "\xFF\xFE\xE6\x8F", std::string("\0\0\0", 3));
  // The zero byte ends the address; "?pwd=" after it is a keyword beside it.
  ASSERT_TRUE(broken.share);
  // The stored address is normalised with an https scheme, even though the row gave none.
  EXPECT_EQ(broken.share->address, "https://pan.baidu.com/s/1AbCdEfGh");
  EXPECT_EQ(broken.code, "abcd");
  EXPECT_EQ(broken.codeFrom, CodeFrom::Beside);
  // 4 MiB of 'a' in every field holds no share.
  EXPECT_FALSE(ShareOfRow(big, big, big).share);
}

}  // namespace
}  // namespace fernwick::share
