/*
 * Turns project texts, which are Windows-1252 and may hold HTML, into what search engines and
 * shopping portals read: JSON-LD, head tags, a sitemap, robots.txt and a product feed. PlainText
 * comes first and gives UTF-8 without markup, ShortenText may cut that, and JsonString, XmlText or
 * HtmlAttribute escapes it last, so a cut can't split an escape. The builders take a base address
 * in the form ShopBaseAddress gives, ending in "/", and Absolute adds the encoded file name to it.
 * Calls share nothing but constant tables.
 */
#include "generator/SearchData.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "project/TextConversions.h"
#include "platform/Cp1252.h"
#include "project/ShopProject.h"

namespace marlevo {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// The code point at `i` (advanced past it); malformed sequences, overlong
// forms and surrogates give U+FFFD and advance one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  // The number of bytes that must follow the lead byte. 0xC0, 0xC1 and everything above 0xF4 can't
  // start a valid sequence, nor can a continuation byte, so they give -1.
  const int n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
  if (n < 0 || i + static_cast<size_t>(n) >= s.size()) {
    ++i;
    return kReplacement;
  }
  // The mask keeps the lead byte's own bits: five, four or three for n = 1, 2, 3. For E2 82 AC the
  // value grows from 0x2 to 0x82 to 0x20AC, the euro sign.
  uint32_t cp = c & (0x3F >> n);
  for (int k = 1; k <= n; ++k) {
    const unsigned char t = b(i + k);
    if ((t & 0xC0) != 0x80) {
      // Only the lead byte is passed over, so the byte that broke the sequence is read again as a
      // start of its own.
      ++i;
      return kReplacement;
    }
    cp = cp << 6 | (t & 0x3F);
  }
  // The smallest value that needs this length. E0 80 AF would give 0x2F, which is below 0x800 and
  // so refused as overlong.
  const uint32_t min = n == 1 ? 0x80 : n == 2 ? 0x800 : 0x10000;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<size_t>(n) + 1;
  return cp;
}

// Holds 16 bits only; a code point from 0x10000 up must be split into two surrogates before it
// comes here.
std::string Hex4(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(v & 0xFFFF));
  return buf;
}

// The characters XML 1.0 permits. Others can't be written even as a reference, so callers drop
// them. U+FFFD is permitted, so the mark for a malformed byte stays visible.
bool XmlAllowed(uint32_t cp) {
  return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
         cp >= 0x10000;
}

// Named character references a trader's HTML commonly holds.
struct NamedEntity {
  const char* name;
  uint32_t cp;
};
// Names are compared with their letter case, since "auml" and "Auml" are different letters.
constexpr NamedEntity kEntities[] = {
    {"amp", '&'},       {"lt", '<'},        {"gt", '>'},        {"quot", '"'},      {"apos", '\''},
    {"nbsp", 0xA0},     {"auml", 0xE4},     {"ouml", 0xF6},     {"uuml", 0xFC},     {"Auml", 0xC4},
    {"Ouml", 0xD6},     {"Uuml", 0xDC},     {"szlig", 0xDF},    {"euro", 0x20AC},   {"copy", 0xA9},
    {"reg", 0xAE},      {"trade", 0x2122},  {"eacute", 0xE9},   {"egrave", 0xE8},   {"agrave", 0xE0},
    {"aacute", 0xE1},   {"ccedil", 0xE7},   {"ntilde", 0xF1},   {"hellip", 0x2026}, {"ndash", 0x2013},
    {"mdash", 0x2014},  {"laquo", 0xAB},    {"raquo", 0xBB},    {"bdquo", 0x201E},  {"ldquo", 0x201C},
    {"rdquo", 0x201D},  {"lsquo", 0x2018},  {"rsquo", 0x2019},  {"sbquo", 0x201A},  {"deg", 0xB0},
    {"times", 0xD7},    {"middot", 0xB7},   {"bull", 0x2022},   {"sup2", 0xB2},     {"frac12", 0xBD},
};

