/*
 * Checks how an order's gross amounts are split by VAT rate, then runs the command-line program to
 * make invoices and delivery notes and reads the finished PDFs back as text. The split is tested
 * directly on orders built in memory. The command tests share a fixture that puts a project file
 * and an order book with one shipped, one cancelled and one English order into a temporary folder.
 * The expected texts and amounts rest on that data, so a change there reaches several tests.
 */
#include "orders/Invoice.h"

#include <gtest/gtest.h>

#include <regex>

#include "OrdersSupport.h"
#include "orders/OrderBook.h"
#include "platform/Cp1252.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/publish/publish_servers.h"
#include "tests/support/CliRun.h"

namespace marlevo {
namespace {

using testing::SampleOrder;

TEST(VatGroups, ShippingAndPaymentShareTheRatesOfTheGoodsAndEverythingAddsUp) {
  struct Case {
    const char* what;
    std::vector<OrderLine> lines;
    int64_t shipping, payment;
    std::vector<VatGroup> want;  // highest rate first
  } cases[] = {
      {"two rates", {{"a", "", 1190, 2, 1900}, {"b", "", 2140, 1, 700}}, 490, 0,
       {{1900, 2639, 2218, 421}, {700, 2371, 2216, 155}}},
      {"one rate", {{"a", "", 1000, 3, 1900}}, 490, 200, {{1900, 3690, 3101, 589}}},
      {"free goods", {{"a", "", 0, 1, 700}}, 500, 0, {{700, 500, 467, 33}}},
      {"no VAT rate", {{"a", "", 999, 1, 0}, {"b", "", 1, 1, 1900}}, 100, 0, {{1900, 1, 1, 0}, {0, 1099, 1099, 0}}},
      {"odd cents", {{"a", "", 333, 1, 1900}, {"b", "", 333, 1, 700}, {"c", "", 334, 1, 1000}}, 1, 1,
       {{1900, 333, 280, 53}, {1000, 336, 305, 31}, {700, 333, 311, 22}}},
  };
  // "free goods" has a goods sum of 0 to share by, yet its 500 cents of shipping must still appear
  // at the line's 7 %. In "odd cents" both extra cents land on the 10 % group, whose 334 is the
  // largest.
  for (const Case& c : cases) {
    Order o;
    o.lines = c.lines;
    for (const OrderLine& l : c.lines) o.goods += l.sum();
    o.shippingCost = c.shipping;
    o.paymentCost = c.payment;
    o.total = o.goods + c.shipping + c.payment;
    const std::vector<VatGroup> got = VatGroups(o, false);
    ASSERT_EQ(got.size(), c.want.size()) << c.what;
    int64_t gross = 0;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].rate, c.want[i].rate) << c.what;
      EXPECT_EQ(got[i].gross, c.want[i].gross) << c.what << " " << i;
      EXPECT_EQ(got[i].net, c.want[i].net) << c.what << " " << i;
      EXPECT_EQ(got[i].vat, c.want[i].vat) << c.what << " " << i;
      EXPECT_EQ(got[i].net + got[i].vat, got[i].gross);
      gross += got[i].gross;
    }
    // Rounding may neither lose nor add a cent over the groups.
    EXPECT_EQ(gross, o.total) << c.what;
    for (const VatGroup& g : VatGroups(o, true)) EXPECT_EQ(g.vat, 0) << c.what;
  }
}

// The PDF's text as pdftotext reads it, lines kept in their layout.
std::string PdfText(const std::string& pdf) {
  // The layout option keeps a label and its amount on one line, which the patterns below depend
  // on; the final dash sends the text to standard output.
  return testing::ShellOutput("pdftotext -layout '" + pdf + "' -");
}

// Every amount "12,34 EUR" / "12.34 EUR" on the line that starts with `label`.
int64_t AmountAfter(const std::string& text, const std::string& label, bool german) {
  // The label becomes part of the pattern, so callers must escape its points, as in "USt\\. 19 %".
  const std::regex re(label + "\\s+(-?[0-9.,]+) EUR");
  std::smatch m;
  // No amount read below can be negative, because only digits are kept, so -1 clearly means "not
  // found".
  if (!std::regex_search(text, m, re)) return -1;
  std::string digits;
  // Dropping both separators gives cents in either language: "1.234,50" and "1,234.50" both become
  // 123450.
  for (char c : m[1].str())
    if (c >= '0' && c <= '9') digits += c;
  return std::stoll(digits);
}

