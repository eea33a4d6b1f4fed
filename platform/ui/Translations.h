// The window's language: German texts for the program and for Qt's own
// dialogs when the user's locale is German, English otherwise (the texts
// in the code). Call once after the QApplication is made.
#pragma once

#include <QString>

namespace marlevo::ui {

// Loads NAME_de.qm (from `folder` when given, else translations/ beside the
// program, or ../share/marlevo/translations/ in an installed tree) and Qt's
// own qtbase_de.qm, and installs both into the application. Returns the
// language in use: "de" or "en".
const char* InstallTranslations(const char* name, const QString& folder = {});

// Takes out what InstallTranslations put in (for tests that switch languages).
void RemoveTranslations();

// The language InstallTranslations put in place ("en" before it ran).
const char* WindowLanguage();

}  // namespace marlevo::ui
