// SHA-256 of bytes in memory, as the lower-case hexadecimal text of the
// digest (64 characters). Used where files are told apart by content.
#pragma once

#include <cstddef>
#include <string>

namespace marlevo {

std::string Sha256Hex(const void* data, size_t size);

}  // namespace marlevo
