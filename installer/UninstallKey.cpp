#include "installer/UninstallKey.h"

#include "platform/Files.h"
#include "platform/Paths.h"

namespace marlevo::installer {

Status WriteUninstallKey(const std::string& uninstallFolder, const std::string& keyName,
                         const std::string& displayName, const std::string& program,
                         const std::string& destinationFolder) {
  const std::string path = uninstallFolder + keyName;
  if (keyName.empty() || path.back() == '/') return Status::Error("Cannot write file " + path + ": no key name");
  if (Status made = MakeFolderPath(FolderOf(path)); !made) return made;
  SafeFileWriter out;
  Status status = out.Open(path);
  if (status) status = out.Write("DisplayName=" + displayName + "\n");
  if (status) status = out.Write("UninstallString=" + program + " \"" + destinationFolder + "\"\n");
  if (status) status = out.Commit();
  return status;
}

}  // namespace marlevo::installer
