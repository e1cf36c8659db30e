/*
 * Builds deterministic search result pages as HTML strings. ResultPage writes the older flat
 * layout directly. TodayLayout writes today's layout around blocks that a callback returns per
 * serial: TodayResultPage supplies made-up blocks and ShareResultPage the blocks of ShareResultAt.
 * Every text comes from the serial, the keyword and the domain, so equal requests give equal
 * bytes. Both layouts split request.padding into half before the results and the rest after them.
 */
#include "tools/result_page.h"

#include <cstdio>

#include "text/text.h"
#include "tools/share_results.h"

namespace fernwick::tools {
namespace {

// Chinese filler words that vary from block to block.
constexpr std::string_view kWords[] = {"高清", "合集",   "资源", "下载", "完整版",
                                       "最新", "电子书", "教程", "音乐", "软件"};

// Appends whole snippets until the size reaches `bytes`, so the result can overshoot by part of
// one snippet. A request of 0 gives an empty string. The counter n gives each snippet its own
// variable name.
std::string Padding(std::size_t bytes) {
  std::string out;
  out.reserve(bytes + 128);
  int n = 0;
  while (out.size() < bytes) {
    out +=
        "<script>var _w" + std::to_string(n) +
        "=function(a,b){return a.length>b?a.slice(0,b)+'...':a};_G.lsp=\"/fd/ls/lsp.aspx\";"
        "</script>\n<style>.b_algo h2{font-size:20px;line-height:24px}.b_caption p{color:#545454}"
        "</style>\n";
    ++n;
  }
  return out;
}

// The description of block `serial`, with the phrases the worker looks for.
std::string Description(const PageRequest& request, int serial, std::string_view keyword) {
  const std::string number = std::to_string(serial);
  // The filler word cycles with the serial: serial 13 takes kWords[3], "下载".
  const std::string_view word = kWords[static_cast<std::size_t>(serial) % std::size(kWords)];
  std::string description = std::string(word) + "分享：<strong>" + std::string(keyword) +
                            "</strong> 第" + number + "号文件，" + std::string(word) + "。";
  // Serial 21 is a multiple of both 3 and 7, so it gets "下载次数:147 .." first and the "百度网盘为您提供"
  // prefix after. The count phrase therefore sits inside the prefixed text.
  if (serial % 3 == 0) description += "下载次数:" + std::to_string(serial * 7) + " ..";
  if (serial % 7 == 0) description = "百度网盘为您提供" + description;
  // Applied last, so the portal's phrases surround any prefix added above.
  if (request.domain == "www.pc6.com")
    description = "pc6官方下载为您提供" + description + "pc6苹果网下载收集的pc6主题下载站提供";
  return description;
}

// Escapes only the four characters that matter in text and double-quoted attributes. Single quotes
// pass through.
std::string HtmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

// Carries leftover bits in `bits`, and only the low `count` of them are ever read. For example,
// "M" (0x4D) first emits 010011, 'T', and leaves 2 bits, 01.
std::string Base64Url(std::string_view bytes) {
  constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kDigits[(bits >> count) & 0x3F]);
    }
  }
  // Pads the leftover bits with zeros to a full digit: the 01 of "M" becomes 010000, 'Q', giving
  // "TQ" with no '=' padding.
  if (count > 0) out.push_back(kDigits[(bits << (6 - count)) & 0x3F]);
  return out;  // without padding, as the engine writes it
}

// As the engine writes its query values.
std::string PercentEncoded(std::string_view text) {
  // The lambda lists the bytes kept as they are, so the colon and the blank in "site:DOMAIN
  // KEYWORD" are escaped.
  return PercentEncode(
      text, [](unsigned char c) { return IsAsciiAlnum(c) || c == '-' || c == '.' || c == '_'; });
}

}  // namespace

std::string WrappedAddress(std::string_view address, int serial) {
  char tracking[17];
  // Sixteen hex digits plus the terminator fit in 17 bytes: serial 1 gives "000000005eed0001".
  std::snprintf(tracking, sizeof tracking, "%016x", 0x5eed0000u + static_cast<unsigned>(serial));
  // The address goes in as unpadded base64url after the fixed "a1", so any '&' or '#' in it cannot
  // break the query.
  return "https://www.bing.com/ck/a?!&&p=" + std::string(tracking) +
         "JmltdHM9MTc3NTE3NDQwMA&ptn=3&ver=2&hsh=4&u=a1" + Base64Url(address) + "&ntb=1";
}

