// What a shop tells search engines and shopping portals: the structured
// product data and the head tags of each page, the sitemap with its
// robots.txt, and the product feed. Everything here is text in, text out;
// the build driver decides which files are written. Trader text arrives as
// Windows-1252 project text (HTML allowed in descriptions); the results are
// UTF-8, and the JSON and head tags are plain ASCII, so that they pass any
// page conversion unchanged.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace marlevo {

struct CatalogNode;
class ShopProject;

// A JSON string literal (quotes included) of UTF-8 text. Only ASCII comes
// out: every other character, every control character and '<', '>', '&'
// are \u escapes, so the literal can neither end a script element nor be
// altered by an HTML or code-page conversion. Malformed UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view utf8);

// UTF-8 text with the five XML specials as entities; characters that XML
// 1.0 forbids (most control characters) dropped, malformed bytes as U+FFFD.
std::string XmlText(std::string_view utf8);

// The same for an HTML attribute value, ASCII only (other characters as
// numeric references), for the head tags.
std::string HtmlAttribute(std::string_view utf8);

// Project text (Windows-1252, maybe HTML) as plain UTF-8 text: tags and
// the contents of script and style elements dropped, character references
// decoded, runs of white space made one space, trimmed.
std::string PlainText(std::string_view projectText);

// The plain text cut to at most `limit` characters at a word boundary,
// with "..." when it was cut.
std::string ShortenText(std::string_view utf8, size_t limit);

// The ISO 4217 code the currency setting names ("EUR", "€", "Euro" give
// EUR), or "" when it names none that is known.
std::string CurrencyCode(std::string_view currencySetting);

// The shop's web address when the web address setting (project text)
// holds an absolute http or https address (with a trailing '/'), else "".
std::string ShopBaseAddress(std::string_view webAddressSetting);

// Whether the host of a web address setting is ASCII (international host
// names must be given in their xn-- form; ShopBaseAddress refuses others).
bool AddressHostIsAscii(std::string_view webAddressSetting);

// Whether a base address (as ShopBaseAddress gives it) names a folder below
// the host's root, where crawlers never look for robots.txt.
bool AddressHasPath(const std::string& base);

// The host's root of a base address: "https://example.com/" for
// "https://example.com/shop/".
std::string AddressHostRoot(const std::string& base);

// A file name as it goes into an address: every byte outside the
// unreserved set percent-encoded (the name is UTF-8).
std::string UrlPathSegment(std::string_view fileName);

// One product as the search files see it.
struct ProductFacts {
  const CatalogNode* node = nullptr;
  std::string page;     // "home_1_2.htm"
  std::string picture;  // file name of its picture in the shop, or ""
};

// The JSON-LD script element of a product's detail page. `base` is the
// shop's address or "" (then every address in it is relative).
std::string ProductJsonLd(const ShopProject& project, const ProductFacts& product, const std::string& base);

// A step of a category page's trail: name (project text) and page file.
struct Crumb {
  std::string name;
  std::string page;
};
// The JSON-LD BreadcrumbList of a category page, from the root to the page.
std::string BreadcrumbJsonLd(const std::vector<Crumb>& trail, const std::string& base);

// The head tags of a page: its description, and with a web address its
// canonical link; the Open Graph card in any case (addresses only with a
// web address), one tag a line, without a line end after the last one.
// `title` and `description` are project text, `image` a file name in the
// shop or "".
struct PageFacts {
  std::string page;  // "home_1.htm"
  std::string title;
  std::string description;
  std::string image;
  bool product = false;
};
std::string HeadTags(const PageFacts& page, const std::string& base);

// One page of the sitemap: its file name and its modification time.
struct SitemapEntry {
  std::string page;
  std::time_t modified = 0;
};
// sitemap.xml (sitemaps.org protocol) for the pages under `base`.
std::string SitemapXml(const std::vector<SitemapEntry>& pages, const std::string& base);
// robots.txt naming the sitemap; the basket and order pages are not for crawlers.
std::string RobotsTxt(const std::string& base);

// feed.xml: an RSS 2.0 product feed with the shopping fields, one item per
// product. `currency` is an ISO 4217 code.
std::string MerchantFeedXml(const ShopProject& project, const std::vector<ProductFacts>& products,
                            const std::string& base, const std::string& currency);

}  // namespace marlevo
