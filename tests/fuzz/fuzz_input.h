// Cuts one fuzz input into several texts: each text is preceded by a length
// byte; the last one takes the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fernwick::fuzz {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : m_rest(reinterpret_cast<const char*>(data), size) {}

  std::string_view Next() {
    if (m_rest.empty()) return {};
    const std::size_t length = static_cast<unsigned char>(m_rest[0]) % 64;
    m_rest.remove_prefix(1);
    const std::string_view piece = m_rest.substr(0, length);
    m_rest.remove_prefix(piece.size());
    return piece;
  }
  std::string_view Rest() const { return m_rest; }
  int Number() {
    const std::string_view piece = Next();
    return piece.empty() ? 1 : static_cast<signed char>(piece[0]);
  }

 private:
  std::string_view m_rest;
};

}  // namespace fernwick::fuzz
