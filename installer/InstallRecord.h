// What an installation notes about itself beside its list, in the file
// "Install.record" of the destination, so that its uninstall removes what
// it made and nothing else: whether it was made for one user or for every
// user, the folders of the desktop data it used (they depend on the
// environment of the run), the folders it had to make and the caches that
// its run of the desktop's update tools created. One "Key=value" per line,
// UTF-8; a backslash and a line break in a value are written "\\" and "\n".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "installer/Installation.h"
#include "platform/Status.h"

namespace marlevo::installer {

inline constexpr const char* kRecordFileName = "Install.record";

struct InstallRecord {
  bool perUser = true;
  // The folders of the environment, as InstallEnvironment names them.
  std::string programFolder, uninstallFolder, dataFolder, menuFolder, mergedMenuFolder, binFolder, desktopFolder;
  std::vector<std::string> madeFolders;  // made by the installation, outermost first
  std::vector<std::string> generated;    // caches that did not exist before it
};

// The record of an installation into `env`.
InstallRecord RecordOf(const InstallEnvironment& env);
// The environment a record describes (no source, base or home folder).
InstallEnvironment EnvironmentOf(const InstallRecord& record);

std::string RecordText(const InstallRecord& record);
// False for a text that is no record: a wrong first line, an unknown scope,
// or a folder that is not absolute. Unknown keys are skipped.
bool ParseRecord(std::string_view text, InstallRecord& record);
// Reads destination + "Install.record"; false when it is missing or bad.
bool ReadRecord(const std::string& destination, InstallRecord& record);

}  // namespace marlevo::installer
