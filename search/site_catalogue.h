// The preset cloud-storage sites that a search can be restricted to.
#pragma once

#include <array>
#include <string_view>

namespace fernwick::search {

enum class NameSource { Description, Title };

struct Site {
  int index;                  // 1..22
  std::string_view checkBox;  // the check box's name in the main window
  std::string_view caption;   // UTF-8; the domain itself for site 22
  std::string_view domain;    // as the engine prints it in its result citations
};

constexpr int kPresetSiteCount = 22;
// Custom domain j (from 1) searches as site index kCustomSiteBase + j.
constexpr int kCustomSiteBase = 23;

extern const std::array<Site, kPresetSiteCount> SiteCatalogue;

// The site of index k (1..22).
const Site& SiteAt(int index);

// Which text goes into the name column for a site index: the description
// below 22, the title for site 22 and every custom site.
constexpr NameSource NameSourceOf(int index) {
  return index < kPresetSiteCount ? NameSource::Description : NameSource::Title;
}

}  // namespace fernwick::search