class InvoiceCommandTest : public ::testing::Test {
 protected:
  // The project must exist before it can be opened and given the trader's address. A failed ASSERT
  // here also keeps the test body from running.
  void SetUp() override {
    ASSERT_EQ(Run("--new shop.shp").status, 0);
    ShopProject p;
    ASSERT_TRUE(openfile(p, tmp_ / "shop.shp", nullptr).ok());
    // The project's text fields hold Windows-1252, while the PDF text is compared as UTF-8, so the
    // umlauts also test the conversion.
    p.comped = Utf8ToCp1252("Kräuterhaus Beispiel GmbH");
    p.stred = "Marktweg 5";
    p.plzorted = Utf8ToCp1252("54321 Grünstadt");
    p.mailed = "info@kraeuter.example";
    p.VatId = "DE123456789";
    ASSERT_TRUE(savefile(p, tmp_ / "shop.shp", nullptr).ok());
    OrderBook book;
    ASSERT_TRUE(book.Open(tmp_ / "shop.shp.orders", true).ok());
    Order english = SampleOrder(3);
    english.language = "en";
    // A price above 1000 brings the thousands separator into the English invoice. The sums are
    // made to fit again: 2 * 123450 + 2140 = 249040 for the goods, plus shipping.
    english.lines[0].price = 123450;
    english.goods = 123450 * 2 + 2140;
    english.total = english.goods + english.shippingCost;
    int added = 0;
    ASSERT_TRUE(book.AddAll({SampleOrder(1), SampleOrder(2), english}, added).ok());
    // The day of this change is the delivery date the German invoice must show.
    ASSERT_TRUE(book.ChangeState(SampleOrder(1).number, OrderState::Shipped, "", "2026-12-30 16:00:00").ok());
    ASSERT_TRUE(book.ChangeState(SampleOrder(2).number, OrderState::Cancelled, "", "2026-12-30 16:00:00").ok());
  }
  testing::RunResult Run(const std::string& args) {
    return testing::RunInFolder(tmp_.path(), std::string("LC_ALL=C '") + MARLEVO_EXE + "' " + args);
  }
  testing::TempFolder tmp_;
};

TEST_F(InvoiceCommandTest, AGermanInvoiceCarriesEveryRequiredField) {
  const testing::RunResult r = Run("--invoice shop.shp " + SampleOrder(1).number);
  ASSERT_EQ(r.status, 0) << r.err;
  // The newline is part of the expected string, so the command must print the path of the PDF and
  // nothing else.
  EXPECT_EQ(r.out, tmp_ / "shop-invoice-1.pdf\n");
  const std::string text = PdfText(tmp_ / "shop-invoice-1.pdf");
  for (const std::string& field : std::vector<std::string>{"Rechnung", "Kräuterhaus Beispiel GmbH", "Marktweg 5", "54321 Grünstadt", "USt-IdNr.: DE123456789",
        "Erika Muster 1", "Hauptstr. 1", "12345 Beispielstadt", "Rechnungsnummer:", "Rechnungsdatum:",
        "30.12.2026", SampleOrder(1).number, "Tasse (Farbe: rot)",
        "Art.-Nr. T-1", "Kochbuch", "Versand: Post", "Alle Preise enthalten die Umsatzsteuer."})
    EXPECT_NE(text.find(field), std::string::npos) << field << " in\n" << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("Rechnungsnummer:\\s+1\\n"))) << text;
  // Delivered on the day it was shipped.
  EXPECT_TRUE(std::regex_search(text, std::regex("Lieferdatum:\\s+30\\.12\\.2026\\n"))) << text;
  // The point in a pattern does not match a line break, so description, unit price and line total
  // must share a line: 2 * 11,90 = 23,80.
  EXPECT_TRUE(std::regex_search(text, std::regex("\\n\\s*2\\s+Tasse \\(Farbe: rot\\).*11,90 EUR\\s+23,80 EUR"))) << text;
  EXPECT_EQ(AmountAfter(text, "Versand: Post", true), 490);
  // Per rate: net and VAT, and together they make the total.
  const int64_t net19 = AmountAfter(text, "Nettobetrag zu 19 % USt\\.", true);
  const int64_t vat19 = AmountAfter(text, "USt\\. 19 %", true);
  const int64_t net7 = AmountAfter(text, "Nettobetrag zu 7 % USt\\.", true);
  const int64_t vat7 = AmountAfter(text, "USt\\. 7 %", true);
  const int64_t total = AmountAfter(text, "Gesamtbetrag", true);
  // The same figures as the "two rates" case above: 2218 + 421 + 2216 + 155 = 5010.
  EXPECT_EQ(net19, 2218);
  EXPECT_EQ(vat19, 421);
  EXPECT_EQ(net7, 2216);
  EXPECT_EQ(vat7, 155);
  EXPECT_EQ(total, 5010);
  EXPECT_EQ(net19 + vat19 + net7 + vat7, total);
}

