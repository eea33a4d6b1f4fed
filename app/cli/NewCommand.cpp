// marlevo --new PROJECT.shp [--force]: the project of File/New, with its one
// rendering of the logo, written as a project file. An existing file is a
// project someone keeps: it is replaced only with --force.
#include <sys/stat.h>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleIO.h"
#include "logo/LogoRenderer.h"
#include "platform/Files.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"

namespace marlevo::cli {

int RunNewCommand(const Options& options) {
  ConsolePrompter prompter;
  if (!options.templates.empty() && !FolderExists(options.templates)) {
    prompter.Show("The template folder " + options.templates + " does not exist.", "Error", MessageIcon::Error);
    return kExitUsage;
  }
  struct stat st {};
  if (!options.force && ::lstat(options.project.c_str(), &st) == 0) {
    prompter.Show("The file " + options.project + " exists already; --force replaces it.", "Error",
                  MessageIcon::Error);
    return kExitUsage;
  }
  const ProgramPaths paths = CurrentProgramPaths(options.templates);
  ShopProject project;
  ApplyFileNew(project, paths, [](ShopProject& p) { LogoReCreate(p); });

  ProjectFileResult result;
  {
    ConsoleProgress progress;
    result = savefile(project, options.project, &progress);
  }
  if (!result.ok()) {
    // The window passes over a file it cannot create; here it is reported.
    prompter.Show(result.message, "Error", MessageIcon::Error);
    return kExitError;
  }
  return kExitOk;
}

}  // namespace marlevo::cli
