// The installer's main and progress windows on the offscreen platform.
#include "installer/ui/InstallerWindows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <string>
#include <vector>

#include "installer/FrontEnd.h"
#include "platform/ui/QtServices.h"

namespace marlevo::installer::ui {
namespace {

// Widgets need a living QApplication, and a process may hold only one. GoogleTest calls SetUp
// before the first test and TearDown after the last, so the tests share this single instance along
// with its state, such as the override cursor.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these are
    // static rather than locals that would end with SetUp.
    static int argc = 1;
    static char name[] = "test_installer_ui";
    static char* argv[] = {name, nullptr};
    // Qt picks its platform plugin while QApplication is being constructed; set any later, the
    // variable would have no effect and the tests would need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override { delete app_; }

 private:
  QApplication* app_ = nullptr;
};
// Registration happens during static initialization, before the tests run. GoogleTest takes
// ownership of the environment and deletes it, so nothing here may; the variable exists only for
// its initializer.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

struct Asked {
  std::string text, caption;
  MessageIcon icon;
  MessageButtons buttons;
};

// Returns the preset answer at once instead of opening a modal box, so a click that asks a
// question comes straight back to the test. Questions are kept in the order they were asked.
class RecordingPrompter : public Prompter {
 public:
  MessageAnswer answer = MessageAnswer::Yes;
  std::vector<Asked> asked;
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    asked.push_back({text, caption, icon, buttons});
    return answer;
  }
};

InstallList ProductList() {
  InstallList list;
  // A hex escape takes in every hex digit that follows it. Here 'r' and 'n' end the two escapes,
  // but a letter from a to f in that place would be swallowed. ControlsTextsAndPlaces expects the
  // same title as proper Unicode, so the window has to convert it.
  list.ProductTitle = "Marlevo f\xFCr H\xE4ndler";  // Windows-1252, as the list file holds it
  list.FolderName = "Marlevo";
  list.GroupName = "Marlevo";
  list.entries = {{"marlevo", "Marlevo"}, {"tools\\remove-marlevo", "DEINST!"}};
  list.count = 2;
  return list;
}

// Fields not set here keep InstallChoices' own initial values. The tests rely on these: both check
// boxes start ticked, and silent is false.
InstallChoices Defaults() {
  InstallChoices choices;
  choices.sourceFolder = "/media/cd/";
  choices.destinationFolder = "/home/trader/.local/share/Marlevo";
  return choices;
}

