// The program's three kinds of byte strings, kept apart by the compiler:
// Text (GBK, the program's own text), Bytes (raw bytes, as files and the
// network give them) and UTF-8 (std::string, as Qt, the terminal and the web
// speak it). Nothing converts between them by itself: a GBK text becomes
// UTF-8 only through the codec (text/codec.h), raw bytes become text only
// through BytesToText, and a string literal stands for ASCII, which all
// three write alike (a Chinese literal is UTF-8 and goes through Gbk()).
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

namespace fernwick {

class Text;

// A view of GBK bytes.
class TextView {
 public:
  using size_type = std::size_t;
  using const_iterator = std::string_view::const_iterator;
  static constexpr size_type npos = std::string_view::npos;

  constexpr TextView() = default;
  // A literal: ASCII.
  template <std::size_t N>
  constexpr TextView(const char (&literal)[N])  // NOLINT: literals convert
      : m_bytes(literal, std::char_traits<char>::length(literal)) {}
  TextView(const Text& text) noexcept;  // NOLINT: a text is viewed as it is
  // Bytes known to be GBK.
  constexpr explicit TextView(std::string_view gbk) : m_bytes(gbk) {}
  constexpr TextView(const char* data, size_type size) : m_bytes(data, size) {}

  constexpr size_type size() const { return m_bytes.size(); }
  constexpr size_type length() const { return m_bytes.size(); }
  constexpr bool empty() const { return m_bytes.empty(); }
  constexpr const char* data() const { return m_bytes.data(); }
  constexpr char operator[](size_type i) const { return m_bytes[i]; }
  constexpr char front() const { return m_bytes.front(); }
  constexpr char back() const { return m_bytes.back(); }
  constexpr const_iterator begin() const { return m_bytes.begin(); }
  constexpr const_iterator end() const { return m_bytes.end(); }

  constexpr TextView substr(size_type pos = 0, size_type n = npos) const {
    return TextView(m_bytes.substr(pos, n));
  }
  constexpr void remove_prefix(size_type n) { m_bytes.remove_prefix(n); }
  constexpr void remove_suffix(size_type n) { m_bytes.remove_suffix(n); }
  // Byte searches; the helpers of text.h search by character.
  constexpr size_type find(TextView s, size_type pos = 0) const {
    return m_bytes.find(s.m_bytes, pos);
  }
  constexpr size_type find(char c, size_type pos = 0) const { return m_bytes.find(c, pos); }
  constexpr size_type rfind(TextView s, size_type pos = npos) const {
    return m_bytes.rfind(s.m_bytes, pos);
  }
  constexpr size_type rfind(char c, size_type pos = npos) const { return m_bytes.rfind(c, pos); }
  constexpr size_type find_first_of(TextView s, size_type pos = 0) const {
    return m_bytes.find_first_of(s.m_bytes, pos);
  }
  constexpr size_type find_first_not_of(TextView s, size_type pos = 0) const {
    return m_bytes.find_first_not_of(s.m_bytes, pos);
  }
  constexpr bool starts_with(TextView s) const { return m_bytes.starts_with(s.m_bytes); }
  constexpr bool ends_with(TextView s) const { return m_bytes.ends_with(s.m_bytes); }

  // The GBK bytes themselves, for what works on bytes whatever they encode:
  // files, hashes, byte counts.
  constexpr std::string_view bytes() const { return m_bytes; }

  friend constexpr bool operator==(TextView a, TextView b) { return a.m_bytes == b.m_bytes; }
  friend constexpr std::strong_ordering operator<=>(TextView a, TextView b) {
    return a.m_bytes <=> b.m_bytes;
  }

 private:
  std::string_view m_bytes;
};

// GBK bytes (code page 936), the program's text. By convention a text ends at
// its first zero byte.
class Text {
 public:
  using size_type = std::size_t;
  using value_type = char;
  using iterator = std::string::iterator;
  using const_iterator = std::string::const_iterator;
  static constexpr size_type npos = std::string::npos;

