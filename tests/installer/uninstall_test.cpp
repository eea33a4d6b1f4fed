/*
 * Exercises the uninstaller end to end: a fixture writes a small product into a temporary folder,
 * installs it there with RunInstallation, then calls UninstallMain and looks at what remains. The
 * fixture's folders, list and service callbacks feed both steps, so a test that needs other
 * settings has to change them before it calls Install(). Install() also takes the snapshot of
 * paths that a complete uninstall must bring back. A scripted prompter stands in for the user and
 * keeps the messages for checking. Two further tests need no installation: one checks the planned
 * menu files, the other the text form of the installation record.
 */
#include "installer/Uninstall.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "installer/InstallRecord.h"
#include "installer/Integration.h"
#include "tests/installer/sandbox_support.h"

namespace marlevo::installer {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using testing::Exists;
using testing::ListFile;
using testing::ListHead;
using testing::ReadFile;
using testing::WriteFile;

// One call to the prompter. Tests look these up by position, so the order of questions and notices
// is part of what they check.
struct Message {
  std::string caption, text;
};

class ScriptedPrompter : public Prompter {
 public:
  // Yes by default, so that a test without -silent runs through to the removal. Set it before
  // calling Uninstall() to decline.
  MessageAnswer answer = MessageAnswer::Yes;
  std::vector<Message> messages;
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon,
                    MessageButtons buttons) override {
    messages.push_back({caption, text});
    // The scripted answer goes to yes/no questions only; a plain notice gets Ok, so a scripted No
    // cannot turn up as the reply to a closing message.
    return buttons == MessageButtons::YesNo ? answer : MessageAnswer::Ok;
  }
};

class SilentProgress : public InstallProgress {
 public:
  void SetStatusText(const std::string&) override {}
};

// Installs a small product into a sandbox, then uninstalls it.
class UninstallTest : public ::testing::Test {
 protected:
  // Paths are joined by plain concatenation here and in the tests, so root and the folder strings
  // rely on their trailing slash.
  UninstallTest() : root(sandbox.path()) {
    env.sourceFolder = root + "src/";
    env.baseFolder = root + "data/";
    env.programFolder = root + "usr/local/bin/";
    env.uninstallFolder = root + "var/lib/tandrel/uninstall/";
    env.menuFolder = root + "data/applications/";
    env.desktopFolder = root + "Desktop/";
    // The system's own folders exist before and stay after.
    for (const std::string* folder : {&env.baseFolder, &env.programFolder, &env.uninstallFolder, &env.menuFolder,
                                      &env.desktopFolder})
      std::filesystem::create_directories(*folder);
    // Records the folder instead of notifying a desktop, so tests can check both that the call
    // came and how often.
    services.menuChanged = [this](const std::string& folder) { menuChanges.push_back(folder); };

    WriteFile(env.sourceFolder + "marlevo", "ELF", 0755);
    WriteFile(env.sourceFolder + "template/frame.htm", "<html>");
    WriteFile(env.sourceFolder + "template/shop/basket.gif", "GIF89a");
    WriteFile(env.sourceFolder + "help/index.html", "help");
    WriteFile(env.sourceFolder + "marlevo-uninstall", "#!/bin/sh\n", 0755);
    // The "6" matches the six pairs that follow, each a file and its title. A new file needs its
    // pair here and a higher count. Titles such as "Help" become menu entries, while "NEIN!"
    // stands where a file gets none. The list writes paths with backslashes although the files
    // above lie under forward slashes.
    std::vector<std::string> lines = ListHead("6");
    lines.insert(lines.end(), {"marlevo", "Marlevo", "template\\frame.htm", "NEIN!", "template\\shop\\basket.gif",
                               "NEIN!", "help\\index.html", "Help", "marlevo-uninstall", "DEINST!", "Install.log",
                               "NEIN!", ""});
    WriteFile(env.sourceFolder + "Install.log", ListFile(lines));
    // EXPECT rather than ASSERT, because the fatal form returns from the function and does not
    // compile in a constructor.
    EXPECT_TRUE(ReadInstallList(env.sourceFolder, list));
  }

