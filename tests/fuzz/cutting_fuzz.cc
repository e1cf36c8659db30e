// Text cutting never reads past its input and keeps its own invariants.
#include <cstdlib>

#include "tests/fuzz/fuzz_input.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick;
  fuzz::Input input(data, size);
  // Number gives a signed byte, -128 to 127, or 1 when the input has run out, so negative and zero
  // starts are tried too.
  const int start = input.Number();
  const TextView left(input.Next());
  const TextView right(input.Next());
  const TextView text(input.Rest());

  // A found position is read as 1-based: left must sit at found minus one, so "b" in "abc" must
  // give 2, and -1 means not found.
  const int found = FindText(text, left, start);
  if (found != -1 &&
      (found < 1 || text.substr(static_cast<std::size_t>(found) - 1, left.size()) != left))
    std::abort();
  const Text between = TextBetween(text, left, right, start);
  if (between.size() > text.size()) std::abort();
  if (TextBefore(text, left, start).size() > text.size()) std::abort();
  TextAfterColon(text);
  const Text trimmed = TrimBlanks(text);
  if (TrimBlanks(trimmed) != trimmed) std::abort();
  if (RemoveBlanks(RemoveBlanks(text)) != RemoveBlanks(text)) std::abort();
  // An empty separator is skipped; otherwise the pieces drop the separators and cannot add up past
  // the text.
  if (!left.empty()) {
    std::size_t total = 0;
    for (const Text& piece : SplitText(text, left)) total += piece.size();
    if (total > text.size()) std::abort();
  }
  ReplaceAll(text, left, right);
  RightBytes(text, start);
  if (LowerAscii(text).size() != text.size()) std::abort();
  return 0;
}
