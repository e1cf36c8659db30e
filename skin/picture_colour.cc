/*
 * Estimates a background picture's average colour by sampling its pixels, and fades a picture into
 * a colour along its edges for the two faded placements. The byte overload decodes and hands over
 * to the image overload; PlacedPicture chooses between FadedPicture and the picture as it is.
 * Sampled colours come back as 0x00BBGGRR with 0xFF in the top byte.
 */
#include "skin/picture_colour.h"

#include <cmath>
#include <random>

namespace fernwick::skin {

ColorRef PictureColour(std::string_view picture, int samples) {
  draw::Bitmap bitmap;
  // A picture that does not decode yields 0xFF000000, the same result as an empty one.
  if (!bitmap.LoadFromBytes(picture)) return 0xFF000000;
  return PictureColour(bitmap, samples);
}

ColorRef PictureColour(const draw::Image& picture, int samples) {
  const QImage* pixels = picture.Pixels();
  if (samples < 1 || pixels == nullptr) return 0xFF000000;
  const int w = pixels->width();
  const int h = pixels->height();
  if (w < 1 || h < 1) return 0xFF000000;
  // A fixed seed: the same picture always gives the same colour.
  std::minstd_rand random(0x5EED);
  std::uniform_int_distribution<int> column(0, w - 1), row(0, h - 1);
  unsigned long long red = 0, green = 0, blue = 0;
  // Positions may repeat. Each sample adds its channels to 64-bit sums, which 2000 samples of at
  // most 255 each cannot overflow.
  for (int i = 0; i < samples; ++i) {
    const QRgb pixel = pixels->pixel(column(random), row(random));
    red += static_cast<unsigned>(qRed(pixel));
    green += static_cast<unsigned>(qGreen(pixel));
    blue += static_cast<unsigned>(qBlue(pixel));
  }
  const auto n = static_cast<unsigned long long>(samples);
  // The averages truncate: two reds of 100 and 201 sum to 301 and give 150. Blue goes to bits 16
  // to 23 and red to bits 0 to 7.
  return 0xFF000000 | static_cast<ColorRef>((blue / n) << 16 | (green / n) << 8 | red / n);
}

draw::Bitmap FadedPicture(const draw::Image& picture, ColorRef colour, skin_api::PictureMode mode) {
  draw::Bitmap faded;
  const QImage* pixels = picture.Pixels();
  if (pixels == nullptr) return faded;
  const auto w = static_cast<float>(pixels->width());
  const auto h = static_cast<float>(pixels->height());
  // For a width of 250, a = 75: the fades cover the 75 edge columns and the bottom 75 rows.
  const auto a = std::floor(static_cast<float>(metrics::kFadedPictureShare) * w);
  if (!faded.CreateFromSize(pixels->width(), pixels->height())) return faded;
  draw::Graphics graphics;
  graphics.CreateOnImage(faded);
  graphics.DrawImageRect(picture, 0, 0, w, h);
  const draw::Argb solid = ToArgb(colour);
  const draw::Argb clear = ToArgb(colour, 0);
  draw::LinearGradientBrush side, bottom;
  // In the top-left placement the right edge fades towards the solid colour. Otherwise the left
  // edge fades out from the solid colour.
  if (mode == skin_api::PictureMode::FadedTopLeft) {
    side.Create({w - a, 0}, {w, 0}, ToArgb(colours::kWhite, 0), solid);
    graphics.FillRectangle(side, w - a + 1, 0, a, h);
    bottom.Create({w - a, h - a}, {w, h}, clear, solid);
  } else {
    side.Create({0, 0}, {a, 0}, solid, ToArgb(colours::kWhite, 0));
    graphics.FillRectangle(side, 0, 0, a, h);
    bottom.Create({0, h - a}, {a, h}, clear, solid);
  }
  // The bottom band spans the whole width and is filled last, so it lies over the side band where
  // the two meet.
  graphics.FillRectangle(bottom, 0, h - a + 1, w, a);
  return faded;
}

draw::Bitmap PlacedPicture(draw::Bitmap decoded, ColorRef colour, skin_api::PictureMode mode) {
  const bool faded =
      mode == skin_api::PictureMode::FadedTopLeft || mode == skin_api::PictureMode::FadedTopRight;
  // Centred, stretched and tiled modes get the decoded picture back unchanged.
  return faded ? FadedPicture(decoded, colour, mode) : decoded;
}

}  // namespace fernwick::skin
