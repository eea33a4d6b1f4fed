// The project file (.shp): one whole ShopProject as a stream of bytes
// without header or version, items in one fixed order (catalogue tree,
// settings, later items). savefile writes it through a temporary file that
// replaces the old one only when complete; openfile reads the whole file
// into memory and checks every length and count against what is left before
// it allocates anything. Neither shows a message: the caller decides what to
// show from the result. Both report the transfer of the picture rows through
// the progress sink (which may be null): for each of the two pictures 0, then
// row * 100 / (rows - 1) before each row (100 for a picture of one row), then 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ProgressSink.h"
#include "project/ShopProject.h"

namespace marlevo {

enum class ProjectFileOutcome {
  Done,       // written or loaded; SavedFileName is the path
  NotOpened,  // the file could not be created or opened: nothing changed
  Failed,     // a write or read error, or a damaged file: `message` says which
};

struct ProjectFileResult {
  ProjectFileOutcome outcome = ProjectFileOutcome::Done;
  // Failed: the text to show the user. NotOpened: the system's reason, for
  // the command line (the window passes over it silently).
  std::string message;
  // Done: the file ended before its trading-conditions text (Memo3), which
  // kept the value it had before the load.
  bool keptConditionsText = false;

  bool ok() const { return outcome == ProjectFileOutcome::Done; }
};

// The message of a file that ends before an item that must be there.
inline constexpr const char* kReadBeyondEnd = "Read beyond end of file";

// Writes the whole project to `path` (UTF-8), creating or replacing it.
// On success SavedFileName becomes `path`; on any failure the old file stays
// whole and SavedFileName is unchanged. The window sets its title after a
// successful return.
ProjectFileResult savefile(ShopProject& project, const std::string& path, ProgressSink* progress);

// Replaces the project with the file's contents. Loading is on while the
// settings and pictures are read and off however the load ends.
//   NotOpened: the project is unchanged.
//   Failed while reading the file: the project is unchanged.
//   Failed in the contents: what was read until then stays, and the project
//   is untitled (SavedFileName empty), so the next Save cannot overwrite the
//   file it came from with half of it.
ProjectFileResult openfile(ShopProject& project, const std::string& path, ProgressSink* progress);

// The bytes savefile writes.
std::string SerializeProject(const ShopProject& project, ProgressSink* progress);

// What openfile does with the file's bytes: clears the tree and reads every
// item; Loading on and off as in openfile. SavedFileName is not touched.
// Returns Done or Failed.
ProjectFileResult ReadProjectFromMemory(ShopProject& project, std::string_view bytes, ProgressSink* progress);

}  // namespace marlevo
