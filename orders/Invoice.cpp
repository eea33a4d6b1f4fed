/*
 * Writes an order's invoice or delivery note as an A4 PDF in German or English. WriteOrderPdf
 * draws from top to bottom: Text returns the height it used, the running position y moves down by
 * it, and a further page is started when the next piece would not fit. TraderOf supplies the
 * sender from the project, VatGroups the VAT split of the totals, and amounts stay whole cents
 * until Money turns them into text. The PDF is collected in memory and goes to the path only once
 * it is complete.
 */
#include "orders/Invoice.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "project/ShopProject.h"

namespace marlevo {

namespace {

// The words of the two documents.
struct Words {
  // The two tables below fill these fields by position, so a new word needs the same place here
  // and in both of them. netAt and vatAt carry a %s, which Format replaces with the rate.
  const char *invoice, *deliveryNote, *invoiceNumber, *invoiceDate, *orderNumber, *orderDate, *deliveryDate,
      *vatId, *qty, *item, *artNo, *unitPrice, *amount, *shipping, *payment, *goods, *netAt, *vatAt, *total,
      *pricesGross, *noVat, *email, *phone, *page, *of, *message;
};

constexpr Words kEnglish = {
    "Invoice", "Delivery note", "Invoice number", "Invoice date", "Order number", "Order date", "Delivery date",
    "VAT ID", "Qty", "Item", "Art. no.", "Unit price", "Amount", "Shipping", "Payment", "Goods",
    "Net amount at %s VAT", "VAT %s", "Total", "All prices include VAT.",
    "No VAT is charged: small business under section 19 of the German VAT Act (UStG).", "E-mail", "Phone", "Page",
    "of", "Message"};

constexpr Words kGerman = {
    "Rechnung", "Lieferschein", "Rechnungsnummer", "Rechnungsdatum", "Bestellnummer", "Bestelldatum", "Lieferdatum",
    "USt-IdNr.", "Menge", "Artikel", "Art.-Nr.", "Einzelpreis", "Betrag", "Versand", "Zahlung", "Waren",
    "Nettobetrag zu %s USt.", "USt. %s", "Gesamtbetrag", "Alle Preise enthalten die Umsatzsteuer.",
    "Gemäß § 19 UStG wird keine Umsatzsteuer berechnet.", "E-Mail", "Telefon", "Seite", "von", "Nachricht"};

// "1.234,50 EUR" in German, "1,234.50 EUR" in English.
std::string Money(int64_t cents, const std::string& currency, bool german) {
  // Relies on a text with exactly two decimals: the last three characters are cut off as point and
  // cents. For 123450 cents, digits is 1234; before its second character three digits remain, so
  // the separator goes there and English gives 1,234.50.
  const std::string plain = CentsText(cents);  // "-1234.50"
  const bool negative = plain[0] == '-';
  const std::string digits = plain.substr(negative ? 1 : 0, plain.size() - 3 - (negative ? 1 : 0));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) grouped += german ? '.' : ',';
    grouped += digits[i];
  }
  std::string out = (negative ? "-" : "") + grouped + (german ? ',' : '.') + plain.substr(plain.size() - 2);
  return currency.empty() ? out : out + " " + currency;
}

// "19 %", "7,5 %", "5,25 %" (German) or "7.5 %" (English).
std::string RateText(int rate, bool german) {
  char buf[24];
  const char mark = german ? ',' : '.';
  // The rate counts hundredths of a percent, and trailing zeros are dropped: 1900 gives 19, 750
  // gives 7.5 and 525 gives 5.25. The %02d keeps the zero in 7.05, from 705.
  if (rate % 100 == 0) std::snprintf(buf, sizeof buf, "%d %%", rate / 100);
  else if (rate % 10 == 0) std::snprintf(buf, sizeof buf, "%d%c%d %%", rate / 100, mark, rate % 100 / 10);
  else std::snprintf(buf, sizeof buf, "%d%c%02d %%", rate / 100, mark, rate % 100);
  return buf;
}

// "31.12.2026" in German, "2026-12-31" in English, from the book's "2026-12-31 ...".
std::string Day(const std::string& date, bool german) {
  if (date.size() < 10) return date;
  if (!german) return date.substr(0, 10);
  return date.substr(8, 2) + "." + date.substr(5, 2) + "." + date.substr(0, 4);
}

