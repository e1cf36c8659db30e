/*
 * Works out a result row's share and its code from the row's address, title and description. The
 * address must itself be a share link. Copies of the same share key in the title and description
 * add their codes. A code carried in a link wins over one written beside a link. Only when the row
 * names no other share does a free keyword in the title or description count. The chosen code then
 * goes into the open address.
 */
#include "share/row_share.h"

#include <algorithm>
#include <vector>

#include "share/extraction_code.h"
#include "text/text.h"

namespace fernwick::share {
namespace {

// The first code that a keyword in `text` gives, outside its share links
// (whose own "?pwd=" or "?code=" is no keyword written by a person).
std::string_view CodeOutsideLinks(std::string_view text, const std::vector<ShareLink>& links,
                                  CodeRule rule) {
  std::size_t from = 0;
  for (const ShareLink& link : links) {
    // Each stretch is searched only up to the next link's start, and the search resumes at the
    // link's end, so a link's own text is never read as a keyword.
    const std::string_view code = CodeAfterKeyword(text, from, link.begin, rule);
    if (!code.empty()) return code;
    from = link.end;
  }
  return CodeAfterKeyword(text, from, text.size(), rule);
}

// Vacuously true for a text with no links, so an empty title or description does not block the row
// rule.
bool AllOfShare(const std::vector<ShareLink>& links, const std::string& key) {
  for (const ShareLink& link : links) {
    if (link.key != key) return false;
  }
  return true;
}

}  // namespace

RowShare ShareOfRow(std::string_view address, std::string_view title,
                    std::string_view description) {
  RowShare row;
  // This is looked up before the share check, so an address that is no share link still reports
  // its closed netdisk.
  row.closed = ClosedNetdiskOf(address);
  row.share = RecognizeAddress(address);
  if (!row.share) return row;
  const ShareLink& share = *row.share;

  const std::vector<ShareLink> titleLinks = FindShareLinks(title);
  const std::vector<ShareLink> descriptionLinks = FindShareLinks(description);
  // The address first, then each copy of the same share in the row; a code
  // in a link before one beside a link.
  std::vector<const ShareLink*> copies = {&share};
  for (const std::vector<ShareLink>* links : {&titleLinks, &descriptionLinks}) {
    for (const ShareLink& link : *links) {
      if (link.key == share.key && !link.code.empty()) copies.push_back(&link);
    }
  }
  // Two passes make a code carried in any link win over one beside a link, whatever their order;
  // within a pass, the address, then the title, then the description decide.
  for (const bool inLink : {true, false}) {
    for (const ShareLink* copy : copies) {
      if (copy->code.empty() || copy->codeInLink != inLink) continue;
      row.code = copy->code;
      row.codeFrom = inLink ? CodeFrom::Link : CodeFrom::Beside;
      break;
    }
    if (!row.code.empty()) break;
  }

  // The row rule applies only when every link in the title and description is this share; a
  // second, different share makes a free keyword ambiguous.
  if (row.code.empty() && AllOfShare(titleLinks, share.key) &&
      AllOfShare(descriptionLinks, share.key)) {
    const CodeRule rule = CodeRuleOf(share.netdisk);
    std::string_view code = CodeOutsideLinks(title, titleLinks, rule);
    if (code.empty()) code = CodeOutsideLinks(description, descriptionLinks, rule);
    if (!code.empty()) {
      row.code = code;
      row.codeFrom = CodeFrom::Row;
    }
  }

  // The copy takes the row's code, so the open address carries the code the row gave, not only the
  // one in the address.
  ShareLink withCode = share;
  withCode.code = row.code;
  row.openAddress = OpenAddress(withCode);
  return row;
}

std::optional<ClosedNetdisk> ClosedNetdiskOf(std::string_view utf8Address) {
  std::string_view rest = TrimAsciiSpace(utf8Address);
  for (const std::string_view scheme : {"http://", "https://", "//"}) {
    if (StartsWithIgnoringAsciiCase(rest, scheme)) {
      rest.remove_prefix(scheme.size());
      break;
    }
  }
  const std::size_t hostEnd = std::min(rest.find_first_of("/?#:"), rest.size());
  const std::string_view host = rest.substr(0, hostEnd);
  // A host with any byte other than ASCII letters, digits, '-' and '.' finds no closed netdisk,
  // which also refuses non-ASCII and userinfo addresses.
  for (const char c : host) {
    const auto byte = static_cast<unsigned char>(c);
    if (!IsAsciiAlnum(byte) && c != '-' && c != '.') return std::nullopt;
  }
  return ClosedNetdiskOfHost(host);
}

}  // namespace fernwick::share
