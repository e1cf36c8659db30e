#include "tools/result_page.h"

namespace fernwick::tools {
namespace {

// Chinese filler words that vary from block to block.
constexpr std::string_view kWords[] = {"高清", "合集",   "资源", "下载", "完整版",
                                       "最新", "电子书", "教程", "音乐", "软件"};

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

}  // namespace

std::string ResultPage(const PageRequest& request) {
  std::string page = "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\" /><title>" +
                     request.keyword + " - 搜索</title>\n";
  page += Padding(request.padding / 2);
  page += "</head><body><div id=\"b_content\"><ol id=\"b_results\">\n";
  for (int i = 0; i < request.results; ++i) {
    const int serial = request.offset + i;
    const std::string number = std::to_string(serial);
    const std::string_view word = kWords[static_cast<std::size_t>(serial) % std::size(kWords)];
    std::string description = std::string(word) + "分享：<strong>" + request.keyword +
                              "</strong> 第" + number + "号文件，" + std::string(word) + "。";
    if (serial % 3 == 0) description += "下载次数:" + std::to_string(serial * 7) + " ..";
    if (serial % 7 == 0) description = "百度网盘为您提供" + description;
    if (request.domain == "www.pc6.com")
      description = "pc6官方下载为您提供" + description + "pc6苹果网下载收集的pc6主题下载站提供";
    page += "<li class=\"b_algo\"><h2><a href=\"http://" + request.domain + "/s/" + number +
            "?from=share&amp;id=" + number + "\" h=\"ID=SERP," + number + ".1\"><strong>" +
            request.keyword + "</strong> " + std::string(word) + " " + number +
            "</a></h2><div class=\"b_caption\"><p>" + description +
            "</p><div class=\"b_attribution\"><cite><strong>" + request.domain + "</strong>/s/" +
            number + "</cite></div></div></li>\n";
  }
  page += "</ol>";
  if (request.nextPage) page += "<div class=\"sw_next\">下一页</div>";
  page += "</div>\n";
  page += Padding(request.padding - request.padding / 2);
  page += "</body></html>\n";
  return page;
}

}  // namespace fernwick::tools
