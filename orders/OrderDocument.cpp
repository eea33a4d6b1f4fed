/*
 * Reads an order from its JSON document and writes one back. ReadOrderDocument parses the text,
 * checks the fields one after another through Checker, ReadRate and ReadOption, recomputes the
 * sums and hands over the order only when everything holds. WriteOrderDocument produces the same
 * keys, with PutString escaping the texts and RateText giving rates that ReadRate understands.
 * State and invoice number are not part of the document. Both directions have to change together,
 * or written orders can no longer be read.
 */
#include "orders/OrderDocument.h"

#include <cstdio>

#include "orders/Json.h"

namespace marlevo {

namespace {

constexpr int64_t kMaxCents = 100000000000;  // a billion in the currency: beyond any shop's order

// Counts the bytes that do not continue a UTF-8 sequence: an "ä" is two bytes but adds 1, so
// length limits hold for characters, not bytes.
size_t CodePoints(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// The receiver's one-line rule: no control characters, trimmed, at most `max` characters.
bool OneLine(const std::string& s, size_t max) {
  // Without the cast, the bytes of non-ASCII letters would be negative where char is signed, and
  // would be refused as control characters.
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  if (!s.empty() && (s.front() == ' ' || s.back() == ' ')) return false;
  return CodePoints(s) <= max;
}

// Lines that each keep the one-line rule, separated by CR LF.
bool MultiLine(const std::string& s, size_t max) {
  // The limit covers the whole text, and each CR LF counts as two characters of it.
  if (CodePoints(s) > max) return false;
  size_t start = 0;
  for (;;) {
    const size_t end = s.find("\r\n", start);
    const std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A CR or LF standing alone stays inside the piece and is refused here. An empty piece passes,
    // so blank lines and a CR LF at the end are allowed.
    for (char c : line)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    if (end == std::string::npos) return true;
    start = end + 2;
  }
}

// The rate "19", "7.5", "19.0" or "16.25" in hundredths of a percent, 0 to 100 %.
bool ReadRate(const JsonValue* v, int& rate) {
  if (!v || v->kind() != JsonValue::Kind::Number) return false;
  const std::string& t = v->text();
  // Works on the digits as written, so no rate goes through floating point. A form with an
  // exponent, such as 1.9e1, is refused.
  if (t.empty() || t[0] == '-' || t.find_first_of("eE") != std::string::npos) return false;
  const size_t dot = t.find('.');
  const std::string whole = t.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : t.substr(dot + 1);
  while (frac.size() > 2 && frac.back() == '0') frac.pop_back();
  // At most three digits before the point and two after it keep std::stoi far from overflow.
  // 16.250 has lost its last zero by now and passes; 16.255 does not.
  if (whole.size() > 3 || frac.size() > 2) return false;
  // Pads to two digits, also when there was no fraction: "7.5" becomes 7 and "50", giving 750, and
  // "19" gives 1900. Without it std::stoi would get an empty string for whole rates.
  frac.resize(2, '0');
  rate = std::stoi(whole) * 100 + std::stoi(frac);
  return rate <= 10000;
}

// Holds no data. Text and Cents return false for a missing key or a wrong kind of value and leave
// `out` unchanged, so the caller chooses the message.
class Checker {
 public:
  Status Fail(const std::string& field, const char* why) const {
    return Status::Error("the field \"" + field + "\" " + why);
  }

  bool Text(const JsonValue& obj, const char* key, std::string& out) {
    const JsonValue* v = obj.Find(key);
    if (!v || !v->isString()) return false;
    out = v->text();
    return true;
  }
  bool Cents(const JsonValue& obj, const char* key, int64_t& out) {
    const JsonValue* v = obj.Find(key);
    const auto n = v ? v->AsInt() : std::nullopt;
    if (!n || *n < 0 || *n > kMaxCents) return false;
    out = *n;
    return true;
  }
};

// An option ("shipping" or "payment"): null, or a name and its cost.
Status ReadOption(const JsonValue& root, const char* key, std::string& name, int64_t& cents) {
  const JsonValue* v = root.Find(key);
  const std::string field = key;
  // A missing key is an error, while null means that nothing was chosen and leaves an empty name
  // and a cost of 0.
  if (!v) return Status::Error("the field \"" + field + "\" is missing");
  name.clear();
  cents = 0;
  if (v->kind() == JsonValue::Kind::Null) return Status::Ok();
  Checker c;
  // An empty name is refused because the writer puts null for it; a choice that was made must be
  // told apart from none.
  if (!v->isObject() || !c.Text(*v, "name", name) || name.empty() || !OneLine(name, 500) ||
      !c.Cents(*v, "cents", cents))
    return Status::Error("the field \"" + field + "\" is no shipping or payment choice with a name and a cost");
  return Status::Ok();
}

void PutString(std::string& out, const std::string& s) {
  out += '"';
  for (char ch : s) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are copied as they are and not taken for control
    // characters.
    const auto c = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  out += '"';
}

// 1900 gives "19" and 750 gives "7.50", which ReadRate turns back into the same numbers.
std::string RateText(int rate) {
  char buf[16];
  if (rate % 100 == 0) std::snprintf(buf, sizeof buf, "%d", rate / 100);
  else std::snprintf(buf, sizeof buf, "%d.%02d", rate / 100, rate % 100);
  return buf;
}

}  // namespace

// Eight digits, a hyphen and six characters from kLetters, which leaves out I, O, 0 and 1. The
// digits are not checked to be a date.
bool ValidOrderNumber(const std::string& n) {
  static const std::string kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  if (n.size() != 15 || n[8] != '-') return false;
  for (int i = 0; i < 8; ++i)
    if (n[static_cast<size_t>(i)] < '0' || n[static_cast<size_t>(i)] > '9') return false;
  for (size_t i = 9; i < 15; ++i)
    if (kLetters.find(n[i]) == std::string::npos) return false;
  return true;
}

bool ValidEmail(const std::string& email) {
  // ^[^\s@<>(),;:"]+@[^\s@<>(),;:"]+\.[^\s@<>(),;:".]{2,}$
  auto bad = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == '@' || c == '<' ||
           c == '>' || c == '(' || c == ')' || c == ',' || c == ';' || c == ':' || c == '"';
  };
  // This limit counts bytes, unlike those of OneLine.
  if (email.size() > 254) return false;
  const size_t at = email.find('@');
  if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) return false;
  for (char c : email)
    if (c != '@' && bad(c)) return false;
  const std::string domain = email.substr(at + 1);
  const size_t dot = domain.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  // At least two characters must follow the last dot: for "b.de" this is 4 - 1 - 1 = 2, for "b.d"
  // only 1.
  return domain.size() - dot - 1 >= 2;
}

