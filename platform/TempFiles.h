// The temporary files of saves in progress, so that a signal that ends the
// process does not leave them behind. Registering installs, once, handlers
// for SIGINT, SIGTERM, SIGHUP and SIGQUIT where the disposition is still the
// default; a handler removes every registered file and ends the process as
// the signal would have. Ignored signals and handlers of others are kept.
#pragma once

#include <string>

namespace marlevo {

// Creates the temporary file of `pathTemplate` (ending in "XXXXXX", which
// mkostemp replaces) and registers it in one step that no handled signal can
// fall between. Returns the descriptor (-1 with errno on failure); `slot`
// receives the slot to release, or -1 when every slot is taken or the path
// is too long (the file is then only cleaned up later).
int CreateTemporary(std::string& pathTemplate, int& slot);

// Forgets the slot (after the file was renamed or removed); -1 is ignored.
void ReleaseTemporary(int slot);

}  // namespace marlevo
