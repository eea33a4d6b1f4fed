/*
 * Brings the logo to 24 bits, cuts and shrinks a square from it, encodes that as PNG and puts an
 * icon header in front. Every step that can fail comes before `bytes` is cleared, so a false
 * return leaves the caller's string as it was.
 */
#include "generator/Favicon.h"

#include <algorithm>
#include <cstdint>

#include "pictures/ShrinkPicture.h"

namespace marlevo {
namespace {

constexpr int kIconSize = 32;

// Low byte first on every host: 0x0116 becomes 16 01.
void PutLe16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

}  // namespace

bool FaviconFromLogo(const ImageRecord& logo, std::string& bytes) {
  if (!logo.Valid() || logo.Width() < 1 || logo.Height() < 1) return false;
  // Every depth as 24 bits first, so that the square is cut from colours.
  ImageRecord full;
  if (logo.BitsPerPixel() == 24)
    full = logo;
  else if (!ShrinkPicture(logo, logo.Width(), logo.Height(), full) || full.BitsPerPixel() != 24)
    return false;
  // A 200 x 60 logo gives 60, so columns 0 to 59 are kept.
  const int side = std::min(full.Width(), full.Height());
  ImageRecord square;
  newdib(square, side, side, 24, nullptr, 0);
  if (!square.Valid()) return false;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) setpixel(square, x, y, getpixel(full, x, y));
  ImageRecord icon;
  // A smaller square is not enlarged: side 20 stays 20. At most 32, the size also fits the single
  // bytes written for width and height.
  const int size = std::min(side, kIconSize);
  if (!ShrinkPicture(square, size, size, icon)) return false;
  std::string png;
  if (!EncodeDib(icon, kSavePng, png)) return false;
  // ICONDIR, one ICONDIRENTRY, then the PNG itself.
  bytes.clear();
  PutLe16(bytes, 0);
  PutLe16(bytes, 1);  // an icon
  PutLe16(bytes, 1);  // one image
  bytes += static_cast<char>(size);
  bytes += static_cast<char>(size);
  bytes += '\0';      // no palette
  bytes += '\0';
  PutLe16(bytes, 1);  // colour planes
  PutLe16(bytes, 24);
  PutLe32(bytes, static_cast<uint32_t>(png.size()));
  // Offset of the PNG from the start: 22, just past both headers.
  PutLe32(bytes, 6 + 16);
  bytes += png;
  return true;
}

}  // namespace marlevo
