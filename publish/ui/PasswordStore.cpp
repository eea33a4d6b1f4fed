/*
 * Keeps publish passwords through libsecret, or keeps none when built without it. The target URL
 * is the search attribute in all three operations, so Lookup and Forget find an entry only under
 * the same URL string that Store was given. Library errors are freed here and reach the caller
 * only as an empty or false result.
 */
#include "publish/ui/PasswordStore.h"

#ifdef MARLEVO_HAVE_LIBSECRET
#include <libsecret/secret.h>
#endif

namespace marlevo::ui {
namespace {

#ifdef MARLEVO_HAVE_LIBSECRET
const SecretSchema* Schema() {
  static const SecretSchema schema = {
      "org.marlevo.Publish", SECRET_SCHEMA_NONE, {{"target", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
  return &schema;
}

class SecretStore : public PasswordStore {
 public:
  std::optional<std::string> Lookup(const std::string& url) override {
    GError* error = nullptr;
    // Null stands for both no entry and a failed call, so the caller asks for the password in
    // either case. The last nullptr ends the attribute list.
    gchar* pw = secret_password_lookup_sync(Schema(), nullptr, &error, "target", url.c_str(), nullptr);
    if (error) g_error_free(error);
    if (!pw) return std::nullopt;
    std::string out(pw);
    secret_password_free(pw);
    return out;
  }
  bool Store(const std::string& url, const std::string& password) override {
    GError* error = nullptr;
    const std::string label = "Marlevo publish password for " + url;
    // Storing under a URL that already has an entry in this collection replaces its password.
    const gboolean ok = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                   password.c_str(), nullptr, &error, "target", url.c_str(), nullptr);
    if (error) g_error_free(error);
    return ok;
  }
  void Forget(const std::string& url) override {
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "target", url.c_str(), nullptr);
    if (error) g_error_free(error);
  }
};
#else
class SecretStore : public PasswordStore {
 public:
  std::optional<std::string> Lookup(const std::string&) override { return std::nullopt; }
  // False lets the publish window tell the user that the password was not remembered.
  bool Store(const std::string&, const std::string&) override { return false; }
  void Forget(const std::string&) override {}
};
#endif

}  // namespace

PasswordStore& SecretServiceStore() {
  static SecretStore store;
  return store;
}

}  // namespace marlevo::ui
