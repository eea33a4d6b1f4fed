// The three name-and-value lists that are edited alike: a product's
// properties (name, comma-separated values) and the shop's shipping kinds
// and payment options (name, cost). The list logic lives here; the window
// supplies the small edit dialog through an interface and asks its
// questions through the Prompter.
#pragma once

#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "platform/Status.h"
#include "project/ShopProject.h"

namespace marlevo {

// A cost as the option dialog writes it: fixed-point, two decimals, at most
// 15 significant digits, with `separator` as the decimal separator ("5.00", "4,50").
std::string FormatCost(double value, char separator);

// A cost text, read by the one money rule of MoneyText.h (ReadMoney); the
// locale's `separator` is not consulted, so a text reads the same on every
// machine. Kept for the window's callers until they call ReadMoney.
Status ParseCost(const std::string& text, char separator, double& value);

// The dialog that edits one shipping kind or payment option. It keeps the
// cost of its last use; Run shows it modally and returns true on OK.
class OptionDialog {
 public:
  virtual ~OptionDialog() = default;
  virtual void SetName(const std::string& name) = 0;
  virtual std::string Name() const = 0;
  virtual void SetCost(double cost) = 0;
  virtual double Cost() const = 0;
  virtual void SetOkEnabled(bool enabled) = 0;
  virtual bool Run() = 0;
};

// The dialog that edits one product property.
class PropertyDialog {
 public:
  virtual ~PropertyDialog() = default;
  virtual void SetFields(const std::string& name, const std::string& values) = 0;
  virtual std::string Name() const = 0;
  virtual std::string Values() const = 0;
  virtual void SetOkEnabled(bool enabled) = 0;
  virtual bool Run() = 0;
};

// The questions before a row goes.
inline constexpr const char* kDeleteShippingQuestion = "Do you realy want to delete this shipping option?";
inline constexpr const char* kDeletePaymentQuestion = "Do you realy want to delete this payment option?";
inline constexpr const char* kDeletePropertyQuestion = "Do you realy want to delete this property?";
// The caption of the conversion error's message box.
inline constexpr const char* kConversionErrorCaption = "Marlevo 1.5";

// Shipping kinds and payment options. `selected` is the selected row, or -1.
// Each returns true when the list was changed.
bool AddOption(std::vector<OptionEntry>& list, OptionDialog& dialog, char separator);
bool EditOption(std::vector<OptionEntry>& list, int selected, OptionDialog& dialog, Prompter& prompter,
                char separator);
bool DeleteOption(std::vector<OptionEntry>& list, int selected, Prompter& prompter, const char* question);

// Product properties, on the properties dialog's working copy.
bool AddProperty(std::vector<ProductProperty>& list, PropertyDialog& dialog);
bool EditProperty(std::vector<ProductProperty>& list, int selected, PropertyDialog& dialog);
bool DeleteProperty(std::vector<ProductProperty>& list, int selected, Prompter& prompter);

// Whether a property dialog may be confirmed: both fields hold text.
inline bool PropertyOkAllowed(const std::string& name, const std::string& values) {
  return !name.empty() && !values.empty();
}

}  // namespace marlevo
