#include <gtest/gtest.h>

#include "tests/draw/draw_fixture.h"
#include "tests/support/temp_dir.h"
#include "text/codec.h"

namespace fernwick::draw {
namespace {

TEST_F(DrawTest, ImagesFromBytes) {
  Image image;
  EXPECT_FALSE(image.LoadFromBytes(""));
  EXPECT_TRUE(image.IsEmpty());
  EXPECT_FALSE(image.LoadFromBytes("not a picture"));
  EXPECT_EQ(image.Width(), 0u);

  {
    std::string bytes = Background();
    ASSERT_TRUE(image.LoadFromBytes(bytes));
    bytes.assign(bytes.size(), '\0');  // the caller's bytes are gone
  }
  EXPECT_EQ(image.Width(), 640u);
  EXPECT_EQ(image.Height(), 480u);
  Canvas(64, 48);
  ASSERT_TRUE(graphics.DrawImageRect(image, 0, 0, 64, 48));
  EXPECT_EQ(bitmap.GetPixel(32, 24) >> 24, 0xFFu);  // drawn, opaque
}

// An opaque photograph is kept as it is painted from: 32 bits without alpha.
TEST_F(DrawTest, OpaquePicturesDecodeWithoutAlpha) {
  Image image;
  ASSERT_TRUE(image.LoadFromBytes(Background()));
  ASSERT_NE(image.Pixels(), nullptr);
  EXPECT_EQ(image.Pixels()->format(), QImage::Format_RGB32);
}

// Copying pixels over a bitmap of the same size keeps its memory; another
// size is refused and leaves it as it was.
TEST_F(DrawTest, PixelsCopiedOverABitmapOfTheSameSize) {
  Bitmap source;
  ASSERT_TRUE(source.CreateFromSize(5, 4));
  ASSERT_TRUE(source.SetPixel(4, 3, 0x80FF0000));
  ASSERT_TRUE(source.SetPixel(0, 0, 0xFF00FF00));
  ASSERT_TRUE(bitmap.CreateFromSize(5, 4));
  const uchar* memory = bitmap.Pixels()->constBits();
  ASSERT_TRUE(bitmap.CopyPixelsFrom(source));
  EXPECT_EQ(bitmap.Pixels()->constBits(), memory);
  EXPECT_EQ(bitmap.GetPixel(4, 3), 0x80FF0000u);
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF00FF00u);
  EXPECT_EQ(bitmap.GetPixel(2, 2), 0u);
  // The copy is the bitmap's own.
  ASSERT_TRUE(source.SetPixel(4, 3, 0xFF0000FF));
  EXPECT_EQ(bitmap.GetPixel(4, 3), 0x80FF0000u);

  Bitmap other;
  ASSERT_TRUE(other.CreateFromSize(4, 4));
  EXPECT_FALSE(bitmap.CopyPixelsFrom(other));
  EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF00FF00u);
  // An opaque picture of the size lands with its alpha made whole.
  Image photo;
  ASSERT_TRUE(photo.LoadFromBytes(Background()));
  Bitmap canvas;
  ASSERT_TRUE(canvas.CreateFromSize(640, 480));
  ASSERT_TRUE(canvas.CopyPixelsFrom(photo));
  EXPECT_EQ(canvas.GetPixel(320, 240), photo.Pixels()->pixel(320, 240));
}

TEST_F(DrawTest, SavingByFormatIdentifier) {
  Canvas(4, 4);
  graphics.Clear(0xFF336699);
  const Bytes png = bitmap.SaveToBytes(std::string_view(kFormatPng));
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.view().substr(0, 8), "\x89PNG\r\n\x1A\n");
  const Bytes lower =
      bitmap.SaveToBytes(std::string_view("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"));
  EXPECT_EQ(lower.view().substr(0, 4), "\x89PNG");
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view(kFormatBmp)).view().substr(0, 2), "BM");
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view(kFormatJpeg)).view().substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(bitmap.SaveToBytes(std::string_view("{00000000-0000-0000-0000-000000000000}")), "");
  // What was saved loads back with the same pixels.
  Bitmap again;
  ASSERT_TRUE(again.LoadFromBytes(png.view()));
  EXPECT_EQ(again.GetPixel(1, 1), 0xFF336699u);
}

