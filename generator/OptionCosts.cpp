/*
 * Turns the cost texts of options into whole cents and writes cents back as text, singly or as a
 * JSON array.
 */
#include "generator/OptionCosts.h"

#include <cmath>

#include "platform/Cp1252.h"
#include "project/MoneyText.h"

namespace marlevo {

std::vector<long long> OptionCents(const std::vector<OptionEntry>& options, const char* listName,
                                   OutputContext& out) {
  std::vector<long long> cents;
  for (const OptionEntry& o : options) {
    double value = 0;
    const Status read = ReadMoney(o.Cost, value);
    // The limit keeps the value times 100 well inside the range of long long for llround.
    if (!read.ok() || std::fabs(value) > 1e12) {
      out.ReportFailure("The cost \"" + Cp1252ToUtf8(o.Cost) + "\" of the " + listName + " \"" +
                        Cp1252ToUtf8(o.Name) + "\" cannot be read as an amount (" +
                        (read.ok() ? std::string("too large") : Cp1252ToUtf8(read.message())) +
                        "); the shop shows it as 0.");
      value = 0;
    }
    // A cost that failed still adds its 0, so cents and options share their indexes. Rounding
    // matters: 0.29 * 100 lands just below 29.
    cents.push_back(std::llround(value * 100));
  }
  return cents;
}

std::string CentsText(long long cents, char mark) {
  // Negating as unsigned also holds for the smallest long long. The sign is written apart, since
  // -50 / 100 would lose it: -50 gives "-0.50".
  const unsigned long long a = cents < 0 ? -static_cast<unsigned long long>(cents) : cents;
  std::string frac = std::to_string(a % 100);
  if (frac.size() < 2) frac.insert(frac.begin(), '0');
  return (cents < 0 ? "-" : "") + std::to_string(a / 100) + mark + frac;
}

std::string CostsJson(const std::vector<long long>& cents) {
  std::string out = "[";
  for (size_t i = 0; i < cents.size(); ++i) out += (i ? "," : "") + CentsText(cents[i], '.');
  return out + "]";
}

}  // namespace marlevo
