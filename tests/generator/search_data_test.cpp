/*
 * Checks how trader text, currency settings and the shop's address become the strings that search
 * engines and portals read. Trader text starts as Windows-1252 HTML, PlainText turns it into
 * UTF-8, and the JSON, XML, attribute and URL functions each escape UTF-8 for their own target.
 * The last two tests look at assembled output, the head tags of a page and the ids of a product
 * feed. The tests share no state, and the table-driven ones name the failing row.
 */
#include "generator/SearchData.h"

#include <gtest/gtest.h>

#include <set>

#include "project/ShopProject.h"

namespace marlevo {
namespace {

TEST(SearchData, JsonStringsCannotEndTheirScriptOrCarryRawBytes) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "\"plain\""},
      {"</script><b>\"x\"", "\"\\u003c/script\\u003e\\u003cb\\u003e\\\"x\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"line\r\nnext\ttab\x01", "\"line\\r\\nnext\\ttab\\u0001\""},
      {"T&C", "\"T\\u0026C\""},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", "\"Gr\\u00fc\\u00dfe \\u20ac\""},
      {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},                 // outside the basic plane: a surrogate pair
      {"bad \xFF \xED\xA0\x80 end", "\"bad \\ufffd \\ufffd\\ufffd\\ufffd end\""},  // malformed, encoded surrogate
      {"cut \xE2\x82", "\"cut \\ufffd\\ufffd\""},
  };
  // Output is pure ASCII. U+1F600 less 0x10000 is 0xF600, whose upper ten bits give d83d and lower
  // ten de00. Malformed input yields one replacement per byte, so the three bytes of the encoded
  // surrogate give three and the cut sequence gives two.
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.in), c.out) << c.in;
}

TEST(SearchData, XmlAndAttributeTextEscapeWhatTheyMust) {
  // XML 1.0 forbids most control characters even in escaped form, so 0x01 and 0x0B are dropped
  // while the tab stays.
  EXPECT_EQ(XmlText("a<b>&\"c'\x01\x0b\tok"), "a&lt;b&gt;&amp;&quot;c&apos;\tok");
  EXPECT_EQ(XmlText("\xC3\xA4\xFF"), "\xC3\xA4\xEF\xBF\xBD");
  // CR and LF each turn into a space, hence two at the end; the u-umlaut becomes its code point,
  // 252.
  EXPECT_EQ(HtmlAttribute("Tee \"gr\xC3\xBCn\" <b>&\r\n"), "Tee &quot;gr&#252;n&quot; &lt;b&gt;&amp;  ");
}

TEST(SearchData, PlainTextOfTraderHtml) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"<b>Bold</b> and <i>italic</i>", "Bold and italic"},
      {"  many \r\n  spaces\t ", "many spaces"},
      {"Gr\xFC\xDF" "e \x80", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"},  // Windows-1252 bytes
      {"&auml;&amp;&#937;&#x65E5;&nbsp;x&unknown;", "\xC3\xA4&\xCE\xA9\xE6\x97\xA5 x&unknown;"},
      {"before<script>var a = '<b>';</script>after", "before after"},
      {"<STYLE>p{}</STYLE>text", "text"},
      {"open <tag without end", "open"},
      {"&#0;&#xD800;&#99999999;", "\xEF\xBF\xBD\xEF\xBF\xBD&#99999999;"},
  };
  // Character references out of Unicode's range stay as typed, while zero and a lone surrogate
  // become U+FFFD. A removed script still separates the words around it, and an unclosed tag
  // swallows the rest.
  for (const auto& c : cases) EXPECT_EQ(PlainText(c.in), c.out) << c.in;
  // Nine characters would end inside "three", so the cut moves back to the last whole word. The
  // dots are not counted: the result has ten characters.
  EXPECT_EQ(ShortenText("one two three", 9), "one two...");
  EXPECT_EQ(ShortenText("one two", 7), "one two");
  // The limit counts characters, not bytes: two umlauts are four bytes. With no space to fall back
  // to, the word itself is cut.
  EXPECT_EQ(ShortenText("\xC3\xA4\xC3\xA4\xC3\xA4", 2), "\xC3\xA4\xC3\xA4...");
}

TEST(SearchData, CurrencySettingsAndTheirCodes) {
  const struct {
    const char* setting;
    const char* code;
  } cases[] = {
      {"EUR", "EUR"}, {"\x80", "EUR"},  {"Euro", "EUR"}, {" eur ", "EUR"}, {"&euro;", "EUR"},
      {"USD", "USD"}, {"$", "USD"},     {"\xA3", "GBP"}, {"sFr.", "CHF"}, {"CHF", "CHF"},
      {"", ""},       {"Taler", ""},    {"EU", ""},      {"XYZ", ""},
  };
  // The single bytes 0x80 and 0xA3 are the euro and pound signs of Windows-1252. Three capital
  // letters are not enough for a code: XYZ gives an empty result, like Taler.
  for (const auto& c : cases) EXPECT_EQ(CurrencyCode(c.setting), c.code) << c.setting;
}

