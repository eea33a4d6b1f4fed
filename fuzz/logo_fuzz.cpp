// links: marlevo_logo marlevo_project marlevo_imagelib marlevo_platform
// Renders the logo from arbitrary settings, text and a raw picture record of
// any depth, size and storage length (as a damaged project file could hand
// it over). Beyond "no crash": the logo is always 758 x 85 at 24 bits, and
// nothing but the background lies outside the picture area.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "imagelib/ImageRecord.h"
#include "logo/LogoRenderer.h"

using namespace marlevo;

namespace {

class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
  std::string Bytes(size_t n) {
    n = std::min(n, size_ - pos_);
    std::string s(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  std::string Rest() { return Bytes(size_ - pos_); }

 private:
  const uint8_t* data_;
  size_t size_, pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in(data, size);
  ShopProject p;
  p.RandEd = static_cast<int8_t>(in.Byte());
  p.RandREd = static_cast<int16_t>(in.Word());
  p.StartX = static_cast<int16_t>(in.Word());
  p.StartY = static_cast<int8_t>(in.Byte());
  const uint8_t flags = in.Byte();
  const int mode = flags % 3;
  p.size1 = mode == 0, p.size2 = mode == 1, p.size3 = mode == 2;
  p.SVerhCheck = flags & 4, p.TransCheck = flags & 8, p.transverlCheck = flags & 16;
  p.bordercheck = flags & 32, p.shadowcheck = flags & 64;
  p.Font.PixelsPerInch = 72;
  p.Font.Size = static_cast<int8_t>(in.Byte());
  p.Font.Style = in.Byte();
  p.Font.Name = (flags & 128) ? "Arial Black" : "No Such Family";
  p.LogoBackColor.SetValue(0x123456);

  const int w = 1 + in.Word() % 2048, h = 1 + in.Word() % 512;
  const int bpp = 1 + in.Byte() % 32;
  const uint8_t storage = in.Byte();
  p.LogoText = in.Bytes(in.Byte());

  // A raw record: header fields as given, pixel storage as long as the
  // input says (too short on purpose when the low bits of `storage` say so).
  auto dib = std::make_shared<DibData>();
  dib->info.assign(40 + (bpp <= 8 ? 4 * (storage >> 4) : 0), 0);
  std::memcpy(dib->info.data() + 4, &w, 4);
  std::memcpy(dib->info.data() + 8, &h, 4);
  dib->info[0] = 40;
  dib->info[14] = static_cast<uint8_t>(bpp);
  size_t bytes = static_cast<size_t>(DibStride(w, bpp)) * static_cast<size_t>(h);
  if (storage & 1) bytes = bytes / (2 + (storage >> 1 & 7));
  const std::string rest = in.Rest();
  dib->bits.assign(std::max<size_t>(bytes, 1), 0);
  std::memcpy(dib->bits.data(), rest.data(), std::min(rest.size(), dib->bits.size()));
  p.LogoPicture.dib = dib;

  LogoReCreate(p);
  const ImageRecord& img = p.LogoImage;
  if (!img.Valid() || img.Width() != 758 || img.Height() != 85 || img.BitsPerPixel() != 24) std::abort();
  const int m = std::clamp(p.RandEd, 0, 40), rm = std::clamp(p.RandREd, 0, 600);
  for (int y = 0; y < 85; ++y) {
    const uint8_t* row = img.TopRow(y);
    for (int x = 0; x < 758; ++x) {
      const bool inside = x >= m && x < 758 - rm && y >= m && y < 85 - m - 2;
      if (!inside && (row[3 * x] != 0x12 || row[3 * x + 1] != 0x34 || row[3 * x + 2] != 0x56)) std::abort();
    }
  }
  return 0;
}
