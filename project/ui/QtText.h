// Text at the widgets: the model keeps Windows-1252 bytes with CR LF between
// lines, Qt keeps Unicode with LF. A character Windows-1252 cannot hold
// becomes a numeric character reference such as "&#322;" in the model and
// is shown as its character again.
#pragma once

#include <QLocale>
#include <QString>
#include <string>

#include "platform/Cp1252.h"

namespace marlevo::ui {

inline QString ToQ(const std::string& cp1252) { return QString::fromStdString(Cp1252ToDisplayUtf8(cp1252)); }
inline std::string FromQ(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// A multi-line text: CR LF in the model, LF in the widget.
inline QString MemoToQ(const std::string& cp1252) {
  QString t = ToQ(cp1252);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}
inline std::string MemoFromQ(QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return FromQ(text);
}

// The decimal separator of the user's locale (QLocale() is the system
// locale unless a test set another default).
inline char DecimalSeparator() {
  const QString point = QLocale().decimalPoint();
  return point.size() == 1 && point[0].unicode() < 0x80 ? static_cast<char>(point[0].unicode()) : '.';
}

}  // namespace marlevo::ui
