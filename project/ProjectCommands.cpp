/*
 * Carries out the file commands on one shared project: ask about unsaved changes where needed, get
 * a path, let the host read or write the file, then record the result. After a success the
 * modified mark is cleared first and the file name set second, because setting the name also
 * builds the title from that mark. The host's functions may be left empty; a missing file dialog,
 * reader or writer makes the command return false.
 */
#include "project/ProjectCommands.h"

#include <utility>

#include "platform/Paths.h"

namespace marlevo {

namespace {

constexpr const char* kTitlePrefix = "Brisko Marlevo 1.5";
constexpr const char* kLoseDataQuestion = "All unsaved data will be lost!";

// "shops\a.shp" and "shops/a.shp" both give "a.shp"; a path without a separator is returned whole.
std::string FileNameOf(const std::string& path) {
  // Stored paths may carry '\' as well as '/'.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Confirmed(Prompter& prompter, const char* text, const char* caption) {
  return prompter.Ask(text, caption, MessageIcon::Information, MessageButtons::OkCancel) == MessageAnswer::Ok;
}

// The question before unsaved changes are lost; true at once when there are none.
bool MayLoseChanges(const ShopProject& project, Prompter& prompter, const char* text, const char* caption) {
  return !project.Modified() || Confirmed(prompter, text, caption);
}

}  // namespace

std::string WindowTitleFor(const std::string& savedFileName, bool modified) {
  const std::string name = savedFileName.empty() ? std::string("Unbenannt.shp") : FileNameOf(savedFileName);
  return std::string(modified ? "*" : "") + kTitlePrefix + " - [" + name + "]";
}

std::string ProjectFolderOf(const ShopProject& project) {
  if (project.SavedFileName.empty()) return DocumentsFolder();
  // The path is converted before it is split, since a stored path may use '\' as its separator.
  return FolderOf(NativePath(project.SavedFileName));
}

ProjectCommands::ProjectCommands(ShopProject& project, Prompter& prompter, ProgramPaths paths,
                                 ProjectCommandHost host)
    : project_(project), prompter_(prompter), paths_(std::move(paths)), host_(std::move(host)) {}

void ProjectCommands::Setsavedfilename(const std::string& path) {
  project_.SavedFileName = path;
  UpdateTitle();
}

void ProjectCommands::UpdateTitle() {
  if (host_.setTitle) host_.setTitle(WindowTitleFor(project_.SavedFileName, project_.Modified()));
}

bool ProjectCommands::NewMenuBtnClick() {
  // Loading is already on while the question is shown, so the refusal below has to turn it off
  // again.
  project_.Loading = true;
  if (!MayLoseChanges(project_, prompter_, kLoseDataQuestion, "File/New")) {
    project_.Loading = false;
    return false;
  }
  // The reset renders the logo itself once Loading is off again; the title
  // follows from the untitled state it leaves behind.
  ApplyFileNew(project_, paths_, host_.renderLogo);
  project_.Loading = false;
  // Must come before Setsavedfilename; in the other order the title would keep its star.
  project_.SetModified(false);
  Setsavedfilename("");
  if (host_.projectReplaced) host_.projectReplaced();
  return true;
}

bool ProjectCommands::OpenBtnClick() {
  // The question comes before the file dialog, so a user who wants to keep the changes never gets
  // to choose a file.
  if (!MayLoseChanges(project_, prompter_, kLoseDataQuestion, "File/Open")) return false;
  if (!host_.chooseOpenPath) return false;
  const std::string path = host_.chooseOpenPath();
  if (path.empty()) return false;
  return Load(path);
}

bool ProjectCommands::SaveBtnClick() {
  if (project_.SavedFileName.empty()) return SaveAsBtnClick();
  return Save(project_.SavedFileName);
}

bool ProjectCommands::SaveAsBtnClick() {
  if (!host_.chooseSavePath) return false;
  const std::string path = host_.chooseSavePath();
  if (path.empty()) return false;
  return Save(path);
}

bool ProjectCommands::OpenFileNamed(const std::string& path) {
  if (path.empty()) return false;
  return Load(path);
}

bool ProjectCommands::FormCloseQuery() {
  if (!project_.Modified()) return true;
  switch (prompter_.Ask("If you quit the program now all data not saved will be lost!", "Quit program",
                        MessageIcon::Information, MessageButtons::SaveDiscardCancel)) {
    case MessageAnswer::Save:
      // Quits only once the shop is saved: a cancelled or failed save keeps the window.
      return SaveBtnClick() && !project_.Modified();
    case MessageAnswer::Discard:
      return true;
    // Cancel, like every answer not handled above, keeps the window open.
    default:
      return false;
  }
}

bool ProjectCommands::Load(const std::string& path) {
  // On failure this method leaves the modified mark, the name and the title alone.
  if (!host_.openFile || !host_.openFile(project_, path)) return false;
  project_.SetModified(false);
  Setsavedfilename(path);
  // Called last, so the window reads the project with its final name and mark.
  if (host_.projectReplaced) host_.projectReplaced();
  return true;
}

bool ProjectCommands::Save(const std::string& path) {
  if (!host_.saveFile || !host_.saveFile(project_, path)) return false;
  project_.SetModified(false);
  Setsavedfilename(path);
  // Writing leaves the project's values as they are, so projectReplaced is not called.
  return true;
}

}  // namespace marlevo
