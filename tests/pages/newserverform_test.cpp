/*
 * Drives the product dialog through its own widgets and reads the results back as a ProductForm,
 * from messages or from the picture viewer. Each dialog test builds a fresh Dialog, whose
 * recording prompter stands in for message boxes, so a refusal shows up in prompter.asked. A modal
 * window holds up the click that opens it, so its handler is armed with WhenModal before the click
 * and must close the window. The locale and the working folder belong to the whole process, and
 * the tests that change them set them again afterwards. The filter conversion is tested directly,
 * without a dialog.
 */
#include "project/ui/NewServerForm.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLocale>
#include <QTest>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "imagelib/ImageRecord.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/ui/FileFilters.h"
#include "project/ui/OptionForms.h"

namespace marlevo::ui {
namespace {

using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WhenModal;

// The order of the members matters: properties takes propEd and prompter, and form takes
// properties, viewer and prompter. Members are built from top to bottom and destroyed in reverse,
// so form goes before the objects it was given.
struct Dialog {
  RecordingPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties{&propEd, prompter};
  TNewServerForm form{properties, viewer, prompter};
};

TEST(NewServerForm, OkIsEnabledExactlyByTheName) {
  Dialog d;
  d.form.SetForm(ProductForm{});
  EXPECT_FALSE(d.form.OkBtn->isEnabled());
  // All cases run on one dialog, so each also tests the change from the one before: the empty name
  // has to disable OK again after "T". Three blanks count as a name.
  const std::pair<const char*, bool> cases[] = {{"T", true}, {"", false}, {"   ", true}, {"Tea", true}};
  for (const auto& [name, enabled] : cases) {
    d.form.Edit1->setText(name);
    EXPECT_EQ(d.form.OkBtn->isEnabled(), enabled) << '"' << name << '"';
  }
  // An article number alone does not make a product.
  d.form.Edit1->clear();
  d.form.Edit2->setText("ART-1");
  EXPECT_FALSE(d.form.OkBtn->isEnabled());
}

TEST(NewServerForm, EveryFieldGoesInAndComesBackUnchanged) {
  Dialog d;
  ProductForm in;
  // 0xFC before a plain letter and a lone 0x80 are not valid UTF-8. Reading these strings as UTF-8
  // on the way in would replace the bytes, and the comparisons below would fail.
  in.Name = "Gr\xFCner Tee";
  in.ArticleNumber = "ART-\x80";
  in.ShortDescription = "short";
  in.Description = "<p>one</p>\r\n<p>two</p>";
  in.PreviewPicture = "pics\\small.jpg";
  in.DetailPicture = "pics\\large.jpg";
  in.Price = 12.5;
  in.Vat = 19;
  in.Properties = {{"Size", "S,M"}, {"Colour", "red"}};
  d.form.SetForm(in);
  // The memo holds bare line feeds, so Form() has to turn them back into the "\r\n" that the
  // comparison of out.Description expects.
  EXPECT_EQ(d.form.Memo1->toPlainText(), "<p>one</p>\n<p>two</p>");
  const ProductForm out = d.form.Form();
  EXPECT_EQ(out.Name, in.Name);
  EXPECT_EQ(out.ArticleNumber, in.ArticleNumber);
  EXPECT_EQ(out.ShortDescription, in.ShortDescription);
  EXPECT_EQ(out.Description, in.Description);
  EXPECT_EQ(out.PreviewPicture, in.PreviewPicture);
  EXPECT_EQ(out.DetailPicture, in.DetailPicture);
  EXPECT_EQ(out.Price, 12.5);
  EXPECT_EQ(d.form.PriceED->text(), "12.50");  // money with two decimals
  EXPECT_EQ(out.Vat, 19);
  ASSERT_EQ(out.Properties.size(), 2u);
  EXPECT_EQ(out.Properties[1].Values, "red");
  // The spin edits keep their ranges.
  d.form.PriceED->setValue(-5);
  // A value outside the range is moved to the nearest bound, not ignored: -5 becomes 0 and 150
  // becomes 100.
  d.form.VATED->setValue(150);
  EXPECT_EQ(d.form.PriceED->value(), 0);
  EXPECT_EQ(d.form.VATED->value(), 100);
  EXPECT_EQ(d.form.PriceED->maximum(), 999999999);
  EXPECT_DOUBLE_EQ(d.form.PriceED->singleStep(), 0.1);
}

TEST(NewServerForm, ViewButtonsShowThePictureOrSayWhy) {
  Dialog d;
  TempFolder dir;
  std::filesystem::create_directory(dir.File("pics"));
  ImageRecord pic;
  newdib(pic, 4, 3, 24, nullptr, 0);
  ASSERT_TRUE(SaveDib(pic, dir.File("pics/p.bmp"), kSaveBmp));
  // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
  // closed before any button reads it.
  std::ofstream(dir.File("junk.jpg")) << "not a picture";

  // The numbers of edits and buttons cross over: BitBtn1 views FilenameEdit2 and BitBtn2 views
  // FilenameEdit1. Each kind of outcome is tried on both pairs.
  struct Case {
    QLineEdit* path;
    QPushButton* view;
    std::string text;
    const char* message;  // null: the viewer shows the picture
  } cases[] = {
      {d.form.FilenameEdit2, d.form.BitBtn1, "", "You have not selected any graphic file!"},
      {d.form.FilenameEdit1, d.form.BitBtn2, "", "You have not selected any graphic file!"},
      {d.form.FilenameEdit2, d.form.BitBtn1, dir.File("junk.jpg"), "Could not load graphic file!"},
      {d.form.FilenameEdit1, d.form.BitBtn2, dir.File("missing.jpg"), "Could not load graphic file!"},
      // A stored path may separate its folders with '\'.
      {d.form.FilenameEdit1, d.form.BitBtn2, dir.path() + "\\pics\\p.bmp", nullptr},
      {d.form.FilenameEdit2, d.form.BitBtn1, dir.File("pics/p.bmp"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // With both edits emptied first, a button that read the wrong one would find no path and
    // report that, instead of passing on text left by an earlier case.
    d.form.FilenameEdit1->clear();
    d.form.FilenameEdit2->clear();
    c.path->setText(QString::fromStdString(c.text));
    d.prompter.asked.clear();
    // Without this flag a viewer that did not open would go unnoticed, because the checks inside
    // the handler would not run.
    bool shown = false;
    if (!c.message)
      WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal, &d.viewer);
        // Both successful cases expect the same name with forward slashes, so the path stored with
        // '\' must have been converted by the time it reaches the viewer.
        EXPECT_EQ(d.viewer.ViewerFileName, dir.File("pics/p.bmp"));
        EXPECT_EQ(d.viewer.ViewerPicture.Width(), 4);
        EXPECT_TRUE(d.viewer.openButton()->isEnabled());
        shown = true;
        // Closing the viewer ends its modal run and lets the click below return.
        d.viewer.accept();
      });
    c.view->click();
    if (c.message) {
      ASSERT_EQ(d.prompter.asked.size(), 1u);
      EXPECT_EQ(d.prompter.asked[0].text, c.message);
      EXPECT_EQ(d.prompter.asked[0].icon, MessageIcon::Error);
      EXPECT_EQ(d.prompter.asked[0].buttons, MessageButtons::Ok);
    } else {
      EXPECT_TRUE(shown);
      EXPECT_TRUE(d.prompter.asked.empty());
    }
  }
}

// The working folder of a program started from the desktop menu is not the
// project's: the dialog must not depend on it.
class ElsewhereWorkingFolder {
 public:
  // old_ is initialised before the body changes the folder. The destructor puts it back on every
  // way out of the scope, including the early return of a failed ASSERT.
  ElsewhereWorkingFolder() : old_(QDir::currentPath()) { QDir::setCurrent("/"); }
  ~ElsewhereWorkingFolder() { QDir::setCurrent(old_); }

