// The shop's favicon, made from the rendered logo as the build writes the
// shop's graphics: the logo's left square (where its picture and the start
// of its text stand), shrunk to 32 x 32 pixels and kept as a PNG inside an
// ICO file ("favicon.ico"), the form every browser reads.
#pragma once

#include <string>

#include "imagelib/ImageRecord.h"

namespace marlevo {

// The ICO file's bytes for `logo`; false when the logo has no pixels or
// cannot be encoded.
bool FaviconFromLogo(const ImageRecord& logo, std::string& bytes);

}  // namespace marlevo