// Looks a child up by object name and type. A miss is recorded as a failure but doesn't stop the
// test, so null still reaches the caller; use ASSERT_NE on the result where the test has to end
// there.
template <typename T>
T* Find(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

class MainWindowTest : public ::testing::Test {
 protected:
  // Declared before the window, which is given it on construction and still asks it later; members
  // are destroyed in reverse order, so the prompter outlives the window.
  RecordingPrompter prompter;
  TBriskoWindow window{ProductList(), Defaults(), prompter};
  QLineEdit* destination() { return Find<QLineEdit>(window, "DestinationEdit"); }
};

TEST_F(MainWindowTest, ControlsTextsAndPlaces) {
  EXPECT_EQ(window.windowTitle(), "Brisko Install");
  EXPECT_EQ(window.size(), QSize(kClientWidth, kClientHeight));
  const int W = kClientWidth;
  struct Control {
    const char* name;
    QString text;
    QRect at;
  };
  // The banner starts at -1 and is W + 1 wide, so its right side ends exactly at the window's
  // edge: -1 + W + 1 = W.
  const std::vector<Control> controls = {
      {"WelcomeLabel", QString::fromUtf8("Welcome to the installation program of Marlevo für Händler!"),
       QRect(-1, -1, W + 1, 49)},
      {"SourceLabel", "Source folder:", QRect(8, 64, 150, 21)},
      {"DestinationLabel", "Destination folder:", QRect(8, 88, 150, 21)},
      {"NoteLabel",
       "This program has an uninstall program. You find it as \"Uninstall\" in the program's menu group; for an "
       "installation for every user run \"sudo remove-marlevo FOLDER\".\n\nWith the command line parameter "
       "-silent you can install without user interaction",
       QRect(8, 224, 503, 53)},
  };
  for (const Control& c : controls) {
    QLabel* label = Find<QLabel>(window, c.name);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), c.text) << c.name;
    EXPECT_EQ(label->geometry(), c.at) << c.name;
  }
  // Push buttons and check boxes share the base QAbstractButton, so one loop covers both. Next and
  // Cancel are placed from the right edge: with a width of 89, offsets 194 and 97 leave 8 pixels
  // between them and 8 to the edge.
  const std::vector<Control> buttons = {
      {"BrowseBtn", "Browse...", QRect(160, 115, 89, 25)},
      {"NextBtn", "Next >", QRect(W - 194, 290, 89, 25)},
      {"CancelBtn", "Cancel", QRect(W - 97, 290, 89, 25)},
      {"DesktopCheck", "Create shortcut icon on desktop", QRect(8, 150, 300, 21)},
      {"StartCheck", "Start the program after installation", QRect(8, 171, 300, 21)},
  };
  for (const Control& c : buttons) {
    QAbstractButton* button = Find<QAbstractButton>(window, c.name);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), c.text) << c.name;
    EXPECT_EQ(button->geometry(), c.at) << c.name;
  }
  EXPECT_TRUE(Find<QCheckBox>(window, "DesktopCheck")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>(window, "StartCheck")->isChecked());

  QLineEdit* source = Find<QLineEdit>(window, "SourceEdit");
  EXPECT_EQ(source->text(), "/media/cd/");
  EXPECT_TRUE(source->isReadOnly());
  EXPECT_EQ(source->geometry(), QRect(160, 64, 347, 21));
  EXPECT_EQ(destination()->text(), "/home/trader/.local/share/Marlevo");
  EXPECT_FALSE(destination()->isReadOnly());
  EXPECT_EQ(destination()->geometry(), QRect(160, 88, 347, 21));
  EXPECT_EQ(Find<QWidget>(window, "TopDivider")->geometry(), QRect(0, 49, W, 2));
  EXPECT_EQ(Find<QWidget>(window, "BottomDivider")->geometry(), QRect(0, 279, W, 2));
}

// For every user the installer runs as root: the start is off and cannot be
// switched on, and the window's choices say so.
TEST(MainWindow, NoStartForAnInstallationForEveryUser) {
  RecordingPrompter prompter;
  InstallChoices defaults = Defaults();
  // This one default must both untick the box and lock it. The desktop box is checked at the end
  // to show that the lock applies to the start alone.
  defaults.startAfterInstall = false;
  TBriskoWindow window(ProductList(), defaults, prompter);
  QCheckBox* start = Find<QCheckBox>(window, "StartCheck");
  EXPECT_FALSE(start->isChecked());
  EXPECT_FALSE(start->isEnabled());
  EXPECT_FALSE(window.Choices().startAfterInstall);
  EXPECT_TRUE(Find<QCheckBox>(window, "DesktopCheck")->isEnabled());
}

TEST_F(MainWindowTest, FontsAndBannerBackground) {
  QLabel* banner = Find<QLabel>(window, "WelcomeLabel");
  EXPECT_TRUE(banner->font().bold());
  // QFontInfo gives the size actually used. QFont::pixelSize would return -1 for a font set in
  // points, which would make the comparison meaningless.
  EXPECT_GT(QFontInfo(banner->font()).pixelSize(), QFontInfo(destination()->font()).pixelSize());
  for (const char* name : {"SourceLabel", "NoteLabel", "NextBtn", "BrowseBtn"}) {
    EXPECT_FALSE(Find<QWidget>(window, name)->font().bold()) << name;
    EXPECT_EQ(Find<QWidget>(window, name)->font().pointSize(), 8) << name;
  }
  // The check boxes keep the system's font.
  for (const char* name : {"DesktopCheck", "StartCheck"}) {
    EXPECT_EQ(Find<QWidget>(window, name)->font().family(), QApplication::font().family()) << name;
    EXPECT_EQ(Find<QWidget>(window, name)->font().pointSizeF(), QApplication::font().pointSizeF()) << name;
  }
  // A child widget paints its palette's window colour only with autoFillBackground on, so the
  // white below needs this flag to be visible.
  EXPECT_TRUE(banner->autoFillBackground());
  EXPECT_EQ(banner->palette().color(QPalette::Window), QColor(Qt::white));
  EXPECT_FALSE(Find<QLabel>(window, "SourceLabel")->autoFillBackground());
  EXPECT_FALSE(window.windowIcon().isNull());
}

