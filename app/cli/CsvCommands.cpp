// marlevo --export-csv PROJECT.shp FILE.csv and
// marlevo --import-csv FILE.csv PROJECT.shp: the catalogue exchange of the
// window's Export and Import buttons, without a window. The import replaces
// the catalogue and saves the project with the safe save; a CSV file that
// cannot be opened leaves the project file as it was.
#include <sys/stat.h>

#include <cstdio>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleIO.h"
#include "exchange/CatalogCsv.h"
#include "platform/Locale.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"

namespace marlevo::cli {
namespace {

// Loads the project as the window would open it after program start.
bool LoadProject(ShopProject& project, const Options& options, ConsolePrompter& console) {
  return LoadCommandProject(project, CurrentProgramPaths(options.templates), options.project, console);
}

// Whether `path` names the file or stream that standard output is.
bool IsStandardOutput(const std::string& path) {
  struct stat out {}, named {};
  return ::fstat(1, &out) == 0 && ::stat(path.c_str(), &named) == 0 && out.st_dev == named.st_dev &&
         out.st_ino == named.st_ino;
}

// "3 categories and 12 products"
std::string CountText(const Catalog& catalog) {
  size_t categories = 0, products = 0;
  ForEachPreOrder(catalog.Root(), [&](CatalogNode* node) { ++(node->IsProduct() ? products : categories); });
  return std::to_string(categories) + (categories == 1 ? " category and " : " categories and ") +
         std::to_string(products) + (products == 1 ? " product" : " products");
}

}  // namespace

int RunExportCsvCommand(const Options& options) {
  ConsolePrompter console;
  ShopProject project;
  if (!LoadProject(project, options, console)) return kExitUsage;
  if (!ExportCatalogCsv(project, options.csv, DecimalSeparatorFromEnvironment(), console).ok()) return kExitError;
  // Standard output may be the CSV file itself; the summary then stays away.
  if (!IsStandardOutput(options.csv))
    std::printf("Exported %s to %s\n", CountText(project.TreeView1).c_str(), options.csv.c_str());
  return console.errorShown() ? kExitError : kExitOk;
}

int RunImportCsvCommand(const Options& options) {
  ConsolePrompter console;
  ShopProject project;
  if (!LoadProject(project, options, console)) return kExitUsage;
  // The command itself is the user's consent to replace the catalogue, so
  // the window's warning is not asked here.
  if (!ImportCatalogCsv(project, options.csv, DecimalSeparatorFromEnvironment(), console).ok()) return kExitError;
  const ProjectFileResult saved = savefile(project, options.project, nullptr);
  if (!saved.ok()) {
    console.Show(saved.message, "Error", MessageIcon::Error);
    return kExitError;
  }
  std::printf("Imported %s into %s\n", CountText(project.TreeView1).c_str(), options.project.c_str());
  return console.errorShown() ? kExitError : kExitOk;
}

}  // namespace marlevo::cli
