// "Create shop": turns the whole project into the flat shop folder (frame,
// order and basket pages, caption, welcome, contact and trading-conditions
// pages, the catalogue pages, graphics, pictures and logo), optionally the
// price-portal file and the copies of new or changed files. The window and
// the command line share this one function; it talks to the user only
// through the prompter in the context.
#pragma once

#include <optional>
#include <string>

#include "generator/OutputContext.h"
#include "platform/ShellOpen.h"
#include "project/StoredPaths.h"

namespace marlevo {

class ShopProject;

struct ShopBuildContext {
  explicit ShopBuildContext(Prompter& p) : prompter(p) {}

  Prompter& prompter;
  ProgressSink* progress = nullptr;
  ShellOpener* opener = nullptr;  // for "show after creation"; none: nothing is opened
  std::string templateFolder;     // with or without a trailing '/'
  char decimalSeparator = '.';
  std::string projectFolder;      // relative picture paths start here
  // Overrides of the command line: the output folder instead of
  // DirectoryEdit1; the changed-files folder instead of DirectoryEdit2, which
  // also switches the option on; whether to show the shop instead of
  // AutoShowCheck. All paths UTF-8.
  std::optional<std::string> outputFolder;
  std::optional<std::string> changedFolder;
  std::optional<bool> showAfter;
};

struct ShopBuildResult {
  bool started = false;    // the output folder was usable
  bool completed = false;  // every step ran (file failures may have been shown)
  std::string outputFolder;
  BuildCounts counts;
};

// The build. Changes nothing in the project but PathEd, which gains a
// trailing "/" when it is not empty.
ShopBuildResult CreateShopBtnClick(ShopProject& project, const ShopBuildContext& context);

// "Show shop": opens index.htm of the folder; nothing when the folder is
// empty. Does not check that the file exists.
void ShowBtnClick(const std::string& folderText, bool folderIsCp1252, ShellOpener& opener);
void ShowBtnClick(const ShopProject& project, ShellOpener& opener);

// The content text wrapped into the "home.htm" frame with absolute links.
// `ownHeading` (or an h1 in the content) leaves out the frame's own h1.
std::string WrapInHome(const ShopProject& project, const std::string& homeText, const std::string& content,
                       bool ownHeading = false);

}  // namespace marlevo
