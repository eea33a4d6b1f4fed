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

// Pictures get the set width, the set height, or keep their size.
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
  std::string CaptionEd = "Online-Shop";  // the shop's title, in every page's <title>
  std::string SloganEd = "<b>Online shop</b> - Here you'll find anything you need";  // main caption, HTML, in caption.htm
  std::string DescEd = "An online shop with many interesting products.";  // the pages' meta description
  std::string KeyEd = "shop, software, buy, order, online shop, basket";  // the pages' meta keywords
  std::string WaehrED = "USD";  // the currency written after every price (%%CURR%%)
  // The pages' colours: browser window, menu, left frame, borders, content background.
  ColourSetting WindowColor, MenuColor, LeftFrameColor, BorderColor, ContentColor;
  // The texts of the Welcome page (willkommen.htm), of the Contact page
  // (kontakt.htm, with %%EMAIL%%, %%FIRMA%%... for the fields below) and of
  // the Trading conditions (agbs.htm); HTML, lines joined by CR LF.
  std::string Memo1, Memo2, Memo3;
  std::string mailed = kSampleMail,     // contact e-mail address
      webed = kSampleWeb,               // contact web site
      teled = kSamplePhone,             // phone
      faxed = kSampleFax,               // fax
      comped = kSampleCompany,          // company name
      stred = kSampleStreet,            // street
      plzorted = kSampleZipCity;        // postcode and town
  std::string VatId;  // VAT number (%%UID%% of the contact text)
  bool UseAGBSCheck = false;  // own trading conditions (agbs.htm and its menu link); false: NoAGBSCheck chosen
  // Main logo
  ImageRecord LogoPicture;  // the picture drawn under the logo text, as loaded (File/New: template/logo.jpg)
  ImageRecord LogoImage;    // the rendered logo, the shop's logo.jpg and favicon
  // The picture's fitting into the logo: size1 "Don't change size", size2
  // "Change size, don't cut anything", size3 "Change size, cut off one side".
  bool size1 = false, size2 = false, size3 = true;
  bool SVerhCheck = true;  // keep the picture's aspect ratio when it is resized
  int32_t RandEd = 0,      // margin in pixels around the picture area (0 to 40)
      RandREd = 200;       // space in pixels right of the picture area (0 to 600)
  bool TransCheck = false,     // the picture blended with the background colour
      transverlCheck = true;   // the picture fading into the background from left to right
  std::string LogoText = "My online shop";  // the text drawn on the logo
  LogoFont Font;  // the font of FontDialog1
  bool bordercheck = true, shadowcheck = false;  // a border round the letters; a shadow behind them
  ColourSetting LogoBorderColor, LogoShadowColor, LogoBackColor;  // colours of the border, the shadow, the background
  int32_t StartX = 10, StartY = 15;  // where the text starts, in pixels from the picture area's top left
  // Order form
  std::string ordermail = kSampleOrderMail,  // where orders are sent
      orderhint,  // the hint under the order form, one line per line
      cards;      // the credit card kinds offered, one per line
  bool NewsCheck = false,   // the order form offers the newsletter
      kreditcheck = true,   // the order form asks for credit card details
      bankcheck = true;     // the order form asks for bank account details
  std::vector<OptionEntry> ordership,  // shipping kinds with their costs
      orderpay;                        // payment options with their costs
  // Create shop
  std::string DirectoryEdit1,  // the output folder, as typed
      DirectoryEdit2,          // the folder for new and changed files, as typed
      PathEd;                  // the shop's web address (URL)
  bool AutoShowCheck = true,    // open the shop in the browser after a build
      PreisportaleCheck = false,  // write info.csv for price-research portals
      NewFilesCheck = false;      // copy new and changed files into DirectoryEdit2 too
  GraphicSize GraphicSizeChoice = setbreitCheck;  // which side of a picture VorschauEd and DetailEd set
  int32_t VorschauEd = 120,  // preview picture size in pixels
      DetailEd = 250;        // detail picture size in pixels
  // Catalogue
  Catalog TreeView1{"Produkte"};  // categories and products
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
