// Changes settings of a saved project that the command line has no option
// for: the demo shop's texts and its one inactive product, and the other
// order-form choices of the browser tests.
// Usage: shop_settings PROJECT.shp NAME=VALUE...
//   NewsCheck, kreditcheck, bankcheck, UseAGBSCheck: 0 or 1
//   PathEd: the shop's web address
//   CaptionEd, SloganEd, DescEd, KeyEd, WaehrED: texts (UTF-8)
//   orderhint, cards: lines of text, "|" between the lines
//   ordership, orderpay: the shipping kinds and payment options as
//     NAME:COST, "|" between them
//   LogoText: the logo's text; the logo is rendered again
//   inactive: the name of a product to switch off
//   any key of the extension settings (pictures.web, feed.merchant, ...): its value
#include <cstdio>
#include <string>
#include <vector>

#include "logo/LogoRenderer.h"
#include "platform/Cp1252.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"

using namespace marlevo;

namespace {

// The pieces of a text between its "|" signs; none for the empty text.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t start = 0;
  for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    out.push_back(text.substr(start, bar - start));
  out.push_back(text.substr(start));
  return out;
}

std::string Lines(const std::string& text) {
  std::string out;
  for (const std::string& line : Pieces(text)) out += (out.empty() ? "" : "\r\n") + Utf8ToCp1252(line);
  return out;
}

// NAME:COST|NAME:COST; false when a piece has no cost.
bool Options(const std::string& text, std::vector<OptionEntry>& out) {
  out.clear();
  for (const std::string& piece : Pieces(text)) {
    const size_t colon = piece.rfind(':');
    if (colon == std::string::npos) return false;
    out.push_back({Utf8ToCp1252(piece.substr(0, colon)), piece.substr(colon + 1)});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: shop_settings PROJECT.shp NAME=VALUE...\n");
    return 2;
  }
  ShopProject project;
  const ProjectFileResult opened = openfile(project, argv[1], nullptr);
  if (!opened.ok()) {
    std::fprintf(stderr, "shop_settings: %s: %s\n", argv[1], opened.message.c_str());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "shop_settings: %s is not NAME=VALUE\n", argv[i]);
      return 2;
    }
    const std::string name = arg.substr(0, eq), value = arg.substr(eq + 1);
    const bool on = value == "1";
    if (name == "NewsCheck") project.NewsCheck = on;
    else if (name == "kreditcheck") project.kreditcheck = on;
    else if (name == "bankcheck") project.bankcheck = on;
    else if (name == "UseAGBSCheck") project.UseAGBSCheck = on;
    else if (name == "PathEd") project.PathEd = Utf8ToCp1252(value);
    else if (name == "CaptionEd") project.CaptionEd = Utf8ToCp1252(value);
    else if (name == "SloganEd") project.SloganEd = Utf8ToCp1252(value);
    else if (name == "DescEd") project.DescEd = Utf8ToCp1252(value);
    else if (name == "KeyEd") project.KeyEd = Utf8ToCp1252(value);
    else if (name == "WaehrED") project.WaehrED = Utf8ToCp1252(value);
    else if (name == "ordermail") project.ordermail = Utf8ToCp1252(value);
    else if (name == "orderhint") project.orderhint = Lines(value);
    else if (name == "cards") project.cards = Lines(value);
    else if (name == "ordership" || name == "orderpay") {
      if (!Options(value, name == "ordership" ? project.ordership : project.orderpay)) {
        std::fprintf(stderr, "shop_settings: %s is not NAME:COST|NAME:COST...\n", argv[i]);
        return 2;
      }
    }
    else if (name == "LogoText") {
      project.LogoText = Utf8ToCp1252(value);
      LogoReCreate(project);
    }
    else if (FindExtensionKey(name)) project.Extensions.SetByName(name, Utf8ToCp1252(value));
    else if (name == "inactive") {
      bool found = false;
      ForEachPreOrder(project.TreeView1.Root(), [&](CatalogNode* node) {
        if (node->IsProduct() && node->Text == Utf8ToCp1252(value)) {
          node->Kind = kInactiveProduct;
          found = true;
        }
      });
      if (!found) {
        std::fprintf(stderr, "shop_settings: no product named %s\n", value.c_str());
        return 1;
      }
    } else {
      std::fprintf(stderr, "shop_settings: unknown setting %s\n", name.c_str());
      return 2;
    }
  }
  const ProjectFileResult saved = savefile(project, argv[1], nullptr);
  if (!saved.ok()) {
    std::fprintf(stderr, "shop_settings: %s: %s\n", argv[1], saved.message.c_str());
    return 1;
  }
  return 0;
}
