#include "generator/OrderReceiver.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "generator/FileCopy.h"
#include "generator/ItemList.h"
#include "generator/PaymentKinds.h"
#include "generator/SearchData.h"
#include "project/TextConversions.h"
#include "platform/Cp1252.h"
#include "project/MoneyText.h"
#include "project/ShopProject.h"
#include "project/ShopFileNames.h"

namespace marlevo {
namespace {

// A text as a single-quoted PHP literal, converted to UTF-8. Inside such a
// literal only the backslash and the quote are special.
std::string PhpText(const std::string& cp1252) {
  std::string out = "'";
  for (char c : Cp1252ToUtf8(cp1252)) {
    if (c == '\\' || c == '\'') out += '\\';
    out += c;
  }
  return out + "'";
}

// Whether the order address is one address that mail() can be given.
bool UsableOrderAddress(const std::string& address) {
  const size_t at = address.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= address.size()) return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F || c == ',' || c == ';' || c == '<' || c == '>' || c == '"') return false;
  return address.find('@', at + 1) == std::string::npos;
}

// An option list with each option's cost as the order page reads it and,
// for payments, what the option asks of the shopper as the order page asks
// it: the bank fields with direct debit (when they are collected), the card
// type with a card payment (when cards are collected).
std::string PhpOptions(const std::vector<OptionEntry>& options, const std::vector<long long>& cents,
                       const ShopProject* payments) {
  std::string out = "array(\n";
  for (size_t i = 0; i < options.size(); ++i) {
    const OptionEntry& o = options[i];
    const PaymentKind kind = payments ? PaymentKindOf(o.Name) : PaymentKind::kOther;
    const bool bank = kind == PaymentKind::kDebit && payments->bankcheck;
    const bool card = kind == PaymentKind::kCard && payments->kreditcheck;
    out += "    array('name' => " + PhpText(o.Name) + ", 'cents' => " + std::to_string(i < cents.size() ? cents[i] : 0) +
           ", 'bank' => " + (bank ? "true" : "false") + ", 'card' => " + (card ? "true" : "false") + "),\n";
  }
  return out + "  )";
}

// A price text of the pages ("12.50") in cents.
long long PriceCents(const std::string& text) {
  double value = 0;
  return ReadMoney(text, value).ok() ? std::llround(value * 100) : 0;
}

// One listed product under its key, as the catalogue walk listed it: its
// page, name, article number, price and VAT as the pages show them, and its
// properties with the values their select boxes offer.
std::string PhpProduct(const PriceListEntry& e) {
  double vat = 0;
  if (!ReadMoney(e.vat, vat).ok()) vat = 0;
  char vatText[32];
  std::snprintf(vatText, sizeof vatText, "%.2f", vat);
  for (char* c = vatText; *c; ++c)
    if (*c == ',') *c = '.';  // whatever LC_NUMERIC says
  std::string out = "    " + PhpText(e.key) + " => array('page' => " + PhpText(e.page) + ", 'name' => " +
                    PhpText(e.name) + ", 'art' => " + PhpText(e.articleNumber) +
                    ", 'cents' => " + std::to_string(PriceCents(e.price)) + ", 'vat' => " + vatText +
                    ", 'props' => array(";
  if (e.node && e.node->Product) {
    for (const ProductProperty& prop : e.node->Product->Properties) {
      out += "array(" + PhpText(prop.Name) + ", array(";
      for (const std::string& value : PropertyValues(prop.Values)) out += PhpText(value) + ", ";
      out += ")), ";
    }
  }
  return out + ")),\n";
}

}  // namespace

