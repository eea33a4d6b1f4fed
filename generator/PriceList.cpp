/*
 * Collects what the pages were given for one product and prints all such entries as a JavaScript
 * object. PriceListEntryOf reads the values out of the finished placeholder pairs, so the script
 * repeats the page's own text; PriceListScript then writes the entries in the order given, each
 * under its key.
 */
#include "generator/PriceList.h"

#include <cstdio>

#include "generator/TemplateEngine.h"
#include "platform/Cp1252.h"

namespace marlevo {
namespace {

// The value of the first pair of `placeholder`, or "".
std::string ValueOf(const ReplacementList& items, const char* placeholder) {
  // The first match wins, so a later pair with the same placeholder has no effect here.
  for (size_t i = 0; i < items.size(); ++i)
    if (items.Placeholders[i] == placeholder) return items.Values[i];
  return "";
}

// A JavaScript string literal of Windows-1252 text, ASCII only; "<" is
// escaped too, so the text can never close a script element.
std::string JsString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    const uint32_t cp = Cp1252CodePoint(c);
    if (cp >= 0x20 && cp < 0x7F && cp != '"' && cp != '\\' && cp != '<') {
      out += static_cast<char>(cp);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
      out += buf;
    }
  }
  return out + "\"";
}

}  // namespace

PriceListEntry PriceListEntryOf(const std::string& key, const std::string& page, const ReplacementList& items,
                                const CatalogNode* node) {
  PriceListEntry e;
  e.key = key;
  e.page = page;
  e.node = node;
  e.name = ValueOf(items, "%%ITEMNAME%%");
  e.articleNumber = ValueOf(items, "%%ITEMARTNR%%");
  // A single space stands for no article number in the pairs; the script shows it as "".
  if (e.articleNumber == " ") e.articleNumber.clear();
  e.price = ValueOf(items, "%%ITEMPRICE%%");
  e.vat = ValueOf(items, "%%ITEMVAT%%");
  return e;
}

std::string PriceListScript(const std::vector<PriceListEntry>& entries) {
  std::string out = "window.mvPrices = {";
  // The separator goes before each entry, so no comma follows the last one and an empty list still
  // gives a valid object.
  const char* sep = "\r\n";
  for (const PriceListEntry& e : entries) {
    out += sep;
    out += JsString(e.key) + ": {\"page\": " + JsString(e.page) + ", \"name\": " + JsString(e.name) + ", \"art\": " + JsString(e.articleNumber) +
           ", \"price\": " + JsString(e.price) + ", \"vat\": " + JsString(e.vat) + "}";
    sep = ",\r\n";
  }
  return out + "\r\n};\r\n";
}

}  // namespace marlevo
