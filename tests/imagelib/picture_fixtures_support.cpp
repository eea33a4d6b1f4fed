/*
 * Encodes test pictures into strings with libpng, giflib and libjpeg, and reads colours and files
 * back for comparison. The PNG and GIF encoders hand their output piece by piece to a callback
 * that appends to a string, while the JPEG one lets libjpeg grow a buffer that is copied at the
 * end. The caller must supply sample data that matches the stated size, as the encoders read it
 * without checking its length.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

#include "picture_fixtures.h"

namespace marlevo::test {
namespace {

void AppendPng(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
// Must be passed although there is nothing to flush: given null, libpng may use its default, which
// treats the string pointer as a FILE.
void FlushPng(png_structp) {}

// giflib takes a return value other than n as a failed write.
int AppendGif(GifFileType* gif, const GifByteType* data, int n) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
  return n;
}

}  // namespace

std::string PngBytes(const PngSpec& s) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so it has to be set before the calls that
  // can fail. A spec that libpng rejects then becomes an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png fixture");
  }
  png_set_write_fn(png, &out, AppendPng, FlushPng);
  png_set_IHDR(png, info, s.width, s.height, s.depth, s.colourType,
               s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (const Rgb& c : s.palette)
    palette.push_back({static_cast<png_byte>(c.r), static_cast<png_byte>(c.g), static_cast<png_byte>(c.b)});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  if (!s.paletteAlpha.empty())
    png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()), nullptr);
  // Zero is a valid transparent grey (black), so -1 marks "none".
  if (s.transparentGrey >= 0) {
    png_color_16 c{};
    c.gray = static_cast<png_uint_16>(s.transparentGrey);
    png_set_tRNS(png, info, nullptr, 0, &c);
  }
  if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
  // Writes the chunks gathered in info so far, so palette, transparency and gamma must be set
  // before it.
  png_write_info(png, info);
  std::vector<png_bytep> rows;
  for (const auto& r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  // Takes one pointer per image row and runs the Adam7 passes itself, so rows are given top to
  // bottom even for an interlaced picture.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string GifBytes(const GifSpec& s) {
  std::string out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, AppendGif, &err);
  if (!gif) throw std::runtime_error("gif fixture");
  std::vector<GifColorType> colours;
  for (const Rgb& c : s.colours)
    colours.push_back({static_cast<GifByteType>(c.r), static_cast<GifByteType>(c.g), static_cast<GifByteType>(c.b)});
  // giflib accepts only a power of two as the number of colours.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  // Has to precede the screen descriptor, which writes the version into the header. Graphics
  // control extensions belong to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, s.width, s.height, 8, s.background, map);
  bool first = true;
  for (const GifFrame& f : s.frames) {
    // A graphics control block applies to the image that follows it, so it goes out before the
    // image descriptor.
    if (first && s.transparent >= 0) {
      GraphicsControlBlock gcb{};
      gcb.TransparentColor = s.transparent;
      GifByteType ext[4];
      const size_t n = EGifGCBToExtension(&gcb, ext);
      EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
    }
    first = false;
    EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, nullptr);
    std::vector<int> order;
    // giflib stores lines in the order they arrive, so interlacing is done here. With a height of
    // 10 the order is 0 8, then 4, then 2 6, then 1 3 5 7 9.
    if (f.interlace) {
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int p = 0; p < 4; ++p)
        for (int r = start[p]; r < f.height; r += step[p]) order.push_back(r);
    } else {
      for (int r = 0; r < f.height; ++r) order.push_back(r);
    }
    for (int r : order) {
      std::vector<GifPixelType> line(f.pixels.begin() + r * f.width, f.pixels.begin() + (r + 1) * f.width);
      EGifPutLine(gif, line.data(), f.width);
    }
  }
  EGifCloseFile(gif, &err);
  // The screen descriptor took its own copy of the map, so this one is still ours to free.
  GifFreeMapObject(map);
  return out;
}

std::string JpegBytes(int width, int height, int components, int colourSpace, const std::vector<uint8_t>& samples,
                      int quality, const void* scans, int scanCount) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate one with malloc; it belongs to the caller,
  // hence the free below.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = static_cast<J_COLOR_SPACE>(colourSpace);
  // Picks the file's colour space from in_color_space, so that must be set first. It also resets
  // quality and scan script, so both must be set afterwards.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (scans) {
    cinfo.scan_info = static_cast<const jpeg_scan_info*>(scans);
    cinfo.num_scans = scanCount;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    // Rows are packed without padding: in a grey picture 16 wide, row 3 starts at sample 48.
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + cinfo.next_scanline * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return out;
}

Rgb ColourAt(const ImageRecord& picture, int x, int y) {
  const uint32_t v = getpixel(picture, x, y);
  if (picture.BitsPerPixel() == 24)
    return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)};
  // An index beyond the table gives -1 in each channel, which equals no real colour, instead of
  // reading past the table.
  if (v >= static_cast<uint32_t>(picture.ColourCount())) return {-1, -1, -1};
  const uint8_t* e = picture.Info() + 40 + v * 4;
  return {e[2], e[1], e[0]};
}

int Distance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Deletes whatever the folder held, so each test needs a name of its own. The trailing slash lets
// callers append a file name directly.
std::string TempFolder(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(MARLEVO_BINARY_DIR) / "test-tmp" / "imagelib" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

}  // namespace marlevo::test
