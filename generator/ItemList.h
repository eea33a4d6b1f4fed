// The item list of one catalogue node: the pairs that a listing entry or a
// product's detail page is filled with. Building it also asks for the
// product's two pictures to be copied into the shop under their computed names.
#pragma once

#include <string>
#include <vector>

#include "generator/BuildState.h"
#include "generator/TemplateEngine.h"

namespace marlevo {

struct CatalogNode;
struct ProductRecord;

// Fills `items` for `node` with `product` (null for a category), picture base
// name `base` and picture number `number`; raises the build's FormCounter.
void BuildItemPairs(BuildState& build, const CatalogNode& node, const ProductRecord* product,
                    const std::string& base, int number, ReplacementList& items);

// Makes the picture copies that BuildItemPairs asked for, each target once
// with the source asked for last, so that a target that several listings
// share is written only when its final bytes differ. Failures are kept for
// ReportFailedPictures. With the build's `writes`, the copies run on its
// workers, and their results are all taken before it returns.
void CopyRequestedPictures(BuildState& build);
// Whether no product picture of the catalogue below `root` can be a file
// that the build writes (see WrittenFolders): then a picture may be copied
// before the walk is done.
bool PicturesOutsideWrittenFolders(BuildState& build, const CatalogNode& root);
// Begins the copies of `targets`, the pictures that the walk asked for
// while it stood on a page it has now left: no later request names them
// (their names start with that page's name), so their sources are final.
// Only with the build's `writes` and picturesAhead; a target named like a
// page (.htm) keeps its place after the pages.
void ReleasePictures(BuildState& build, const std::vector<std::string>& targets);
// Waits for the build's `writes` and takes every result (their counts and
// messages), letting a window repaint meanwhile; nothing without them.
void TakeWrites(BuildState& build);

// The choices of a property's Values: the texts between commas, empty ones left out.
std::vector<std::string> PropertyValues(const std::string& values);
// The property table of a product (lines end in LF CR); empty without properties.
std::string PropertyTable(const ProductRecord& product, int form);
// The JavaScript fragment that carries the chosen property values into the basket.
std::string PropertyLinkText(const ProductRecord& product, int form);

}  // namespace marlevo
