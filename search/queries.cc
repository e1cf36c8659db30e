#include "search/queries.h"

#include "net/url.h"

namespace fernwick::search {
namespace {

// The domain as it may stand in the query's value: a byte that would end the
// value, start another parameter or break the request line is escaped (a
// custom domain is the user's text, or whatever "url.txt" holds).
Text QueryDomain(TextView domain) {
  return Text(EscapeForAddress(domain.bytes(), "\"#%&+<>"));
}

// Everything a page's address has before its page suffix.
Text QueryStart(TextView engineHost, TextView domain, std::string_view encodedKeyword) {
  return "http://" + Text(engineHost) + "/search?q=site%3A" + QueryDomain(domain) + "%20" +
         Text(encodedKeyword) + "&go=%E6%8F%90%E4%BA%A4&qs=bs";
}

}  // namespace

Text FirstPageAddress(TextView engineHost, TextView domain, std::string_view encodedKeyword) {
  return QueryStart(engineHost, domain, encodedKeyword) + "&form=QBRE";
}

Text LaterPageAddress(TextView engineHost, TextView domain, std::string_view encodedKeyword,
                      int offset) {
  return QueryStart(engineHost, domain, encodedKeyword) + "&&first=" + DecimalText(offset);
}

}  // namespace fernwick::search
