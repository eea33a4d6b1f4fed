/*
 * Checks TandrelMain in process, with a fake front end instead of a window and a temporary folder
 * instead of the user's own. The fixture writes a product of one file. FakeWindow records what it
 * is handed and passes its choices to the install callback; the tests then compare the returned
 * status, the recorded captions and defaults, and the installed file.
 */
#include "installer/TandrelMain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/installer/sandbox_support.h"

namespace marlevo::installer {
namespace {

using testing::ReadFile;
using testing::WriteFile;

// Answers Ok at once, so no test waits for input, and keeps the captions in order: back() is the
// latest message.
class Silent : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon, MessageButtons) override {
    captions.push_back(caption);
    return MessageAnswer::Ok;
  }
  std::vector<std::string> captions;
};

class Quiet : public InstallProgress {
 public:
  void SetStatusText(const std::string&) override {}
};

// A window front end that presses "Next >" with the choices it is given.
class FakeWindow : public InstallerFrontEnd {
 public:
  Prompter& prompter() override { return prompter_; }
  InstallProgress& progress() override { return progress_; }
  bool interactive() const override { return true; }
  // Calls install before returning and hands on its result as the window's own. Without pressNext
  // it returns 0 and install never runs, though the title and defaults are recorded by then.
  int RunMainWindow(const InstallList& list, const InstallChoices& defaults,
                    const std::function<int(const InstallChoices&)>& install) override {
    shownTitle = list.ProductTitle;
    shownDefaults = defaults;
    if (!pressNext) return 0;
    InstallChoices chosen = defaults;
    // An empty destination stands for "keep the default", so a test can't pass an empty folder
    // this way.
    chosen.destinationFolder = destination.empty() ? defaults.destinationFolder : destination;
    chosen.desktopShortcuts = false;
    return install(chosen);
  }

  bool pressNext = true;
  std::string destination;
  std::string shownTitle;
  InstallChoices shownDefaults;
  Silent prompter_;
  Quiet progress_;
};

class TandrelMainTest : public ::testing::Test {
 protected:
  TandrelMainTest() {
    env.sourceFolder = sandbox.path() + "src/";
    env.baseFolder = sandbox.path() + "base/";
    env.menuFolder = sandbox.path() + "menu/";
    env.desktopFolder = sandbox.path() + "desk/";
    WriteFile(env.sourceFolder + "a.txt", "a");
    // One entry, matching the count "1": a.txt, with NEIN! where a shortcut's name would stand.
    WriteFile(env.sourceFolder + "Install.log",
              testing::ListFile({"Shop Builder", "C:\\Programme\\Marlevo", "Marlevo", "", "1", "a.txt", "NEIN!", ""}));
  }
  // Declared first and so destroyed last: the folder outlives the other members.
  testing::TempFolder sandbox;
  InstallEnvironment env;
  InstallServices services;
  FakeWindow window;
};

TEST_F(TandrelMainTest, WindowGetsTheDefaultsAndItsChoicesCount) {
  EXPECT_EQ(TandrelMain({}, window, env, services), kExitDone);
  EXPECT_EQ(window.shownTitle, "Shop Builder");
  EXPECT_EQ(window.shownDefaults.sourceFolder, env.sourceFolder);
  // Of the list's C:\Programme\Marlevo only the last part remains, placed below baseFolder.
  EXPECT_EQ(window.shownDefaults.destinationFolder, env.baseFolder + "Marlevo");
  EXPECT_TRUE(window.shownDefaults.desktopShortcuts);
  EXPECT_TRUE(window.shownDefaults.startAfterInstall);
  EXPECT_FALSE(window.shownDefaults.silent);
  EXPECT_EQ(ReadFile(env.baseFolder + "Marlevo/a.txt"), "a");
  EXPECT_EQ(window.prompter_.captions, std::vector<std::string>{"Installation finished"});
}

// Root would start the program as root, in the caller's home: the choice
// starts off for an installation for every user.
TEST_F(TandrelMainTest, EveryUsersInstallationOffersNoStart) {
  env.perUser = false;
  env.programFolder = env.binFolder = sandbox.path() + "bin/";
  env.uninstallFolder = sandbox.path() + "keys/";
  env.desktopFolder.clear();
  EXPECT_EQ(TandrelMain({}, window, env, services), kExitDone);
  EXPECT_FALSE(window.shownDefaults.startAfterInstall);
}

TEST_F(TandrelMainTest, StatusSaysWhatHappened) {
  window.destination = sandbox.path() + "no/such/parent";
  EXPECT_EQ(TandrelMain({}, window, env, services), kExitFailed) << "a failed copy";

  // A single space isn't empty(), so FakeWindow passes it on instead of falling back to the
  // default folder.
  window.destination = " ";
  EXPECT_EQ(TandrelMain({}, window, env, services), kExitFailed) << "no destination";
  EXPECT_EQ(window.prompter_.captions.back(), "Error");

  window.pressNext = false;
  EXPECT_EQ(TandrelMain({}, window, env, services), kExitDone) << "quit before installing";

  // "-silent" installs at once: the window is never shown.
  FakeWindow untouched;
  EXPECT_EQ(TandrelMain({"-silent", "ignored"}, untouched, env, services), kExitDone);
  // RunMainWindow sets shownTitle before anything else, so an empty title proves it wasn't called.
  EXPECT_EQ(untouched.shownTitle, "");
  EXPECT_TRUE(untouched.prompter_.captions.empty());
}

}  // namespace
}  // namespace marlevo::installer
