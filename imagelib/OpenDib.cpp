// OpenDib and SaveDib: the file's content picks the reader, the format code
// picks the writer; the picture helpers the readers and writers share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "imagelib/DibFormats.h"
#include "imagelib/ImageRecord.h"
#include "imagelib/PictureFacts.h"
#include "platform/Files.h"

namespace marlevo {
namespace dib {
namespace {

// No readable picture comes near this: kMaxPixels at 32 bits is 400 MB.
constexpr int64_t kMaxFileSize = int64_t{1} << 30;

// Returns the whole file in `bytes`. The descriptor is closed on each way out, and each failure
// fills `error`; `bytes` means something only after true.
bool ReadPictureFile(const std::string& fileName, std::string& bytes, std::string& error) {
  // O_NONBLOCK: a named pipe given as a picture must not hang the open.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "Cannot open the picture file: " + SystemErrorText(errno);
    return false;
  }
  struct stat st {};
  // Asked of the open descriptor rather than the name, so the answer concerns the very file that
  // is read below. A pipe that O_NONBLOCK let through the open is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "Cannot open the picture file: it is not a regular file";
    return false;
  }
  // Judged before the resize, so a huge file costs no memory.
  if (st.st_size > kMaxFileSize) {
    ::close(fd);
    error = "The picture file is too large";
    return false;
  }
  bytes.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  // One read may deliver less than asked for, so each round continues at `done`. A read
  // interrupted by a signal is repeated.
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "Cannot read the picture file: " + SystemErrorText(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;  // the file shrank while we read it
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  // Cuts off the zero bytes that the resize put past the last byte read. Data appended to the file
  // after fstat is not picked up.
  bytes.resize(done);
  return true;
}

// All zero until the first call of GreyTable fills it; read it through that function.
uint8_t grey_table[256 * 4];

}  // namespace

// Each side is compared alone first, so for positive sides the product is at most 10^16 and fits
// 64 bits. 65000 x 65000 gives 4,225,000,000 and is refused. Zero and negative sides pass;
// MakePicture rejects them before it asks.
bool DeclaredSizeAllowed(int64_t width, int64_t height, std::string& error) {
  if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) {
    error = "the picture is too large (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    return false;
  }
  return true;
}

// `table` holds `count` entries of four bytes in the order of the record's own colour table. On
// false, `out` has no pixels and `error` says why.
bool MakePicture(ImageRecord& out, int64_t width, int64_t height, int bitsPerPixel, const uint8_t* table,
                 int count, std::string& error) {
  out = ImageRecord();
  if (width <= 0 || height <= 0) {
    error = "the picture has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
    return false;
  }
  if (!DeclaredSizeAllowed(width, height, error)) return false;
  // The casts lose nothing, as both sides are now between 1 and kMaxPixels. With no colour source
  // the palette starts black, and the copy below overwrites its first entries.
  newdib(out, static_cast<int>(width), static_cast<int>(height), bitsPerPixel, nullptr, 0);
  if (!out.Valid()) {
    error = out.error.empty() ? "cannot make the picture" : out.error;
    out = ImageRecord();
    return false;
  }
  const int maxColours = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
  if (table && count > 0) {
    // Surplus entries are dropped: 20 colours for a 4-bit picture become 16, which is all its
    // table has room for.
    if (count > maxColours) count = maxColours;
    std::memcpy(out.dib->info.data() + 40, table, static_cast<size_t>(count) * 4);
    out.selectPalette = true;
  }
  return true;
}

// The initialiser of the local static runs once, even when several threads call at the same
// moment. The pointer stays valid for the life of the program, and all callers share the table.
const uint8_t* GreyTable() {
  static const bool filled = [] {
    for (int i = 0; i < 256; ++i) {
      grey_table[i * 4] = grey_table[i * 4 + 1] = grey_table[i * 4 + 2] = static_cast<uint8_t>(i);
      grey_table[i * 4 + 3] = 0;
    }
    return true;
  }();
  (void)filled;
  return grey_table;
}

