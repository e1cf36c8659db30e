// Any pattern over any text: the matcher answers, within its limits, and
// numbers outside the matches give empty text.
#include <cstdlib>

#include "tests/fuzz/fuzz_input.h"
#include "text/regex_matcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fernwick;
  fuzz::Input input(data, size);
  // The low four bits of one number pick the four switches Search takes.
  const int flags = input.Number();
  const TextView pattern(input.Next());
  const TextView subject(input.Rest());
  RegexMatcher matcher;
  matcher.Search(pattern, subject, flags & 1, flags & 2, flags & 4, flags & 8);
  const int count = matcher.MatchCount();
  const int groups = matcher.SubmatchCount();
  if (count < 0 || groups < 0 || (count == 0 && groups != 0)) std::abort();
  // Indices run from 0 to one past the count, both outside the matches, capped at 50 to keep one
  // input quick.
  for (int i = 0; i <= count + 1 && i < 50; ++i) {
    int position = 0;
    const Text whole = matcher.MatchText(i, &position);
    if ((i < 1 || i > count) && (!whole.empty() || position != -1)) std::abort();
    // Submatches are only read, out of range too, to see they answer.
    for (int j = 0; j <= groups + 1 && j < 10; ++j) matcher.SubmatchText(i, j, &position);
  }
  matcher.Replace(pattern);
  // A copy keeps the match count.
  RegexMatcher copy(matcher);
  if (copy.MatchCount() != count) std::abort();
  return 0;
}
