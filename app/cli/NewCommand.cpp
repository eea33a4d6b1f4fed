#include <cstdio>

#include "app/cli/CommandLine.h"

namespace marlevo::cli {

int RunNewCommand(const Options& options) {
  std::fprintf(stderr, "marlevo: --new is not available in this build yet\n");
  return kExitUsage;
}

}  // namespace marlevo::cli
