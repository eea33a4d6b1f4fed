#include "generator/CataloguePages.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "generator/FileCopy.h"
#include "generator/ItemList.h"
#include "generator/PricePortal.h"
#include "generator/SearchData.h"
#include "generator/TemplateEngine.h"
#include "platform/Cp1252.h"
#include "project/TextConversions.h"
#include "project/ShopProject.h"
#include "project/ShopFileNames.h"

namespace marlevo {

std::string PageName(const CatalogNode& node) {
  std::vector<int> positions;
  const CatalogNode* n = &node;
  while (n->Parent) {
    if (n->Kind == kInactiveProduct) return "";
    int pos = 0;
    for (const auto& sibling : n->Parent->Children) {
      if (sibling->Kind != kInactiveProduct) ++pos;
      if (sibling.get() == n) break;
    }
    positions.push_back(pos);
    n = n->Parent;
  }
  std::string name = kCataloguePageStem;
  for (auto it = positions.rbegin(); it != positions.rend(); ++it) name += "_" + std::to_string(*it);
  return name;
}

namespace {

struct Snippets {
  std::string detail, folder, foldermenu, folderempty, preview, previewmenu;
};

Status ReadSnippets(BuildState& build, Snippets& s) {
  const std::pair<const char*, std::string*> files[] = {
      {"detail.htm", &s.detail},           {"folder.htm", &s.folder},   {"foldermenu.htm", &s.foldermenu},
      {"folderempty.htm", &s.folderempty}, {"preview.htm", &s.preview}, {"previewmenu.htm", &s.previewmenu}};
  for (const auto& [name, text] : files) {
    Status st = ReadTemplateWhole(build.out, build.PageTemplates + name, *text);
    if (!st) return st;
  }
  return Status::Ok();
}

// One node on its way through the walk: how long its page name is (the
// walk keeps one name, the path to the node it stands on), the listing
// built so far and where among its children the walk stands.
struct Frame {
  const CatalogNode* node;
  size_t nameLength;
  std::string content;
  std::string menu;
  size_t nextChild = 0;
  int position = 0;
  std::string summary;  // the first listed products' short descriptions, for the page's description
  std::vector<std::string> pictures;  // the picture targets asked for while the walk stood here
};

Frame StartFrame(const CatalogNode* node, const std::string& name, size_t parentLength) {
  Frame f{node, name.size(), {}, {}, 0, 0, {}, {}};
  if (parentLength > 0) {
    const std::string_view parentName(name.data(), parentLength);
    f.content.append("<a href=\"").append(parentName).append(".htm\"><img src=\"updir.gif\" border=0> Back</a><p>");
    f.menu.append("<a href=\"").append(parentName).append(".htm\"><img src=\"updir.gif\" border=0> Back</a><br>");
  } else {
    f.content = "<br><p>";
  }
  return f;
}

// The picture a product's own page shows: its detail picture, else its preview.
std::string OwnPicture(const BuildState& build, const CatalogNode& node, const std::string& name) {
  const ProductRecord& r = *node.Product;
  if (!r.DetailPicture.empty()) return Cp1252ToUtf8(PictureFileName(build, r.DetailPicture, name));
  if (!r.PreviewPicture.empty()) return Cp1252ToUtf8(PictureFileName(build, r.PreviewPicture, name + "_pre0"));
  return "";
}

// The head tags and structured data of the page of the frame on top of the
// stack; records the page (and its product) for the sitemap and the feed.
std::string PageMeta(BuildState& build, const std::vector<Frame>& stack, const std::string& name) {
  const Frame& f = stack.back();
  const std::string page = name + ".htm";
  const std::string& base = build.ShopAddress;
  build.VisitorPages.push_back(page);
  PageFacts facts{page, f.node->Text, "", kLogoFile, false};
  std::string data;
  if (f.node->IsProduct() && f.node->Product) {
    const ProductFacts product{f.node, page, OwnPicture(build, *f.node, name)};
    build.Products.push_back(product);
    const ProductRecord& r = *f.node->Product;
    facts.description = r.ShortDescription.empty() ? r.Description : r.ShortDescription;
    if (!product.picture.empty()) facts.image = product.picture;
    facts.product = true;
    data = ProductJsonLd(build.project, product, base);
  } else {
    facts.description = f.node->IsRoot() ? build.project.DescEd : f.summary;
    if (f.node->IsRoot()) facts.title = build.project.CaptionEd;
    std::vector<Crumb> trail;
    for (const Frame& step : stack) trail.push_back({step.node->IsRoot() ? build.project.CaptionEd : step.node->Text,
                                                     name.substr(0, step.nameLength) + ".htm"});
    data = BreadcrumbJsonLd(trail, base);
  }
  return HeadTags(facts, base) + "\r\n" + data;
}

// How many pages the subtree of `node` has: the node and every category
// and active product below it.
int CountPages(const CatalogNode& node) {
  int count = 0;
  std::vector<const CatalogNode*> open{&node};
  while (!open.empty()) {
    const CatalogNode* n = open.back();
    open.pop_back();
    if (n->Kind == kInactiveProduct) continue;
    ++count;
    for (const auto& child : n->Children) open.push_back(child.get());
  }
  return count;
}

// The longest page name (without ".htm") that the output folder takes.
size_t LongestPageName(const std::string& outputFolder) {
  long nameMax = ::pathconf(outputFolder.empty() ? "." : outputFolder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const size_t inName = nameMax > 4 ? static_cast<size_t>(nameMax) - 4 : 0;
  // The whole path must fit too.
  const size_t used = outputFolder.size() + 4;
  const size_t inPath = PATH_MAX - 1 > used ? PATH_MAX - 1 - used : 0;
  return std::min(inName, inPath);
}

}  // namespace

Status WriteCatalogPage(BuildState& build, const CatalogNode& root, const std::string& rootName) {
  const ShopProject& project = build.project;
  ReplacementList items;
  ReplacementList page;
  Snippets snip;
  // An explicit stack instead of recursion: a catalogue of any depth is safe.
  std::vector<Frame> stack;
  {
    Status st = ReadSnippets(build, snip);
    if (!st) return st;
  }
  const size_t longest = LongestPageName(build.OutputFolder);
  build.picturesAhead = build.writes && PicturesOutsideWrittenFolders(build, root);
  int tooLong = 0;
  std::string name = rootName;  // the page name of the node on top of the stack
  // Only nodes whose pages can be written are walked, so the name, the
  // stack and the work stay bounded by the longest file name however deep
  // the catalogue goes; a node below that is counted and left out.
  if (name.size() <= longest)
    stack.push_back(StartFrame(&root, name, 0));
  else
    tooLong += CountPages(root);
  while (!stack.empty()) {
    Frame& f = stack.back();
    const auto& children = f.node->Children;
    while (f.nextChild < children.size() && children[f.nextChild]->Kind == kInactiveProduct) ++f.nextChild;
    if (f.nextChild < children.size()) {
      const CatalogNode& child = *children[f.nextChild++];
      const int pos = ++f.position;
      const std::string suffix = "_" + std::to_string(pos);
      if (name.size() + suffix.size() > longest) {
        // Its page and every page below it cannot be written, so it is not
        // listed, priced or given pictures: a link to it would lead nowhere.
        tooLong += CountPages(child);
        continue;
      }
      const size_t parentLength = name.size();
      const std::string parentName = name;
      name += suffix;
      const std::string childPage = name + ".htm";
      const ProductRecord* product = child.IsProduct() ? child.Product.get() : nullptr;
      build.requests = &f.pictures;
      BuildItemPairs(build, child, product, parentName, pos, items);
      build.requests = nullptr;
      if (child.IsProduct()) {
        if (f.summary.size() < 160 && child.Product)
          f.summary += (f.summary.empty() ? "" : " ") + child.Product->ShortDescription;
        items.Add("%%ITEMLINK%%", childPage);
        build.prices.push_back(PriceListEntryOf(build.productKeys.Of(&child), childPage, items, &child));
        if (build.priceFile && build.priceFile->IsOpen()) {
          Status st = build.priceFile->WriteLine(child, childPage, project.PathEd, build.decimalSeparator);
          if (!st) {
            // The build stops here; copies begun early are finished, not
            // listed: a stopped build writes no list of the shop's files.
            TakeWrites(build);
            return st;
          }
        }
        f.content += FillText(snip.preview, items);
        f.menu += FillText(snip.previewmenu, items);
      } else {
        items.Add("%%FOLDERLINK%%", childPage);
        f.content += FillText(snip.folder, items);
        f.menu += FillText(snip.foldermenu, items);
      }
      items.RemoveLast();
      // `f` may move when the stack grows; it is not used below.
      stack.push_back(StartFrame(&child, name, parentLength));
      continue;
    }

    if (f.position == 0) {
      const ProductRecord* own = f.node->IsProduct() ? f.node->Product.get() : nullptr;
      build.requests = &f.pictures;
      BuildItemPairs(build, *f.node, own, name, 0, items);
      build.requests = nullptr;
      if (!f.node->IsProduct())
        f.content += snip.folderempty;
      else
        f.content += FillText(snip.detail, items);
    }
    if (!f.menu.empty()) f.menu += "</td></tr><tr height=1></tr><tr><td bgcolor=" + project.MenuColor.html + ">";
    page.Clear();
    AddCommonPairs(page, project, false);
    AddPageNamePairs(page, project, HtmlUmlauts(f.node->Text));
    page.Add("%%PATH%%", "");
    page.Add("%%CONTENT%%", std::move(f.content));
    page.Add("%%MENU%%", std::move(f.menu));
    page.Add("%%PAGEMETA%%", PageMeta(build, stack, name));
    FillTemplate(build.out, build.PageTemplates + kHomePage, build.OutputFolder + name + ".htm", page, build.writes);
    ReleasePictures(build, stack.back().pictures);
    stack.pop_back();
    if (!stack.empty()) name.resize(stack.back().nameLength);
  }
  // The pages' counts and messages before those of the pictures.
  TakeWrites(build);
  CopyRequestedPictures(build);
  if (!build.webPictures) ReportFailedPictures(build.out);
  if (tooLong > 0)
    build.out.ReportFailure(std::to_string(tooLong) + (tooLong == 1 ? " page was" : " pages were") +
                            " not written, because the catalogue is nested too deeply: their file names would be "
                            "longer than " + std::to_string(longest + 4) + " characters!");
  return Status::Ok();
}

}  // namespace marlevo
