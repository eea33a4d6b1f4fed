// The record of a machine-wide installation that uninstall tools look up:
// one key file per product, named after its folder, holding the product's
// name and the command that removes it.
#pragma once

#include <string>

namespace marlevo::installer {

// The text of a key file: the lines "DisplayName=" displayName and
// "UninstallString=" program, a blank, and destinationFolder in double quotes.
std::string UninstallKeyText(const std::string& displayName, const std::string& program,
                             const std::string& destinationFolder);

}  // namespace marlevo::installer
