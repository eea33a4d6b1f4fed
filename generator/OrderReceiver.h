// Orders that reach the trader without the shopper's mail program. With
// "Receive orders on my web space (PHP)" on, a build writes order.php (the
// receiver, copied from the template folder) and orderdata.php (the shop's
// own price list and order settings, which order.php reads), and the order
// page posts its orders to order.php. orderdata.php is PHP code: included
// by order.php it returns an array; requested by itself it answers
// "404 Not Found" and shows nothing. Nothing in it is secret either (every
// price, option and the order address are on the shop's pages), so a web
// space without PHP that serves it as text gives nothing away.
// The payment link ("Pay now") belongs here too: the order page and
// order.php both fill it in.
#pragma once

#include <string>
#include <vector>

#include "generator/BuildState.h"
#include "generator/PriceList.h"
#include "generator/TemplateEngine.h"

namespace marlevo {

class ShopProject;

// The order settings of one build, as checked.
struct OrderSetup {
  bool receiver = false;  // order.php and orderdata.php are written, the page posts there
  std::string subject;    // the order mail's subject before its number (Windows-1252)
  std::string payLink;    // a usable web address with {amount}, {currency}, {order}, or ""
  int payOption = -1;     // the position in orderpay that the link belongs to
};

// Reads the project's order settings. A payment link that cannot be used
// and a receiver without a usable order address are shown (caption
// "Error") and left out; the build goes on.
OrderSetup CheckOrderSetup(const ShopProject& project, OutputContext& out);

// Whether `link` can be a payment address: http:// or https://, a host,
// no spaces, quotes or angle brackets.
bool UsablePaymentLink(const std::string& link);

// The pairs that tell the order page where to send and what to pay:
// %%RECEIVER%%, %%PAYLINK%%, %%PAYOPTION%%, %%ORDERSUBJECT%%, each a value
// that may stand inside a double-quoted attribute.
void AddOrderPairs(ReplacementList& list, const OrderSetup& setup);

// The text of orderdata.php (UTF-8): the setup, the option lists with
// their costs in cents (as the pages got them), the listed products under
// their keys with page, name, article number and price in cents (as the
// catalogue walk listed them for prices.js), and `frame`, the page that order.php puts its
// answers into at "%%ORDERPAGE%%" (Windows-1252, as WrapInHome makes it),
// and the language of its answers ("en" or "de").
std::string OrderDataText(const ShopProject& project, const OrderSetup& setup, const std::string& frame,
                          const std::vector<PriceListEntry>& products, const std::string& language,
                          const std::vector<long long>& shipCents, const std::vector<long long>& payCents);

// Writes order.php and orderdata.php into the shop, each with the change
// check, after the catalogue walk has listed the products; failures are
// shown and the build goes on.
void WriteOrderReceiver(BuildState& build, const OrderSetup& setup, const std::string& frame);

}  // namespace marlevo