// Decodes the character reference at `i` ('&'); on success appends it and
// advances past the ';'.
bool DecodeReference(std::string_view s, size_t& i, std::string& out) {
  // Allows at most 11 characters between "&" and ";", so a plain "&" in a sentence is not paired
  // with a distant semicolon. On every false return `i` and `out` are unchanged, and the caller
  // copies the "&" as text.
  const size_t semi = s.find(';', i + 1);
  if (semi == std::string_view::npos || semi - i > 12) return false;
  const std::string_view body = s.substr(i + 1, semi - i - 1);
  uint32_t cp = 0;
  if (body.size() >= 2 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (char d : digits) {
      const int v = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                    : hex && std::isxdigit(static_cast<unsigned char>(d))
                        ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                        : -1;
      if (v < 0) return false;
      cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(v);
      // Checked after each digit, so a long run of digits can't overflow: the next step is at most
      // 0x10FFFF * 16 + 15, which fits in 32 bits.
      if (cp > 0x10FFFF) return false;
    }
    if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  } else {
    bool found = false;
    for (const NamedEntity& e : kEntities) {
      if (body == e.name) {
        cp = e.cp;
        found = true;
        break;
      }
    }
    if (!found) return false;
  }
  AppendUtf8(out, cp);
  i = semi + 1;
  return true;
}

// `word` must be in lower case, and `at` no greater than the size of `s`, because the subtraction
// is unsigned.
bool StartsWithNoCase(std::string_view s, size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[at + k])) != word[k]) return false;
  return true;
}

// With an empty base the result is a relative address, just the encoded file name.
std::string Absolute(const std::string& base, const std::string& file) {
  return base.empty() ? UrlPathSegment(file) : base + UrlPathSegment(file);
}

std::string TwoDecimalsPoint(double v) { return TwoDecimals(v, '.'); }

// Shopping portals take ids of at most this many characters.
constexpr size_t kFeedIdLimit = 50;

// The first `limit` characters of UTF-8 text, cut between characters.
std::string CutText(std::string_view utf8, size_t limit) {
  // Counts characters but returns whole byte sequences; text shorter than the limit comes back
  // complete.
  size_t i = 0;
  for (size_t count = 0; i < utf8.size() && count < limit; ++count) NextCodePoint(utf8, i);
  return std::string(utf8.substr(0, i));
}

// A stable identifier of a product for the feed: its article number, or a
// hash of its name when it has none.
std::string FeedId(const CatalogNode& node) {
  // An article number that is only markup or white space counts as none. The fallback is the
  // FNV-1a hash of the name's bytes, so it survives a rebuild but changes with the name, and equal
  // names give equal ids; MerchantFeedXml tells those apart.
  const std::string& sku = node.Product->ArticleNumber;
  if (!PlainText(sku).empty()) return PlainText(sku);
  uint32_t h = 2166136261u;
  for (unsigned char c : node.Text) h = (h ^ c) * 16777619u;
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%08X", static_cast<unsigned>(h));
  return buf;
}

std::string ProductDescription(const ProductRecord& r) {
  // The test comes after PlainText, so a description of empty tags alone also falls back to the
  // short one.
  std::string text = PlainText(r.Description);
  if (text.empty()) text = PlainText(r.ShortDescription);
  return text;
}

}  // namespace

// The result is ASCII only. "<", ">" and "&" are escaped as well, because the JSON is placed
// inside a script element that a "</script>" in a product name would otherwise end.
std::string JsonString(std::string_view utf8) {
  std::string out = "\"";
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, i);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || cp == '<' || cp == '>' || cp == '&' || (cp >= 0x7F && cp < 0x10000)) {
          out += Hex4(cp);
        } else if (cp >= 0x10000) {
          // JSON escapes hold 16 bits, so a larger code point becomes a surrogate pair. For
          // U+1F600, v is 0xF600: the upper ten bits give D83D and the lower ten DE00.
          const uint32_t v = cp - 0x10000;
          out += Hex4(0xD800 + (v >> 10));
          out += Hex4(0xDC00 + (v & 0x3FF));
        } else {
          out += static_cast<char>(cp);
        }
    }
  }
  return out + "\"";
}