  // Every path in the sandbox outside the source folder.
  std::set<std::string> Tree() const {
    std::set<std::string> paths;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
      const std::string path = item.path().string();
      // A prefix test: rfind with position 0 can match only at the start. The entry for the source
      // folder itself has no trailing slash and so stays in the set, which does no harm as it is
      // there before and after.
      if (path.rfind(env.sourceFolder, 0) != 0) paths.insert(path);
    }
    return paths;
  }

  // Installs silently and checks the basic results. A failed ASSERT leaves only this helper, not
  // the calling test, so later failures may just follow from the first one.
  void Install(bool perUser) {
    env.perUser = perUser;
    // Must come before RunInstallation, and after the test has created folders of its own, or the
    // later comparison would count the wrong paths as the installation's.
    before = Tree();
    InstallChoices choices;
    choices.sourceFolder = env.sourceFolder;
    choices.destinationFolder = Dest();
    choices.silent = true;
    // A prompter of its own keeps messages of the installation out of the fixture's one, whose
    // count the tests check.
    ScriptedPrompter quiet;
    SilentProgress progress;
    ASSERT_TRUE(RunInstallation(list, env, choices, quiet, progress, services).ok());
    ASSERT_TRUE(Exists(Dest() + "Install.log"));
    ASSERT_TRUE(Exists(Group() + "Marlevo.desktop"));
    ASSERT_TRUE(Exists(env.desktopFolder + "Marlevo.desktop"));
    // Drops the notifications caused by installing, so that a test sees those of the uninstall
    // alone.
    menuChanges.clear();
  }

  // Passes ownFolder as the place the uninstall program runs from, and returns the exit code: the
  // tests expect 0 for success or a declined question, 2 for unusable arguments or a missing list.
  int Uninstall(const std::vector<std::string>& args, const std::string& ownFolder) {
    return UninstallMain(args, ownFolder, prompter, env, services);
  }

  std::string Dest() const { return env.baseFolder + "Marlevo/"; }
  std::string Group() const { return env.menuFolder + "Marlevo/"; }

  // Must stay declared before root: members are initialised in order of declaration, and root
  // takes its value from sandbox.path().
  testing::TempFolder sandbox;
  std::string root;
  InstallEnvironment env;
  InstallList list;
  InstallServices services;
  ScriptedPrompter prompter;
  std::vector<std::string> menuChanges;
  std::set<std::string> before;
};

TEST_F(UninstallTest, PerUserRemovesEverythingItMade) {
  Install(true);
  ASSERT_TRUE(Exists(Group() + "Uninstall.desktop"));
  // The menu entry starts it without arguments, in the destination.
  EXPECT_EQ(Uninstall({"-silent"}, Dest()), 0);
  // Comparing whole sets catches leftovers as well as paths that were there before and have
  // wrongly gone.
  EXPECT_EQ(Tree(), before);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_THAT(menuChanges, ElementsAre(env.menuFolder));
}

TEST_F(UninstallTest, MachineWideRemovesTheKeyAndItself) {
  Install(false);
  // In a machine-wide installation the uninstall program and its key lie outside the destination,
  // so emptying that folder alone would leave both behind.
  ASSERT_TRUE(Exists(env.programFolder + "marlevo-uninstall"));
  ASSERT_TRUE(Exists(env.uninstallFolder + "Marlevo"));
  // The key's command passes the destination; the program lives elsewhere.
  EXPECT_EQ(Uninstall({"-silent", Dest()}, env.programFolder), 0);
  EXPECT_EQ(Tree(), before);
}

