// A temporary folder removed with everything in it at the end of a test.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <stdlib.h>

namespace fernwick::testing {

class TempDir {
 public:
  // mkdtemp rewrites the six X's of the pattern in place with a unique suffix and creates that
  // directory, so m_path takes the rewritten buffer.
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fernwick-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
  }
  // Copies are deleted so that only one object ever removes the directory.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return m_path; }
  std::string Str() const { return m_path.string(); }

  void Write(std::string_view name, std::string_view bytes) const {
    // Binary mode writes the bytes unchanged, creating or truncating the file.
    std::ofstream(m_path / name, std::ios::binary) << bytes;
  }
  std::string Read(std::string_view name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

 private:
  std::filesystem::path m_path;
};

}  // namespace fernwick::testing