TEST(SearchData, OnlyAnAbsoluteWebAddressIsTheShopsAddress) {
  const struct {
    const char* path;
    const char* base;
  } cases[] = {
      {"https://shop.example.com/", "https://shop.example.com/"},
      {"http://example.com/shop", "http://example.com/shop/"},
      {"www.example.com/", ""},
      {"", ""},
      {"https:///nohost", ""},
      {"https://a b/", ""},
      {"ftp://example.com/", ""},
  };
  // A missing final slash is added, so that a file name can be appended directly to the base.
  for (const auto& c : cases) EXPECT_EQ(ShopBaseAddress(c.path), c.base) << c.path;
  // robots.txt belongs at the host's root: an address with a folder has a path.
  const struct {
    const char* base;
    const char* root;
    bool path;
  } roots[] = {
      {"https://shop.example.com/", "https://shop.example.com/", false},
      {"http://example.com:8080/", "http://example.com:8080/", false},
      {"http://example.com/shop/", "http://example.com/", true},
      {"https://example.com/a/b/", "https://example.com/", true},
      {"", "", false},
  };
  // A port belongs to the host root and does not count as a path; an empty base gives an empty
  // root and no path.
  for (const auto& c : roots) {
    EXPECT_EQ(AddressHostRoot(c.base), c.root) << c.base;
    EXPECT_EQ(AddressHasPath(c.base), c.path) << c.base;
  }
  EXPECT_EQ(UrlPathSegment("home_1.htm"), "home_1.htm");
  // Each UTF-8 byte is encoded separately, so one umlaut becomes %C3%A4.
  EXPECT_EQ(UrlPathSegment("b\xC3\xA4 d&.jpg"), "b%C3%A4%20d%26.jpg");
}

TEST(SearchData, HeadTagsNameAddressesOnlyWithAWebAddress) {
  const PageFacts page{"home_1.htm", "Tea \"fine\"", "<p>Green &amp; black</p>", "home_1.jpg", false};
  const std::string with = HeadTags(page, "https://s.example/");
  // The entity in the page's HTML is decoded before the text is escaped for the attribute;
  // otherwise it would read &amp;amp; here.
  EXPECT_NE(with.find("<meta name=\"description\" content=\"Green &amp; black\">"), std::string::npos);
  EXPECT_NE(with.find("<link rel=\"canonical\" href=\"https://s.example/home_1.htm\">"), std::string::npos);
  EXPECT_NE(with.find("<meta property=\"og:title\" content=\"Tea &quot;fine&quot;\">"), std::string::npos);
  EXPECT_NE(with.find("<meta property=\"og:image\" content=\"https://s.example/home_1.jpg\">"), std::string::npos);
  const std::string without = HeadTags(page, "");
  EXPECT_EQ(without.find("canonical"), std::string::npos);
  EXPECT_EQ(without.find("og:url"), std::string::npos);
  // Catches an absolute address in any tag, the picture's included, beyond the two names checked
  // above.
  EXPECT_EQ(without.find("://"), std::string::npos);
  EXPECT_NE(without.find("og:title"), std::string::npos);
  EXPECT_NE(without.substr(without.size() - 1), "\n");  // the page's own line end follows
}

// The feed's ids as they stand in feed.xml, in order.
std::vector<std::string> FeedIds(const std::string& xml) {
  std::vector<std::string> ids;
  for (size_t at = xml.find("<g:id>"); at != std::string::npos; at = xml.find("<g:id>", at + 1)) {
    // Six is the length of the opening tag.
    const size_t start = at + 6;
    ids.push_back(xml.substr(start, xml.find("</g:id>", start) - start));
  }
  return ids;
}

// A portal takes one item per id: every repeated id gets a suffix, and the
// suffix survives the id's length limit of 50 characters.
TEST(SearchData, FeedIdsStandForOneProductEach) {
  ShopProject project;
  CatalogNode* category = project.TreeView1.Root()->AddChild("C", kCategory);
  // The suffix "-2" takes two of the 50 characters, so only 48 of a cut number remain when it
  // repeats.
  const std::string a48(48, 'A'), a50(50, 'A');
  const struct {
    std::string articleNumber, name, id;  // id "": the name's own id, "+": the one before with "-2"
  } cases[] = {
      {"X", "Green tea", "X"},
      {"X", "Black tea", "X-2"},
      {"X-2", "White tea", "X-2-2"},  // its own number is taken already
      {"<b>X</b>", "Red tea", "X-3"},  // the same number once its markup is gone
      {"", "Mug", ""},
      {"", "Mug", "+"},                // the same name in another place: the same id from the name
      {a50 + "one", "Long one", a50},  // cut to the limit
      {a50 + "two", "Long two", a48 + "-2"},
  };
  std::vector<ProductFacts> products;
  for (const auto& c : cases) {
    CatalogNode* n = category->AddChild(c.name, kActiveProduct);
    n->Product = project.NewProductRecord();
    n->Product->ArticleNumber = c.articleNumber;
    products.push_back({n, "home_1_" + std::to_string(products.size() + 1) + ".htm", ""});
  }
  // The comparison below goes by index, so it relies on the feed keeping the order of the
  // products.
  const std::vector<std::string> ids = FeedIds(MerchantFeedXml(project, products, "https://s.example/", "EUR"));
  ASSERT_EQ(ids.size(), std::size(cases));
  for (size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The "+" row reads the id before it, so it must directly follow the row it repeats. For a
    // product without a number only the length of nine is checked, not the text.
    if (cases[i].id == "+") EXPECT_EQ(ids[i], ids[i - 1] + "-2");
    else if (cases[i].id.empty()) EXPECT_EQ(ids[i].size(), 9u) << ids[i];
    else EXPECT_EQ(ids[i], cases[i].id);
    EXPECT_LE(ids[i].size(), 50u);
  }
  // A set drops duplicates, so equal sizes prove that all ids differ, including those the rows
  // above compare only by length.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
}

}  // namespace
}  // namespace marlevo
