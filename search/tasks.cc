// The tasks of a launch: the preset sites' and the custom domains'.
#include "search/search.h"

namespace fernwick::search {

SearchTask PresetTask(int index) {
  return {index, DomainOf(index, {})};
}

std::vector<SearchTask> CustomTasks(TextView customSitesText) {
  std::vector<SearchTask> tasks;
  const std::vector<Text> domains = CustomDomains(customSitesText);
  for (std::size_t j = 1; j <= domains.size(); ++j) {
    const int index = kCustomSiteBase + static_cast<int>(j);
    tasks.push_back({index, DomainOf(index, domains[j - 1])});
  }
  return tasks;
}

std::vector<Text> CustomDomains(TextView text) {
  // The full-width blank too.
  const auto trim = [](TextView piece) { return TrimBlanks(TrimAsciiSpace(piece)); };
  std::vector<Text> domains;
  // A text editor ends the file with a line break; it is no piece of its own.
  for (const Text& piece : SplitText(trim(text), ";")) {
    // Line breaks inside a piece separate domains written one per line; an
    // empty line between them is no domain.
    TextView rest = piece;
    bool first = true;
    while (true) {
      const std::size_t end = rest.find_first_of("\r\n");
      const Text domain = trim(rest.substr(0, end));
      if (!domain.empty() || first) domains.push_back(domain);
      first = false;
      if (end == TextView::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  return domains;
}

Text DomainOf(int index, Text customDomain) {
  if (index >= 1 && index <= kPresetSiteCount) return Text(SiteAt(index).domain);
  if (index > kPresetSiteCount) return LowerAscii(customDomain);
  return {};
}

bool StatusAllowsSearch(const Text& answer) {
  return answer.empty() || answer == "1";
}

}  // namespace fernwick::search