bool UsablePaymentLink(const std::string& link) {
  std::string lower;
  for (char c : link) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  size_t host = 0;
  if (lower.rfind("https://", 0) == 0) host = 8;
  else if (lower.rfind("http://", 0) == 0) host = 7;
  else return false;
  if (host >= link.size() || link[host] == '/') return false;
  for (unsigned char c : link)
    if (c <= ' ' || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
  return true;
}

OrderSetup CheckOrderSetup(const ShopProject& p, OutputContext& out) {
  OrderSetup s;
  const ExtensionSettings& ext = p.Extensions;
  s.subject = ext.Get(extkey::OrdersSubject);
  if (s.subject.empty()) s.subject = "Order from " + p.CaptionEd;
  if (ext.GetBool(extkey::OrdersReceiver)) {
    if (UsableOrderAddress(p.ordermail))
      s.receiver = true;
    else
      out.ReportFailure("Orders cannot be received on the web space without one e-mail address for orders "
                        "(\"Your eMail-Address:\" on the Order form page); order.php was not written.");
  }
  const std::string link = ext.Get(extkey::PaymentLink);
  if (link.empty()) return s;
  if (!UsablePaymentLink(link)) {
    out.ReportFailure("The payment link \"" + link +
                      "\" is not a web address beginning with https:// or http://; the shop has no Pay now link.");
    return s;
  }
  const std::string option = ext.Get(extkey::PaymentLinkOption);
  for (size_t i = 0; i < p.orderpay.size(); ++i) {
    if (p.orderpay[i].Name == option) {
      s.payLink = link;
      s.payOption = static_cast<int>(i);
      return s;
    }
  }
  out.ReportFailure("The payment option \"" + option +
                    "\" of the payment link is not in the list of payment options; the shop has no Pay now link.");
  return s;
}

void AddOrderPairs(ReplacementList& list, const OrderSetup& setup) {
  list.Add("%%RECEIVER%%", setup.receiver ? kOrderReceiverFile : "");
  // Attribute text in ASCII: the page stays as the template's code page has it.
  list.Add("%%PAYLINK%%", HtmlAttribute(Cp1252ToUtf8(setup.payLink)));
  list.Add("%%PAYOPTION%%", setup.payOption >= 0 ? std::to_string(setup.payOption) : "");
  list.Add("%%ORDERSUBJECT%%", HtmlAttribute(Cp1252ToUtf8(setup.subject)));
}

std::string OrderDataText(const ShopProject& p, const OrderSetup& setup, const std::string& frame,
                          const std::vector<PriceListEntry>& products, const std::string& language,
                          const std::vector<long long>& shipCents, const std::vector<long long>& payCents) {
  std::string cards = "array(";
  if (p.kreditcheck)
    for (const std::string& line : MemoLines(p.cards)) cards += PhpText(line) + ", ";
  cards += ")";
  std::string t;
  t += "<?php\n";
  t += "// The shop's order data, written with its pages; order.php reads it.\n";
  t += "// Requested by itself it answers \"404 Not Found\" and shows nothing.\n";
  t += "if (!defined('MARLEVO_ORDER')) { http_response_code(404); exit; }\n";
  t += "return array(\n";
  t += "  'version' => 1,\n";
  t += "  'language' => " + PhpText(language) + ",\n";
  t += "  'shop' => " + PhpText(p.CaptionEd) + ",\n";
  t += "  'to' => " + PhpText(p.ordermail) + ",\n";
  t += "  'subject' => " + PhpText(setup.subject) + ",\n";
  t += "  'currency' => " + PhpText(p.WaehrED) + ",\n";
  t += std::string("  'terms' => ") + (p.UseAGBSCheck ? "true" : "false") + ",\n";
  t += std::string("  'copy' => ") + (p.Extensions.GetBool(extkey::OrdersCopy) ? "true" : "false") + ",\n";
  t += std::string("  'news' => ") + (p.NewsCheck ? "true" : "false") + ",\n";
  t += "  'cards' => " + cards + ",\n";
  t += "  'shipping' => " + PhpOptions(p.ordership, shipCents, nullptr) + ",\n";
  t += "  'payment' => " + PhpOptions(p.orderpay, payCents, &p) + ",\n";
  t += "  'payLink' => " + PhpText(setup.payLink) + ",\n";
  t += "  'payLinkOption' => " + std::to_string(setup.payOption) + ",\n";
  // The trader's public order key: order.php seals a copy of each order to it.
  t += "  'bookKey' => " + PhpText(p.Extensions.GetBool("orders.book") ? p.Extensions.Get("orders.key") : "") + ",\n";
  t += "  'products' => array(\n";
  for (const PriceListEntry& e : products) t += PhpProduct(e);
  t += "  ),\n";
  t += "  'frame' => " + PhpText(frame) + ",\n";
  t += ");\n";
  return t;
}

void WriteOrderReceiver(BuildState& build, const OrderSetup& setup, const std::string& frame) {
  CopyTracked(build.out, build.TemplateFolder + kOrderReceiverFile, build.OutputFolder + kOrderReceiverFile);
  // The receiver answers in the language of the pages it stands beside.
  const std::string& pages = build.PageTemplates;
  const bool german = pages.size() >= 3 && pages.compare(pages.size() - 3, 3, "de_") == 0;
  WriteGeneratedFile(build.out, build.OutputFolder + kOrderDataFile,
                     OrderDataText(build.project, setup, frame, build.prices, german ? "de" : "en",
                                   build.shipCents, build.payCents));
}

}  // namespace marlevo