// Fits both element content and attribute values, as both kinds of quote are escaped. Other
// characters stay UTF-8, which the XML headers written below declare.
std::string XmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, i);
    if (!XmlAllowed(cp)) continue;
    switch (cp) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: AppendUtf8(out, cp);
    }
  }
  return out;
}

// Gives ASCII only, so it reads the same in a page of any character set: the euro sign becomes
// &#8364;. An apostrophe is left alone, so the value must stand in double quotes. Line breaks and
// tabs become spaces, other control characters vanish.
std::string HtmlAttribute(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint32_t cp = NextCodePoint(utf8, i);
    if (!XmlAllowed(cp) || cp == '\t' || cp == '\n' || cp == '\r') {
      if (cp == '\t' || cp == '\n' || cp == '\r') out += ' ';
      continue;
    }
    if (cp == '&') out += "&amp;";
    else if (cp == '<') out += "&lt;";
    else if (cp == '>') out += "&gt;";
    else if (cp == '"') out += "&quot;";
    else if (cp < 0x80) out += static_cast<char>(cp);
    else out += "&#" + std::to_string(cp) + ";";
  }
  return out;
}

// Works in two passes: the first removes elements and decodes references, the second collapses
// white space. A decoded character is not read again, so "&lt;b&gt;" comes out as the text "<b>".
// The result can therefore hold "<" and "&" and must be escaped for wherever it goes.
std::string PlainText(std::string_view projectText) {
  const std::string s = Cp1252ToUtf8(projectText);
  std::string text;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '<') {
      // An element: skipped; a script or style element with its contents.
      for (const char* raw : {"script", "style"}) {
        if (StartsWithNoCase(s, i + 1, raw)) {
          const std::string close = std::string("</") + raw;
          size_t end = i;
          // Looks for the matching end tag only, so a "<" or another tag inside the script doesn't
          // end the skipping. Without an end tag the rest of the text is dropped.
          while ((end = s.find("</", end + 1)) != std::string::npos && !StartsWithNoCase(s, end, close)) {
          }
          i = end == std::string::npos ? s.size() : end;
          break;
        }
      }
      const size_t gt = s.find('>', i);
      i = gt == std::string::npos ? s.size() : gt + 1;
      // The space keeps words apart that only a tag divided: "red<br>blue" gives "red blue".
      text += ' ';
      continue;
    }
    if (c == '&' && DecodeReference(s, i, text)) continue;
    text += c;
    ++i;
  }
  // White space (and no-break spaces) collapsed.
  std::string out;
  bool space = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A no-break space is the two bytes C2 A0 in UTF-8. Both must match, because C2 also starts
    // other characters.
    const bool nbsp = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || nbsp) {
      if (nbsp) ++i;
      // A space is only noted here and written before the next visible character, so none is left
      // at the start or the end.
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += static_cast<char>(c);
  }
  return out;
}

// The limit counts characters, not bytes, and the three dots come on top of it. The cut goes back
// to the last space seen: "red cotton shirt" with limit 6 gives "red...". Without a space it falls
// at the limit itself. Text of exactly the limit is returned whole.
std::string ShortenText(std::string_view utf8, size_t limit) {
  size_t count = 0, i = 0, lastSpace = std::string_view::npos;
  while (i < utf8.size()) {
    if (count == limit) {
      const size_t cut = lastSpace != std::string_view::npos ? lastSpace : i;
      return std::string(utf8.substr(0, cut)) + "...";
    }
    if (utf8[i] == ' ') lastSpace = i;
    NextCodePoint(utf8, i);
    ++count;
  }
  return std::string(utf8);
}

