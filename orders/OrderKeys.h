// The trader's order key pair (X25519, libsodium's sealed boxes): the order
// receiver seals each order to the public key, which the project carries
// (extension "orders.key", base64); only the secret key opens them. The
// secret key never enters the project: it lives in the user's data folder
// ($XDG_DATA_HOME/marlevo/order-keys/, default ~/.local/share/...), in a
// file readable by its owner only and named by the public key's
// fingerprint, so several shops' keys sit side by side.
//
// Key file format (text, LF): "marlevo order key 1", then "public " and the
// public key in base64, then "secret " and the secret key in base64.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Status.h"

namespace marlevo {

struct OrderKeyPair {
  std::array<unsigned char, 32> publicKey{};
  std::array<unsigned char, 32> secretKey{};
};

// Makes a new key pair.
Status MakeOrderKeyPair(OrderKeyPair& keys);

// The public key as the project stores it, and back. The message of
// ParsePublicKey says what is wrong with the text.
std::string PublicKeyText(const std::array<unsigned char, 32>& publicKey);
Status ParsePublicKey(const std::string& text, std::array<unsigned char, 32>& publicKey);

// The public key's fingerprint: 16 bytes of its BLAKE2b hash as hex in
// groups of four, "1a2b 3c4d ...", as the window shows it.
std::string KeyFingerprint(const std::array<unsigned char, 32>& publicKey);

// The folder of the key files, with a trailing '/'.
std::string OrderKeyFolder();
// The key file of `publicKey` in OrderKeyFolder().
std::string OrderKeyPath(const std::array<unsigned char, 32>& publicKey);

// Writes the pair to `path` (mode 0600, the folder made 0700 when missing)
// by a safe save; an existing file of another key is not replaced.
Status SaveOrderKeyFile(const OrderKeyPair& keys, const std::string& path);
// Reads a key file, checking that its secret key belongs to its public key.
Status LoadOrderKeyFile(const std::string& path, OrderKeyPair& keys);

// Finds the secret key of `publicKey` on this machine. The message says that
// the project's orders are sealed to a key this machine does not hold.
Status FindSecretKey(const std::array<unsigned char, 32>& publicKey, OrderKeyPair& keys);

// What a build with the order book on says about the project's key
// (`publicKeyText` as the project holds it): an error when there is none, it
// is damaged, or its secret key is not on this machine.
Status CheckOrderKeyForBuild(const std::string& publicKeyText);

// Opens an order sealed to `keys`; fails for damaged data or another key.
Status OpenSealed(const std::string& sealed, const OrderKeyPair& keys, std::string& plain);
// Seals `plain` to `publicKey` as the receiver does (for tests and benchmarks).
std::string Seal(const std::string& plain, const std::array<unsigned char, 32>& publicKey);

}  // namespace marlevo
