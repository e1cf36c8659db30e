#include "net/content_decoding.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "text/text.h"

namespace fernwick {
namespace {

// Codings stacked deeper than this are no page's: a decoder a coding is the
// memory a server could make us spend.
constexpr std::size_t kMostCodings = 3;

bool IsGzipMagic(std::string_view bytes) {
  return static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// The two bytes of a zlib header: deflate with a window, and a check sum.
bool IsZlibHeader(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  const auto second = static_cast<unsigned char>(bytes[1]);
  return (first & 0x0F) == 8 && ((first << 8) | second) % 31 == 0;
}

}  // namespace

using Status = ContentDecoder::Status;
using Sink = std::function<Status(std::string_view)>;

// One coding undone: an inflate stream, and for gzip the members after it.
class ContentDecoder::Stage {
 public:
  explicit Stage(bool gzip) : m_gzip(gzip) {}
  ~Stage() {
    if (m_initialised) inflateEnd(&m_stream);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  bool gzip() const { return m_gzip; }

  // Inflates `bytes`, handing each piece of output to `put`.
  Status Feed(std::string_view bytes, const Sink& put) {
    // A byte that waited is read as the start of the next ones.
    std::string held;
    if (m_pending) {
      held.reserve(bytes.size() + 1);
      held.push_back(*m_pending);
      held.append(bytes.data(), bytes.size());
      m_pending.reset();
      bytes = held;
    }
    while (!bytes.empty() && !m_ended) {
      if (!m_inStream) {
        // Two bytes tell what comes: a member, a wrapper, or the end.
        if (bytes.size() < 2) {
          m_pending = bytes.front();
          return Status::Ok;
        }
        if (const Status begun = Begin(bytes); begun != Status::Ok) return begun;
        if (m_ended) break;
      }
      const Status inflated = Inflate(bytes, put);
      if (inflated != Status::Ok) return inflated;
    }
    return Status::Ok;
  }

  Status Finish() const {
    if (m_inStream) return Status::Damaged;
    // A byte that could have begun the first member, and nothing else.
    if (m_pending && m_streams == 0) return Status::Damaged;
    return Status::Ok;
  }

 private:
  // Starts the stream that `bytes` (two or more) begin, or ends the stage.
  Status Begin(std::string_view bytes) {
    int windowBits;
    if (m_gzip) {
      if (!IsGzipMagic(bytes)) {
        if (m_streams == 0) return Status::Damaged;
        m_ended = true;  // gzip(1) ignores what follows the last member
        return Status::Ok;
      }
      windowBits = 16 + MAX_WBITS;
    } else {
      windowBits = IsZlibHeader(bytes) ? MAX_WBITS : -MAX_WBITS;
    }
    const int result =
        m_initialised ? inflateReset2(&m_stream, windowBits) : inflateInit2(&m_stream, windowBits);
    if (result != Z_OK) return Status::Damaged;
    m_initialised = true;
    m_inStream = true;
    return Status::Ok;
  }

  // Inflates from the front of `bytes`, removing what it used: all of them,
  // or what the stream had when it ended.
  Status Inflate(std::string_view& bytes, const Sink& put) {
    std::array<unsigned char, 16384> out;
    // zlib counts in unsigned int; what is left waits for the next turn.
    const std::size_t given = std::min<std::size_t>(bytes.size(), 1u << 30);
    m_stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));  // NOLINT
    m_stream.avail_in = static_cast<uInt>(given);
    int result;
    do {
      m_stream.next_out = out.data();
      m_stream.avail_out = static_cast<uInt>(out.size());
      result = inflate(&m_stream, Z_NO_FLUSH);
      // What came before a fault is passed on first, so that the verdict
      // does not depend on how the body was cut into pieces.
      const std::size_t produced = out.size() - m_stream.avail_out;
      if (produced > 0) {
        const Status passed =
            put(std::string_view(reinterpret_cast<const char*>(out.data()), produced));
        if (passed != Status::Ok) return passed;
      }
      if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) return Status::Damaged;
    } while (result == Z_OK && (m_stream.avail_in > 0 || m_stream.avail_out == 0));
    bytes.remove_prefix(given - m_stream.avail_in);
    if (result == Z_STREAM_END) {
      m_inStream = false;
      ++m_streams;
      if (!m_gzip) m_ended = true;  // deflate is one stream
    } else if (result == Z_BUF_ERROR && m_stream.avail_in > 0) {
      return Status::Damaged;  // input left, and no way on
    }
    return Status::Ok;
  }

  const bool m_gzip;
  z_stream m_stream{};
  bool m_initialised = false;
  bool m_inStream = false;        // a stream has begun and not ended
  bool m_ended = false;           // what comes now is ignored
  int m_streams = 0;              // streams that ended
  std::optional<char> m_pending;  // a byte that cannot tell yet what it begins
};

ContentDecoder::ContentDecoder(std::string_view contentEncoding, std::size_t cap) : m_cap(cap) {
  std::vector<bool> codings;  // gzip or deflate, in the order applied
  for (std::size_t begin = 0; begin <= contentEncoding.size();) {
    const std::size_t end = std::min(contentEncoding.find(',', begin), contentEncoding.size());
    const std::string coding =
        AsciiLowered(TrimAsciiSpace(contentEncoding.substr(begin, end - begin)));
    begin = end + 1;
    if (coding.empty() || coding == "identity") continue;
    if (coding == "gzip" || coding == "x-gzip")
      codings.push_back(true);
    else if (coding == "deflate")
      codings.push_back(false);
    else
      m_status = Status::Unknown;
  }
  if (codings.size() > kMostCodings) m_status = Status::Unknown;
  if (m_status != Status::Ok) return;
  for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding)
    m_stages.push_back(std::make_unique<Stage>(*coding));
}

ContentDecoder::~ContentDecoder() = default;

Status ContentDecoder::Pass(std::size_t stage, std::string_view bytes, std::string& out) {
  if (stage == m_stages.size()) {
    if (out.size() + bytes.size() > m_cap) return Status::TooLarge;
    out.append(bytes);
    return Status::Ok;
  }
  return m_stages[stage]->Feed(bytes,
                               [&](std::string_view piece) { return Pass(stage + 1, piece, out); });
}

Status ContentDecoder::Feed(std::string_view bytes, std::string& out) {
  if (m_status == Status::Ok) m_status = Pass(0, bytes, out);
  return m_status;
}

std::size_t ContentDecoder::SizeHint(std::string_view body) const {
  // A gzip member ends with its decoded length, modulo 2^32, little-endian.
  constexpr std::size_t kSmallestMember = 18;
  if (m_status != Status::Ok || m_stages.size() != 1 || !m_stages[0]->gzip() ||
      body.size() < kSmallestMember || body.substr(0, 2) != "\x1f\x8b")
    return 0;
  const auto byte = [&](std::size_t i) {
    return static_cast<std::size_t>(static_cast<unsigned char>(body[body.size() - 4 + i]));
  };
  const std::size_t size = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  // Deflate shrinks nothing more than 1032 times; a claim past that or the
  // cap is no length.
  constexpr std::size_t kMostRatio = 1032;
  return size <= m_cap && size / kMostRatio <= body.size() ? size : 0;
}

Status ContentDecoder::Finish() {
  for (const std::unique_ptr<Stage>& stage : m_stages)
    if (m_status == Status::Ok) m_status = stage->Finish();
  return m_status;
}

}  // namespace fernwick
