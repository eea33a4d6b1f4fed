// Making a picture smaller by area averaging: every pixel of the result is
// the exact mean of the part of the source it covers, weighted by how much
// of each source pixel lies inside it. Unlike the nearest-pixel scaling of
// the screen drawing, nothing of the source is skipped, so fine patterns
// and thin lines stay smooth. The arithmetic is in integers only: the same
// picture gives the same pixels on every machine.
#pragma once

#include "imagelib/ImageRecord.h"

namespace marlevo {

// `picture` shrunk to width x height, which must lie between 1 and its own
// size in each direction (nothing is enlarged). A grey picture (8 bits with
// the grey table) stays grey at 8 bits; every other picture gives 24 bits,
// indexed ones through their colour table. False, with `result` empty, for
// a size outside those limits or a picture without pixels.
bool ShrinkPicture(const ImageRecord& picture, int width, int height, ImageRecord& result);

// Whether the picture is 8 bits with the grey table (entry i is i, i, i).
bool IsGreyPicture(const ImageRecord& picture);

}  // namespace marlevo