 private:
  QString old_;
};

TEST(NewServerForm, PicturePathsStartFromTheProjectFolderWhereverTheProgramRuns) {
  Dialog d;
  TempFolder project, elsewhere;
  std::filesystem::create_directory(project.File("pics"));
  ImageRecord pic;
  newdib(pic, 4, 3, 24, nullptr, 0);
  ASSERT_TRUE(SaveDib(pic, project.File("pics/p.bmp"), kSaveBmp));
  ASSERT_TRUE(SaveDib(pic, elsewhere.File("q.bmp"), kSaveBmp));
  deldib(pic);
  // From here to the end of the test the process runs in "/", so a relative path resolved against
  // the working folder would miss pics/p.bmp.
  ElsewhereWorkingFolder cwd;
  d.form.SetPictureFolder(project.path() + "/");

  // View... finds a relative path (either separator) below the project's folder.
  for (const char* stored : {"pics\\p.bmp", "pics/p.bmp"}) {
    d.form.FilenameEdit2->setText(stored);
    // Starts empty for each spelling, so a viewer that does not open fails the comparison after
    // the click.
    std::string shownFile;
    WhenModal([&](QWidget*) {
      shownFile = d.viewer.ViewerFileName;
      d.viewer.accept();
    });
    d.form.BitBtn1->click();
    EXPECT_TRUE(d.prompter.asked.empty()) << stored;
    EXPECT_EQ(shownFile, project.File("pics/p.bmp")) << stored;
  }

  // "..." opens in the project's folder and stores a picture below it
  // relative to it, any other one with its full path.
  const std::pair<std::string, std::string> choices[] = {{project.File("pics/p.bmp"), "pics/p.bmp"},
                                                         {elsewhere.File("q.bmp"), elsewhere.File("q.bmp")}};
  for (const auto& choice : choices) {
    const std::string chosen = choice.first, stored = choice.second;
    d.form.FilenameEdit1->clear();
    QString openedIn;
    // Takes the place of running the file dialog: it receives the prepared dialog, notes its
    // folder and returns the choice. It captures locals of this loop pass by reference, which
    // holds because the click comes in the same pass.
    d.form.RunBrowseDialog = [&](QFileDialog& dialog) {
      openedIn = dialog.directory().absolutePath();
      return QString::fromStdString(chosen);
    };
    d.form.FilenameEdit1Browse->click();
    // SetPictureFolder was given the folder with a closing slash, but absolutePath() has none,
    // hence the comparison with the bare path.
    EXPECT_EQ(openedIn.toStdString(), project.path());
    EXPECT_EQ(d.form.FilenameEdit1->text().toStdString(), stored);
    // PictureFile is the way back from the stored text: "pics/p.bmp" becomes the full path below
    // the project, and a full path stays as it is.
    EXPECT_EQ(d.form.PictureFile(d.form.FilenameEdit1), chosen);
  }
}

// What a trader types into the price and VAT fields, then Tab: what is
// stored and what the field shows, the same rule in every locale; a text
// that is no amount stays as typed with its reason, and OK refuses it.
TEST(NewServerForm, TypedAmountsUnderEveryLocale) {
  // Where both marks occur, the later one is the decimal mark, so "1.234,50" and "1,234.50" both
  // give 1234.5. One mark followed by three digits can be read two ways and is refused in every
  // locale.
  const struct {
    const char* typed;
    double stored;  // < 0: refused, the old value stays
    const char* shownPoint;
    const char* shownComma;
  } cases[] = {
      {"4.90", 4.9, "4.90", "4,90"},          {"4,90", 4.9, "4.90", "4,90"},
      {"1.234,50", 1234.5, "1234.50", "1234,50"}, {"1,234.50", 1234.5, "1234.50", "1234,50"},
      {"12", 12, "12.00", "12,00"},           {"abc", -1, "abc", "abc"},
      {"1.234", -1, "1.234", "1.234"},  // a thousands group or three decimals: asked again
  };
  for (const char* name : {"C", "en_US", "de_DE"}) {
    // Set before the dialogs below are built, so that their fields start with this locale.
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
    const bool comma = QLocale().decimalPoint() == ",";
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " \"" + c.typed + "\"");
      Dialog d;
      ProductForm before;
      before.Name = "Tea";
      // 2.5 is none of the amounts in the table, so a field that fell back to the old price would
      // be noticed.
      before.Price = 2.5;
      before.Vat = 7;
      d.form.SetForm(before);
      d.form.show();
      d.form.activateWindow();
      // Key presses go to the focus widget, and there is none in this dialog until its window is
      // active.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d.form));
      d.form.PriceED->setFocus();
      d.form.PriceED->selectAll();
      QTest::keyClicks(d.form.PriceED, c.typed);
      // Leaving the field is what puts the text into its final form: "12" becomes "12.00" or
      // "12,00", while "abc" stays.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      EXPECT_NE(QApplication::focusWidget(), d.form.PriceED->findChild<QLineEdit*>());
      EXPECT_EQ(d.form.PriceED->text().toStdString(), comma ? c.shownComma : c.shownPoint);
      d.form.OkBtn->click();
      if (c.stored < 0) {
        // Refused: nothing else is made of it, and the dialog stays open with the reason.
        EXPECT_TRUE(d.form.isVisible());
        ASSERT_EQ(d.prompter.asked.size(), 1u);
        EXPECT_NE(d.prompter.asked[0].text.find(std::string("\"") + c.typed + "\""), std::string::npos)
            << d.prompter.asked[0].text;
        EXPECT_EQ(d.form.PriceED->text().toStdString(), c.typed);
        // Enter in the field does not put the old amount back either.
        d.form.PriceED->setFocus();
        QTest::keyClick(d.form.PriceED, Qt::Key_Return);
        // The list is not cleared after the click on OK, so the second entry is the refusal
        // brought about by Return.
        EXPECT_EQ(d.prompter.asked.size(), 2u);
        EXPECT_EQ(d.form.PriceED->text().toStdString(), c.typed);
        EXPECT_TRUE(d.form.isVisible());
      } else {
        EXPECT_FALSE(d.form.isVisible());
        EXPECT_TRUE(d.prompter.asked.empty());
        EXPECT_DOUBLE_EQ(d.form.Form().Price, c.stored);
      }
      EXPECT_DOUBLE_EQ(d.form.Form().Vat, 7);
    }
    // The VAT rate reads either mark too and shows the locale's.
    Dialog d;
    d.form.SetForm(ProductForm{});
    d.form.VATED->selectAll();
    // Types the mark that the current locale does not use: a point under de_DE, a comma under the
    // other two.
    QTest::keyClicks(d.form.VATED, comma ? "7.5" : "7,5");
    // This dialog is not shown and its field does not lose focus, so the typed text has to be
    // evaluated explicitly.
    d.form.VATED->interpretText();
    EXPECT_DOUBLE_EQ(d.form.Form().Vat, 7.5);
    EXPECT_EQ(d.form.VATED->text(), comma ? "7,5" : "7.5");
  }
  // The loop ends with de_DE, which tests that run later in this process would otherwise inherit.
  QLocale::setDefault(QLocale::c());
}

