// The large shop of the benchmarks: 100 categories of 100 products each,
// three properties per product and one small real JPEG picture per product
// (detail and preview), kept in a pictures folder beside the project.
#pragma once

#include <cstdio>
#include <string>

#include "imagelib/ImageRecord.h"
#include "project/NewShop.h"
#include "project/ShopProject.h"

namespace marlevo::bench {

constexpr int kCategories = 100;
constexpr int kProductsPerCategory = 100;

// Writes one JPEG of a few kilobytes per product into `pictureFolder`
// (which must exist); each picture differs. Returns false when one fails.
inline bool WriteLargePictures(const std::string& pictureFolder, int categories = kCategories) {
  ImageRecord pic;
  newdib(pic, 96, 72, 24, nullptr, 0);
  if (!pic.Valid()) return false;
  for (int i = 0; i < categories * kProductsPerCategory; ++i) {
    // Gradients with a checker pattern: about 3 KB of JPEG, different per product.
    for (int y = 0; y < 72; ++y)
      for (int x = 0; x < 96; ++x) {
        uint32_t r = (x * 2 + i * 37) & 0xFF, g = (y * 3 + i * 11) & 0xFF, b = ((x + y) * 2 + i * 5) & 0xFF;
        if ((x / 12 + y / 12 + i) % 3 == 0) r ^= 0x60;
        setpixel(pic, x, y, r << 16 | g << 8 | b);
      }
    char name[32];
    std::snprintf(name, sizeof name, "p%05d.jpg", i);
    if (!SaveDib(pic, pictureFolder + name, 7)) return false;
  }
  return true;
}

// Fills `p` with the settings of a new shop and the large catalogue (or
// fewer categories of the same kind). The
// picture paths are relative ("pics\p00042.jpg"), as a project beside its
// pictures stores them.
inline void MakeLargeProject(ShopProject& p, const std::string& templateFolder, int categories = kCategories) {
  ProgramPaths paths;
  paths.templateFolder = templateFolder;
  ApplyFileNew(p, paths, nullptr);
  newdib(p.LogoImage, 758, 85, 24, nullptr, 0);
  p.PathEd = "http://shop.example.com/";
  p.UseAGBSCheck = true;
  p.PreisportaleCheck = true;
  p.AutoShowCheck = false;
  CatalogNode* root = p.TreeView1.Root();
  int n = 0;
  for (int c = 0; c < categories; ++c) {
    CatalogNode* cat = root->AddChild("Category " + std::to_string(c + 1), kCategory);
    for (int i = 0; i < kProductsPerCategory; ++i, ++n) {
      CatalogNode* node = cat->AddChild("Product \"" + std::to_string(n) + "\" Gr\xF6\xDF" "e <L>", kActiveProduct);
      node->Product = p.NewProductRecord();
      ProductRecord& r = *node->Product;
      r.ShortDescription = "A short description of product " + std::to_string(n) + " with \xE4\xF6\xFC.";
      r.Description = "<p>The long description of product " + std::to_string(n) +
                      ".</p>\r\n<ul><li>first point</li><li>second point</li></ul>";
      r.ArticleNumber = "ART-" + std::to_string(100000 + n);
      r.Price = 9.99 + n % 500;
      r.Vat = n % 2 ? 19 : 7;
      char pic[32];
      std::snprintf(pic, sizeof pic, "pics\\p%05d.jpg", n);
      r.DetailPicture = pic;
      r.PreviewPicture = pic;
      const std::pair<const char*, const char*> props[] = {
          {"Size", "S,M,L,XL"}, {"Colour", "red,green,blue,black"}, {"Material", "cotton,wool,silk"}};
      for (const auto& [name, values] : props) {
        ProductProperty* prop = r.Properties.Add();
        prop->Name = name;
        prop->Values = values;
      }
    }
  }
}

}  // namespace marlevo::bench