// A title is text: markup in it shows as typed, in the window and in the
// message boxes that quote it.
TEST(PlainText, TitlesAreNeverMarkup) {
  RecordingPrompter prompter;
  InstallList list = ProductList();
  // QLabel's default format guesses from the content and would render this as a heading. The title
  // holds a real tag and an invented one, and both must survive literally.
  list.ProductTitle = "<h1 style=color:red>Shop <Pro></h1>";
  TBriskoWindow window(list, Defaults(), prompter);
  for (QLabel* label : window.findChildren<QLabel*>()) EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  EXPECT_EQ(Find<QLabel>(window, "WelcomeLabel")->text(),
            "Welcome to the installation program of <h1 style=color:red>Shop <Pro></h1>!");

  marlevo::ui::QtPrompter boxes;
  // Ask blocks in the box's own event loop, so the answer has to be queued beforehand. The zero
  // timer fires once that loop runs, finds the box as the active modal widget and clicks No, which
  // lets Ask return.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return ADD_FAILURE() << "no message box";
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->text(), "Do you want to remove Shop <Pro> from /opt/Marlevo/?");
    box->button(QMessageBox::No)->click();
  });
  EXPECT_EQ(boxes.Ask("Do you want to remove Shop <Pro> from /opt/Marlevo/?", "Uninstall", MessageIcon::Question,
                      MessageButtons::YesNo),
            MessageAnswer::No);
}

TEST(WindowPositions, CentringFormulas) {
  struct Case {
    QRect desktop;
    QPoint main, progress;
  };
  // The expected values fit (desktop - window) / 2 with a window of 512 by 360: (1024 - 512) / 2 =
  // 256 and (768 - 360) / 2 = 204. Integer division drops the fraction toward zero, so (511 - 512)
  // / 2 gives 0, not -1. The progress window's x is 4 less in each case, its y the same.
  const std::vector<Case> cases = {
      {QRect(0, 0, 1024, 768), QPoint(256, 204), QPoint(252, 204)},
      {QRect(0, 0, 1920, 1080), QPoint(704, 360), QPoint(700, 360)},
      // Narrower than the window: negative, unclamped, halves toward zero.
      {QRect(0, 0, 400, 300), QPoint(-56, -30), QPoint(-60, -30)},
      {QRect(0, 0, 511, 359), QPoint(0, 0), QPoint(-4, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MainWindowPosition(c.desktop), c.main) << c.desktop.width();
    EXPECT_EQ(ProgressWindowPosition(c.desktop), c.progress) << c.desktop.width();
  }
  RecordingPrompter prompter;
  TBriskoWindow window(ProductList(), Defaults(), prompter);
  EXPECT_EQ(window.pos(), MainWindowPosition(DesktopRect()));
}

TEST_F(MainWindowTest, BrowseAppendsTheFolderName) {
  struct Case {
    QString chosen, expected;
  };
  const std::vector<Case> cases = {
      {"/srv/programs", "/srv/programs/Marlevo"},
      {"/srv/programs/", "/srv/programs/Marlevo"},
      {"/srv/Marlevo", "/srv/Marlevo/Marlevo"},  // even when it already ends with it
      {"/", "/Marlevo"},
  };
  for (const Case& c : cases) {
    QString owner;
    // Replacing chooseFolder keeps the real dialog from opening. The lambda refers to this round's
    // locals, which works because the click calls it before the round ends; each round installs a
    // new one.
    window.chooseFolder = [&](QWidget* w) {
      owner = w->objectName();
      return c.chosen;
    };
    QTest::mouseClick(Find<QPushButton>(window, "BrowseBtn"), Qt::LeftButton);
    EXPECT_EQ(destination()->text(), c.expected) << c.chosen.toStdString();
    EXPECT_EQ(owner, window.objectName());
  }
}

// The real folder dialog, cancelled.
TEST_F(MainWindowTest, CancelledFolderDialogChangesNothing) {
  destination()->setText("/typed/by/hand");
  window.show();
  QString title;
  bool foldersOnly = false;
  QTimer poll;
  // The dialog runs its own event loop inside the mouse click, so only a timer can reach it. The
  // handler does nothing until the dialog is the active modal widget, then stops the timer, notes
  // what it saw and cancels. The checks follow after the click, and an empty title would mean that
  // no dialog was found.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    title = dialog->windowTitle();
    foldersOnly = dialog->fileMode() == QFileDialog::Directory;
    dialog->reject();
  });
  poll.start(10);
  QTest::mouseClick(Find<QPushButton>(window, "BrowseBtn"), Qt::LeftButton);
  EXPECT_EQ(title, "Choose destination folder");
  EXPECT_TRUE(foldersOnly);
  EXPECT_EQ(destination()->text(), "/typed/by/hand");
}