// Replaces the first %s as plain text, without printf, so the percent sign in a rate such as 19 %
// needs no escaping.
std::string Format(const char* pattern, const std::string& value) {
  std::string p = pattern;
  const size_t at = p.find("%s");
  return at == std::string::npos ? p : p.replace(at, 2, value);
}

// Draws text with pango on one page after another.
class Pages {
 public:
  static constexpr double kWidth = 595.276, kHeight = 841.89;  // A4 in points
  static constexpr double kLeft = 56, kRight = kWidth - 56, kTop = 56, kBottom = kHeight - 64;

  // Owns the layout but only borrows the cairo context, so the object has to go before the context
  // is destroyed; the inner block in WriteOrderPdf sees to that.
  Pages(cairo_t* cr) : cr_(cr) { layout_ = pango_cairo_create_layout(cr_); }
  ~Pages() { g_object_unref(layout_); }

  // Draws `text` at (x, y) in a box `width` wide; returns its height.
  double Text(const std::string& text, double x, double y, double width, double size = 9, bool bold = false,
              PangoAlignment align = PANGO_ALIGN_LEFT) {
    // The one layout serves all calls and keeps its settings, so font, width, wrapping and
    // alignment are set anew each time; otherwise a bold or right-aligned text would affect the
    // next. Pango measures in units of 1/PANGO_SCALE point here.
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    if (bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout_, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout_, align);
    pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr_, x, y);
    pango_cairo_show_layout(cr_, layout_);
    int w = 0, h = 0;
    pango_layout_get_size(layout_, &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
  }
  void Line(double y) {
    cairo_set_line_width(cr_, 0.5);
    cairo_move_to(cr_, kLeft, y);
    cairo_line_to(cr_, kRight, y);
    cairo_stroke(cr_);
  }
  void NewPage() { cairo_show_page(cr_); }

 private:
  cairo_t* cr_;
  PangoLayout* layout_;
};

// cairo hands over the PDF in pieces; closure is the string they are appended to, which must live
// until the surface is finished.
cairo_status_t WriteToString(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Trader TraderOf(const ShopProject& p) {
  Trader t;
  t.name = Cp1252ToDisplayUtf8(p.comped);
  t.street = Cp1252ToDisplayUtf8(p.stred);
  t.zipCity = Cp1252ToDisplayUtf8(p.plzorted);
  t.email = Cp1252ToDisplayUtf8(p.mailed);
  t.phone = Cp1252ToDisplayUtf8(p.teled);
  t.web = Cp1252ToDisplayUtf8(p.webed);
  t.vatId = Cp1252ToDisplayUtf8(p.VatId);
  t.chargesNoVat = p.Extensions.GetBool(extkey::InvoiceNoVat);
  return t;
}

// Splits the gross sum by VAT rate, highest rate first, and shares shipping and payment cost in
// proportion to the goods. With goods of 1000 cents at 19 %, 500 at 7 % and 100 cents of extra
// cost, the 7 % group gets 33 and the 19 % group the remaining 67.
std::vector<VatGroup> VatGroups(const Order& o, bool chargesNoVat) {
  std::map<int, int64_t, std::greater<int>> goods;
  for (const OrderLine& l : o.lines) goods[l.vatRate] += l.sum();
  // An order without lines still gets one group, at rate 0, which takes the extra cost;
  // max_element below also needs an entry to point to.
  if (goods.empty()) goods[0] = 0;
  int64_t goodsTotal = 0;
  for (const auto& [rate, sum] : goods) goodsTotal += sum;
  const int64_t extra = o.shippingCost + o.paymentCost;
  // The rate with the most goods takes what the rounding leaves.
  const int largest = std::max_element(goods.begin(), goods.end(), [](const auto& a, const auto& b) {
                        // On a tie the first entry wins, which is the higher rate, because the map
                        // is sorted downwards.
                        return a.second < b.second;
                      })->first;
  std::vector<VatGroup> out;
  int64_t shared = 0;
  for (const auto& [rate, sum] : goods) {
    VatGroup g;
    g.rate = rate;
    // The division drops fractions of a cent. The largest group gets 0 here and extra minus shared
    // below, so the shares add up to the cent. When the goods total 0 there is nothing to divide
    // by, and the largest group takes all the extra cost.
    const int64_t part = rate == largest ? 0 : (goodsTotal ? extra * sum / goodsTotal : 0);
    shared += part;
    g.gross = sum + part;
    out.push_back(g);
  }
  for (VatGroup& g : out) {
    if (g.rate == largest) g.gross += extra - shared;
    g.vat = chargesNoVat ? 0 : VatWithin(g.gross, g.rate);
    g.net = g.gross - g.vat;
  }
  return out;
}

// For shop.shp, invoice 17 gives shop-invoice-17.pdf; a delivery note is named by its order number
// instead. The ending is cut only in lower case and only if something stands before it.
std::string OrderPdfPath(const std::string& projectPath, const Order& order, OrderDocumentKind kind) {
  std::string stem = projectPath;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".shp") == 0) stem.resize(stem.size() - 4);
  if (kind == OrderDocumentKind::Invoice) return stem + "-invoice-" + std::to_string(order.invoiceNumber) + ".pdf";
  return stem + "-delivery-" + order.number + ".pdf";
}