TEST_F(DrawTest, NothingIsMadeBeforeTheStart) {
  EndDrawing(token);
  Bitmap early;
  EXPECT_FALSE(early.CreateFromSize(2, 2));
  token = StartDrawing();
  EXPECT_TRUE(early.CreateFromSize(2, 2));
}

// A clone is its own copy of the part of the source it covers.
TEST_F(DrawTest, ClonesCopyTheCoveredPart) {
  ASSERT_TRUE(bitmap.CreateFromSize(4, 3));
  ASSERT_TRUE(bitmap.SetPixel(3, 2, 0x80FF0000));
  Bitmap clone;
  ASSERT_TRUE(clone.CloneFrom(bitmap, 2, 1, 10, 10));
  EXPECT_EQ(clone.Width(), 2u);
  EXPECT_EQ(clone.Height(), 2u);
  EXPECT_EQ(clone.GetPixel(1, 1), 0x80FF0000u);
  ASSERT_TRUE(bitmap.SetPixel(3, 2, 0xFF00FF00));
  EXPECT_EQ(clone.GetPixel(1, 1), 0x80FF0000u);
  EXPECT_FALSE(clone.CloneFrom(bitmap, 5, 5, 2, 2));
}

// A tick drawn over transparent white must read back as transparent white:
// the skin tints every pixel that is not white.
TEST_F(DrawTest, TransparentPixelsKeepTheirColour) {
  const Argb colours[] = {0x00FFFFFF, 0x00123456, 0x01020304, 0x80FF0000, 0xFF00FF00};
  constexpr int kCount = static_cast<int>(std::size(colours));
  ASSERT_TRUE(bitmap.CreateFromSize(kCount, 1));
  for (int x = 0; x < kCount; ++x) ASSERT_TRUE(bitmap.SetPixel(x, 0, colours[x]));
  Bitmap decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(bitmap.SaveToBytes(std::string_view(kFormatPng)).view()));
  for (int x = 0; x < kCount; ++x) {
    EXPECT_EQ(bitmap.GetPixel(x, 0), colours[x]) << x;
    EXPECT_EQ(decoded.GetPixel(x, 0), colours[x]) << x;
  }
  // Drawing with such pixels still blends by their alpha.
  Bitmap white;
  ASSERT_TRUE(white.CreateFromSize(kCount, 1));
  Graphics onWhite;
  ASSERT_TRUE(onWhite.CreateOnImage(white));
  onWhite.Clear(0xFFFFFFFF);
  ASSERT_TRUE(onWhite.DrawImage(decoded, 0, 0));
  EXPECT_EQ(white.GetPixel(0, 0), 0xFFFFFFFFu);
  EXPECT_TRUE(Near(white.GetPixel(3, 0), 0xFFFF7F7F, 2));
  EXPECT_EQ(white.GetPixel(4, 0), 0xFF00FF00u);
}

TEST_F(DrawTest, FilesLoad) {
  testing::TempDir dir;
  ASSERT_TRUE(bitmap.CreateFromSize(3, 2));
  bitmap.SetPixel(0, 0, 0xFFFF0000);
  bitmap.SetPixel(2, 1, 0xFF0000FF);
  struct Case {
    const char* name;
    const char* format;
    std::string_view signature;
  } cases[] = {
      {"图片.png", kFormatPng, "\x89PNG"},
      {"picture.bmp", kFormatBmp, "BM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Text path = Gbk(dir.Str() + "/" + c.name);
    dir.Write(c.name, bitmap.SaveToBytes(c.format).view());
    EXPECT_EQ(dir.Read(c.name).substr(0, c.signature.size()), c.signature);
    Bitmap loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path));
    EXPECT_EQ(loaded.Width(), 3u);
    EXPECT_EQ(loaded.Height(), 2u);
    EXPECT_EQ(loaded.GetPixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(loaded.GetPixel(2, 1), 0xFF0000FFu);
  }
  Image missing;
  EXPECT_FALSE(missing.LoadFromFile(Text(dir.Str() + "/missing.png")));
  EXPECT_TRUE(missing.IsEmpty());
  dir.Write("junk.png", "not a picture");
  EXPECT_FALSE(missing.LoadFromFile(Text(dir.Str() + "/junk.png")));
}

}  // namespace
}  // namespace fernwick::draw
