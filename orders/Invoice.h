// Invoices and delivery notes of the book's orders as PDF (cairo and pango:
// real fonts, any script), in the order's language, German or English.
// An invoice carries what a German invoice must: the trader's name, address
// and VAT ID, the customer's name and address, the invoice date and its
// number (counted by the book without gaps), the delivery date, each line
// with quantity, name and price, shipping and payment costs, and per VAT
// rate the net amount, the rate and the VAT; then the total. Prices are
// gross, as the shop shows them. Shipping and payment share the VAT of the
// goods: they are split over the rates in proportion to the goods at each
// rate. A trader who charges no VAT gets no VAT lines and the note why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orders/Order.h"
#include "platform/Status.h"

namespace marlevo {

class ShopProject;

// The trader as the invoice names them (UTF-8).
struct Trader {
  std::string name, street, zipCity, email, phone, web, vatId;
  bool chargesNoVat = false;
};

// The trader of a project: company, street, ZIP and city, e-mail, phone,
// web site and VAT ID of the contact data, and the setting "invoice.novat".
Trader TraderOf(const ShopProject& project);

// The amounts at one VAT rate; gross = net + vat.
struct VatGroup {
  int rate = 0;  // hundredths of a percent
  int64_t gross = 0, net = 0, vat = 0;
};

// The order's total by VAT rate, highest rate first; the groups' gross
// amounts add up to the order's total. Without VAT every vat is 0.
std::vector<VatGroup> VatGroups(const Order& order, bool chargesNoVat);

enum class OrderDocumentKind { Invoice, DeliveryNote };

// Writes the document of `order` to `path` (replacing it by a safe save).
// An invoice needs the order's invoice number.
Status WriteOrderPdf(const Order& order, const Trader& trader, OrderDocumentKind kind, const std::string& path);

// Where the document of `order` goes beside the project:
// "shop-invoice-17.pdf" (by invoice number) or "shop-delivery-20261231-ABC234.pdf".
std::string OrderPdfPath(const std::string& projectPath, const Order& order, OrderDocumentKind kind);

}  // namespace marlevo
