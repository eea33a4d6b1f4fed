// The user's decimal separator, read from the locale that LC_ALL,
// LC_NUMERIC or LANG names. The core takes it as a parameter and never
// reads the locale itself; the window asks Qt instead.
#pragma once

namespace marlevo {

// ',' for locales such as de_DE, '.' for C, POSIX and en_US.
char DecimalSeparatorFromEnvironment();

// The separator of one locale name ("de_DE.UTF-8", "C", "en_US").
char DecimalSeparatorOfLocale(const char* name);

// The language of the user's messages as LC_ALL, LC_MESSAGES or LANG name
// it: "de" for a German locale, "en" for every other one. Marlevo speaks
// these two.
const char* MessageLanguageFromEnvironment();

// The same for one locale name ("de_AT.UTF-8" gives "de").
const char* MessageLanguageOfLocale(const char* name);

}  // namespace marlevo
