/*
 * Derives the decimal separator and the message language from locale names. The two environment
 * functions take the first variable that is set and not empty, LC_ALL before the specific one
 * before LANG, and pass its value to the function for a single name.
 */
#include "platform/Locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace marlevo {
namespace {

// Languages whose usual decimal separator is a comma, for locales that are
// named but not generated on this machine.
bool LanguageUsesComma(const std::string& lang) {
  static const char* const kComma[] = {"de", "fr", "it", "es", "pt", "nl", "da", "sv", "nb", "nn",
                                       "no", "fi", "pl", "cs", "sk", "sl", "hr", "hu", "ro", "ru",
                                       "uk", "bg", "el", "tr", "et", "lv", "lt", "is", "ca", "id"};
  for (const char* l : kComma)
    if (lang == l) return true;
  return false;
}

}  // namespace

char DecimalSeparatorOfLocale(const char* name) {
  if (!name || !*name || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return '.';
  // A locale object of its own leaves the process's global locale alone; when none can be made,
  // the language name decides below.
  if (locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0))) {
    const char* radix = nl_langinfo_l(RADIXCHAR, loc);
    const char sep = (radix && *radix == ',') ? ',' : '.';
    freelocale(loc);
    return sep;
  }
  std::string lang(name);
  // Cuts "de_AT.UTF-8" to "de"; a name without these marks stays whole.
  lang = lang.substr(0, lang.find_first_of("_.@"));
  return LanguageUsesComma(lang) ? ',' : '.';
}

const char* MessageLanguageOfLocale(const char* name) {
  // The third character must end the language code, so "de_AT" gives "de" but "den" gives "en".
  return name && std::strncmp(name, "de", 2) == 0 && (name[2] == '\0' || std::strchr("_.@", name[2])) ? "de" : "en";
}

const char* MessageLanguageFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return MessageLanguageOfLocale(value);
  }
  return "en";
}

char DecimalSeparatorFromEnvironment() {
  for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return DecimalSeparatorOfLocale(value);
  }
  return '.';
}

}  // namespace marlevo