TEST(NewServerForm, OnlyThePreviewBrowserFiltersPictures) {
  Dialog d;
  d.form.SetPreviewFilter(GetDIBOpenFilter());
  QStringList previewFilters, detailFilters;
  // RunBrowseDialog is not set here, so the dialog itself comes up and its filters can be read
  // before it is cancelled.
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    previewFilters = dialog->nameFilters();
    dialog->reject();
  });
  d.form.FilenameEdit2Browse->click();
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    detailFilters = dialog->nameFilters();
    dialog->reject();
  });
  d.form.FilenameEdit1Browse->click();
  EXPECT_EQ(previewFilters, QtNameFilters(GetDIBOpenFilter()));
  EXPECT_FALSE(detailFilters.join(' ').contains("*.jpg"));
  EXPECT_TRUE(d.form.FilenameEdit2->text().isEmpty());  // cancelled: the path stays
}

// Each description is paired with the patterns after the next pipe. Only its last parenthesis is
// replaced, so "(separated)" survives, and a description without one gets one. Patterns are listed
// in lower and upper case, so *.jpg also finds P.JPG, and "*.*" becomes "*" to include names
// without a dot. A description with no pattern after it is dropped.
TEST(FileFilters, PipePairsBecomeQtNameFilters) {
  const std::pair<std::string, QStringList> cases[] = {
      {"CSV (separated) (*.csv)|*.csv|All files (*.*)|*.*", {"CSV (separated) (*.csv *.CSV)", "All files (*)"}},
      {"Pictures (*.jpg;*.png)|*.jpg;*.png", {"Pictures (*.jpg *.JPG *.png *.PNG)"}},
      {"Plain|*.txt|Dangling", {"Plain (*.txt *.TXT)"}},
      {"Nothing|", {}},
      {"", {}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(QtNameFilters(in), out) << in;
}

}  // namespace
}  // namespace marlevo::ui