std::string CurrencyCode(std::string_view setting) {
  // PlainText first, so the Windows-1252 euro byte and "&euro;" both arrive as the same UTF-8
  // bytes that the alias table holds. The tables are in upper case to match the next step.
  std::string s = PlainText(setting);
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  struct Alias {
    const char* text;
    const char* code;
  };
  static constexpr Alias kAliases[] = {
      {"\xE2\x82\xAC", "EUR"}, {"EURO", "EUR"},      {"$", "USD"},       {"US$", "USD"},
      {"DOLLAR", "USD"},       {"US-DOLLAR", "USD"}, {"\xC2\xA3", "GBP"}, {"POUND", "GBP"},
      {"SFR", "CHF"},          {"SFR.", "CHF"},      {"FR.", "CHF"},     {"\xC2\xA5", "JPY"},
      {"YEN", "JPY"},          {"Z\xC5\x81", "PLN"},                     {"K\xC4\x8C", "CZK"},
  };
  for (const Alias& a : kAliases)
    if (s == a.text) return a.code;
  static constexpr const char* kCodes[] = {"EUR", "USD", "GBP", "CHF", "JPY", "SEK", "NOK", "DKK", "PLN", "CZK",
                                           "HUF", "RON", "BGN", "CAD", "AUD", "NZD", "CNY", "INR", "TRY", "ISK",
                                           "HRK", "RUB", "UAH", "BRL", "MXN", "ZAR", "SGD", "HKD", "KRW", "ILS"};
  for (const char* code : kCodes)
    if (s == code) return code;
  // An unknown currency gives "", and ProductJsonLd then leaves the currency out instead of
  // printing the setting's text.
  return "";
}

