/*
 * Keeps the theme background's colour, its placed picture and one stretched layer per window size,
 * made on std::async threads so the caller rarely waits. Prepare(bytes) may start a decoding
 * early, and Set takes it up when the bytes match. Both Set and SetColour feed m_decoded, the
 * shared future that Colour and Placed block on. Prepare(size, ratio) starts a layer task that
 * waits for m_decoded on its own thread. KeepPending moves a finished layer into m_stretched,
 * m_size and m_ratio; Set and SetColour call it first and then drop the layer.
 */
#include "skin/theme_picture.h"

#include <utility>

#include "skin/picture_colour.h"

namespace fernwick::skin {
namespace {

// Drawn as a render draws a stretched picture on its colour. Only reads
// `picture`, which other threads may read meanwhile.
draw::Bitmap Stretch(const draw::Bitmap& picture, ColorRef colour, QSize size, double ratio) {
  draw::Bitmap layer;
  // When the layer cannot be created, an empty bitmap is returned, and Stretched will try again on
  // its next call because an empty kept layer never matches.
  if (!layer.CreateFromSize(size.width(), size.height(), ratio)) return layer;
  draw::Graphics graphics;
  graphics.CreateOnImage(layer);
  // The colour fills the whole layer first, so with no picture the layer is plain colour.
  graphics.Clear(ToArgb(colour));
  if (!picture.IsEmpty())
    graphics.DrawImageRect(picture, 0, 0, static_cast<float>(size.width()),
                           static_cast<float>(size.height()));
  return layer;
}

}  // namespace

ThemePicture::ThemePicture() {
  // Gives m_decoded a ready value from the start, which Colour and Placed need before any Set.
  SetColour(0xFF000000);
}

ThemePicture::~ThemePicture() {
  Wait();
}

void ThemePicture::Prepare(std::string_view bytes) {
  // The caller's bytes may go: the decoding has its own.
  m_preparedBytes = std::make_shared<const Bytes>(bytes);
  // The task holds its own shared_ptr to the bytes, so they outlive a later reset of
  // m_preparedBytes.
  m_prepared = std::async(std::launch::async, [encoded = m_preparedBytes] {
                 draw::Bitmap decoded;
                 decoded.LoadFromBytes(encoded->view());
                 return decoded;
               }).share();
}

void ThemePicture::Set(std::string_view bytes, const Text& file, std::optional<ColorRef> colour,
                       skin_api::PictureMode mode) {
  // Waits for the pending layer so its future is used up; the next lines drop that layer because
  // it was made from the old picture.
  KeepPending();
  m_size = QSize();
  m_stretched = draw::Bitmap();
  std::shared_future<draw::Bitmap> prepared;
  // Prepare(b) then Set(b, empty file, ...) reuses the running decoding; any other bytes, or a
  // file, start a new one.
  if (file.empty() && m_preparedBytes && bytes == m_preparedBytes->view()) prepared = m_prepared;
  m_prepared = {};
  m_preparedBytes.reset();
  m_decoded =
      std::async(std::launch::async, [prepared, encoded = prepared.valid() ? Bytes() : Bytes(bytes),
                                      file, colour, mode] {
        draw::Bitmap decoded;
        if (prepared.valid())
          decoded = prepared.get();
        else if (!file.empty())
          decoded.LoadFromFile(file);
        else
          decoded.LoadFromBytes(encoded.view());
        Decoded picture;
        // A given colour is forced opaque: 0x00336699 becomes 0xFF336699. Without one, the colour
        // is measured from the decoded picture.
        picture.colour = colour ? (*colour | 0xFF000000) : PictureColour(decoded);
        picture.placed = PlacedPicture(std::move(decoded), picture.colour, mode);
        return picture;
      }).share();
}

void ThemePicture::SetColour(ColorRef colour) {
  KeepPending();
  m_size = QSize();
  m_stretched = draw::Bitmap();
  std::promise<Decoded> known;
  // An already ready future, so reads of this colour never block.
  known.set_value(Decoded{draw::Bitmap(), colour | 0xFF000000});
  m_decoded = known.get_future().share();
}

void ThemePicture::Wait() const {
  // wait on a default, invalid future is undefined, so each future is checked first.
  if (m_prepared.valid()) m_prepared.wait();
  if (m_decoded.valid()) m_decoded.wait();
  KeepPending();
}

void ThemePicture::KeepPending() const {
  // get also invalidates m_pending, so valid() means a layer is still owed.
  if (!m_pending.valid()) return;
  m_stretched = m_pending.get();
  m_size = m_pendingSize;
  m_ratio = m_pendingRatio;
  m_pendingSize = QSize();
}

const ThemePicture::Decoded& ThemePicture::Picture() const {
  // Blocks until the decoding under way has ended.
  return m_decoded.get();
}

ColorRef ThemePicture::Colour() const {
  return Picture().colour;
}

const draw::Bitmap& ThemePicture::Placed() const {
  return Picture().placed;
}

void ThemePicture::Prepare(QSize size, double ratio) {
  if (size.isEmpty()) return;
  // Nothing to do when a kept layer matches, or when the same size and ratio are already under
  // way.
  if ((size == m_size && ratio == m_ratio && !m_stretched.IsEmpty()) ||
      (m_pending.valid() && size == m_pendingSize && ratio == m_pendingRatio))
    return;
  KeepPending();  // the decoding goes on: the new layer waits for it on its own thread
  m_pendingSize = size;
  m_pendingRatio = ratio;
  // The task gets its own copy of m_decoded, so the wait for decoding happens off the caller's
  // thread.
  m_pending = std::async(std::launch::async, [decoded = m_decoded, size, ratio] {
    const Decoded& picture = decoded.get();
    return Stretch(picture.placed, picture.colour, size, ratio);
  });
}

const draw::Bitmap& ThemePicture::Stretched(QSize size, double ratio) const {
  // A pending layer of another size is left pending.
  if (m_pending.valid() && size == m_pendingSize && ratio == m_pendingRatio) KeepPending();
  // For example, Prepare(800x600) then Stretched(800x600) takes the pending layer, while
  // Stretched(1024x768) draws one now on the calling thread and replaces the kept one.
  if (size != m_size || ratio != m_ratio || m_stretched.IsEmpty()) {
    m_stretched = Stretch(Placed(), Colour(), size, ratio);
    m_size = size;
    m_ratio = ratio;
  }
  return m_stretched;
}

}  // namespace fernwick::skin
