/*
 * Drives the functions that add, edit and delete rows in the shipping, payment and property lists,
 * and the cost formatting they use. Fakes play the user: a test sets what will be typed and
 * answered, calls the function, then compares the list and what the fakes recorded. The lists are
 * plain vectors changed in place, and the returned bool tells whether the change went through. A
 * dialog object lives across several calls in some tests, because the cost last entered is carried
 * from one Add to the next inside it.
 */
#include "project/OptionLists.h"

#include <gtest/gtest.h>

#include <deque>

namespace marlevo {
namespace {

// Gives the same answer to each question until a test changes it. The four vectors grow together,
// so index i in each belongs to the same question, and an empty texts means nothing was asked.
class AnsweringPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    texts.push_back(text);
    captions.push_back(caption);
    icons.push_back(icon);
    buttonSets.push_back(buttons);
    return answer;
  }
  MessageAnswer answer = MessageAnswer::Yes;
  std::vector<std::string> texts, captions;
  std::vector<MessageIcon> icons;
  std::vector<MessageButtons> buttonSets;
};

// Stands in for the option dialog: remembers what it was shown and plays
// the user's input and answer.
class FakeOptionDialog : public OptionDialog {
 public:
  void SetName(const std::string& n) override { name = n; }
  std::string Name() const override { return name; }
  void SetCost(double c) override { cost = c; }
  double Cost() const override { return cost; }
  void SetOkEnabled(bool e) override { okEnabled = e; }
  // The shown values are copied before the typed ones are applied, so they hold what the caller
  // put into the dialog. Typing takes effect even when accept is false, as with a user who types
  // and then cancels.
  bool Run() override {
    ++runs;
    shownName = name;
    shownCost = cost;
    if (typedName) name = *typedName;
    if (typedCost) cost = *typedCost;
    return accept;
  }
  std::string name, shownName;
  // shownCost starts at -1 so that a dialog that never ran cannot pass for one that showed a cost
  // of 0.
  double cost = 0, shownCost = -1;
  bool okEnabled = true, accept = true;
  int runs = 0;
  std::optional<std::string> typedName;
  std::optional<double> typedCost;
};

class FakePropertyDialog : public PropertyDialog {
 public:
  void SetFields(const std::string& n, const std::string& v) override {
    name = n;
    values = v;
  }
  std::string Name() const override { return name; }
  std::string Values() const override { return values; }
  void SetOkEnabled(bool e) override { okEnabled = e; }
  bool Run() override {
    ++runs;
    shown = {name, values};
    if (typed) std::tie(name, values) = *typed;
    return accept;
  }
  std::string name, values;
  std::pair<std::string, std::string> shown;
  std::optional<std::pair<std::string, std::string>> typed;
  bool okEnabled = true, accept = true;
  int runs = 0;
};