namespace {

// A result block of today's layout: where it leads and its texts as HTML.
struct TodayBlock {
  std::string address;
  std::string titleHtml;
  std::string descriptionHtml;
};

// A page in today's layout around the blocks that `blockAt` gives for each
// serial of the request.
template <typename BlockAt>
std::string TodayLayout(const PageRequest& request, int nextFirst, BlockAt blockAt) {
  const std::string keyword = HtmlEscaped(request.keyword);
  std::string page = "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\" /><title>" +
                     keyword + " - 搜索</title>\n";
  // An odd padding splits unevenly: 7 puts 3 bytes here and 4 after the results.
  page += Padding(request.padding / 2);
  page +=
      "</head><body><div id=\"b_content\"><main aria-label=\"搜索结果\"><ol id=\"b_results\" "
      "class=\"\">\n";
  for (int i = 0; i < request.results; ++i) {
    const int serial = request.offset + i;
    const std::string number = std::to_string(serial);
    // blockAt is called once per serial, in order, while the page is being built.
    const TodayBlock block = blockAt(serial);
    // Escaped because the wrapped address itself contains '&' separators.
    const std::string href = HtmlEscaped(WrappedAddress(block.address, serial));
    page += "<li class=\"b_algo\" data-id iid=SERP.";
    page += std::to_string(5300 + serial);
    page +=
        "><link rel=\"stylesheet\" href=\"https://r.bing.com/rs/5Y/dP/cc,nc/results.css?or=n\" "
        "type=\"text/css\"/><div class=\"b_tpcn\"><a class=\"tilk\" aria-label=\"" +
        request.domain + "\" tabindex=\"-1\" target=\"_blank\" href=\"" + href + "\" h=\"ID=SERP," +
        number + ".1\"><div class=\"tptxt\"><div class=\"tptt\">" + request.domain +
        "</div><div class=\"b_attribution\" tabindex=\"-1\"><cite>http://" + request.domain +
        " › s</cite></div></div></a></div><div class=\"b_title\"><h2 "
        "class=\"\"><a target=\"_blank\" href=\"" +
        href + "\" h=\"ID=SERP," + number + ".2\">" + block.titleHtml +
        "</a></h2></div><div class=\"b_caption\"><p class=\"b_lineclamp2\">" +
        block.descriptionHtml + "</p></div></li>\n";
  }
  // nextFirst comes from the caller and is not derived from offset. The query encodes the raw
  // keyword, not its escaped form.
  if (request.nextPage) {
    page +=
        "<li class=\"b_pag\"><nav role=\"navigation\" aria-label=\"更多结果\"><ul "
        "class=\"sb_pagF\"><li><a class=\"sb_pagN sb_pagN_bp b_widePag sb_bp \" "
        "aria-label=\"下一页\" title=\"下一页\" href=\"/search?q=" +
        PercentEncoded("site:" + request.domain + " " + request.keyword) +
        "&amp;first=" + std::to_string(nextFirst) +
        "&amp;FORM=PORE\"><div class=\"sw_next\">下一页</div></a></li></ul></nav></li>";
  }
  page += "</ol></main></div>\n";
  page += Padding(request.padding - request.padding / 2);
  page += "</body></html>\n";
  return page;
}

}  // namespace

std::string TodayResultPage(const PageRequest& request, int nextFirst) {
  const std::string keyword = HtmlEscaped(request.keyword);
  // The lambda captures by reference, which holds because TodayLayout calls it only before
  // returning.
  return TodayLayout(request, nextFirst, [&](int serial) {
    const std::string number = std::to_string(serial);
    const std::string_view word = kWords[static_cast<std::size_t>(serial) % std::size(kWords)];
    // This address is only base64-encoded inside WrappedAddress, so its '&' needs no HTML escaping
    // here.
    return TodayBlock{"http://" + request.domain + "/s/" + number + "?from=share&id=" + number,
                      "<strong>" + keyword + "</strong> " + std::string(word) + " " + number,
                      Description(request, serial, keyword)};
  });
}

std::string ShareResultPage(const PageRequest& request, int nextFirst) {
  const std::string keyword = HtmlEscaped(request.keyword);
  return TodayLayout(request, nextFirst, [&](int serial) {
    // ShareResultAt gets the raw keyword. The title it builds always starts with that keyword, so
    // substr drops exactly that prefix, and the escaped bold keyword stands in its place.
    const ShareResult result = ShareResultAt(request.domain, request.keyword, serial);
    // The title starts with the keyword, in bold as the engine shows it.
    return TodayBlock{
        result.address,
        "<strong>" + keyword + "</strong>" +
            HtmlEscaped(std::string_view(result.title).substr(request.keyword.size())),
        HtmlEscaped(result.description)};
  });
}

// Has no b_results list, so a reader of it finds no result blocks at all.
std::string ChallengePage(std::string_view keyword) {
  const std::string title = HtmlEscaped(keyword);
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\" /><title>" + title +
         " - 搜索</title><script src=\"https://challenges.cloudflare.com/turnstile/v0/api.js\" "
         "async defer></script></head><body><div class=\"captcha\"><h1>最后一步</h1><p>请完成下面的"
         "验证以继续。</p><div id=\"turnstile-widget\"></div></div></body></html>\n";
}

std::string ResultPage(const PageRequest& request) {
  // Unlike today's layout, the keyword and the domain go in unescaped, in both the title and the
  // blocks.
  std::string page = "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\" /><title>" +
                     request.keyword + " - 搜索</title>\n";
  page += Padding(request.padding / 2);
  page += "</head><body><div id=\"b_content\"><ol id=\"b_results\">\n";
  for (int i = 0; i < request.results; ++i) {
    const int serial = request.offset + i;
    const std::string number = std::to_string(serial);
    const std::string_view word = kWords[static_cast<std::size_t>(serial) % std::size(kWords)];
    const std::string description = Description(request, serial, request.keyword);
    // The href writes "&amp;" literally, as the header's description of this layout states.
    page += "<li class=\"b_algo\"><h2><a href=\"http://" + request.domain + "/s/" + number +
            "?from=share&amp;id=" + number + "\" h=\"ID=SERP," + number + ".1\"><strong>" +
            request.keyword + "</strong> " + std::string(word) + " " + number +
            "</a></h2><div class=\"b_caption\"><p>" + description +
            "</p><div class=\"b_attribution\"><cite><strong>" + request.domain + "</strong>/s/" +
            number + "</cite></div></div></li>\n";
  }
  page += "</ol>";
  // The older next-page marker is a bare div with no link, so a reader of this layout cannot
  // follow it to another page.
  if (request.nextPage) page += "<div class=\"sw_next\">下一页</div>";
  page += "</div>\n";
  page += Padding(request.padding - request.padding / 2);
  page += "</body></html>\n";
  return page;
}

}  // namespace fernwick::tools
