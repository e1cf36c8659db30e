/*
 * Wraps Qt to provide images, bitmaps, brushes, pens, paths, string formats, fonts, regions, and a
 * Graphics object that paints onto an image. Most calls store their outcome in one shared atomic
 * status that LastStatus reads back. Create and Load calls first check a process-wide token set by
 * StartDrawing, so StartDrawing must come before them or they fail with kNotInitialized. Images
 * keep their pixels in a shared QImage that Graphics paints into directly. Brushes either hand Qt
 * a QBrush or, for clamped textures and path gradients, draw themselves through Fill. Text arrives
 * and leaves as GBK and is converted to and from UTF-8 QStrings.
 */
#include "draw/draw.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QFontMetricsF>
#include <QtGui/QImageReader>
#include <QtGui/QImageWriter>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "text/codec.h"

namespace fernwick::draw {
namespace {

// Holds the status of the latest call that reports, from any thread or object. Each such call
// overwrites it, so it must be read right after the call of interest.
std::atomic<int> g_lastStatus{kOk};
// Token of the current drawing session. 0 means no session, and Started treats that as not
// initialised.
std::atomic<unsigned> g_token{0};

// Stores the status and gives whether it is success.
bool Done(int status) {
  // Returning the comparison lets callers write `return Done(kX);` to store the status and produce
  // their bool result at once. The result is false for every status but kOk.
  g_lastStatus.store(status);
  return status == kOk;
}

// Guards the Create and Load calls. It is true while a session token is set; otherwise it records
// kNotInitialized so the caller can just return false.
bool Started() {
  if (g_token.load() != 0) return true;
  Done(kNotInitialized);
  return false;
}

QColor Colour(Argb argb) {
  return QColor::fromRgba(static_cast<QRgb>(argb));  // QRgb is 0xAARRGGBB too
}

// Text values are GBK-encoded bytes while Qt needs UTF-8, so every path, font name and drawn
// string passes through here on its way to Qt.
QString FromGbk(const Text& text) {
  return QString::fromStdString(GbkToUtf8(text));
}

// Pairs a public format identifier with the name Qt's image reader and writer use for that format.
struct Format {
  const char* id;
  const char* qtName;
};
// The identifiers by which images are saved, and Qt's writers for them.
constexpr Format kFormats[] = {
    {kFormatBmp, "bmp"}, {kFormatJpeg, "jpeg"}, {kFormatPng, "png"},
    {kFormatGif, "gif"}, {kFormatTiff, "tiff"},
};

// Case-insensitive lookup from an identifier to a Qt writer name. Each character of `id` is
// upper-cased and compared with the stored identifier as it is, so a match needs the stored
// identifier's letters in upper case. An unknown id gives null.
const char* QtFormatOf(std::string_view id) {
  for (const Format& format : kFormats) {
    // Identifiers of different lengths cannot match.
    if (id.size() != std::string_view(format.id).size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < id.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(id[i])) == format.id[i];
    if (same) return format.qtName;
  }
  return nullptr;
}

// The style bits (bold, italic, underline, strikeout) on a font.
void ApplyStyle(QFont& font, int style) {
  font.setBold((style & kBold) != 0);
  font.setItalic((style & kItalic) != 0);
  font.setUnderline((style & kUnderline) != 0);
  font.setStrikeOut((style & kStrikeout) != 0);
}

// Reverse lookup from the name QImageReader reports to the public identifier. Readers not in the
// table give an empty string.
std::string IdOfQtFormat(const QByteArray& name) {
  for (const Format& format : kFormats)
    if (name == format.qtName) return format.id;
  return {};
}

// Blends each 8-bit channel on its own, on straight (not premultiplied) values: t = 0 gives a and
// t = 1 gives b. Example: a = 0xFF000000, b = 0xFFFFFFFF, t = 0.5 gives 127.5 per colour channel,
// rounded to 128, so 0xFF808080. The clamp keeps out-of-range t from spilling into the
// neighbouring channel.
Argb Lerp(Argb a, Argb b, double t) {
  const auto channel = [&](int shift) {
    const double x = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<Argb>(std::lround(std::clamp(x, 0.0, 255.0))) << shift;
  };
  return channel(24) | channel(16) | channel(8) | channel(0);
}

// The centre of mass of the area the path encloses.
QPointF Centroid(const QPainterPath& path) {
  // Shoelace sums over every fill polygon: `area` collects twice the signed area, and cx and cy
  // the first moments, so the centroid is moment / (3 * area). Example: the square
  // (0,0),(2,0),(2,2),(0,2) gives area 8 and cx 24, hence centroid x = 24 / 24 = 1.
  double area = 0, cx = 0, cy = 0;
  for (const QPolygonF& polygon : path.toFillPolygons()) {
    for (int i = 0; i < polygon.size(); ++i) {
      const QPointF a = polygon[i];
      const QPointF b = polygon[(i + 1) % polygon.size()];
      const double cross = a.x() * b.y() - b.x() * a.y();
      area += cross;
      cx += (a.x() + b.x()) * cross;
      cy += (a.y() + b.y()) * cross;
    }
  }
  // A path with no usable area, such as a line or pieces whose signed areas cancel, takes the
  // middle of its bounding box instead. This avoids dividing by zero.
  if (std::abs(area) < 1e-9) return path.boundingRect().center();
  return {cx / (3 * area), cy / (3 * area)};
}

}  // namespace

// Reads the status left by the most recent reporting call on any thread.
int LastStatus() {
  return g_lastStatus.load();
}

// Tokens count up from 1, so 0 never becomes a live token. Each call makes its token the current
// session, replacing any earlier one.
unsigned StartDrawing() {
  static std::atomic<unsigned> next{1};
  const unsigned token = next++;
  g_token.store(token);
  Done(kOk);
  return token;
}

// Ends the session only if `token` is still the current one, so a stale token from an earlier
// StartDrawing leaves a newer session running. The status is not touched.
void EndDrawing(unsigned token) {
  unsigned expected = token;
  g_token.compare_exchange_strong(expected, 0);
}

QString ResolveFamily(const QString& name) {
  // Windows names of the program's fonts and the installed families that
  // stand in for them.
  static const std::pair<const char*, const char*> kSubstitutes[] = {
      {"宋体", "AR PL UMing CN"},          {"SimSun", "AR PL UMing CN"},
      {"新宋体", "AR PL UMing CN"},        {"NSimSun", "AR PL UMing CN"},
      {"黑体", "WenQuanYi Micro Hei"},     {"SimHei", "WenQuanYi Micro Hei"},
      {"微软雅黑", "WenQuanYi Micro Hei"}, {"Microsoft YaHei", "WenQuanYi Micro Hei"},
  };
  const QStringList installed = QFontDatabase::families();
  for (const auto& [windows, local] : kSubstitutes) {
    if (name.compare(QString::fromUtf8(windows), Qt::CaseInsensitive) != 0) continue;
    if (installed.contains(QString::fromUtf8(local))) return QString::fromUtf8(local);
    // Either Chinese family will do when only one is installed.
    for (const char* other : {"WenQuanYi Micro Hei", "AR PL UMing CN"})
      if (installed.contains(QString::fromUtf8(other))) return QString::fromUtf8(other);
    return {};
  }
  // Any other name matches an installed family case-insensitively and comes back in the installed
  // spelling.
  for (const QString& family : installed)
    if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
  return {};
}

// --- Images ------------------------------------------------------------------

bool Image::LoadFromBytes(std::string_view bytes) {
  // The old image is dropped first, so any failure leaves the object empty rather than still
  // holding the previous picture.
  m_image.reset();
  if (!Started()) return false;
  if (bytes.empty()) return Done(kInvalidParameter);
  const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer;
  buffer.setData(data);
  QImageReader reader(&buffer);
  // The format is queried before read(), while the reader can still probe the buffer's header.
  const QByteArray format = reader.format();
  QImage decoded = reader.read();
  if (decoded.isNull()) return Done(kUnknownImageFormat);
  // Every loaded image is stored as premultiplied ARGB32, the same format bitmaps and texture
  // tiles use.
  m_image = std::make_shared<QImage>(decoded.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  // Remembers the source format, so SaveToBytes called without a format writes the same kind of
  // file.
  m_rawFormat = IdOfQtFormat(format);
  return Done(kOk);
}

bool Image::LoadFromFile(const Text& path) {
  // Any open failure is reported as kFileNotFound, including a file that exists but cannot be
  // read.
  QFile file(FromGbk(path));
  if (!file.open(QIODevice::ReadOnly)) {
    m_image.reset();
    // Started runs first so that a missing session reports kNotInitialized rather than
    // kFileNotFound.
    return Started() && Done(kFileNotFound);
  }
  const QByteArray data = file.readAll();
  return LoadFromBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

// Encodes into memory using `format`, or the remembered format when none is given. An empty result
// signals failure, and the status tells why.
Bytes Image::SaveToBytes(std::optional<std::string_view> format) {
  if (!m_image) {
    Done(kInvalidParameter);
    return {};
  }
  const char* qtFormat = QtFormatOf(format.value_or(m_rawFormat));
  // Both a known identifier and a Qt writer for it are required; a format whose Qt plugin is
  // absent reports kUnknownImageFormat.
  if (qtFormat == nullptr || !QImageWriter::supportedImageFormats().contains(qtFormat)) {
    Done(kUnknownImageFormat);  // no encoder for it
    return {};
  }
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, qtFormat);
  // Whatever the writer produced is returned even when writing fails; only the status tells the
  // two apart.
  Done(writer.write(*m_image) ? kOk : kGenericError);
  return Bytes(data.constData(), static_cast<std::size_t>(data.size()));
}

bool Image::SaveToFile(const Text& path, std::string_view format) {
  // An empty byte string counts as failure here, and SaveToBytes has already set the status.
  const Bytes bytes = SaveToBytes(format);
  if (bytes.empty()) return false;
  QFile file(FromGbk(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Done(kGenericError);
  const qint64 written = file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  // A short write is reported as kGenericError, and the file may then hold partial data.
  return Done(written == static_cast<qint64>(bytes.size()) ? kOk : kGenericError);
}

unsigned Image::Width() {
  // An empty image gives 0 with kInvalidParameter as the status, so callers should check
  // LastStatus to tell this apart.
  if (!m_image) return Done(kInvalidParameter), 0;
  Done(kOk);
  return static_cast<unsigned>(m_image->width());
}

unsigned Image::Height() {
  if (!m_image) return Done(kInvalidParameter), 0;
  Done(kOk);
  return static_cast<unsigned>(m_image->height());
}

bool Image::Dispose() {
  if (!m_image) return false;  // the status stays as it was
  m_image.reset();
  m_rawFormat.clear();
  return Done(kOk);
}

// Only the default pixel format is accepted. The new bitmap starts fully transparent and is tagged
// as PNG, so saving without a format writes a PNG.
bool Bitmap::CreateFromSize(int width, int height, int pixelFormat) {
  m_image.reset();
  if (!Started()) return false;
  if (width <= 0 || height <= 0 || pixelFormat != kDefaultPixelFormat)
    return Done(kInvalidParameter);
  auto image = std::make_shared<QImage>(width, height, QImage::Format_ARGB32_Premultiplied);
  // QImage yields a null image when it cannot allocate the pixels, and that is reported as out of
  // memory.
  if (image->isNull()) return Done(kOutOfMemory);
  image->fill(Qt::transparent);
  m_image = std::move(image);
  m_rawFormat = kFormatPng;
  return Done(kOk);
}

Argb Bitmap::GetPixel(int x, int y) {
  // valid() rejects coordinates outside the image, so an out-of-range read returns 0 with
  // kInvalidParameter.
  if (!m_image || !m_image->valid(x, y)) return Done(kInvalidParameter), 0;
  Done(kOk);
  // pixelColor undoes the premultiplication. Translucent colours therefore come back as straight
  // ARGB, within the rounding that premultiplied storage causes.
  return static_cast<Argb>(m_image->pixelColor(x, y).rgba());
}

bool Bitmap::SetPixel(int x, int y, Argb colour) {
  if (!m_image || !m_image->valid(x, y)) return Done(kInvalidParameter);
  m_image->setPixelColor(x, y, Colour(colour));
  return Done(kOk);
}

// --- Brushes -------------------------------------------------------------------

bool Brush::Delete() {
  // Deleting an already empty brush returns false without touching the status.
  if (!m_created) return false;
  m_created = false;
  return Done(kOk);
}

// The default fill paints the path with the brush's QBrush, so a subclass needs only ToQt unless
// it draws something a QBrush cannot express.
void Brush::Fill(QPainter& painter, const QPainterPath& path) const {
  painter.fillPath(path, ToQt());
}

bool SolidBrush::Create(Argb colour) {
  m_colour = colour;
  // A brush becomes created only inside a session; without one it stays empty and the status is
  // kNotInitialized.
  m_created = Started();
  return m_created && Done(kOk);
}

bool SolidBrush::SetColor(Argb colour) {
  if (!m_created) return Done(kInvalidParameter);
  m_colour = colour;
  return Done(kOk);
}

Argb SolidBrush::GetColor() {
  if (!m_created) return Done(kInvalidParameter), 0;
  Done(kOk);
  return m_colour;
}

QBrush SolidBrush::ToQt() const {
  return QBrush(Colour(m_colour));
}

bool LinearGradientBrush::Create(QPointF start, QPointF end, Argb startColour, Argb endColour,
                                 int wrapMode) {
  // Cleared first, so a failed re-creation leaves an empty brush rather than the previous
  // gradient.
  m_created = false;
  if (!Started()) return false;
  // Equal points give no direction to blend along, so they are refused.
  if (start == end || wrapMode < kTile || wrapMode > kClamp) return Done(kInvalidParameter);
  m_start = start;
  m_end = end;
  m_startColour = startColour;
  m_endColour = endColour;
  m_wrap = wrapMode;
  // Two stops give a plain start-to-end blend. SetPresetBlend and SetLinearBlend later replace
  // this list.
  m_stops = {{0.0, Colour(startColour)}, {1.0, Colour(endColour)}};
  m_created = true;
  return Done(kOk);
}

bool LinearGradientBrush::SetPresetBlend(const std::vector<Argb>& colours,
                                         const std::vector<float>& positions) {
  // The stops must begin at 0 and end at 1, with one position per colour; the positions in between
  // are passed to Qt as given.
  if (!m_created || colours.size() < 2 || colours.size() != positions.size() ||
      positions.front() != 0.0f || positions.back() != 1.0f)
    return Done(kInvalidParameter);
  m_stops.clear();
  for (std::size_t i = 0; i < colours.size(); ++i)
    m_stops.append({positions[i], Colour(colours[i])});
  return Done(kOk);
}

bool LinearGradientBrush::SetLinearBlend(float focus, float scale) {
  if (!m_created || focus < 0 || focus > 1 || scale < 0 || scale > 1)
    return Done(kInvalidParameter);
  // From the start colour to the blend `scale` of the way to the end colour
  // at `focus`, and back to the start colour.
  const QColor peak = Colour(Lerp(m_startColour, m_endColour, scale));
  // Example: focus 0.5 and scale 1 give the start colour at 0, the end colour at 0.5, and the
  // start colour again at 1.
  m_stops = {{0.0, Colour(m_startColour)}, {focus, peak}};
  // At focus 1 the peak sits on the last stop, so no stop back to the start colour is added.
  if (focus < 1) m_stops.append({1.0, Colour(m_startColour)});
  // At focus 0 the first stop shares position 0 with the peak. Giving it the peak colour makes the
  // blend start at the peak and fall back to the start colour.
  if (focus == 0) m_stops.front().second = peak;
  return Done(kOk);
}

QBrush LinearGradientBrush::ToQt() const {
  QLinearGradient gradient(m_start, m_end);
  gradient.setStops(m_stops);
  // Clamp pads with the end colours, plain tiling repeats, and every flip mode reflects, since a
  // blend along one axis has only one way to mirror.
  gradient.setSpread(m_wrap == kClamp  ? QGradient::PadSpread
                     : m_wrap == kTile ? QGradient::RepeatSpread
                                       : QGradient::ReflectSpread);
  return QBrush(gradient);
}

bool TextureBrush::Create(const Image& image, int wrapMode) {
  m_created = false;
  if (!Started()) return false;
  // The image must hold pixels; one that was disposed or never loaded is refused.
  if (!image.m_image || wrapMode < kTile || wrapMode > kClamp) return Done(kInvalidParameter);
  const QImage& source = *image.m_image;
  m_clamp = wrapMode == kClamp;
  const bool flipX = wrapMode == kTileFlipX || wrapMode == kTileFlipXY;
  const bool flipY = wrapMode == kTileFlipY || wrapMode == kTileFlipXY;
  if (!flipX && !flipY) {
    // QImage copies share their pixels until one is written, so the brush keeps the picture even
    // if the image is later disposed.
    m_tile = source;
  } else {
    // One tile of the pattern: the image beside its mirror image.
    const int w = source.width(), h = source.height();
    // Example: a 10×8 image in kTileFlipXY becomes a 20×16 tile, with mirrored copies in the other
    // three quadrants. Repeating this tile gives the flipped pattern.
    m_tile = QImage(flipX ? 2 * w : w, flipY ? 2 * h : h, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&m_tile);
    // Source mode copies pixels as they are, alpha included, instead of blending them onto the
    // tile's uninitialised contents.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, source);
    if (flipX) painter.drawImage(w, 0, source.mirrored(true, false));
    if (flipY) painter.drawImage(0, h, source.mirrored(false, true));
    if (flipX && flipY) painter.drawImage(w, h, source.mirrored(true, true));
  }
  m_created = true;
  return Done(kOk);
}

void TextureBrush::Fill(QPainter& painter, const QPainterPath& path) const {
  // The tiling modes are plain QBrush textures; only clamp needs drawing of its own.
  if (!m_clamp) return Brush::Fill(painter, path);
  // Clamped: the image once at the origin, nothing around it.
  painter.save();
  // The clip confines the image to the requested area, and save/restore removes that clip again
  // afterwards.
  painter.setClipPath(path, Qt::IntersectClip);
  // The image is drawn at (0, 0) in the painter's current coordinates, so the world transform
  // moves and scales it along with the shape.
  painter.drawImage(0, 0, m_tile);
  painter.restore();
}

QBrush TextureBrush::ToQt() const {
  // Pens and text lose the clamp mode, because a QBrush texture always repeats.
  return QBrush(m_tile);
}

bool PathGradientBrush::CreateFromPath(const GraphicsPath& path) {
  m_created = false;
  if (!Started()) return false;
  // A path with fewer than two elements cannot enclose anything to fill.
  if (path.ToQt().elementCount() < 2) return Done(kInvalidParameter);
  m_path = path.ToQt();
  // The centre starts at the area's centroid; SetCenterPoint can move it.
  m_centre = Centroid(m_path);
  m_created = true;
  return Done(kOk);
}

bool PathGradientBrush::SetCenterColor(Argb colour) {
  if (!m_created) return Done(kInvalidParameter);
  m_centreColour = colour;
  return Done(kOk);
}

bool PathGradientBrush::SetSurroundColors(const std::vector<Argb>& colours, int* count) {
  // At least one colour, and no more colours than path elements.
  if (!m_created || colours.empty() || static_cast<int>(colours.size()) > m_path.elementCount())
    return Done(kInvalidParameter);
  // The colours are averaged channel by channel into one surround colour that Fill blends towards.
  // Example: 0xFF0000FF and 0xFFFF0000 give red and blue 127.5 each, rounded to 128, so
  // 0xFF800080.
  double sums[4] = {};
  for (const Argb colour : colours)
    for (int c = 0; c < 4; ++c) sums[c] += (colour >> (8 * c)) & 0xFF;
  m_surroundColour = 0;
  for (int c = 0; c < 4; ++c)
    m_surroundColour |=
        static_cast<Argb>(std::lround(sums[c] / static_cast<double>(colours.size()))) << (8 * c);
  // `count` is optional; when given, it receives how many colours were taken.
  if (count) *count = static_cast<int>(colours.size());
  return Done(kOk);
}

bool PathGradientBrush::SetCenterPoint(QPointF centre) {
  if (!m_created) return Done(kInvalidParameter);
  m_centre = centre;
  return Done(kOk);
}

bool PathGradientBrush::SetFocusScales(float x, float y) {
  if (!m_created) return Done(kInvalidParameter);
  // Scales outside 0..1 are pulled into range. At 1 in both directions every step covers the whole
  // path and the last step paints it in the centre colour; at 0 the centre colour shrinks towards
  // the centre point.
  m_focusX = std::clamp(x, 0.0f, 1.0f);
  m_focusY = std::clamp(y, 0.0f, 1.0f);
  return Done(kOk);
}

void PathGradientBrush::Fill(QPainter& painter, const QPainterPath& target) const {
  // Scaled copies of the brush's path about its centre, from the boundary
  // (surround colour) in to the focus area (centre colour), each replacing
  // what lies below it on a surface of their own, so that translucent steps do
  // not pile up; then that surface goes onto the target inside `target`.
  const QTransform toDevice = painter.worldTransform();
  // The surface covers the brush path's bounding box in device pixels, so it is only as large as
  // the transformed path.
  const QRectF area = toDevice.map(m_path).boundingRect();
  const QRect pixels = area.toAlignedRect();
  // A path with no pixel area leaves the target untouched.
  if (pixels.isEmpty()) return;
  QImage surface(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  surface.fill(Qt::transparent);
  {
    QPainter steps(&surface);
    // With antialiasing off, Source mode writes whole pixels, so each smaller step cleanly
    // overwrites the larger one beneath it.
    steps.setRenderHint(QPainter::Antialiasing, false);
    steps.setCompositionMode(QPainter::CompositionMode_Source);
    // The combined transform maps brush coordinates to device pixels, then shifts them so the
    // box's top-left lands on surface pixel (0, 0).
    steps.translate(-pixels.topLeft());
    steps.setWorldTransform(toDevice, true);
    // About one step per pixel of the larger half-extent.
    const int count = std::clamp(static_cast<int>(std::max(area.width(), area.height())), 2, 512);
    // Steps run from the outside in, so each smaller copy overwrites the inner part of the larger
    // one.
    for (int i = count; i >= 0; --i) {
      const double t = static_cast<double>(i) / count;  // 1 at the boundary, 0 at the focus
      // Example: a focus scale of 0.5 at t = 0.5 scales the copy by 0.5 + 0.5 × 0.5 = 0.75 about
      // the centre.
      const double sx = m_focusX + (1 - m_focusX) * t;
      const double sy = m_focusY + (1 - m_focusY) * t;
      // A copy scaled to nothing has no area. This happens only at t = 0 with both focus scales 0.
      if (sx <= 0 && sy <= 0) continue;
      QTransform scale;
      scale.translate(m_centre.x(), m_centre.y());
      scale.scale(sx, sy);
      scale.translate(-m_centre.x(), -m_centre.y());
      // The colour runs from the surround colour at t = 1 to the centre colour at t = 0.
      steps.fillPath(scale.map(m_path), Colour(Lerp(m_centreColour, m_surroundColour, t)));
    }
  }
  painter.save();
  // Both clips are set while the world transform is still active, so the target area and the brush
  // path map into device space the same way the surface did.
  painter.setClipPath(target, Qt::IntersectClip);
  painter.setClipPath(m_path, Qt::IntersectClip);
  // The identity transform is used because the surface is already in device pixels.
  painter.setWorldTransform(QTransform());
  painter.drawImage(pixels.topLeft(), surface);
  painter.restore();
}

QBrush PathGradientBrush::ToQt() const {
  // Qt cannot express this gradient as a QBrush, so pens and text get the centre colour alone.
  return QBrush(Colour(m_centreColour));
}

// --- Pens, paths, formats, fonts, regions ----------------------------------------

bool Pen::Create(Argb colour, float width, int unit) {
  m_created = false;
  if (!Started()) return false;
  if (width < 0 || unit < kUnitWorld || unit > kUnitPoint) return Done(kInvalidParameter);
  // Pens get flat caps and mitre joins.
  m_pen = QPen(Colour(colour), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  m_created = true;
  return Done(kOk);
}

bool Pen::CreateFromBrush(const Brush& brush, float width, int unit) {
  m_created = false;
  if (!Started()) return false;
  if (brush.IsEmpty() || width < 0 || unit < kUnitWorld || unit > kUnitPoint)
    return Done(kInvalidParameter);
  // The pen takes the brush's QBrush, so clamped textures and path gradients stroke in their ToQt
  // forms.
  m_pen = QPen(brush.ToQt(), width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  m_created = true;
  return Done(kOk);
}

bool Pen::SetWidth(float width) {
  if (!m_created || width < 0) return Done(kInvalidParameter);
  m_pen.setWidthF(width);
  return Done(kOk);
}

bool Pen::Delete() {
  if (!m_created) return false;
  m_created = false;
  return Done(kOk);
}

bool GraphicsPath::Create(int fillMode) {
  m_created = false;
  if (!Started()) return false;
  // Alternate maps to Qt's odd-even rule and Winding to the nonzero rule.
  if (fillMode != kAlternate && fillMode != kWinding) return Done(kInvalidParameter);
  m_path = QPainterPath();
  m_path.setFillRule(fillMode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
  m_figureOpen = false;
  m_created = true;
  return Done(kOk);
}

bool GraphicsPath::Reset() {
  if (!m_created) return Done(kInvalidParameter);
  // Replacing the path would drop its fill rule, so the rule is carried over.
  const Qt::FillRule rule = m_path.fillRule();
  m_path = QPainterPath();
  m_path.setFillRule(rule);
  m_figureOpen = false;
  return Done(kOk);
}

bool GraphicsPath::CloseFigure() {
  if (!m_created) return Done(kInvalidParameter);
  // Only an open figure is closed; the cleared flag makes the next line start a new figure.
  if (m_figureOpen) m_path.closeSubpath();
  m_figureOpen = false;
  return Done(kOk);
}

bool GraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
  if (!m_created) return Done(kInvalidParameter);
  // Within an open figure the line joins the figure's last point.
  if (m_figureOpen)
    m_path.lineTo(x1, y1);
  else
    m_path.moveTo(x1, y1);
  m_path.lineTo(x2, y2);
  m_figureOpen = true;
  return Done(kOk);
}

bool GraphicsPath::AddArc(float x, float y, float width, float height, float startAngle,
                          float sweepAngle) {
  if (!m_created || width <= 0 || height <= 0) return Done(kInvalidParameter);
  // Angles are in degrees. When a figure is open, arcMoveTo on a scratch path finds where the arc
  // starts, so the figure gets a connecting line to it instead of a jump.
  const QRectF box(x, y, width, height);
  // Qt counts angles counter-clockwise on screen; these go clockwise.
  if (m_figureOpen) {
    QPainterPath start;
    start.arcMoveTo(box, -startAngle);
    m_path.lineTo(start.currentPosition());
  } else {
    m_path.arcMoveTo(box, -startAngle);
  }
  // Negating both angles turns the clockwise start and sweep into Qt's counter-clockwise terms.
  // For example, start 90 and sweep 90 run from the bottom of the box to its left.
  m_path.arcTo(box, -startAngle, -sweepAngle);
  m_figureOpen = true;
  return Done(kOk);
}

bool GraphicsPath::AddRectangle(float x, float y, float width, float height) {
  if (!m_created || width < 0 || height < 0) return Done(kInvalidParameter);
  // A closed shape ends any open figure, so the next line starts a new one.
  m_path.addRect(x, y, width, height);
  m_figureOpen = false;
  return Done(kOk);
}

bool GraphicsPath::AddEllipse(float x, float y, float width, float height) {
  if (!m_created || width < 0 || height < 0) return Done(kInvalidParameter);
  m_path.addEllipse(QRectF(x, y, width, height));
  m_figureOpen = false;
  return Done(kOk);
}

bool GraphicsPath::AddRoundedRectangle(float x, float y, float width, float height, int roundness) {
  if (!m_created) return Done(kInvalidParameter);
  // roundness is a percentage of the width and height, giving the corner ellipse's size, truncated
  // and at least 1. Example: a 200×100 rectangle at roundness 20 gives corner ellipses 40×20.
  roundness = std::clamp(roundness, 1, 100);
  const float w = std::max(1.0f, std::trunc(width * static_cast<float>(roundness) / 100.0f));
  const float h = std::max(1.0f, std::trunc(height * static_cast<float>(roundness) / 100.0f));
  // Corners go clockwise from the top right. The figure stays open after the first arc, so each
  // later AddArc is joined to the previous one by a straight side, and CloseFigure draws the last
  // side.
  AddArc(x + width - w, y, w, h, 270, 90);
  AddArc(x + width - w, y + height - h, w, h, 0, 90);
  AddArc(x, y + height - h, w, h, 90, 90);
  AddArc(x, y, w, h, 180, 90);
  return CloseFigure();
}

bool GraphicsPath::AddRoundRect(float x, float y, float width, float height, int r) {
  if (!m_created) return Done(kInvalidParameter);
  // r is a fixed corner diameter in path units, clamped to 1..100, rather than a percentage as in
  // AddRoundedRectangle.
  const float d = static_cast<float>(std::clamp(r, 1, 100));
  AddArc(x + width - d, y, d, d, 270, 90);
  AddArc(x + width - d, y + height - d, d, d, 0, 90);
  AddArc(x, y + height - d, d, d, 90, 90);
  AddArc(x, y, d, d, 180, 90);
  return CloseFigure();
}

bool GraphicsPath::AddString(const Text& text, const FontFamily& family, int style, int emSize,
                             QRectF layout, const StringFormat* format) {
  // An unresolved family has an empty name and is refused.
  if (!m_created || family.ToQt().isEmpty()) return Done(kInvalidParameter);
  QFont font(family.ToQt());
  // The em size is taken as a pixel size, at least 1.
  font.setPixelSize(std::max(1, emSize));
  ApplyStyle(font, style);
  const QString string = FromGbk(text);
  const QFontMetricsF metrics(font);
  const double width = metrics.horizontalAdvance(string);
  double left = layout.left();
  // addText places the baseline at `top`, so adding the ascent puts the top of the text at the
  // layout's top edge.
  double top = layout.top() + metrics.ascent();
  const int alignment = format ? format->Alignment() : kNear;
  const int lineAlignment = format ? format->LineAlignment() : kNear;
  // Alignment uses the width of the whole string on one line, because the text is not wrapped
  // here. Example: an 80-wide string centred in a 100-wide layout moves right by 10.
  if (alignment == kCenter) left += (layout.width() - width) / 2;
  if (alignment == kFar) left += layout.width() - width;
  if (lineAlignment == kCenter) top += (layout.height() - metrics.height()) / 2;
  if (lineAlignment == kFar) top += layout.height() - metrics.height();
  m_path.addText(left, top, font, string);
  m_figureOpen = false;
  return Done(kOk);
}

bool GraphicsPath::Delete() {
  if (!m_created) return false;
  m_created = false;
  m_path = QPainterPath();
  return Done(kOk);
}

int GraphicsPath::PointCount() const {
  return m_created ? m_path.elementCount() : 0;
}

bool StringFormat::Create(int flags, int /*language*/) {
  // The language is ignored; without a session the format is not created.
  m_created = Started();
  m_flags = flags;
  return m_created && Done(kOk);
}

bool StringFormat::SetFlags(int flags) {
  if (!m_created) return Done(kInvalidParameter);
  m_flags = flags;
  return Done(kOk);
}

bool StringFormat::SetAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return Done(kInvalidParameter);
  m_alignment = alignment;
  return Done(kOk);
}

bool StringFormat::SetLineAlignment(int alignment) {
  if (!m_created || alignment < kNear || alignment > kFar) return Done(kInvalidParameter);
  m_lineAlignment = alignment;
  return Done(kOk);
}

bool StringFormat::SetTrimming(int trimming) {
  if (!m_created || trimming < kTrimNone || trimming > kTrimEllipsisPath)
    return Done(kInvalidParameter);
  m_trimming = trimming;
  return Done(kOk);
}

bool StringFormat::Delete() {
  if (!m_created) return false;
  m_created = false;
  return Done(kOk);
}

bool FontFamily::CreateFromName(const Text& name) {
  // Cleared first, so a failed lookup leaves the family empty, which AddString and FamilyName
  // treat as invalid.
  m_family.clear();
  if (!Started()) return false;
  m_family = ResolveFamily(FromGbk(name));
  return Done(m_family.isEmpty() ? kFontFamilyNotFound : kOk);
}

Text FontFamily::FamilyName() const {
  // The name is returned even when empty, with kInvalidParameter as the status.
  Done(m_family.isEmpty() ? kInvalidParameter : kOk);
  return Utf8ToGbk(m_family.toStdString());
}

bool FontFamily::Delete() {
  if (m_family.isEmpty()) return false;
  m_family.clear();
  return Done(kOk);
}

bool Font::CreateFromFamilyName(const Text& name, float size, int style, int unit) {
  m_created = false;
  FontFamily family;
  // The family lookup on a local object sets the status itself; a family that is not installed
  // fails here with kFontFamilyNotFound.
  if (!family.CreateFromName(name)) return false;
  if (size <= 0 || unit < kUnitWorld || unit > kUnitPoint) return Done(kInvalidParameter);
  m_font = QFont(family.ToQt());
  // Point sizes are kept exact. Every other unit becomes a whole pixel size of at least 1; for
  // example, size 12.6 becomes 13 pixels.
  if (unit == kUnitPoint)
    m_font.setPointSizeF(size);
  else
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  ApplyStyle(m_font, style);
  m_style = style;
  m_size = size;
  m_created = true;
  return Done(kOk);
}

bool Font::Delete() {
  if (!m_created) return false;
  m_created = false;
  return Done(kOk);
}

namespace {

// An infinite area stands in as a very large rectangle.
QPainterPath Everything() {
  QPainterPath everything;
  everything.addRect(-1e7, -1e7, 2e7, 2e7);
  return everything;
}

// An infinite current area is replaced by the large rectangle, so every listed mode gives a finite
// result. *infinite is set only when an unlisted mode passes the current area through unchanged.
QPainterPath CombinePaths(const QPainterPath& current, bool currentInfinite,
                          const QPainterPath& other, int mode, bool* infinite) {
  *infinite = false;
  const QPainterPath a = currentInfinite ? Everything() : current;
  switch (mode) {
    case kReplace: return other;
    case kIntersect: return a.intersected(other);
    case kUnion: return a.united(other);
    // Exclusive or is the union minus the overlap.
    case kXor: return a.united(other).subtracted(a.intersected(other));
    case kExclude: return a.subtracted(other);
    // Complement keeps the part of `other` that lies outside the current area.
    case kComplement: return other.subtracted(a);
    default: *infinite = currentInfinite; return current;
  }
}

}  // namespace

bool Region::MakeInfinite() {
  // An infinite region keeps an empty path and relies on the flag; m_area means something only
  // while the flag is clear.
  m_area = QPainterPath();
  m_infinite = true;
  return Done(kOk);
}

bool Region::MakeEmpty() {
  m_area = QPainterPath();
  m_infinite = false;
  return Done(kOk);
}

bool Region::CreateRect(QRectF rect) {
  m_area = QPainterPath();
  m_area.addRect(rect);
  m_infinite = false;
  return Done(kOk);
}

bool Region::CreatePath(const GraphicsPath& path) {
  if (path.IsEmpty()) return Done(kInvalidParameter);
  m_area = path.ToQt();
  m_infinite = false;
  return Done(kOk);
}

bool Region::Combine(const Region& other, int mode) {
  // The modes form one contiguous range from kReplace to kComplement.
  if (mode < kReplace || mode > kComplement) return Done(kInvalidParameter);
  if (mode == kReplace) {
    *this = other;
    return Done(kOk);
  }
  bool infinite = false;
  // An infinite operand becomes the large rectangle, so the result is finite even when both sides
  // were infinite.
  m_area = CombinePaths(m_area, m_infinite, other.m_infinite ? Everything() : other.m_area, mode,
                        &infinite);
  m_infinite = infinite;
  return Done(kOk);
}

bool Region::IsVisible(float x, float y) const {
  Done(kOk);
  return m_infinite || m_area.contains(QPointF(x, y));
}

// --- Graphics ----------------------------------------------------------------

Graphics::~Graphics() {
  // Ends painting so the image is complete and the painter lets go of it.
  Delete();
}

bool Graphics::CreateOnImage(Image& image) {
  // Any earlier target is released first, so a failure leaves the object without a painter.
  Delete();
  if (!Started()) return false;
  if (!image.m_image) return Done(kInvalidParameter);
  // The pixel pointer is shared with the Image. Drawing changes the Image's pixels directly, and
  // they stay alive while painting even if the Image is disposed.
  m_target = image.m_image;
  m_painter = std::make_unique<QPainter>(m_target.get());
  m_painter->setRenderHint(QPainter::TextAntialiasing);
  // A new target starts unclipped.
  m_clip.reset();
  return Done(m_painter->isActive() ? kOk : kGenericError);
}

bool Graphics::Delete() {
  if (!m_painter) return false;
  m_painter->end();
  m_painter.reset();
  m_target.reset();
  return Done(kOk);
}

bool Graphics::Begin() {
  // Drawing calls use this as their guard: it is true when there is a painter; otherwise it
  // records kInvalidParameter and returns false.
  return m_painter != nullptr || Done(kInvalidParameter);
}

bool Graphics::SetSmoothingMode(int mode) {
  if (!Begin()) return false;
  // AntiAlias (4) and HighQuality (2) smooth; Default, HighSpeed and None do not.
  m_painter->setRenderHint(QPainter::Antialiasing, mode == kSmoothingAntiAlias || mode == 2);
  return Done(kOk);
}

bool Graphics::SetInterpolationMode(int mode) {
  if (!Begin()) return false;
  // NearestNeighbor (5) is the only mode without smoothing between pixels.
  m_painter->setRenderHint(QPainter::SmoothPixmapTransform, mode != 5);
  return Done(kOk);
}

bool Graphics::SetCompositingQuality(int /*mode*/) {
  return Begin() && Done(kOk);
}

bool Graphics::SetPixelOffsetMode(int /*mode*/) {
  return Begin() && Done(kOk);
}

bool Graphics::Clear(Argb colour) {
  if (!Begin()) return false;
  m_painter->save();
  // Source mode and the identity transform make Clear replace every pixel, alpha included,
  // whatever the transform. The current clip still applies.
  m_painter->setCompositionMode(QPainter::CompositionMode_Source);
  m_painter->setWorldTransform(QTransform());
  m_painter->fillRect(m_target->rect(), Colour(colour));
  m_painter->restore();
  return Done(kOk);
}

bool Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2) {
  if (!Begin() || pen.IsEmpty()) return Done(kInvalidParameter);
  // The pen stays set on the painter after the call returns.
  m_painter->setPen(pen.ToQt());
  m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
  return Done(kOk);
}

bool Graphics::DrawRectangle(const Pen& pen, float x, float y, float width, float height) {
  if (!Begin() || pen.IsEmpty()) return Done(kInvalidParameter);
  m_painter->setPen(pen.ToQt());
  // With no brush set, the rectangle is only outlined.
  m_painter->setBrush(Qt::NoBrush);
  m_painter->drawRect(QRectF(x, y, width, height));
  return Done(kOk);
}

bool Graphics::DrawPath(const Pen& pen, const GraphicsPath& path) {
  if (!Begin() || pen.IsEmpty() || path.IsEmpty()) return Done(kInvalidParameter);
  // strokePath uses the given pen without changing the painter's own pen.
  m_painter->strokePath(path.ToQt(), pen.ToQt());
  return Done(kOk);
}

bool Graphics::FillPath(const Brush& brush, const GraphicsPath& path) {
  if (!Begin() || brush.IsEmpty() || path.IsEmpty()) return Done(kInvalidParameter);
  // Goes through the brush, so clamped textures and path gradients draw themselves while other
  // brushes fill with their QBrush.
  brush.Fill(*m_painter, path.ToQt());
  return Done(kOk);
}

bool Graphics::FillRectangle(const Brush& brush, float x, float y, float width, float height) {
  if (!Begin() || brush.IsEmpty()) return Done(kInvalidParameter);
  QPainterPath rect;
  rect.addRect(x, y, width, height);
  brush.Fill(*m_painter, rect);
  return Done(kOk);
}

namespace {

// The text as it fits the layout: on one line when asked or when wrapping is
// off, trimmed with an ellipsis when asked.
QString Fitted(const QString& text, const QFont& font, QRectF layout, const StringFormat* format) {
  // Without a format the trimming is by character, which leaves the text as it is here.
  const int trimming = format ? format->Trimming() : kTrimCharacter;
  // With no width there is nothing to trim against, so the text is returned whole.
  if (layout.width() <= 0) return text;
  if (trimming == kTrimEllipsisCharacter || trimming == kTrimEllipsisWord)
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, layout.width());
  if (trimming == kTrimEllipsisPath)
    return QFontMetricsF(font).elidedText(text, Qt::ElideMiddle, layout.width());
  return text;
}

int QtFlags(const StringFormat* format) {
  const int alignment = format ? format->Alignment() : kNear;
  const int line = format ? format->LineAlignment() : kNear;
  // Near, centre and far map to left or top, centre, and right or bottom.
  int flags = alignment == kCenter ? Qt::AlignHCenter
              : alignment == kFar  ? Qt::AlignRight
                                   : Qt::AlignLeft;
  flags |= line == kCenter ? Qt::AlignVCenter : line == kFar ? Qt::AlignBottom : Qt::AlignTop;
  // Wrapping is on unless the format carries the no-wrap flag.
  if (!format || (format->Flags() & kStringFormatNoWrap) == 0) flags |= Qt::TextWordWrap;
  return flags;
}

}  // namespace

bool Graphics::DrawString(const Text& text, const Font& font, const Brush& brush, QRectF layout,
                          const StringFormat* format) {
  if (!Begin() || font.IsEmpty() || brush.IsEmpty()) return Done(kInvalidParameter);
  const QString string = Fitted(FromGbk(text), font.ToQt(), layout, format);
  m_painter->setFont(font.ToQt());
  // Qt draws text with the pen, so the brush becomes a width-1 pen through its QBrush.
  m_painter->setPen(QPen(brush.ToQt(), 1));
  // A layout with no width or no height is treated as a point. The text starts there with its top
  // at the point, unaligned and unwrapped.
  if (layout.width() <= 0 || layout.height() <= 0)
    m_painter->drawText(layout.topLeft() + QPointF(0, QFontMetricsF(font.ToQt()).ascent()), string);
  else
    m_painter->drawText(layout, QtFlags(format), string);
  return Done(kOk);
}

bool Graphics::MeasureString(const Text& text, const Font& font, QRectF layout,
                             const StringFormat* format, QRectF* bounds) {
  if (!Begin() || font.IsEmpty() || bounds == nullptr) return Done(kInvalidParameter);
  const QString string = Fitted(FromGbk(text), font.ToQt(), layout, format);
  const QFontMetricsF metrics(font.ToQt());
  // With no width, a 1e6 square gives the text room to spread instead of wrapping against a
  // zero-width box.
  const QRectF room = layout.width() > 0 ? layout : QRectF(layout.topLeft(), QSizeF(1e6, 1e6));
  *bounds = metrics.boundingRect(room, QtFlags(format), string);
  return Done(kOk);
}

bool Graphics::DrawImage(const Image& image, float x, float y) {
  if (!Begin() || !image.m_image) return Done(kInvalidParameter);
  m_painter->drawImage(QPointF(x, y), *image.m_image);
  return Done(kOk);
}

bool Graphics::DrawImageRect(const Image& image, float x, float y, float width, float height,
                             int unit) {
  // Only pixel units are accepted, and the whole image is scaled into the destination rectangle.
  if (!Begin() || !image.m_image || unit != kUnitPixel) return Done(kInvalidParameter);
  m_painter->drawImage(QRectF(x, y, width, height), *image.m_image, QRectF(image.m_image->rect()));
  return Done(kOk);
}

// `deviceArea` must already be in device coordinates. The clip is kept in m_clip in device space,
// and no value means unclipped.
bool Graphics::Combine(const QPainterPath& deviceArea, int mode) {
  if (mode < kReplace || mode > kComplement) return Done(kInvalidParameter);
  bool infinite = false;
  const QPainterPath combined = CombinePaths(m_clip.value_or(QPainterPath()), !m_clip.has_value(),
                                             deviceArea, mode, &infinite);
  if (infinite) {
    m_clip.reset();
    m_painter->setClipping(false);
  } else {
    m_clip = combined;
    const QTransform world = m_painter->worldTransform();
    // setClipPath maps its path through the world transform. Setting it under the identity keeps
    // the device-space clip in place, and the transform is then restored.
    m_painter->setWorldTransform(QTransform());
    // ReplaceClip is used because m_clip already holds the combined result.
    m_painter->setClipPath(combined, Qt::ReplaceClip);
    m_painter->setWorldTransform(world);
  }
  return Done(kOk);
}

bool Graphics::SetClipPath(const GraphicsPath& path, int mode) {
  if (!Begin() || path.IsEmpty()) return Done(kInvalidParameter);
  // The path is mapped with the transform in force now, so a later transform change does not move
  // the clip.
  return Combine(m_painter->worldTransform().map(path.ToQt()), mode);
}

bool Graphics::SetClipRect(float x, float y, float width, float height, int mode) {
  if (!Begin()) return false;
  QPainterPath rect;
  rect.addRect(x, y, width, height);
  return Combine(m_painter->worldTransform().map(rect), mode);
}

bool Graphics::ResetClip() {
  if (!Begin()) return false;
  m_clip.reset();
  m_painter->setClipping(false);
  return Done(kOk);
}

bool Graphics::Apply(const QTransform& step, int order) {
  if (!Begin()) return false;
  if (order != kPrepend && order != kAppend) return Done(kInvalidParameter);
  // Qt composes row vectors: a * b applies a first. Prepending a step makes
  // it act before the current transform.
  const QTransform current = m_painter->worldTransform();
  // Example: with current = scale 2 and step = translate (10, 0), prepend moves by 10 and then
  // scales, shifting points by 20 on the device. Append scales first and then moves by 10.
  m_painter->setWorldTransform(order == kPrepend ? step * current : current * step);
  return Done(kOk);
}

bool Graphics::TranslateTransform(float dx, float dy, int order) {
  return Apply(QTransform::fromTranslate(dx, dy), order);
}

bool Graphics::ScaleTransform(float sx, float sy, int order) {
  return Apply(QTransform::fromScale(sx, sy), order);
}

bool Graphics::RotateTransform(float angle, int order) {
  // Positive angles turn clockwise on screen because y points down.
  return Apply(QTransform().rotate(angle), order);
}

bool Graphics::RotateAt(float angle, QPointF centre, int order) {
  // Both orders give the rotation about the point, acting before (prepend)
  // or after (append) the current transform.
  const QTransform about = QTransform::fromTranslate(-centre.x(), -centre.y()) *
                           QTransform().rotate(angle) *
                           QTransform::fromTranslate(centre.x(), centre.y());
  return Apply(about, order);
}

bool Graphics::ScaleAt(float sx, float sy, QPointF centre, int order) {
  // Built like RotateAt: the point stays fixed while distances from it scale.
  const QTransform about = QTransform::fromTranslate(-centre.x(), -centre.y()) *
                           QTransform::fromScale(sx, sy) *
                           QTransform::fromTranslate(centre.x(), centre.y());
  return Apply(about, order);
}

bool Graphics::ResetTransform() {
  if (!Begin()) return false;
  m_painter->setWorldTransform(QTransform());
  return Done(kOk);
}

QTransform Graphics::Transform() const {
  // Without a painter the identity is returned and no status is recorded.
  return m_painter ? m_painter->worldTransform() : QTransform();
}

}  // namespace fernwick::draw
