/*
 * Drives TMainForm through its widgets and checks the window, the ShopProject behind it and what
 * leaves the program. MainFormTest gives each test a temporary folder, paths inside it and
 * services that count and record their calls; some tests take DefaultMainFormServices instead, to
 * write real project files or a real shop. Dialogs are modal, so the answer (AnswerNextBox,
 * WhenModal, PlayVersandForm or PickFile) is set up before the click that opens one. Project texts
 * are compared as Windows-1252 bytes with character references, while the widgets hold Unicode.
 * The last two tests check the settings file and the About box without the main window.
 */
#include "app/ui/MainForm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <map>
#include <fstream>
#include <thread>
#include <chrono>

#include "GuiSupport.h"
#include "app/ui/AboutBox.h"
#include "app/ui/RunWindow.h"
#include "project/ui/HtmlColorComboBox.h"
#include "platform/ui/ImageBtn.h"
#include "generator/ui/PaymentOptionBox.h"
#include "app/ui/ProgressStatusBar.h"
#include "logo/ui/LogoPage.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"
#include "platform/Paths.h"
#include "orders/OrderBook.h"
#include "orders/OrderKeys.h"
#include "orders/ui/OrdersPage.h"

namespace marlevo::ui {
namespace {

using testing::AnswerNextBox;
using testing::ShownBox;
using testing::TempFolder;
using testing::WhenModal;

// A window on fake project files: a "file" holds the page title it was saved
// with; reads of a path that does not exist fail.
class MainFormTest : public ::testing::Test {
 protected:
  // Of the folders named here just the template folder is created; the output folders stay names.
  // The default locale is pinned because costs are shown and stored with the locale's decimal
  // mark, so "5.00" would otherwise depend on the machine.
  void SetUp() override {
    paths_.programFolder = folder_.path() + "/";
    paths_.templateFolder = folder_.File("template/");
    paths_.shopFolder = folder_.File("output/shop1");
    paths_.newFilesFolder = folder_.File("output/newfiles1");
    std::filesystem::create_directories(paths_.templateFolder);
    // Two lines and a final newline, so that the start-up test can see the line end become CRLF
    // and the last one disappear.
    std::ofstream(paths_.templateFolder + "willkommen.htm") << "<h1>Welcome</h1>\nsecond line\n";
    std::ofstream(paths_.templateFolder + "kontakt.htm") << "Contact";
    std::ofstream(paths_.templateFolder + "agbs.htm") << "Conditions";
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // The default locale belongs to the process; without the reset a test that switched to German
  // would pass it on to tests outside this fixture.
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  // The functions capture the fixture and count into it, so a window using them must not outlive
  // the test. The result is a plain value: a test can replace a single service, as the create-shop
  // tests do, before it builds its window.
  MainFormServices Services() {
    MainFormServices s;
    s.openFile = [this](ShopProject& p, const std::string& path, ProgressSink* sink) {
      ++opens_;
      std::ifstream in(path);
      // Leaves before p is touched: after NotOpened the project still holds what it held. The
      // Failed branch below is the opposite case.
      if (!in) return ProjectFileResult{ProjectFileOutcome::NotOpened, "cannot open"};
      // Any path with "damaged" in it plays a file that breaks off midway: p has already been
      // changed and has lost its file name when Failed is returned.
      if (path.find("damaged") != std::string::npos) {
        p.CaptionEd = "Half read";
        p.SavedFileName.clear();
        return ProjectFileResult{ProjectFileOutcome::Failed, kReadBeyondEnd};
      }
      std::getline(in, p.CaptionEd);
      Report(sink, 50);
      // The bar is read while the load is still running, because the 0 reported next wipes the
      // value. The service is handed a sink and no window, so it looks for the form among the
      // top-level widgets.
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TMainForm*>(top)) midLoadProgress_ = form->StatusBar1()->Progress();
      Report(sink, 0);
      p.SavedFileName = path;
      return ProjectFileResult{};
    };
    // Writes just the title, which is all openFile reads back. The path is recorded after the file
    // could be created, so saved_ lists successful saves.
    s.saveFile = [this](ShopProject& p, const std::string& path, ProgressSink*) {
      std::ofstream out(path);
      if (!out) return ProjectFileResult{ProjectFileOutcome::NotOpened, "cannot create"};
      out << p.CaptionEd << "\n";
      saved_.push_back(path);
      p.SavedFileName = path;
      return ProjectFileResult{};
    };
    s.renderLogo = [this](ShopProject&) { ++renders_; };
    // The recorder is shared with the fixture, so a test can read what was opened and set fail
    // while the window is using it.
    s.opener = opener_;
    return s;
  }

  // Builds the window without showing it. A test with a start file calls show() itself, after it
  // has armed the answer to a possible error box.
  std::unique_ptr<TMainForm> Window(const std::string& startFile = "") {
    auto w = std::make_unique<TMainForm>(paths_, Services(), startFile);
    return w;
  }