  Text() = default;
  // A literal: ASCII.
  template <std::size_t N>
  Text(const char (&literal)[N]) : m_bytes(literal) {}  // NOLINT: literals convert
  Text(TextView view) : m_bytes(view.bytes()) {}        // NOLINT: a view is owned as it is
  Text(size_type count, char c) : m_bytes(count, c) {}
  // Bytes known to be GBK.
  explicit Text(std::string gbk) : m_bytes(std::move(gbk)) {}
  explicit Text(std::string_view gbk) : m_bytes(gbk) {}

  TextView view() const { return TextView(std::string_view(m_bytes)); }
  // The GBK bytes themselves (see TextView::bytes).
  const std::string& bytes() const& { return m_bytes; }
  std::string&& bytes() && { return std::move(m_bytes); }

  size_type size() const { return m_bytes.size(); }
  size_type length() const { return m_bytes.size(); }
  bool empty() const { return m_bytes.empty(); }
  size_type capacity() const { return m_bytes.capacity(); }
  const char* data() const { return m_bytes.data(); }
  char* data() { return m_bytes.data(); }
  const char* c_str() const { return m_bytes.c_str(); }
  char& operator[](size_type i) { return m_bytes[i]; }
  char operator[](size_type i) const { return m_bytes[i]; }
  char& front() { return m_bytes.front(); }
  char front() const { return m_bytes.front(); }
  char& back() { return m_bytes.back(); }
  char back() const { return m_bytes.back(); }
  iterator begin() { return m_bytes.begin(); }
  iterator end() { return m_bytes.end(); }
  const_iterator begin() const { return m_bytes.begin(); }
  const_iterator end() const { return m_bytes.end(); }

  void reserve(size_type n) { m_bytes.reserve(n); }
  void resize(size_type n, char c = '\0') { m_bytes.resize(n, c); }
  void clear() { m_bytes.clear(); }
  void push_back(char c) { m_bytes.push_back(c); }
  void pop_back() { m_bytes.pop_back(); }
  Text& append(TextView s) {
    m_bytes.append(s.bytes());
    return *this;
  }
  Text& append(size_type count, char c) {
    m_bytes.append(count, c);
    return *this;
  }
  Text& operator+=(TextView s) { return append(s); }
  Text& operator+=(char c) {
    m_bytes.push_back(c);
    return *this;
  }
  Text& insert(size_type pos, TextView s) {
    m_bytes.insert(pos, s.bytes());
    return *this;
  }
  Text& erase(size_type pos = 0, size_type n = npos) {
    m_bytes.erase(pos, n);
    return *this;
  }
  Text& replace(size_type pos, size_type n, TextView s) {
    m_bytes.replace(pos, n, s.bytes());
    return *this;
  }

  Text substr(size_type pos = 0, size_type n = npos) const { return Text(m_bytes.substr(pos, n)); }
  size_type find(TextView s, size_type pos = 0) const { return view().find(s, pos); }
  size_type find(char c, size_type pos = 0) const { return m_bytes.find(c, pos); }
  size_type rfind(TextView s, size_type pos = npos) const { return view().rfind(s, pos); }
  size_type rfind(char c, size_type pos = npos) const { return m_bytes.rfind(c, pos); }
  size_type find_first_of(TextView s, size_type pos = 0) const {
    return view().find_first_of(s, pos);
  }
  size_type find_first_not_of(TextView s, size_type pos = 0) const {
    return view().find_first_not_of(s, pos);
  }
  bool starts_with(TextView s) const { return view().starts_with(s); }
  bool ends_with(TextView s) const { return view().ends_with(s); }

  friend bool operator==(const Text& a, const Text& b) { return a.m_bytes == b.m_bytes; }
  friend std::strong_ordering operator<=>(const Text& a, const Text& b) {
    return a.m_bytes <=> b.m_bytes;
  }

