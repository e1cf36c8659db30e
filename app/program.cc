/*
 * Reads start-up overrides from the environment into Program, and tears down the searches and the
 * share checker in an order that keeps workers from outliving what they touch.
 */
#include "app/program.h"

#include <cstdlib>

#include "text/codec.h"

namespace fernwick::app {

void ApplyEnvironment(Program& program) {
  // An empty variable counts as unset and keeps the default. Set values are converted from UTF-8
  // to the program's GBK text.
  if (const char* host = std::getenv("FERNWICK_ENGINE_HOST"); host && *host)
    program.EngineHost = Utf8ToGbk(host);
  if (const char* agent = std::getenv("FERNWICK_USER_AGENT"); agent && *agent)
    program.EngineUserAgent = Utf8ToGbk(agent);
  if (const char* url = std::getenv("FERNWICK_STATUS_URL"); url && *url)
    program.StatusDocumentUrl = Utf8ToGbk(url);
  program.CheckerSettings.base = check::NetdiskBaseFromEnvironment();
}

void EndSearches(runtime::Runtime& runtime, Program& program) {
  runtime.BeginShutdown();
  if (program.LastSearch) program.LastSearch->Stop();  // their transfers fail at once
  program.SearchThreadTable.JoinAll();
  if (program.ShareChecker) program.ShareChecker->Stop();  // its answers find no window
  program.ResultListLock.reset();
}

}  // namespace fernwick::app