// Gives either "" or an absolute ASCII address ending in "/". The scheme must be written in lower
// case, and white space, quotes or angle brackets refuse the whole setting.
std::string ShopBaseAddress(std::string_view webAddressSetting) {
  std::string url = Cp1252ToUtf8(webAddressSetting);
  const bool absolute = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!absolute || url.find_first_of(" \t\r\n\"<>") != std::string::npos) return "";
  const size_t host = url.find("://") + 3;
  if (host >= url.size() || url[host] == '/') return "";
  // Must come before the search for the path: with a slash at the end, `path` is always found,
  // even for a bare host.
  if (url.back() != '/') url += '/';
  // A host name must be ASCII (an international one in its xn-- form);
  // the path's other bytes are percent-encoded, so every address that the
  // search files and head tags carry is plain ASCII.
  const size_t path = url.find('/', host);
  for (size_t i = host; i < path; ++i)
    if (static_cast<unsigned char>(url[i]) >= 0x80) return "";
  std::string out = url.substr(0, path);
  for (size_t i = path; i < url.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(url[i]);
    // Only bytes from 0x80 up are encoded, so a "%" already in the path is not encoded twice. A
    // "ü" in the path is C3 BC by now and becomes %C3%BC.
    if (c >= 0x80) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool AddressHostIsAscii(std::string_view webAddressSetting) {
  const std::string url = Cp1252ToUtf8(webAddressSetting);
  const size_t scheme = url.find("://");
  // Without a scheme there is no host to judge, so the answer is true; this function alone doesn't
  // show that an address is usable.
  if (scheme == std::string::npos) return true;
  const size_t end = url.find('/', scheme + 3);
  for (size_t i = scheme + 3; i < url.size() && i < end; ++i)
    if (static_cast<unsigned char>(url[i]) >= 0x80) return false;
  return true;
}

// Keeps scheme, host and the first slash after them. Text without "://" gives "".
std::string AddressHostRoot(const std::string& base) {
  const size_t scheme = base.find("://");
  if (scheme == std::string::npos) return "";
  const size_t slash = base.find('/', scheme + 3);
  return slash == std::string::npos ? base + '/' : base.substr(0, slash + 1);
}

// Expects a base that ends in "/"; for one that is only a host with its slash, root and base are
// equal and the answer is false.
bool AddressHasPath(const std::string& base) { return !base.empty() && AddressHostRoot(base) != base; }

// Encodes "/" too, so a name always stays one segment: "a b.htm" becomes "a%20b.htm".
std::string UrlPathSegment(std::string_view fileName) {
  std::string out;
  for (unsigned char c : fileName) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// The node must have a product record, as it is read without a test. Optional values are left out
// when empty, so no property appears with an empty string.
std::string ProductJsonLd(const ShopProject& project, const ProductFacts& product, const std::string& base) {
  const ProductRecord& r = *product.node->Product;
  const std::string page = Absolute(base, product.page);
  std::string json = "{\"@context\":\"https://schema.org\",\"@type\":\"Product\"";
  json += ",\"name\":" + JsonString(PlainText(product.node->Text));
  const std::string description = ProductDescription(r);
  if (!description.empty()) json += ",\"description\":" + JsonString(description);
  const std::string sku = PlainText(r.ArticleNumber);
  if (!sku.empty()) json += ",\"sku\":" + JsonString(sku);
  if (!product.picture.empty()) json += ",\"image\":[" + JsonString(Absolute(base, product.picture)) + "]";
  json += ",\"url\":" + JsonString(page);
  json += ",\"offers\":{\"@type\":\"Offer\",\"price\":" + JsonString(TwoDecimalsPoint(r.Price));
  const std::string currency = CurrencyCode(project.WaehrED);
  if (!currency.empty()) json += ",\"priceCurrency\":" + JsonString(currency);
  json += ",\"availability\":\"https://schema.org/InStock\",\"url\":" + JsonString(page) + "}}";
  return "<script type=\"application/ld+json\">" + json + "</script>";
}

std::string BreadcrumbJsonLd(const std::vector<Crumb>& trail, const std::string& base) {
  std::string json = "{\"@context\":\"https://schema.org\",\"@type\":\"BreadcrumbList\",\"itemListElement\":[";
  for (size_t k = 0; k < trail.size(); ++k) {
    if (k) json += ',';
    // Positions start at 1, as schema.org lists count them, while the trail's index starts at 0.
    json += "{\"@type\":\"ListItem\",\"position\":" + std::to_string(k + 1) +
            ",\"name\":" + JsonString(PlainText(trail[k].name)) +
            ",\"item\":" + JsonString(Absolute(base, trail[k].page)) + "}";
  }
  return "<script type=\"application/ld+json\">" + json + "]}</script>";
}

std::string HeadTags(const PageFacts& page, const std::string& base) {
  const std::string title = HtmlAttribute(PlainText(page.title));
  // Shortened before escaping, so the 160 characters are those a reader sees and no reference such
  // as "&amp;" is cut in half.
  const std::string description = HtmlAttribute(ShortenText(PlainText(page.description), 160));
  std::string tags;
  if (!description.empty()) tags += "<meta name=\"description\" content=\"" + description + "\">\r\n";
  if (!base.empty()) tags += "<link rel=\"canonical\" href=\"" + HtmlAttribute(Absolute(base, page.page)) + "\">\r\n";
  tags += "<meta property=\"og:type\" content=\"" + std::string(page.product ? "product" : "website") + "\">\r\n";
  tags += "<meta property=\"og:title\" content=\"" + title + "\">\r\n";
  if (!description.empty()) tags += "<meta property=\"og:description\" content=\"" + description + "\">\r\n";
  // These addresses must be absolute, so without a base they are left out, like the canonical link
  // above.
  if (!base.empty()) {
    tags += "<meta property=\"og:url\" content=\"" + HtmlAttribute(Absolute(base, page.page)) + "\">\r\n";
    if (!page.image.empty())
      tags += "<meta property=\"og:image\" content=\"" + HtmlAttribute(Absolute(base, page.image)) + "\">\r\n";
  }
  // The type and title tags are written for every page, so there are always two bytes to take off.
  tags.resize(tags.size() - 2);  // the page's own line end follows
  return tags;
}

std::string SitemapXml(const std::vector<SitemapEntry>& pages, const std::string& base) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (const SitemapEntry& e : pages) {
    xml += "<url><loc>" + XmlText(Absolute(base, e.page)) + "</loc>";
    // A time of 0 or less means the date is not known, and the entry goes without one. The time is
    // printed in UTC, which the "Z" states.
    if (e.modified > 0) {
      std::tm tm{};
      gmtime_r(&e.modified, &tm);
      char when[32];
      std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &tm);
      xml += std::string("<lastmod>") + when + "</lastmod>";
    }
    xml += "</url>\n";
  }
  return xml + "</urlset>\n";
}

