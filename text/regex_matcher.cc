#include "text/regex_matcher.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "text/codec.h"

namespace fernwick {
namespace {

constexpr std::uint32_t kMatchLimit = 50'000'000;

// A match context and JIT stack for each thread, as PCRE2 wants.
struct ThreadMatchState {
  pcre2_match_context* context = nullptr;
  pcre2_jit_stack* stack = nullptr;
  ThreadMatchState() {
    context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(context, kMatchLimit);
    stack = pcre2_jit_stack_create(32 * 1024, 2 * 1024 * 1024, nullptr);
    if (stack) pcre2_jit_stack_assign(context, nullptr, stack);
  }
  ~ThreadMatchState() {
    pcre2_jit_stack_free(stack);
    pcre2_match_context_free(context);
  }
};

ThreadMatchState& MatchState() {
  static thread_local ThreadMatchState state;
  return state;
}

// The byte length of the UTF-8 character that starts with `lead`.
std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

struct RegexMatcher::Compiled {
  Text pattern;  // GBK, as given after the placeholder replacement
  std::uint32_t options = 0;
  pcre2_code* code = nullptr;  // null for a rejected pattern
  ~Compiled() { pcre2_code_free(code); }
};

struct RegexMatcher::Matches {
  std::string subject;  // the searched text as UTF-8
  int groups = 0;       // capture groups of the pattern
  // Per match, the start and end of group 0..groups (PCRE2_UNSET when unset).
  std::vector<std::vector<PCRE2_SIZE>> offsets;

  // The GBK text of group j of match i (from 0), and its GBK byte position.
  Text Group(std::size_t i, std::size_t j, int* position) const {
    if (position) *position = -1;
    if (i >= offsets.size() || j > static_cast<std::size_t>(groups)) return {};
    const PCRE2_SIZE start = offsets[i][2 * j];
    const PCRE2_SIZE end = offsets[i][2 * j + 1];
    if (start == PCRE2_UNSET || end < start) return {};
    if (position)
      *position = static_cast<int>(Utf8ToGbk(std::string_view(subject).substr(0, start)).size());
    return Utf8ToGbk(std::string_view(subject).substr(start, end - start));
  }
};

std::string WithoutDotAcrossLines(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 16);
  bool inClass = false;
  bool classStart = false;  // just after "[" or "[^": a "]" here closes an empty class
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      const std::size_t length = Utf8Length(static_cast<unsigned char>(pattern[i + 1]));
      out.append(pattern.substr(i, 1 + length));
      i += length;
      classStart = false;
      continue;
    }
    if (inClass) {
      if (c == '^' && classStart && out.back() == '[') {
        out.push_back(c);
        continue;
      }
      if (c == ']') inClass = false;
      classStart = false;
      out.push_back(c);
      continue;
    }
    if (c == '[') {
      inClass = true;
      classStart = true;
      out.push_back(c);
    } else if (c == '.') {
      out += "[^\\n\\r\\u2028\\u2029]";  // written with \u: ALT_BSUX is on
    } else {
      out.push_back(c);
    }
  }
  return out;
}

RegexMatcher::RegexMatcher() = default;
RegexMatcher::~RegexMatcher() {
  Clear();
}
RegexMatcher::RegexMatcher(const RegexMatcher& other) = default;
RegexMatcher& RegexMatcher::operator=(const RegexMatcher& other) = default;

void RegexMatcher::Clear() {
  m_compiled.reset();
  m_matches.reset();
  m_searched.clear();
}

bool RegexMatcher::Search(TextView pattern, TextView subject, bool caseSensitive, bool multiLine,
                          bool global, bool quotePlaceholder) {
  return Run(pattern, subject.bytes(), false, caseSensitive, multiLine, global, quotePlaceholder);
}

bool RegexMatcher::SearchPage(TextView pattern, std::string_view utf8Page) {
  return Run(pattern, utf8Page, true, false, true, true, false);
}

