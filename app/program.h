// The program-wide state: created before the main window opens and released
// when the program ends.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>

#include "app/worker_threads.h"
#include "runtime/runtime.h"
#include "search/site_catalogue.h"

namespace fernwick::app {

// Names one control of one window.
struct ControlRef {
  runtime::WindowId window = 0;
  std::string control;
};

struct Program {
  // The custom domains separated by ";", as loaded from "url.txt".
  Text CustomSitesText;
  // Entry k - 1 names the check box of site index k; filled when the main
  // window has been created.
  std::array<ControlRef, search::kPresetSiteCount> SiteCheckBoxTable;
  // Held by a search worker while it appends its rows; lives from the main
  // window's creation until no worker can take it any more.
  std::unique_ptr<std::mutex> ResultListLock;
  // Every search thread, so that none outlives what it touches.
  WorkerThreads SearchThreadTable;
};

}  // namespace fernwick::app