// The less obvious rows: -0.001 rounds to zero and must lose its minus sign; -2.005 has no exact
// double and lies slightly nearer zero, so it gives -2,00; 0.125 is an exact tie and goes to the
// even digit, 0.12; 1e15 switches to exponent form with 15 significant digits.
TEST(FormatCost, TwoDecimalsWithTheLocaleSeparator) {
  struct Case {
    double value;
    char sep;
    const char* text;
  } cases[] = {
      {5, '.', "5.00"},        {5, ',', "5,00"},       {4.5, ',', "4,50"},
      {0, '.', "0.00"},        {-0.001, '.', "0.00"},  {1234567.891, '.', "1234567.89"},
      {-2.005, ',', "-2,00"},  {0.125, '.', "0.12"},   {1e15, '.', "1.00000000000000E+15"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatCost(c.value, c.sep), c.text) << c.value << " " << c.sep;
}

TEST(OptionList, AddStartsWithEmptyNameAndTheLastCostAndAppends) {
  std::vector<OptionEntry> list = {{"With postal mail", "5"}};
  FakeOptionDialog dialog;
  dialog.name = "left over";
  dialog.cost = 7.5;
  dialog.typedName = "Courier";
  EXPECT_TRUE(AddOption(list, dialog, ','));
  // The name starts empty when adding, so OK has to start disabled; editing an existing row starts
  // with it enabled.
  EXPECT_FALSE(dialog.okEnabled);
  EXPECT_EQ(dialog.shownName, "");
  EXPECT_EQ(dialog.shownCost, 7.5);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Name, "Courier");
  EXPECT_EQ(list[1].Cost, "7,50");

  // Cancel leaves the list, and the next Add still starts with the last cost.
  dialog.accept = false;
  // The 9 is typed into a dialog that is then cancelled. It stays in dialog.cost, which is where
  // the next Add takes its starting cost from.
  dialog.typedCost = 9;
  EXPECT_FALSE(AddOption(list, dialog, ','));
  EXPECT_EQ(list.size(), 2u);
  dialog.accept = true;
  dialog.typedName.reset();
  dialog.typedCost.reset();
  AddOption(list, dialog, ',');
  EXPECT_EQ(dialog.shownCost, 9);
  EXPECT_EQ(list.back().Cost, "9,00");
}

TEST(OptionList, EditShowsTheCostAsANumberAndWritesItBackFormatted) {
  // The stored "5" reads as 5 under both separators; only the text written back differs.
  for (char sep : {'.', ','}) {
    std::vector<OptionEntry> list = {{"With postal mail", "5"}, {"With eMail", "0"}};
    FakeOptionDialog dialog;
    AnsweringPrompter prompter;
    EXPECT_TRUE(EditOption(list, 0, dialog, prompter, sep));
    EXPECT_TRUE(dialog.okEnabled);
    EXPECT_EQ(dialog.shownName, "With postal mail");
    EXPECT_EQ(dialog.shownCost, 5);
    EXPECT_EQ(list[0].Cost, sep == '.' ? "5.00" : "5,00");
    EXPECT_EQ(list[1].Cost, "0");  // untouched rows keep their text
    EXPECT_TRUE(prompter.texts.empty());
  }
}

TEST(OptionList, EditCancelledKeepsTheRow) {
  std::vector<OptionEntry> list = {{"With postal mail", "5"}};
  FakeOptionDialog dialog;
  dialog.accept = false;
  dialog.typedName = "Changed";
  AnsweringPrompter prompter;
  EXPECT_FALSE(EditOption(list, 0, dialog, prompter, '.'));
  EXPECT_EQ(list[0].Name, "With postal mail");
  EXPECT_EQ(list[0].Cost, "5");
}

TEST(OptionList, CostStoredWithTheOtherMarkIsEditedInTheLocaleNotation) {
  std::vector<OptionEntry> list = {{"With postal mail", "4.90"}};
  FakeOptionDialog dialog;
  AnsweringPrompter prompter;
  // The stored text uses a point while the separator passed in is a comma. Reading has to accept
  // it as 4.9 without an error, and accepting the dialog rewrites the row as "4,90".
  EXPECT_TRUE(EditOption(list, 0, dialog, prompter, ','));
  EXPECT_DOUBLE_EQ(dialog.shownCost, 4.9);
  EXPECT_TRUE(prompter.texts.empty());
  EXPECT_EQ(list[0].Cost, "4,90");
}

TEST(OptionList, UnreadableCostShowsTheConversionErrorAndLeavesTheRow) {
  std::vector<OptionEntry> list = {{"With postal mail", "4.50 EUR"}};
  FakeOptionDialog dialog;
  AnsweringPrompter prompter;
  EXPECT_FALSE(EditOption(list, 0, dialog, prompter, ','));
  // The cost is converted before the dialog is run, so a text that is not a number ends the edit
  // with one error message and no dialog.
  EXPECT_EQ(dialog.runs, 0);
  ASSERT_EQ(prompter.texts.size(), 1u);
  EXPECT_EQ(prompter.texts[0], "'4.50 EUR' is not a valid floating point value");
  EXPECT_EQ(prompter.icons[0], MessageIcon::Error);
  EXPECT_EQ(list[0].Cost, "4.50 EUR");
}

