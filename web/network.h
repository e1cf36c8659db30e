// Limits and the shutdown switch shared by every transfer of the program.
#pragma once

#include <curl/curl.h>

#include <cstddef>

namespace fernwick::network {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kStallSeconds = 30;  // a transfer that moves no byte this long is aborted
constexpr long kMaxRedirects = 10;
constexpr std::size_t kMaxBodyBytes = 32u << 20;

// Sets the limits and the cancel check on an easy handle.
void ApplyLimits(CURL* curl);

bool Cancelled();

}  // namespace fernwick::network
