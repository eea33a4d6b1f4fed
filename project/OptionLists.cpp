/*
 * Adds, edits and removes rows of the option and property lists, with the dialog and the questions
 * supplied by the caller. Each function prepares the dialog, runs it and touches the list only
 * after it was confirmed, so a false result means an unchanged list. Costs live in the list as
 * text: editing parses the text to a number for the dialog and formats the dialog's number back.
 */
#include "project/OptionLists.h"

#include "project/MoneyText.h"

#include <cmath>
#include <cstdio>

namespace marlevo {

namespace {

bool ValidRow(size_t size, int selected) { return selected >= 0 && static_cast<size_t>(selected) < size; }

bool AskRemove(Prompter& prompter, const char* question) {
  return prompter.Ask(question, "Remove", MessageIcon::Stop, MessageButtons::YesNo) == MessageAnswer::Yes;
}

}  // namespace

// The two decimals keep the result unambiguous for ReadMoney, whichever mark is used: 4.5 with ','
// becomes "4,50", which reads back as 4.5. Infinities and NaN are given as words before any number
// formatting.
std::string FormatCost(double value, char separator) {
  char buffer[64];
  if (!std::isfinite(value)) return std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF");
  // Fixed notation holds 15 significant digits only up to 1e15; larger
  // amounts switch to the exponent form as the fixed format does.
  if (std::fabs(value) >= 1e15)
    std::snprintf(buffer, sizeof buffer, "%.14E", value);
  else
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  // -0.00 is shown as 0.00.
  if (text == "-0.00") text = "0.00";
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

Status ParseCost(const std::string& text, char /*separator*/, double& value) { return ReadMoney(text, value); }

bool AddOption(std::vector<OptionEntry>& list, OptionDialog& dialog, char separator) {
  // The cost keeps the dialog's last value; only the name starts empty.
  dialog.SetOkEnabled(false);
  dialog.SetName("");
  if (!dialog.Run()) return false;
  list.push_back({dialog.Name(), FormatCost(dialog.Cost(), separator)});
  return true;
}

bool EditOption(std::vector<OptionEntry>& list, int selected, OptionDialog& dialog, Prompter& prompter,
                char separator) {
  // Comes before every use of list[selected]; -1, meaning no selection, ends here.
  if (!ValidRow(list.size(), selected)) return false;
  double cost = 0;
  const Status read = ParseCost(list[selected].Cost, separator, cost);
  // A cost that cannot be read is reported before the dialog opens, and the row keeps its text.
  if (!read.ok()) {
    prompter.Show(read.message(), kConversionErrorCaption, MessageIcon::Error);
    return false;
  }
  // An existing row starts with OK enabled, whereas AddOption starts with it off because the name
  // is still empty.
  dialog.SetOkEnabled(true);
  dialog.SetName(list[selected].Name);
  dialog.SetCost(cost);
  if (!dialog.Run()) return false;
  // The cost is written anew even if only the name was edited, so "5" turns into "5.00" with '.'
  // as the separator.
  list[selected] = {dialog.Name(), FormatCost(dialog.Cost(), separator)};
  return true;
}

bool DeleteOption(std::vector<OptionEntry>& list, int selected, Prompter& prompter, const char* question) {
  if (!ValidRow(list.size(), selected)) return false;
  if (!AskRemove(prompter, question)) return false;
  // Later rows move up by one, so a row number the caller kept may now mean another row.
  list.erase(list.begin() + selected);
  return true;
}

bool AddProperty(std::vector<ProductProperty>& list, PropertyDialog& dialog) {
  dialog.SetOkEnabled(false);
  dialog.SetFields("", "");
  if (!dialog.Run()) return false;
  list.push_back({dialog.Name(), dialog.Values()});
  return true;
}

bool EditProperty(std::vector<ProductProperty>& list, int selected, PropertyDialog& dialog) {
  if (!ValidRow(list.size(), selected)) return false;
  dialog.SetOkEnabled(true);
  dialog.SetFields(list[selected].Name, list[selected].Values);
  if (!dialog.Run()) return false;
  list[selected] = {dialog.Name(), dialog.Values()};
  return true;
}

bool DeleteProperty(std::vector<ProductProperty>& list, int selected, Prompter& prompter) {
  if (!ValidRow(list.size(), selected)) return false;
  if (!AskRemove(prompter, kDeletePropertyQuestion)) return false;
  list.erase(list.begin() + selected);
  return true;
}

}  // namespace marlevo
