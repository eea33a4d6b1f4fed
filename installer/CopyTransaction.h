// The copy pass of an installation as one step that either completes or
// leaves the disk as it found it. Each file is copied to a temporary name in
// its own folder; Commit() renames them all into place, keeping each file it
// replaces under a backup name until the last rename has worked. A running
// program keeps its old file, and a full disk never leaves a truncated one.
// Dropping the transaction without a commit removes its temporary files and
// the folders it made.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace marlevo::installer {

class CopyTransaction {
 public:
  CopyTransaction();
  ~CopyTransaction();
  CopyTransaction(const CopyTransaction&) = delete;
  CopyTransaction& operator=(const CopyTransaction&) = delete;

  // Creates one folder (mode 0755 within the umask) whose parent exists,
  // and remembers it when it is new. An existing folder is fine.
  Status MakeFolder(const std::string& path);
  // Creates the folder and every missing parent, each remembered.
  Status MakeFolderPath(const std::string& path);

  // Copies `source` to a temporary file beside `target`. The copy gets 0755
  // when the source has an execute bit, else 0644, within the umask; never
  // set-id bits. A target that is the source file itself is left alone. The
  // message of a failure is the system's reason alone.
  Status Stage(const std::string& source, const std::string& target);

  // Renames every staged file into place. On failure everything is put back
  // as it was (Rollback) and the message names the file and the reason.
  Status Commit();

  // Removes the temporary files, puts replaced files back, and removes the
  // folders this transaction made (when they are empty).
  void Rollback();

 private:
  struct Staged {
    std::string temp, target, backup;
    bool placed = false;
  };
  std::string TempName(const std::string& target, const char* kind);

  mode_t umask_;
  std::vector<std::string> madeFolders_;
  std::vector<Staged> staged_;
  bool committed_ = false;
};

// The bytes the files would take on the file system that holds `folder`
// (or its nearest existing parent), against what is free there.
struct SpaceCheck {
  uint64_t needed = 0;
  uint64_t available = 0;
  bool enough() const { return needed <= available; }
};
// `sizes` are the files' sizes; each takes whole blocks.
SpaceCheck CheckFreeSpace(const std::string& folder, const std::vector<uint64_t>& sizes);

}  // namespace marlevo::installer