  template <typename T>
  static T* Find(QWidget* w, const char* name) {
    // findChild matches the class as well as the name, so T may be a base class such as QWidget.
    // EXPECT does not end the test: an unknown name is reported and the null pointer still goes
    // back to the caller.
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Records what the window asked the desktop to open.
  struct RecordingOpener : ShellOpener {
    // Records the target before looking at fail, so a refused target is listed too. The error text
    // names the target, which lets a test tell from the message box which opening was refused.
    Status Open(const std::string& target) override {
      opened.push_back(target);
      return fail ? Status::Error("no browser for " + target) : Status::Ok();
    }
    std::vector<std::string> opened;
    bool fail = false;  // as a desktop without a browser
  };

  // googletest builds a new fixture for each test, so the folder, the counters and the recorder
  // start fresh every time.
  TempFolder folder_;
  ProgramPaths paths_;
  std::shared_ptr<RecordingOpener> opener_ = std::make_shared<RecordingOpener>();
  // midLoadProgress_ stays at -1 until a load has read the status bar, so a bar that showed 0 can
  // be told from a load that never ran.
  int opens_ = 0, renders_ = 0, midLoadProgress_ = -1;
  std::vector<std::string> saved_;
};

// The window is not shown here: title, texts, tabs and the one rendering must all come from the
// constructor.
TEST_F(MainFormTest, StartsUntitledWithTheTemplateTextsAndOneRendering) {
  auto w = Window();
  EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  EXPECT_EQ(renders_, 1);
  // The project keeps CRLF between lines and nothing after the last one; the memo hands out the
  // same text with a plain "\n".
  EXPECT_EQ(w->Project().Memo1, "<h1>Welcome</h1>\r\nsecond line");
  EXPECT_EQ(Find<QPlainTextEdit>(w.get(), "Memo1")->toPlainText(), "<h1>Welcome</h1>\nsecond line");
  EXPECT_EQ(Find<QLineEdit>(w.get(), "DirectoryEdit1")->text().toStdString(), paths_.shopFolder);
  // A started shop has no shipping options yet. File/New is what fills in the defaults, as the
  // tests calling it rely on.
  EXPECT_EQ(w->Project().ordership.size(), 0u);
  // The nine pages in their order, opening on "Products".
  QTabWidget* pages = w->PageControl2();
  const QStringList tabs = {"Products", "Design", "Welcome", "Contact", "Main logo", "Order form",
                            "Trading conditions", "Create shop", "Orders"};
  // Ends the test on a different count, since the loop below would then compare pages that do not
  // line up or do not exist.
  ASSERT_EQ(pages->count(), tabs.size());
  for (int i = 0; i < tabs.size(); ++i) EXPECT_EQ(pages->tabText(i), tabs[i]);
  EXPECT_EQ(pages->currentIndex(), 0);
  // The dialogs of the whole run exist before anything is opened.
  EXPECT_NE(w->VersandForm(), nullptr);
  EXPECT_NE(w->PropertiesForm(), nullptr);
  EXPECT_NE(w->PropEdForm(), nullptr);
  EXPECT_NE(w->ViewPicForm(), nullptr);
}

// Runs both directions: first the widgets change the project, then the project is changed directly
// and ShowProject() brings it to the widgets.
TEST_F(MainFormTest, ControlsEditTheModelAndShowItBack) {
  auto w = Window();
  w->show();
  auto* caption = Find<QLineEdit>(w.get(), "CaptionEd");
  caption->clear();
  QTest::keyClicks(caption, "Caf");
  // é is the single byte E9 in Windows-1252. ł is U+0142, decimal 322, and has no byte there,
  // hence the reference &#322; in the project.
  caption->insert(QString::fromUtf8("\u00e9 \u0142"));  // as an input method would
  // Windows-1252 keeps é; ł becomes a character reference.
  EXPECT_EQ(w->Project().CaptionEd, "Caf\xE9 &#322;");
  QTest::mouseClick(Find<QCheckBox>(w.get(), "NewsCheck"), Qt::LeftButton);
  EXPECT_TRUE(w->Project().NewsCheck);
  auto* menu = Find<THtmlColorComboBox>(w.get(), "MenuColorBox");
  menu->setFocus();
  QTest::keyClick(menu, Qt::Key_Up);  // from the custom slot to white
  // The number and the HTML text of a colour are stored side by side and must change together.
  // White cannot show the byte order, as its three bytes are equal; the red further down can.
  EXPECT_EQ(w->Project().MenuColor.value, 0xFFFFFFu);
  EXPECT_EQ(w->Project().MenuColor.html, "#FFFFFF");
  auto* memo = Find<QPlainTextEdit>(w.get(), "Memo3");
  memo->setPlainText("a\nb");
  EXPECT_EQ(w->Project().Memo3, "a\r\nb");

  w->Project().WaehrED = "EUR";
  // The value has red in its lowest byte: 0x0000FF is pure red, which the HTML text writes the
  // other way round as #FF0000.
  w->Project().MenuColor.SetValue(0x0000FF);
  w->Project().GraphicSizeChoice = sethochCheck;
  // Direct changes to the project stay invisible until this call. It sets the widgets, whose
  // change signals must not write back; the MenuColor check below would show that.
  w->ShowProject();
  EXPECT_EQ(Find<QLineEdit>(w.get(), "WaehrED")->text(), "EUR");
  EXPECT_EQ(Find<THtmlColorComboBox>(w.get(), "MenuColorBox")->currentIndex(), 9);
  EXPECT_TRUE(Find<QRadioButton>(w.get(), "sethochCheck")->isChecked());
  // Showing the project wrote nothing back into it.
  EXPECT_EQ(w->Project().MenuColor.html, "#FF0000");
  w->hide();
}

// Extension settings are bound like the others, and the Create shop page
// says what a shop without its web address leaves out.
TEST_F(MainFormTest, FeedSwitchAndTheMissingAddressNote) {
  auto w = Window();
  w->show();
  auto* feed = Find<QCheckBox>(w.get(), "FeedMerchantCheck");
  auto* note = Find<QLabel>(w.get(), "NoAddressLabel");
  auto* address = Find<QLineEdit>(w.get(), "PathEd");
  feed->setChecked(true);
  // Switches are stored as text: "1" for on and "0" for off.
  EXPECT_EQ(w->Project().Extensions.Get("feed.merchant"), "1");
  address->setText("https://shop.example.com");
  // isHidden() reads the label's own flag. isVisible() would be false here in any case, because
  // the window opens on another tab.
  EXPECT_TRUE(note->isHidden());
  address->setText("www.example.com");
  EXPECT_FALSE(note->isHidden());

  w->Project().Extensions.SetBool("feed.merchant", false);
  w->Project().PathEd = "http://x.example/";
  w->ShowProject();
  EXPECT_FALSE(feed->isChecked());
  EXPECT_TRUE(note->isHidden());
  // Switching off stores "0" and does not remove the key, and showing the project leaves that
  // value alone.
  EXPECT_EQ(w->Project().Extensions.Get("feed.merchant"), "0");
  w->hide();
}

// The notes under the web address share one place of fixed height: the
// fields below stay where they are while the trader types. With a folder in
// the address the page gives the line for the host's robots.txt.
TEST_F(MainFormTest, AddressNotesKeepTheFieldsBelowInPlace) {
  auto w = Window();
  w->resize(900, 700);
  w->show();
  auto* address = Find<QLineEdit>(w.get(), "PathEd");
  QTabWidget* pages = w->PageControl2();
  // The page with the address field has to be the current one: isVisible() and the position check
  // below mean nothing for widgets on a hidden page.
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(address)) pages->setCurrentIndex(i);
  auto* noAddress = Find<QLabel>(w.get(), "NoAddressLabel");
  auto* robots = Find<QLabel>(w.get(), "RobotsNoteLabel");
  auto* below = Find<QLineEdit>(w.get(), "DirectoryEdit2");
  ASSERT_TRUE(below->isVisible());
  // Layout changes arrive as posted events, so they are processed before the position is read;
  // otherwise a shift caused by the last text would go unseen.
  const auto place = [&] {
    QCoreApplication::processEvents();
    return below->mapTo(w.get(), QPoint(0, 0));
  };
  address->setText("");
  const QPoint start = place();
  const struct {
    const char* typed;
    bool noAddressNote, robotsNote;
  } cases[] = {
      {"h", true, false},
      {"https://shop.example.com", false, false},
      {"https://example.com/shop", false, true},
      {"https://example.com/", false, false},
      {"www.example.com/shop/", true, false},
      {"", true, false},
  };
  for (const auto& c : cases) {
    address->setText(c.typed);
    EXPECT_EQ(noAddress->isVisible(), c.noAddressNote) << c.typed;
    EXPECT_EQ(robots->isVisible(), c.robotsNote) << c.typed;
    EXPECT_EQ(place(), start) << c.typed;
  }
  address->setText("https://example.com/my shop/");
  EXPECT_FALSE(robots->isVisible());  // no address: a space in it
  // robots.txt belongs at the root of the host, so the note drops laden/ for that file and keeps
  // it in the Sitemap line.
  address->setText("https://example.com/laden/");
  ASSERT_TRUE(robots->isVisible());
  EXPECT_TRUE(robots->text().contains("https://example.com/robots.txt")) << robots->text().toStdString();
  EXPECT_TRUE(robots->text().contains("\nSitemap: https://example.com/laden/sitemap.xml"))
      << robots->text().toStdString();
  EXPECT_EQ(place(), start);
  w->hide();
}

// "Make pictures web-ready" edits and shows pictures.web: off for a loaded
// project without the setting, on after File/New.
TEST_F(MainFormTest, WebReadyPicturesSwitch) {
  auto w = Window();
  w->show();
  auto* web = Find<QCheckBox>(w.get(), "PicturesWebCheck");
  // The box is moved in both directions, since setChecked signals nothing when the state stays the
  // same.
  web->setChecked(false);
  EXPECT_EQ(w->Project().Extensions.Get("pictures.web"), "0");
  web->setChecked(true);
  EXPECT_EQ(w->Project().Extensions.Get("pictures.web"), "1");
  w->Project().Extensions.Clear();  // as a project file of before loads
  // Clear() takes the key away but leaves the widget as it was, still checked. Showing the project
  // has to read a missing key as off.
  w->ShowProject();
  EXPECT_FALSE(web->isChecked());
  w->Project().Extensions.ApplyNewShopDefaults();  // as File/New leaves it
  w->ShowProject();
  EXPECT_TRUE(web->isChecked());
  w->hide();
}

// The order receiver's settings: the payment link's option is chosen from
// the payment list as it stands when the list opens; showing a project that
// holds none of the keys writes none into it.
TEST_F(MainFormTest, OrderReceiverAndPaymentLinkSettings) {
  auto w = Window();
  w->show();
  w->Project().orderpay = {{"I pay on bill", "0"}};
  w->ShowProject();
  auto* option = Find<PaymentOptionBox>(w.get(), "PaymentLinkOptionBox");
  // Added without ShowProject(), so the box can hold this second option only if opening its list
  // reads the project again. \xFC is ü in Windows-1252.
  w->Project().orderpay.push_back({"Karte f\xFCr Zahlung", "0"});
  option->showPopup();
  option->hidePopup();
  ASSERT_EQ(option->count(), 2);
  option->setCurrentIndex(1);
  Find<QCheckBox>(w.get(), "OrdersReceiverCheck")->setChecked(true);
  Find<QLineEdit>(w.get(), "PaymentLinkEd")->setText("https://pay.example.com/{amount}");
  // A reference, not a copy: the checks after Clear() below read the live settings through it.
  const ExtensionSettings& e = w->Project().Extensions;
  EXPECT_EQ(e.Get("payment.link.option"), "Karte f\xFCr Zahlung");
  EXPECT_EQ(e.Get("orders.receiver"), "1");
  EXPECT_EQ(e.Get("payment.link"), "https://pay.example.com/{amount}");

  w->Project().Extensions.Clear();
  // Emptying the widgets makes them signal changes, and those must not end up as stored settings.
  // Has() is asked for each key because a key stored with an empty value would count as written
  // too.
  w->ShowProject();
  EXPECT_EQ(option->currentText(), "");
  EXPECT_FALSE(Find<QCheckBox>(w.get(), "OrdersReceiverCheck")->isChecked());
  for (ExtKey key : {extkey::OrdersReceiver, extkey::OrdersSubject, extkey::PaymentLink, extkey::PaymentLinkOption})
    EXPECT_FALSE(e.Has(key)) << key.name();
  w->hide();
}

// "Shop language" edits and shows shop.language; File/New in the window
// takes the language the window was started with.
TEST_F(MainFormTest, ShopLanguageBox) {
  // Must be set before Window(), which hands paths_ to the constructor.
  paths_.shopLanguage = "de";
  auto w = Window();
  w->show();
  auto* box = Find<QComboBox>(w.get(), "ShopLanguageBox");
  EXPECT_EQ(box->currentText(), "Deutsch");  // the start-up shop is a new one
  box->setCurrentIndex(box->findText("English"));
  EXPECT_EQ(w->Project().Extensions.Get("shop.language"), "en");
  // Starts from empty settings, so that "de" is the one value the box can be showing.
  w->Project().Extensions.Clear();  // a project file of before: English
  w->Project().Extensions.Set("shop.language", "de");
  w->ShowProject();
  EXPECT_EQ(box->currentText(), "Deutsch");
  // A language this version does not offer shows as English and stays stored.
  w->Project().Extensions.Set("shop.language", "fr");
  w->ShowProject();
  EXPECT_EQ(box->currentText(), "English");
  EXPECT_EQ(w->Project().Extensions.Get("shop.language"), "fr");
  // Back to English, so that the "de" expected after File/New cannot be left over from the steps
  // above.
  w->Project().Extensions.Set("shop.language", "en");
  w->ShowProject();
  // The language was changed through the box, so File/New asks before it discards the project.
  AnswerNextBox(QMessageBox::Ok, nullptr);
  QTest::mouseClick(Find<QWidget>(w.get(), "NewMenuBtn"), Qt::LeftButton);
  EXPECT_EQ(w->Project().Extensions.Get("shop.language"), "de");
  EXPECT_EQ(box->currentText(), "Deutsch");
  w->hide();
}

TEST_F(MainFormTest, SaveAsThroughTheDialogNamesTheWindowAndSaveWritesThereAgain) {
  auto w = Window();
  w->show();
  const std::string target = folder_.File("shop.shp");
  w->Project().CaptionEd = "First";
  // Armed before the click, because the click does not return until the dialog has closed.
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->defaultSuffix(), "shp");
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Online shop (*.shp)", "All files (*)"}));
    // The name is given without an extension; the dialog's default suffix turns "shop" into
    // "shop.shp".
    dialog->selectFile(QString::fromStdString(folder_.File("shop")));
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the file
    // dialog's version still runs and adds the suffix.
    static_cast<QDialog*>(dialog)->accept();
  });
  QTest::mouseClick(Find<QWidget>(w.get(), "SaveAsBtn"), Qt::LeftButton);
  ASSERT_EQ(saved_.size(), 1u);
  EXPECT_EQ(saved_[0], target);  // the default extension was added
  EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [shop.shp]");
  w->Project().CaptionEd = "Second";
  // No answer is armed, so a dialog here would hang the test. Save has to reuse the name that Save
  // as stored.
  QTest::mouseClick(Find<QWidget>(w.get(), "SaveBtn"), Qt::LeftButton);  // no dialog this time
  ASSERT_EQ(saved_.size(), 2u);
  std::ifstream in(target);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Second");
  w->hide();
}

