// The user's decimal separator, read from the locale that LC_ALL,
// LC_NUMERIC or LANG names. The core takes it as a parameter and never
// reads the locale itself; the window asks Qt instead.
#pragma once

namespace marlevo {

// ',' for locales such as de_DE, '.' for C, POSIX and en_US.
char DecimalSeparatorFromEnvironment();

// The separator of one locale name ("de_DE.UTF-8", "C", "en_US").
char DecimalSeparatorOfLocale(const char* name);

}  // namespace marlevo
