// The names of the files a shop consists of. The pages and the logo carry
// the same name in the template folder and in the built shop; the visitors'
// links, the publish's upload order and the build's list of its own files
// all take their names from here.
#pragma once

namespace marlevo {

// The frame of the shop, the page a visitor opens first.
inline constexpr const char* kIndexPage = "index.htm";
// The catalogue's root page; also the template of every catalogue and content page.
inline constexpr const char* kHomePage = "home.htm";
// The file stem of the catalogue pages: "home", "home_1", "home_1_2"...
inline constexpr const char* kCataloguePageStem = "home";
// The order form and the basket.
inline constexpr const char* kOrderPage = "bestellen.htm";
inline constexpr const char* kBasketPage = "warenkorb.htm";
// The caption strip of the frame.
inline constexpr const char* kCaptionPage = "caption.htm";
// The content pages: trading conditions, welcome, contact. Their templates
// are also File/New's default texts.
inline constexpr const char* kConditionsPage = "agbs.htm";
inline constexpr const char* kWelcomePage = "willkommen.htm";
inline constexpr const char* kContactPage = "kontakt.htm";
// The logo picture (File/New's default in the template folder) and the favicon made from it.
inline constexpr const char* kLogoFile = "logo.jpg";
inline constexpr const char* kFaviconFile = "favicon.ico";
// The style sheet and the script every page links.
inline constexpr const char* kShopStyle = "shop.css";
inline constexpr const char* kShopScript = "shop.js";
// The prices the pages publish, for the basket's check.
inline constexpr const char* kPriceListFile = "prices.js";
// The file for price-research portals.
inline constexpr const char* kPricePortalFile = "info.csv";
// For search engines and shopping portals.
inline constexpr const char* kSitemapFile = "sitemap.xml";
inline constexpr const char* kRobotsFile = "robots.txt";
inline constexpr const char* kFeedFile = "feed.xml";
// Tells Apache that the pages are UTF-8, whatever the host's default.
inline constexpr const char* kCharsetFile = ".htaccess";
// The order receiver on the web space and its settings.
inline constexpr const char* kOrderReceiverFile = "order.php";
inline constexpr const char* kOrderDataFile = "orderdata.php";
// The shop graphics copied from the template folder.
inline constexpr const char* kShopGraphics[] = {"folder.gif", "updir.gif", "item.gif", "basket.gif", "delitem.gif"};

}  // namespace marlevo