TEST_F(MainFormTest, StartFileIsOpenedOnceAndAFailedLoadChangesNothing) {
  const std::string good = folder_.File("start.shp");
  std::ofstream(good) << "From file\n";
  {
    auto w = Window(good);
    w->show();
    // Turns the event loop until the count is right, since the file need not have been read when
    // show() returns.
    QTRY_COMPARE(opens_, 1);
    EXPECT_EQ(w->Project().CaptionEd, "From file");
    EXPECT_EQ(Find<QLineEdit>(w.get(), "CaptionEd")->text(), "From file");
    EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [start.shp]");
    // Showing the window a second time must not load the start file again. The 20 ms give a late
    // load the time to turn up in the count.
    w->hide();
    w->show();
    QTest::qWait(20);
    EXPECT_EQ(opens_, 1);
    w->hide();
  }
  // The load in the block above was counted as well.
  opens_ = 0;
  auto w = Window(folder_.File("missing.shp"));
  std::vector<ShownBox> shown;
  // The error box opens from the event loop after show(), so its answer is armed first.
  AnswerNextBox(QMessageBox::Ok, &shown);
  w->show();
  QTRY_COMPARE(opens_, 1);
  // "Online-Shop" is the title of a new shop, which shows that the failed load left the start-up
  // project in place.
  EXPECT_EQ(w->Project().CaptionEd, "Online-Shop");
  EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  // The reason is shown; the start-up project stays.
  QTRY_COMPARE(shown.size(), size_t{1});
  EXPECT_EQ(shown[0].text, "cannot open");
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  w->hide();
}

TEST_F(MainFormTest, CancelOnEveryQuestionChangesNothing) {
  auto w = Window();
  w->show();
  auto* caption = Find<QLineEdit>(w.get(), "CaptionEd");
  caption->clear();
  QTest::keyClicks(caption, "Mine");
  // One call of AnswerNextBox serves one box, so each question below gets its own just before the
  // action that asks it. All three are collected here in the order they were asked.
  std::vector<ShownBox> shown;
  AnswerNextBox(QMessageBox::Cancel, &shown);
  QTest::mouseClick(Find<QWidget>(w.get(), "NewMenuBtn"), Qt::LeftButton);
  AnswerNextBox(QMessageBox::Cancel, &shown);
  QTest::mouseClick(Find<QWidget>(w.get(), "OpenBtn"), Qt::LeftButton);
  AnswerNextBox(QMessageBox::Cancel, &shown);
  // close() returns false when the window refuses its close event, which is how Cancel keeps the
  // program running.
  EXPECT_FALSE(w->close());
  // Guards the loop below, which reads a fixed table of three rows by index.
  ASSERT_EQ(shown.size(), 3u);
  const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
  const QMessageBox::StandardButtons saveOrNot = QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  const struct {
    const char* title;
    const char* text;
    QMessageBox::StandardButtons buttons;
  } expected[] = {{"File/New", "All unsaved data will be lost!", okCancel},
                  {"File/Open", "All unsaved data will be lost!", okCancel},
                  {"Quit program", "If you quit the program now all data not saved will be lost!", saveOrNot}};
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].title, expected[i].title);
    EXPECT_EQ(shown[i].text, expected[i].text);
    EXPECT_EQ(shown[i].icon, QMessageBox::Information);
    EXPECT_EQ(shown[i].buttons, expected[i].buttons);
  }
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->Project().CaptionEd, "Mine");
  EXPECT_FALSE(w->Project().Loading);
  // Neither cancelled command got as far as its work: File/New would have rendered the logo again,
  // and File/Open would have reached the file service.
  EXPECT_EQ(renders_, 1);  // only the start-up rendering
  EXPECT_EQ(opens_, 0);

  // "Don't save" on the quit question closes the window.
  AnswerNextBox(QMessageBox::Discard, &shown);
  // The Quit button asks the same question as the window's close(), which was used above.
  QTest::mouseClick(Find<TImageBtn>(w.get(), "endebtn"), Qt::LeftButton);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(MainFormTest, FileNewKeepsWebAddressAndConditionsChoice) {
  auto w = Window();
  w->show();
  auto* path = Find<QLineEdit>(w.get(), "PathEd");
  QTest::keyClicks(path, "www.example.com/shop");
  QTest::mouseClick(Find<QRadioButton>(w.get(), "UseAGBSCheck"), Qt::LeftButton);
  // The counterpart of the two values kept: the title has to return to its default while web
  // address and conditions choice survive.
  Find<QLineEdit>(w.get(), "CaptionEd")->setText("Changed");
  AnswerNextBox(QMessageBox::Ok, nullptr);
  QTest::mouseClick(Find<QWidget>(w.get(), "NewMenuBtn"), Qt::LeftButton);
  EXPECT_EQ(path->text(), "www.example.com/shop");
  EXPECT_EQ(w->Project().PathEd, "www.example.com/shop");
  EXPECT_TRUE(Find<QRadioButton>(w.get(), "UseAGBSCheck")->isChecked());
  EXPECT_TRUE(w->Project().UseAGBSCheck);
  EXPECT_EQ(Find<QLineEdit>(w.get(), "CaptionEd")->text(), "Online-Shop");
  // A new shop comes with two shipping and seven payment options. The option list test below
  // counts from these numbers.
  EXPECT_EQ(Find<QTreeWidget>(w.get(), "ordership")->topLevelItemCount(), 2);
  EXPECT_EQ(Find<QTreeWidget>(w.get(), "orderpay")->topLevelItemCount(), 7);
  EXPECT_EQ(Find<QTreeWidget>(w.get(), "TreeView1")->topLevelItem(0)->text(0), "Products");
  EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  // One rendering at start-up and one for File/New.
  EXPECT_EQ(renders_, 2);
  w->hide();
}

