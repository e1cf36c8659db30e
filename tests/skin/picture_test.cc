// The theme's picture, made on threads of its own: the same colour, placed
// picture and stretched layer as when they were made where they are drawn,
// whichever way they were asked for.
#include <gtest/gtest.h>
#include <QtGui/QFont>
#include <QtWidgets/QApplication>

#include "draw/draw.h"
#include "skin/engine.h"
#include "skin/picture_colour.h"
#include "skin/theme_picture.h"
#include "tests/skin/skin_test_support.h"
#include "text/codec.h"

namespace fernwick::skin {
namespace {

using skin_api::PictureMode;

class Picture : public ::testing::Test {
 protected:
  void SetUp() override { token = draw::StartDrawing(); }
  void TearDown() override {
    picture.Wait();
    draw::EndDrawing(token);
  }

  // The picture stretched as a render draws it, on this thread.
  static draw::Bitmap DrawnHere(const draw::Image& placed, ColorRef colour, QSize size) {
    draw::Bitmap layer;
    layer.CreateFromSize(size.width(), size.height());
    draw::Graphics graphics;
    graphics.CreateOnImage(layer);
    graphics.Clear(ToArgb(colour));
    graphics.DrawImageRect(placed, 0, 0, static_cast<float>(size.width()),
                           static_cast<float>(size.height()));
    return layer;
  }

  static bool SamePixels(const draw::Image& a, const draw::Image& b) {
    return a.Pixels() != nullptr && b.Pixels() != nullptr &&
           a.Pixels()->convertToFormat(QImage::Format_ARGB32) ==
               b.Pixels()->convertToFormat(QImage::Format_ARGB32);
  }

  unsigned token = 0;
  const std::string photo = testing::Background();
  ThemePicture picture;
};

TEST_F(Picture, DecodedOnceWithItsColour) {
  picture.Set(photo, {}, std::nullopt, PictureMode::Stretched);
  EXPECT_EQ(picture.Colour(), PictureColour(photo));
  ASSERT_FALSE(picture.Placed().IsEmpty());
  EXPECT_EQ(picture.Placed().Pixels()->size(), QSize(640, 480));
  EXPECT_EQ(picture.Placed().Pixels()->format(), QImage::Format_RGB32);  // as painted from
  // A colour given stands for the measured one, made opaque.
  picture.Set(photo, {}, 0x123456, PictureMode::Stretched);
  EXPECT_EQ(picture.Colour(), 0xFF123456u);
}

TEST_F(Picture, TheLayerOfASizeIsTheStretchedPictureOnItsColour) {
  picture.Set(photo, {}, std::nullopt, PictureMode::Stretched);
  const QSize size(690, 547);
  const draw::Bitmap expected = DrawnHere(picture.Placed(), picture.Colour(), size);
  // Asked for at once, and made meanwhile: the same pixels, kept per size.
  EXPECT_TRUE(SamePixels(picture.Stretched(size), expected));
  ThemePicture early;
  early.Set(photo, {}, std::nullopt, PictureMode::Stretched);
  early.Prepare(size);
  const draw::Bitmap& made = early.Stretched(size);
  EXPECT_TRUE(SamePixels(made, expected));
  EXPECT_EQ(early.Stretched(size).Pixels(), made.Pixels());
  EXPECT_EQ(early.Stretched({100, 80}).Pixels()->size(), QSize(100, 80));
}

TEST_F(Picture, APreparedDecodingIsTakenUpByTheSameBytes) {
  ThemePicture straight;
  straight.Set(photo, {}, std::nullopt, PictureMode::FadedTopLeft);
  picture.Prepare(photo);
  picture.Set(photo, {}, std::nullopt, PictureMode::FadedTopLeft);
  EXPECT_EQ(picture.Colour(), straight.Colour());
  EXPECT_TRUE(SamePixels(picture.Placed(), straight.Placed()));
  // Other bytes are decoded anew.
  draw::Bitmap plain;
  plain.CreateFromSize(8, 6);
  draw::Graphics graphics;
  graphics.CreateOnImage(plain);
  graphics.Clear(0xFF0A141E);
  const Bytes other = plain.SaveToBytes(draw::kFormatPng);
  picture.Prepare(photo);
  picture.Set(other.view(), {}, std::nullopt, PictureMode::Stretched);
  EXPECT_EQ(picture.Colour(), 0xFF1E140Au);
  EXPECT_EQ(picture.Placed().Pixels()->size(), QSize(8, 6));
}

// The fading placements fade the picture into its colour on two edges.
TEST_F(Picture, FadedPlacementsFadeIntoTheColour) {
  picture.Set(photo, {}, 0x0000FF, PictureMode::FadedTopLeft);
  draw::Bitmap decoded;
  ASSERT_TRUE(decoded.LoadFromBytes(photo));
  const draw::Bitmap expected = FadedPicture(decoded, 0xFF0000FF, PictureMode::FadedTopLeft);
  EXPECT_TRUE(SamePixels(picture.Placed(), expected));
  const QRgb corner = picture.Placed().Pixels()->pixel(639, 479);
  EXPECT_GT(qRed(corner), 0xE0);  // ColorRef is 0x00BBGGRR
  EXPECT_LT(qBlue(corner), 0x20);
}

TEST_F(Picture, WithoutAPictureOnlyTheColour) {
  picture.SetColour(0x00FF00);
  EXPECT_EQ(picture.Colour(), 0xFF00FF00u);
  EXPECT_TRUE(picture.Placed().IsEmpty());
  const draw::Bitmap& layer = picture.Stretched({4, 3});
  ASSERT_FALSE(layer.IsEmpty());
  EXPECT_EQ(layer.Pixels()->pixel(2, 1), ToArgb(0x00FF00));
  // A picture that does not decode leaves its colour.
  picture.Set("not a picture", {}, std::nullopt, PictureMode::Stretched);
  EXPECT_EQ(picture.Colour(), 0xFF000000u);
  EXPECT_TRUE(picture.Placed().IsEmpty());
}

// The application's font and the skin's texts are one Chinese family.
TEST(SkinFonts, OneChineseFamilyForControlsAndTitles) {
  const QFont before = QApplication::font();
  runtime::QtRuntime rt{"/nonexistent"};
  {
    Engine engine(rt);
    engine.StartSkinEngine();
    ASSERT_FALSE(draw::ChineseFamily().isEmpty());
    EXPECT_EQ(QApplication::font().family(), draw::ChineseFamily());
    draw::FontFamily title;
    ASSERT_TRUE(title.CreateFromName(Gbk(metrics::kTitleFace)));
    EXPECT_EQ(title.ToQt(), QApplication::font().family());
  }
  QApplication::setFont(before);
}

}  // namespace
}  // namespace fernwick::skin
