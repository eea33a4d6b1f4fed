/*
 * Chooses the window's language from the environment and loads matching translators into the
 * running application, the program's own file first and Qt's after it. InstallFrom records each
 * success in g_installed, which RemoveTranslations empties again. Installing does not take out
 * earlier translators, so a switch of language calls RemoveTranslations first.
 */
#include "platform/ui/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>
#include <string>
#include <vector>

#include "platform/Locale.h"
#include "platform/Paths.h"

namespace marlevo::ui {
namespace {

std::vector<QTranslator*> g_installed;

// Installs `file` from the first folder that has it; false when none does.
bool InstallFrom(const QString& file, const QStringList& folders) {
  auto* translator = new QTranslator(QCoreApplication::instance());
  for (const QString& folder : folders) {
    if (!folder.isEmpty() && translator->load(file, folder)) {
      QCoreApplication::installTranslator(translator);
      g_installed.push_back(translator);
      return true;
    }
  }
  delete translator;
  return false;
}

// Keeps the pointer, not a copy, so the text from MessageLanguageFromEnvironment() must outlive
// its use here.
const char* g_language = "en";

}  // namespace

const char* WindowLanguage() { return g_language; }

void RemoveTranslations() {
  for (QTranslator* t : g_installed) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
  g_installed.clear();
  g_language = "en";
}

const char* InstallTranslations(const char* name, const QString& folder) {
  const char* language = MessageLanguageFromEnvironment();
  if (std::string(language) == "en") return g_language = "en";
  // The folder names below are joined on without a separator, so ProgramFolder() has to end with
  // one.
  const QString program = QString::fromStdString(ProgramFolder());
  const QString suffix = QStringLiteral("_") + QLatin1String(language);
  // Without the program's own file the window stays English as a whole,
  // Qt's dialogs included.
  if (!InstallFrom(QLatin1String(name) + suffix, {folder, program + QStringLiteral("translations"),
                                                  program + QStringLiteral("../share/marlevo/translations")}))
    return g_language = "en";
  // The result is ignored: without Qt's file its dialogs stay English while the program's texts
  // are translated.
  InstallFrom(QStringLiteral("qtbase") + suffix, {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
  return g_language = language;
}

}  // namespace marlevo::ui