TEST_F(UninstallTest, LeavesWhatIsNotTheInstallations) {
  Install(true);
  // Three kinds of foreign file: one in a folder the list does not know, one inside an installed
  // folder, and one in the menu group. Each must also keep the folders above it.
  WriteFile(Dest() + "output/shop1/index.htm", "the trader's shop");
  WriteFile(Dest() + "template/mine.htm", "the trader's own template");
  WriteFile(Group() + "Notes.desktop", "[Desktop Entry]\n");
  const std::string edited = "[Desktop Entry]\nType=Application\nName=My Marlevo\nExec=/usr/bin/true\n";
  // Same path as the entry the installation made but other content, so the path alone must not be
  // enough to delete it.
  WriteFile(env.desktopFolder + "Marlevo.desktop", edited);

  EXPECT_EQ(Uninstall({}, Dest()), 0);
  EXPECT_EQ(ReadFile(Dest() + "output/shop1/index.htm"), "the trader's shop");
  EXPECT_EQ(ReadFile(Dest() + "template/mine.htm"), "the trader's own template");
  EXPECT_EQ(ReadFile(env.desktopFolder + "Marlevo.desktop"), edited);
  EXPECT_TRUE(Exists(Group() + "Notes.desktop"));
  for (const char* gone : {"marlevo", "Install.log", "template/frame.htm", "template/shop/basket.gif", "help/"})
    EXPECT_FALSE(Exists(Dest() + gone)) << gone;
  EXPECT_FALSE(Exists(Group() + "Marlevo.desktop"));
  // Without -silent there are three messages: the question, the list of what was left, and the
  // closing notice.
  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_EQ(prompter.messages[0].text, "Do you want to remove Marlevo 1.5 from " + Dest() + "?");
  EXPECT_THAT(prompter.messages[1].text, HasSubstr("\r\n" + Dest() + "template/\r\n"));
  EXPECT_THAT(prompter.messages[1].text, HasSubstr("\r\n" + env.desktopFolder + "Marlevo.desktop"));
  EXPECT_THAT(prompter.messages[1].text, HasSubstr("\r\n" + Group() + "\r\n"));
  // The destination stands last, with no line break after it; it stays because the shop and
  // template files are still inside.
  EXPECT_THAT(prompter.messages[1].text, EndsWith("\r\n" + Dest()));
  EXPECT_EQ(prompter.messages[2].text, "Marlevo 1.5 has been removed.");
}

TEST_F(UninstallTest, KeyOfAnotherDestinationIsKept) {
  Install(false);
  const std::string key = env.uninstallFolder + "Marlevo";
  // Makes the key belong to a second installation in /opt/other/. Removing it along with this
  // destination would leave that one without its uninstall entry.
  WriteFile(key, "DisplayName=Marlevo\nUninstallString=" + env.programFolder + "marlevo-uninstall \"/opt/other/\"\n");
  EXPECT_EQ(Uninstall({"-silent", Dest()}, env.programFolder), 0);
  EXPECT_TRUE(Exists(key));
  EXPECT_FALSE(Exists(Dest()));
}

TEST_F(UninstallTest, DeclinedQuestionRemovesNothing) {
  Install(true);
  const std::set<std::string> installed = Tree();
  prompter.answer = MessageAnswer::No;
  // The own folder is deliberately a wrong one, so the destination has to come from the argument.
  // Declining is no error, hence 0.
  EXPECT_EQ(Uninstall({Dest()}, "/elsewhere/"), 0);
  EXPECT_EQ(Tree(), installed);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, "Nothing has been removed.");
}

TEST_F(UninstallTest, BadCommandLinesAndMissingListsRemoveNothing) {
  Install(true);
  const std::set<std::string> installed = Tree();
  WriteFile(root + "empty/readme", "no list here");
  // In order: an unknown option, a relative path, two destinations, a folder without a list, and a
  // folder that does not exist. The last two show that the error is reported even with -silent.
  const std::vector<std::vector<std::string>> cases = {
      {"-force"}, {"relative/Marlevo"}, {Dest(), Dest()}, {"-silent", root + "empty"}, {"-silent", root + "nowhere"}};
  for (const auto& args : cases) {
    // Cleared per case, since the check below expects exactly one message from each run.
    prompter.messages.clear();
    EXPECT_EQ(Uninstall(args, Dest()), 2) << args[0];
    EXPECT_EQ(prompter.messages.size(), 1u) << args[0];
  }
  EXPECT_EQ(Tree().size(), installed.size() + 2);  // the folder "empty" and its readme
}

}  // namespace
}  // namespace marlevo::installer