// An index past the table gives black instead of a read beyond `info`. Otherwise the pointer leads
// into the record's own table and lasts no longer than its pixel data.
const uint8_t* TableEntry(const ImageRecord& picture, uint32_t index) {
  static const uint8_t kBlack[4] = {0, 0, 0, 0};
  if (index >= static_cast<uint32_t>(picture.ColourCount())) return kBlack;
  return picture.Info() + 40 + static_cast<size_t>(index) * 4;
}

// `bgr` needs room for three bytes per pixel. `topRow` is not checked here and must lie inside the
// picture.
void RowToBgr(const ImageRecord& picture, int topRow, uint8_t* bgr) {
  const int w = picture.Width();
  const uint8_t* row = picture.TopRow(topRow);
  switch (picture.BitsPerPixel()) {
    case 24:
      // Copies the pixels without the row's padding: at width 5 that is 15 bytes of a 16-byte row.
      std::memcpy(bgr, row, static_cast<size_t>(w) * 3);
      return;
    case 8: {
      // A full table always exists for 8 bits; index it directly.
      const int count = picture.ColourCount();
      const uint8_t* table = picture.Info() + 40;
      for (int x = 0; x < w; ++x) {
        const uint8_t* e = row[x] < count ? table + row[x] * 4 : TableEntry(picture, row[x]);
        bgr[x * 3] = e[0], bgr[x * 3 + 1] = e[1], bgr[x * 3 + 2] = e[2];
      }
      return;
    }
    default:
      // Pixels of 1 and 4 bits share bytes, so getpixel takes out each index.
      for (int x = 0; x < w; ++x) {
        const uint8_t* e = TableEntry(picture, getpixel(picture, x, topRow));
        bgr[x * 3] = e[0], bgr[x * 3 + 1] = e[1], bgr[x * 3 + 2] = e[2];
      }
  }
}

}  // namespace dib

bool KnownPictureSignature(const uint8_t* data, size_t size) {
  return SniffPictureFormat(data, size) != PictureFormat::kUnknown;
}

// The default options mean full size, upright and no colour conversion.
bool OpenDibFromMemory(ImageRecord& result, const uint8_t* data, size_t size) {
  return OpenDibFromMemory(result, data, size, OpenOptions());
}

// The probe reads format and orientation from the headers, one reader decodes, and then colours
// and orientation are applied to the decoded record. Whatever `result` held before is gone, even
// on failure.
bool OpenDibFromMemory(ImageRecord& result, const uint8_t* data, size_t size, const OpenOptions& options) {
  result = ImageRecord();
  std::string error;
  bool ok = false;
  const PictureFacts facts = ProbePicture(data, size);
  // The wanted size is for the upright picture, but the JPEG reader works on stored sides. For a
  // stored 4000 x 3000 picture with orientation 6 and a wanted 600 x 800, the reader must get 800
  // x 600 and shrinks by 4, to 1000 x 750. Without the swap it would stop at 2.
  const bool swap = options.upright && OrientationSwapsSides(facts.orientation);
  std::string profile;
  switch (facts.format) {
    case PictureFormat::kJpeg:
      ok = dib::ReadJpeg(data, size, result, error, swap ? options.minHeight : options.minWidth,
                         swap ? options.minWidth : options.minHeight, options.toSrgb ? &profile : nullptr);
      break;
    case PictureFormat::kPng: ok = dib::ReadPng(data, size, result, error, options.toSrgb ? &profile : nullptr); break;
    case PictureFormat::kGif: ok = dib::ReadGif(data, size, result, error); break;
    case PictureFormat::kBmp: ok = dib::ReadBmp(data, size, result, error); break;
    case PictureFormat::kUnknown:
      error = size == 0 || !data ? "The picture file is empty"
                                 : "The file is not a picture in a known format (JPEG, PNG, GIF or BMP)";
      break;
  }
  // Drops anything a failed reader left behind; the message is set after the reset, which would
  // otherwise erase it.
  if (!ok || !result.Valid()) {
    result = ImageRecord();
    result.error = error.empty() ? "The picture could not be read" : error;
    return false;
  }
  // Filled only when toSrgb is set and the JPEG or PNG reader found a profile. GIF and BMP
  // pictures are never converted.
  if (!profile.empty()) dib::ConvertToSrgb(result, profile);
  if (options.upright) OrientPicture(result, facts.orientation);
  return true;
}

