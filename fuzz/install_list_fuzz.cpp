// links: marlevo_installer marlevo_platform
// The installer's list reader on arbitrary bytes: it must refuse or accept
// without crashing, and an accepted list must keep its own limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "installer/InstallList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace marlevo::installer;
  InstallList list;
  if (ParseInstallList(std::string_view(reinterpret_cast<const char*>(data), size), list)) {
    if (list.count > kMaxEntries || list.entries.size() != list.count || list.ProductTitle.size() > kMaxTitle)
      std::abort();
    for (const InstallEntry& entry : list.entries)
      if (entry.FileName.size() > kMaxEntryLine || entry.Action.size() > kMaxEntryLine || !StaysInside(entry.FileName))
        std::abort();
  }
  return 0;
}