// Plays the option dialog: types a name and a cost, then OK or Cancel.
void PlayVersandForm(const QString& name, const QString& cost, bool ok, QString* shownName = nullptr,
                     QString* shownCost = nullptr) {
  // The captures are copies, because the function runs after PlayVersandForm has returned. The two
  // output pointers must stay valid until the dialog has closed.
  WhenModal([=](QWidget* modal) {
    auto* form = qobject_cast<TVersandForm*>(modal);
    ASSERT_NE(form, nullptr);
    // Read before anything is typed, so the caller gets what the dialog itself filled in.
    if (shownName) *shownName = form->Edit1->text();
    if (shownCost) *shownCost = form->RxSpinEdit1->text();
    EXPECT_EQ(form->focusWidget(), form->Edit1);
    // A null string leaves the field as it is, whereas an empty one that is not null would clear
    // it. Tests pass QString() to confirm a dialog unchanged.
    if (!name.isNull()) {
      form->Edit1->clear();
      QTest::keyClicks(form->Edit1, name);
    }
    if (!cost.isNull()) {
      // The old number is selected so that typing replaces it instead of adding digits to it.
      form->RxSpinEdit1->selectAll();
      QTest::keyClicks(form->RxSpinEdit1, cost);
    }
    QTest::mouseClick(ok ? form->BitBtn1 : form->BitBtn2, Qt::LeftButton);
  });
}

TEST_F(MainFormTest, OptionListsAddEditDeleteWithTheLocaleSeparator) {
  // The expected text depends on the locale's decimal mark: a cost of 5 is "5.00" in the American
  // and "5,00" in the German run.
  struct Case {
    QLocale locale;
    const char* five;
  } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "5.00"}, {QLocale(QLocale::German, QLocale::Germany), "5,00"}};
  for (const Case& c : cases) {
    // Set before the window is built, and set anew in each round; TearDown puts the C locale back.
    QLocale::setDefault(c.locale);
    auto w = Window();
    w->show();
    w->NewMenuBtnClick();  // nothing to lose yet: no question
    auto* ship = Find<QTreeWidget>(w.get(), "ordership");
    auto* pay = Find<QTreeWidget>(w.get(), "orderpay");

    // Edit of the default "5" shows 5 and writes back two decimals.
    ship->topLevelItem(0)->setSelected(true);
    QString shownName, shownCost;
    PlayVersandForm(QString(), QString(), true, &shownName, &shownCost);
    QTest::mouseClick(Find<QPushButton>(w.get(), "EditShipBtn"), Qt::LeftButton);
    EXPECT_EQ(shownName, "With postal mail");
    EXPECT_EQ(shownCost, c.five);
    EXPECT_EQ(ship->topLevelItem(0)->text(1), c.five);
    EXPECT_EQ(w->Project().ordership[0].Cost, c.five);

    // Add appends a row; OK needs a name.
    PlayVersandForm("Courier", "5", true);
    QTest::mouseClick(Find<QPushButton>(w.get(), "addorderbtn"), Qt::LeftButton);
    ASSERT_EQ(pay->topLevelItemCount(), 8);
    EXPECT_EQ(pay->topLevelItem(7)->text(0), "Courier");
    EXPECT_EQ(pay->topLevelItem(7)->text(1), c.five);

    // Add then Cancel leaves the list; the next Add shows an empty name.
    PlayVersandForm("Not wanted", "9", false);
    QTest::mouseClick(Find<QPushButton>(w.get(), "AddShipBtn"), Qt::LeftButton);
    EXPECT_EQ(ship->topLevelItemCount(), 2);
    // Types nothing and cancels; it just reads the fields. A name left over from the cancelled
    // "Not wanted" would show up here.
    PlayVersandForm(QString(), QString(), false, &shownName, &shownCost);
    QTest::mouseClick(Find<QPushButton>(w.get(), "AddShipBtn"), Qt::LeftButton);
    EXPECT_EQ(shownName, "");

    // Delete asks; No keeps the row, Yes removes it.
    pay->clearSelection();
    pay->topLevelItem(1)->setSelected(true);
    std::vector<ShownBox> shown;
    AnswerNextBox(QMessageBox::No, &shown);
    QTest::mouseClick(Find<QPushButton>(w.get(), "deleteorderbtn"), Qt::LeftButton);
    EXPECT_EQ(pay->topLevelItemCount(), 8);
    AnswerNextBox(QMessageBox::Yes, &shown);
    QTest::mouseClick(Find<QPushButton>(w.get(), "deleteorderbtn"), Qt::LeftButton);
    EXPECT_EQ(pay->topLevelItemCount(), 7);
    // The row count alone would not tell which row went. With row 1 removed, the one behind it
    // moves up to index 1 in the project too.
    EXPECT_EQ(w->Project().orderpay[1].Name, "I pay with direct debit");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "Remove");
    EXPECT_EQ(shown[0].text, "Do you realy want to delete this payment option?");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    w->hide();
  }
}

// Costs are kept as text, so a project can hold "4.90" while the locale writes "4,90". Reading has
// to accept both marks; writing uses the locale's.
TEST_F(MainFormTest, CostStoredWithAPointIsEditedUnderACommaLocale) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  auto w = Window();
  w->show();
  // The first cost is a number with the other decimal mark; the second has letters after the
  // number and cannot be read as one.
  w->Project().ordership = {{"Express", "4.90"}, {"Odd", "4.90 EUR"}};
  w->ShowProject();
  auto* ship = Find<QTreeWidget>(w.get(), "ordership");
  // Shown as money in the locale's notation; an unreadable cost as it stands.
  EXPECT_EQ(ship->topLevelItem(0)->text(1), "4,90");
  EXPECT_EQ(ship->topLevelItem(1)->text(1), "4.90 EUR");

  ship->topLevelItem(0)->setSelected(true);
  QString shownCost;
  // Confirmed without typing. The stored "4.90" still becomes "4,90", and that counts as an edit
  // of the project.
  PlayVersandForm(QString(), QString(), true, nullptr, &shownCost);
  QTest::mouseClick(Find<QPushButton>(w.get(), "EditShipBtn"), Qt::LeftButton);
  EXPECT_EQ(shownCost, "4,90");
  EXPECT_EQ(w->Project().ordership[0].Cost, "4,90");
  EXPECT_TRUE(w->Project().Modified());

  // A cost typed with the other mark counts as well.
  PlayVersandForm("Courier", "7.25", true);
  QTest::mouseClick(Find<QPushButton>(w.get(), "AddShipBtn"), Qt::LeftButton);
  ASSERT_EQ(w->Project().ordership.size(), 3u);
  EXPECT_EQ(w->Project().ordership[2].Cost, "7,25");

  // What cannot be read at all still says so and leaves the row.
  ship->clearSelection();
  ship->topLevelItem(1)->setSelected(true);
  std::vector<ShownBox> shown;
  // A message box is expected in place of the option dialog, so the answer is armed with
  // AnswerNextBox and not with PlayVersandForm.
  AnswerNextBox(QMessageBox::Ok, &shown);
  QTest::mouseClick(Find<QPushButton>(w.get(), "EditShipBtn"), Qt::LeftButton);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "'4.90 EUR' is not a valid floating point value");
  EXPECT_EQ(w->Project().ordership[1].Cost, "4.90 EUR");
  w->hide();
}