// An empty file is read without error and refused afterwards, because zero bytes match no
// signature.
bool OpenDib(ImageRecord& result, const std::string& fileName) {
  std::string bytes, error;
  if (!dib::ReadPictureFile(fileName, bytes, error)) {
    result = ImageRecord();
    result.error = error;
    return false;
  }
  return OpenDibFromMemory(result, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool EncodeDib(const ImageRecord& picture, int code, std::string& bytes, std::string* error) {
  std::string message;
  // Gives each refusal one form: the text goes to the caller if it wants one, and the result is
  // false.
  auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const int bpp = picture.BitsPerPixel();
  // Guards the writers, which go by the header's width and height: storage smaller than stride
  // times height would be read past its end. A 5 x 3 picture at 24 bits needs 16 x 3 = 48 bytes.
  // The sides are known to be positive before the casts to unsigned.
  if (!picture.Valid() || picture.Width() <= 0 || picture.Height() <= 0 ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) ||
      static_cast<uint64_t>(picture.Stride()) * static_cast<uint64_t>(picture.Height()) >
          picture.dib->bits.size()) {
    return fail("There is no picture to save");
  }
  bool encoded = false;
  switch (code) {
    case kSaveJpeg:
      encoded = dib::WriteJpeg(picture, dib::JpegSettings(), bytes, message);
      break;
    case kSaveWebJpeg: {
      dib::JpegSettings web;
      web.quality = kWebJpegQuality;
      web.progressive = true;
      web.subsampleColour = true;
      encoded = dib::WriteJpeg(picture, web, bytes, message);
      break;
    }
    case kSavePng:
      encoded = dib::WritePng(picture, bytes, message);
      break;
    case kSaveGif:
      // PaletteDib makes an 8-bit copy that can be written instead.
      if (bpp == 24) return fail("GIF: a picture of 24 bits per pixel needs a palette first");
      encoded = dib::WriteGif(picture, bytes, message);
      break;
    case kSaveBmp:
      encoded = dib::WriteBmp(picture, bytes, message);
      break;
    default:
      return fail("Unknown picture format code " + std::to_string(code));
  }
  if (!encoded) return fail(message);
  return true;
}

// The file is encoded completely in memory first, so a picture that cannot be encoded never
// touches the disk. Each writer step runs only if the one before succeeded, and Commit comes last.
bool SaveDib(const ImageRecord& picture, const std::string& fileName, int code, std::string* error) {
  std::string bytes;
  if (!EncodeDib(picture, code, bytes, error)) return false;
  SafeFileWriter writer;
  Status st = writer.Open(fileName);
  if (st) st = writer.Write(bytes);
  if (st) st = writer.Commit();
  if (!st) {
    if (error) *error = st.message();
    return false;
  }
  return true;
}

std::string GetDIBOpenFilter() {
  // The first entry repeats the patterns of the three picture entries below, so a new extension
  // belongs in both places, in description and pattern alike. The filter only limits what the
  // dialog lists; OpenDib goes by content.
  return "All pictures (*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.bmp;*.dib)|"
         "*.jpg;*.jpeg;*.jpe;*.jfif;*.png;*.gif;*.bmp;*.dib|"
         "JPEG pictures (*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
         "PNG pictures (*.png)|*.png|"
         "GIF pictures (*.gif)|*.gif|"
         "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib|"
         "All files (*.*)|*.*";
}

}  // namespace marlevo
