#include "project/MoneyText.h"

#include <algorithm>
#include <cmath>
#include <charconv>
#include <string>
#include <vector>

namespace marlevo {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `groups` (the digit runs between thousands separators, the first
// one leading) form a grouped whole number: 1 to 3 digits, then 3 each.
bool ValidGroups(const std::vector<std::string>& groups) {
  if (groups.empty() || groups[0].empty() || groups[0].size() > 3) return false;
  for (size_t i = 1; i < groups.size(); ++i)
    if (groups[i].size() != 3) return false;
  return true;
}

}  // namespace

Status ReadMoney(std::string_view text, double& value) {
  const std::string shown(text);
  const Status invalid = Status::Error("'" + shown + "' is not a valid floating point value");
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  std::string_view t = text.substr(begin, end - begin);

  std::string number;  // the value in C notation
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    if (t[0] == '-') number += '-';
    t.remove_prefix(1);
  }
  // Split into digit runs and the marks between them.
  std::vector<std::string> runs(1);
  std::string marks;
  for (const char c : t) {
    if (IsDigit(c)) {
      runs.back() += c;
    } else if (c == ',' || c == '.') {
      marks += c;
      runs.emplace_back();
    } else {
      return invalid;
    }
  }
  std::string whole, fraction;
  if (marks.empty()) {
    whole = runs[0];
  } else {
    // The decimal mark is the last mark when it differs from the others or
    // occurs once; a mark repeated throughout separates thousands only.
    const char last = marks.back();
    const size_t lastCount = std::count(marks.begin(), marks.end(), last);
    const bool allSame = lastCount == marks.size();
    std::vector<std::string> groups(runs.begin(), runs.end() - 1);
    if (allSame && marks.size() > 1) {
      groups = runs;  // "1.234.567": no decimal part
    } else {
      if (lastCount != 1) return invalid;  // "1,234.5.6"
      fraction = runs.back();
      if (fraction.empty()) return invalid;  // "4,"
    }
    if (groups.size() == 1) {
      whole = groups[0];
      if (fraction.size() == 3 && !whole.empty() && whole.size() <= 3 &&
          whole.find_first_not_of('0') != std::string::npos)
        return Status::Error("'" + shown + "' is ambiguous: it may mean " + whole + fraction + " or " + whole +
                             "." + fraction + "; write the amount with two decimals");
    } else {
      // Every mark before the decimal one separates thousands and is the
      // same character.
      const char thousands = marks[0];
      const size_t separators = groups.size() - 1;
      for (size_t i = 0; i < separators; ++i)
        if (marks[i] != thousands) return invalid;
      if (!ValidGroups(groups)) return invalid;
      for (const std::string& g : groups) whole += g;
    }
  }
  if (whole.empty() && fraction.empty()) return invalid;
  number += whole.empty() ? "0" : whole;
  if (!fraction.empty()) number += "." + fraction;
  // from_chars, unlike strtod, reads the C notation under every locale.
  double parsed = 0;
  const auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), parsed);
  if (ec != std::errc() || ptr != number.data() + number.size() || !std::isfinite(parsed)) return invalid;
  value = parsed;
  return Status::Ok();
}

}  // namespace marlevo
