// The shop project: everything the user edits for one shop. Each setting
// carries the name of the window control that shows it; the project file,
// the generator and the logo renderer read this model, never a widget.
// Texts are Windows-1252 bytes; multi-line texts keep CR LF between lines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/ImageRecord.h"
#include "project/Colours.h"
#include "project/ExtensionSettings.h"
#include "project/TDynaArray.h"

namespace marlevo {

struct ProductProperty {
  std::string Name;    // such as "Size"
  std::string Values;  // the choices separated by commas: "S,M,L"
  bool operator==(const ProductProperty&) const = default;
};

using PropertyArray = TDynaArray<ProductProperty>;

struct ProductRecord {
  explicit ProductRecord(ProductProperty** currentTarget = nullptr) : Properties(currentTarget) {}

  std::string ShortDescription;
  std::string ArticleNumber;
  std::string Description;  // HTML allowed
  std::string DetailPicture;
  std::string PreviewPicture;
  double Price = 0;
  double Vat = 0;  // percent
  PropertyArray Properties;
};

enum NodeKind : uint8_t { kCategory = 0, kActiveProduct = 1, kInactiveProduct = 4 };

// A node of the catalogue tree. Nodes own their children and, for products,
// their ProductRecord; releasing a node releases everything below it.
struct CatalogNode {
  std::string Text;
  uint8_t Kind = kCategory;
  std::unique_ptr<ProductRecord> Product;  // for kinds 1 and 4
  CatalogNode* Parent = nullptr;
  std::vector<std::unique_ptr<CatalogNode>> Children;

  bool IsProduct() const { return Kind != kCategory; }
  bool IsRoot() const { return Parent == nullptr; }
  // Icon in the tree and icon while selected: 0/2 category, 1/3 active, 4/5 inactive; the root 0/0.
  int ImageIndex() const { return IsRoot() ? 0 : Kind; }
  int SelectedIndex() const { return IsRoot() ? 0 : (Kind == kInactiveProduct ? 5 : Kind + 2); }

  // Appends a child; returns it.
  CatalogNode* AddChild(std::string text, uint8_t kind);
  // Position among the parent's children (0 for the root).
  size_t Index() const;
  CatalogNode* NextSibling() const;
  CatalogNode* PrevSibling() const;
  CatalogNode* FirstChild() const { return Children.empty() ? nullptr : Children.front().get(); }
};

// The catalogue: the root (always present, never stored) and the selected node.
class Catalog {
 public:
  explicit Catalog(std::string rootName = "Products") { Clear(std::move(rootName)); }
  ~Catalog() { Release(); }
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;

  // Releases every node and makes a new root, which becomes the selected node.
  void Clear(std::string rootName = "Products");
  CatalogNode* Root() const { return root_.get(); }
  CatalogNode* Selected() const { return selected_; }
  void Select(CatalogNode* node) { selected_ = node ? node : root_.get(); }
  // Removes `node` (not the root) with everything below it; selection moves to its parent if it was inside.
  void Remove(CatalogNode* node);
  // Takes `node` (not the root) with everything below it out of the tree and
  // hands it over; the selection moves as Remove moves it. Null for the root.
  std::unique_ptr<CatalogNode> Detach(CatalogNode* node);
  // Number of nodes below the root.
  size_t CountNodes() const;

 private:
  void Release();
  std::unique_ptr<CatalogNode> root_;
  CatalogNode* selected_ = nullptr;
};

// Calls fn(node) for every node below `top` in pre-order (a node before its
// children). Iterative, so a tree of any depth is safe.
template <typename Fn>
void ForEachPreOrder(CatalogNode* top, Fn&& fn) {
  std::vector<CatalogNode*> stack;
  for (auto it = top->Children.rbegin(); it != top->Children.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    CatalogNode* node = stack.back();
    stack.pop_back();
    fn(node);
    for (auto it = node->Children.rbegin(); it != node->Children.rend(); ++it) stack.push_back(it->get());
  }
}

// Destroys a detached subtree bottom-up without recursion.
void ReleaseSubtree(std::unique_ptr<CatalogNode> node);

struct OptionEntry {
  std::string Name;
  std::string Cost;  // a decimal number as text
};

// The logo font. Size is in points; Height() is the character height in
// pixels as a negative number, as fonts chosen by size carry it.
struct LogoFont {
  uint8_t Charset = 0;  // ANSI
  ColourValue Color = 0xFFFFFF;
  std::string Name = "Arial Black";
  uint8_t Pitch = 0;  // 0 default, 1 variable, 2 fixed
  int32_t PixelsPerInch = 96;
  int32_t Size = 20;
  uint8_t Style = 0;  // bit 0 bold, 1 italic, 2 underline, 3 strike-out

