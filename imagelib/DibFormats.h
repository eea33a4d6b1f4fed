// The format readers and writers behind OpenDib and SaveDib. Each reader
// takes the whole file in memory, treats it as hostile and either fills
// `out` with a picture or leaves it empty with the reason in `error`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "imagelib/ImageRecord.h"

namespace marlevo::dib {

// The JPEG decoder shrinks by 2, 4 or 8 when both sides stay at least
// minWidth x minHeight (0 x 0: full size).
// With `profile`, an embedded ICC colour profile is handed back there.
bool ReadJpeg(const uint8_t* data, size_t size, ImageRecord& out, std::string& error, int minWidth = 0,
              int minHeight = 0, std::string* profile = nullptr);
bool ReadPng(const uint8_t* data, size_t size, ImageRecord& out, std::string& error,
             std::string* profile = nullptr);
bool ReadGif(const uint8_t* data, size_t size, ImageRecord& out, std::string& error);
bool ReadBmp(const uint8_t* data, size_t size, ImageRecord& out, std::string& error);

// Encoders append the whole file to `bytes`.
struct JpegSettings {
  int quality = kJpegQuality;
  bool progressive = false;
  bool subsampleColour = false;  // 4:2:0 instead of 4:4:4
};
bool WriteJpeg(const ImageRecord& picture, const JpegSettings& settings, std::string& bytes, std::string& error);
// GIF of a 1, 4 or 8-bit picture with its colour table.
bool WriteGif(const ImageRecord& picture, std::string& bytes, std::string& error);
bool WritePng(const ImageRecord& picture, std::string& bytes, std::string& error);
bool WriteBmp(const ImageRecord& picture, std::string& bytes, std::string& error);

// Whether a file may declare width x height: no side and no product above
// kMaxPixels. The reason goes to `error` when not.
bool DeclaredSizeAllowed(int64_t width, int64_t height, std::string& error);

// Makes an empty picture after checking the size; `table` holds `count`
// colour-table entries (blue, green, red, reserved) or is null.
bool MakePicture(ImageRecord& out, int64_t width, int64_t height, int bitsPerPixel, const uint8_t* table,
                 int count, std::string& error);

// Turns the colours of a 24-bit picture from those of an ICC profile into
// sRGB. False, with the picture unchanged, for another depth or a profile
// that is damaged or not one of RGB colours.
bool ConvertToSrgb(ImageRecord& picture, const std::string& profile);

// Entry i of the table is i, i, i: the table of grey pictures.
const uint8_t* GreyTable();

// The colour-table entry for `index` of a 1/4/8-bit picture (blue, green,
// red, reserved); black past the table.
const uint8_t* TableEntry(const ImageRecord& picture, uint32_t index);

// Writes one row of an indexed or 24-bit picture as blue, green, red bytes.
void RowToBgr(const ImageRecord& picture, int topRow, uint8_t* bgr);

}  // namespace marlevo::dib