TEST_F(MainFormTest, EditAndDeleteDoNothingWithoutASelectedRow) {
  auto w = Window();
  w->show();
  w->Project().ordership = {{"a", "1"}};
  w->ShowProject();
  // Makes sure no row is selected, whatever ShowProject() left behind.
  Find<QTreeWidget>(w.get(), "ordership")->clearSelection();
  // No modal may appear: a dialog here would block the test.
  w->EditShipBtnClick();
  w->DelShipBtnClick();
  EXPECT_EQ(w->Project().ordership.size(), 1u);
  EXPECT_EQ(w->Project().ordership[0].Cost, "1");
  w->hide();
}

TEST_F(MainFormTest, HelpWebAndShowShopGoToTheDesktopOpener) {
  auto w = Window();
  // The help page and the shop's start page must exist as files, because the window looks for them
  // before it turns to the opener.
  std::filesystem::create_directories(folder_.File("help"));
  std::ofstream(folder_.File("help/index.html")) << "<html></html>";
  std::filesystem::create_directories(folder_.File("out"));
  std::ofstream(folder_.File("out/index.htm")) << "<html></html>";
  // The folder is stored in quotation marks. They have to be taken off before index.htm is added,
  // as the expected path has none.
  w->Project().DirectoryEdit1 = "\"" + folder_.File("out") + "\"";
  QTest::mouseClick(Find<TImageBtn>(w.get(), "ImageBtn1"), Qt::LeftButton);
  // Without a compiled help file the HTML pages are shown.
  EXPECT_EQ(w->LastHelpTarget(), folder_.File("help/index.html"));
  w->wwwBtnClick();
  w->ShowBtnClick();
  // The opener's list follows the order of the three commands: help, web site, shop.
  EXPECT_EQ(opener_->opened, (std::vector<std::string>{folder_.File("help/index.html"), TMainForm::WebAddress(),
                                                        folder_.File("out/index.htm")}));
}

TEST_F(MainFormTest, HelpOpensTheCompiledFileWhenTheDesktopCanShowIt) {
  std::ofstream(folder_.File("marlevo.chm")) << "ITSF";
  // A desktop whose MIME database names a viewer for compiled help.
  TempFolder bin;
  const std::string mime = bin.File("xdg-mime");
  // A small script in place of the real xdg-mime. It names a viewer whatever it is asked, and it
  // needs the execute permission set below.
  std::ofstream(mime) << "#!/bin/sh\necho chmviewer.desktop\n";
  std::filesystem::permissions(mime, std::filesystem::perms::owner_all);
  const std::string oldPath = qEnvironmentVariable("PATH").toStdString();
  // The script's folder goes in front, so that it is found before an installed xdg-mime, and the
  // old path stays behind it for other programs such as sh.
  qputenv("PATH", QByteArray::fromStdString(bin.path() + ":" + oldPath));
  auto w = Window();
  w->ImageBtn1Click();
  // Put back right after the help command, because the environment is shared by the whole test
  // program.
  qputenv("PATH", QByteArray::fromStdString(oldPath));
  EXPECT_EQ(w->LastHelpTarget(), folder_.File("marlevo.chm"));
  EXPECT_EQ(opener_->opened, std::vector<std::string>{folder_.File("marlevo.chm")});
}

TEST_F(MainFormTest, StartsWithoutTemplateFiles) {
  paths_.templateFolder = folder_.File("nothing-here/");
  auto w = Window();
  EXPECT_EQ(w->windowTitle(), "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  EXPECT_TRUE(w->Project().Memo1.empty());
  // Missing template files leave the texts empty, but a logo picture of 80 by 33 must exist all
  // the same. ASSERT, because the size of an invalid picture says nothing.
  ASSERT_TRUE(w->Project().LogoPicture.Valid());
  EXPECT_EQ(w->Project().LogoPicture.Width(), 80);
  EXPECT_EQ(w->Project().LogoPicture.Height(), 33);
  EXPECT_EQ(renders_, 1);
}

TEST_F(MainFormTest, ShowShopWithoutAFolderDoesNothing) {
  auto w = Window();
  // An empty folder is passed over without the opener and without a message. No answer is armed,
  // so a message box would hang the test.
  w->Project().DirectoryEdit1.clear();
  w->ShowBtnClick();
  EXPECT_TRUE(opener_->opened.empty());
}

// midLoadProgress_ starts at -1, so reading 50 proves that the sink the window passes to the file
// service leads to its own status bar.
TEST_F(MainFormTest, LoadProgressReachesTheStatusBar) {
  const std::string file = folder_.File("p.shp");
  std::ofstream(file) << "x\n";
  auto w = Window();
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  ASSERT_TRUE(w->Commands().OpenFileNamed(file));
  // The fake reader reported 50 while reading, then 0: the bar is empty again.
  EXPECT_EQ(midLoadProgress_, 50);
  EXPECT_EQ(w->StatusBar1()->Progress(), 0);
  w->hide();
}

TEST_F(MainFormTest, DamagedFileShowsTheMessageAndWhatWasReadUntitled) {
  // "damaged" in the name makes the fake reader change the project and then fail.
  const std::string file = folder_.File("damaged.shp");
  std::ofstream(file) << "x\n";
  auto w = Window();
  w->show();
  // Gives the window a file name first. Otherwise "untitled" at the end could simply be left from
  // the start.
  w->Commands().Setsavedfilename(folder_.File("before.shp"));
  std::vector<ShownBox> shown;
  AnswerNextBox(QMessageBox::Ok, &shown);
  // The message box runs inside this call, so shown is filled when it returns. The result is false
  // although the part that was read is on screen.
  EXPECT_FALSE(w->Commands().OpenFileNamed(file));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kReadBeyondEnd);
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_EQ(Find<QLineEdit>(w.get(), "CaptionEd")->text(), "Half read");
  // No file holds what is shown now: untitled and marked unsaved.
  EXPECT_EQ(w->windowTitle(), "*Brisko Marlevo 1.5 - [Unbenannt.shp]");
  w->hide();
}

TEST_F(MainFormTest, CreateShopRunsTheBuildWithRealMessageBoxesAndLiveProgress) {
  MainFormServices s = Services();
  std::vector<int> drawn;
  // Plays the build from inside the button click: it checks what the window passes in, reports
  // progress, shows a message and changes the project, each through the context or the project it
  // is given.
  s.createShop = [&](ShopProject& p, const ShopBuildContext& ctx) {
    EXPECT_EQ(ctx.templateFolder, paths_.templateFolder);
    EXPECT_EQ(ctx.decimalSeparator, '.');
    // The window's opener goes to the desktop's (and shows its failures).
    ASSERT_NE(ctx.opener, nullptr);
    ctx.opener->Open("https://probe.example/");
    EXPECT_EQ(opener_->opened, std::vector<std::string>{"https://probe.example/"});
    // Finds the window by its being active, which is why the test activates it and waits for that
    // before the click. A width of -1 in drawn means it was not found.
    auto* form = qobject_cast<TMainForm*>(QApplication::activeWindow());
    for (int percent : {20, 60, 100}) {
      // The window takes a value per interval; one interval later it is
      // drawn at once, while the build holds the window's thread.
      std::this_thread::sleep_for(WindowProgress::kInterval + std::chrono::milliseconds(5));
      Report(ctx.progress, percent);
      // Read right after Report() and before Pump(), so the width has to come from drawing done
      // inside Report() itself.
      drawn.push_back(form ? form->StatusBar1()->BarWidth() : -1);
      Pump(ctx.progress);
    }
    ctx.prompter.Show("Cannot copy x.gif", "Error", MessageIcon::Error);
    p.PathEd += "/";
  };
  TMainForm w(paths_, s);
  w.show();
  QApplication::setActiveWindow(&w);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // While the status bar has no layout, the panel is empty and each expected width would be 0,
  // which would prove nothing.
  QTRY_VERIFY(!w.StatusBar1()->PanelRect().isEmpty());
  Find<QLineEdit>(&w, "PathEd")->setText("www.example.com");
  std::vector<ShownBox> shown;
  // Answers the box the build opens through ctx.prompter in the middle of the click.
  AnswerNextBox(QMessageBox::Ok, &shown);
  // Index 7 is "Create shop" in the tab order checked by the first test.
  w.PageControl2()->setCurrentIndex(7);
  QTest::mouseClick(Find<TImageBtn>(&w, "CreateShopBtn"), Qt::LeftButton);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Error");
  EXPECT_EQ(shown[0].text, "Cannot copy x.gif");
  // Whole-number division, as in the expected widths: a panel of 203 pixels gives 40, 121 and 203
  // for 20, 60 and 100 percent.
  const int width = w.StatusBar1()->PanelRect().width();
  EXPECT_EQ(drawn, (std::vector<int>{width * 20 / 100, width * 60 / 100, width}));
  EXPECT_EQ(w.StatusBar1()->Progress(), 0);
  EXPECT_EQ(Find<QLineEdit>(&w, "PathEd")->text(), "www.example.com/");
  EXPECT_EQ(w.Project().PathEd, "www.example.com/");
  w.hide();
}

