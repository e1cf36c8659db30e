// A plain HTTP GET with the program's network limits.
#pragma once

#include <optional>
#include <string_view>

#include "web/text.h"

namespace fernwick {

// The body of a GET of `address` (GBK text), or nothing when the transfer
// failed, timed out, was cancelled or its body exceeded the size cap.
std::optional<Bytes> HttpGet(std::string_view address);

// Makes every running and later transfer fail at once (program shutdown);
// false lets transfers run again.
void CancelAllTransfers(bool cancel = true);

// Once per process, before any thread is started.
void InitNetwork();

}  // namespace fernwick