  enum : uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8 };
  int32_t Height() const;
  void SetHeight(int32_t height);  // sets Size from a (negative) character height
};

enum GraphicSize : uint8_t { setbreitCheck = 0, sethochCheck = 1, setnotCheck = 2 };

// Neutral sample contact data of a new shop and of the start-up state.
inline constexpr const char* kSampleMail = "info@example.com";
inline constexpr const char* kSampleWeb = "www.example.com";
inline constexpr const char* kSamplePhone = "+1 555 0100";
inline constexpr const char* kSampleFax = "+1 555 0101";
inline constexpr const char* kSampleCompany = "Example Trading Ltd.";
inline constexpr const char* kSampleStreet = "1 Example Street";
inline constexpr const char* kSampleZipCity = "12345 Sampletown";
inline constexpr const char* kSampleVatId = "XX123456789";
inline constexpr const char* kSampleOrderMail = "orders@example.com";

class ShopProject {
 public:
  ShopProject();
  ShopProject(const ShopProject&) = delete;
  ShopProject& operator=(const ShopProject&) = delete;

  // A new product record whose properties report into CurrentProperty.
  std::unique_ptr<ProductRecord> NewProductRecord() {
    return std::make_unique<ProductRecord>(&CurrentProperty);
  }

  // Every member starts with the value of the main window's layout (the
  // start-up state); NewShop.h sets the defaults of a new shop.

  // Design
  std::string CaptionEd = "Online-Shop";
  std::string SloganEd = "<b>Online shop</b> - Here you'll find anything you need";
  std::string DescEd = "An online shop with many interesting products.";
  std::string KeyEd = "shop, software, buy, order, online shop, basket";
  std::string WaehrED = "USD";
  ColourSetting WindowColor, MenuColor, LeftFrameColor, BorderColor, ContentColor;
  // Welcome, contact, trading conditions
  std::string Memo1, Memo2, Memo3;
  std::string mailed = kSampleMail, webed = kSampleWeb, teled = kSamplePhone, faxed = kSampleFax,
              comped = kSampleCompany, stred = kSampleStreet, plzorted = kSampleZipCity;
  std::string VatId;
  bool UseAGBSCheck = false;  // false: NoAGBSCheck chosen
  // Main logo
  ImageRecord LogoPicture;
  ImageRecord LogoImage;
  bool size1 = false, size2 = false, size3 = true;
  bool SVerhCheck = true;
  int32_t RandEd = 0, RandREd = 200;
  bool TransCheck = false, transverlCheck = true;
  std::string LogoText = "My online shop";
  LogoFont Font;  // the font of FontDialog1
  bool bordercheck = true, shadowcheck = false;
  ColourSetting LogoBorderColor, LogoShadowColor, LogoBackColor;
  int32_t StartX = 10, StartY = 15;
  // Order form
  std::string ordermail = kSampleOrderMail, orderhint, cards;
  bool NewsCheck = false, kreditcheck = true, bankcheck = true;
  std::vector<OptionEntry> ordership, orderpay;
  // Create shop
  std::string DirectoryEdit1, DirectoryEdit2, PathEd;
  bool AutoShowCheck = true, PreisportaleCheck = false, NewFilesCheck = false;
  GraphicSize GraphicSizeChoice = setbreitCheck;
  int32_t VorschauEd = 120, DetailEd = 250;
  // Catalogue
  Catalog TreeView1{"Produkte"};
  // The name the catalogue's root gets whenever the catalogue is made anew
  // (File/New, Open, an import): the window's language's word for products.
  // The root's name is not stored in the project file.
  std::string CatalogRootName = "Products";
  // Settings beyond the file's items (its extension group)
  ExtensionSettings Extensions;

  // State
  bool Loading = false;
  std::string SavedFileName;  // empty: untitled

  // Unsaved changes: every command and every edit of a setting marks the
  // project; a save, a load and File/New clear the mark.
  bool Modified() const { return modified_; }
  void MarkModified() { SetModified(true); }
  void SetModified(bool modified);
  // Told whenever the mark changes (the window's title shows it).
  std::function<void()> ModifiedChanged;

  // Working slots shared by editing, reading and freeing code.
  ProductRecord* CurrentProduct = nullptr;
  ProductProperty* CurrentProperty = nullptr;

 private:
  bool modified_ = false;
};

}  // namespace marlevo
