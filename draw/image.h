// Images and bitmaps: decoded from bytes or files, encoded by format
// identifier, read and written pixel by pixel.
#pragma once

#include <QtGui/QImage>

#include <memory>
#include <string_view>

#include "draw/layer.h"
#include "text/text.h"

namespace fernwick::draw {

// The encoders' formats by their identifiers.
inline constexpr char kFormatBmp[] = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatJpeg[] = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatPng[] = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatGif[] = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatTiff[] = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";

class Graphics;

// Pixels are kept as ARGB that is not premultiplied, so that a transparent
// pixel keeps its colour through reads, writes and encoding; a picture
// decoded without alpha stays opaque.
class Image {
 public:
  virtual ~Image() = default;
  bool IsEmpty() const { return m_image == nullptr; }
  // Decodes the bytes; the image keeps what it needs, so the caller's bytes
  // may go at once.
  bool LoadFromBytes(std::string_view bytes);
  bool LoadFromFile(const Text& path);
  // Encodes by a format identifier ("{B96B3CAF-...}" for PNG); empty bytes
  // when no encoder has that format.
  Bytes SaveToBytes(std::string_view format);
  // The size in the coordinates it is drawn in: at a device pixel ratio
  // above 1 it holds more pixels than that.
  unsigned Width() const;
  unsigned Height() const;
  // Pixels per unit of its size: the screen's device pixel ratio for the
  // surfaces of a window on it, 1 for decoded pictures.
  double Ratio() const;

  // For the drawing layer itself and for tests.
  const QImage* Pixels() const { return m_image.get(); }

 protected:
  friend class Graphics;
  std::shared_ptr<QImage> m_image;
};

class Bitmap : public Image {
 public:
  // A transparent bitmap, 32 bits per pixel, of `ratio` pixels per unit
  // each way: drawing on it in units draws at that resolution.
  bool CreateFromSize(int width, int height, double ratio = 1);
  // A bitmap of pixels made elsewhere (a window grabbed from the screen),
  // with their device pixel ratio.
  bool CreateFromPixels(const QImage& pixels);
  // A copy of the rectangle of `source` (in its units) that lies inside it,
  // pixel for pixel, at its ratio.
  bool CloneFrom(const Image& source, int x, int y, int width, int height);
  // The pixels of `source`, which has this bitmap's size, written over this
  // bitmap's own: no new memory, which costs a page fault a page on its
  // first write. False, leaving it as it was, for another size.
  bool CopyPixelsFrom(const Image& source);
  // The stored pixel at (x, y): at a ratio above 1, pixels, not units.
  // 0 outside the bitmap.
  Argb GetPixel(int x, int y) const;
  bool SetPixel(int x, int y, Argb colour);
};

}  // namespace fernwick::draw
