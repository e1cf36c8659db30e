#include "search/cutting.h"

#include "search/search.h"
#include "search/site_catalogue.h"
#include "search/site_check.h"
#include "share/row_share.h"
#include "text/codec.h"

namespace fernwick::search {
namespace {

// A marker of the block cutting, as GBK with its quote placeholders expanded.
Text Marker(std::string_view utf8) {
  return ExpandQuotePlaceholder(Gbk(utf8));
}

// The markers and phrases as GBK once, ready to cut with, so that no block
// converts or expands them again.
struct Markers {
  Text descriptionStart = Marker("<div class=\"b_caption\"><p>");
  Text descriptionEnd = Marker("</p>");
  Text titleStart = Marker("\">");
  Text titleEnd = Marker("</a></h2>");
  Text addressStart = Marker("href=\"");
  Text addressEnd = Marker("\" h=");
  Text rejected = Gbk("百度网盘为您提供");
  Text downloads = Gbk("下载次数");
  Text downloadsStart = Marker("下载次数:");
  Text downloadsEnd = Marker(" ..");
  Text portalPhrases[3] = {Gbk("pc6官方下载为您提供"), Gbk("pc6苹果网下载收集的"),
                           Gbk("pc6主题下载站提供")};
};

const Markers& Texts() {
  static const Markers markers;
  return markers;
}

Text WithoutBold(TextView text) {
  return ReplaceAll(ReplaceAll(text, "<strong>", ""), "</strong>", "");
}

// The share the row's address leads to, with the code its texts give.
void ReadShare(ResultBlock& block, TextView description, TextView title) {
  const share::RowShare found =
      share::ShareOfRow(GbkToUtf8(block.address), GbkToUtf8(title), GbkToUtf8(description));
  block.closed = found.closed.has_value();
  if (!found.share) return;
  block.netdisk = Gbk(share::ChineseName(found.share->netdisk));
  block.shareKey = found.share->key;
  // Codes are letters and digits; a control character in the address is
  // blanked as in every cell.
  block.code = Text(found.code);
  block.openAddress = ReplaceControls(Utf8ToGbk(found.openAddress), ' ');
}

// The cells of a block from its description, title and address: the rejected
// phrase, the download count, the portal's phrases and the name by the site;
// and the share it leads to.
ResultBlock CutTexts(Text description, Text title, Text address, TextView domain, int index) {
  ResultBlock block;
  if (FindText(description, Texts().rejected) > 0) {
    block.rejected = true;
    return block;
  }
  block.address = std::move(address);
  ReadShare(block, description, title);
  if (FindText(description, Texts().downloads) > 0) {
    block.downloads =
        TextBetweenExpanded(description, Texts().downloadsStart, Texts().downloadsEnd);
    description = TextBefore(description, Texts().downloads);
  }
  if (domain == kPortalDomain)
    for (const Text& phrase : Texts().portalPhrases)
      description = ReplaceAll(description, phrase, "");
  // A cell holds one line of plain text: a control character could split a
  // line of the export or speak to a terminal.
  block.name =
      ReplaceControls(NameSourceOf(index) == NameSource::Description ? description : title, ' ');
  block.downloads = ReplaceControls(block.downloads, ' ');
  return block;
}

}  // namespace

Text BlockPattern(TextView domain) {
  return "<li class=\"b_algo\"><h2>(.*?)<cite><strong>" + domain + "</strong>";
}

bool HasNextMarkerUtf8(std::string_view page) {
  static constexpr std::string_view kMarker = "<div class=\"sw_next\">下一页</div>";
  return page.find(kMarker) != std::string_view::npos;
}

ResultBlock CutBlock(TextView capture, TextView domain, int index) {
  Text address = ReplaceAll(TextBetweenExpanded(capture, Texts().addressStart, Texts().addressEnd),
                            "amp;", "");
  // A block without an address still gives its row; one whose address leads
  // out of the site, or is no web address at all, gives none.
  if (!address.empty() && !RowAddressInSite(address, domain)) {
    ResultBlock block;
    block.rejected = true;
    return block;
  }
  return CutTexts(
      WithoutBold(TextBetweenExpanded(capture, Texts().descriptionStart, Texts().descriptionEnd)),
      WithoutBold(TextBetweenExpanded(capture, Texts().titleStart, Texts().titleEnd)),
      std::move(address), domain, index);
}

ResultBlock CutFound(const FoundResult& result, TextView domain, int index) {
  return CutTexts(result.description, result.title, result.address, domain, index);
}

}  // namespace fernwick::search
