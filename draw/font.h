// Font families and fonts.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include "draw/layer.h"
#include "text/text.h"

namespace fernwick::draw {

// The one installed Chinese family the program shows its texts in: every
// Windows Chinese face name ("宋体", "黑体", ...) stands for it, and the
// controls take it too, so that one Chinese font file is opened. Never empty
// once fonts are known: without a Chinese font, the system's own face, so
// that a title is still drawn.
QString ChineseFamily();

// The choice ChineseFamily makes among the `installed` families: the first
// of the faces made for simplified Chinese that is there (whatever the
// locale, so that Chinese punctuation is never a Japanese face's), else the
// first family that writes simplified Chinese, else `fallback`.
QString PickChineseFamily(const QStringList& installed, const QStringList& simplifiedChinese,
                          const QString& fallback);

enum FontStyle : int { kRegular = 0, kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8 };

class FontFamily {
 public:
  // False when no installed family stands for the name; the Windows Chinese
  // names the program uses stand for ChineseFamily().
  bool CreateFromName(const Text& name);
  const QString& ToQt() const { return m_family; }

 private:
  QString m_family;
};

class Font {
 public:
  bool CreateFromFamilyName(const Text& name, float size, int style = kRegular,
                            int unit = kUnitPoint);
  // The font a control shows its text in, as it is: family, size and style.
  bool CreateFromQFont(const QFont& font);
  const QFont& ToQt() const { return m_font; }
  bool IsEmpty() const { return !m_created; }

 private:
  QFont m_font;
  bool m_created = false;
};

}  // namespace fernwick::draw
