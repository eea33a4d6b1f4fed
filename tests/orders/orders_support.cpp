/*
 * Gives the order tests a scratch folder that lives as long as its object, and a repeatable order
 * whose goods and total add up, so that a test can spoil one value at a time.
 */
#include <unistd.h>

#include <cstdlib>

#include "OrdersSupport.h"

namespace marlevo::testing {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marlevo-orders-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

Order SampleOrder(int n, const std::string& day) {
  static const char* kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  Order o;
  std::string tail;
  // Writes n in base 32, lowest digit first and each put in front: 7 gives AAAAAH, 33 gives
  // AAAABB. n must not be negative, or v % 32 would index before the alphabet.
  for (int i = 0, v = n; i < 6; ++i, v /= 32) tail.insert(tail.begin(), kLetters[v % 32]);
  o.number = day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2) + "-" + tail;
  o.date = day + " 10:15:00";
  o.language = "de";
  o.currency = "EUR";
  o.lines = {{"Tasse (Farbe: rot)", "T-1", 1190, 2, 1900}, {"Kochbuch", "B-7", 2140, 1, 700}};
  o.goods = 1190 * 2 + 2140;
  o.shipping = "Post";
  o.shippingCost = 490;
  o.payment = "Rechnung";
  o.paymentCost = 0;
  o.total = o.goods + o.shippingCost + o.paymentCost;
  o.customer = {"Erika Muster " + std::to_string(n), "", "Hauptstr. 1", "12345 Beispielstadt", "Deutschland",
                "erika@example.org", "", "Bitte klingeln.\r\nDanke!", ""};
  return o;
}

}  // namespace marlevo::testing
