// A Status says whether an operation worked and, when it did not, why.
// It is a plain value: copy it, return it, keep it. A failure carries the
// message text that the user is shown; success carries none.
#pragma once

#include <string>
#include <utility>

namespace marlevo {

class Status {
 public:
  Status() = default;
  static Status Ok() { return Status(); }
  static Status Error(std::string message) { return Status(std::move(message)); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& message() const { return message_; }

 private:
  explicit Status(std::string message) : failed_(true), message_(std::move(message)) {}
  bool failed_ = false;
  std::string message_;
};

}  // namespace marlevo
