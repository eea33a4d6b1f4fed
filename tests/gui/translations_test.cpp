// The window speaks the user's language: German for a German locale, with
// Qt's own dialogs in German too, English otherwise.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <cstdlib>
#include <filesystem>

#include "GuiSupport.h"
#include "ShownTexts.h"
#include "app/ui/MainForm.h"
#include "imagelib/ImageRecord.h"
#include "platform/ui/FileFilters.h"
#include "platform/ui/QtServices.h"
#include "platform/ui/Translations.h"

namespace marlevo::ui {
namespace {

using testing::TempFolder;
using testing::WhenModal;

const QString kTranslations = QStringLiteral(MARLEVO_BINARY_DIR "/translations");

// The texts the window shows, without where they stand.
QStringList ShownTexts(QWidget* window) {
  QStringList texts;
  for (const auto& shown : testing::ShownTexts(window)) texts << shown.second;
  return texts;
}

// Gives each test its own program folders and control over LC_ALL. The tests install the
// translations before they build the window, and TearDown takes them out again so that later tests
// in the same process start without them.
class WindowLanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* all = std::getenv("LC_ALL");
    // Copied into a string because a later setenv may invalidate the pointer from getenv. hadAll_
    // separates a variable that was not set from one that was set but empty, so TearDown restores
    // either exactly.
    savedAll_ = all ? all : "";
    hadAll_ = all != nullptr;
    paths_.programFolder = folder_.path() + "/";
    paths_.templateFolder = folder_.File("template/");
    paths_.shopFolder = folder_.File("shop");
    paths_.newFilesFolder = folder_.File("new");
    std::filesystem::create_directories(paths_.templateFolder);
  }
  void TearDown() override {
    RemoveTranslations();
    if (hadAll_) setenv("LC_ALL", savedAll_.c_str(), 1);
    else unsetenv("LC_ALL");
  }
  std::unique_ptr<TMainForm> Window() { return std::make_unique<TMainForm>(paths_, MainFormServices{}); }

  TempFolder folder_;
  ProgramPaths paths_;
  std::string savedAll_;
  bool hadAll_ = false;
};

TEST_F(WindowLanguageTest, GermanLocaleGivesAGermanWindowOnEveryPage) {
  // LC_ALL outranks LANG and the single LC_ variables, so the result does not depend on the
  // machine's own settings.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  ASSERT_STREQ(InstallTranslations("marlevo", kTranslations), "de");
  EXPECT_STREQ(WindowLanguage(), "de");
  auto w = Window();
  auto* pages = w->findChild<QTabWidget*>("PageControl2");
  ASSERT_NE(pages, nullptr);
  QStringList tabs;
  for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"Produkte", "Design", "Willkommen", "Kontakt", "Hauptlogo", "Bestellformular", "AGB",
                               "Shop erstellen", "Bestellungen"}));
  // No caption anywhere is still the English text of one that has a German translation.
  const QSet<QString> english = testing::EnglishTextsWithAGermanOne();
  // Guards the loop below: with an empty or badly read translation file it would find nothing to
  // object to and pass.
  ASSERT_GT(english.size(), 150);
  for (const QString& text : ShownTexts(w.get())) EXPECT_FALSE(english.contains(text)) << text.toStdString();
  // The loop shows that no replaceable English is left; this shows that a particular German
  // caption is really there.
  EXPECT_NE(ShownTexts(w.get()).indexOf("Webadresse (URL) des Shops:"), -1);
  // The picture filters the image library describes are German as well.
  const QStringList filters = QtNameFilters(GetDIBOpenFilter());
  // first() and last() need a non-empty list, so the test has to stop here otherwise.
  ASSERT_FALSE(filters.isEmpty());
  EXPECT_TRUE(filters.first().startsWith("Alle Bilder (*.jpg")) << filters.first().toStdString();
  EXPECT_TRUE(filters.last().startsWith("Alle Dateien (")) << filters.last().toStdString();
}

TEST_F(WindowLanguageTest, MessagesAndQtsOwnButtonsAreGermanToo) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  ASSERT_STREQ(InstallTranslations("marlevo", kTranslations), "de");
  QtPrompter prompter(nullptr);
  QString title, text;
  QStringList buttons;
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    text = box->text();
    // The mark is removed because Qt may put keyboard marks into button captions.
    for (QAbstractButton* b : box->buttons()) buttons << b->text().remove('&');
    box->reject();
  });
  // The caller passes English, and the prompter shows the German text and title. The callback
  // above had to be queued first, since Ask() returns only once the box is closed.
  prompter.Ask("All unsaved data will be lost!", "File/New", MessageIcon::Information, MessageButtons::OkCancel);
  EXPECT_EQ(title, "Datei/Neu");
  EXPECT_EQ(text, "Alle nicht gespeicherten Daten gehen verloren!");
  // The order of the buttons in a message box depends on the platform's style, so they are sorted
  // before the comparison.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Abbrechen", "OK"}));
  // A message that carries a file name stays as the core made it.
  WhenModal([&](QWidget* modal) {
    text = qobject_cast<QMessageBox*>(modal)->text();
    modal->close();
  });
  prompter.Show("Cannot open file /x.shp: No such file or directory", "Error", MessageIcon::Error);
  EXPECT_EQ(text, "Cannot open file /x.shp: No such file or directory");
}

TEST_F(WindowLanguageTest, OtherLocalesKeepTheEnglishWindow) {
  // French stands for a locale without a translation of its own: it falls back to "en" just as the
  // two English cases do.
  for (const char* locale : {"C", "en_US.UTF-8", "fr_FR.UTF-8"}) {
    setenv("LC_ALL", locale, 1);
    EXPECT_STREQ(InstallTranslations("marlevo", kTranslations), "en") << locale;
    auto w = Window();
    EXPECT_EQ(w->findChild<QTabWidget*>("PageControl2")->tabText(0), "Products") << locale;
    // Ends each round without translations, so the next locale does not build on what this one
    // installed.
    RemoveTranslations();
  }
}

}  // namespace
}  // namespace marlevo::ui
