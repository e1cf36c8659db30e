// The shares a launch has written, by key: a share that several results
// lead to (another page, another host of its netdisk) is written once a
// launch, and a code that a later copy gives is not lost.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "sync/mutex.h"

namespace fernwick::search {

struct FoundRow;

class WrittenShares {
 public:
  // Keeps, of `rows` about to be written, the first row of each share of
  // the launch; a later copy that gives the code the first lacked stays as a
  // row marked `codeOnly`, which fills that code in. Gives the number of rows
  // that will be written as rows of their own.
  int KeepFirstOfEachShare(std::vector<FoundRow>& rows);

 private:
  Mutex m_mutex;
  std::unordered_map<std::string, bool> m_hasCode GUARDED_BY(m_mutex);  // by share key
};

}  // namespace fernwick::search
