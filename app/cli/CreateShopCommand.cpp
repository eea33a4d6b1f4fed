#include <cstdio>

#include "app/cli/CommandLine.h"

namespace marlevo::cli {

int RunCreateShopCommand(const Options& options) {
  std::fprintf(stderr, "marlevo: --create-shop is not available in this build yet\n");
  return kExitUsage;
}

}  // namespace marlevo::cli
