// What a picture file says about itself before it is decoded: its format,
// its stored size, the EXIF orientation and whether it carries blocks that
// are not needed to show it (camera data, GPS position, XMP, IPTC,
// comments, text chunks, colour profiles, thumbnails). The reader walks
// only the file's block structure, checking every length against what is
// left, and never fails: a damaged structure ends the walk with what was
// found so far (the decoder judges the file itself).
#pragma once

#include <cstddef>
#include <cstdint>

#include "imagelib/ImageRecord.h"

namespace marlevo {

enum class PictureFormat { kUnknown, kJpeg, kPng, kGif, kBmp };

// The format told by the file's first bytes, as OpenDib tells it.
PictureFormat SniffPictureFormat(const uint8_t* data, size_t size);

struct PictureFacts {
  PictureFormat format = PictureFormat::kUnknown;
  int width = 0, height = 0;  // as stored, before the orientation is applied; 0 when not found
  int orientation = 1;        // EXIF orientation 1 to 8; 1 without a valid tag
  bool metadata = false;      // at least one block beyond what showing the picture needs
  bool colourProfile = false; // an embedded ICC profile (counted as metadata too)
  int frames = 0;             // GIF: image blocks seen; 1 for other formats
  uint64_t codedSamples = 0;  // JPEG: the samples of all its components as stored; 0 otherwise
};

// The facts of a file in memory.
PictureFacts ProbePicture(const uint8_t* data, size_t size);

// The orientation (1 to 8) in a TIFF structure as EXIF stores it (the bytes
// after "Exif\0\0" of a JPEG APP1 segment, or a PNG eXIf chunk): tag 0x0112
// of the first directory. 1 when the tag is missing, damaged or out of range.
int TiffOrientation(const uint8_t* tiff, size_t size);

// Width and height as shown: swapped for orientations 5 to 8.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// Turns the picture upright for EXIF orientation 2 to 8 (mirrored and
// rotated cases); 1 and unknown values leave it as it is. The depth and
// colour table stay; the result has its own pixels.
void OrientPicture(ImageRecord& picture, int orientation);

}  // namespace marlevo