TEST_F(MainFormTest, RealProjectFileRoundTripThroughTheWindow) {
  // Real project files are written and read here; the logo rendering and the desktop opener alone
  // are replaced.
  MainFormServices s = DefaultMainFormServices();
  s.renderLogo = [](ShopProject&) {};
  s.opener = opener_;
  TMainForm w(paths_, s);
  w.show();
  const std::string file = folder_.File("round.shp");
  Find<QLineEdit>(&w, "CaptionEd")->setText("Round trip");
  w.Project().ordership = {{"Courier", "7.25"}};
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(file));
    static_cast<QDialog*>(dialog)->accept();
  });
  w.SaveAsBtnClick();
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(w.windowTitle(), "Brisko Marlevo 1.5 - [round.shp]");
  w.NewMenuBtnClick();  // right after the save nothing can be lost: no question
  // File/New has put the default title back, so "Round trip" can return only by way of the file.
  EXPECT_EQ(Find<QLineEdit>(&w, "CaptionEd")->text(), "Online-Shop");
  ASSERT_TRUE(w.Commands().OpenFileNamed(file));
  EXPECT_EQ(Find<QLineEdit>(&w, "CaptionEd")->text(), "Round trip");
  auto* ship = Find<QTreeWidget>(&w, "ordership");
  ASSERT_EQ(ship->topLevelItemCount(), 1);
  EXPECT_EQ(ship->topLevelItem(0)->text(1), "7.25");
  EXPECT_EQ(w.windowTitle(), "Brisko Marlevo 1.5 - [round.shp]");
  w.hide();
}

// The Orders tab follows the book beside the project file through Save as,
// New and Open, and counts its new orders.
TEST_F(MainFormTest, OrdersTabShowsTheNewOrdersOfTheProjectsBook) {
  MainFormServices s = DefaultMainFormServices();
  s.renderLogo = [](ShopProject&) {};
  s.opener = opener_;
  TMainForm w(paths_, s);
  w.show();
  auto* orders = Find<QWidget>(&w, "Orders");
  ASSERT_NE(orders, nullptr);
  ASSERT_NE(w.OrdersBookPage(), nullptr);
  // indexOf() gives -1 for a widget that is no page of the tab control, which the next check rules
  // out.
  const int tab = w.PageControl2()->indexOf(orders);
  ASSERT_GE(tab, 0);
  auto caption = [&] { return w.PageControl2()->tabText(tab).toStdString(); };
  EXPECT_EQ(caption(), "Orders");

  // A book with three orders, one of them paid, beside the file saved next.
  const std::string file = folder_.File("shop.shp");
  {
    // The book lives in this block alone, so it is gone again before the window looks at the same
    // book.
    OrderBook book;
    ASSERT_TRUE(book.Open(OrderBookPath(file), true).ok());
    std::vector<Order> fresh;
    for (int i = 0; i < 3; ++i) {
      Order o;
      // The numbers differ in their last letter: the three orders end in A, B and C.
      o.number = "20261230-AAAAA" + std::string(1, "ABC"[i]);
      o.date = "2026-12-30 10:00:00";
      o.language = "de";
      o.currency = "EUR";
      o.lines = {{"Tasse", "T-1", 1190, 2, 1900}};
      // Two pieces at 1190 make 2380, and nothing is added to the goods, so goods and total agree.
      o.goods = o.total = 2380;
      o.customer = {"Kundin", "", "Hauptstr. 1", "12345 Ort", "", "k@example.org", "", "", ""};
      fresh.push_back(o);
    }
    int added = 0;
    ASSERT_TRUE(book.AddAll(fresh, added).ok());
    // One of the three orders leaves the new state, which makes the count in the tab's caption 2.
    ASSERT_TRUE(book.ChangeState(fresh[0].number, OrderState::Paid, "", "2026-12-31 08:00:00").ok());
  }
  // Set before the first save, so that the switch is stored in shop.shp and is on again when that
  // file is opened further down.
  w.Project().Extensions.SetBool(extkey::OrdersBook, true);
  auto saveAs = [&](const std::string& path) {
    // Captures path by value, because the function runs later from the dialog's event loop.
    WhenModal([path](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      dialog->selectFile(QString::fromStdString(path));
      static_cast<QDialog*>(dialog)->accept();
    });
    w.SaveAsBtnClick();
    ASSERT_TRUE(std::filesystem::exists(path));
  };
  saveAs(file);
  EXPECT_EQ(caption(), "Orders (2)");
  EXPECT_EQ(w.OrdersBookPage()->NewCount(), 2);

  saveAs(folder_.File("other.shp"));  // no book beside this one
  EXPECT_EQ(caption(), "Orders");
  // Asks nothing, as the project was saved just before.
  w.NewMenuBtnClick();
  EXPECT_EQ(caption(), "Orders");
  ASSERT_TRUE(w.Commands().OpenFileNamed(file));
  EXPECT_EQ(caption(), "Orders (2)");
  w.NewMenuBtnClick();
  EXPECT_EQ(caption(), "Orders") << "an untitled project has no book";
  w.hide();
}

// The Edit menu runs the Products page's commands, and is off on the other pages.
TEST_F(MainFormTest, EditMenuCutsPastesDeletesAndUndoesInTheCatalogue) {
  auto w = Window();
  w->show();
  // The menu steps below send keys and look for the active popup, so the window is made the active
  // one first.
  QApplication::setActiveWindow(w.get());
  CatalogNode* root = w->Project().TreeView1.Root();
  CatalogNode* tea = root->AddChild("Tea", kCategory);
  CatalogNode* coffee = root->AddChild("Coffee", kCategory);
  // The nodes were added to the project behind the page's back; its tree has to be rebuilt before
  // ItemOf() can give their items.
  w->ProductsPage()->Reload();
  auto* menu = Find<QMenu>(w.get(), "EditMenu");
  ASSERT_NE(menu, nullptr);
  auto children = [](CatalogNode* node) {
    std::vector<std::string> names;
    for (const auto& c : node->Children) names.push_back(c->Text);
    return names;
  };
  // A click on the menu's title opens it; the item's own letter runs it.
  auto choose = [&](Qt::Key item) {
    // An ASSERT inside this function leaves the function and not the test, so a menu that stayed
    // closed is reported and the test goes on to its own checks.
    QMenuBar* bar = w->menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_EQ(popup, menu) << "the Edit menu opened";
    QTest::keyClick(popup, item);
  };
  w->ProductsPage()->TreeView1->setFocus();
  // Cut and Paste act on the current item. Coffee is cut, then Tea is made current, so the paste
  // puts Coffee below Tea instead of beside it.
  w->ProductsPage()->TreeView1->setCurrentItem(w->ProductsPage()->ItemOf(coffee));
  choose(Qt::Key_T);  // Cu&t
  w->ProductsPage()->TreeView1->setCurrentItem(w->ProductsPage()->ItemOf(tea));
  choose(Qt::Key_P);  // &Paste
  EXPECT_EQ(children(root), (std::vector<std::string>{"Tea"}));
  EXPECT_EQ(children(tea), (std::vector<std::string>{"Coffee"}));

  std::vector<ShownBox> shown;
  AnswerNextBox(QMessageBox::Ok, &shown);
  choose(Qt::Key_D);  // &Delete, with its question
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(children(tea), (std::vector<std::string>{})) << "the pasted category was the current one";
  QAction* undo = nullptr;
  // Undo is found by its object name and triggered directly, so no menu letter is needed for it.
  for (QAction* a : menu->actions())
    if (a->objectName() == "UndoAct") undo = a;
  ASSERT_NE(undo, nullptr);
  ASSERT_TRUE(undo->isEnabled());
  // The first undo brings back the deleted Coffee below Tea. The second takes back cut and paste
  // in one step and puts Coffee behind Tea under the root again.
  undo->trigger();
  EXPECT_EQ(children(tea), (std::vector<std::string>{"Coffee"}));
  undo->trigger();
  EXPECT_EQ(children(root), (std::vector<std::string>{"Tea", "Coffee"})) << "the move undone too";

  // On another page the menu is off: its commands would act on a tree not shown.
  w->PageControl2()->setCurrentIndex(1);
  EXPECT_FALSE(menu->menuAction()->isEnabled());
  w->PageControl2()->setCurrentIndex(0);
  EXPECT_TRUE(menu->menuAction()->isEnabled());
  w->hide();
}