Status ReadOrderDocument(const std::string& json, Order& order) {
  JsonValue root;
  if (Status st = ParseJson(json, root); !st) return st;
  if (!root.isObject()) return Status::Error("it is no order");
  Checker c;
  std::string format;
  if (!c.Text(root, "format", format) || format != "marlevo-order") return Status::Error("it is no order");
  const JsonValue* version = root.Find("version");
  // AsInt gives an empty optional for a value that is no integer; that differs from 1 too and is
  // refused.
  if (!version || version->AsInt() != 1) return Status::Error("it is an order of an unknown version");

  // Filled on the side and moved to the caller at the end, so a refused document leaves `order` as
  // it was.
  Order o;
  if (!c.Text(root, "number", o.number) || !ValidOrderNumber(o.number))
    return c.Fail("number", "is no order number");
  if (!c.Text(root, "date", o.date) || o.date.size() != 19) return c.Fail("date", "is no date");
  {
    int y, mo, d, h, mi, s;
    char tail;
    // The length of 19 was checked before, so positions 4 and 10 exist. A result of 7 would mean
    // text after the seconds; second 60 leaves room for a leap second.
    if (std::sscanf(o.date.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6 ||
        mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || o.date[4] != '-' ||
        o.date[10] != ' ')
      return c.Fail("date", "is no date");
  }
  if (!c.Text(root, "language", o.language) || (o.language != "en" && o.language != "de"))
    return c.Fail("language", "is neither en nor de");
  if (!c.Text(root, "currency", o.currency) || !OneLine(o.currency, 20)) return c.Fail("currency", "is no currency");

  const JsonValue* lines = root.Find("lines");
  if (!lines || !lines->isArray() || lines->items().empty()) return c.Fail("lines", "holds no lines");
  if (lines->items().size() > kMaxOrderLines) return c.Fail("lines", "holds more lines than an order may");
  int64_t goods = 0;
  for (const JsonValue& item : lines->items()) {
    // Lines are appended only after they pass, so the count so far is the index of this one: the
    // first is lines[0].
    const std::string field = "lines[" + std::to_string(o.lines.size()) + "]";
    OrderLine l;
    int64_t sum = 0;
    const JsonValue* qty = item.isObject() ? item.Find("qty") : nullptr;
    // A missing quantity or one that is no integer becomes 0 and fails the test for q < 1 below.
    const int64_t q = qty ? qty->AsInt().value_or(0) : 0;
    if (!item.isObject() || !c.Text(item, "name", l.name) || l.name.empty() || !OneLine(l.name, 2000) ||
        !c.Text(item, "art", l.article) || !OneLine(l.article, 200) || !c.Cents(item, "price", l.price) ||
        q < 1 || q > kMaxQuantity || !ReadRate(item.Find("vat"), l.vatRate) || !c.Cents(item, "sum", sum))
      return c.Fail(field, "is no order line with name, article number, price, quantity, VAT rate and sum");
    l.quantity = static_cast<int>(q);
    // The document's sums are compared, not trusted: a price of 1250 and a quantity of 3 need a
    // sum of 3750.
    if (sum != l.sum()) return c.Fail(field, "has a sum that is not price times quantity");
    goods += sum;
    o.lines.push_back(std::move(l));
  }
  if (!c.Cents(root, "goods", o.goods)) return c.Fail("goods", "is no amount");
  if (o.goods != goods) return c.Fail("goods", "is not the sum of the lines");
  if (Status st = ReadOption(root, "shipping", o.shipping, o.shippingCost); !st) return st;
  if (Status st = ReadOption(root, "payment", o.payment, o.paymentCost); !st) return st;
  if (!c.Cents(root, "total", o.total)) return c.Fail("total", "is no amount");
  // Each part is at most kMaxCents, so the addition cannot overflow. Goods of 3750, shipping of
  // 490 and no payment cost need a total of 4240.
  if (o.total != o.goods + o.shippingCost + o.paymentCost)
    return c.Fail("total", "is not goods, shipping and payment together");

  const JsonValue* cust = root.Find("customer");
  if (!cust || !cust->isObject()) return c.Fail("customer", "is missing");
  Customer& k = o.customer;
  // The pointers lead into o.customer, so the loop below fills the customer directly. A field that
  // is not required may be empty, but its key must still be there with a string.
  struct Field {
    const char* key;
    std::string* value;
    bool required;
  } fields[] = {{"name", &k.name, true},      {"company", &k.company, false}, {"street", &k.street, true},
                {"zipcity", &k.zipCity, true}, {"country", &k.country, false}, {"email", &k.email, true},
                {"phone", &k.phone, false}};
  for (const Field& f : fields) {
    if (!c.Text(*cust, f.key, *f.value) || !OneLine(*f.value, 200))
      return c.Fail(std::string("customer.") + f.key, "is no line of text");
    if (f.required && f.value->empty()) return c.Fail(std::string("customer.") + f.key, "is empty");
  }
  if (!ValidEmail(k.email)) return c.Fail("customer.email", "is no e-mail address");
  // Message and details may hold line breaks and are therefore read outside the table.
  if (!c.Text(*cust, "message", k.message) || !MultiLine(k.message, 5000))
    return c.Fail("customer.message", "is no text");
  if (!c.Text(*cust, "details", k.details) || !MultiLine(k.details, 2000))
    return c.Fail("customer.details", "is no text");
  order = std::move(o);
  return Status::Ok();
}

// Checks nothing itself. Line sums are computed afresh, while goods and total are written as the
// order holds them, so they must agree or ReadOrderDocument refuses the result.
std::string WriteOrderDocument(const Order& o) {
  std::string out = "{\"format\":\"marlevo-order\",\"version\":1,\"number\":";
  PutString(out, o.number);
  out += ",\"date\":";
  PutString(out, o.date);
  out += ",\"language\":";
  PutString(out, o.language);
  out += ",\"currency\":";
  PutString(out, o.currency);
  out += ",\"lines\":[";
  for (size_t i = 0; i < o.lines.size(); ++i) {
    const OrderLine& l = o.lines[i];
    if (i) out += ',';
    out += "{\"name\":";
    PutString(out, l.name);
    out += ",\"art\":";
    PutString(out, l.article);
    out += ",\"price\":" + std::to_string(l.price) + ",\"qty\":" + std::to_string(l.quantity) +
           ",\"vat\":" + RateText(l.vatRate) + ",\"sum\":" + std::to_string(l.sum()) + "}";
  }
  out += "],\"goods\":" + std::to_string(o.goods);
  auto option = [&](const char* key, const std::string& name, int64_t cents) {
    out += std::string(",\"") + key + "\":";
    // The cost is dropped along with an empty name, so an order without a choice should carry a
    // cost of 0 to match its total.
    if (name.empty()) {
      out += "null";
      return;
    }
    out += "{\"name\":";
    PutString(out, name);
    out += ",\"cents\":" + std::to_string(cents) + "}";
  };
  option("shipping", o.shipping, o.shippingCost);
  option("payment", o.payment, o.paymentCost);
  out += ",\"total\":" + std::to_string(o.total) + ",\"customer\":{";
  const Customer& k = o.customer;
  // Empty values are written too, since the reader refuses a customer with one of these keys
  // missing.
  const std::pair<const char*, const std::string*> fields[] = {
      {"name", &k.name},   {"company", &k.company}, {"street", &k.street},   {"zipcity", &k.zipCity},
      {"country", &k.country}, {"email", &k.email}, {"phone", &k.phone}, {"message", &k.message},
      {"details", &k.details}};
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i) out += ',';
    PutString(out, fields[i].first);
    out += ':';
    PutString(out, *fields[i].second);
  }
  return out + "}}";
}

}  // namespace marlevo