TEST(OptionList, EditAndDeleteNeedASelectedRow) {
  std::vector<OptionEntry> list = {{"a", "1"}};
  FakeOptionDialog dialog;
  AnsweringPrompter prompter;
  // The list holds one row, so 1 is the first index past the end and -1 is what an empty selection
  // looks like. The range check has to come before any dialog or question.
  for (int row : {-1, 1, 7}) {
    EXPECT_FALSE(EditOption(list, row, dialog, prompter, '.'));
    EXPECT_FALSE(DeleteOption(list, row, prompter, kDeletePaymentQuestion));
  }
  EXPECT_EQ(dialog.runs, 0);
  EXPECT_TRUE(prompter.texts.empty());
  EXPECT_EQ(list.size(), 1u);
}

TEST(OptionList, DeleteAsksWithStopIconAndNoKeepsTheRow) {
  std::vector<OptionEntry> list = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
  AnsweringPrompter prompter;
  prompter.answer = MessageAnswer::No;
  EXPECT_FALSE(DeleteOption(list, 1, prompter, kDeleteShippingQuestion));
  EXPECT_EQ(list.size(), 3u);
  prompter.answer = MessageAnswer::Yes;
  // Removing index 1 from a, b, c moves c to index 1. The recorded entries at index 0 below belong
  // to the earlier call that was answered No.
  EXPECT_TRUE(DeleteOption(list, 1, prompter, kDeleteShippingQuestion));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].Name, "c");
  EXPECT_EQ(prompter.texts[0], "Do you realy want to delete this shipping option?");
  EXPECT_EQ(prompter.captions[0], "Remove");
  EXPECT_EQ(prompter.icons[0], MessageIcon::Stop);
  EXPECT_EQ(prompter.buttonSets[0], MessageButtons::YesNo);
}

TEST(PropertyList, AddEditDeleteOnTheWorkingCopy) {
  std::vector<ProductProperty> list;
  FakePropertyDialog dialog;
  dialog.name = "old";
  dialog.typed = {{"Size", "S,M,L"}};
  EXPECT_TRUE(AddProperty(list, dialog));
  EXPECT_FALSE(dialog.okEnabled);
  EXPECT_EQ(dialog.shown, (std::pair<std::string, std::string>{"", ""}));
  ASSERT_EQ(list.size(), 1u);

  dialog.typed = {{"Colour", "red, green"}};
  EXPECT_TRUE(EditProperty(list, 0, dialog));
  EXPECT_TRUE(dialog.okEnabled);
  EXPECT_EQ(dialog.shown, (std::pair<std::string, std::string>{"Size", "S,M,L"}));
  EXPECT_EQ(list[0].Name, "Colour");
  EXPECT_EQ(list[0].Values, "red, green");
  EXPECT_FALSE(EditProperty(list, -1, dialog));

  AnsweringPrompter prompter;
  prompter.answer = MessageAnswer::No;
  EXPECT_FALSE(DeleteProperty(list, 0, prompter));
  prompter.answer = MessageAnswer::Yes;
  EXPECT_TRUE(DeleteProperty(list, 0, prompter));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(prompter.texts[0], "Do you realy want to delete this property?");
}

TEST(PropertyList, OkNeedsBothFields) {
  // Each field is left empty in turn, so a check that looks at just one of them fails here.
  EXPECT_TRUE(PropertyOkAllowed("Size", "S"));
  EXPECT_FALSE(PropertyOkAllowed("Size", ""));
  EXPECT_FALSE(PropertyOkAllowed("", "S"));
}

}  // namespace
}  // namespace marlevo
