// Shared fixtures of the order tests: a temporary folder and a small order.
#pragma once

#include <filesystem>
#include <string>

#include "orders/Order.h"

namespace marlevo::testing {

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// An order of two lines at 19 % and 7 %, shipping 4.90, numbered
// "2026123N-ABCDEF" style from `n`, dated on `day` ("YYYY-MM-DD").
Order SampleOrder(int n, const std::string& day = "2026-12-30");

}  // namespace marlevo::testing