bool RegexMatcher::Run(TextView pattern, std::string_view subject, bool subjectIsUtf8,
                       bool caseSensitive, bool multiLine, bool global, bool quotePlaceholder) {
  // The last search's text makes room for this one: a worker searches page
  // after page of about one size.
  std::string room;
  if (m_matches && m_matches.use_count() == 1)
    room = std::move(const_cast<Matches&>(*m_matches).subject);  // NOLINT: made non-const
  Text patternText = quotePlaceholder ? ExpandQuotePlaceholder(pattern) : BytesToText(pattern);
  std::uint32_t options = PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS |
                          PCRE2_MATCH_UNSET_BACKREF | PCRE2_NO_UTF_CHECK;
  if (!caseSensitive) options |= PCRE2_CASELESS;
  if (multiLine) options |= PCRE2_MULTILINE;
  // A worker searches every page with the same pattern: compile it once.
  std::shared_ptr<const Compiled> reuse;
  if (m_compiled && m_compiled->code && m_compiled->pattern == patternText &&
      m_compiled->options == options)
    reuse = m_compiled;
  Clear();
  if (reuse) {
    m_compiled = std::move(reuse);
  } else {
    auto compiled = std::make_shared<Compiled>();
    compiled->pattern = std::move(patternText);
    compiled->options = options;
    const std::string source = WithoutDotAcrossLines(GbkToUtf8(compiled->pattern));
    pcre2_compile_context* compileContext = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(),
                                   options, &error, &errorOffset, compileContext);
    pcre2_compile_context_free(compileContext);
    // The interpreter runs the pattern when the JIT cannot.
    if (compiled->code) pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
    m_compiled = std::move(compiled);  // a rejected pattern stays readable
  }
  pcre2_code* code = m_compiled->code;
  if (code == nullptr) {
    // Kept for Replace, which gives the text back as it was.
    m_searched = subjectIsUtf8 ? Utf8ToGbk(subject) : BytesToText(subject);
    return false;
  }

  auto matches = std::make_shared<Matches>();
  // GBK converts to valid UTF-8, so the check can be left out on every match.
  matches->subject = std::move(room);
  if (subjectIsUtf8)
    Utf8ThroughGbk(subject, matches->subject);
  else
    matches->subject = GbkToUtf8(TextView(subject));
  std::uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  matches->groups = static_cast<int>(captures);
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  ThreadMatchState& state = MatchState();
  const auto* text = reinterpret_cast<PCRE2_SPTR>(matches->subject.data());
  const PCRE2_SIZE length = matches->subject.size();
  for (PCRE2_SIZE at = 0; at <= length;) {
    const int found = pcre2_match(code, text, length, at, PCRE2_NO_UTF_CHECK, data, state.context);
    if (found < 0) break;  // no further match, or a limit reached: keep what was found
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    matches->offsets.emplace_back(ovector, ovector + 2 * (captures + 1));
    if (!global) break;
    const PCRE2_SIZE start = ovector[0];
    const PCRE2_SIZE end = ovector[1];
    if (end > start) {
      at = end;
    } else if (end < length) {
      // An empty match: go on one character later, as ECMAScript does.
      at = end + Utf8Length(static_cast<unsigned char>(matches->subject[end]));
    } else {
      break;
    }
  }
  pcre2_match_data_free(data);
  m_matches = std::move(matches);
  return true;
}

Text RegexMatcher::PatternText() const {
  return m_compiled ? m_compiled->pattern : Text();
}

int RegexMatcher::MatchCount() const {
  return m_matches ? static_cast<int>(m_matches->offsets.size()) : 0;
}

Text RegexMatcher::MatchText(int i, int* position) const {
  if (position) *position = -1;
  if (!m_matches || i < 1) return {};
  return m_matches->Group(static_cast<std::size_t>(i) - 1, 0, position);
}

Text RegexMatcher::SubmatchText(int i, int j, int* position) const {
  if (position) *position = -1;
  if (!m_matches || i < 1 || j < 1) return {};
  return m_matches->Group(static_cast<std::size_t>(i) - 1, static_cast<std::size_t>(j), position);
}

int RegexMatcher::SubmatchCount() const {
  return m_matches && !m_matches->offsets.empty() ? m_matches->groups : 0;
}

Text RegexMatcher::Replace(TextView replacement) const {
  if (!m_matches) return m_searched;  // the pattern was refused
  const std::string& subject = m_matches->subject;
  const std::string with = GbkToUtf8(replacement);
  std::string out;
  PCRE2_SIZE copied = 0;
  for (const std::vector<PCRE2_SIZE>& match : m_matches->offsets) {
    const PCRE2_SIZE start = match[0];
    const PCRE2_SIZE end = match[1];
    out.append(subject, copied, start - copied);
    for (std::size_t k = 0; k < with.size(); ++k) {
      const char c = with[k];
      const char next = k + 1 < with.size() ? with[k + 1] : '\0';
      if (c != '$' || next == '\0') {
        out.push_back(c);
      } else if (next == '$') {
        out.push_back('$'), ++k;
      } else if (next == '&') {
        out.append(subject, start, end - start), ++k;
      } else if (next == '`') {
        out.append(subject, 0, start), ++k;
      } else if (next == '\'') {
        out.append(subject, end, std::string::npos), ++k;
      } else if (next >= '0' && next <= '9') {
        // Two digits when that group exists, else one; "$0" and absent groups
        // stay as written.
        int group = next - '0';
        std::size_t used = 1;
        const char third = k + 2 < with.size() ? with[k + 2] : '\0';
        if (third >= '0' && third <= '9' && group * 10 + (third - '0') <= m_matches->groups &&
            group * 10 + (third - '0') > 0) {
          group = group * 10 + (third - '0');
          used = 2;
        }
        if (group >= 1 && group <= m_matches->groups) {
          const PCRE2_SIZE gs = match[2 * static_cast<std::size_t>(group)];
          const PCRE2_SIZE ge = match[2 * static_cast<std::size_t>(group) + 1];
          if (gs != PCRE2_UNSET) out.append(subject, gs, ge - gs);
          k += used;
        } else {
          out.push_back(c);
        }
      } else {
        out.push_back(c);
      }
    }
    copied = end;
  }
  out.append(subject, copied, std::string::npos);
  return Utf8ToGbk(out);
}

}  // namespace fernwick
