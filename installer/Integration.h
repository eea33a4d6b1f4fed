// What an installation puts outside its destination so that desktops find
// the product: the menu entries of its group, the group as a menu of its own
// (a ".directory" file and an applications-merged ".menu" file), desktop
// entries, icons in the hicolor theme, MIME types, and its programs linked
// onto PATH. The installation writes the plan, the uninstall program removes
// every part of it that is still as written, so both derive it alike.
//
// A program's own desktop data travel in the folder "desktop/" of the
// destination: for a program entry "marlevo", "desktop/marlevo.desktop"
// gives the keys of its menu entry (comment, icon, categories, MIME types,
// window class, field code), "desktop/ICON-SIZE.png" (and "ICON.svg") its
// icon, "desktop/marlevo-mime.xml" its MIME types, and for each MIME type
// "desktop/TYPE-ICON-SIZE.png" the icon of its files (the type's name with
// '-' for '/', as icon themes name them).
#pragma once

#include <string>
#include <vector>

#include "installer/CopyTransaction.h"
#include "installer/Installation.h"
#include "installer/InstallList.h"
#include "platform/Status.h"

namespace marlevo::installer {

struct MadeFile {
  std::string path;
  std::string content;  // for a link: its target
  bool link = false;
  bool executable = false;  // desktop entries are trusted only when executable
};

struct IntegrationPlan {
  std::vector<MadeFile> files;       // in the order they are written
  std::vector<std::string> folders;  // the group's own folders, outermost first: made before, removed when empty
  bool menu = false;                 // an entry in the menu folder
  bool mime = false;                 // a MIME package
};

// The plan for `list` installed in `destination` (with '/'). The desktop
// data and the programs' execute bits are read below `filesFrom`: the source
// folder before the files are in place, the destination after. With
// `desktopShortcuts` off no entry goes to the desktop.
IntegrationPlan PlanIntegration(const InstallList& list, const InstallEnvironment& env, const std::string& destination,
                                bool desktopShortcuts, const std::string& filesFrom = "");

// Stages every file of the plan in `copy` (its folders made as needed); a
// link is only replaced when it is a link. The first failure ends it, with a
// message that names the file and the reason.
Status StageIntegration(const IntegrationPlan& plan, CopyTransaction& copy);

// Whether the file or link is still as the plan writes it: nobody changed
// or replaced it since.
bool StillAsMade(const MadeFile& file);

// The hicolor sizes whose icons are looked for.
inline constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

}  // namespace marlevo::installer
