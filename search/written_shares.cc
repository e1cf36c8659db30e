/*
 * Deduplicates rows by share key across all the batches of a launch, and keeps a record, under one
 * lock, of whether each share already has a code.
 */
#include "search/written_shares.h"

#include <algorithm>

#include "search/search.h"

namespace fernwick::search {

int WrittenShares::KeepFirstOfEachShare(std::vector<FoundRow>& rows) {
  MutexLock lock(m_mutex);
  int written = 0;
  std::erase_if(rows, [&](FoundRow& row) REQUIRES(m_mutex) {
    if (row.shareKey.empty()) {
      ++written;
      return false;
    }
    const auto [share, first] = m_hasCode.try_emplace(row.shareKey, !row.code.empty());
    if (first) {
      ++written;
      return false;
    }
    // A repeat survives only when it gives its share's first code, marked codeOnly and not counted
    // in `written`.
    if (share->second || row.code.empty()) return true;
    share->second = true;
    row.codeOnly = true;
    return false;
  });
  return written;
}

}  // namespace fernwick::search
