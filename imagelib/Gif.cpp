// GIF through giflib's record interface: the first frame only, read line by
// line, so later frames cost neither time nor memory.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "imagelib/DibFormats.h"

namespace marlevo::dib {
namespace {

// Read cursor over the caller's bytes, which it does not own. `at` must not pass `size`, since
// ReadFromMemory subtracts the two as unsigned values.
struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// giflib calls this for input, with UserData set to the Source given to DGifOpen. Near the end it
// hands over what is left and reports the short count: with size 100, at 96 and length 10 it
// copies 4 bytes, and the next call returns 0.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(length), s->size - s->at);
  std::memcpy(out, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// Lets unique_ptr close the decoder on each early return of ReadGif. A close error is dropped, as
// a deleter cannot report it.
struct CloseGif {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// GifErrorString gives null for a code it does not know, hence the fallback text.
std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "the file could not be read");
}

// Smallest indexed depth that holds the colours: 2 give 1 bit, 3 give 4 bits, 17 give 8.
int DepthFor(int colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

}  // namespace

// Walks the records up to the first image descriptor, noting the transparent index on the way,
// then draws that frame into a local picture. `out` is filled only after the last row has been
// read, so on a failure it stays empty and `error` has the reason.
bool ReadGif(const uint8_t* data, size_t size, ImageRecord& out, std::string& error) {
  out = ImageRecord();
  Source source{data, size, 0};
  int code = 0;
  std::unique_ptr<GifFileType, CloseGif> gif(DGifOpen(&source, ReadFromMemory, &code));
  if (!gif) {
    error = GifError(code);
    return false;
  }
  int transparent = -1;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
      error = GifError(gif->Error);
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      error = "GIF: the file holds no picture";
      return false;
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int extCode = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &extCode, &block) == GIF_ERROR) {
        error = GifError(gif->Error);
        return false;
      }
      // The first byte of an extension block is its length; a graphics control block has 4 data
      // bytes, which start at block + 1.
      if (extCode == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // Reads the extension's remaining sub-blocks until giflib hands back null, so that the next
      // record starts at its own beginning.
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
          error = GifError(gif->Error);
          return false;
        }
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    error = "GIF: unexpected record in the file";
    return false;
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
    error = GifError(gif->Error);
    return false;
  }
  const GifImageDesc& frame = gif->Image;
  if (frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0) {
    error = "GIF: the picture has no pixels";
    return false;
  }
  // The frame's own colours win over the file's.
  const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  uint8_t table[256 * 4];
  int colours = 256;
  if (map && map->ColorCount > 0 && map->Colors) {
    colours = std::min(map->ColorCount, 256);
    for (int i = 0; i < colours; ++i) {
      table[i * 4] = map->Colors[i].Blue;
      table[i * 4 + 1] = map->Colors[i].Green;
      table[i * 4 + 2] = map->Colors[i].Red;
      table[i * 4 + 3] = 0;
    }
  } else {
    std::memcpy(table, GreyTable(), sizeof table);  // no colour table at all: greys
  }
  // An index past the table counts as no transparency. A valid one has its blue, green and red set
  // to 255, so transparent pixels show as white. This must come before MakePicture, which takes
  // the table.
  if (transparent >= colours) transparent = -1;
  if (transparent >= 0) std::memset(table + transparent * 4, 255, 3);

  // The picture is the logical screen, grown when the frame lies past it.
  const int64_t width = std::max<int64_t>(gif->SWidth, int64_t{frame.Left} + frame.Width);
  const int64_t height = std::max<int64_t>(gif->SHeight, int64_t{frame.Top} + frame.Height);
  ImageRecord pic;
  if (!MakePicture(pic, width, height, DepthFor(colours), table, colours, error)) {
    error = "GIF: " + error;
    return false;
  }
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // Index for the area the frame leaves uncovered: the transparent one first, then the file's
  // background if the table has it, else 0. With 16 colours, a background of 20 becomes 0.
  const int outside = transparent >= 0 ? transparent : gif->SBackGroundColor < colours ? gif->SBackGroundColor : 0;
  if (outside != 0 && (frame.Width != w || frame.Height != h)) {
    // Every pixel of every byte takes the index; the frame is drawn over it.
    const int bpp = pic.BitsPerPixel();
    // One byte repeats the index for each pixel it holds: 5 at 4 bits becomes 0x55. At 1 bit the
    // index can only be 1 here, because 0 was ruled out above, so all bits are set.
    const uint8_t fill = static_cast<uint8_t>(bpp == 8 ? outside : bpp == 4 ? outside * 0x11 : 0xFF);
    std::fill(pic.dib->bits.begin(), pic.dib->bits.end(), fill);
  }

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  auto putRow = [&](int frameRow) {
    // Frame rows and columns are shifted by the frame's offset in the picture. An index past the
    // table becomes 0: with 10 colours at 4 bits, 12 would fit the pixel but has no colour.
    const int y = frame.Top + frameRow;
    for (int x = 0; x < frame.Width; ++x) {
      const GifPixelType v = line[static_cast<size_t>(x)];
      setpixel(pic, frame.Left + x, y, v < colours ? v : 0);
    }
  };
  bool ok = true;
  if (frame.Interlace) {
    // Interlaced rows arrive in four passes. For a frame of 10 rows the order is 0, 8, then 4,
    // then 2, 6, then 1, 3, 5, 7, 9.
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4 && ok; ++pass) {
      for (int r = kStart[pass]; r < frame.Height && ok; r += kStep[pass]) {
        ok = DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_OK;
        if (ok) putRow(r);
      }
    }
  } else {
    for (int r = 0; r < frame.Height && ok; ++r) {
      ok = DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_OK;
      if (ok) putRow(r);
    }
  }
  if (!ok) {
    error = GifError(gif->Error);
    return false;
  }
  out = std::move(pic);
  return true;
}

}  // namespace marlevo::dib

