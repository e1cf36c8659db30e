// Font families and fonts.
#pragma once

#include <QtCore/QString>
#include <QtGui/QFont>

#include "draw/status.h"
#include "text/text.h"

namespace fernwick::draw {

enum FontStyle : int { kRegular = 0, kBold = 1, kItalic = 2, kUnderline = 4, kStrikeout = 8 };

// The installed family that stands for a family name; the Windows Chinese
// names the program uses map to installed Chinese families. Empty when none.
QString ResolveFamily(const QString& name);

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
  // The font a control shows its text in, as it is: family, size and style.
  bool CreateFromQFont(const QFont& font);
  bool Delete();
  int Style() const { return m_style; }
  float Size() const { return m_size; }
  int SizeUnit() const { return m_unit; }
  const QFont& ToQt() const { return m_font; }
  bool IsEmpty() const { return !m_created; }

 private:
  QFont m_font;
  bool m_created = false;
  int m_style = 0;
  float m_size = 0;
  int m_unit = kUnitPoint;
};

}  // namespace fernwick::draw
