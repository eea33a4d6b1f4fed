#include "logo/TextMask.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/Cp1252.h"

namespace marlevo {

TextMask::TextMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      black_(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0) {}

void TextMask::SetText(int64_t x, int64_t y) {
  if (x >= 0 && y >= 0 && x < width_ && y < height_)
    black_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = 1;
}

void TextMask::FillRect(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  x0 = std::max<int64_t>(x0, 0);
  y0 = std::max<int64_t>(y0, 0);
  x1 = std::min<int64_t>(x1, width_);
  y1 = std::min<int64_t>(y1, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t y = y0; y < y1; ++y) std::fill(black_.begin() + y * width_ + x0, black_.begin() + y * width_ + x1, 1);
}

size_t TextMask::CountText() const { return static_cast<size_t>(std::count(black_.begin(), black_.end(), 1)); }

namespace {

// The largest em size drawn; beyond it every glyph is far larger than the mask.
constexpr int kMaxEm = 2048;
// The em size of a font whose height is 0 (the device's default font size).
constexpr int kDefaultEm = 16;

bool NameSaysHeavy(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return lower.find("black") != std::string::npos || lower.find("heavy") != std::string::npos;
}

struct LoadedFace {
  FT_Face face = nullptr;
  bool emboldenSynth = false;  // bold asked for, the file is not bold
  bool slantSynth = false;     // italic asked for, the file is upright
  bool symbol = false;         // symbol character set: the MS symbol cmap is selected
  std::string file;
};

class FontCache {
 public:
  ~FontCache() {
    for (auto& [key, f] : faces_)
      if (f.face) FT_Done_Face(f.face);
    if (library_) FT_Done_FreeType(library_);
  }

  std::mutex mutex;

  // The face for a font, loaded once; null face when nothing could be loaded.
  const LoadedFace& Face(const LogoFont& font) {
    const bool bold = font.Style & LogoFont::kBold, italic = font.Style & LogoFont::kItalic;
    const bool symbol = font.Charset == 2;
    auto key = std::make_tuple(font.Name, bold, italic, symbol);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    if (faces_.size() >= 32) {
      for (auto& [k, f] : faces_)
        if (f.face) FT_Done_Face(f.face);
      faces_.clear();
    }
    return faces_[key] = Load(font.Name, bold, italic, symbol);
  }

 private:
  LoadedFace Load(const std::string& name, bool bold, bool italic, bool symbol) {
    LoadedFace out;
    if (!library_ && FT_Init_FreeType(&library_) != 0) {
      library_ = nullptr;
      return out;
    }
    if (!fcReady_) {
      if (!FcInit()) return out;
      fcReady_ = true;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return out;
    if (!name.empty())
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    const int weight = NameSaysHeavy(name) ? FC_WEIGHT_BLACK : bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return out;
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      out.file = reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
    if (out.file.empty()) return out;
    if (FT_New_Face(library_, out.file.c_str(), index, &out.face) != 0) {
      out.face = nullptr;
      return out;
    }
    if (!FT_IS_SCALABLE(out.face)) {
      FT_Done_Face(out.face);
      out.face = nullptr;
      return out;
    }
    // What the file itself is, not what the match reports: fontconfig's
    // own rules may already call a regular face bold.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(out.face, FT_SFNT_OS2));
    const bool fileBold = (out.face->style_flags & FT_STYLE_FLAG_BOLD) || (os2 && os2->usWeightClass >= 600);
    out.emboldenSynth = bold && !fileBold;
    out.slantSynth = italic && !(out.face->style_flags & FT_STYLE_FLAG_ITALIC);
    if (symbol && FT_Select_Charmap(out.face, FT_ENCODING_MS_SYMBOL) == 0) out.symbol = true;
    return out;
  }

  FT_Library library_ = nullptr;
  bool fcReady_ = false;
  std::map<std::tuple<std::string, bool, bool, bool>, LoadedFace> faces_;
};

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARLEVO_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MARLEVO_LEAK_CHECKED 1
#endif

FontCache& Cache() {
  static FontCache* cache = new FontCache();  // lives to the end of the process
  return *cache;
}

// Font-unit metrics of the face as the Windows font mapper reads them.
struct CellMetrics {
  int ascent, descent;  // font units, both positive
  int underlinePos, underlineSize, strikePos, strikeSize;
};

CellMetrics MetricsOf(FT_Face face, int upem) {
  CellMetrics m{face->ascender, -face->descender, face->underline_position, face->underline_thickness, 0, 0};
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      m.ascent = os2->usWinAscent;
      m.descent = os2->usWinDescent;
    }
    m.strikePos = os2->yStrikeoutPosition;
    m.strikeSize = os2->yStrikeoutSize;
  }
  if (m.ascent + m.descent <= 0) {
    m.ascent = upem * 4 / 5;
    m.descent = upem - m.ascent;
  }
  if (m.strikeSize <= 0) m.strikeSize = m.underlineSize;
  if (m.strikePos <= 0) m.strikePos = upem / 4;
  return m;
}

// Font units to pixels at `em` pixels per em, rounded.
int64_t Scale(int64_t units, int em, int upem) {
  const int64_t n = units * em;
  return n >= 0 ? (n + upem / 2) / upem : -((-n + upem / 2) / upem);
}

}  // namespace