TEST_F(MainWindowTest, QuitQuestionYesQuitsAndNoStays) {
  QSignalSpy quit(&window, &TBriskoWindow::quitRequested);
  // No comes first because the same window serves both halves: it must still work after the
  // refusal, and the question count runs on to 2.
  prompter.answer = MessageAnswer::No;
  QTest::mouseClick(Find<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
  EXPECT_EQ(quit.count(), 0);
  // An ASSERT, since the lines below index the first entry.
  ASSERT_EQ(prompter.asked.size(), 1u);
  EXPECT_EQ(prompter.asked[0].text, "Do you really want to quit the program?");
  EXPECT_EQ(prompter.asked[0].caption, "Quit program");
  EXPECT_EQ(prompter.asked[0].icon, MessageIcon::Question);
  EXPECT_EQ(prompter.asked[0].buttons, MessageButtons::YesNo);

  prompter.answer = MessageAnswer::Yes;
  QTest::mouseClick(Find<QPushButton>(window, "CancelBtn"), Qt::LeftButton);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(prompter.asked.size(), 2u);
}

TEST_F(MainWindowTest, ClosingQuitsWithoutTheQuestion) {
  QSignalSpy quit(&window, &TBriskoWindow::quitRequested);
  window.show();
  // close() returns true only if the window accepts the close event.
  EXPECT_TRUE(window.close());
  EXPECT_EQ(quit.count(), 1);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST_F(MainWindowTest, EnterInTheDestinationDoesNotStartButNextDoes) {
  QSignalSpy next(&window, &TBriskoWindow::nextPressed);
  window.show();
  destination()->setFocus();
  // Qt reports the main Return key and the keypad's Enter as different keys, so both are tried.
  QTest::keyClick(destination(), Qt::Key_Return);
  QTest::keyClick(destination(), Qt::Key_Enter);
  EXPECT_EQ(next.count(), 0);

  destination()->setText("/opt/elsewhere");
  // The box starts ticked, so one click clears it. Choices() must then reflect the edited
  // controls, while the untouched start box stays true.
  QTest::mouseClick(Find<QCheckBox>(window, "DesktopCheck"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>(window, "NextBtn"), Qt::LeftButton);
  EXPECT_EQ(next.count(), 1);
  const InstallChoices choices = window.Choices();
  EXPECT_EQ(choices.destinationFolder, "/opt/elsewhere");
  EXPECT_EQ(choices.sourceFolder, "/media/cd/");
  EXPECT_FALSE(choices.desktopShortcuts);
  EXPECT_TRUE(choices.startAfterInstall);
  EXPECT_FALSE(choices.silent);
}

TEST(ProgressWindow, ShowsEachCopyTextWithDisabledButtons) {
  TProgressWindow progress;
  EXPECT_EQ(progress.windowTitle(), "Brisko Install");
  EXPECT_EQ(progress.pos(), ProgressWindowPosition(DesktopRect()));
  EXPECT_EQ(Find<QLabel>(progress, "TitleLabel")->text(),
            "Installation of the program in progress... Please wait...");
  QLabel* status = Find<QLabel>(progress, "StatusLabel");
  EXPECT_EQ(status->geometry(), QRect(10, 70, kClientWidth - 20, 200));
  EXPECT_EQ(status->palette().color(QPalette::Window), QColor(Qt::white));
  for (const char* name : {"NextBtn", "CancelBtn"}) EXPECT_FALSE(Find<QPushButton>(progress, name)->isEnabled());

  progress.Show();
  EXPECT_TRUE(progress.isVisible());
  // Carriage returns separate the lines of the copy text, and the window turns each into a
  // newline: "a\r to \r/dest" becomes "a\n to \n/dest".
  progress.SetStatusText("Copy /src/a\r to \r/dest/a...");
  EXPECT_EQ(progress.statusText(), "Copy /src/a\n to \n/dest/a...");
  progress.SetBusy(true);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  progress.Close();  // also ends the wait cursor
  // The override cursor belongs to the whole application, so one left behind would carry over into
  // later tests.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(progress.isVisible());
}

// The front end's main window: Next hides it and gives install's status;
// Cancel answered Yes ends with 0 and installs nothing.
TEST(WindowFrontEnd, NextRunsTheInstallationAndCancelEndsIt) {
  int argc = 1;
  char name[] = "tandrel";
  char* argv[] = {name, nullptr};
  std::unique_ptr<InstallerFrontEnd> ui = MakeWindowFrontEnd(argc, argv);
  ASSERT_NE(ui, nullptr);
  EXPECT_TRUE(ui->interactive());

  // RunMainWindow blocks until its window is done, so the action is queued first and runs inside
  // that call. The inner lambda copies act because whenShown has returned by the time the timer
  // fires.
  auto whenShown = [](std::function<void(TBriskoWindow*)> act) {
    QTimer::singleShot(0, [act] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TBriskoWindow*>(w); window && window->isVisible()) return act(window);
      ADD_FAILURE() << "no main window";
    });
  };
  std::vector<InstallChoices> installs;
  bool hiddenWhileInstalling = false;
  // Returns 1 so that install's status can be told from the 0 of a cancelled run. The hidden flag
  // starts false and turns true only if a main window still exists and is invisible during the
  // call.
  auto install = [&](const InstallChoices& chosen) {
    installs.push_back(chosen);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TBriskoWindow*>(w)) hiddenWhileInstalling = !w->isVisible();
    return 1;
  };

  whenShown([](TBriskoWindow* w) { QTest::mouseClick(w->findChild<QPushButton*>("NextBtn"), Qt::LeftButton); });
  EXPECT_EQ(ui->RunMainWindow(ProductList(), Defaults(), install), 1);
  ASSERT_EQ(installs.size(), 1u);
  EXPECT_EQ(installs[0].destinationFolder, Defaults().destinationFolder);
  EXPECT_TRUE(hiddenWhileInstalling);

  whenShown([](TBriskoWindow* w) {
    // CancelBtnClick blocks in the real quit question, so the click on Yes must be queued before
    // it is called.
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return ADD_FAILURE() << "no quit question";
      EXPECT_EQ(box->windowTitle(), "Quit program");
      box->button(QMessageBox::Yes)->click();
    });
    w->CancelBtnClick();
  });
  EXPECT_EQ(ui->RunMainWindow(ProductList(), Defaults(), install), 0);
  // The list is shared by both runs; a count still at 1 shows that cancelling never called
  // install.
  EXPECT_EQ(installs.size(), 1u);
}

}  // namespace
}  // namespace marlevo::installer::ui
