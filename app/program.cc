#include "app/program.h"

#include <cstdlib>

#include "text/codec.h"

namespace fernwick::app {

void ApplyEnvironment(Program& program) {
  if (const char* host = std::getenv("FERNWICK_ENGINE_HOST"); host && *host)
    program.EngineHost = Utf8ToGbk(host);
  if (const char* url = std::getenv("FERNWICK_STATUS_URL"); url && *url)
    program.StatusDocumentUrl = Utf8ToGbk(url);
}

void EndSearches(runtime::Runtime& runtime, Program& program) {
  runtime.BeginShutdown();
  if (program.LastSearch) program.LastSearch->Stop();  // their transfers fail at once
  program.SearchThreadTable.JoinAll();
  program.ResultListLock.reset();
}

}  // namespace fernwick::app
