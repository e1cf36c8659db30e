#include "skin/picture_colour.h"

#include <cmath>
#include <random>

#include "draw/draw.h"

namespace fernwick::skin {

ColorRef PictureColour(std::string_view picture, int samples) {
  draw::Bitmap bitmap;
  if (samples < 1 || !bitmap.LoadFromBytes(picture)) return 0xFF000000;
  const int w = static_cast<int>(bitmap.Width());
  const int h = static_cast<int>(bitmap.Height());
  if (w < 1 || h < 1) return 0xFF000000;
  // A fixed seed: the same picture always gives the same colour.
  std::minstd_rand random(0x5EED);
  std::uniform_int_distribution<int> column(0, w - 1), row(0, h - 1);
  unsigned long long red = 0, green = 0, blue = 0;
  for (int i = 0; i < samples; ++i) {
    const draw::Argb pixel = bitmap.GetPixel(column(random), row(random));
    red += (pixel >> 16) & 0xFF;
    green += (pixel >> 8) & 0xFF;
    blue += pixel & 0xFF;
  }
  const auto n = static_cast<unsigned long long>(samples);
  return 0xFF000000 | static_cast<ColorRef>((blue / n) << 16 | (green / n) << 8 | red / n);
}

Bytes FadedPicture(std::string_view picture, ColorRef colour, skin_api::PictureMode mode) {
  draw::Bitmap source;
  if (!source.LoadFromBytes(picture)) return {};
  const auto w = static_cast<float>(source.Width());
  const auto h = static_cast<float>(source.Height());
  const auto a = std::floor(static_cast<float>(metrics::kFadedPictureShare) * w);
  draw::Bitmap faded;
  faded.CreateFromSize(static_cast<int>(w), static_cast<int>(h));
  draw::Graphics graphics;
  graphics.CreateOnImage(faded);
  graphics.DrawImageRect(source, 0, 0, w, h);
  const draw::Argb solid = ToArgb(colour);
  const draw::Argb clear = ToArgb(colour, 0);
  draw::LinearGradientBrush side, bottom;
  if (mode == skin_api::PictureMode::FadedTopLeft) {
    side.Create({w - a, 0}, {w, 0}, ToArgb(colours::kWhite, 0), solid);
    graphics.FillRectangle(side, w - a + 1, 0, a, h);
    bottom.Create({w - a, h - a}, {w, h}, clear, solid);
  } else {
    side.Create({0, 0}, {a, 0}, solid, ToArgb(colours::kWhite, 0));
    graphics.FillRectangle(side, 0, 0, a, h);
    bottom.Create({0, h - a}, {a, h}, clear, solid);
  }
  graphics.FillRectangle(bottom, 0, h - a + 1, w, a);
  return faded.SaveToBytes(draw::kFormatPng);
}

}  // namespace fernwick::skin
