#include "draw/font.h"

#include <QtGui/QFontDatabase>

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/draw_internal.h"

namespace fernwick::draw {
using namespace internal;

void internal::ApplyStyle(QFont& font, int style) {
  font.setBold((style & kBold) != 0);
  font.setItalic((style & kItalic) != 0);
  font.setUnderline((style & kUnderline) != 0);
  font.setStrikeOut((style & kStrikeout) != 0);
}

namespace {

// The installed family that stands for a family name; empty when none.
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
  for (const QString& family : installed)
    if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
  return {};
}

}  // namespace

bool FontFamily::CreateFromName(const Text& name) {
  m_family.clear();
  if (!Started()) return false;
  m_family = ResolveFamily(FromGbk(name));
  return !m_family.isEmpty();
}

bool Font::CreateFromFamilyName(const Text& name, float size, int style, int unit) {
  m_created = false;
  FontFamily family;
  if (!family.CreateFromName(name)) return false;
  if (size <= 0 || unit < kUnitWorld || unit > kUnitPoint) return false;
  m_font = QFont(family.ToQt());
  if (unit == kUnitPoint)
    m_font.setPointSizeF(size);
  else
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
  ApplyStyle(m_font, style);
  m_created = true;
  return true;
}

bool Font::CreateFromQFont(const QFont& font) {
  m_created = false;
  if (!Started()) return false;
  m_font = font;
  m_created = true;
  return true;
}

}  // namespace fernwick::draw
