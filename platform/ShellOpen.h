// Opening a document or web address with the desktop's preferred program.
// The window hands the core a Qt-backed opener; the command line and the
// installer use XdgOpener, which starts `xdg-open` without a shell.
#pragma once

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

}  // namespace marlevo
