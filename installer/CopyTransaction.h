// The changes of an installation as one step that either completes or
// leaves the disk as it found it. Each file (a copy, a written text or a
// link) goes to a temporary name in its own folder; Commit() renames them
// all into place, keeping each file it replaces, and each file it is to
// remove, under a backup name until the last rename has worked. A running
// program keeps its old file, and a full disk never leaves a truncated one.
// Dropping the transaction without a commit removes its temporary files and
// the folders it made.
//
// Temporary and backup names are ".NAME.tandrel-new-XXXXXX" and
// ".NAME.tandrel-old-XXXXXX" beside NAME, so that what a killed run left can
// be told from everything else and removed (RemoveLeftovers).
#pragma once

#include <signal.h>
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

  // A flag that a signal handler sets: copying and renaming stop at the next
  // block or file with the message "Interrupted", and Commit() rolls back.
  void SetInterruptFlag(const volatile sig_atomic_t* flag) { interrupt_ = flag; }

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
  // Writes `content` to a temporary file beside `target`, with 0755 for
  // `executable` and 0644 otherwise, within the umask.
  Status StageText(const std::string& content, const std::string& target, bool executable);
  // Makes a symbolic link to `linkTo` that replaces `target` on commit.
  Status StageLink(const std::string& linkTo, const std::string& target);
  // Removes `target` on commit; a rollback keeps it. A missing one is fine.
  Status StageRemoval(const std::string& target);

  // Renames every staged file into place. On failure everything is put back
  // as it was (Rollback) and the message names the file and the reason.
  Status Commit();

  // Removes the temporary files, puts replaced files back, and removes the
  // folders this transaction made (when they are empty).
  void Rollback();

  // The folders this transaction made, outermost first (until it ends).
  const std::vector<std::string>& madeFolders() const { return madeFolders_; }

 private:
  struct Staged {
    std::string temp, target, backup;
    bool remove = false;  // a removal: no new file, the old one goes
    bool placed = false;
  };
  Status NewTemp(const std::string& target, Staged& staged, int& fd);
  bool Interrupted() const { return interrupt_ && *interrupt_; }
  // The test hook TANDREL_TEST_STOP ("copy:N", "swap:N"): the process stops
  // itself (SIGSTOP) inside the N-th copy or after the N-th rename, so that a
  // test can signal it at exactly that point.
  void StopHere(const char* phase, size_t count);

  mode_t umask_;
  std::string stopAt_;
  const volatile sig_atomic_t* interrupt_ = nullptr;
  std::vector<std::string> madeFolders_;
  std::vector<Staged> staged_;
  size_t copies_ = 0;
  bool committed_ = false;
};

// The temporary name of kind "new" or "old" for `target`, before mkstemp
// fills in its last six characters.
std::string TemporaryName(const std::string& target, const char* kind);

// Removes what an interrupted run left beside `target`: its temporary and
// backup files (of this program and of its earlier versions). Returns how
// many were removed.
int RemoveLeftovers(const std::string& target);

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
