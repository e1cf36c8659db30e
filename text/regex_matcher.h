// The program's regular-expression object: one pattern over one text at a
// time, matches and capture groups handed out by 1-based number. Patterns
// follow ECMAScript: case ignored unless asked, "^" and "$" at line breaks,
// all matches, lazy quantifiers, "." not crossing a line break (LF, CR,
// U+2028, U+2029). The GBK subject is matched as characters and captures come
// back as GBK text. Runs on PCRE2, with its JIT when available.
#pragma once

#include <memory>
#include <vector>

#include "text/text.h"

namespace fernwick {

class RegexMatcher {
 public:
  RegexMatcher();
  // Runs End.
  ~RegexMatcher();
  // A copy shares the compiled pattern and the matches and has its own copy
  // of the searched text.
  RegexMatcher(const RegexMatcher& other);
  RegexMatcher& operator=(const RegexMatcher& other);

  // Drops the pattern, the matches and the searched text.
  void Clear();

  // Compiles `pattern` and finds its matches in `subject`. True when the
  // pattern was accepted (also with no match); false, with no matches, when
  // it was rejected. With `quotePlaceholder`, each "#引号" in the pattern is a
  // double quote. A search that reaches the engine's match limit ends there
  // and keeps the matches found before it.
  bool Search(TextView pattern, TextView subject, bool caseSensitive = false, bool multiLine = true,
              bool global = true, bool quotePlaceholder = false);

  // Search with the program's defaults (case ignored, multi-line, global)
  // over a page as it arrived (UTF-8), matched as the GBK text it converts
  // to, without making that text: the matches and captures are the same.
  bool SearchPage(TextView pattern, std::string_view utf8Page);

  // The pattern of the last search; empty before the first.
  Text PatternText() const;
  // The searched text with the matches replaced by `replacement`, in which
  // "$1".."$99", "$&", "$`", "$'" and "$$" stand for what ECMAScript says.
  Text Replace(TextView replacement) const;
  int MatchCount() const;
  // The text of match i (from 1); empty outside the matches. `position`, when
  // given, receives the 0-based byte position in the searched text (-1 when
  // there is no such match).
  Text MatchText(int i, int* position = nullptr) const;
  // The text of capture group j (from 1) of match i (from 1); empty for a
  // group that took no part or numbers outside the matches.
  Text SubmatchText(int i, int j, int* position = nullptr) const;
  // The number of capture groups of the first match; 0 without a match.
  int SubmatchCount() const;

 private:
  struct Compiled;
  struct Matches;

  bool Run(TextView pattern, std::string_view subject, bool subjectIsUtf8, bool caseSensitive,
           bool multiLine, bool global, bool quotePlaceholder);

  std::shared_ptr<const Compiled> m_compiled;
  std::shared_ptr<const Matches> m_matches;
  Text m_searched;  // the text of a search whose pattern was refused
};

// The pattern with each "." outside a character class turned into a class
// that excludes the four line breaks (UTF-8 in, UTF-8 out; written with the
// ECMAScript escapes that the matcher turns on).
std::string WithoutDotAcrossLines(std::string_view pattern);

}  // namespace fernwick
