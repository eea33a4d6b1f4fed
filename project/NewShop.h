// The two ways a project gets its first values: the start-up state of the
// program and File/New. Both are shared by the window and the command line.
// The logo is rendered through the callback, so this unit does not depend
// on the renderer.
#pragma once

#include <functional>
#include <string>

#include "project/ShopProject.h"

namespace marlevo {

struct ProgramPaths {
  std::string programFolder;   // with a trailing '/'
  std::string templateFolder;  // with a trailing '/'
  std::string shopFolder;      // default output folder
  std::string newFilesFolder;  // default changed-files folder
  // The language of a new shop's pages ("de" or "en"), as the user's locale
  // names it; the window and --new hand it to File/New through these paths.
  // A new shop's sample texts and the catalogue's root name follow it.
  std::string shopLanguage = "en";
};

// The paths of the running program and the user's shop language;
// templateOverride replaces the template folder.
ProgramPaths CurrentProgramPaths(const std::string& templateOverride = "");

using LogoRenderer = std::function<void(ShopProject&)>;

// A template text file as a memo holds it: lines joined by CR LF. A missing
// or unreadable file gives the empty text.
std::string LoadTemplateText(const std::string& path);

// template/logo.jpg, or the empty 80 x 33 picture of 24 bits when it cannot be read.
void LoadDefaultLogoPicture(ShopProject& project, const ProgramPaths& paths);

// Program start: output folders, the three template texts and the logo
// picture from the template folder, one rendering of the logo, the root
// selected, untitled, the extension settings of a new shop in the paths'
// shop language. Every other setting keeps its layout value.
void ApplyStartupState(ShopProject& project, const ProgramPaths& paths, const LogoRenderer& renderLogo);

// What a command sets before it loads a project file: the start-up state
// without the template texts and the logo picture, which a readable file
// replaces (the trading-conditions text only when the file holds one: see
// ProjectFileResult::keptConditionsText).
void ApplyLoadState(ShopProject& project, const ProgramPaths& paths);

// template/agbs.htm (de_agbs.htm for a German shop) as the trading-conditions text (Memo3).
void LoadDefaultConditionsText(ShopProject& project, const ProgramPaths& paths);

// File/New (after the user confirmed): every default of a new shop in its
// order, keeping PathEd and the trading-conditions choice, the shop's
// language from the paths, then one rendering of the logo.
void ApplyFileNew(ShopProject& project, const ProgramPaths& paths, const LogoRenderer& renderLogo);

// The default shipping kinds and payment options of a new shop, in its
// language ("de" German, English otherwise).
std::vector<OptionEntry> DefaultShippingKinds(const std::string& language = "en");
std::vector<OptionEntry> DefaultPaymentOptions(const std::string& language = "en");

}  // namespace marlevo