// Create shop with the order book on warns when the orders would be sealed to
// a key this computer cannot open, and builds all the same.
TEST_F(MainFormTest, CreateShopWarnsWhenTheOrderKeysSecretIsNotHere) {
  ::setenv("XDG_DATA_HOME", folder_.File("data").c_str(), 1);
  // Two key pairs, of which just the first is saved below as a key file. XDG_DATA_HOME points into
  // the test's folder, so the user's own keys are neither read nor changed.
  OrderKeyPair here, elsewhere;
  ASSERT_TRUE(MakeOrderKeyPair(here).ok());
  ASSERT_TRUE(MakeOrderKeyPair(elsewhere).ok());
  ASSERT_TRUE(SaveOrderKeyFile(here, OrderKeyPath(here.publicKey)).ok());
  int builds = 0;
  MainFormServices s = Services();
  s.createShop = [&](ShopProject&, const ShopBuildContext&) { ++builds; };
  TMainForm w(paths_, s);
  w.show();
  // A warning needs both conditions: the book is on and the key's secret is not stored here. The
  // second row has the secret, and the third has the book off, so neither of them warns.
  const struct {
    bool book;
    const OrderKeyPair* key;
    bool warned;
  } cases[] = {{true, &elsewhere, true}, {true, &here, false}, {false, &elsewhere, false}};
  for (const auto& c : cases) {
    w.Project().Extensions.SetBool(extkey::OrdersBook, c.book);
    w.Project().Extensions.Set(extkey::OrdersKey, PublicKeyText(c.key->publicKey));
    std::vector<ShownBox> shown;
    // Armed for the warned row alone: WhenModal reports a failure if no window appears within five
    // seconds.
    if (c.warned) AnswerNextBox(QMessageBox::Ok, &shown);
    const int before = builds;
    w.CreateShopBtnClick();
    EXPECT_EQ(builds, before + 1) << "the build runs either way";
    ASSERT_EQ(shown.size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
      // The warning names the key by its fingerprint, so the trader can tell which key is meant.
      EXPECT_TRUE(shown[0].text.contains(QString::fromStdString(KeyFingerprint(elsewhere.publicKey))))
          << shown[0].text.toStdString();
    }
  }
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(MainFormTest, RealBuildWritesTheShopAndShowsIt) {
  MainFormServices s = DefaultMainFormServices();
  s.renderLogo = [](ShopProject&) {};
  s.opener = opener_;
  // The real templates of the source tree. The macro must be a string literal, as it is joined to
  // the text after it when compiling.
  paths_.templateFolder = MARLEVO_SOURCE_DIR "/template/";
  TMainForm w(paths_, s);
  w.show();
  w.NewMenuBtnClick();
  const std::string out = folder_.File("shop");
  // Sends the shop into the test's folder, so the build writes nothing outside it.
  Find<QLineEdit>(&w, "DirectoryEdit1")->setText(QString::fromStdString(out));
  // Any message of the build is answered and recorded; none is expected.
  std::vector<QString> messages;
  // A repeating timer and not AnswerNextBox, which would fail when no box appears and would answer
  // just one. Without it an unexpected message would hang the build.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages.push_back(box->text());
      box->accept();
    }
  });
  answer.start(5);
  w.CreateShopBtnClick();
  answer.stop();
  // messages.front() is evaluated only when the check fails, and then the list is not empty.
  EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
  EXPECT_TRUE(std::filesystem::exists(out + "/index.htm"));
  EXPECT_TRUE(std::filesystem::exists(out + "/home.htm"));
  EXPECT_EQ(opener_->opened, std::vector<std::string>{out + "/index.htm"});
  EXPECT_EQ(w.StatusBar1()->Progress(), 0);
  w.hide();
}

// Answers the window's next project file dialog with `file`; `next` runs
// first, to wait for what comes after the dialog. Records where it opened.
void PickFile(TMainForm& w, const std::string& file, std::function<void()> next = {},
              QString* openedIn = nullptr) {
  // The captures are copies because the window calls this after PickFile has returned. openedIn,
  // and whatever next refers to, must still exist then.
  w.RunProjectFileDialog = [file, next, openedIn](QFileDialog& dialog) {
    if (openedIn) *openedIn = dialog.directory().absolutePath();
    if (next) next();
    return file;
  };
}

TEST_F(MainFormTest, TitleMarkAndQuestionsFollowEditsAndSaves) {
  auto w = Window();
  w->show();
  const QString saved = "Brisko Marlevo 1.5 - [shop.shp]";
  auto* caption = Find<QLineEdit>(w.get(), "CaptionEd");
  QTest::keyClicks(caption, "!");
  EXPECT_EQ(w->windowTitle(), "*Brisko Marlevo 1.5 - [Unbenannt.shp]");
  QString openedIn;
  PickFile(*w, folder_.File("shop.shp"), {}, &openedIn);
  const std::string documents = folder_.File("Documents");
  std::filesystem::create_directories(documents);
  // Set just around the command, so that the documents folder is the test's own and no later test
  // sees it.
  qputenv("XDG_DOCUMENTS_DIR", QByteArray::fromStdString(documents));
  w->SaveAsBtnClick();
  qunsetenv("XDG_DOCUMENTS_DIR");
  // Untitled, the dialog opens in the documents folder.
  EXPECT_EQ(openedIn.toStdString(), documents);
  EXPECT_EQ(w->windowTitle(), saved);

  // Right after the save Quit asks nothing (a question would be cancelled here).
  bool asked = false;
  // If close() asks, this fires in the question's event loop and cancels it, so the test cannot
  // hang. If it does not ask, it fires in the wait below; 150 ms outlast the 100 ms, so it has run
  // before asked is read.
  QTimer::singleShot(100, [&] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      asked = true;
      modal->reject();
    }
  });
  EXPECT_TRUE(w->close());
  QTest::qWait(150);
  EXPECT_FALSE(asked);
  // The accepted close hid the window, and the edits below need it shown to receive keys and
  // clicks.
  w->show();
  std::vector<ShownBox> shown;

  // Edits of every kind mark the title again, and then Quit asks.
  struct Edit {
    const char* what;
    std::function<void()> run;
  } edits[] = {
      {"a page's text", [&] { QTest::keyClicks(Find<QPlainTextEdit>(w.get(), "Memo1"), "x"); }},
      {"a check box", [&] { QTest::mouseClick(Find<QCheckBox>(w.get(), "NewsCheck"), Qt::LeftButton); }},
      {"a new category", [&] { w->ProductsPage()->NewFolderBtnClick(); }},
      {"the logo text", [&] { QTest::keyClicks(w->LogoPage()->LogoText, "!"); }},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    // Saving takes the mark away first, so that each edit has to set it by its own doing.
    w->SaveBtnClick();  // writes to shop.shp without a dialog
    ASSERT_EQ(w->windowTitle(), saved);
    e.run();
    EXPECT_EQ(w->windowTitle(), "*" + saved);
  }
  AnswerNextBox(QMessageBox::Cancel, &shown);
  EXPECT_FALSE(w->close());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "Quit program");
  // Opening the saved file clears the mark; the question came first.
  WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    shown.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    box->button(QMessageBox::Ok)->click();
  });
  // OpenBtnClick() asks its question and then runs the file dialog within the same call, so both
  // answers are set up beforehand.
  PickFile(*w, folder_.File("shop.shp"), {}, &openedIn);
  w->OpenBtnClick();
  // Titled, it opens in the project's folder.
  EXPECT_EQ(openedIn.toStdString(), folder_.path());
  // One entry from Quit and one from File/Open: opening asked exactly once.
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(w->windowTitle(), saved) << w->Project().Modified() << " opens " << opens_;
  w->hide();
}

