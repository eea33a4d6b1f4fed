// The record of a machine-wide installation that uninstall tools look up:
// one key file per product, named after its folder, holding the product's
// name and the command that removes it.
#pragma once

#include <string>

#include "platform/Status.h"

namespace marlevo::installer {

// Writes the key file uninstallFolder + keyName (folders below it made as
// needed) with the lines "DisplayName=" displayName and "UninstallString="
// program, a blank, and destinationFolder in double quotes.
Status WriteUninstallKey(const std::string& uninstallFolder, const std::string& keyName,
                         const std::string& displayName, const std::string& program,
                         const std::string& destinationFolder);

}  // namespace marlevo::installer