TEST_F(InvoiceCommandTest, InvoicesAreNumberedOneAfterTheOtherAndKeepTheirNumber) {
  ASSERT_EQ(Run("--invoice shop.shp " + SampleOrder(1).number).status, 0);
  // A cancelled order gets no invoice and uses up no number.
  const testing::RunResult cancelled = Run("--invoice shop.shp " + SampleOrder(2).number);
  EXPECT_EQ(cancelled.status, 1);
  EXPECT_NE(cancelled.err.find("cancelled"), std::string::npos) << cancelled.err;
  // The third order gets 2, which shows that the refused one in between used up nothing.
  testing::RunResult r = Run("--invoice shop.shp " + SampleOrder(3).number);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, tmp_ / "shop-invoice-2.pdf\n");
  // Asking again for the first order must lead back to number 1, although 2 has been given out
  // since.
  r = Run("--invoice shop.shp " + SampleOrder(1).number);
  EXPECT_EQ(r.out, tmp_ / "shop-invoice-1.pdf\n");
  const std::string second = PdfText(tmp_ / "shop-invoice-2.pdf");
  EXPECT_TRUE(std::regex_search(second, std::regex("Invoice number:\\s+2\\n"))) << second;
  // The order's shop was English.
  for (const char* field : {"Invoice", "Invoice date:", "Delivery date:", "VAT ID: DE123456789", "1,234.50 EUR",
                            "2,469.00 EUR", "Net amount at 19 % VAT", "VAT 7 %", "Total", "All prices include VAT."})
    EXPECT_NE(second.find(field), std::string::npos) << field << " in\n" << second;
  const testing::RunResult unknown = Run("--invoice shop.shp 20260101-ZZZZZZ");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_NE(unknown.err.find("holds no order 20260101-ZZZZZZ"), std::string::npos) << unknown.err;
}

TEST_F(InvoiceCommandTest, ATraderWithoutVatAndADeliveryNote) {
  ShopProject p;
  ASSERT_TRUE(openfile(p, tmp_ / "shop.shp", nullptr).ok());
  // This project setting turns VAT off for the whole shop, so the order itself stays as it was.
  p.Extensions.SetBool("invoice.novat", true);
  ASSERT_TRUE(savefile(p, tmp_ / "shop.shp", nullptr).ok());
  ASSERT_EQ(Run("--invoice shop.shp " + SampleOrder(1).number).status, 0);
  const std::string text = PdfText(tmp_ / "shop-invoice-1.pdf");
  EXPECT_NE(text.find("Gemäß § 19 UStG wird keine Umsatzsteuer berechnet."), std::string::npos) << text;
  EXPECT_EQ(text.find("USt. 19"), std::string::npos) << text;
  EXPECT_EQ(text.find("Alle Preise enthalten"), std::string::npos) << text;
  // The customer still pays the same total; only its split into net and VAT goes away.
  EXPECT_EQ(AmountAfter(text, "Gesamtbetrag", true), 5010);

  const testing::RunResult r = Run("--delivery-note shop.shp " + SampleOrder(1).number);
  ASSERT_EQ(r.status, 0) << r.err;
  // A delivery note is named after the order number, even though this order already has invoice
  // number 1.
  EXPECT_EQ(r.out, tmp_ / ("shop-delivery-" + SampleOrder(1).number + ".pdf\n"));
  const std::string note = PdfText(tmp_ / ("shop-delivery-" + SampleOrder(1).number + ".pdf"));
  for (const char* field : {"Lieferschein", "Erika Muster 1", "Tasse (Farbe: rot)", "Bitte klingeln."})
    EXPECT_NE(note.find(field), std::string::npos) << field << " in\n" << note;
  EXPECT_EQ(note.find("EUR"), std::string::npos) << "a delivery note shows no prices:\n" << note;
}

}  // namespace
}  // namespace marlevo
