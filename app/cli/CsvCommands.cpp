#include <cstdio>

#include "app/cli/CommandLine.h"

namespace marlevo::cli {

int RunExportCsvCommand(const Options& options) {
  std::fprintf(stderr, "marlevo: --export-csv is not available in this build yet\n");
  return kExitUsage;
}

int RunImportCsvCommand(const Options& options) {
  std::fprintf(stderr, "marlevo: --import-csv is not available in this build yet\n");
  return kExitUsage;
}

}  // namespace marlevo::cli
