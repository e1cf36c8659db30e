// The theme's background picture, and what windows draw of it: its colour,
// the picture as placed (faded into that colour for the placements that
// fade) and, for stretched windows, the picture layer at a window's size.
//
// A program's first frame waits for all of it, so it is made on threads of
// its own while the window's widgets are built and shown: the decoding from
// the moment the theme is set, the layer from the moment a window is skinned
// at its size. Reading any of it waits for the work still under way. The
// picture is decoded once, into the storage it is painted from; each size's
// layer is made once and kept.
#pragma once

#include <QtCore/QSize>

#include <future>
#include <memory>
#include <optional>

#include "draw/draw.h"
#include "skin/metrics.h"
#include "text/text.h"

namespace fernwick::skin {

class ThemePicture {
 public:
  ThemePicture();
  ThemePicture(const ThemePicture&) = delete;
  ThemePicture& operator=(const ThemePicture&) = delete;
  ~ThemePicture();

  // Starts decoding a picture that a theme is about to be set with (the
  // program's photograph, while its window is built): Set with the same
  // bytes takes this decoding up.
  void Prepare(std::string_view bytes);
  // A picture to decode, from its bytes or, when `file` is not empty, from
  // that file; `colour` stands for the one measured from it when given. A
  // picture that does not decode leaves only the colour (black unless given).
  void Set(std::string_view bytes, const Text& file, std::optional<ColorRef> colour,
           skin_api::PictureMode mode);
  // No picture, only a colour.
  void SetColour(ColorRef colour);
  // Lets the work under way end; what it made is kept.
  void Wait() const;

  // Opaque (0xFF in the top byte).
  ColorRef Colour() const;
  // Empty without a picture.
  const draw::Bitmap& Placed() const;
  // Starts making the stretched layer of a window of `size` on a screen of
  // `ratio` pixels a unit, unless it is kept or under way.
  void Prepare(QSize size, double ratio = 1);
  // The picture stretched over its colour at `size` and `ratio`, as a
  // stretched window's picture layer: the one kept, the one under way or one
  // made now (and kept). Shared with the caller: never drawn on.
  const draw::Bitmap& Stretched(QSize size, double ratio = 1) const;

 private:
  struct Decoded {
    draw::Bitmap placed;
    ColorRef colour = 0xFF000000;
  };
  const Decoded& Picture() const;
  // Waits for the layer under way, if any, and keeps it.
  void KeepPending() const;

  std::shared_ptr<const Bytes> m_preparedBytes;
  std::shared_future<draw::Bitmap> m_prepared;  // the decoding of *m_preparedBytes
  std::shared_future<Decoded> m_decoded;        // always valid
  mutable QSize m_size;                         // of m_stretched
  mutable double m_ratio = 1;
  mutable draw::Bitmap m_stretched;
  mutable QSize m_pendingSize;
  mutable double m_pendingRatio = 1;
  mutable std::future<draw::Bitmap> m_pending;
};

}  // namespace fernwick::skin
