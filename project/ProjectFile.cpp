/*
 * Turns a ShopProject into the bytes of a project file and back, and moves those bytes to and from
 * disk. The layout is the catalogue tree, a block of settings and then later groups, mostly
 * without tags, so the writer and the reader must keep the same order and change together. Out
 * appends values to a string; In walks over the bytes, checks the space left before each read and
 * keeps the first error. A file may end between the later groups, in which case the remaining
 * fields keep what the project already had.
 */
#include "project/ProjectFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/Files.h"

namespace marlevo {

namespace {

// Node markers of the tree section.
constexpr uint8_t kFirstChild = 0;
// Attaches the node beside the one read last, that is, to that node's parent.
constexpr uint8_t kNextSibling = 1;
// Carries no node; it moves the reader one level up.
constexpr uint8_t kUp = 2;
constexpr uint8_t kTreeEnd = 99;

// The size of a BITMAPINFOHEADER. A colour table of four bytes per entry follows it.
constexpr size_t kInfoHeaderSize = 40;

// Runs of settings of one type, in their order in the file; the writer and
// the reader walk the same tables.
using P = ShopProject;
// The order of the entries is part of the file format. Moving, adding or removing one shifts
// everything behind it in files already written.
constexpr ColourSetting P::*kPageColours[] = {&P::WindowColor, &P::LeftFrameColor, &P::MenuColor,
                                              &P::BorderColor, &P::ContentColor,   &P::LogoBackColor};
// Memo3 is absent on purpose of the layout: it belongs to the later groups, which a file may lack.
constexpr std::string P::*kPageTexts[] = {&P::SloganEd, &P::DescEd, &P::KeyEd,  &P::Memo1,  &P::Memo2,
                                          &P::mailed,   &P::webed,  &P::teled,  &P::faxed,  &P::comped,
                                          &P::stred,    &P::plzorted, &P::VatId};
constexpr bool P::*kOrderFlags[] = {&P::kreditcheck, &P::bankcheck, &P::NewsCheck, &P::AutoShowCheck,
                                    &P::transverlCheck};

// ---------------------------------------------------------------- writing

class Out {
 public:
  void U8(uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void U32(uint32_t v) {
    // The lowest byte goes first whatever the machine's own order, so 0x01020304 is written as 04
    // 03 02 01.
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    bytes_.append(b, 4);
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F64(double v) {
    uint64_t u;
    // Copies the bit pattern, so the number comes back exactly; the lower half is then written
    // first, as in U32.
    std::memcpy(&u, &v, 8);
    U32(static_cast<uint32_t>(u));
    U32(static_cast<uint32_t>(u >> 32));
  }
  void Flag(bool on) { U8(on ? 1 : 0); }
  void Text(std::string_view text) {
    // The length counts bytes and no terminator follows, so a text may hold line breaks and zero
    // bytes.
    I32(static_cast<int32_t>(text.size()));
    bytes_.append(text);
  }
  void Raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  void Zeros(size_t n) { bytes_.append(n, '\0'); }
  // Moves the buffer out, so it is the last call on the object.
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// One percentage per row: r * 100 / (rows - 1). A picture of one row is
// complete with its only row, so it reports 100.
int RowPercent(int64_t row, int64_t rows) { return rows <= 1 ? 100 : static_cast<int>(row * 100 / (rows - 1)); }

void WriteNode(Out& out, uint8_t marker, const CatalogNode& node, const CatalogNode* selected) {
  out.U8(marker);
  out.Text(node.Text);
  out.U8(node.Kind);
  // A category has no product body. The reader decides by the same kind byte whether to expect
  // one.
  if (node.Kind != kCategory) {
    // A product without a record is written with the values of an empty one, because the reader
    // expects a body after every product kind.
    static const ProductRecord kEmpty;
    const ProductRecord& r = node.Product ? *node.Product : kEmpty;
    out.Text(r.Description);
    out.Text(r.ShortDescription);
    out.Text(r.ArticleNumber);
    out.Text(r.DetailPicture);
    out.Text(r.PreviewPicture);
    out.F64(r.Price);
    out.F64(r.Vat);
  }
  // Compares addresses, so a node with the same text as the selected one is not marked by mistake.
  out.Flag(&node == selected);
}

// Pre-order; a node's first child gets marker 0, the others 1, and a byte 2
// follows the last child of every node that has children (the root too).
void WriteTree(Out& out, const Catalog& catalog) {
  // One level of the walk: a node and the index of its next child to write. Keeping the levels in
  // a vector avoids recursion, so a deep tree does not use up the call stack. A root with children
  // A and C, where A holds B, gives the markers 0 A, 0 B, 2, 1 C, 2, 99.
  struct Level {
    const CatalogNode* node;
    size_t next;
  };
  std::vector<Level> stack{{catalog.Root(), 0}};
  while (!stack.empty()) {
    Level& level = stack.back();
    const auto& children = level.node->Children;
    if (level.next == children.size()) {
      if (!children.empty()) out.U8(kUp);
      stack.pop_back();
      continue;
    }
    const CatalogNode* child = children[level.next].get();
    WriteNode(out, level.next == 0 ? kFirstChild : kNextSibling, *child, catalog.Selected());
    // Must happen before the push below, which may move the vector's elements and leave `level`
    // dangling.
    ++level.next;
    if (!child->Children.empty()) stack.push_back({child, 0});
  }
  out.U8(kTreeEnd);
}

void WriteFont(Out& out, const LogoFont& font) {
  out.U8(font.Charset);
  out.U32(font.Color);
  // Longer names are cut to 255 bytes, and the count and the bytes use the same n, so the reader
  // stays in step.
  const size_t n = font.Name.size() < 255 ? font.Name.size() : 255;  // the length is one byte
  out.U8(static_cast<uint8_t>(n));
  out.Raw(font.Name.data(), n);
  out.U8(font.Pitch);
  out.I32(font.PixelsPerInch);
  out.I32(font.Size);
  out.U8(font.Style);
}

void WritePicture(Out& out, const ImageRecord& picture, ProgressSink* progress) {
  if (!picture.Valid()) {
    // No pixels: a 24-bit header of size 0 x 0, which reads back as no picture.
    out.I32(static_cast<int32_t>(kInfoHeaderSize));
    out.I32(0);
    uint8_t header[kInfoHeaderSize] = {};
    header[0] = static_cast<uint8_t>(kInfoHeaderSize);
    // Offset 12 holds the number of planes and offset 14 the bits per pixel. Width and height, at
    // offsets 4 and 8, stay zero.
    header[12] = 1;
    header[14] = 24;
    out.Raw(header, sizeof header);
    Report(progress, 0);
    Report(progress, 0);
    return;
  }
  const int bpp = picture.BitsPerPixel();
  // Pictures of up to 8 bits carry a full colour table: 8 bits give 256 entries and a header of 40
  // + 4 * 256 = 1064 bytes, while 24 bits give no entries and 40 bytes.
  const int64_t colours = bpp <= 8 ? int64_t{1} << bpp : 0;
  const size_t headerSize = kInfoHeaderSize + 4 * static_cast<size_t>(colours);
  out.I32(static_cast<int32_t>(headerSize));
  out.I32(static_cast<int32_t>(colours));
  // Copies what the picture has and fills up with zeros, so that the header always has the size
  // announced above.
  const size_t have = picture.InfoSize() < headerSize ? picture.InfoSize() : headerSize;
  out.Raw(picture.Info(), have);
  out.Zeros(headerSize - have);

  const int64_t rows = picture.Height();
  const size_t stride = static_cast<size_t>(picture.Stride());
  const size_t stored = picture.dib->bits.size();
  const uint8_t* bits = picture.Bits();
  Report(progress, 0);
  for (int64_t r = 0; r < rows; ++r) {
    Report(progress, RowPercent(r, rows));
    const size_t at = static_cast<size_t>(r) * stride;
    // Each row takes exactly one stride in the file, even when the pixel buffer is too short. With
    // a stride of 12 and 30 stored bytes, row 2 starts at 24 and gets 6 bytes and 6 zeros; row 3
    // gets 12 zeros.
    const size_t n = at >= stored ? 0 : (stored - at < stride ? stored - at : stride);
    out.Raw(bits + at, n);
    out.Zeros(stride - n);
  }
  Report(progress, 0);
}

void WriteOptions(Out& out, const std::vector<OptionEntry>& list) {
  out.I32(static_cast<int32_t>(list.size()));
  for (const OptionEntry& e : list) {
    out.Text(e.Name);
    out.Text(e.Cost);
  }
}

// ---------------------------------------------------------------- reading

// A cursor over the file's bytes. Every read checks what is left first; the
// first failure is kept as the message.
class In {
 public:
  // Holds a view and no copy, so the bytes must outlive the cursor.
  explicit In(std::string_view bytes) : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {}

  bool AtEnd() const { return pos_ >= size_; }
  // Cannot wrap around, because pos_ moves only after Need has agreed and so never passes size_.
  size_t Left() const { return size_ - pos_; }
  const std::string& message() const { return message_; }

  // Returns false so that a caller can fail and return in one statement. Later messages are
  // dropped, since the first one names the cause.
  bool Fail(std::string message) {
    if (message_.empty()) message_ = std::move(message);
    return false;
  }
  bool Damaged(const std::string& what) { return Fail("The project file is damaged: " + what + "."); }

  // Compares with what is left instead of adding to the position, so a huge n cannot overflow the
  // sum.
  bool Need(size_t n) { return n <= Left() || Fail(kReadBeyondEnd); }

  bool U8(uint8_t& v) {
    if (!Need(1)) return false;
    v = data_[pos_++];
    return true;
  }
  bool U32(uint32_t& v) {
    if (!Need(4)) return false;
    const uint8_t* p = data_ + pos_;
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 128 or more
    // would not fit after moving 24 bits.
    v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
        static_cast<uint32_t>(p[3]) << 24;
    pos_ += 4;
    return true;
  }
  bool I32(int32_t& v) {
    uint32_t u;
    if (!U32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool F64(double& v) {
    uint32_t lo, hi;
    if (!U32(lo) || !U32(hi)) return false;
    const uint64_t u = static_cast<uint64_t>(hi) << 32 | lo;
    std::memcpy(&v, &u, 8);
    return true;
  }
  bool Flag(bool& on) {
    uint8_t b;
    if (!U8(b)) return false;
    // Any value but zero counts as on. Some of the later items are stricter and accept only 1.
    on = b != 0;
    return true;
  }
  bool Colour(ColourSetting& colour) {
    uint32_t v;
    if (!U32(v)) return false;
    colour.SetValue(v);
    return true;
  }
  bool Text(std::string& out) {
    int32_t n;
    if (!I32(n)) return false;
    // Must be tested before the conversion to size_t, where -1 would become an enormous length.
    if (n < 0) return Damaged("a text has a negative length");
    // Checked before the text is assigned, so a wrong length cannot cause a large allocation.
    if (!Need(static_cast<size_t>(n))) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  bool Skip(size_t n) {
    if (!Need(n)) return false;
    pos_ += n;
    return true;
  }
  // A count of records of at least `minBytes` each that must fit in what is left.
  bool Count(int32_t& n, size_t minBytes) {
    if (!I32(n)) return false;
    if (n < 0) return Damaged("a list has a negative number of entries");
    // Refuses an impossible count before any entry is read: 1000 entries of at least 8 bytes need
    // 8000 bytes, so they fail when 100 are left.
    return Need(static_cast<size_t>(n) * minBytes);
  }
  // The bytes behind this pointer may be used only as far as a preceding Need has confirmed.
  const uint8_t* Here() const { return data_ + pos_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  std::string message_;
};

// The order repeats that of WriteNode, and the chain stops at the first field that fails.
bool ReadProductBody(In& in, ProductRecord& r) {
  return in.Text(r.Description) && in.Text(r.ShortDescription) && in.Text(r.ArticleNumber) &&
         in.Text(r.DetailPicture) && in.Text(r.PreviewPicture) && in.F64(r.Price) && in.F64(r.Vat);
}

// Rebuilds the tree by following the markers with one pointer, `current`, the node read last. The
// old catalogue is gone before the first marker is read, so a failure midway leaves the part read
// so far.
bool ReadTree(In& in, ShopProject& project) {
  Catalog& catalog = project.TreeView1;
  catalog.Clear(project.CatalogRootName);
  CatalogNode* current = catalog.Root();
  while (!in.AtEnd()) {
    uint8_t marker;
    // The result needs no check, because the loop condition has just established that a byte is
    // left.
    in.U8(marker);
    if (marker == kTreeEnd) return true;
    if (marker == kUp) {
      // The root has no level above it, so one marker too many is reported here and not followed
      // through its parent.
      if (current->IsRoot()) return in.Damaged("the catalogue tree climbs above its root");
      current = current->Parent;
      continue;
    }
    if (marker != kFirstChild && marker != kNextSibling) continue;  // other bytes carry nothing

    CatalogNode* parent = current;
    if (marker == kNextSibling) {
      if (current->IsRoot()) return in.Damaged("the catalogue's root has a sibling");
      parent = current->Parent;
    }
    // Products are leaves. Their parent must be the root or a category, whichever marker led here.
    if (parent->IsProduct()) return in.Damaged("a product holds a sub-node");
    std::string name;
    uint8_t kind;
    if (!in.Text(name) || !in.U8(kind)) return false;
    if (kind != kCategory && kind != kActiveProduct && kind != kInactiveProduct)
      return in.Damaged("a node has the unknown kind " + std::to_string(kind));
    // The new node becomes current even if it has no children, so a following 0 goes below it, a 1
    // beside it and a 2 back to its parent.
    current = parent->AddChild(std::move(name), kind);
    if (kind != kCategory) {
      current->Product = project.NewProductRecord();
      if (!ReadProductBody(in, *current->Product)) return false;
    }
    bool selected;
    if (!in.Flag(selected)) return false;
    // Should more than one node carry the flag, the last one stays selected.
    if (selected) catalog.Select(current);
  }
  return true;  // the file ended in the tree: the next item reports it
}

bool ReadFont(In& in, LogoFont& out) {
  // Filled aside and handed over only when complete, so a file that ends within the font leaves
  // the project's font unchanged.
  LogoFont font;
  uint8_t nameLength;
  if (!in.U8(font.Charset) || !in.U32(font.Color) || !in.U8(nameLength) || !in.Need(nameLength)) return false;
  font.Name.assign(reinterpret_cast<const char*>(in.Here()), nameLength);
  in.Skip(nameLength);
  if (!in.U8(font.Pitch) || !in.I32(font.PixelsPerInch) || !in.I32(font.Size) || !in.U8(font.Style)) return false;
  out = std::move(font);
  return true;
}

// Puts the number together byte by byte, so neither the alignment of p nor the machine's byte
// order matters.
int32_t HeaderI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

bool ReadPicture(In& in, ImageRecord& picture, ProgressSink* progress) {
  deldib(picture);
  int32_t headerSize, colourCount;
  if (!in.I32(headerSize) || !in.I32(colourCount)) return false;
  // Also catches negative sizes, which makes the conversions to size_t below valid.
  if (headerSize < static_cast<int32_t>(kInfoHeaderSize))
    return in.Damaged("a picture has the header size " + std::to_string(headerSize));
  if (!in.Need(static_cast<size_t>(headerSize))) return false;
  // The table must fit in the announced header, since it is copied from there. A header of 48
  // bytes has room for two colours; three would need 52.
  if (colourCount < 0 || colourCount > 256 ||
      kInfoHeaderSize + 4 * static_cast<size_t>(colourCount) > static_cast<size_t>(headerSize))
    return in.Damaged("a picture has the colour count " + std::to_string(colourCount));

  // The header and the colour table as newdib reads a BITMAPINFO, with the
  // header size that says where the table starts set to 40.
  std::vector<uint8_t> info(in.Here(), in.Here() + kInfoHeaderSize + 4 * static_cast<size_t>(colourCount));
  info[0] = static_cast<uint8_t>(kInfoHeaderSize);
  info[1] = info[2] = info[3] = 0;
  // Skips the announced size, which may be larger than the part copied, so the cursor stands on
  // the first pixel row.
  in.Skip(static_cast<size_t>(headerSize));
  const int32_t width = HeaderI32(info.data() + 4);
  const int32_t height = HeaderI32(info.data() + 8);
  const int bpp = info[14] | info[15] << 8;

  // Negative heights, which a DIB uses for rows stored from the top down, are refused as well.
  if (width < 0 || height < 0) return in.Damaged("a picture has a negative size");
  Report(progress, 0);
  // With a zero width or height no pixel bytes follow and the picture stays empty, which is how
  // WritePicture stores a missing picture.
  if (width > 0 && height > 0) {
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24)
      return in.Damaged("a picture has " + std::to_string(bpp) + " bits per pixel");
    // The rows must be in the file before the picture is made.
    const auto stride = static_cast<size_t>(DibStride(width, bpp));
    // Dividing avoids a product of height and stride that might overflow. With a stride of 32 and
    // 150 bytes left, 150 / 32 = 4 rows fit, so a height of 5 is refused before memory is
    // requested.
    if (static_cast<size_t>(height) > in.Left() / stride) return in.Fail(kReadBeyondEnd);
    newdib(picture, width, height, bpp, info.data(), colourCount);
    if (!picture.Valid())
      return in.Damaged("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels cannot be made");
    uint8_t* bits = picture.Bits();
    for (int64_t r = 0; r < height; ++r) {
      Report(progress, RowPercent(r, height));
      // The check above covers all rows, so neither this copy nor the skip after it can run past
      // the end.
      std::memcpy(bits + static_cast<size_t>(r) * stride, in.Here(), stride);
      in.Skip(stride);
    }
  }
  Report(progress, 0);
  return true;
}

bool ReadOptions(In& in, std::vector<OptionEntry>& list) {
  list.clear();
  int32_t n;
  // Each entry has at least two length fields of four bytes, hence 8.
  if (!in.Count(n, 8)) return false;
  for (int32_t i = 0; i < n; ++i) {
    OptionEntry e;
    if (!in.Text(e.Name) || !in.Text(e.Cost)) return false;
    list.push_back(std::move(e));
  }
  return true;
}

bool ReadSettings(In& in, ShopProject& p, ProgressSink* progress) {
  if (!in.Text(p.CaptionEd)) return false;
  for (auto colour : kPageColours)
    if (!in.Colour(p.*colour)) return false;
  for (auto text : kPageTexts)
    if (!in.Text(p.*text)) return false;
  // Read into a local first, so that the fitting changes only after the flag was really there.
  bool size2 = false;
  if (!in.I32(p.RandEd) || !in.I32(p.RandREd) || !in.Flag(size2)) return false;
  // Only size2 is stored; when it is off the other two keep their state.
  p.size2 = size2;
  if (size2) p.size1 = p.size3 = false;
  // Receives the two reserved texts, which are read to keep the position and then dropped.
  std::string reserved;
  if (!in.Flag(p.SVerhCheck) || !in.Flag(p.TransCheck) || !in.Text(p.ordermail) || !in.Text(p.orderhint) ||
      !in.Text(reserved) || !in.Text(reserved) || !in.Text(p.cards))
    return false;
  for (auto flag : kOrderFlags)
    if (!in.Flag(p.*flag)) return false;
  return ReadFont(in, p.Font) && in.Text(p.LogoText) && in.Flag(p.bordercheck) && in.Flag(p.shadowcheck) &&
         in.Colour(p.LogoBorderColor) && in.Colour(p.LogoShadowColor) && in.I32(p.StartX) && in.I32(p.StartY) &&
         in.Text(p.DirectoryEdit1) && ReadPicture(in, p.LogoPicture, progress) &&
         ReadPicture(in, p.LogoImage, progress);
}

// The extension group: a count, then that many (key, value) texts.
bool ReadExtensions(In& in, ExtensionSettings& extensions) {
  // A pair of empty texts takes 8 bytes, the least an entry can need.
  int32_t count;
  if (!in.Count(count, 8)) return false;
  for (int32_t i = 0; i < count; ++i) {
    std::string key, value;
    if (!in.Text(key) || !in.Text(value)) return false;
    extensions.SetByName(key, std::move(value));
  }
  return true;
}

void WriteExtensions(Out& out, const ExtensionSettings& extensions) {
  const auto& pairs = extensions.Pairs();
  if (pairs.empty()) return;  // files without extension settings keep the old layout
  // The count is written only together with pairs; without any, the file ends after the currency
  // text and the reader stops there.
  out.I32(static_cast<int32_t>(pairs.size()));
  for (const auto& [key, value] : pairs) {
    out.Text(key);
    out.Text(value);
  }
}

// Each group only when the file has not ended before it.
bool ReadLaterItems(In& in, ShopProject& p, bool& conditionsRead) {
  // The end of the file counts as success here and at each later check, but an end inside an item
  // is a failure. New items therefore belong behind the existing ones, with a check of their own.
  if (in.AtEnd()) return true;
  if (!in.Text(p.PathEd)) return false;
  if (in.AtEnd()) return true;
  if (!in.Text(p.Memo3)) return false;
  // Set only after the text was read, so the caller can tell a file without this text from one
  // holding an empty one.
  conditionsRead = true;
  if (in.AtEnd()) return true;
  if (!ReadOptions(in, p.ordership)) return false;
  if (in.AtEnd()) return true;
  if (!ReadOptions(in, p.orderpay)) return false;
  if (in.AtEnd()) return true;
  uint8_t agbs;
  in.U8(agbs);
  // Only the value 1 turns the choice on, unlike the flags read through Flag.
  p.UseAGBSCheck = agbs == 1;
  if (in.AtEnd()) return true;

  // Properties of every product in the tree's order, up to the end of the file.
  bool ok = true;
  // The lists carry no product names; they are matched to products purely by the order of the tree
  // just read. The walk cannot be stopped from inside, so `ok` makes the remaining calls return at
  // once after a failure.
  ForEachPreOrder(p.TreeView1.Root(), [&](CatalogNode* node) {
    if (!ok || !node->IsProduct() || in.AtEnd()) return;
    int32_t count;
    if (!in.Count(count, 8)) {
      ok = false;
      return;
    }
    PropertyArray& properties = node->Product->Properties;
    for (int32_t i = 0; i < count && ok; ++i) {
      ProductProperty property;
      ok = in.Text(property.Name) && in.Text(property.Values);
      // A property is added only when both of its texts were read, so a failure leaves no
      // half-filled entry.
      if (ok) *properties.Add() = std::move(property);
    }
  });
  if (!ok) return false;
  if (in.AtEnd()) return true;

  uint8_t preisportale, newFiles;
  if (!in.U8(preisportale) || !in.U8(newFiles)) return false;
  p.PreisportaleCheck = preisportale == 1;
  p.NewFilesCheck = newFiles == 1;
  if (!in.Text(p.DirectoryEdit2)) return false;
  if (in.AtEnd()) return true;

  uint8_t graphicSize;
  in.U8(graphicSize);
  // Mirrors the number the writer stores: 0 and 1 have their own choices, and every other value
  // means setnotCheck.
  p.GraphicSizeChoice = graphicSize == 0 ? setbreitCheck : graphicSize == 1 ? sethochCheck : setnotCheck;
  if (!in.I32(p.DetailEd) || !in.I32(p.VorschauEd)) return false;
  if (in.AtEnd()) return true;
  if (!in.Text(p.WaehrED)) return false;
  if (in.AtEnd()) return true;
  return ReadExtensions(in, p.Extensions);
}

// Reads the whole file; false with `notOpened` when it cannot be opened at all.
bool ReadFileBytes(const std::string& path, std::string& out, bool& notOpened, std::string& message) {
  // The first open only finds out what the path is and is closed again; ReadWholeFile then reads
  // by path. Failures up to that point set `notOpened`, while a later read error leaves it false,
  // and openfile turns the difference into two outcomes.
  notOpened = false;
  // A folder, a device or a pipe is no project file: passed over like a
  // missing one. Non-blocking, so that probing a pipe does not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // errno is saved at once, because the calls below may overwrite it.
  int err = fd < 0 ? errno : 0;
  struct stat st {};
  // st starts zeroed, so a failed fstat is normally reported as EINVAL, as is anything that is
  // neither a regular file nor a folder.
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    notOpened = true;
    message = "Cannot open file " + path + ": " + SystemErrorText(err);
    return false;
  }
  const Status read = ReadWholeFile(path, out);
  if (!read) message = read.message();
  return read.ok();
}

}  // namespace

std::string SerializeProject(const ShopProject& p, ProgressSink* progress) {
  Out out;
  // The tree leads because the property lists further down rely on the reader already having its
  // products.
  WriteTree(out, p.TreeView1);

  out.Text(p.CaptionEd);
  for (auto colour : kPageColours) out.U32((p.*colour).value);
  for (auto text : kPageTexts) out.Text(p.*text);
  out.I32(p.RandEd);
  out.I32(p.RandREd);
  out.Flag(p.size2);
  out.Flag(p.SVerhCheck);
  out.Flag(p.TransCheck);
  out.Text(p.ordermail);
  out.Text(p.orderhint);
  out.Text("");  // two reserved texts
  out.Text("");
  out.Text(p.cards);
  for (auto flag : kOrderFlags) out.Flag(p.*flag);
  WriteFont(out, p.Font);
  out.Text(p.LogoText);
  out.Flag(p.bordercheck);
  out.Flag(p.shadowcheck);
  out.U32(p.LogoBorderColor.value);
  out.U32(p.LogoShadowColor.value);
  out.I32(p.StartX);
  out.I32(p.StartY);
  out.Text(p.DirectoryEdit1);
  WritePicture(out, p.LogoPicture, progress);
  WritePicture(out, p.LogoImage, progress);

  out.Text(p.PathEd);
  out.Text(p.Memo3);
  WriteOptions(out, p.ordership);
  WriteOptions(out, p.orderpay);
  out.U8(p.UseAGBSCheck ? 1 : 0);
  // Must visit the products in the same order as ReadLaterItems does, since position is the only
  // link between a list and its product.
  ForEachPreOrder(p.TreeView1.Root(), [&](CatalogNode* node) {
    if (!node->IsProduct()) return;
    if (!node->Product) {
      // A product without a record still writes a count of zero; leaving it out would give every
      // later product its neighbour's properties.
      out.I32(0);
      return;
    }
    const PropertyArray& properties = node->Product->Properties;
    out.I32(static_cast<int32_t>(properties.Count()));
    for (const ProductProperty& property : properties) {
      out.Text(property.Name);
      out.Text(property.Values);
    }
  });
  out.Flag(p.PreisportaleCheck);
  out.Flag(p.NewFilesCheck);
  out.Text(p.DirectoryEdit2);
  // The enum's numeric value goes into the file, so its order must fit the mapping in
  // ReadLaterItems.
  out.U8(static_cast<uint8_t>(p.GraphicSizeChoice));
  out.I32(p.DetailEd);
  out.I32(p.VorschauEd);
  out.Text(p.WaehrED);
  // "Don't change size" goes into the extension group; a project that never
  // chose it writes no pair for it, so its file stays as it was.
  if (!p.size1 && !p.Extensions.Has(extkey::LogoKeepSize)) {
    WriteExtensions(out, p.Extensions);
  } else {
    // Works on a copy, as the project is const here. An existing pair is overwritten with the
    // current choice, so turning size1 off again reaches the file as well.
    ExtensionSettings extensions = p.Extensions;
    extensions.SetBool(extkey::LogoKeepSize, p.size1);
    WriteExtensions(out, extensions);
  }
  return out.Take();
}

ProjectFileResult ReadProjectFromMemory(ShopProject& project, std::string_view bytes, ProgressSink* progress) {
  project.Loading = true;
  // The selection moves to the root before ReadTree discards the old nodes.
  project.TreeView1.Select(project.TreeView1.Root());
  // A file without an extension group must not inherit the settings of the project that was open
  // before.
  project.Extensions.Clear();
  In in(bytes);
  bool ok = ReadTree(in, project) && ReadSettings(in, project, progress);
  // Turned off whether or not the reading succeeded, and before the later groups are read.
  project.Loading = false;
  bool conditionsRead = false;
  ok = ok && ReadLaterItems(in, project, conditionsRead);
  // With size2 off, the group says which of the other two fittings was chosen;
  // without the pair both keep their state.
  if (ok && !project.size2 && project.Extensions.Has(extkey::LogoKeepSize)) {
    project.size1 = project.Extensions.GetBool(extkey::LogoKeepSize);
    // The pair settles both fittings, so exactly one of them is on.
    project.size3 = !project.size1;
  }
  if (ok) {
    ProjectFileResult done;
    done.keptConditionsText = !conditionsRead;
    return done;
  }
  // The project may be partly replaced by now; nothing is rolled back.
  return {ProjectFileOutcome::Failed, in.message()};
}

ProjectFileResult savefile(ShopProject& project, const std::string& path, ProgressSink* progress) {
  SafeFileWriter writer;
  // Opened before the project is serialized, so a path that cannot be written is reported before
  // any work is done.
  if (Status opened = writer.Open(path); !opened) return {ProjectFileOutcome::NotOpened, opened.message()};
  const std::string bytes = SerializeProject(project, progress);
  writer.Write(bytes);
  if (Status done = writer.Commit(); !done) return {ProjectFileOutcome::Failed, done.message()};
  // The project takes the new name only after the commit succeeded; a failed save leaves the old
  // name in place.
  project.SavedFileName = path;
  return {};
}

ProjectFileResult openfile(ShopProject& project, const std::string& path, ProgressSink* progress) {
  // What a killed save of this project left beside it goes first.
  RemoveStaleTemporaries(path);
  project.Loading = true;
  std::string bytes;
  bool notOpened = false;
  std::string message;
  // Up to here only Loading has changed, so a file that cannot be read leaves the current project
  // and its name as they were.
  if (!ReadFileBytes(path, bytes, notOpened, message)) {
    project.Loading = false;
    return {notOpened ? ProjectFileOutcome::NotOpened : ProjectFileOutcome::Failed, message};
  }
  ProjectFileResult result = ReadProjectFromMemory(project, bytes, progress);
  // After a failed read the project may hold a mixture of old and new values. With the name
  // emptied it counts as untitled, so SaveBtnClick asks for a path instead of writing over the
  // file.
  project.SavedFileName = result.ok() ? path : std::string();
  return result;
}

}  // namespace marlevo