bool DrawMaskText(TextMask& mask, const LogoFont& font, std::string_view text, int x, int y) {
  FontCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const LoadedFace& lf = cache.Face(font);
  if (!lf.face) return false;
  FT_Face face = lf.face;
  const int upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const CellMetrics cm = MetricsOf(face, upem);

  // Negative height: character (em) height; positive: cell height.
  const int64_t height = font.Height();
  int64_t em = height < 0 ? -height : height > 0 ? height * upem / (cm.ascent + cm.descent) : kDefaultEm;
  em = std::clamp<int64_t>(em, 1, kMaxEm);
  const int emPx = static_cast<int>(em);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(emPx)) != 0) return false;

  const int64_t baseline = y + Scale(cm.ascent, emPx, upem);
  // Synthetic bold widens each glyph by 1/32 em (at least a pixel) and advances one pixel more.
  const FT_Pos embolden = lf.emboldenSynth ? std::max<FT_Pos>(64, emPx * 2) : 0;
  const FT_Matrix shear{0x10000, lf.slantSynth ? 0x0366A : 0, 0, 0x10000};  // about 12 degrees

  // The characters drawn: a symbol font takes each byte in its private area;
  // any other the text as the widgets show it, references as their characters.
  std::u32string codes;
  if (lf.symbol)
    for (unsigned char ch : text) codes += static_cast<char32_t>(0xF000u + ch);
  else
    codes = Cp1252ToDisplayCodePoints(text);
  int64_t pen = x;
  for (const char32_t code : codes) {
    if (pen - emPx > mask.Width()) break;  // the rest lies right of the mask
    FT_UInt glyph = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    int64_t advance = (slot->advance.x + 32) >> 6;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      if (lf.slantSynth) FT_Outline_Transform(&slot->outline, &shear);
      if (embolden) {
        FT_Outline_Embolden(&slot->outline, embolden);
        advance += 1;
      }
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) {
      pen += advance;
      continue;
    }
    const FT_Bitmap& bm = slot->bitmap;
    const int64_t left = pen + slot->bitmap_left, top = baseline - slot->bitmap_top;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (unsigned r = 0; r < bm.rows; ++r) {
        const int64_t my = top + r;
        if (my < 0 || my >= mask.Height()) continue;
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c)
          if (row[c >> 3] & (0x80 >> (c & 7))) mask.SetText(left + c, my);
      }
    } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
      for (unsigned r = 0; r < bm.rows; ++r) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c)
          if (row[c] >= 128) mask.SetText(left + c, top + r);
      }
    }
    pen += advance;
  }

  // Underline and strike-out run under the whole text.
  if ((font.Style & (LogoFont::kUnderline | LogoFont::kStrikeOut)) && pen > x) {
    auto line = [&](int64_t posUnits, int64_t sizeUnits) {
      const int64_t thick = std::max<int64_t>(1, Scale(sizeUnits, emPx, upem));
      const int64_t top = baseline - Scale(posUnits, emPx, upem);
      mask.FillRect(x, top, pen, top + thick);
    };
    if (font.Style & LogoFont::kUnderline) line(cm.underlinePos, cm.underlineSize);
    if (font.Style & LogoFont::kStrikeOut) line(cm.strikePos, cm.strikeSize);
  }
  return true;
}

std::string ResolvedFontFile(const LogoFont& font) {
  FontCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  return cache.Face(font).file;
}

FontFace ResolvedFontFace(const LogoFont& font) {
  FontCache& cache = Cache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  const FT_Face face = cache.Face(font).face;
  if (!face) return {};
  return {face->family_name ? face->family_name : "", face->style_name ? face->style_name : ""};
}

}  // namespace marlevo

#ifdef MARLEVO_LEAK_CHECKED
// fontconfig's configuration parser loses a few hundred bytes once per
// process, out of our reach; leak-checked builds should not fail on it.
// Weak, so that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif
