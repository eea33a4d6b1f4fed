/*
 * Checks the project file format down to single bytes, and the functions that bring it to and from
 * the disk. SerializeProject turns a ShopProject into a byte string, ReadProjectFromMemory fills a
 * project from one, and savefile and openfile do the same with real files. Many tests fill a
 * project, serialize it, patch, cut or extend the bytes, and load them into a fresh project.
 * Positions in the bytes are found through texts that occur once in the file, so the sample texts
 * must stay unique. Whether a load succeeds or fails, Loading has to be off afterwards.
 */
#include "project/ProjectFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace marlevo {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<uint8_t>;

std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Writes the value with its lowest byte first, so 257 becomes 01 01 00 00 and -1 becomes four FF
// bytes. The cast to unsigned makes the shifts of negative values well defined. The four bytes
// must already exist in the string, since nothing is appended.
void PutI32(std::string& s, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
}

int32_t GetI32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Each char goes through uint8_t first. Where char is signed, a byte such as 0xFF would
  // otherwise widen to a negative number and set all the higher bits.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(s[at + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// The offset of the text with this (unique) content: its length field.
size_t TextAt(const std::string& file, const std::string& text) {
  const size_t at = file.find(text);
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(file.find(text, at + 1), std::string::npos) << text << " is not unique";
  // A text is stored as a four-byte length followed by its bytes, so the length field starts 4
  // before the content. The two checks above record a failure without stopping, so the result
  // means something only when both hold.
  return at - 4;
}

std::string ReadFile(const fs::path& path) {
  // Binary mode keeps line ends and other control bytes as they are. A file that cannot be opened
  // gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A picture whose pixel bytes count up from `seed`, so rows cannot be swapped unseen.
ImageRecord Picture(int width, int height, int bpp, uint8_t seed) {
  ImageRecord picture;
  newdib(picture, width, height, bpp, nullptr, 0);
  uint8_t* info = picture.dib->info.data();
  // Starts behind the 40-byte header and so fills only the colour table; a 24-bit picture has none
  // and the loop does nothing. With seed 1 the first byte is 40 * 7 + 1 = 281, stored as 25.
  for (size_t i = 40; i < picture.InfoSize(); ++i) info[i] = static_cast<uint8_t>(i * 7 + seed);
  for (size_t i = 0; i < picture.dib->bits.size(); ++i) picture.dib->bits[i] = static_cast<uint8_t>(i + seed);
  return picture;
}

CatalogNode* AddProduct(ShopProject& p, CatalogNode* parent, const std::string& name, uint8_t kind) {
  CatalogNode* node = parent->AddChild(name, kind);
  // Product nodes need a record besides their kind. Categories are made with AddChild alone and
  // have none, which is why the walks in this file test Product before using it.
  node->Product = p.NewProductRecord();
  return node;
}

// A small project in which every setting differs from the defaults and
// every text is unique, so a field read into the wrong place shows.
void FillProject(ShopProject& p) {
  // The @ at the end of many short texts keeps them from occurring inside other texts, as TextAt
  // requires. Take care that new sample texts do not contain an existing one.
  p.CaptionEd = "Caption@";
  p.WindowColor.SetValue(0x010203);
  p.LeftFrameColor.SetValue(0x040506);
  p.MenuColor.SetValue(0x070809);
  p.BorderColor.SetValue(0x0A0B0C);
  p.ContentColor.SetValue(0x0D0E0F);
  p.LogoBackColor.SetValue(0x101112);
  p.SloganEd = "Slogan <b>x</b>";
  p.DescEd = "Desc@";
  p.KeyEd = "Keys@";
  p.Memo1 = "Welcome\r\nline 2\r\n";
  p.Memo2 = "Contact\r\n%%UID%%";
  p.mailed = "m@x";
  p.webed = "web@";
  p.teled = "tel@";
  p.faxed = "fax@";
  p.comped = "comp@";
  p.stred = "str@";
  p.plzorted = "plz@";
  p.VatId = "VAT@";
  p.RandEd = 7;
  p.RandREd = 333;
  // The three size flags form one choice, with exactly one of them on.
  p.size1 = p.size3 = false;
  p.size2 = true;
  p.SVerhCheck = false;
  p.TransCheck = true;
  p.ordermail = "order@";
  p.orderhint = "hint\r\nline";
  p.cards = "VISA\r\nOther";
  p.kreditcheck = false;
  p.bankcheck = false;
  p.NewsCheck = true;
  p.AutoShowCheck = false;
  p.transverlCheck = false;
  p.Font.Charset = 238;
  p.Font.Color = 0x00123456;
  p.Font.Name = "Some Font";
  p.Font.Pitch = 2;
  p.Font.PixelsPerInch = 120;
  p.Font.Size = 31;
  p.Font.Style = LogoFont::kBold | LogoFont::kStrikeOut;
  p.LogoText = "Logo \xE4\xF6\xFC\x80";  // Windows-1252 bytes stay bytes
  p.bordercheck = false;
  p.shadowcheck = true;
  p.LogoBorderColor.SetValue(0x131415);
  p.LogoShadowColor.SetValue(0x161718);
  p.StartX = 44;
  p.StartY = 55;
  p.DirectoryEdit1 = "/out@/shop";
  // The two pictures differ in size, depth and seed, so swapping them or mixing up their rows
  // shows. The 8-bit one also brings a colour table, which the 24-bit one lacks.
  p.LogoPicture = Picture(3, 2, 8, 1);
  p.LogoImage = Picture(5, 3, 24, 2);
  p.PathEd = "http://path@/";
  p.Memo3 = "Terms\r\nmore";
  p.ordership = {{"Ship A", "5.00"}, {"Ship B", "0"}};
  p.orderpay = {{"Pay A", "1.50"}};
  p.UseAGBSCheck = true;
  p.PreisportaleCheck = true;
  p.NewFilesCheck = true;
  p.DirectoryEdit2 = "/newfiles@";
  p.GraphicSizeChoice = sethochCheck;
  p.DetailEd = 321;
  p.VorschauEd = 99;
  p.WaehrED = "EUR@";

  Catalog& tree = p.TreeView1;
  // Builds eight nodes below the root. They include a category without children, a product
  // directly below the root, and a climb of two levels at once, from Bean at depth 3 to Loose at
  // depth 1.
  tree.Clear("Products");
  CatalogNode* tea = tree.Root()->AddChild("Tea", kCategory);
  CatalogNode* green = AddProduct(p, tea, "Green", kActiveProduct);
  green->Product->ShortDescription = "short\r\ntext";
  green->Product->ArticleNumber = "A-1";
  green->Product->Description = "<p>long</p>\r\n";
  green->Product->DetailPicture = "pics\\d.jpg";
  green->Product->PreviewPicture = "pics\\p.jpg";
  green->Product->Price = 0.1 + 0.2;  // not a short decimal
  // Far below what a float can hold, so a value that passed through one on its way would come back
  // as 0.
  green->Product->Vat = 1e-300;
  *green->Product->Properties.Add() = {"Size", "S,M,L"};
  *green->Product->Properties.Add() = {"Colour", "red,green"};
  CatalogNode* black = AddProduct(p, tea, "Black", kInactiveProduct);  // inactive after a sibling
  black->Product->Price = -2.75;
  tea->AddChild("Empty category", kCategory);
  CatalogNode* coffee = tree.Root()->AddChild("Coffee", kCategory);
  CatalogNode* deep = coffee->AddChild("Deep", kCategory);
  CatalogNode* bean = AddProduct(p, deep, "Bean", kInactiveProduct);  // inactive as a first child
  *bean->Product->Properties.Add() = {"Roast", ""};
  AddProduct(p, tree.Root(), "Loose", kActiveProduct);
  tree.Select(black);
}

// Every node as one line: depth, name, kind, icons, product fields, properties.
std::string DescribeTree(const Catalog& tree) {
  std::string out;
  ForEachPreOrder(tree.Root(), [&](CatalogNode* n) {
    int depth = 0;
    // Counts the parents up to and including the root, so a top-level node gets depth 1. The walk
    // does not visit the root itself, which is why a selected root is reported separately at the
    // end.
    for (CatalogNode* up = n->Parent; up; up = up->Parent) ++depth;
    out += std::to_string(depth) + " " + n->Text + " k" + std::to_string(n->Kind) + " i" +
           std::to_string(n->ImageIndex()) + "/" + std::to_string(n->SelectedIndex());
    if (n == tree.Selected()) out += " *";
    if (n->Product) {
      const ProductRecord& r = *n->Product;
      char price[64];
      // %a prints a double exactly, so a difference in the last bit shows. 2.5 appears as 0x1.4p+1
      // and 7 as 0x1.cp+2.
      std::snprintf(price, sizeof price, "%a %a", r.Price, r.Vat);
      out += " [" + r.ShortDescription + "|" + r.ArticleNumber + "|" + r.Description + "|" + r.DetailPicture + "|" +
             r.PreviewPicture + "|" + price + "]";
      for (const ProductProperty& prop : r.Properties) out += " {" + prop.Name + "=" + prop.Values + "}";
    }
    out += "\n";
  });
  if (tree.Selected() == tree.Root()) out += "root selected\n";
  return out;
}

void ExpectSamePicture(const ImageRecord& a, const ImageRecord& b) {
  // ASSERT leaves only this helper, not the calling test. Two pictures without pixels count as
  // equal, and the return below keeps dib from being dereferenced for them.
  ASSERT_EQ(a.Valid(), b.Valid());
  if (!a.Valid()) return;
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_EQ(a.BitsPerPixel(), b.BitsPerPixel());
  EXPECT_EQ(a.dib->info, b.dib->info);
  EXPECT_EQ(a.dib->bits, b.dib->bits);
}

class ProgressLog : public ProgressSink {
 public:
  explicit ProgressLog(const ShopProject* watched = nullptr) : watched_(watched) {}
  void SetProStatus(int percent) override {
    values.push_back(percent);
    // Looks at the flag at the moment of each report, because it is off again by the time the load
    // has returned. Without a watched project, as when saving, only the percentages are kept.
    if (watched_ && !watched_->Loading) reportedWhileNotLoading = true;
  }
  std::vector<int> values;
  bool reportedWhileNotLoading = false;

 private:
  const ShopProject* watched_;
};

class ProjectFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name make the folder unique, so tests running side by side do
    // not disturb each other. Leftovers of an aborted run are removed before the folder is made.
    dir_ = fs::temp_directory_path() /
           ("marlevo-projectfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// ------------------------------------------------------------------ format

const Bytes kTeaGreenTree = {
    0x00, 0x03, 0x00, 0x00, 0x00, 'T', 'e', 'a', 0x00, 0x00,                          // Tea, category
    0x00, 0x05, 0x00, 0x00, 0x00, 'G', 'r', 'e', 'e', 'n', 0x01,                      // Green, active
    0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 's', 0x00, 0x00, 0x00, 0x00,      // body texts
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                   //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x40,  // 2.5, 7
    0x01,                                                                             // selected
    0x02, 0x02, 0x63};

// Items 1 to 46 of a project with an empty catalogue: what follows a tree
// section in a file that ends after the pictures.
std::string SettingsOnly() {
  ShopProject p;
  p.TreeView1.Clear();
  p.PathEd = "@path@";
  const std::string file = SerializeProject(p, nullptr);
  // Drops the single byte of the empty tree and stops right before the length field of PathEd. The
  // result can be put behind any tree bytes to form a file that loads.
  return file.substr(1, TextAt(file, "@path@") - 1);
}

TEST(ProjectFileFormat, TeaWithGreenIsTheDocumentedTreeBytes) {
  ShopProject p;
  p.TreeView1.Clear("Products");
  CatalogNode* green = AddProduct(p, p.TreeView1.Root()->AddChild("Tea", kCategory), "Green", kActiveProduct);
  green->Product->ShortDescription = "s";
  green->Product->Price = 2.5;
  green->Product->Vat = 7;
  p.TreeView1.Select(green);

  const std::string file = SerializeProject(p, nullptr);
  ASSERT_GE(file.size(), kTeaGreenTree.size());
  // In the tree bytes, 0 opens a child, 1 a sibling, 2 climbs one level and 99 (0x63) ends the
  // tree. After Green the two 2s climb to Tea and then to the root. Only the front of the file is
  // compared, since the settings follow.
  EXPECT_EQ(file.substr(0, kTeaGreenTree.size()), Str(kTeaGreenTree));

  // And the bytes read back: the tree followed by the settings of an empty catalogue.
  const std::string settings = SettingsOnly();
  ShopProject q;
  const ProjectFileResult r = ReadProjectFromMemory(q, Str(kTeaGreenTree) + settings, nullptr);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(DescribeTree(q.TreeView1),
            "1 Tea k0 i0/2\n"
            "2 Green k1 i1/3 * [s|||||0x1.4p+1 0x1.cp+2]\n");
}

TEST(ProjectFileFormat, EmptyCatalogueIsTheSingleByte99) {
  ShopProject p;  // the start-up tree, root "Produkte" only
  const std::string file = SerializeProject(p, nullptr);
  EXPECT_EQ(static_cast<uint8_t>(file[0]), 99);
  EXPECT_EQ(GetI32(file, 1), static_cast<int32_t>(p.CaptionEd.size()));  // item 1 follows at once

  ShopProject q;
  // This node has to disappear: loading replaces the tree even when the file holds an empty one.
  q.TreeView1.Root()->AddChild("old", kCategory);
  ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
  EXPECT_EQ(q.TreeView1.Root()->Text, "Products");
  EXPECT_EQ(q.TreeView1.CountNodes(), 0u);
  EXPECT_EQ(q.TreeView1.Selected(), q.TreeView1.Root());
  // The root is named in the window's language, whatever the file.
  q.CatalogRootName = "Produkte";
  ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
  EXPECT_EQ(q.TreeView1.Root()->Text, "Produkte");
}

TEST(ProjectFileFormat, EverySettingSurvivesARoundTrip) {
  ShopProject p;
  FillProject(p);
  const std::string file = SerializeProject(p, nullptr);

  ShopProject q;  // start-up values everywhere
  ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
  // Comparing the descriptions first gives a readable difference, node by node, where the byte
  // comparison at the end would only say that the files differ.
  EXPECT_EQ(DescribeTree(q.TreeView1), DescribeTree(p.TreeView1));
  EXPECT_EQ(q.TreeView1.Selected()->Text, "Black");
  EXPECT_EQ(q.TreeView1.Selected()->SelectedIndex(), 5);

  // Pairs of pointers let one loop compare all the texts. A new text setting needs an entry here
  // and a distinct value in FillProject, or a mix-up of its place in the file could go unseen.
  const std::vector<std::pair<const std::string*, const std::string*>> texts = {
      {&p.CaptionEd, &q.CaptionEd}, {&p.SloganEd, &q.SloganEd},   {&p.DescEd, &q.DescEd},
      {&p.KeyEd, &q.KeyEd},         {&p.Memo1, &q.Memo1},         {&p.Memo2, &q.Memo2},
      {&p.Memo3, &q.Memo3},         {&p.mailed, &q.mailed},       {&p.webed, &q.webed},
      {&p.teled, &q.teled},         {&p.faxed, &q.faxed},         {&p.comped, &q.comped},
      {&p.stred, &q.stred},         {&p.plzorted, &q.plzorted},   {&p.VatId, &q.VatId},
      {&p.ordermail, &q.ordermail}, {&p.orderhint, &q.orderhint}, {&p.cards, &q.cards},
      {&p.LogoText, &q.LogoText},   {&p.DirectoryEdit1, &q.DirectoryEdit1},
      {&p.PathEd, &q.PathEd},       {&p.DirectoryEdit2, &q.DirectoryEdit2},
      {&p.WaehrED, &q.WaehrED}};
  for (const auto& [want, got] : texts) EXPECT_EQ(*got, *want);

  const std::vector<std::pair<const ColourSetting*, const ColourSetting*>> colours = {
      {&p.WindowColor, &q.WindowColor},         {&p.LeftFrameColor, &q.LeftFrameColor},
      {&p.MenuColor, &q.MenuColor},             {&p.BorderColor, &q.BorderColor},
      {&p.ContentColor, &q.ContentColor},       {&p.LogoBackColor, &q.LogoBackColor},
      {&p.LogoBorderColor, &q.LogoBorderColor}, {&p.LogoShadowColor, &q.LogoShadowColor}};
  for (const auto& [want, got] : colours) {
    EXPECT_EQ(got->value, want->value);
    // A colour keeps a number and its HTML text, so a load that set just one of them would leave
    // the two disagreeing.
    EXPECT_EQ(got->html, want->html);
  }

  EXPECT_EQ(std::make_tuple(q.RandEd, q.RandREd, q.StartX, q.StartY, q.DetailEd, q.VorschauEd),
            std::make_tuple(7, 333, 44, 55, 321, 99));
  EXPECT_EQ(std::make_tuple(q.size1, q.size2, q.size3), std::make_tuple(false, true, false));
  EXPECT_EQ(std::make_tuple(q.SVerhCheck, q.TransCheck, q.kreditcheck, q.bankcheck, q.NewsCheck, q.AutoShowCheck,
                            q.transverlCheck, q.bordercheck, q.shadowcheck),
            std::make_tuple(false, true, false, false, true, false, false, false, true));
  EXPECT_EQ(std::make_tuple(q.UseAGBSCheck, q.PreisportaleCheck, q.NewFilesCheck, q.GraphicSizeChoice),
            std::make_tuple(true, true, true, sethochCheck));
  // The style 9 is kBold and kStrikeOut set together.
  EXPECT_EQ(std::make_tuple(q.Font.Charset, q.Font.Color, q.Font.Name, q.Font.Pitch, q.Font.PixelsPerInch,
                            q.Font.Size, q.Font.Style),
            std::make_tuple(238, 0x00123456u, std::string("Some Font"), 2, 120, 31, 9));
  ASSERT_EQ(q.ordership.size(), 2u);
  EXPECT_EQ(q.ordership[0].Name + "=" + q.ordership[0].Cost + ";" + q.ordership[1].Name + "=" + q.ordership[1].Cost,
            "Ship A=5.00;Ship B=0");
  ASSERT_EQ(q.orderpay.size(), 1u);
  EXPECT_EQ(q.orderpay[0].Name + "=" + q.orderpay[0].Cost, "Pay A=1.50");
  ExpectSamePicture(q.LogoPicture, p.LogoPicture);
  ExpectSamePicture(q.LogoImage, p.LogoImage);
  EXPECT_FALSE(q.Loading);

  // Read properties report into the project's working slot, as edited ones do.
  ProductRecord& green = *q.TreeView1.Root()->FirstChild()->FirstChild()->Product;
  // Rewinds the list so that Next moves to the first property whatever the load did with the
  // position. Next also points the project's CurrentProperty at that entry, which is what is
  // checked here.
  green.Properties.Reset();
  ASSERT_TRUE(green.Properties.Next());
  EXPECT_EQ(q.CurrentProperty->Name, "Size");

  EXPECT_EQ(SerializeProject(q, nullptr), file);  // and it writes back byte for byte

  // The root is never stored: a selected root comes back selected, with no node marked.
  p.TreeView1.Select(p.TreeView1.Root());
  ShopProject r;
  ASSERT_TRUE(ReadProjectFromMemory(r, SerializeProject(p, nullptr), nullptr).ok());
  EXPECT_EQ(r.TreeView1.Selected(), r.TreeView1.Root());
  EXPECT_EQ(r.TreeView1.CountNodes(), 8u);
}

// The writer stores the choices as 0, 1 or 2 only; other bytes (from a
// damaged or foreign file) pick what the reader's rules say: only 1 switches
// a choice on, and every picture-size value above 1 means no size.
TEST(ProjectFileFormat, ChoiceBytesTheWriterNeverWritesFollowTheReadRules) {
  ShopProject p;
  FillProject(p);  // own trading conditions, both build options, height chosen
  const std::string good = SerializeProject(p, nullptr);
  // "1.50" is the last text of the payment list, so skipping its length field and its four
  // characters leads to the choice byte behind the list.
  const size_t agbs = TextAt(good, "1.50") + 4 + 4;        // after the last payment option
  // The two build choices are one byte each and stand directly before the length field of the
  // new-files folder.
  const size_t options = TextAt(good, "/newfiles@") - 2;  // price portals, then new files
  // The picture-size byte comes right after the folder text, hence the four bytes of its length
  // field plus its size.
  const size_t size = TextAt(good, "/newfiles@") + 4 + p.DirectoryEdit2.size();

  using Choices = std::tuple<bool, bool, bool, int>;  // agbs, portals, new files, picture size
  struct Case {
    size_t at;
    uint8_t byte;
    Choices expected;
  };
  const Case cases[] = {
      {agbs, 0, {false, true, true, sethochCheck}},
      {agbs, 2, {false, true, true, sethochCheck}},
      {agbs, 255, {false, true, true, sethochCheck}},
      {options, 2, {true, false, true, sethochCheck}},
      {options + 1, 2, {true, true, false, sethochCheck}},
      {size, 0, {true, true, true, setbreitCheck}},
      {size, 2, {true, true, true, setnotCheck}},
      {size, 3, {true, true, true, setnotCheck}},
      {size, 255, {true, true, true, setnotCheck}},
  };
  // Makes sure the computed offsets hit the intended bytes before anything is patched; a shifted
  // offset would damage some other item instead.
  ASSERT_EQ(static_cast<uint8_t>(good[agbs]), 1);
  ASSERT_EQ(static_cast<uint8_t>(good[size]), sethochCheck);
  for (const Case& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte) + " at " + std::to_string(c.at));
    std::string file = good;
    file[c.at] = static_cast<char>(c.byte);
    ShopProject q;
    ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
    EXPECT_EQ(Choices(q.UseAGBSCheck, q.PreisportaleCheck, q.NewFilesCheck, q.GraphicSizeChoice), c.expected);
    EXPECT_EQ(q.WaehrED, "EUR@");  // the items after them read as before
  }
}

TEST(ProjectFileFormat, FontBlockStoresTheSizeInPoints) {
  ShopProject p;
  p.TreeView1.Clear();
  p.Font = LogoFont();
  // In numbers, 27 * 72 / 96 = 20.25, which is stored as 20.
  p.Font.SetHeight(-27);  // 27 pixels at 96 pixels per inch: 20 points
  p.DirectoryEdit1 = "@dir1@";
  const std::string file = SerializeProject(p, nullptr);
  // Found from the font name: character set, colour and name length stand before it.
  const size_t name = file.find("Arial Black");
  ASSERT_NE(name, std::string::npos);
  EXPECT_EQ(static_cast<uint8_t>(file[name - 1]), 11);        // name length, one byte
  EXPECT_EQ(GetI32(file, name - 5), 0x00FFFFFF);              // white
  EXPECT_EQ(static_cast<uint8_t>(file[name - 6]), 0);         // ANSI character set
  EXPECT_EQ(static_cast<uint8_t>(file[name + 11]), 0);        // pitch
  EXPECT_EQ(GetI32(file, name + 12), 96);                     // pixels per inch
  EXPECT_EQ(GetI32(file, name + 16), 20);                     // points
  EXPECT_EQ(static_cast<uint8_t>(file[name + 20]), 0);        // style
  EXPECT_EQ(GetI32(file, name + 21), static_cast<int32_t>(p.LogoText.size()));  // item 37 follows
}

TEST(ProjectFileFormat, PictureHeaderSizeAndColourCountFollowTheDepth) {
  struct Case {
    int bpp, headerSize, colourCount;
  };
  // The header size is 40 plus four bytes per colour: 256 colours give 1064, 16 give 104, 2 give
  // 48, and 24-bit pictures have no table and stay at 40.
  for (const Case c : {Case{24, 40, 0}, Case{8, 1064, 256}, Case{4, 104, 16}, Case{1, 48, 2}}) {
    SCOPED_TRACE(c.bpp);
    ShopProject p;
    p.TreeView1.Clear();
    p.DirectoryEdit1 = "@dir1@";
    p.LogoPicture = Picture(9, 4, c.bpp, 3);
    p.LogoImage = ImageRecord();
    const std::string file = SerializeProject(p, nullptr);
    // Skips the length field and the six characters of "@dir1@". The first picture starts there
    // with its header size and colour count, four bytes each, then the header itself.
    const size_t at = TextAt(file, "@dir1@") + 4 + 6;
    EXPECT_EQ(GetI32(file, at), c.headerSize);
    EXPECT_EQ(GetI32(file, at + 4), c.colourCount);
    EXPECT_EQ(file.substr(at + 8, c.headerSize), std::string(p.LogoPicture.Info(), p.LogoPicture.Info() + c.headerSize));
    const size_t rows = at + 8 + c.headerSize;
    // The 4 is the picture's height. Rows are stored with their padding: at 24 bits, nine pixels
    // take 27 bytes and fill a row of 28.
    const size_t rowBytes = 4 * static_cast<size_t>(p.LogoPicture.Stride());
    EXPECT_EQ(file.substr(rows, rowBytes), Str(p.LogoPicture.dib->bits));  // row 0 of the storage first

    ShopProject q;
    ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
    ExpectSamePicture(q.LogoPicture, p.LogoPicture);
    EXPECT_FALSE(q.LogoImage.Valid());  // a picture without pixels reads back as none
  }
}

TEST(ProjectFileFormat, FileEndingAfterThePicturesKeepsTheLaterSettings) {
  ShopProject p;
  FillProject(p);
  const std::string file = SerializeProject(p, nullptr);
  // The offset of PathEd's length field, so a cut here falls exactly between the pictures and the
  // first of the later items.
  const size_t laterItems = TextAt(file, "http://path@/");

  ShopProject q;
  // Each later setting gets a value FillProject does not use, so one that was overwritten or reset
  // by the load shows.
  q.PathEd = "keep path";
  q.Memo3 = "keep terms";
  q.ordership = {{"keep ship", "1"}};
  q.orderpay = {{"keep pay", "2"}};
  q.UseAGBSCheck = false;
  q.PreisportaleCheck = false;
  q.NewFilesCheck = false;
  q.DirectoryEdit2 = "keep dir";
  q.GraphicSizeChoice = setnotCheck;
  q.WaehrED = "keep currency";
  ASSERT_TRUE(ReadProjectFromMemory(q, file.substr(0, laterItems), nullptr).ok());
  EXPECT_EQ(q.CaptionEd, "Caption@");  // the settings were read
  ExpectSamePicture(q.LogoImage, p.LogoImage);
  EXPECT_EQ(q.PathEd + q.Memo3 + q.ordership[0].Name + q.orderpay[0].Name + q.DirectoryEdit2 + q.WaehrED,
            "keep pathkeep termskeep shipkeep paykeep dirkeep currency");
  EXPECT_FALSE(q.UseAGBSCheck || q.PreisportaleCheck || q.NewFilesCheck);
  EXPECT_EQ(q.GraphicSizeChoice, setnotCheck);
  // Properties are stored with the later items, apart from their products in the tree. The
  // products therefore load from this short file, but their property lists are empty.
  ForEachPreOrder(q.TreeView1.Root(), [](CatalogNode* n) {
    if (n->Product) {
      EXPECT_EQ(n->Product->Properties.Count(), 0u) << n->Text;
    }
  });
}

// Cutting the file anywhere: before the later items every cut is "Read
// beyond end of file"; among them exactly the ends of whole groups load.
TEST(ProjectFileFormat, TruncatedFilesLoadOnlyAtGroupEnds) {
  ShopProject p;
  FillProject(p);
  const std::string file = SerializeProject(p, nullptr);
  const size_t s3 = TextAt(file, "http://path@/");
  // The ends are added up by hand from the sizes of the items instead of being asked from the
  // reader, so the test does not follow a mistake made there.
  std::vector<size_t> groupEnds;
  size_t at = s3 + 4 + p.PathEd.size();
  groupEnds.push_back(at);
  at += 4 + p.Memo3.size();
  groupEnds.push_back(at);
  for (const auto* list : {&p.ordership, &p.orderpay}) {
    at += 4;
    // A list is a four-byte count, then two texts per row with a length field each. The payment
    // list takes 4 + 8 + 5 + 4 = 21 bytes for "Pay A" and "1.50".
    for (const OptionEntry& e : *list) at += 8 + e.Name.size() + e.Cost.size();
    groupEnds.push_back(at);
  }
  groupEnds.push_back(++at);  // trading conditions choice
  // The property lists follow in the order of the tree walk, one for each product. A product
  // without properties still takes the four bytes of its count.
  ForEachPreOrder(p.TreeView1.Root(), [&](CatalogNode* n) {
    if (!n->Product) return;
    at += 4;
    for (const ProductProperty& prop : n->Product->Properties) at += 8 + prop.Name.size() + prop.Values.size();
    groupEnds.push_back(at);  // the property walk stops where the file ends
  });
  // The two build choices, one byte each, form a group with the folder text that follows them.
  at += 2 + 4 + p.DirectoryEdit2.size();
  groupEnds.push_back(at);
  // Nine bytes lie between the folder and the currency, the first being the picture-size choice.
  at += 9;
  groupEnds.push_back(at);
  // The sum has to reach the end of the file exactly. If an item is added to the format, this
  // fails first and shows that the table of ends needs it too.
  ASSERT_EQ(at + 4 + p.WaehrED.size(), file.size());

  // Tries each length from the empty file up to one byte short of the whole. ASSERT stops at the
  // first wrong cut, which avoids a flood of follow-up failures.
  for (size_t cut = 0; cut < file.size(); ++cut) {
    ShopProject q;
    const ProjectFileResult r = ReadProjectFromMemory(q, file.substr(0, cut), nullptr);
    const bool groupEnd = cut == s3 || std::find(groupEnds.begin(), groupEnds.end(), cut) != groupEnds.end();
    ASSERT_EQ(r.ok(), groupEnd) << "cut at " << cut << " of " << file.size() << ": " << r.message;
    if (!r.ok()) {
      ASSERT_EQ(r.message, kReadBeyondEnd) << "cut at " << cut;
    }
    ASSERT_FALSE(q.Loading);
  }
}

// Each case patches a valid file; every one is refused with its message.
TEST(ProjectFileFormat, DamagedFilesAreRefusedCleanly) {
  ShopProject p;
  FillProject(p);
  p.LogoPicture = Picture(3, 2, 8, 1);
  const std::string good = SerializeProject(p, nullptr);
  ShopProject empty;
  // The empty tree takes a single byte, so in this file the first text's length field is at offset
  // 1. The full project serves the cases that need list entries.
  empty.TreeView1.Clear();
  empty.DirectoryEdit1 = "@dir1@";
  empty.LogoPicture = Picture(3, 2, 24, 1);
  const std::string plain = SerializeProject(empty, nullptr);  // empty tree, two pictures
  const std::string settings = plain.substr(1);
  const size_t pic = TextAt(plain, "@dir1@") + 4 + 6;  // LogoPicture's header size
  // TextAt gives the length field of the first name, and the list's count is the four bytes before
  // it.
  const size_t ship = TextAt(good, "Ship A") - 4;      // the shipping list's count

  const std::string beyond = kReadBeyondEnd;
  const std::string damaged = "The project file is damaged: ";
  struct Case {
    const char* name;
    // The bytes are built by a function so that each patched copy exists only while its case runs;
    // one of them is about 25 MB.
    std::function<std::string()> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"climbs above the root", [&] { return std::string("\x02", 1) + settings; },
       damaged + "the catalogue tree climbs above its root."},
      {"sibling of the root",
       [&] { return std::string("\x01\x01\x00\x00\x00X\x00\x00", 8) + "\x63" + settings; },
       damaged + "the catalogue's root has a sibling."},
      {"child under a product",
       [&] {
         std::string tree = Str(kTeaGreenTree);
         // The last three bytes of the tree are the two climbs and the end mark. Inserting before
         // them opens a child while Green, a product, is still the current node.
         tree.insert(tree.size() - 3, std::string("\x00\x01\x00\x00\x00Y\x00\x00", 8));
         return tree + settings;
       },
       damaged + "a product holds a sub-node."},
      {"unknown node kind", [&] { return std::string("\x00\x01\x00\x00\x00Z\x07\x00\x02\x63", 10) + settings; },
       damaged + "a node has the unknown kind 7."},
      {"negative text length",
       [&] {
         std::string f = plain;
         PutI32(f, 1, -1);
         return f;
       },
       damaged + "a text has a negative length."},
      {"text longer than the file",
       [&] {
         std::string f = plain;
         // The largest positive length. It has to be compared with the bytes that remain, without
         // an addition that would overflow 32 bits.
         PutI32(f, 1, 0x7FFFFFFF);
         return f;
       },
       beyond},
      {"picture header below 40",
       [&] {
         std::string f = plain;
         PutI32(f, pic, 39);
         return f;
       },
       damaged + "a picture has the header size 39."},
      {"picture header beyond the file",
       [&] {
         std::string f = plain;
         PutI32(f, pic, 0x7FFFFFF0);
         return f;
       },
       beyond},
      {"colour count above 256",
       [&] {
         std::string f = plain;
         PutI32(f, pic + 4, 257);
         return f;
       },
       damaged + "a picture has the colour count 257."},
      {"colour table larger than the header",
       [&] {
         std::string f = plain;
         PutI32(f, pic + 4, 1);  // 24 bits: header size 40 holds no table
         return f;
       },
       damaged + "a picture has the colour count 1."},
      {"negative height",
       [&] {
         std::string f = plain;
         // The 8 skips the header size and colour count, so the patches below use offsets inside
         // the bitmap header: width at 4, height at 8, bits per pixel at 14.
         PutI32(f, pic + 8 + 8, -33);
         return f;
       },
       damaged + "a picture has a negative size."},
      {"unsupported depth",
       [&] {
         std::string f = plain;
         f[pic + 8 + 14] = 16;
         return f;
       },
       damaged + "a picture has 16 bits per pixel."},
      {"rows promised beyond the file",  // 2 GB of rows in a small file: refused before allocating
       [&] {
         std::string f = plain;
         // A row of 30000 pixels at 24 bits takes 90000 bytes, and 30000 rows take 2,700,000,000,
         // more than a signed 32-bit number holds. The size has to be computed in a wider type for
         // the comparison with the file to work.
         PutI32(f, pic + 8 + 4, 30000);
         PutI32(f, pic + 8 + 8, 30000);
         return f;
       },
       beyond},
      {"picture the library cannot make",  // fits the file but exceeds the library's limit
       [&] {
         std::string f = plain;
         PutI32(f, pic + 8 + 4, 200000);
         PutI32(f, pic + 8 + 8, 1000);
         f[pic + 8 + 14] = 1;
         f.insert(pic + 8 + 40, 8, '\0');  // a 1-bit header: 48 bytes with 2 colours
         PutI32(f, pic, 48);
         PutI32(f, pic + 4, 2);
         // At one bit per pixel a row of 200000 pixels takes 25000 bytes. Appending all 1000 rows
         // satisfies the length check, so the refusal has to come from making the picture.
         f.append(25000 * 1000, '\0');
         return f;
       },
       damaged + "a picture of 200000 x 1000 pixels cannot be made."},
      {"negative list count",
       [&] {
         std::string f = good;
         PutI32(f, ship, -2);
         return f;
       },
       damaged + "a list has a negative number of entries."},
      {"list count beyond the file",
       [&] {
         std::string f = good;
         // Announces 268,435,456 rows, each needing at least eight bytes for its two length
         // fields. The expected answer is the end-of-file message, not an attempt to make room for
         // them.
         PutI32(f, ship, 0x10000000);
         return f;
       },
       beyond},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShopProject q;
    const ProjectFileResult r = ReadProjectFromMemory(q, c.bytes(), nullptr);
    EXPECT_EQ(r.outcome, ProjectFileOutcome::Failed);
    EXPECT_EQ(r.message, c.message);
    EXPECT_FALSE(q.Loading);
  }
}

// The extension group after the last item: pairs in their order, unknown
// keys kept, no group at all when there is nothing in it, and the defaults
// for loaded files when a file has none.
TEST(ProjectFileFormat, ExtensionGroupKeepsItsPairsAndIsOptional) {
  ShopProject p;
  FillProject(p);
  const std::string old = SerializeProject(p, nullptr);
  ASSERT_EQ(old.substr(old.size() - p.WaehrED.size()), p.WaehrED);  // nothing written after the currency

  p.Extensions.SetByName("zz.unknown", "kept");
  p.Extensions.SetBool("pictures.web", true);
  // The byte 0xE9 is not valid UTF-8 at this place, so it shows that values are kept as raw bytes.
  p.Extensions.Set("publish.url", "sftp://u@h/\xe9/");
  const std::string file = SerializeProject(p, nullptr);
  std::string tail;
  // Builds the expected group by hand, in the order the pairs were set. A switched-on bool is
  // stored as the text "1".
  for (const char* text : {"zz.unknown", "kept", "pictures.web", "1", "publish.url", "sftp://u@h/\xe9/"}) {
    std::string t(4, '\0');
    PutI32(t, 0, static_cast<int32_t>(std::strlen(text)));
    tail += t + text;
  }
  std::string count(4, '\0');
  // The count is the number of pairs, three, not of the six texts.
  PutI32(count, 0, 3);
  EXPECT_EQ(file, old + count + tail);

  ShopProject q;
  // A pair from before the load must not survive it, or it would be written into the next file
  // saved.
  q.Extensions.SetByName("stale.key", "from before the load");
  ASSERT_TRUE(ReadProjectFromMemory(q, file, nullptr).ok());
  EXPECT_EQ(q.Extensions.Pairs(), p.Extensions.Pairs());
  EXPECT_EQ(SerializeProject(q, nullptr), file);

  // A file without the group: every key at its default for loaded files.
  ASSERT_TRUE(ReadProjectFromMemory(q, old, nullptr).ok());
  EXPECT_TRUE(q.Extensions.Pairs().empty());
  for (const ExtensionKey& k : ExtensionKeys()) EXPECT_EQ(q.Extensions.Get(k), k.loadedDefault) << k.key;
  EXPECT_FALSE(q.Extensions.GetBool("pictures.web"));
  EXPECT_EQ(q.Extensions.Get("shop.language"), "en");

  // A damaged group is refused like any other damaged item.
  const struct {
    const char* name;
    std::string bytes;
    std::string message;
  } damaged[] = {
      {"negative count", old + std::string("\xff\xff\xff\xff", 4),
       "The project file is damaged: a list has a negative number of entries."},
      {"count beyond the file", old + std::string("\x10\x00\x00\x00", 4) + tail, kReadBeyondEnd},
      {"cut in a value", file.substr(0, file.size() - 1), kReadBeyondEnd},
      {"cut in the count", old + std::string("\x03\x00", 2), kReadBeyondEnd},
  };
  // The second case announces 16 pairs (0x10) where three follow. The last two break off inside
  // the final value and inside the count itself; unlike a file ending right before the group,
  // these must not load.
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    ShopProject r;
    const ProjectFileResult result = ReadProjectFromMemory(r, c.bytes, nullptr);
    EXPECT_EQ(result.outcome, ProjectFileOutcome::Failed);
    EXPECT_EQ(result.message, c.message);
  }
}

TEST(ProjectFileFormat, StrayTreeBytesAreSkipped) {
  const std::string settings = SettingsOnly();
  std::string tree = Str(kTeaGreenTree);
  // Tea's entry takes ten bytes: the tag, four of length, three letters, the kind and the
  // selection mark. The stray 7 therefore lands where the next tag is expected.
  tree.insert(tree.begin() + 10, '\x07');  // between Tea and Green
  ShopProject q;
  ASSERT_TRUE(ReadProjectFromMemory(q, tree + settings, nullptr).ok());
  EXPECT_EQ(q.TreeView1.CountNodes(), 2u);
  EXPECT_EQ(q.TreeView1.Selected()->Text, "Green");
}

TEST(ProjectFileFormat, DontChangeSizeTravelsInTheExtensionGroup) {
  auto fileWith = [](bool s1, bool s2, bool s3) {
    ShopProject p;
    p.TreeView1.Clear();
    p.size1 = s1;
    p.size2 = s2;
    p.size3 = s3;
    return SerializeProject(p, nullptr);
  };
  const std::string keep = fileWith(true, false, false);
  const std::string cut = fileWith(false, false, true);
  // A project that never chose "Don't change size" writes what it always wrote.
  ShopProject plain;
  plain.TreeView1.Clear();
  EXPECT_EQ(cut, SerializeProject(plain, nullptr));
  const std::string& old = cut;  // no pair, as every file written before

  struct Case {
    const char* what;
    // A reference, to avoid copying the file for each row; keep and cut live until the end of the
    // test.
    const std::string& file;
    bool before1, before3;  // the fitting shown before the load
    bool after1, after3;
  } cases[] = {
      {"kept size into a window that cuts", keep, false, true, true, false},
      {"kept size into a window that keeps", keep, true, false, true, false},
      {"an old file keeps the window's choice", old, true, false, true, false},
      {"an old file keeps the window's choice", old, false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShopProject q;
    // Sets the choice the project has before the load. Without the pair, a file tells only that
    // size2 is off, so the choice between size1 and size3 must stay as it was.
    q.size1 = c.before1;
    q.size2 = false;
    q.size3 = c.before3;
    ASSERT_TRUE(ReadProjectFromMemory(q, c.file, nullptr).ok());
    EXPECT_EQ(std::make_tuple(q.size1, q.size2, q.size3), std::make_tuple(c.after1, false, c.after3));
  }
  // Once loaded with the pair, going back to cutting is kept as well.
  ShopProject q;
  ASSERT_TRUE(ReadProjectFromMemory(q, keep, nullptr).ok());
  // r starts with size1 on and would keep it if the file lacked the pair. Ending with size3 on
  // shows that a project loaded with the pair still writes it after the choice goes back to
  // cutting.
  q.size1 = false;
  q.size3 = true;
  ShopProject r;
  r.size1 = true;
  r.size3 = false;
  ASSERT_TRUE(ReadProjectFromMemory(r, SerializeProject(q, nullptr), nullptr).ok());
  EXPECT_TRUE(r.size3);
  EXPECT_FALSE(r.size1);
  // size2 in the items wins over the pair.
  ASSERT_TRUE(ReadProjectFromMemory(r, fileWith(false, true, false), nullptr).ok());
  EXPECT_TRUE(r.size2);
  EXPECT_FALSE(r.size1 || r.size3);
}

// The rows of each picture: 0, then r * 100 / (rows - 1) per row, then 0;
// a picture of one row reports 100 for it. Reading reports the same while
// Loading is on.
TEST(ProjectFileFormat, PictureRowsReportProgress) {
  ShopProject p;
  p.TreeView1.Clear();
  p.LogoPicture = Picture(4, 3, 24, 0);
  p.LogoImage = Picture(4, 1, 8, 0);
  ProgressLog saving;
  const std::string file = SerializeProject(p, &saving);
  // Three rows give 0 * 100 / 2 = 0, then 50, then 100, with a 0 before and after. The second
  // picture has one row, for which the formula would divide by zero, hence the fixed 100 between
  // its zeros.
  const std::vector<int> expected = {0, 0, 50, 100, 0, 0, 100, 0};
  EXPECT_EQ(saving.values, expected);

  ShopProject q;
  ProgressLog loading(&q);
  ASSERT_TRUE(ReadProjectFromMemory(q, file, &loading).ok());
  EXPECT_EQ(loading.values, expected);
  EXPECT_FALSE(loading.reportedWhileNotLoading);
  EXPECT_FALSE(q.Loading);
}

// ------------------------------------------------------------------ files

TEST_F(ProjectFileTest, SavesAndOpensAFile) {
  ShopProject p;
  FillProject(p);
  const std::string path = (dir_ / "shop.shp").string();
  ASSERT_TRUE(savefile(p, path, nullptr).ok());
  EXPECT_EQ(p.SavedFileName, path);
  const std::string first = ReadFile(path);
  EXPECT_EQ(first, SerializeProject(p, nullptr));
  // The target exists this time, so replacing a file is covered as well as creating one.
  ASSERT_TRUE(savefile(p, path, nullptr).ok());
  EXPECT_EQ(ReadFile(path), first);  // saving twice gives identical files
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left

  ShopProject q;
  const ProjectFileResult r = openfile(q, path, nullptr);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(q.SavedFileName, path);
  EXPECT_FALSE(q.Loading);
  EXPECT_EQ(DescribeTree(q.TreeView1), DescribeTree(p.TreeView1));
}

TEST_F(ProjectFileTest, SmallFixtureLoadsAndWritesBackByteForByte) {
  // A file kept on disk pins the format. If writer and reader changed in the same way, the round
  // trips above would still pass, but this file would no longer load or come back unchanged.
  const std::string path = std::string(MARLEVO_TEST_DATA) + "/project/small.shp";
  ShopProject q;
  const ProjectFileResult r = openfile(q, path, nullptr);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(DescribeTree(q.TreeView1),
            "1 Tea k0 i0/2\n"
            "2 Green k1 i1/3 [s|A-1|<p>long</p>\r\n|d.jpg|p.jpg|0x1.4p+1 0x1.cp+2] {Size=S,M}\n"
            "2 Old k4 i4/5 * [|||||0x0p+0 0x0p+0]\n"
            "1 Coffee k0 i0/2\n");
  EXPECT_EQ(q.Memo1, "Hello\r\nWorld");
  EXPECT_EQ(q.LogoPicture.BitsPerPixel(), 8);
  EXPECT_EQ(q.LogoImage.Width(), 4);
  EXPECT_EQ(q.WaehrED, "EUR");
  EXPECT_EQ(SerializeProject(q, nullptr), ReadFile(path));
}

TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFileWhole) {
  ShopProject p;
  FillProject(p);
  // The rows alone take 200 * 100 * 3 = 60000 bytes.
  p.LogoImage = Picture(200, 100, 24, 5);  // a file far larger than the limit below
  const std::string path = (dir_ / "shop.shp").string();
  const std::string old = "the old project, whole";
  WriteFile(path, old);
  p.SavedFileName = "/previous/name.shp";

  // Writes beyond 1000 bytes fail with EFBIG, as a full disk fails them part-way.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write returns EFBIG and savefile gets to handle it.
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered, so the process may raise it again without special rights.
  limited.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ProjectFileResult r = savefile(p, path, nullptr);
  // Limit and signal handler apply to the whole process, so both are restored before any check
  // that may print or leave the test.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(r.outcome, ProjectFileOutcome::Failed);
  EXPECT_NE(r.message.find(std::strerror(EFBIG)), std::string::npos) << r.message;
  // The old bytes can survive only if the target is not emptied or overwritten before the new
  // content has been written in full.
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(p.SavedFileName, "/previous/name.shp");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
}

