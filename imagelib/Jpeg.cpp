// JPEG through libjpeg-turbo. Its errors end in error_exit, which jumps back
// to the one setjmp of each call; everything with a destructor lives in a
// state object outside that function, so the jump skips only C frames.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "imagelib/DibFormats.h"

namespace marlevo::dib {
namespace {

// A progressive file can repeat scans without end; real files have a dozen.
constexpr int kMaxScans = 500;

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings are not printed. Running out of data is an error here, whether
// the file ends or its picture data stops at a marker: a cut-off file would
// otherwise decode to made-up rows and pass for a picture.
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level < 0 && (cinfo->err->msg_code == JWRN_JPEG_EOF || cinfo->err->msg_code == JWRN_HIT_MARKER)) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "the data ends too early (the file is truncated)");
    std::longjmp(err->jump, 1);
  }
  if (level < 0) cinfo->err->num_warnings++;
}

void OutputNothing(j_common_ptr) {}

void LimitScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::snprintf(err->message, sizeof err->message, "the file has too many scans");
    std::longjmp(err->jump, 1);
  }
}

void InstallErrors(jpeg_error_mgr* pub) {
  jpeg_std_error(pub);
  pub->error_exit = ErrorExit;
  pub->emit_message = EmitMessage;
  pub->output_message = OutputNothing;
}

struct DecodeState {
  const uint8_t* data;
  size_t size;
  int minWidth, minHeight;
  std::string* profile;
  ImageRecord picture;
  std::vector<JSAMPROW> rows;
  std::vector<uint8_t> cmyk;
  std::string error;
};

