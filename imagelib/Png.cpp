// PNG through libpng. libpng reports errors through our error function,
// which jumps back to the one setjmp of each call; objects with destructors
// live in a state object outside that function.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "imagelib/DibFormats.h"

namespace marlevo::dib {
namespace {

// Deflate never expands data more than 1032 times; pixel data beyond that
// for the bytes left in the file cannot be there.
constexpr uint64_t kMaxDeflateRatio = 1032;

// Where OnError leaves its message and where it jumps to. It sits in the stack frame of Decode or
// Encode, so a jump is valid only while that function runs.
struct Jump {
  jmp_buf jump;
  char message[200];
};

// libpng requires that an error function does not return, so the message is stored first, cut to
// 199 characters, and control then lands in the setjmp branch of Decode or Encode, which frees the
// libpng objects.
[[noreturn]] void OnError(png_structp png, png_const_charp text) {
  auto* j = static_cast<Jump*>(png_get_error_ptr(png));
  std::snprintf(j->message, sizeof j->message, "%s", text ? text : "unknown error");
  std::longjmp(j->jump, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The file in memory. The bytes already handed out are counted in at, which never exceeds size, so
// size - at cannot wrap.
struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* r = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > r->size - r->at) png_error(png, "the PNG data ends too early (the file is truncated)");
  std::memcpy(out, r->data + r->at, length);
  r->at += length;
}

struct DecodeState {
  Reader reader;
  std::string* profile;
  ImageRecord picture;
  ImageRecord unpacked;  // 2-bit palette pictures are read at 8 bits first
  std::vector<png_bytep> rows;
  uint8_t table[256 * 4];
  std::string error;
};

// Fills s->picture from s->reader, or returns false with s->error set. The order matters: read the
// header chunks, choose the transformations, let libpng work out the resulting row layout, then
// read the rows straight into the picture's memory.
bool Decode(DecodeState* s) {
  Jump jump;
  jump.message[0] = 0;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &jump, OnError, OnWarning);
  if (!png) {
    s->error = "cannot start the PNG reader";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // Both png and info are set before setjmp and stay unchanged until they are destroyed, so their
  // values still hold after a jump. A null info is reported only afterwards, once there is a place
  // to jump to.
  if (setjmp(jump.jump)) {
    s->error = jump.message;
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  if (!info) png_error(png, "cannot start the PNG reader");
  png_set_read_fn(png, &s->reader, ReadFromMemory);
  png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);  // sizes are judged below
  png_set_chunk_malloc_max(png, 16u << 20);
  png_read_info(png, info);
  if (s->profile) {
    png_charp name = nullptr;
    int compression = 0;
    png_bytep icc = nullptr;
    png_uint_32 length = 0;
    if (png_get_iCCP(png, info, &name, &compression, &icc, &length) && icc)
      s->profile->assign(reinterpret_cast<const char*>(icc), length);
  }

  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  // One stored row with its filter byte: 1000 RGB pixels of 8 bits take 3001 bytes. For 1000 rows
  // that is 3,001,000 bytes, so a file with fewer than 2907 bytes left is refused before the
  // picture is allocated. Pictures above kMaxPixels skip this test and go on to MakePicture.
  const uint64_t fileRow = (static_cast<uint64_t>(width) * png_get_channels(png, info) * depth + 7) / 8 + 1;
  const uint64_t left = s->reader.size - s->reader.at;
  if (static_cast<uint64_t>(width) * height <= static_cast<uint64_t>(kMaxPixels) &&
      fileRow * height > left * kMaxDeflateRatio + 1024) {
    png_error(png, "the PNG data ends too early (the file is truncated)");
  }

  int outBpp = 24;
  int tableCount = 0;
  const uint8_t* table = nullptr;
  bool twoBit = false;
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    png_colorp palette = nullptr;
    int count = 0;
    if (!png_get_PLTE(png, info, &palette, &count) || count <= 0) png_error(png, "the palette is missing");
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    if (!png_get_tRNS(png, info, &alpha, &alphaCount, nullptr)) alphaCount = 0;
    if (count > 256) count = 256;
    for (int i = 0; i < count; ++i) {
      // tRNS may list fewer entries than the palette; the rest are opaque. A component of 100 with
      // alpha 128 becomes (12800 + 32385 + 127) / 255 = 177, where the 127 rounds to the nearest
      // value.
      const int a = i < alphaCount ? alpha[i] : 255;
      // Over white: c * a + 255 * (1 - a).
      auto over = [a](int c) { return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255); };
      s->table[i * 4] = over(palette[i].blue);
      s->table[i * 4 + 1] = over(palette[i].green);
      s->table[i * 4 + 2] = over(palette[i].red);
      s->table[i * 4 + 3] = 0;
    }
    tableCount = count;
    table = s->table;
    // libpng spreads 2-bit indices to one byte each; they are packed to 4 bits once the rows are
    // read.
    if (depth == 2) {
      twoBit = true;
      png_set_packing(png);
      outBpp = 8;
    } else {
      outBpp = depth;  // 1, 4 and 8 bits keep their packing, which is the DIB's
    }
  } else {
    // Whatever the file holds, these steps leave one grey byte or three colour bytes per pixel,
    // because alpha is blended over white and dropped.
    if (depth == 16) png_set_scale_16(png);
    const bool grey = !(colourType & PNG_COLOR_MASK_COLOR);
    if (grey && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (transparentColour || (colourType & PNG_COLOR_MASK_ALPHA)) {
      // In the output's terms: 8 bits, also for 16-bit files scaled down.
      png_color_16 white{};
      white.red = white.green = white.blue = white.gray = 0xFF;
      png_set_background(png, &white, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
    }
    if (grey) {
      outBpp = 8;
      table = GreyTable();
      tableCount = 256;
    } else {
      png_set_bgr(png);
    }
  }
  // Must come before png_read_update_info, which fixes the transformations and the row size
  // checked below.
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  // MakePicture reports failure by its result, not by a jump, so the libpng objects are freed
  // here.
  if (!MakePicture(s->picture, width, height, outBpp, table, tableCount, s->error)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // libpng must now give rows of exactly the picture's layout.
  const size_t pixelBytes = (static_cast<size_t>(width) * static_cast<size_t>(outBpp) + 7) / 8;
  // Rows are written straight into the picture, so a longer row from libpng would run past its
  // place.
  if (png_get_rowbytes(png, info) != pixelBytes) png_error(png, "unexpected row layout");
  s->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) s->rows[y] = s->picture.TopRow(static_cast<int>(y));
  png_read_image(png, s->rows.data());
  png_destroy_read_struct(&png, &info, nullptr);

  if (twoBit) {
    // Indices 0-3 as bytes; repack them two to a byte.
    s->unpacked = std::move(s->picture);
    if (!MakePicture(s->picture, width, height, 4, s->table, tableCount, s->error)) return false;
    for (png_uint_32 y = 0; y < height; ++y) {
      const uint8_t* in = s->unpacked.TopRow(static_cast<int>(y));
      uint8_t* out = s->picture.TopRow(static_cast<int>(y));
      for (png_uint_32 x = 0; x < width; x += 2) {
        // An odd width leaves the last low half at 0: indices 1, 2, 3 become the bytes 0x12 and
        // 0x30.
        const uint8_t hi = in[x] & 0x0F, lo = x + 1 < width ? in[x + 1] & 0x0F : 0;
        out[x / 2] = static_cast<uint8_t>(hi << 4 | lo);
      }
    }
    s->unpacked = ImageRecord();
  }
  return true;
}

struct EncodeState {
  const ImageRecord* picture;
  std::string* bytes;
  std::vector<png_bytep> rows;
  std::string error;
};

void WriteToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void FlushNothing(png_structp) {}

// Appends s->picture as a PNG to s->bytes, with the same error path as Decode. Pictures of up to 8
// bits per pixel become palette PNGs with their row packing unchanged; 24-bit ones become RGB.
bool Encode(EncodeState* s) {
  Jump jump;
  jump.message[0] = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &jump, OnError, OnWarning);
  if (!png) {
    s->error = "cannot start the PNG writer";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (setjmp(jump.jump)) {
    s->error = jump.message;
    png_destroy_write_struct(&png, &info);
    return false;
  }
  if (!info) png_error(png, "cannot start the PNG writer");
  png_set_write_fn(png, s->bytes, WriteToString, FlushNothing);
  const ImageRecord& pic = *s->picture;
  const int bpp = pic.BitsPerPixel();
  const auto width = static_cast<png_uint_32>(pic.Width());
  const auto height = static_cast<png_uint_32>(pic.Height());
  if (bpp <= 8) {
    png_set_IHDR(png, info, width, height, bpp, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    const int count = pic.ColourCount() > 256 ? 256 : pic.ColourCount();
    for (int i = 0; i < count; ++i) {
      // The colour table starts after the 40-byte header, four bytes an entry in the order blue,
      // green, red.
      const uint8_t* e = pic.Info() + 40 + i * 4;
      palette[i].red = e[2], palette[i].green = e[1], palette[i].blue = e[0];
    }
    png_set_PLTE(png, info, palette, count);
  } else {
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  if (bpp == 24) png_set_bgr(png);
  s->rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) {
    // libpng only reads the rows; its signature wants them writable.
    s->rows[y] = const_cast<png_bytep>(pic.TopRow(static_cast<int>(y)));
  }
  png_write_image(png, s->rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// On failure the picture is emptied and error is set. A wanted profile is stored as soon as the
// header chunks are read, so it can be filled even when decoding fails later; it stays untouched
// when the file has none.
bool ReadPng(const uint8_t* data, size_t size, ImageRecord& out, std::string& error, std::string* profile) {
  DecodeState state{{data, size, 0}, profile, {}, {}, {}, {}, {}};
  if (!Decode(&state)) {
    out = ImageRecord();
    error = "PNG: " + (state.error.empty() ? std::string("the file could not be read") : state.error);
    return false;
  }
  out = std::move(state.picture);
  return true;
}

// The PNG is added after whatever bytes already holds, and a failure can leave part of it there.
bool WritePng(const ImageRecord& picture, std::string& bytes, std::string& error) {
  EncodeState state{&picture, &bytes, {}, {}};
  if (!Encode(&state)) {
    error = "PNG: " + state.error;
    return false;
  }
  return true;
}

}  // namespace marlevo::dib
