// Addresses and cookie texts of any shape are taken apart without harm.
#include <cstdlib>

#include "net/cookies.h"
#include "net/url.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick;
  fuzz::Input input(data, size);
  Text old(input.Next());
  Text fresh(input.Next());
  const std::string_view address = input.Rest();

  UrlHost(address);
  UrlHost(address, true);
  const int port = UrlPort(address);
  if (port < 0 || port > 65535) std::abort();
  const Text path = UrlPath(address);
  if (path.empty() || path[0] != '/') std::abort();

  const Text merged = MergeCookies(old, fresh);
  if (merged != old) std::abort();
  JoinDistinct(address, ";");
  CookieName(fresh);
  return 0;
}
