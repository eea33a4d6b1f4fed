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
