#include "platform/ui/FileFilters.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace marlevo::ui {
namespace {

// The descriptions of the filters the core hands over (the image library's
// open filter), for the translation tools; each is looked up as it is shown.
[[maybe_unused]] const char* const kFilterTexts[] = {
    QT_TRANSLATE_NOOP("FileFilters", "All pictures"),  QT_TRANSLATE_NOOP("FileFilters", "JPEG pictures"),
    QT_TRANSLATE_NOOP("FileFilters", "PNG pictures"),  QT_TRANSLATE_NOOP("FileFilters", "GIF pictures"),
    QT_TRANSLATE_NOOP("FileFilters", "Bitmaps"),       QT_TRANSLATE_NOOP("FileFilters", "All files"),
};

}  // namespace

QStringList QtNameFilters(const std::string& pipeFilter) {
  const QStringList parts = QString::fromStdString(pipeFilter).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // The description's own "(...)" would be read by Qt as the patterns.
    QString description = parts[i];
    description.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QStringList patterns;
    for (QString p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      p = p.trimmed();
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
      if (p.isEmpty() || patterns.contains(p)) continue;
      patterns << p;
      if (p.toUpper() != p) patterns << p.toUpper();
    }
    if (patterns.isEmpty()) continue;
    description = QCoreApplication::translate("FileFilters", description.toUtf8().constData());
    filters << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return filters;
}

}  // namespace marlevo::ui
