/*
 * Keeps the drawing layer's last status and its session token. Done records each result and turns
 * it into the bool that the make and set methods return.
 */
#include "draw/status.h"

#include <atomic>

#include "draw/draw_internal.h"

namespace fernwick::draw {
namespace {

std::atomic<int> g_lastStatus{kOk};
std::atomic<unsigned> g_token{0};

}  // namespace

namespace internal {

bool Done(int status) {
  g_lastStatus.store(status);
  return status == kOk;
}

bool Started() {
  if (g_token.load() != 0) return true;
  // Any use of the layer outside a session is recorded as kNotInitialized.
  Done(kNotInitialized);
  return false;
}

}  // namespace internal

int LastStatus() {
  return g_lastStatus.load();
}

unsigned StartDrawing() {
  static std::atomic<unsigned> next{1};
  const unsigned token = next++;
  g_token.store(token);
  internal::Done(kOk);
  return token;
}

void EndDrawing(unsigned token) {
  unsigned expected = token;
  g_token.compare_exchange_strong(expected, 0);
}

}  // namespace fernwick::draw
