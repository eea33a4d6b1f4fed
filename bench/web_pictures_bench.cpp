// links: marlevo_generator marlevo_project marlevo_imagelib marlevo_platform
// Writes the project of the web-ready picture benchmark (run by
// bench/web_pictures_bench.sh):
//   web_pictures_bench DIR PRODUCTS [PICTURES]
// DIR/pics holds PICTURES different 4000 x 3000 JPEG photos as a phone
// writes them (every other one stored on its side with EXIF orientation 6,
// each with a GPS position); DIR/web.shp has PRODUCTS products in categories
// of 100, product i showing photo i % PICTURES as preview and detail, with
// the pictures made web-ready; DIR/copy.shp is the same with the setting
// off (pictures copied as they are).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "project/NewShop.h"
#include "imagelib/ImageRecord.h"
#include "platform/Processes.h"
#include "platform/Paths.h"
#include "project/ProjectFile.h"
#include "tests/support/PictureMaker.h"

namespace fs = std::filesystem;
using namespace marlevo;

namespace {

// Photo-like content: broad colour gradients, a few soft shapes and sensor
// noise, different for every seed, so each file is about as large as a
// phone's and no two are alike.
void FillPhoto(ImageRecord& p, uint32_t seed) {
  uint32_t state = seed * 2654435761u + 1;
  auto noise = [&] {
    state ^= state << 13, state ^= state >> 17, state ^= state << 5;
    return static_cast<int>(state % 25) - 12;
  };
  const int w = p.Width(), h = p.Height();
  const int cx = static_cast<int>(seed * 977 % static_cast<uint32_t>(w)), cy = static_cast<int>(seed * 613 % static_cast<uint32_t>(h));
  for (int y = 0; y < h; ++y) {
    uint8_t* row = p.TopRow(y);
    for (int x = 0; x < w; ++x) {
      const int dx = x - cx, dy = y - cy;
      const bool disc = dx * dx + dy * dy < 600 * 600;
      int r = 40 + x * 160 / w + static_cast<int>(seed % 40), g = 60 + y * 140 / h, b = disc ? 200 : 90 + (x + y) % 97;
      r += noise(), g += noise(), b += noise();
      row[x * 3] = static_cast<uint8_t>(std::clamp(b, 0, 255));
      row[x * 3 + 1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
      row[x * 3 + 2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    }
  }
}

bool WritePhotos(const std::string& folder, int count) {
  const unsigned threads = marlevo::UsableCpuCount();
  std::vector<std::thread> workers;
  std::vector<int> failed(threads, 0);
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      ImageRecord p;
      newdib(p, 4000, 3000, 24, nullptr, 0);
      for (int i = static_cast<int>(t); i < count; i += static_cast<int>(threads)) {
        FillPhoto(p, static_cast<uint32_t>(i));
        std::string jpeg;
        if (!EncodeDib(p, kSaveJpeg, jpeg)) failed[t] = 1;
        char name[32];
        std::snprintf(name, sizeof name, "photo%05d.jpg", i);
        std::ofstream(folder + name, std::ios::binary) << test::WithExif(jpeg, i % 2 ? 6 : 1, true);
      }
    });
  }
  for (std::thread& w : workers) w.join();
  for (int f : failed)
    if (f) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR PRODUCTS [PICTURES]\n", argv[0]);
    return 2;
  }
  const std::string folder = WithTrailingSlash(argv[1]);
  const int products = std::atoi(argv[2]);
  const int pictures = argc > 3 ? std::atoi(argv[3]) : products;
  if (products < 1 || pictures < 1) return 2;
  fs::create_directories(folder + "pics");
  if (!WritePhotos(folder + "pics/", pictures)) {
    std::fprintf(stderr, "cannot write the photos\n");
    return 1;
  }
  ShopProject p;
  ProgramPaths paths;
  paths.templateFolder = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) + "/../template/";
  ApplyFileNew(p, paths, nullptr);
  newdib(p.LogoImage, 758, 85, 24, nullptr, 0);
  p.AutoShowCheck = false;
  CatalogNode* category = nullptr;
  for (int i = 0; i < products; ++i) {
    if (i % 100 == 0) category = p.TreeView1.Root()->AddChild("Category " + std::to_string(i / 100 + 1), kCategory);
    CatalogNode* node = category->AddChild("Product " + std::to_string(i), kActiveProduct);
    node->Product = p.NewProductRecord();
    char pic[40];
    std::snprintf(pic, sizeof pic, "pics\\photo%05d.jpg", i % pictures);
    node->Product->DetailPicture = node->Product->PreviewPicture = pic;
    node->Product->Price = 10 + i % 90;
  }
  for (const auto& [file, web] : {std::pair{"web.shp", true}, std::pair{"copy.shp", false}}) {
    p.Extensions.SetBool(extkey::PicturesWeb, web);
    const ProjectFileResult saved = savefile(p, folder + file, nullptr);
    if (!saved.ok()) {
      std::fprintf(stderr, "cannot write %s%s: %s\n", folder.c_str(), file, saved.message.c_str());
      return 1;
    }
  }
  return 0;
}
