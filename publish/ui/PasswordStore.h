// Where the window keeps publish passwords that the user asked it to
// remember: the desktop's Secret Service (libsecret), one password per
// target URL. Never the project file. Without a Secret Service nothing is
// remembered and every lookup finds nothing.
#pragma once

#include <optional>
#include <string>

namespace marlevo::ui {

class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  virtual std::optional<std::string> Lookup(const std::string& url) = 0;
  // False when the password could not be kept.
  virtual bool Store(const std::string& url, const std::string& password) = 0;
  virtual void Forget(const std::string& url) = 0;
};

// The Secret Service's store (or one that keeps nothing when the program
// was built without libsecret).
PasswordStore& SecretServiceStore();

}  // namespace marlevo::ui
