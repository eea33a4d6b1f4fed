// The main logo: a 758 x 85 true-colour picture composed from the project's
// logo picture, its text and drawing options. LogoReCreate reads only the
// project's settings and replaces project.LogoImage; it draws nothing on
// the screen and shows no message.
#pragma once

#include <functional>
#include <string_view>

#include "logo/TextMask.h"
#include "project/ShopProject.h"

namespace marlevo {

constexpr int kLogoWidth = 758;
constexpr int kLogoHeight = 85;

// Draws the logo text in black on the white mask, cell top-left at (x, y).
using MaskPainter = std::function<void(TextMask& mask, const LogoFont& font, std::string_view text, int x, int y)>;

// Renders LogoImage from the logo settings, with the text drawn by FreeType.
// Does nothing while project.Loading is set. When no picture can be made,
// LogoImage is left without pixels.
void LogoReCreate(ShopProject& project);

// The same with the text mask drawn by `paint` (a synthetic mask in tests).
// A name of its own, so that LogoReCreate alone converts to a LogoRenderer.
void LogoReCreateWith(ShopProject& project, const MaskPainter& paint);

// The shadow's offset in pixels: the font's signed character height divided
// by four, truncated toward zero (negative heights give a lower-right shadow).
int ShadowOffset(const LogoFont& font);

}  // namespace marlevo
