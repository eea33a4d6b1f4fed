// An opener for tests: records what it was asked to open and opens nothing.
#pragma once

#include <string>
#include <vector>

#include "platform/ShellOpen.h"

namespace marlevo::testing {

class RecordingOpener : public ShellOpener {
 public:
  Status Open(const std::string& target) override {
    opened.push_back(target);
    return Status::Ok();
  }
  std::vector<std::string> opened;
};

}  // namespace marlevo::testing
