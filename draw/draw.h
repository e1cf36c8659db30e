// The drawing layer that the skin engine draws with: images and bitmaps,
// graphics surfaces, brushes, pens, paths, fonts, string formats and regions,
// over Qt's raster painting. Colours are ARGB values 0xAARRGGBB; coordinates
// and sizes are floats; angles are degrees, clockwise on screen; texts are
// GBK. Methods that act return a success flag, queries return the value or 0;
// either way the outcome is left in LastStatus(). Nothing throws or shows a
// message. Objects belong to the user-interface thread.
#pragma once

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "text/text.h"

namespace fernwick::draw {

using Argb = std::uint32_t;

// The status values, as GDI+ numbers them.
enum Status : int {
  kOk = 0,
  kGenericError = 1,
  kInvalidParameter = 2,
  kOutOfMemory = 3,
  kNotImplemented = 6,
  kWrongState = 8,
  kFileNotFound = 10,
  kUnknownImageFormat = 13,
  kFontFamilyNotFound = 14,
  kNotInitialized = 18,
};

enum Unit : int { kUnitWorld = 0, kUnitDisplay = 1, kUnitPixel = 2, kUnitPoint = 3 };
enum WrapMode : int { kTile = 0, kTileFlipX = 1, kTileFlipY = 2, kTileFlipXY = 3, kClamp = 4 };
enum CombineMode : int {
  kReplace = 0,
  kIntersect = 1,
  kUnion = 2,
  kXor = 3,
  kExclude = 4,
  kComplement = 5,
};
enum FillMode : int { kAlternate = 0, kWinding = 1 };
enum MatrixOrder : int { kPrepend = 0, kAppend = 1 };
enum SmoothingMode : int { kSmoothingNone = 3, kSmoothingAntiAlias = 4 };
enum StringAlignment : int { kNear = 0, kCenter = 1, kFar = 2 };
enum StringTrimming : int {
  kTrimNone = 0,
  kTrimCharacter = 1,
  kTrimWord = 2,
  kTrimEllipsisCharacter = 3,
  kTrimEllipsisWord = 4,
  kTrimEllipsisPath = 5
};
enum FontStyle : int { kRegular = 0, kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8 };
constexpr int kStringFormatNoWrap = 0x1000;
constexpr int kDefaultPixelFormat = 0x26200A;  // 32 bits per pixel, ARGB

// The encoders' formats by their identifiers.
inline constexpr char kFormatBmp[] = "{B96B3CAB-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatJpeg[] = "{B96B3CAE-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatPng[] = "{B96B3CAF-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatGif[] = "{B96B3CB0-0728-11D3-9D7B-0000F81EF32E}";
inline constexpr char kFormatTiff[] = "{B96B3CB1-0728-11D3-9D7B-0000F81EF32E}";

// The outcome of the last call of any object.
int LastStatus();

// The start and end of the layer for the process; objects made before the
// start or after the end fail with kNotInitialized. Start gives a non-zero
// token.
unsigned StartDrawing();
void EndDrawing(unsigned token);

// The installed family that stands for a family name; the Windows Chinese
// names the program uses map to installed Chinese families. Empty when none.
QString ResolveFamily(const QString& name);

class Graphics;
class GraphicsPath;

class Image {
 public:
  virtual ~Image() = default;
  bool IsEmpty() const { return m_image == nullptr; }
  // Decodes the bytes; the image keeps what it needs, so the caller's bytes
  // may go at once.
  bool LoadFromBytes(std::string_view bytes);
  bool LoadFromFile(const Text& path);
  // Encodes by a format identifier ("{B96B3CAF-...}" for PNG); empty bytes
  // when no encoder has that format. Without a format, the loaded format.
  Bytes SaveToBytes(std::optional<std::string_view> format = std::nullopt);
  bool SaveToFile(const Text& path, std::string_view format);
  unsigned Width();
  unsigned Height();
  bool Dispose();

  // For the drawing layer itself and for tests.
  const QImage* Pixels() const { return m_image.get(); }

 protected:
  friend class Graphics;
  friend class TextureBrush;
  std::shared_ptr<QImage> m_image;
  std::string m_rawFormat;  // the identifier of the format it was loaded from
};

class Bitmap : public Image {
 public:
  bool CreateFromSize(int width, int height, int pixelFormat = kDefaultPixelFormat);
  bool CreateFromBytes(std::string_view bytes) { return LoadFromBytes(bytes); }
  // Not premultiplied; 0 outside the bitmap.
  Argb GetPixel(int x, int y);
  bool SetPixel(int x, int y, Argb colour);
};

class Brush {
 public:
  virtual ~Brush() = default;
  bool IsEmpty() const { return !m_created; }
  bool Delete();
  // Fills `path` (in the painter's coordinates).
  virtual void Fill(QPainter& painter, const QPainterPath& path) const;
  // The brush as Qt sees it, for pens and text.
  virtual QBrush ToQt() const = 0;

 protected:
  bool m_created = false;
};

class SolidBrush : public Brush {
 public:
  bool Create(Argb colour);
  bool SetColor(Argb colour);
  Argb GetColor();
  QBrush ToQt() const override;

 private:
  Argb m_colour = 0;
};

class LinearGradientBrush : public Brush {
 public:
  bool Create(QPointF start, QPointF end, Argb startColour, Argb endColour, int wrapMode = kTile);
  bool SetPresetBlend(const std::vector<Argb>& colours, const std::vector<float>& positions);
  bool SetLinearBlend(float focus, float scale);
  QBrush ToQt() const override;

 private:
  QPointF m_start, m_end;
  Argb m_startColour = 0, m_endColour = 0;
  int m_wrap = kTile;
  QGradientStops m_stops;
};

class TextureBrush : public Brush {
 public:
  bool Create(const Image& image, int wrapMode = kTile);
  void Fill(QPainter& painter, const QPainterPath& path) const override;
  QBrush ToQt() const override;

 private:
  QImage m_tile;  // the image, or its mirrored copies for the flip modes
  bool m_clamp = false;
};

// A gradient from a centre colour to the colour of the path's boundary. The
// boundary takes the average of the surround colours.
class PathGradientBrush : public Brush {
 public:
  bool CreateFromPath(const GraphicsPath& path);
  bool SetCenterColor(Argb colour);
  // Takes up to the path's point count of colours; `count` receives how many.
  bool SetSurroundColors(const std::vector<Argb>& colours, int* count = nullptr);
  bool SetCenterPoint(QPointF centre);
  bool SetFocusScales(float x, float y);
  void Fill(QPainter& painter, const QPainterPath& path) const override;
  QBrush ToQt() const override;

 private:
  QPainterPath m_path;
  QPointF m_centre;
  Argb m_centreColour = 0xFF000000;
  Argb m_surroundColour = 0xFFFFFFFF;
  float m_focusX = 0, m_focusY = 0;
};

class Pen {
 public:
  bool Create(Argb colour, float width = 1, int unit = kUnitWorld);
  bool CreateFromBrush(const Brush& brush, float width = 1, int unit = kUnitWorld);
  bool SetWidth(float width);
  bool Delete();
  const QPen& ToQt() const { return m_pen; }
  bool IsEmpty() const { return !m_created; }

 private:
  QPen m_pen;
  bool m_created = false;
};

class GraphicsPath {
 public:
  bool Create(int fillMode = kAlternate);
  bool Reset();
  bool CloseFigure();
  bool AddLine(float x1, float y1, float x2, float y2);
  bool AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
  bool AddRectangle(float x, float y, float width, float height);
  bool AddEllipse(float x, float y, float width, float height);
  // Corners a quarter of an ellipse of width and height times roundness/100
  // (1 to 100, cut to whole numbers).
  bool AddRoundedRectangle(float x, float y, float width, float height, int roundness);
  // Corners of arc diameter r (1 to 100).
  bool AddRoundRect(float x, float y, float width, float height, int r);
  bool AddString(const Text& text, const class FontFamily& family, int style, int emSize,
                 QRectF layout, const class StringFormat* format);
  bool Delete();
  int PointCount() const;
  QRectF Bounds() const { return m_path.boundingRect(); }
  const QPainterPath& ToQt() const { return m_path; }
  bool IsEmpty() const { return !m_created; }

 private:
  QPainterPath m_path;
  bool m_created = false;
  bool m_figureOpen = false;
};

class StringFormat {
 public:
  bool Create(int flags = 0, int language = 0);
  bool SetFlags(int flags);
  bool SetAlignment(int alignment);
  bool SetLineAlignment(int alignment);
  bool SetTrimming(int trimming);
  bool Delete();
  int Flags() const { return m_flags; }
  int Alignment() const { return m_alignment; }
  int LineAlignment() const { return m_lineAlignment; }
  int Trimming() const { return m_trimming; }

 private:
  bool m_created = false;
  int m_flags = 0;
  int m_alignment = kNear;
  int m_lineAlignment = kNear;
  int m_trimming = kTrimCharacter;
};

class FontFamily {
 public:
  // False when no installed family stands for the name.
  bool CreateFromName(const Text& name);
  Text FamilyName() const;
  bool Delete();
  const QString& ToQt() const { return m_family; }

 private:
  QString m_family;
};

class Font {
 public:
  bool CreateFromFamilyName(const Text& name, float size, int style = kRegular,
                            int unit = kUnitPoint);
  bool Delete();
  int Style() const { return m_style; }
  float Size() const { return m_size; }
  const QFont& ToQt() const { return m_font; }
  bool IsEmpty() const { return !m_created; }

 private:
  QFont m_font;
  bool m_created = false;
  int m_style = 0;
  float m_size = 0;
};

class Region {
 public:
  bool MakeInfinite();
  bool MakeEmpty();
  bool CreateRect(QRectF rect);
  bool CreatePath(const GraphicsPath& path);
  bool Combine(const Region& other, int mode);
  bool IsVisible(float x, float y) const;
  bool IsInfinite() const { return m_infinite; }
  const QPainterPath& ToQt() const { return m_area; }

 private:
  QPainterPath m_area;
  bool m_infinite = true;
};

class Graphics {
 public:
  ~Graphics();
  bool CreateOnImage(Image& image);
  bool Delete();
  bool SetSmoothingMode(int mode);
  bool SetInterpolationMode(int mode);
  bool SetCompositingQuality(int mode);
  bool SetPixelOffsetMode(int mode);
  bool Clear(Argb colour);
  bool DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
  bool DrawRectangle(const Pen& pen, float x, float y, float width, float height);
  bool DrawPath(const Pen& pen, const GraphicsPath& path);
  bool FillPath(const Brush& brush, const GraphicsPath& path);
  bool FillRectangle(const Brush& brush, float x, float y, float width, float height);
  bool DrawString(const Text& text, const Font& font, const Brush& brush, QRectF layout,
                  const StringFormat* format);
  bool MeasureString(const Text& text, const Font& font, QRectF layout, const StringFormat* format,
                     QRectF* bounds);
  bool DrawImage(const Image& image, float x, float y);
  // The whole image stretched into the rectangle.
  bool DrawImageRect(const Image& image, float x, float y, float width, float height,
                     int unit = kUnitPixel);
  bool SetClipPath(const GraphicsPath& path, int mode = kReplace);
  bool SetClipRect(float x, float y, float width, float height, int mode = kReplace);
  bool ResetClip();
  bool TranslateTransform(float dx, float dy, int order = kPrepend);
  bool ScaleTransform(float sx, float sy, int order = kPrepend);
  bool RotateTransform(float angle, int order = kPrepend);
  // Rotation and scaling about a point: with kPrepend translate by the point,
  // apply, translate back; with kAppend the other way round.
  bool RotateAt(float angle, QPointF centre, int order = kPrepend);
  bool ScaleAt(float sx, float sy, QPointF centre, int order = kPrepend);
  bool ResetTransform();
  QTransform Transform() const;

 private:
  bool Begin();
  bool Combine(const QPainterPath& deviceArea, int mode);
  bool Apply(const QTransform& step, int order);

  std::shared_ptr<QImage> m_target;
  std::unique_ptr<QPainter> m_painter;
  std::optional<QPainterPath> m_clip;  // in device coordinates; none: no clip
};

}  // namespace fernwick::draw
