/*
 * Builds a key file's text; Uninstall.cpp searches for exactly this UninstallString line, so both
 * must change together.
 */
#include "installer/UninstallKey.h"

namespace marlevo::installer {

std::string UninstallKeyText(const std::string& displayName, const std::string& program,
                             const std::string& destinationFolder) {
  return "DisplayName=" + displayName + "\nUninstallString=" + program + " \"" + destinationFolder + "\"\n";
}

}  // namespace marlevo::installer
