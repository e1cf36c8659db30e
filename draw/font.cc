#include "draw/font.h"

#include <QtGui/QFontDatabase>

#include <algorithm>
#include <cmath>
#include <mutex>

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
  // Windows names of the program's Chinese fonts.
  static const char* const kChineseFaces[] = {
      "宋体", "SimSun", "新宋体", "NSimSun", "黑体", "SimHei", "微软雅黑", "Microsoft YaHei",
  };
  for (const char* face : kChineseFaces)
    if (name.compare(QString::fromUtf8(face), Qt::CaseInsensitive) == 0) return ChineseFamily();
  for (const QString& family : QFontDatabase::families())
    if (family.compare(name, Qt::CaseInsensitive) == 0) return family;
  return {};
}

}  // namespace

QString ChineseFamily() {
  // Looked up once found: the installed fonts do not change while the
  // program runs (before there is an application there are none).
  static std::mutex mutex;
  static QString found;
  const std::lock_guard lock(mutex);
  if (!found.isEmpty()) return found;
  if (QFontDatabase::families().isEmpty()) return {};
  return found = PickChineseFamily(QFontDatabase::families(),
                                   QFontDatabase::families(QFontDatabase::SimplifiedChinese),
                                   QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

QString PickChineseFamily(const QStringList& installed, const QStringList& simplifiedChinese,
                          const QString& fallback) {
  // Micro Hei first: the smaller file, made for screens; then the other
  // faces Debian ships for simplified Chinese, each in its SC form.
  static const char* const kPreferred[] = {
      "WenQuanYi Micro Hei", "WenQuanYi Zen Hei",  "AR PL UMing CN",     "AR PL UKai CN",
      "Noto Sans CJK SC",    "Noto Serif CJK SC",  "Source Han Sans SC", "Source Han Sans CN",
      "Source Han Serif SC", "Droid Sans Fallback"};
  for (const char* family : kPreferred)
    if (installed.contains(QString::fromUtf8(family))) return QString::fromUtf8(family);
  return simplifiedChinese.isEmpty() ? fallback : simplifiedChinese.front();
}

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