// A delivery note needs no invoice number and shows no prices. A language other than de gives the
// English document.
Status WriteOrderPdf(const Order& o, const Trader& trader, OrderDocumentKind kind, const std::string& path) {
  const bool invoice = kind == OrderDocumentKind::Invoice;
  if (invoice && o.invoiceNumber <= 0) return Status::Error("Order " + o.number + " has no invoice number yet.");
  const bool german = o.language == "de";
  const Words& w = german ? kGerman : kEnglish;
  auto money = [&](int64_t cents) { return Money(cents, o.currency, german); };

  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(&WriteToString, &pdf, Pages::kWidth, Pages::kHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 (std::string(invoice ? w.invoice : w.deliveryNote) + " " +
                                  (invoice ? std::to_string(o.invoiceNumber) : o.number))
                                     .c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, trader.name.c_str());
  cairo_t* cr = cairo_create(surface);
  {
    Pages page(cr);
    const double L = Pages::kLeft, R = Pages::kRight, W = R - L;
    double y = Pages::kTop;

    // The trader, top right; the customer's address on the left.
    std::string from = trader.name + "\n" + trader.street + "\n" + trader.zipCity;
    if (!trader.email.empty()) from += "\n" + std::string(w.email) + ": " + trader.email;
    if (!trader.phone.empty()) from += "\n" + std::string(w.phone) + ": " + trader.phone;
    if (!trader.web.empty()) from += "\n" + trader.web;
    if (!trader.vatId.empty()) from += "\n" + std::string(w.vatId) + ": " + trader.vatId;
    // This height can push the address down: it starts 72 points below the top, or 14 below a
    // trader block taller than 58.
    const double fromHeight = page.Text(from, L + W / 2, y, W / 2, 9, false, PANGO_ALIGN_RIGHT);
    // The sender's line above the address, as a window envelope shows it.
    const double address = y + std::max(72.0, fromHeight + 14);
    page.Text(trader.name + " · " + trader.street + " · " + trader.zipCity, L, address - 12, W / 2, 6.5);
    const Customer& c = o.customer;
    std::string to = c.name;
    if (!c.company.empty()) to += "\n" + c.company;
    to += "\n" + c.street + "\n" + c.zipCity;
    if (!c.country.empty()) to += "\n" + c.country;
    y = address + page.Text(to, L, address, W / 2, 10) + 28;

    y += page.Text(invoice ? w.invoice : w.deliveryNote, L, y, W, 16, true) + 8;
    // The delivery date: the day the order was shipped, else the invoice's day.
    std::string delivered;
    // The loop runs on to the end, so among several shipped entries the last one counts.
    for (const StateChange& ch : o.changes)
      if (ch.state == OrderState::Shipped) delivered = ch.date;
    std::vector<std::pair<std::string, std::string>> facts;
    if (invoice) {
      facts.push_back({w.invoiceNumber, std::to_string(o.invoiceNumber)});
      facts.push_back({w.invoiceDate, Day(o.invoiceDate, german)});
    }
    facts.push_back({w.orderNumber, o.number});
    facts.push_back({w.orderDate, Day(o.date, german)});
    if (invoice) facts.push_back({w.deliveryDate, Day(delivered.empty() ? o.invoiceDate : delivered, german)});
    for (const auto& [label, value] : facts) {
      page.Text(label + std::string(":"), L, y, 120);
      y += page.Text(value, L + 120, y, W - 120) + 2;
    }
    y += 14;

    // The lines.
    const double cQty = L, cItem = L + 40, cPrice = R - 160, cAmount = R - 80;
    auto header = [&] {
      page.Text(w.qty, cQty, y, 36, 9, true);
      page.Text(w.item, cItem, y, cPrice - cItem - 8, 9, true);
      if (invoice) {
        page.Text(w.unitPrice, cPrice, y, 76, 9, true, PANGO_ALIGN_RIGHT);
        page.Text(w.amount, cAmount, y, 80, 9, true, PANGO_ALIGN_RIGHT);
      }
      y += 14;
      page.Line(y);
      y += 4;
    };
    // A further page names the document and its page before the lines go on.
    int pageNumber = 1;
    // Has to be called before a piece is drawn, with the height to keep free. kBottom is 777.89:
    // at y = 750 a need of 30 reaches 780 and starts a new page, at 745 it fits. The column heads
    // are repeated even when only totals follow.
    auto room = [&](double need) {
      if (y + need <= Pages::kBottom) return;
      page.NewPage();
      y = Pages::kTop;
      const std::string id = invoice ? std::string(w.invoice) + " " + std::to_string(o.invoiceNumber)
                                     : std::string(w.deliveryNote) + " " + o.number;
      y += page.Text(id + " · " + w.page + " " + std::to_string(++pageNumber), L, y, W, 8) + 10;
      header();
    };
    header();
    bool severalRates = false;
    for (const OrderLine& l : o.lines) severalRates |= l.vatRate != o.lines.front().vatRate;
    for (const OrderLine& l : o.lines) {
      room(30);
      std::string item = l.name;
      if (!l.article.empty()) item += "\n" + std::string(w.artNo) + " " + l.article;
      if (invoice && !trader.chargesNoVat && severalRates) item += " · " + Format(w.vatAt, RateText(l.vatRate, german));
      page.Text(std::to_string(l.quantity), cQty, y, 36);
      const double h = page.Text(item, cItem, y, cPrice - cItem - 8);
      if (invoice) {
        page.Text(money(l.price), cPrice, y, 76, 9, false, PANGO_ALIGN_RIGHT);
        page.Text(money(l.sum()), cAmount, y, 80, 9, false, PANGO_ALIGN_RIGHT);
      }
      // The item text can wrap or carry the article number on a second line, so its height sets
      // the step to the next row.
      y += h + 5;
    }
    page.Line(y);
    y += 6;

    if (invoice) {
      // Asks for room by itself, so the callers can add line after line, such as two for each VAT
      // rate, without watching the page end.
      auto sumLine = [&](const std::string& label, int64_t cents, bool bold = false) {
        room(16);
        page.Text(label, cItem, y, cAmount - cItem - 8, 9, bold, PANGO_ALIGN_RIGHT);
        y += page.Text(money(cents), cAmount, y, 80, 9, bold, PANGO_ALIGN_RIGHT) + 3;
      };
      sumLine(w.goods, o.goods);
      if (!o.shipping.empty()) sumLine(std::string(w.shipping) + ": " + o.shipping, o.shippingCost);
      if (!o.payment.empty()) sumLine(std::string(w.payment) + ": " + o.payment, o.paymentCost);
      if (!trader.chargesNoVat) {
        for (const VatGroup& g : VatGroups(o, false)) {
          sumLine(Format(w.netAt, RateText(g.rate, german)), g.net);
          sumLine(Format(w.vatAt, RateText(g.rate, german)), g.vat);
        }
      }
      room(20);
      page.Line(y);
      y += 4;
      sumLine(w.total, o.total, true);
      y += 10;
      room(30);
      y += page.Text(trader.chargesNoVat ? w.noVat : w.pricesGross, L, y, W) + 6;
      if (!o.payment.empty()) y += page.Text(std::string(w.payment) + ": " + o.payment, L, y, W) + 4;
    } else if (!c.message.empty()) {
      room(40);
      y += 8;
      y += page.Text(std::string(w.message) + ":", L, y, W, 9, true);
      std::string message = c.message;
      for (size_t at; (at = message.find("\r\n")) != std::string::npos;) message.replace(at, 2, "\n");
      y += page.Text(message, L, y, W);
    }
  }
  // The order matters: finishing the surface sends the last page and the rest of the PDF to the
  // string, so the status is read after it, and before the surface is released.
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    return Status::Error(std::string("The PDF could not be made: ") + cairo_status_to_string(status) + ".");

  SafeFileWriter out;
  // Each step runs only if the one before succeeded, so st holds the first failure and Commit
  // follows only a successful write.
  Status st = out.Open(path);
  if (st) st = out.Write(pdf);
  if (st) st = out.Commit();
  if (!st) return Status::Error("The file " + path + " could not be written: " + st.message());
  return Status::Ok();
}

}  // namespace marlevo
