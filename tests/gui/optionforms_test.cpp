/*
 * Drives the property dialog, the shipping and payment dialog and the property list window with
 * simulated keys and clicks, and checks what they hand back. A dialog blocks its caller while it
 * is open, so the steps inside one are given to WhenModal before the call that opens it, and the
 * results are read after that call returns. The list window gets its editor and its prompter from
 * outside, which lets the test fill in the first and script the second. The cost test also swaps
 * the process-wide default locale and puts the C locale back at the end.
 */
#include "project/ui/OptionForms.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "GuiSupport.h"

namespace marlevo::ui {
namespace {

using testing::WhenModal;

// Stands in for the message box: it keeps each question's text and returns whatever `answer` holds
// at that moment, so a test can change the reply between two clicks.
class AnsweringPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    asked.push_back(text);
    return answer;
  }
  MessageAnswer answer = MessageAnswer::No;
  std::vector<std::string> asked;
};

TEST(PropEdForm, OkOnlyWithNameAndValues) {
  TPropEdForm form;
  EXPECT_EQ(form.windowTitle(), "Add/edit property");
  EXPECT_FALSE(form.BitBtn1->isEnabled());
  // The steps run on one form in this order, so OK has to go off again as well as on: the third
  // step empties the name after the second had enabled it.
  struct Step {
    const char* name;
    const char* values;
    bool ok;
  } steps[] = {{"Size", "", false}, {"Size", "S", true}, {"", "S", false}, {"Colour", "red, green", true}};
  for (const Step& s : steps) {
    form.Edit1->setText(s.name);
    form.Edit2->setText(s.values);
    EXPECT_EQ(form.BitBtn1->isEnabled(), s.ok) << s.name << "/" << s.values;
  }
}

TEST(VersandForm, OkNeedsANameAndTheFocusStartsThere) {
  TVersandForm form;
  EXPECT_EQ(form.windowTitle(), "Edit shipping or payment option");
  // Puts OK into the state that fits an empty name; the callback below then shows that typing
  // enables it and clearing disables it again.
  form.SetOkEnabled(false);
  bool focused = false;
  WhenModal([&](QWidget*) {
    // Recorded here and checked after Run(), because the focus is of interest at the moment the
    // dialog opens, before any key is sent.
    focused = form.focusWidget() == form.Edit1;
    QTest::keyClicks(form.Edit1, "Post");
    EXPECT_TRUE(form.BitBtn1->isEnabled());
    form.Edit1->clear();
    EXPECT_FALSE(form.BitBtn1->isEnabled());
    form.SetCost(0);  // a cost of 0 is allowed
    QTest::keyClicks(form.Edit1, "Free");
    QTest::mouseClick(form.BitBtn1, Qt::LeftButton);
  });
  ASSERT_TRUE(form.Run());
  EXPECT_TRUE(focused);
  EXPECT_EQ(form.Name(), "Free");
  EXPECT_EQ(form.Cost(), 0);
}