// The Disallow paths count from the host's root, while the Sitemap line needs a full address, so
// `base` must not be empty.
std::string RobotsTxt(const std::string& base) {
  return "User-agent: *\n"
         "Disallow: /warenkorb.htm\n"
         "Disallow: /bestellen.htm\n"
         "\n"
         "Sitemap: " +
         base + "sitemap.xml\n";
}

// `currency` goes into the feed unescaped, so it must be a plain code such as CurrencyCode
// returns. Every product's node must have a record.
std::string MerchantFeedXml(const ShopProject& project, const std::vector<ProductFacts>& products,
                            const std::string& base, const std::string& currency) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<rss version=\"2.0\" xmlns:g=\"http://base.google.com/ns/1.0\">\n<channel>\n";
  xml += "<title>" + XmlText(PlainText(project.CaptionEd)) + "</title>\n";
  xml += "<link>" + XmlText(base) + "</link>\n";
  xml += "<description>" + XmlText(PlainText(project.DescEd)) + "</description>\n";
  std::set<std::string> ids;
  for (const ProductFacts& p : products) {
    const ProductRecord& r = *p.node->Product;
    // An id stands for one product only: a repeated one gets a suffix. The
    // limit applies before the comparison, and the suffix stays within it,
    // so two ids that differ only past the limit still come out apart.
    const std::string stem = CutText(FeedId(*p.node), kFeedIdLimit);
    std::string id = stem;
    // Numbers rise until the id is free. A second "A1" becomes "A1-2"; a repeated stem of 50
    // characters keeps its first 48 and gets "-2", so it is 50 long again.
    for (int n = 2; ids.count(id); ++n) {
      const std::string suffix = "-" + std::to_string(n);
      id = CutText(stem, kFeedIdLimit - suffix.size()) + suffix;
    }
    ids.insert(id);
    xml += "<item>\n";
    xml += "<g:id>" + XmlText(id) + "</g:id>\n";
    xml += "<title>" + XmlText(ShortenText(PlainText(p.node->Text), 150)) + "</title>\n";
    const std::string description = ProductDescription(r);
    // The name stands in for a missing description, so the element is never left out. The cut
    // comes before the escaping, so escapes don't count towards the limit.
    xml += "<description>" + XmlText(ShortenText(description.empty() ? PlainText(p.node->Text) : description, 5000)) +
           "</description>\n";
    xml += "<link>" + XmlText(Absolute(base, p.page)) + "</link>\n";
    if (!p.picture.empty()) xml += "<g:image_link>" + XmlText(Absolute(base, p.picture)) + "</g:image_link>\n";
    xml += "<g:price>" + TwoDecimalsPoint(r.Price) + " " + currency + "</g:price>\n";
    xml += "<g:availability>in_stock</g:availability>\n";
    xml += "<g:condition>new</g:condition>\n";
    // The items carry no GTIN, MPN or brand, and this element says so.
    xml += "<g:identifier_exists>no</g:identifier_exists>\n";
    xml += "</item>\n";
  }
  return xml + "</channel>\n</rss>\n";
}

}  // namespace marlevo
