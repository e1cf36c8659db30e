/*
 * Tracks the process's current drawing session by token; the make methods of drawing objects check
 * Started before they build anything.
 */
#include "draw/layer.h"

#include <atomic>

#include "draw/draw_internal.h"

namespace fernwick::draw {
namespace {

std::atomic<unsigned> g_token{0};

}  // namespace

bool internal::Started() {
  return g_token.load() != 0;
}

unsigned StartDrawing() {
  static std::atomic<unsigned> next{1};
  const unsigned token = next++;
  g_token.store(token);
  return token;
}

void EndDrawing(unsigned token) {
  unsigned expected = token;
  // A stale token leaves a newer session open.
  g_token.compare_exchange_strong(expected, 0);
}

}  // namespace fernwick::draw
