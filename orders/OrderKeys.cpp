/*
 * Makes, stores, finds and uses the key pair that orders are sealed to. The public key's
 * fingerprint gives the key file its name, so the public key alone is enough to find its secret
 * key. Writing and reading use the same three-line text, and reading also checks that the two
 * halves belong together before a caller gets them. The functions share no state but the library's
 * own start, which has to come before its other calls. Errors come back as a Status with a text
 * for the user.
 */
#include "orders/OrderKeys.h"

#include <sodium.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/UserDirs.h"

namespace marlevo {

namespace {

constexpr const char* kHeader = "marlevo order key 1";

// sodium_init returns 0 the first time and 1 when the library is already running, so it may be
// called before each use; only a negative value is a failure.
bool SodiumReady() { return sodium_init() >= 0; }

std::string Base64(const unsigned char* data, size_t n) {
  // The length libsodium gives includes the terminating zero: 32 bytes make 44 characters and need
  // a buffer of 45.
  std::string out(sodium_base64_encoded_len(n, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), data, n, sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating zero
  return out;
}

// Accepts only text that gives exactly 32 bytes and is used up to its last character. Because an
// end pointer is passed, the library stops at the first character it does not know without
// failing, so the comparison with the end of the text is what rejects trailing characters.
bool FromBase64(const std::string& text, std::array<unsigned char, 32>& out) {
  size_t len = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0)
    return false;
  return len == out.size() && end == text.data() + text.size();
}

}  // namespace

Status MakeOrderKeyPair(OrderKeyPair& keys) {
  if (!SodiumReady()) return Status::Error("The cryptography library could not be started.");
  crypto_box_keypair(keys.publicKey.data(), keys.secretKey.data());
  return Status::Ok();
}

std::string PublicKeyText(const std::array<unsigned char, 32>& publicKey) {
  return Base64(publicKey.data(), publicKey.size());
}

Status ParsePublicKey(const std::string& text, std::array<unsigned char, 32>& publicKey) {
  if (text.empty()) return Status::Error("The project has no order key.");
  if (!SodiumReady() || !FromBase64(text, publicKey))
    return Status::Error("The project's order key is damaged (it is no base64 text of 32 bytes).");
  return Status::Ok();
}

// Sixteen bytes give 32 hex digits in eight groups, 39 characters with the spaces; a space goes
// before each even-numbered byte except byte 0.
std::string KeyFingerprint(const std::array<unsigned char, 32>& publicKey) {
  unsigned char hash[16];
  SodiumReady();
  crypto_generichash(hash, sizeof hash, publicKey.data(), publicKey.size(), nullptr, 0);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < sizeof hash; ++i) {
    if (i && i % 2 == 0) out += ' ';
    out += kHex[hash[i] >> 4];
    out += kHex[hash[i] & 15];
  }
  return out;
}

std::string OrderKeyFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules require, and the default below the home
  // folder is used.
  const std::string base = data && *data == '/' ? WithTrailingSlash(data) : UserHomeFolder() + ".local/share/";
  return base + "marlevo/order-keys/";
}

std::string OrderKeyPath(const std::array<unsigned char, 32>& publicKey) {
  std::string name = KeyFingerprint(publicKey);
  std::erase(name, ' ');
  return OrderKeyFolder() + name + ".key";
}

Status SaveOrderKeyFile(const OrderKeyPair& keys, const std::string& path) {
  if (FileExists(path)) {
    OrderKeyPair old;
    // Saving the same pair twice succeeds without writing. A file that cannot be read as a key
    // file counts as another key and is kept too.
    if (LoadOrderKeyFile(path, old) && old.publicKey == keys.publicKey && old.secretKey == keys.secretKey)
      return Status::Ok();
    return Status::Error("The key file " + path + " exists and holds another key; it is left as it is.");
  }
  const std::string folder = FolderOf(path);
  // Only a folder made here is narrowed to 0700; an export into an existing folder, such as the
  // home folder, leaves its mode alone.
  if (!FolderExists(folder)) {
    if (Status st = MakeFolderPath(folder); !st) return st;
    ::chmod(folder.c_str(), 0700);
  }
  std::string text = std::string(kHeader) + "\npublic " + PublicKeyText(keys.publicKey) + "\nsecret " +
                     Base64(keys.secretKey.data(), keys.secretKey.size()) + "\n";
  // Written whole under a temporary name that is the owner's only from
  // its creation, then linked into place: link never replaces a file.
  const std::string temp = path + ".part" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  // O_EXCL makes the open fail if the name exists again after the unlink, so the key is written
  // only into a file this call has made.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool ok = fd >= 0;
  int err = errno;
  if (ok) {
    // The data is flushed before the link, so the final name does not appear for content that is
    // not yet on disk.
    ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    err = errno;
    ok = ::close(fd) == 0 && ok;
    // If another process made the path since the check at the top, link fails with EEXIST and that
    // file stays. The temporary name is removed either way.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0) ok = false, err = errno;
    ::unlink(temp.c_str());
  }
  sodium_memzero(text.data(), text.size());
  if (!ok) return Status::Error("The key file " + path + " cannot be written: " + SystemErrorText(err) + ".");
  return Status::Ok();
}