 private:
  std::string m_bytes;
};

inline TextView::TextView(const Text& text) noexcept : m_bytes(text.bytes()) {}

inline Text operator+(TextView a, TextView b) {
  Text joined;
  joined.reserve(a.size() + b.size());
  joined.append(a);
  joined.append(b);
  return joined;
}
inline Text operator+(Text&& a, TextView b) {
  a.append(b);
  return std::move(a);
}
inline Text operator+(TextView a, char c) {
  Text joined(a);
  joined.push_back(c);
  return joined;
}
inline Text operator+(Text&& a, char c) {
  a.push_back(c);
  return std::move(a);
}
// A literal on either side of a text.
template <std::size_t N>
Text operator+(const char (&a)[N], TextView b) {
  return TextView(a) + b;
}
template <std::size_t N>
Text operator+(Text&& a, const char (&b)[N]) {
  a.append(TextView(b));
  return std::move(a);
}
template <std::size_t N>
Text operator+(TextView a, const char (&b)[N]) {
  return a + TextView(b);
}
inline bool operator==(const Text& a, TextView b) {
  return a.view() == b;
}
template <std::size_t N>
bool operator==(const Text& a, const char (&b)[N]) {
  return a.view() == TextView(b);
}
template <std::size_t N>
constexpr bool operator==(TextView a, const char (&b)[N]) {
  return a == TextView(b);
}

// Raw bytes, as a file or an answer holds them; may hold zero bytes.
class Bytes {
 public:
  using size_type = std::size_t;
  using value_type = char;
  static constexpr size_type npos = std::string::npos;

  Bytes() = default;
  // A literal: ASCII.
  template <std::size_t N>
  Bytes(const char (&literal)[N])  // NOLINT: literals convert
      : m_bytes(literal, std::char_traits<char>::length(literal)) {}
  explicit Bytes(std::string bytes) : m_bytes(std::move(bytes)) {}
  explicit Bytes(std::string_view bytes) : m_bytes(bytes) {}
  Bytes(size_type count, char c) : m_bytes(count, c) {}
  Bytes(const char* data, size_type size) : m_bytes(data, size) {}
  // A text's bytes, for a file or a request.
  static Bytes Of(TextView text) { return Bytes(text.bytes()); }

  std::string_view view() const { return m_bytes; }
  const std::string& bytes() const& { return m_bytes; }
  std::string&& bytes() && { return std::move(m_bytes); }
  // The buffer itself, for an API that writes into a std::string.
  std::string& buffer() { return m_bytes; }

  size_type size() const { return m_bytes.size(); }
  bool empty() const { return m_bytes.empty(); }
  size_type capacity() const { return m_bytes.capacity(); }
  const char* data() const { return m_bytes.data(); }
  char* data() { return m_bytes.data(); }
  const char* c_str() const { return m_bytes.c_str(); }
  char operator[](size_type i) const { return m_bytes[i]; }
  size_type find(char c, size_type pos = 0) const { return m_bytes.find(c, pos); }
  void reserve(size_type n) { m_bytes.reserve(n); }
  void resize(size_type n, char c = '\0') { m_bytes.resize(n, c); }
  void clear() { m_bytes.clear(); }
  Bytes& append(std::string_view bytes) {
    m_bytes.append(bytes);
    return *this;
  }
  Bytes& append(const char* data, size_type n) {
    m_bytes.append(data, n);
    return *this;
  }

  friend bool operator==(const Bytes& a, const Bytes& b) { return a.m_bytes == b.m_bytes; }
  template <std::size_t N>
  friend bool operator==(const Bytes& a, const char (&b)[N]) {
    return a.m_bytes == std::string_view(b, std::char_traits<char>::length(b));
  }

 private:
  std::string m_bytes;
};

// The bytes as they are, for test messages and logs.
std::ostream& operator<<(std::ostream& out, TextView text);
std::ostream& operator<<(std::ostream& out, const Bytes& bytes);

}  // namespace fernwick

template <>
struct std::hash<fernwick::Text> {
  std::size_t operator()(const fernwick::Text& text) const noexcept {
    return std::hash<std::string>()(text.bytes());
  }
};