// CMYK as Adobe writes it is inverted (0 is full ink); without the Adobe
// marker the values are taken as plain ink amounts.
void CmykToBgr(const uint8_t* in, uint8_t* out, int width, bool inverted) {
  for (int x = 0; x < width; ++x, in += 4, out += 3) {
    int c = in[0], m = in[1], y = in[2], k = in[3];
    if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    out[0] = static_cast<uint8_t>((y * k + 127) / 255);
    out[1] = static_cast<uint8_t>((m * k + 127) / 255);
    out[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

bool Decode(DecodeState* s) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  jpeg_progress_mgr progress;
  std::memset(&progress, 0, sizeof progress);
  progress.progress_monitor = LimitScans;
  cinfo.err = &err.pub;
  InstallErrors(&err.pub);
  if (setjmp(err.jump)) {
    s->error = err.message;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, s->data, static_cast<unsigned long>(s->size));
  if (s->profile) jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  if (s->profile) {
    JOCTET* icc = nullptr;
    unsigned int length = 0;
    if (jpeg_read_icc_profile(&cinfo, &icc, &length) && icc) s->profile->assign(reinterpret_cast<char*>(icc), length);
    std::free(icc);
  }

  // The size the file declares is judged, not the shrunk size the decoder
  // would give: a few hundred bytes can claim 65000 x 65000 pixels, and even
  // at an eighth of that the decoder's own buffers would take gigabytes.
  if (!DeclaredSizeAllowed(cinfo.image_width, cinfo.image_height, s->error)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool grey = cinfo.jpeg_color_space == JCS_GRAYSCALE;
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_BGR;
  // The decoder's own shrinking: each output pixel is made from a whole
  // block, so it is both fast and free of the jagged edges of skipping.
  cinfo.scale_num = 1;
  cinfo.scale_denom = static_cast<unsigned>(JpegShrinkFactor(cinfo.image_width, cinfo.image_height, s->minWidth, s->minHeight));
  jpeg_calc_output_dimensions(&cinfo);
  if (!MakePicture(s->picture, cinfo.output_width, cinfo.output_height, grey ? 8 : 24, grey ? GreyTable() : nullptr,
                   grey ? 256 : 0, s->error)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_start_decompress(&cinfo);
  const int height = static_cast<int>(cinfo.output_height);
  const int width = static_cast<int>(cinfo.output_width);
  if (cmyk) {
    s->cmyk.resize(static_cast<size_t>(width) * 4);
    JSAMPROW row = s->cmyk.data();
    while (cinfo.output_scanline < cinfo.output_height) {
      const int y = static_cast<int>(cinfo.output_scanline);
      jpeg_read_scanlines(&cinfo, &row, 1);
      CmykToBgr(row, s->picture.TopRow(y), width, cinfo.saw_Adobe_marker);
    }
  } else {
    // Rows go straight into the bottom-up storage: the top row is stored last.
    s->rows.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) s->rows[static_cast<size_t>(y)] = s->picture.TopRow(y);
    while (cinfo.output_scanline < cinfo.output_height) {
      jpeg_read_scanlines(&cinfo, s->rows.data() + cinfo.output_scanline, cinfo.output_height - cinfo.output_scanline);
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

struct EncodeState {
  const ImageRecord* picture;
  JpegSettings settings;
  bool grey;  // an indexed picture whose table is all greys
  std::vector<uint8_t> row;
  unsigned char* out;
  unsigned long outSize;
  std::string error;
};

bool IsGreyTable(const ImageRecord& picture) {
  const int count = picture.ColourCount();
  if (count == 0) return false;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = picture.Info() + 40 + i * 4;
    if (e[0] != e[1] || e[1] != e[2]) return false;
  }
  return true;
}

bool Encode(EncodeState* s) {
  jpeg_compress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  cinfo.err = &err.pub;
  InstallErrors(&err.pub);
  if (setjmp(err.jump)) {
    s->error = err.message;
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &s->out, &s->outSize);
  const ImageRecord& pic = *s->picture;
  const int bpp = pic.BitsPerPixel();
  cinfo.image_width = static_cast<JDIMENSION>(pic.Width());
  cinfo.image_height = static_cast<JDIMENSION>(pic.Height());
  cinfo.input_components = s->grey ? 1 : 3;
  cinfo.in_color_space = s->grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, s->settings.quality, TRUE);
  if (!s->grey && !s->settings.subsampleColour) {
    for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  }
  // The exact integer transform and fixed tables: the same picture always
  // gives the same bytes.
  cinfo.dct_method = JDCT_ISLOW;
  if (s->settings.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const int width = pic.Width();
  if (bpp == 24) {
    while (cinfo.next_scanline < cinfo.image_height) {
      // libjpeg only reads the row; the cast drops const for its signature.
      JSAMPROW row = const_cast<uint8_t*>(pic.TopRow(static_cast<int>(cinfo.next_scanline)));
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
  } else {
    s->row.resize(static_cast<size_t>(width) * 3);
    JSAMPROW row = s->row.data();
    while (cinfo.next_scanline < cinfo.image_height) {
      const int y = static_cast<int>(cinfo.next_scanline);
      if (s->grey) {
        for (int x = 0; x < width; ++x) row[x] = TableEntry(pic, getpixel(pic, x, y))[0];
      } else {
        RowToBgr(pic, y, row);
      }
      jpeg_write_scanlines(&cinfo, &row, 1);
    }
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

}  // namespace marlevo::dib

namespace marlevo {

int JpegShrinkFactor(int64_t width, int64_t height, int minWidth, int minHeight) {
  if (minWidth <= 0 || minHeight <= 0) return 1;
  for (int factor : {8, 4, 2})
    if ((width + factor - 1) / factor >= minWidth && (height + factor - 1) / factor >= minHeight) return factor;
  return 1;
}

}  // namespace marlevo

namespace marlevo::dib {

bool ReadJpeg(const uint8_t* data, size_t size, ImageRecord& out, std::string& error, int minWidth,
              int minHeight, std::string* profile) {
  DecodeState state{data, size, minWidth, minHeight, profile, {}, {}, {}, {}};
  if (!Decode(&state)) {
    out = ImageRecord();
    error = state.error.empty() ? "The JPEG file could not be read" : "JPEG: " + state.error;
    return false;
  }
  out = std::move(state.picture);
  return true;
}

bool WriteJpeg(const ImageRecord& picture, const JpegSettings& settings, std::string& bytes, std::string& error) {
  EncodeState state{&picture, settings, picture.BitsPerPixel() <= 8 && IsGreyTable(picture), {}, nullptr, 0, {}};
  const bool ok = Encode(&state);
  if (ok && state.out) bytes.append(reinterpret_cast<const char*>(state.out), state.outSize);
  std::free(state.out);
  if (!ok) error = "JPEG: " + state.error;
  return ok;
}

}  // namespace marlevo::dib