namespace marlevo::installer {
namespace {

// The desktop data of the product: entries, group menu, icons, MIME type
// and PATH link go with the uninstall; what others put there stays.
TEST_F(UninstallTest, DesktopIntegrationGoesAndOthersFilesStay) {
  env.dataFolder = root + "data/";
  env.mergedMenuFolder = root + "config/menus/applications-merged/";
  env.binFolder = root + "bin/";
  std::filesystem::create_directories(env.binFolder);
  WriteFile(env.sourceFolder + "desktop/marlevo.desktop",
            "[Desktop Entry]\nName=Marlevo\nIcon=marlevo\nExec=marlevo %f\nMimeType=application/x-marlevo-shop;\n");
  WriteFile(env.sourceFolder + "desktop/marlevo-48.png", "icon 48");
  WriteFile(env.sourceFolder + "desktop/marlevo-mime.xml", "<mime-info/>");
  // The list the uninstall program reads is the installed one: it names them too.
  std::vector<std::string> lines = ListHead("9");
  // Nine pairs now, matching the "9" above; the three desktop files must be listed for the
  // uninstall to know them.
  lines.insert(lines.end(), {"marlevo", "Marlevo", "template\\frame.htm", "NEIN!", "template\\shop\\basket.gif", "NEIN!",
                             "help\\index.html", "Help", "marlevo-uninstall", "DEINST!", "desktop\\marlevo.desktop",
                             "NEIN!", "desktop\\marlevo-48.png", "NEIN!", "desktop\\marlevo-mime.xml", "NEIN!",
                             "Install.log", "NEIN!", ""});
  WriteFile(env.sourceFolder + "Install.log", ListFile(lines));
  // The fixture's constructor has already read the shorter list, so it is read again before
  // Install() uses it.
  ASSERT_TRUE(ReadInstallList(env.sourceFolder, list));
  std::vector<std::string> mimeChanges;
  services.mimeChanged = [&](const std::string& folder) { mimeChanges.push_back(folder); };
  Install(true);
  const std::string icon = env.dataFolder + "icons/hicolor/48x48/apps/marlevo.png";
  ASSERT_EQ(ReadFile(icon), "icon 48");
  ASSERT_EQ(ReadFile(env.dataFolder + "mime/packages/marlevo.xml"), "<mime-info/>");
  ASSERT_TRUE(Exists(env.mergedMenuFolder + "tandrel-Marlevo.menu"));
  ASSERT_TRUE(Exists(env.dataFolder + "desktop-directories/tandrel-Marlevo.directory"));
  ASSERT_EQ(std::filesystem::read_symlink(env.binFolder + "marlevo").string(), Dest() + "marlevo");
  // The bare command of the source entry has become the quoted full path, with %f left outside the
  // quotes.
  EXPECT_THAT(ReadFile(Group() + "Marlevo.desktop"), HasSubstr("\nExec=\"" + Dest() + "marlevo\" %f\n"));
  EXPECT_THAT(mimeChanges, ElementsAre(env.dataFolder + "mime/"));

  // Someone else's program of that name, and an icon the user replaced.
  std::filesystem::remove(env.binFolder + "marlevo");
  WriteFile(env.binFolder + "marlevo", "#!/bin/sh\necho another marlevo\n", 0755);
  WriteFile(icon, "the user's own icon");
  EXPECT_EQ(Uninstall({"-silent"}, Dest()), 0);
  EXPECT_EQ(ReadFile(env.binFolder + "marlevo"), "#!/bin/sh\necho another marlevo\n");
  EXPECT_EQ(ReadFile(icon), "the user's own icon");
  for (const std::string& gone :
       {env.dataFolder + "mime/packages/marlevo.xml", env.mergedMenuFolder + "tandrel-Marlevo.menu",
        env.dataFolder + "desktop-directories/tandrel-Marlevo.directory", Group(), Dest()})
    EXPECT_FALSE(Exists(gone)) << gone;
  // Even with -silent a message appears when something is left behind. It names the replaced icon
  // but not the other program in the bin folder.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_THAT(prompter.messages[0].text, HasSubstr("\r\n" + icon));
  EXPECT_THAT(prompter.messages[0].text, ::testing::Not(HasSubstr(env.binFolder)));
  // This vector is not cleared after Install(), so it holds one call from the installation and one
  // from the uninstall.
  EXPECT_THAT(mimeChanges, ElementsAre(env.dataFolder + "mime/", env.dataFolder + "mime/"));
}

// A group with folders is one submenu per folder, its entries named as the
// desktop names them: the path below the menu folder with '-' for '/'.
TEST_F(UninstallTest, NestedGroupIsASubmenuPerFolder) {
  env.dataFolder = root + "data/";
  env.mergedMenuFolder = root + "menus/";
  list.GroupName = "Brisko\\Shops & more";
  const IntegrationPlan plan = PlanIntegration(list, env, Dest(), true);
  // The outer folder comes first, the order in which they can be created one by one.
  EXPECT_THAT(plan.folders, ElementsAre(env.menuFolder + "Brisko/", env.menuFolder + "Brisko/Shops & more/"));
  // Stays empty if no planned file has the expected path, and the checks below then fail.
  std::string menu;
  for (const MadeFile& file : plan.files)
    if (file.path == env.mergedMenuFolder + "tandrel-Brisko-Shops & more.menu") menu = file.content;
  // For example, "Brisko/Shops & more/Marlevo.desktop" becomes "Brisko-Shops &
  // more-Marlevo.desktop". The & is escaped inside the XML only; the menu file's own path keeps it
  // plain.
  EXPECT_THAT(menu, HasSubstr("  <Menu>\n    <Name>Brisko</Name>\n    <Menu>\n      <Name>Shops &amp; more</Name>\n"
                              "      <Directory>tandrel-Brisko-Shops &amp; more.directory</Directory>\n"
                              "      <Include>\n        <Filename>Brisko-Shops &amp; more-Marlevo.desktop</Filename>\n"));
  EXPECT_THAT(menu, HasSubstr("<Filename>Brisko-Shops &amp; more-Help.desktop</Filename>"));
}

// The record reads back as written, folders with odd characters included;
// what is not a record is refused, so the uninstall falls back to the folder.
TEST(InstallRecordText, ReadsBackAndRefusesWhatIsNoRecord) {
  InstallRecord record;
  record.perUser = false;
  record.dataFolder = "/usr/local/share/";
  record.menuFolder = "/usr/local/share/applications/";
  record.desktopFolder = "";
  // The second folder holds a backslash and a line break, which would split or garble a line-based
  // text if they were written unescaped.
  record.madeFolders = {"/opt/", "/opt/Shop \\ more\nlines/"};
  record.generated = {"/usr/local/share/mime/"};
  InstallRecord back;
  ASSERT_TRUE(ParseRecord(RecordText(record), back));
  EXPECT_FALSE(back.perUser);
  EXPECT_EQ(back.dataFolder, record.dataFolder);
  EXPECT_EQ(back.menuFolder, record.menuFolder);
  EXPECT_EQ(back.madeFolders, record.madeFolders);
  EXPECT_EQ(back.generated, record.generated);

  const std::string good = RecordText(record);
  // Besides the empty text these are an unexpected number in the heading, a missing scope, an
  // unknown scope, and folders that are not absolute.
  const std::string bad[] = {
      "",
      "Tandrel installation record 2\nScope=user\n",
      "Tandrel installation record 1\n",                              // no scope
      "Tandrel installation record 1\nScope=everyone\n",
      "Tandrel installation record 1\nScope=user\nDataFolder=relative/\n",
      "Tandrel installation record 1\nScope=user\nFolder=../up/\n",
  };
  for (const std::string& text : bad) EXPECT_FALSE(ParseRecord(text, back)) << text;
}

// What the uninstall removes comes from the record, not from the
// environment it runs in: another data folder at uninstall time still
// finds the entries, icons and folders the installation made.
TEST_F(UninstallTest, RecordOutweighsTheUninstallersEnvironment) {
  env.dataFolder = root + "data/";
  env.mergedMenuFolder = root + "config/menus/applications-merged/";
  env.binFolder = root + "bin/";
  env.desktopFolder = root + "Schreibtisch/";  // made by the installation
  Install(true);
  ASSERT_TRUE(Exists(env.binFolder + "marlevo"));
  // A copy with four folders changed. Anything looked up through these instead of the record would
  // be missed and show in the tree comparison.
  InstallEnvironment elsewhere = env;
  elsewhere.dataFolder = root + "other/";
  elsewhere.menuFolder = root + "other/applications/";
  elsewhere.binFolder = root + "otherbin/";
  elsewhere.desktopFolder = root + "Desktop/";
  // Called directly because the Uninstall() helper would pass the fixture's own environment.
  EXPECT_EQ(UninstallMain({"-silent"}, Dest(), prompter, elsewhere, services), 0);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Tree(), before);
}

}  // namespace
}  // namespace marlevo::installer
