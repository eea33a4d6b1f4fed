/*
 * Guesses from an option's name alone whether it is paid by card or direct debit, by searching for
 * fixed English and German words, and joins the results into a comma list.
 */
#include "generator/PaymentKinds.h"

#include <algorithm>

namespace marlevo {

PaymentKind PaymentKindOf(std::string_view name) {
  std::string lower(name);
  // Only ASCII bytes are lowered; a Windows-1252 letter from 0x80 up stays as it is, whatever the
  // locale.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
  auto has = [&](const char* word) { return lower.find(word) != std::string::npos; };
  if (has("credit card") || has("creditcard") || has("kreditkarte")) return PaymentKind::kCard;
  if (has("direct debit") || has("lastschrift") || has("bankeinzug") || has("sepa")) return PaymentKind::kDebit;
  return PaymentKind::kOther;
}

std::string PaymentKindList(const std::vector<OptionEntry>& options) {
  std::string out;
  for (size_t i = 0; i < options.size(); ++i) {
    // An option of neither kind still keeps its place: "Invoice", "SEPA" gives ",debit".
    if (i > 0) out += ",";
    switch (PaymentKindOf(options[i].Name)) {
      case PaymentKind::kCard: out += "card"; break;
      case PaymentKind::kDebit: out += "debit"; break;
      case PaymentKind::kOther: break;
    }
  }
  return out;
}

}  // namespace marlevo
