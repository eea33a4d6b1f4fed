// What one shop build knows while it walks the project: the project itself,
// the output context, the folders, the decimal separator and the counter of
// property forms. Made by the build driver, handed to the page writers.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "generator/OutputContext.h"
#include "generator/SearchData.h"
#include "generator/PriceList.h"
#include "generator/ProductKeys.h"
#include "project/StoredPaths.h"

namespace marlevo {

class ShopProject;
class PriceFile;
class WebPictures;
class OrderedJobs;
struct StartedCopy;

struct BuildState {
  BuildState(const ShopProject& p, OutputContext& o) : project(p), out(o) {}

  const ShopProject& project;
  OutputContext& out;
  char decimalSeparator = '.';
  std::string TemplateFolder;  // with a trailing '/'
  // Where the page and snippet templates of the shop's language start:
  // TemplateFolder, followed by "de_" for a German shop.
  std::string PageTemplates;
  std::string OutputFolder;    // with a trailing '/'
  std::string PictureFolder;   // relative picture paths start here ("" for the working folder)
  int FormCounter = 0;
  PriceFile* priceFile = nullptr;  // open while info.csv is written
  // For the search files: the shop's absolute web address ("" without one),
  // the pages a visitor can reach and the active products, as written.
  std::string ShopAddress;
  std::vector<std::string> VisitorPages;
  std::vector<ProductFacts> Products;
  WebPictures* webPictures = nullptr;  // set when pictures are made web-ready instead of copied
  // When set, the catalogue's pages and pictures are written on its workers
  // (FillTemplate, QueueCopy); the walk takes every result before it ends.
  OrderedJobs* writes = nullptr;
  // With `writes` and no picture source that the build may write: a
  // picture's copy begins once the walk has left the page that names it
  // (ReleasePictures), its results still taken in their turn at the end.
  bool picturesAhead = false;
  std::vector<std::string>* requests = nullptr;  // where the targets asked for are noted, when set
  std::unordered_map<std::string, std::shared_ptr<StartedCopy>> startedCopies;  // by target
  std::vector<PriceListEntry> prices;  // every listed product whose page is written, for prices.js
  // The picture copies the walk asks for, made when it is done: each target
  // once, from the source asked for last (CopyRequestedPictures).
  std::vector<std::string> copyOrder;
  std::unordered_map<std::string, std::string> copySources;
  ProductKeys productKeys;  // every listed product's identity, made before the walk
  // The option lists' costs in cents, read once for the pages and order.php.
  std::vector<long long> shipCents, payCents;
};

// The name (Windows-1252, without folder) under which a stored picture lands
// in the shop for the file stem `stem`: the stem and the stored extension,
// or the stem and ".png" for a BMP source that is made web-ready (it becomes
// a PNG file). Every tag and link to the copy takes its name from here.
std::string PictureFileName(const BuildState& build, const std::string& stored, const std::string& stem);

}  // namespace marlevo
