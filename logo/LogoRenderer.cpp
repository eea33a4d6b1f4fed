#include "logo/LogoRenderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/ImageRecord.h"
#include "project/Colours.h"

namespace marlevo {
namespace {

struct Rgb {
  int r, g, b;
};

Rgb Split(ColourValue value) {
  const ColourValue c = ColorToRGB(value);
  return {RedOf(c), GreenOf(c), BlueOf(c)};
}

int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

// Read access to the logo picture that never leaves its buffers: a record
// whose header and pixel storage disagree counts as no picture at all.
class SourcePicture {
 public:
  explicit SourcePicture(const ImageRecord& pic) {
    if (!pic.Valid()) return;
    const int w = pic.Width(), h = pic.Height(), bpp = pic.BitsPerPixel();
    if (w <= 0 || h <= 0 || bpp < 1 || bpp > 32) return;
    const int64_t stride = DibStride(w, bpp);
    if (stride == 0 || static_cast<uint64_t>(stride) * static_cast<uint64_t>(h) > pic.dib->bits.size()) return;
    width_ = w;
    height_ = h;
    bpp_ = bpp;
    stride_ = static_cast<size_t>(stride);
    colours_ = pic.ColourCount();
    table_ = pic.Info() + 40;
    bits_ = pic.Bits();
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Colour of pixel (sx, sy), row sy from the top. False when the pixel
  // cannot be read (a deep picture whose rows are too short for 3 bytes).
  bool Read(int64_t sx, int64_t sy, Rgb& out) const {
    const uint8_t* row = bits_ + static_cast<size_t>(height_ - 1 - sy) * stride_;
    if (bpp_ > 8) {
      const size_t at = static_cast<size_t>(sx) * 3;
      if (at + 3 > stride_) return false;
      out = {row[at + 2], row[at + 1], row[at]};
      return true;
    }
    // Indexed: the colour table holds blue, green, red, reserved. An index
    // past the table reads as black, the value of an unused palette entry.
    uint32_t index = 0;  // as getpixel reads it; depths it does not know read index 0
    switch (bpp_) {
      case 1:
        index = (row[sx >> 3] >> (7 - (sx & 7))) & 1;
        break;
      case 4:
        index = (sx & 1) ? row[sx >> 1] & 0x0F : row[sx >> 1] >> 4;
        break;
      case 8:
        index = row[sx];
        break;
    }
    if (index < static_cast<uint32_t>(colours_)) {
      const uint8_t* e = table_ + static_cast<size_t>(index) * 4;
      out = {e[2], e[1], e[0]};
    } else {
      out = {0, 0, 0};
    }
    return true;
  }

 private:
  int width_ = 0, height_ = 0, bpp_ = 0, colours_ = 0;
  size_t stride_ = 0;
  const uint8_t* table_ = nullptr;
  const uint8_t* bits_ = nullptr;
};

void DrawWithFreeType(TextMask& mask, const LogoFont& font, std::string_view text, int x, int y) {
  DrawMaskText(mask, font, text, x, y);
}

}  // namespace

int ShadowOffset(const LogoFont& font) { return font.Height() / 4; }

void LogoReCreate(ShopProject& project) { LogoReCreateWith(project, DrawWithFreeType); }

void LogoReCreateWith(ShopProject& p, const MaskPainter& paint) {
  constexpr int W = kLogoWidth, H = kLogoHeight;
  if (p.Loading) return;

  // The spin edits hold only values of their ranges.
  const int startX = Clamp(p.StartX, 0, 600), startY = Clamp(p.StartY, 0, 100);
  TextMask mask(W, H);
  const bool hasText = !p.LogoText.empty();
  if (hasText && paint) paint(mask, p.Font, p.LogoText, startX, startY);

  deldib(p.LogoImage);
  newdib(p.LogoImage, W, H, 24, nullptr, 0);
  if (!p.LogoImage.Valid()) return;

  const Rgb back = Split(p.LogoBackColor.value);
  const Rgb fontColour = Split(p.Font.Color);
  const Rgb borderColour = Split(p.LogoBorderColor.value);
  const Rgb shadowColour = Split(p.LogoShadowColor.value);

  auto put = [&](uint8_t* px, const Rgb& c) {
    px[0] = static_cast<uint8_t>(c.b);
    px[1] = static_cast<uint8_t>(c.g);
    px[2] = static_cast<uint8_t>(c.r);
  };
  for (int row = 0; row < H; ++row) {
    uint8_t* line = p.LogoImage.TopRow(row);
    for (int col = 0; col < W; ++col) put(line + col * 3, back);
  }

  const int m = Clamp(p.RandEd, 0, 40), rm = Clamp(p.RandREd, 0, 600);
  const SourcePicture src(p.LogoPicture);
  const int64_t pw = src.Width(), ph = src.Height();
  const int64_t aw = W - m - rm, ah = H - 2 * m - 2;

  // Fitted size; 0 when the formulas would divide by zero.
  int64_t tw = 0, th = 0;
  if (pw > 0 && ph > 0) {
    if (p.size1) {
      tw = pw;
      th = ph;
    } else if (!p.SVerhCheck) {
      tw = aw;
      th = ah;
    } else {
      tw = pw * ah / ph;
      th = ah;
      const bool refit = p.size2 ? aw < tw : aw > tw;
      if (refit) {
        tw = aw;
        th = ph * tw / pw;
      }
    }
  }
  const bool drawPicture = tw > 0 && th > 0;
  const int64_t g = pw - 1;  // gradient divisor
  if (aw <= 0 || ah <= 0) return;

  // What each area pixel shows besides the picture, by the rules' order:
  // text before border before shadow. Painting the planes in the reverse
  // order from the text pixels gives the same answer as asking the mask up
  // to ten times per pixel, at a fraction of the cost.
  enum : uint8_t { kPicture = 0, kShadow = 1, kBorder = 2, kText = 3 };
  std::vector<uint8_t> kind(static_cast<size_t>(aw * ah), kPicture);
  if (hasText) {
    auto mark = [&](int64_t u, int64_t i, uint8_t k) {
      if (u >= 0 && i >= 0 && u < aw && i < ah) {
        uint8_t& slot = kind[static_cast<size_t>(i * aw + u)];
        slot = std::max(slot, k);
      }
    };
    const int64_t d = ShadowOffset(p.Font);
    for (int y = 0; y < mask.Height(); ++y) {
      const uint8_t* row = mask.Row(y);
      const uint8_t* end = row + mask.Width();
      for (const uint8_t* at = row; (at = std::find_if(at, end, [](uint8_t b) { return b != 0; })) != end; ++at) {
        const int x = static_cast<int>(at - row);
        if (p.shadowcheck) mark(x - d, y - d, kShadow);
        if (p.bordercheck)
          for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
              if (dx || dy) mark(x + dx, y + dy, kBorder);
        mark(x, y, kText);
      }
    }
  }

  // Source column of each area column, -1 where the picture does not reach.
  std::vector<int64_t> column(static_cast<size_t>(aw), -1);
  if (drawPicture)
    for (int64_t u = 0; u < aw; ++u) {
      const int64_t sx = pw * u / tw;
      if (sx < pw) column[static_cast<size_t>(u)] = sx;
    }

  // The picture's colour at (sx, sy) after the blend and the gradient.
  auto pictureColour = [&](int64_t sx, int64_t sy, Rgb& c) {
    if (!src.Read(sx, sy, c)) return false;
    if (p.TransCheck) {
      c.r = (2 * c.r + back.r) / 3;
      c.g = (2 * c.g + back.g) / 3;
      c.b = (2 * c.b + back.b) / 3;
    }
    if (p.transverlCheck) {
      if (g <= 0) return false;  // a one-column picture has no gradient: background
      c.r = static_cast<int>((c.r * (g - sx) + back.r * sx) / g);
      c.g = static_cast<int>((c.g * (g - sx) + back.g * sx) / g);
      c.b = static_cast<int>((c.b * (g - sx) + back.b * sx) / g);
    }
    return true;
  };

  const Rgb byKind[4] = {back, shadowColour, borderColour, fontColour};
  for (int64_t i = 0; i < ah; ++i) {
    uint8_t* line = p.LogoImage.TopRow(static_cast<int>(m + i)) + m * 3;
    const uint8_t* kinds = kind.data() + i * aw;
    const int64_t sy = drawPicture ? ph * i / th : ph;
    // Neighbouring columns often show the same source pixel: compute it once.
    int64_t lastSx = -1;
    bool lastOk = false;
    Rgb last{};
    for (int64_t u = 0; u < aw; ++u) {
      uint8_t* px = line + u * 3;
      if (kinds[u] != kPicture) {
        put(px, byKind[kinds[u]]);
        continue;
      }
      const int64_t sx = column[static_cast<size_t>(u)];
      if (sx < 0 || sy >= ph) continue;
      if (sx != lastSx) {
        lastSx = sx;
        lastOk = pictureColour(sx, sy, last);
      }
      if (lastOk) put(px, last);
    }
  }
}

}  // namespace marlevo
