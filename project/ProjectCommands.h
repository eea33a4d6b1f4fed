// The project file commands of the main window: New, Open, Save, Save as,
// the window title that names the project file and marks unsaved changes,
// and the question before the program closes. The questions before data
// would be lost come only when the project has unsaved changes. The decisions live here; the window supplies the file
// dialogs, the reader and writer of the project file and the title bar
// through ProjectCommandHost, and every question goes through the Prompter.
#pragma once

#include <functional>
#include <string>

#include "platform/Prompter.h"
#include "project/NewShop.h"
#include "project/ShopProject.h"

namespace marlevo {

// What the commands need from their window.
struct ProjectCommandHost {
  // The open and save dialogs, shown with an empty file name; "" when cancelled.
  std::function<std::string()> chooseOpenPath;
  std::function<std::string()> chooseSavePath;
  // Loads or writes the project file; false when the file could not be
  // opened or created (passed over silently, nothing changes).
  std::function<bool(ShopProject&, const std::string&)> openFile;
  std::function<bool(ShopProject&, const std::string&)> saveFile;
  // Shows the window title.
  std::function<void(const std::string&)> setTitle;
  // Renders the logo (File/New renders it once).
  LogoRenderer renderLogo;
  // Called after the project was replaced as a whole (New, a successful
  // load), so the window shows the new values.
  std::function<void()> projectReplaced;
};

// The title for a project file path: the program's name, then " - [" with
// the file name (or "Unbenannt.shp" when untitled) and "]"; a leading "*"
// while the project has unsaved changes.
std::string WindowTitleFor(const std::string& savedFileName, bool modified = false);

// The project's folder: the project file's folder, or the documents folder
// while it is untitled. Relative picture paths start there, and the file
// dialogs open there. Ends with '/'.
std::string ProjectFolderOf(const ShopProject& project);

class ProjectCommands {
 public:
  ProjectCommands(ShopProject& project, Prompter& prompter, ProgramPaths paths, ProjectCommandHost host);

  // Stores the path as the project's file and sets the title.
  void Setsavedfilename(const std::string& path);
  // Shows the title anew (after the unsaved-changes mark changed).
  void UpdateTitle();
  // Asks when there are unsaved changes, then resets the project to a new shop. True when it was reset.
  bool NewMenuBtnClick();
  // Asks when there are unsaved changes, then loads a file the user picks. True when a file was loaded.
  bool OpenBtnClick();
  // Writes to the project's file, or runs Save as when it is untitled. True when written.
  bool SaveBtnClick();
  // Writes to a path the user picks. True when written.
  bool SaveAsBtnClick();
  // Loads `path` without asking (the first command-line argument). True when loaded.
  bool OpenFileNamed(const std::string& path);
  // Asks before the window closes when there are unsaved changes: Save (as
  // the Save button does; a cancelled or failed save keeps the window),
  // Don't save, or Cancel. True lets it close.
  bool FormCloseQuery();

  const ProgramPaths& paths() const { return paths_; }

 private:
  bool Load(const std::string& path);
  bool Save(const std::string& path);

  ShopProject& project_;
  Prompter& prompter_;
  ProgramPaths paths_;
  ProjectCommandHost host_;
};

}  // namespace marlevo