TEST_F(ProjectFileTest, FilesThatCannotBeCreatedOrOpenedChangeNothing) {
  ShopProject p;
  FillProject(p);
  p.SavedFileName = "/previous/name.shp";
  const ProjectFileResult saved = savefile(p, (dir_ / "missing" / "shop.shp").string(), nullptr);
  EXPECT_EQ(saved.outcome, ProjectFileOutcome::NotOpened);
  EXPECT_NE(saved.message.find(std::strerror(ENOENT)), std::string::npos) << saved.message;
  EXPECT_EQ(p.SavedFileName, "/previous/name.shp");

  const fs::path pipe = dir_ / "pipe.shp";
  // Opening a pipe for reading normally waits until a writer appears. Nobody writes to this one,
  // so openfile has to refuse it without blocking or the test would hang.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const fs::path& path : {dir_ / "missing.shp", dir_, pipe}) {  // missing, a folder, a pipe with no writer
    SCOPED_TRACE(path.string());
    const ProjectFileResult opened = openfile(p, path.string(), nullptr);
    // NotOpened means the project was not touched, so its name, settings, tree and selection are
    // all checked. Failed, in the next test, means that reading had begun.
    EXPECT_EQ(opened.outcome, ProjectFileOutcome::NotOpened);
    EXPECT_FALSE(opened.message.empty());
    EXPECT_EQ(p.SavedFileName, "/previous/name.shp");
    EXPECT_EQ(p.CaptionEd, "Caption@");
    EXPECT_EQ(p.TreeView1.CountNodes(), 8u);
    EXPECT_EQ(p.TreeView1.Selected()->Text, "Black");
    EXPECT_FALSE(p.Loading);
  }
}

TEST_F(ProjectFileTest, LoadThatStopsPartWayLeavesTheProjectUntitled) {
  ShopProject p;
  FillProject(p);
  const std::string file = SerializeProject(p, nullptr);
  const std::string path = (dir_ / "cut.shp").string();
  // Cuts two bytes into the four-byte length field of "Desc@", so the break falls in the middle of
  // an item.
  WriteFile(path, file.substr(0, TextAt(file, "Desc@") + 2));

  ShopProject q;
  q.SavedFileName = "/previous/name.shp";
  const ProjectFileResult r = openfile(q, path, nullptr);
  EXPECT_EQ(r.outcome, ProjectFileOutcome::Failed);
  EXPECT_EQ(r.message, kReadBeyondEnd);
  // The file name is cleared because the project is now a mixture. For an untitled project Save
  // asks for a file name, so the half-loaded content does not silently replace either file.
  EXPECT_EQ(q.SavedFileName, "");
  EXPECT_EQ(q.CaptionEd, "Caption@");  // what was read stays
  // The tree comes first in the file, so it had been read completely before the cut.
  EXPECT_EQ(q.TreeView1.CountNodes(), 8u);
  EXPECT_FALSE(q.Loading);
}

}  // namespace
}  // namespace marlevo
