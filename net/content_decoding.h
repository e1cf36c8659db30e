// Decodes the body of an answer sent with a Content-Encoding, piece by piece
// as it arrives: gzip as gzip(1) reads it (one member or several; what
// follows the last member and is no member is ignored) and deflate as
// browsers take it (with the zlib wrapper or without). A body cut short or
// corrupt is told apart from one that came whole.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fernwick {

class ContentDecoder {
 public:
  enum class Status {
    Ok,
    TooLarge,  // the decoded bytes would pass the cap
    Damaged,   // not a stream of its coding, or one cut short
    Unknown,   // a coding the program never offers, or too many of them
  };

  // `contentEncoding`: the header's value, codings in the order they were
  // applied ("gzip", "x-gzip", "deflate", "identity", or a list of them).
  // `cap`: the most decoded bytes the body may have.
  ContentDecoder(std::string_view contentEncoding, std::size_t cap);
  ~ContentDecoder();
  ContentDecoder(const ContentDecoder&) = delete;
  ContentDecoder& operator=(const ContentDecoder&) = delete;

  // Ok until a coding is unknown or the bytes fed were not its stream.
  Status status() const { return m_status; }

  // Decodes the next bytes of the body, appending to `out`. Once a status is
  // not Ok, it stays.
  Status Feed(std::string_view bytes, std::string& out);
  // The decoded length a whole body announces, when it tells one (a single
  // gzip member does, at its end); 0 when it does not. Only a hint: what
  // follows the member, or a lie, makes it wrong.
  std::size_t SizeHint(std::string_view body) const;
  // At the end of the body: Damaged when a stream is not complete.
  Status Finish();

 private:
  class Stage;
  Status Pass(std::size_t stage, std::string_view bytes, std::string& out);

  // The codings in the order they are undone: the last applied first.
  std::vector<std::unique_ptr<Stage>> m_stages;
  std::size_t m_cap;
  Status m_status = Status::Ok;
};

}  // namespace fernwick
