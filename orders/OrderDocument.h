// The order document: one order as the receiver on the web space writes it
// (JSON, UTF-8) before sealing it. Marlevo checks every field again as the
// receiver did, for a file on the web space may have been put there by
// anyone who can write to the folder:
//   {"format":"marlevo-order","version":1,"number":"20261231-ABC234",
//    "date":"2026-12-31 15:11:50","language":"de","currency":"EUR",
//    "lines":[{"name":"Shirt (Size: M)","art":"A-1","price":1990,"qty":2,
//              "vat":19,"sum":3980}],
//    "goods":3980,"shipping":{"name":"Post","cents":490},
//    "payment":{"name":"Invoice","cents":0},"total":4470,
//    "customer":{"name":"...","company":"","street":"...","zipcity":"...",
//                "country":"","email":"...","phone":"","message":"...",
//                "details":"..."}}
// Amounts are cents; "shipping" and "payment" are null for a shop that
// offers none; "vat" is the rate in percent with at most two decimals;
// "details" holds the payment details the shopper gave (bank, card kind),
// lines separated by CR LF.
#pragma once

#include <string>

#include "orders/Order.h"
#include "platform/Status.h"

namespace marlevo {

constexpr size_t kMaxOrderLines = 200;
constexpr int kMaxQuantity = 9999;

// Reads and checks a document; the message names the first field that is wrong.
Status ReadOrderDocument(const std::string& json, Order& order);

// The document of `order`, as the receiver writes it.
std::string WriteOrderDocument(const Order& order);

// Whether `number` has the receiver's form "YYYYMMDD-" and six of
// "ABCDEFGHJKLMNPQRSTUVWXYZ23456789".
bool ValidOrderNumber(const std::string& number);

// The receiver's rule for an e-mail address.
bool ValidEmail(const std::string& email);

}  // namespace marlevo