namespace marlevo::dib {
namespace {

int WriteToString(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

struct CloseGifWriter {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};

}  // namespace

// Encodes into a local string and appends it to `bytes` at the very end, so a failure adds nothing
// to the caller's data.
bool WriteGif(const ImageRecord& picture, std::string& bytes, std::string& error) {
  const int bpp = picture.BitsPerPixel();
  if (bpp > 8) {
    error = "GIF: the picture has no palette";
    return false;
  }
  // Declared before `gif`, so it is destroyed after it: closing the encoder may still write
  // through UserData into this string.
  std::string out;
  int code = 0;
  std::unique_ptr<GifFileType, CloseGifWriter> gif(EGifOpen(&out, WriteToString, &code));
  if (!gif) {
    error = GifError(code);
    return false;
  }
  // A GIF colour table has a power of two entries: 2, 16 or 256 as the record holds them.
  const int colours = picture.ColourCount() > 0 ? picture.ColourCount() : 1 << bpp;
  std::vector<GifColorType> entries(static_cast<size_t>(colours));
  for (int i = 0; i < colours; ++i) {
    const uint8_t* e = TableEntry(picture, static_cast<uint32_t>(i));
    entries[static_cast<size_t>(i)] = GifColorType{e[2], e[1], e[0]};
  }
  ColorMapObject* map = GifMakeMapObject(colours, entries.data());
  if (!map) {
    error = "GIF: cannot make the colour table";
    return false;
  }
  const int w = picture.Width(), h = picture.Height();
  bool ok = EGifPutScreenDesc(gif.get(), w, h, bpp, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) == GIF_OK;
  GifFreeMapObject(map);
  std::vector<GifPixelType> line(static_cast<size_t>(w));
  for (int y = 0; y < h && ok; ++y) {
    for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>(getpixel(picture, x, y));
    ok = EGifPutLine(gif.get(), line.data(), w) == GIF_OK;
  }
  if (!ok) {
    error = GifError(gif->Error);
    return false;
  }
  // Closing writes the trailer and can fail, so it is done here where the result can be checked.
  // release() keeps the deleter from closing the handle a second time.
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &code) == GIF_ERROR) {
    error = GifError(code);
    return false;
  }
  bytes += out;
  return true;
}

}  // namespace marlevo::dib