TEST_F(MainFormTest, SaveAsWhereNothingCanBeWrittenSaysWhyAndKeepsTheTitle) {
  MainFormServices s = DefaultMainFormServices();
  s.renderLogo = [](ShopProject&) {};
  TMainForm w(paths_, s);
  w.show();
  QTest::keyClicks(Find<QLineEdit>(&w, "CaptionEd"), "!");
  const QString title = w.windowTitle();
  std::vector<ShownBox> shown;
  // No ordinary file can be created in /proc, even by root, so the save fails whoever runs the
  // test. The answer is armed while the file dialog is being played, as the error box comes after
  // it.
  PickFile(w, "/proc/x.shp", [&] { AnswerNextBox(QMessageBox::Ok, &shown); });
  w.SaveAsBtnClick();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.startsWith("Cannot create file /proc/x.shp")) << shown[0].text.toStdString();
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  // A failed save must not look like a save: the title keeps its old name and its star, and the
  // project takes over no file name.
  EXPECT_EQ(w.windowTitle(), title);
  EXPECT_TRUE(w.Project().Modified());
  EXPECT_EQ(w.Project().SavedFileName, "");
  w.hide();
}

TEST_F(MainFormTest, NameOutsideWindows1252SurvivesSaveAndOpenInTheTree) {
  MainFormServices s = DefaultMainFormServices();
  s.renderLogo = [](ShopProject&) {};
  TMainForm w(paths_, s);
  w.show();
  // None of these three letters exists in Windows-1252, so the project keeps each as a decimal
  // reference: U+03A9 is 937, U+65E5 is 26085 and U+672C is 26412.
  const QString name = QString::fromUtf8("Tee \u03A9 \u65E5\u672C");
  WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TNewServerForm*>(modal);
    ASSERT_NE(form, nullptr);
    form->Edit1->setText(name);  // as typed: QTest types ASCII only
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  });
  w.ProductsPage()->NewBtnClick();
  ASSERT_EQ(w.Project().TreeView1.Root()->Children.size(), 1u);
  EXPECT_EQ(w.Project().TreeView1.Root()->Children[0]->Text, "Tee &#937; &#26085;&#26412;");
  const std::string file = folder_.File("tee.shp");
  PickFile(w, file);
  w.SaveAsBtnClick();
  // Empties the catalogue, so the name found below can only have come from the file.
  w.NewMenuBtnClick();
  ASSERT_TRUE(w.Commands().OpenFileNamed(file));
  QTreeWidget* tree = w.ProductsPage()->TreeView1;
  ASSERT_EQ(tree->topLevelItem(0)->childCount(), 1);
  // The tree shows letters again, not the references stored in the file.
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->text(0), name);
  // Opened for editing and confirmed, the name is the same and nothing changed.
  tree->setCurrentItem(tree->topLevelItem(0)->child(0));
  QString shownName;
  WhenModal([&](QWidget* modal) {
    auto* form = qobject_cast<TNewServerForm*>(modal);
    ASSERT_NE(form, nullptr);
    shownName = form->Edit1->text();
    QTest::mouseClick(form->OkBtn, Qt::LeftButton);
  });
  w.ProductsPage()->EditBtnClick();
  EXPECT_EQ(shownName, name);
  // On OK the name is turned into references again and has to equal the stored text; otherwise
  // confirming without a change would mark the project as edited.
  EXPECT_FALSE(w.Project().Modified());
  w.hide();
}

TEST_F(MainFormTest, DesktopThatCannotOpenHelpShopOrWebSiteIsReported) {
  auto w = Window();
  opener_->fail = true;
  std::vector<ShownBox> shown;
  // No help pages beside the program at all.
  AnswerNextBox(QMessageBox::Ok, &shown);
  w->ImageBtn1Click();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].text.contains("help/index.html")) << shown[0].text.toStdString();
  // The file is looked for first, so the opener is not even asked for a page that is not there.
  EXPECT_TRUE(opener_->opened.empty());
  // A shop that was not built yet: said before any program is started.
  w->Project().DirectoryEdit1 = folder_.File("out");
  AnswerNextBox(QMessageBox::Ok, &shown);
  w->ShowBtnClick();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text.toStdString(), "\"" + folder_.File("out/index.htm") + "\" could not be opened.\nThe file does not exist.");
  EXPECT_TRUE(opener_->opened.empty());
  // Drops the shop's message, so that index 0 is the first help message and the three clicks below
  // fill 1 to 3.
  shown.erase(shown.begin() + 1);
  // Help there, but no program to show it; the web site and the shop alike.
  std::filesystem::create_directories(folder_.File("help"));
  std::ofstream(folder_.File("help/index.html")) << "<html></html>";
  std::filesystem::create_directories(folder_.File("out"));
  std::ofstream(folder_.File("out/index.htm")) << "<html></html>";
  // The commands are called in turn through member pointers; their order decides which entry of
  // shown is checked for which target.
  for (auto click : {&TMainForm::ImageBtn1Click, &TMainForm::wwwBtnClick, &TMainForm::ShowBtnClick}) {
    AnswerNextBox(QMessageBox::Ok, &shown);
    (w.get()->*click)();
  }
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[1].text.toStdString(), "no browser for " + folder_.File("help/index.html"));
  EXPECT_EQ(shown[2].text.toStdString(), std::string("no browser for ") + TMainForm::WebAddress());
  EXPECT_EQ(shown[3].text.toStdString(), "no browser for " + folder_.File("out/index.htm"));
  for (const ShownBox& b : shown) EXPECT_EQ(b.icon, QMessageBox::Critical);
}

TEST_F(MainFormTest, NoTwoControlsOfAPageShareAnAltKey) {
  auto w = Window();
  w->show();
  QTabWidget* pages = w->PageControl2();
  // The mnemonic of a caption: the letter after a single '&'.
  auto mnemonic = [](const QString& text) -> QChar {
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
      if (text[i] == '&') {
        if (text[i + 1] != '&') return text[i + 1].toLower();
        ++i;
      }
    return QChar();
  };
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    // A new map for each page: controls on different pages may share a letter, since they are not
    // on screen together.
    std::map<QChar, QString> seen;
    // The menu titles go in first, because they can be reached from all pages and a button must
    // not take one of their letters.
    for (QAction* menu : w->menuBar()->actions())
      if (const QChar key = mnemonic(menu->text()); !key.isNull()) seen.emplace(key, menu->text());
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
      // Leaves out the buttons of the other pages and those hidden on this one.
      if (!b->isVisibleTo(w.get())) continue;
      const QChar key = mnemonic(b->text());
      if (key.isNull()) continue;
      // emplace() keeps the first entry when the key is taken, so it->second is still the earlier
      // caption for the failure text.
      const auto [it, fresh] = seen.emplace(key, b->text());
      EXPECT_TRUE(fresh) << pages->tabText(page).toStdString() << ": Alt+" << QString(key).toStdString() << " is \""
                         << it->second.toStdString() << "\" and \"" << b->text().toStdString() << "\"";
    }
  }
  // The payment list names its own columns.
  auto* pay = Find<QTreeWidget>(w.get(), "orderpay");
  EXPECT_EQ(pay->headerItem()->text(0), "Payment option");
  EXPECT_EQ(pay->headerItem()->text(1), "Payment costs");
  w->hide();
}

TEST(Settings, GoUnderTheMakerAndTheProgram) {
  // The names belong to the application object that all tests share, and they decide which file
  // QSettings uses, so they are put back at the end.
  const QString org = QApplication::organizationName(), app = QApplication::applicationName();
  NameTheApplication();
  EXPECT_TRUE(QSettings().fileName().endsWith("/Brisko/Marlevo.conf")) << QSettings().fileName().toStdString();
  QApplication::setOrganizationName(org);
  QApplication::setApplicationName(app);
}

TEST(AboutBox, ShowsTheYearOfTheClock) {
  TAboutBox box(nullptr, {});
  const QString year = QString::number(QDate::currentDate().year());
  EXPECT_TRUE(box.CopyrightLabel()->text().contains(year));
  EXPECT_TRUE(box.CopyrightLabel()->text().contains("Brisko"));  // the maker the title names
  EXPECT_FALSE(box.CopyrightLabel()->text().contains("XXXX"));
  EXPECT_EQ(box.windowTitle(), "Info");
  // Just the first XXXX becomes the year; a second one stays as it is. A text without the mark
  // comes back unchanged, as the next line checks.
  EXPECT_EQ(TAboutBox::WithYear("(c) XXXX and XXXX", 2031), "(c) 2031 and XXXX");
  EXPECT_EQ(TAboutBox::WithYear("no year", 2031), "no year");
}

}  // namespace
}  // namespace marlevo::ui
