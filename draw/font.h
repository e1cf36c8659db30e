// Font families and fonts.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include "draw/layer.h"
#include "text/text.h"

namespace fernwick::draw {

enum FontStyle : int { kRegular = 0, kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8 };

class FontFamily {
 public:
  // False when no installed family stands for the name; the Windows Chinese
  // names the program uses stand for installed Chinese families.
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
