/*
 * Decodes images from bytes or from a file's contents with Qt's image reader, keeps them in shared
 * QImage storage (ARGB32 when the picture has alpha, RGB32 when opaque), and encodes them back by
 * a format identifier. Bitmap makes writable images: empty transparent ones at a device pixel
 * ratio, converted copies of Qt pixels, or clones of a rectangle in units of another image. Width
 * and Height report units, pixels divided by the ratio. Every creating call drops the held image
 * first, so a failure leaves the object empty.
 */
#include "draw/image.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <cctype>
#include <cmath>
#include <cstring>

#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;
namespace {

// The storage of images with transparency: reads and writes see the colour
// of a transparent pixel, which premultiplied storage would lose. Opaque
// pictures stay without alpha, as they were encoded; Qt draws them faster.
constexpr QImage::Format kStorage = QImage::Format_ARGB32;
constexpr QImage::Format kOpaqueStorage = QImage::Format_RGB32;

struct Format {
  const char* id;
  const char* qtName;
};
// The identifiers by which images are saved, and Qt's writers for them.
constexpr Format kFormats[] = {
    {kFormatBmp, "bmp"}, {kFormatJpeg, "jpeg"}, {kFormatPng, "png"},
    {kFormatGif, "gif"}, {kFormatTiff, "tiff"},
};

// Each letter of `id` is upper-cased before it is compared with the table's identifiers, so "png"
// and "PNG" find the same upper-case entry; an unknown id gives nullptr.
const char* QtFormatOf(std::string_view id) {
  for (const Format& format : kFormats) {
    if (id.size() != std::string_view(format.id).size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < id.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(id[i])) == format.id[i];
    if (same) return format.qtName;
  }
  return nullptr;
}

}  // namespace

bool Image::LoadFromBytes(std::string_view bytes) {
  m_image.reset();
  if (!Started()) return false;
  if (bytes.empty()) return false;
  // Read in place: the decoder needs the bytes only while it runs.
  QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage decoded = reader.read();
  if (decoded.isNull()) return false;
  // Decoders give opaque pictures as RGB32 already: no converted copy.
  const QImage::Format storage = decoded.hasAlphaChannel() ? kStorage : kOpaqueStorage;
  if (decoded.format() != storage) decoded = decoded.convertToFormat(storage);
  m_image = std::make_shared<QImage>(std::move(decoded));
  return true;
}

bool Image::LoadFromFile(const Text& path) {
  QFile file(FromGbk(path));
  if (!file.open(QIODevice::ReadOnly)) {
    m_image.reset();
    return false;
  }
  const QByteArray data = file.readAll();
  return LoadFromBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

// Empty bytes when there is no image, the id is unknown or Qt has no writer for the format.
Bytes Image::SaveToBytes(std::string_view format) {
  if (!m_image) return {};
  const char* qtFormat = QtFormatOf(format);
  // No encoder for it: nothing.
  if (qtFormat == nullptr || !QImageWriter::supportedImageFormats().contains(qtFormat)) return {};
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, qtFormat);
  writer.write(*m_image);
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

unsigned Image::Width() const {
  if (!m_image) return 0;
  // Rounded to whole units: 150 pixels at ratio 1.5 give 100.
  return static_cast<unsigned>(std::lround(m_image->width() / m_image->devicePixelRatio()));
}

unsigned Image::Height() const {
  if (!m_image) return 0;
  return static_cast<unsigned>(std::lround(m_image->height() / m_image->devicePixelRatio()));
}

double Image::Ratio() const {
  return m_image ? m_image->devicePixelRatio() : 1;
}

bool Bitmap::CreateFromSize(int width, int height, double ratio) {
  m_image.reset();
  if (!Started()) return false;
  // The negated test also turns away a NaN ratio, which fails every comparison.
  if (width <= 0 || height <= 0 || !(ratio >= 1 && ratio <= 8)) return false;
  // Every unit whole in pixels: a fractional ratio rounds its size up.
  auto image = std::make_shared<QImage>(static_cast<int>(std::ceil(width * ratio)),
                                        static_cast<int>(std::ceil(height * ratio)), kStorage);
  if (image->isNull()) return false;
  image->setDevicePixelRatio(ratio);
  // A newly made QImage holds uninitialised memory, so it is cleared to transparent before anyone
  // reads it.
  image->fill(Qt::transparent);
  m_image = std::move(image);
  return true;
}

bool Bitmap::CreateFromPixels(const QImage& pixels) {
  m_image.reset();
  if (!Started()) return false;
  if (pixels.isNull()) return false;
  // Always converted to the alpha storage, opaque input included, so that pixel reads and writes
  // see one format.
  auto image = std::make_shared<QImage>(pixels.convertToFormat(kStorage));
  if (image->isNull()) return false;
  m_image = std::move(image);
  return true;
}

bool Bitmap::CloneFrom(const Image& source, int x, int y, int width, int height) {
  m_image.reset();
  if (!Started()) return false;
  const QImage* pixels = source.Pixels();
  if (pixels == nullptr) return false;
  // The unit rectangle (1, 1, 3, 3) at ratio 1.5 covers pixels 1 to 6 on each axis, a 5 by 5 area,
  // then is cut to the image.
  const QRect area =
      PixelsOf(QRect(x, y, width, height), pixels->devicePixelRatio()).intersected(pixels->rect());
  if (area.isEmpty()) return false;
  auto image = std::make_shared<QImage>(pixels->copy(area));  // the ratio with them
  if (image->isNull()) return false;
  m_image = std::move(image);
  return true;
}

bool Bitmap::CopyPixelsFrom(const Image& source) {
  const QImage* pixels = source.Pixels();
  // Sizes are compared in pixels, so images of equal units at different ratios do not match.
  if (!m_image || pixels == nullptr || pixels->size() != m_image->size()) return false;
  if (pixels->format() == m_image->format()) {
    const auto row =
        static_cast<std::size_t>(pixels->width()) * static_cast<std::size_t>(pixels->depth()) / 8;
    for (int y = 0; y < pixels->height(); ++y)
      std::memcpy(m_image->scanLine(y), pixels->constScanLine(y), row);
    return true;
  }
  // Different formats: the painter converts while it copies, and source mode replaces alpha
  // instead of blending.
  QPainter painter(m_image.get());
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, *pixels);
  return true;
}

Argb Bitmap::GetPixel(int x, int y) const {
  // Coordinates are pixels, not units; one outside the image gives 0, the same value as
  // transparent black.
  if (!m_image || !m_image->valid(x, y)) return 0;
  return static_cast<Argb>(m_image->pixel(x, y));
}

bool Bitmap::SetPixel(int x, int y, Argb colour) {
  if (!m_image || !m_image->valid(x, y)) return false;
  m_image->setPixel(x, y, static_cast<QRgb>(colour));
  return true;
}

}  // namespace fernwick::draw
