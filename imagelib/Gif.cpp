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

struct Source {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(length), s->size - s->at);
  std::memcpy(out, s->data + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

struct CloseGif {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

std::string GifError(int code) {
  const char* text = GifErrorString(code);
  return std::string("GIF: ") + (text ? text : "the file could not be read");
}

int DepthFor(int colours) { return colours <= 2 ? 1 : colours <= 16 ? 4 : 8; }

}  // namespace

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
      if (extCode == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4) {
        GraphicsControlBlock gcb{};
        if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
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
  const int outside = transparent >= 0 ? transparent : gif->SBackGroundColor < colours ? gif->SBackGroundColor : 0;
  if (outside != 0 && (frame.Width != w || frame.Height != h)) {
    // Every pixel of every byte takes the index; the frame is drawn over it.
    const int bpp = pic.BitsPerPixel();
    const uint8_t fill = static_cast<uint8_t>(bpp == 8 ? outside : bpp == 4 ? outside * 0x11 : 0xFF);
    std::fill(pic.dib->bits.begin(), pic.dib->bits.end(), fill);
  }

  std::vector<GifPixelType> line(static_cast<size_t>(frame.Width));
  auto putRow = [&](int frameRow) {
    const int y = frame.Top + frameRow;
    for (int x = 0; x < frame.Width; ++x) {
      const GifPixelType v = line[static_cast<size_t>(x)];
      setpixel(pic, frame.Left + x, y, v < colours ? v : 0);
    }
  };
  bool ok = true;
  if (frame.Interlace) {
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