namespace marlevo {

namespace {

// Median cut over the picture's colours at 5 bits per channel: the box with
// the widest spread (by pixel count) is halved at its median until there
// are 256; each entry is the mean of its box's pixels; each pixel then takes
// its nearest entry.
void MedianCut(const std::vector<GifByteType>& red, const std::vector<GifByteType>& green,
               const std::vector<GifByteType>& blue, uint8_t* table, std::vector<uint8_t>& index) {
  // A bin packs the top 5 bits of red, green and blue into 15 bits: red 255, green 128, blue 8
  // give 31 << 10 | 16 << 5 | 1 = 32257.
  constexpr int kBins = 1 << 15;
  auto bin = [&](size_t i) { return (red[i] >> 3) << 10 | (green[i] >> 3) << 5 | (blue[i] >> 3); };
  std::vector<uint32_t> count(kBins);
  for (size_t i = 0; i < red.size(); ++i) ++count[static_cast<size_t>(bin(i))];
  std::vector<int> colours;
  for (int b = 0; b < kBins; ++b)
    if (count[static_cast<size_t>(b)]) colours.push_back(b);
  // Boxes are separate ranges of `colours`, so sorting or splitting one leaves the others as they
  // are.
  struct Box {
    size_t from, to;  // range in `colours`
    int axis = 0, spread = 0;
    uint64_t pixels = 0;
  };
  auto channel = [](int b, int axis) { return (b >> (10 - 5 * axis)) & 31; };
  auto measure = [&](Box& box) {
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    box.pixels = 0;
    for (size_t k = box.from; k < box.to; ++k) {
      for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], channel(colours[k], a)), hi[a] = std::max(hi[a], channel(colours[k], a));
      box.pixels += count[static_cast<size_t>(colours[k])];
    }
    box.axis = 0;
    for (int a = 1; a < 3; ++a)
      if (hi[a] - lo[a] > hi[box.axis] - lo[box.axis]) box.axis = a;
    box.spread = hi[box.axis] - lo[box.axis];
  };
  std::vector<Box> boxes{{0, colours.size()}};
  measure(boxes[0]);
  while (boxes.size() < 256) {
    size_t pick = boxes.size();
    uint64_t best = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const uint64_t score = static_cast<uint64_t>(boxes[i].spread) * boxes[i].pixels;
      if (boxes[i].to - boxes[i].from > 1 && score > best) best = score, pick = i;
    }
    // No box with two or more bins is left, so the table ends up with fewer than 256 entries.
    if (pick == boxes.size()) break;
    Box& box = boxes[pick];
    const int axis = box.axis;
    std::sort(colours.begin() + static_cast<std::ptrdiff_t>(box.from), colours.begin() + static_cast<std::ptrdiff_t>(box.to),
              [&](int a, int b) { return channel(a, axis) != channel(b, axis) ? channel(a, axis) < channel(b, axis) : a < b; });
    uint64_t half = 0;
    size_t cut = box.from;
    while (cut < box.to - 1 && (half += count[static_cast<size_t>(colours[cut])]) * 2 < box.pixels) ++cut;
    // Moves past the bin that reached half, which stays in the lower box, but keeps at least one
    // bin for the upper: counts 5, 3, 2 split as 5 | 3, 2 and counts 1, 1, 8 as 1, 1 | 8.
    ++cut;
    if (cut >= box.to) cut = box.to - 1;
    Box upper{cut, box.to};
    box.to = cut;
    measure(box);
    measure(upper);
    // push_back may move the vector's storage, so the work on the reference `box` has to be
    // finished before it.
    boxes.push_back(upper);
  }
  // Each entry is the mean of its pixels' full colours.
  std::vector<uint16_t> boxOf(kBins);
  for (size_t b = 0; b < boxes.size(); ++b)
    for (size_t k = boxes[b].from; k < boxes[b].to; ++k) boxOf[static_cast<size_t>(colours[k])] = static_cast<uint16_t>(b);
  std::vector<uint64_t> sums(boxes.size() * 4);
  for (size_t i = 0; i < red.size(); ++i) {
    uint64_t* s = &sums[boxOf[static_cast<size_t>(bin(i))] * 4];
    s[0] += blue[i], s[1] += green[i], s[2] += red[i], ++s[3];
  }
  for (size_t b = 0; b < boxes.size(); ++b) {
    const uint64_t* s = &sums[b * 4];
    // Adding half the count rounds to nearest: blues 10, 11, 11 sum to 32, and (32 + 1) / 3 is 11.
    for (int c = 0; c < 3; ++c) table[b * 4 + static_cast<size_t>(c)] = s[3] ? static_cast<uint8_t>((s[c] + s[3] / 2) / s[3]) : 0;
  }
  const int entries = static_cast<int>(boxes.size());
  for (size_t i = 0; i < red.size(); ++i) {
    int best = 0, bestDistance = 1 << 30;
    for (int k = 0; k < entries && bestDistance > 0; ++k) {
      const int db = table[k * 4] - blue[i], dg = table[k * 4 + 1] - green[i], dr = table[k * 4 + 2] - red[i];
      // Green weighs most and blue least. The largest distance, 9 * 255 * 255 = 585225, is below
      // the starting 1 << 30, so some entry is chosen for each pixel.
      const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
      if (d < bestDistance) bestDistance = d, best = k;
    }
    index[i] = static_cast<uint8_t>(best);
  }
}

}  // namespace