TEST(VersandForm, CostShowsTwoDecimalsAndReadsEitherMark) {
  // Widgets take up the default locale when they are built, so it is set before the form exists.
  // The inner block destroys the form before the C locale returns.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  {
    TVersandForm form;
    form.SetCost(4.5);
    EXPECT_EQ(form.RxSpinEdit1->text(), "4,50");
    form.SetCost(5);
    EXPECT_EQ(form.RxSpinEdit1->text(), "5,00");
    form.SetCost(-12.25);
    EXPECT_EQ(form.Cost(), -12.25);
    for (const char* typed : {"4.90", "4,90"}) {
      // Selecting the old text first makes the typed keys replace it instead of being added to it.
      form.RxSpinEdit1->findChild<QLineEdit*>()->selectAll();
      QTest::keyClicks(form.RxSpinEdit1, typed);
      EXPECT_DOUBLE_EQ(form.Cost(), 4.9) << typed;
    }
    // Thousands groups read in either notation; an ambiguous text or no
    // number leaves the last value standing.
    form.RxSpinEdit1->findChild<QLineEdit*>()->setText("1.234,5");
    EXPECT_DOUBLE_EQ(form.Cost(), 1234.5);
    // "1.234" could be 1234 or 1.234, and "1.2.3" is no number. The cost goes back to 3 before
    // each, so a reading of either text would show.
    for (const char* typed : {"1.234", "1.2.3"}) {
      form.SetCost(3);
      form.RxSpinEdit1->findChild<QLineEdit*>()->setText(typed);
      EXPECT_EQ(form.Cost(), 3) << typed;
    }
    // OK on a cost that is no amount keeps the dialog open with the reason.
    form.show();
    form.Edit1->setText("DHL");
    form.RxSpinEdit1->findChild<QLineEdit*>()->setText("4,5,0");
    std::vector<testing::ShownBox> shown;
    // Has to be armed before the click, since the message box opens inside click() and would
    // otherwise wait there for an answer.
    testing::AnswerNextBox(QMessageBox::Ok, &shown);
    form.BitBtn1->click();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains("\"4,5,0\"")) << shown[0].text.toStdString();
    EXPECT_TRUE(form.isVisible());
    form.RxSpinEdit1->findChild<QLineEdit*>()->setText("4.90");
    form.BitBtn1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_DOUBLE_EQ(form.Cost(), 4.9);
  }
  QLocale::setDefault(QLocale::c());
}

TEST(PropertiesForm, AddEditDeleteOnTheWorkingCopy) {
  TPropEdForm editor;
  AnsweringPrompter prompter;
  TPropertiesForm form(&editor, prompter);
  EXPECT_EQ(form.windowTitle(), "Product properties");
  form.SetProperties({{"Size", "S,M,L"}});
  ASSERT_EQ(form.ordership->topLevelItemCount(), 1);

  WhenModal([&](QWidget* modal) {
    EXPECT_EQ(modal, &editor);
    EXPECT_FALSE(editor.BitBtn1->isEnabled());
    EXPECT_TRUE(editor.Edit1->text().isEmpty());
    QTest::keyClicks(editor.Edit1, "Colour");
    QTest::keyClicks(editor.Edit2, "red, blue");
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
  });
  QTest::mouseClick(form.AddShipBtn, Qt::LeftButton);
  ASSERT_EQ(form.Properties().size(), 2u);
  EXPECT_EQ(form.Properties()[1].Values, "red, blue");
  EXPECT_EQ(form.ordership->topLevelItem(1)->text(0), "Colour");

  // Edit and Delete need a selected row.
  form.ordership->clearSelection();
  // Both handlers are called directly with nothing selected. The empty question list shows that
  // Delete returns before it asks.
  form.EditShipBtnClick();
  form.DelShipBtnClick();
  EXPECT_TRUE(prompter.asked.empty());

  form.ordership->topLevelItem(0)->setSelected(true);
  WhenModal([&](QWidget*) {
    EXPECT_TRUE(editor.BitBtn1->isEnabled());
    EXPECT_EQ(editor.Edit1->text(), "Size");
    editor.Edit2->setText("XL");
    QTest::mouseClick(editor.BitBtn1, Qt::LeftButton);
  });
  QTest::mouseClick(form.EditShipBtn, Qt::LeftButton);
  EXPECT_EQ(form.Properties()[0].Values, "XL");
  EXPECT_EQ(form.ordership->topLevelItem(0)->text(1), "XL");

  // Row 0 is still selected after the edit, so Delete acts on "Size". The first click asks and
  // keeps both rows; after the answer changes to Yes, the second leaves "Colour" alone in the
  // list.
  QTest::mouseClick(form.DelShipBtn, Qt::LeftButton);  // answered No
  EXPECT_EQ(form.Properties().size(), 2u);
  prompter.answer = MessageAnswer::Yes;
  QTest::mouseClick(form.DelShipBtn, Qt::LeftButton);
  ASSERT_EQ(form.Properties().size(), 1u);
  EXPECT_EQ(form.Properties()[0].Name, "Colour");
  EXPECT_EQ(prompter.asked, (std::vector<std::string>(2, "Do you realy want to delete this property?")));
}

}  // namespace
}  // namespace marlevo::ui
