// TextMask is the off-screen bitmap the logo text is drawn on: white, with
// the text in black. Drawing is monochrome, so a pixel is black (text) or
// white; coordinates outside the bitmap never count as text.
//
// DrawMaskText resolves the font through fontconfig (a family that is not
// installed falls back as fontconfig decides) and draws with FreeType. The
// font library and loaded faces are cached between calls and guarded by a
// mutex, so calls from several threads are safe but serialised.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "project/ShopProject.h"

namespace marlevo {

class TextMask {
 public:
  TextMask(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // True when pixel (x, y), row y from the top, is black.
  bool IsText(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ &&
           black_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] != 0;
  }
  // Paints one pixel black; outside the bitmap nothing happens.
  void SetText(int64_t x, int64_t y);
  // Paints the rectangle [x0, x1) x [y0, y1) black, clipped to the bitmap.
  void FillRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1);
  // Row y of the bitmap, one byte per pixel, non-zero for black; y must be inside.
  const uint8_t* Row(int y) const { return black_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  // Number of black pixels.
  size_t CountText() const;

 private:
  int width_, height_;
  std::vector<uint8_t> black_;  // one byte per pixel, 1 = black
};

// Draws `text` (Windows-1252, a reference of a character it cannot hold
// drawn as that character) in black with the face, size, style and
// character set of `font`, the top-left of its character cell at (x, y). A
// negative font height is the character height in pixels (the em size), a
// positive one the cell height. Returns false when no usable font was found;
// the mask is then left as it was.
bool DrawMaskText(TextMask& mask, const LogoFont& font, std::string_view text, int x, int y);

// The font file fontconfig resolves the logo font to, empty when none.
// For diagnostics and tests.
std::string ResolvedFontFile(const LogoFont& font);

// The family and style name of the face the logo font is drawn with (the
// face's own names, such as "DejaVu Sans" and "Bold"), empty when none.
// A font dialog opens on this face, since it is what the user sees.
struct FontFace {
  std::string family, style;
};
FontFace ResolvedFontFace(const LogoFont& font);

}  // namespace marlevo
