// Opening a document or web address with the desktop's preferred program.
// The window hands the core a Qt-backed opener; the command line and the
// installer use XdgOpener, which starts `xdg-open` without a shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

class ShellOpener {
 public:
  virtual ~ShellOpener() = default;
  virtual Status Open(const std::string& target) = 0;
};

class XdgOpener : public ShellOpener {
 public:
  Status Open(const std::string& target) override;
};

// Starts `program` with `args` (found on PATH, no shell involved) and does not
// wait for it. The message says why it could not be started.
Status StartDetached(const std::string& program, const std::vector<std::string>& args);

// Starts `program` with `args` (found on PATH, no shell involved) and calls
// `ended` with its exit status once it ends (-1 when a signal ended it), on a
// thread of its own. The program is not waited for here; it keeps running
// when the caller ends. The message says why it could not be started.
Status StartWatched(const std::string& program, const std::vector<std::string>& args,
                    std::function<void(int status)> ended);

// Why the desktop's opener (xdg-open) could not show a document, from its exit status.
std::string OpenerExitReason(int status);

}  // namespace marlevo