Status LoadOrderKeyFile(const std::string& path, OrderKeyPair& keys) {
  if (!SodiumReady()) return Status::Error("The cryptography library could not be started.");
  std::string text;
  if (Status st = ReadWholeFile(path, text); !st) return st;
  std::istringstream in(text);
  sodium_memzero(text.data(), text.size());
  std::string header, pub, sec;
  std::getline(in, header);
  std::getline(in, pub);
  std::getline(in, sec);
  // Both prefixes are 7 characters long and are tested before the cut: on a missing line substr(7)
  // would throw, but && stops before it.
  const bool ok = header == kHeader && pub.rfind("public ", 0) == 0 && sec.rfind("secret ", 0) == 0 &&
                  FromBase64(pub.substr(7), keys.publicKey) && FromBase64(sec.substr(7), keys.secretKey);
  sodium_memzero(sec.data(), sec.size());
  if (!ok) return Status::Error("The file " + path + " is no order key file of Marlevo.");
  // Derives the public key from the secret one. A damaged secret key that is still valid base64
  // shows up only here.
  std::array<unsigned char, 32> derived{};
  crypto_scalarmult_base(derived.data(), keys.secretKey.data());
  if (derived != keys.publicKey)
    return Status::Error("The key file " + path + " is damaged: its secret key does not belong to its public key.");
  return Status::Ok();
}

Status FindSecretKey(const std::array<unsigned char, 32>& publicKey, OrderKeyPair& keys) {
  const std::string path = OrderKeyPath(publicKey);
  if (!FileExists(path))
    return Status::Error("The secret key of this shop's order key (" + KeyFingerprint(publicKey) +
                         ") is not on this computer (" + path +
                         "): the orders would be sealed to a key that cannot open them here. Import the key "
                         "from the computer that made it, or make a new key.");
  if (Status st = LoadOrderKeyFile(path, keys); !st) return st;
  // The file name alone proves nothing: an intact key file renamed to this name is caught here.
  if (keys.publicKey != publicKey) return Status::Error("The key file " + path + " holds another key.");
  return Status::Ok();
}

Status CheckOrderKeyForBuild(const std::string& publicKeyText) {
  std::array<unsigned char, 32> publicKey{};
  if (publicKeyText.empty())
    return Status::Error("The order book is on, but the project has no order key: the web space cannot keep orders "
                         "for fetching. Turn the order book off and on again to make one.");
  if (Status st = ParsePublicKey(publicKeyText, publicKey); !st) return st;
  OrderKeyPair keys;
  return FindSecretKey(publicKey, keys);
}

Status OpenSealed(const std::string& sealed, const OrderKeyPair& keys, std::string& plain) {
  if (!SodiumReady()) return Status::Error("The cryptography library could not be started.");
  // A sealed box is the plain text plus 48 bytes (a one-time public key and an authentication
  // tag), so a 148-byte file opens to 100 bytes. The message is a fragment because FetchOrders
  // puts it in brackets after the file name.
  if (sealed.size() < crypto_box_SEALBYTES) return Status::Error("too short to be a sealed order");
  plain.assign(sealed.size() - crypto_box_SEALBYTES, '\0');
  if (crypto_box_seal_open(reinterpret_cast<unsigned char*>(plain.data()),
                           reinterpret_cast<const unsigned char*>(sealed.data()), sealed.size(),
                           keys.publicKey.data(), keys.secretKey.data()) != 0) {
    plain.clear();
    return Status::Error("damaged, or sealed to another key");
  }
  return Status::Ok();
}

// Each call uses a fresh one-time key, so sealing the same text twice gives different bytes.
std::string Seal(const std::string& plain, const std::array<unsigned char, 32>& publicKey) {
  SodiumReady();
  std::string out(plain.size() + crypto_box_SEALBYTES, '\0');
  crypto_box_seal(reinterpret_cast<unsigned char*>(out.data()), reinterpret_cast<const unsigned char*>(plain.data()),
                  plain.size(), publicKey.data());
  return out;
}

}  // namespace marlevo
