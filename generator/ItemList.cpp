/*
 * Turns a catalogue node and its product into the placeholder pairs of a listing or detail page,
 * and sees that the pictures named in them reach the shop. BuildItemPairs makes the texts, the
 * property form and the image tags; on the way PictureTag hands each picture to webPictures or,
 * without it, notes target and source in copySources and copyOrder. ReleasePictures may begin some
 * of those copies early and keeps them in startedCopies. CopyRequestedPictures comes last: it goes
 * through copyOrder, takes up the begun copies, queues or makes the others, and empties the three
 * tables.
 */
#include "generator/ItemList.h"

#include "generator/FileCopy.h"
#include "generator/SearchData.h"
#include "project/TextConversions.h"
#include "generator/WebPictures.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "project/ShopProject.h"

namespace marlevo {

// With webPictures a BMP source gets a name ending in .png; otherwise the stored extension stays.
// PictureTag uses the one result for both the target file and the tag, so the two agree.
std::string PictureFileName(const BuildState& build, const std::string& stored, const std::string& stem) {
  if (build.webPictures && build.webPictures->SourceIsBmp(PicturePath(stored, build.PictureFolder))) return stem + ".png";
  return stem + StoredExtension(stored);
}

// Each piece closes the script's single-quoted string, adds the text of the chosen option and
// opens the string again. With form 3, a first property reads its value from
// document.formnr3.propnr1. These names must match the ones that PropertyTable writes.
std::string PropertyLinkText(const ProductRecord& product, int form) {
  std::string link;
  const std::string f = std::to_string(form);
  int k = 0;
  for (const ProductProperty& prop : product.Properties) {
    const std::string kk = std::to_string(++k);
    link += "; " + HtmlUmlauts(prop.Name) + ": '+document.formnr" + f + ".propnr" + kk +
            ".options[document.formnr" + f + ".propnr" + kk + ".selectedIndex].text+'";
  }
  return link;
}

std::vector<std::string> PropertyValues(const std::string& values) {
  std::vector<std::string> out;
  size_t from = 0;
  // Reaching the length itself is allowed, and that last round adds nothing: "S,,M," gives S and
  // M.
  while (from <= values.size()) {
    size_t comma = values.find(',', from);
    if (comma == std::string::npos) comma = values.size();
    if (comma > from) out.push_back(values.substr(from, comma - from));
    from = comma + 1;
  }
  return out;
}

// The select boxes count from 1 in the order of Properties, as in PropertyLinkText, and both need
// the same form number, or the link would read the boxes of another form. The first value of each
// property starts out selected.
std::string PropertyTable(const ProductRecord& product, int form) {
  if (product.Properties.Count() == 0) return "";
  static constexpr const char* kEnd = "\n\r";
  std::string t;
  t += "<table>";
  t += kEnd;
  t += "<form name=\"formnr" + std::to_string(form) + "\">";
  t += kEnd;
  int k = 0;
  for (const ProductProperty& prop : product.Properties) {
    ++k;
    t += "  <TR>";
    t += kEnd;
    t += "            <td>" + prop.Name + ":</td>";
    t += kEnd;
    t += "            <td>";
    t += kEnd;
    t += "            <select name=\"propnr" + std::to_string(k) + "\">";
    t += kEnd;
    bool first = true;
    for (const std::string& value : PropertyValues(prop.Values)) {
      t += first ? "<option selected>" : "<option>";
      t += value;
      t += "</option>";
      first = false;
    }
    t += "            </select>";
    t += kEnd;
    t += "    </TD>";
    t += kEnd;
    t += "  </TR>";
    t += kEnd;
  }
  t += "</form>";
  t += kEnd;
  t += "  </TABLE>";
  t += kEnd;
  return t;
}

namespace {

// Copies one picture to its file name in the shop and returns its image tag.
std::string PictureTag(BuildState& build, const std::string& stored, const std::string& targetStem, int size) {
  if (stored.empty()) return "";
  const std::string source = PicturePath(stored, build.PictureFolder);
  const std::string fileName = PictureFileName(build, stored, targetStem);
  const std::string target = build.OutputFolder + Cp1252ToUtf8(fileName);
  if (build.requests) build.requests->push_back(target);
  if (build.webPictures) {
    // The same setting picks the box here and the size attribute of the tag below, so a picture
    // requested by height is also shown by height.
    const TagSide side = build.project.GraphicSizeChoice == setnotCheck   ? TagSide::kNone
                         : build.project.GraphicSizeChoice == sethochCheck ? TagSide::kHeight
                                                                           : TagSide::kWidth;
    build.webPictures->Request(source, target, WebBoxFor(size, side));
  } else {
    // A target asked for again takes the newer source but keeps its first place in copyOrder.
    if (build.copySources.insert_or_assign(target, source).second) build.copyOrder.push_back(target);
  }
  std::string tag = "<img src=\"" + HtmlUmlauts(fileName) + "\" border=0";
  switch (build.project.GraphicSizeChoice) {
    case setnotCheck: break;
    case sethochCheck: tag += " height=" + std::to_string(size); break;
    default: tag += " width=" + std::to_string(size); break;
  }
  return tag + ">";
}

}  // namespace

void TakeWrites(BuildState& build) {
  if (build.writes) build.writes->Drain([&build] { Pump(build.out.progress); });
}

void CopyRequestedPictures(BuildState& build) {
  WrittenFolders written(build.out, build.OutputFolder);
  for (const std::string& target : build.copyOrder) {
    // ReleasePictures begins a copy only when writes exists, so writes is used unchecked for
    // these. Their file work is already queued; what is left is to record them in their turn.
    const auto started = build.startedCopies.find(target);
    if (started != build.startedCopies.end())
      QueueRecord(build.out, *build.writes, started->second, build.copySources[target], target);
    else if (build.writes)
      QueueCopy(build.out, *build.writes, written, build.copySources[target], target, true);
    else
      CopyPicture(build.out, build.copySources[target], target);
  }
  TakeWrites(build);
  // Entries left here would be copied again by the next call, and ReleasePictures would not begin
  // a target that is still in startedCopies.
  build.copyOrder.clear();
  build.copySources.clear();
  build.startedCopies.clear();
}

bool PicturesOutsideWrittenFolders(BuildState& build, const CatalogNode& root) {
  WrittenFolders written(build.out, build.OutputFolder);
  // A stack of its own replaces recursion, so a deep catalogue costs no call depth. The order of
  // visits does not matter, since a single picture that may be written settles the answer.
  std::vector<const CatalogNode*> open{&root};
  while (!open.empty()) {
    const CatalogNode* n = open.back();
    open.pop_back();
    for (const auto& child : n->Children) open.push_back(child.get());
    if (!n->Product) continue;
    for (const std::string* stored : {&n->Product->DetailPicture, &n->Product->PreviewPicture})
      if (!stored->empty() && written.MayHold(PicturePath(*stored, build.PictureFolder))) return false;
  }
  return true;
}

void ReleasePictures(BuildState& build, const std::vector<std::string>& targets) {
  if (!build.writes || !build.picturesAhead) return;
  static constexpr std::string_view kPage = ".htm";
  for (const std::string& target : targets) {
    // A page of the walk may have the name; its picture keeps its place after the pages.
    if (target.size() >= kPage.size() && target.compare(target.size() - kPage.size(), kPage.size(), kPage) == 0)
      continue;
    if (build.webPictures) {
      build.webPictures->Release(target, *build.writes);
      continue;
    }
    const auto source = build.copySources.find(target);
    if (source == build.copySources.end()) continue;
    // A target released twice is begun once: the second time its entry is already there.
    auto [slot, added] = build.startedCopies.try_emplace(target);
    if (!added) continue;
    slot->second = PrepareCopy(CopyModeOf(build.out), true);
    // The job holds its own copies of both paths and shares the record, since it may run after
    // this loop has moved on. QueueRecord later takes the result from the same record.
    build.writes->Add([copy = slot->second, from = source->second, target] { RunCopy(*copy, from, target); },
                      nullptr);
  }
}

void BuildItemPairs(BuildState& build, const CatalogNode& node, const ProductRecord* product,
                    const std::string& base, int number, ReplacementList& items) {
  // Raised for a category too, so each call has its own number; the link and the table below share
  // it.
  const int form = ++build.FormCounter;
  items.Clear();
  AddCommonPairs(items, build.project, false);
  items.Add("%%ITEMNAME%%", HtmlUmlauts(node.Text));
  items.Add("%%ITEMNAMELINK%%", product ? PropertyLinkText(*product, form) : std::string());
  // A category ends here, with its name and an empty link, and asks for no pictures.
  if (!product) return;
  const ProductRecord& p = *product;
  const char sep = build.decimalSeparator;
  const std::string table = PropertyTable(p, form);
  items.Add("%%ITEMARTNR%%", p.ArticleNumber.empty() ? std::string(" ") : HtmlUmlauts(p.ArticleNumber));
  items.Add("%%ITEMPRICE%%", CommaToPoint(TwoDecimals(p.Price, sep)));
  items.Add("%%ITEMVAT%%", CommaToPoint(TwoDecimals(p.Vat, sep)));
  // An empty description falls back to the short one; the property table follows either.
  items.Add("%%ITEMDESC%%", HtmlUmlauts((p.Description.empty() ? p.ShortDescription : p.Description) + table));
  items.Add("%%ITEMSDESC%%", HtmlUmlauts(p.ShortDescription + table));
  items.Add("%%ITEMPRICE%%", TwoDecimals(p.Price, sep));
  // The product's identity for the basket, as an attribute value.
  items.Add("%%ITEMKEY%%", HtmlAttribute(Cp1252ToUtf8(build.productKeys.Of(&node))));
  items.Add("%%ITEMIMAGE%%", PictureTag(build, p.DetailPicture, base, build.project.DetailEd));
  // The suffix keeps the preview apart from the detail picture: base "tea" and number 2 give the
  // stem "tea_pre2".
  items.Add("%%ITEMSIMAGE%%",
            PictureTag(build, p.PreviewPicture, base + "_pre" + std::to_string(number), build.project.VorschauEd));
}

}  // namespace marlevo