// Gathers the pixels as separate colour planes, top row first, then numbers the colours directly
// or, above 256, leaves table and indices to MedianCut. An invalid picture gives an empty result.
void PaletteDib(ImageRecord& result, const ImageRecord& picture) {
  result = ImageRecord();
  if (!picture.Valid()) return;
  const int w = picture.Width(), h = picture.Height();
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  std::vector<uint8_t> bgr(static_cast<size_t>(w) * 3);
  std::vector<GifByteType> red(n), green(n), blue(n);
  for (int y = 0; y < h; ++y) {
    dib::RowToBgr(picture, y, bgr.data());
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
      blue[i] = bgr[static_cast<size_t>(x) * 3], green[i] = bgr[static_cast<size_t>(x) * 3 + 1],
      red[i] = bgr[static_cast<size_t>(x) * 3 + 2];
    }
  }
  // Few colours keep their exact values, in order of first appearance.
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index(n);
  // Stops right after a 257th colour is stored. Its number, 256, does not fit a byte and is not
  // written; MedianCut then fills the whole index again.
  for (size_t i = 0; i < n && colours.size() <= 256; ++i) {
    const uint32_t c = static_cast<uint32_t>(red[i]) << 16 | static_cast<uint32_t>(green[i]) << 8 | blue[i];
    size_t k = 0;
    while (k < colours.size() && colours[k] != c) ++k;
    if (k == colours.size()) colours.push_back(c);
    if (k < 256) index[i] = static_cast<uint8_t>(k);
  }
  uint8_t table[256 * 4] = {};
  if (colours.size() <= 256) {
    for (size_t k = 0; k < colours.size(); ++k) {
      table[k * 4] = static_cast<uint8_t>(colours[k]), table[k * 4 + 1] = static_cast<uint8_t>(colours[k] >> 8),
      table[k * 4 + 2] = static_cast<uint8_t>(colours[k] >> 16);
    }
  } else {
    MedianCut(red, green, blue, table, index);
  }
  newdib(result, w, h, 8, nullptr, 0);
  if (!result.Valid()) return;
  // Written straight behind the 40-byte header, because newdib expects a colour source that starts
  // with a header of its own. At 8 bits the table has room for all 256 entries, 1024 bytes.
  std::memcpy(result.dib->info.data() + 40, table, sizeof table);
  // newdib left this false, as it was given no colours.
  result.selectPalette = true;
  for (int y = 0; y < h; ++y)
    std::memcpy(result.TopRow(y), index.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                static_cast<size_t>(w));
}

}  // namespace marlevo
