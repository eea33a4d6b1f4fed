/*
 * Runs installations against a temporary folder tree, so that real files, modes and links can be
 * inspected, while dialogs, viewers and program starts go to recorders. Lower-level tests stage
 * copies in a CopyTransaction and then commit or roll back. The fixture tests write files with
 * Source, describe them with SetList, call Install and look at the disk and the recorders.
 * Messages, progress window and program start share one event list, which gives their order.
 * Failure tests compare a Listing taken before with one taken after, since a failed installation
 * must undo what it made. Plain tests cover free space, destinations, final messages and desktop
 * entry quoting.
 */
#include "installer/Installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "installer/CopyTransaction.h"
#include "installer/DesktopEntry.h"
#include "installer/Integration.h"
#include "tests/installer/sandbox_support.h"
#include "tests/support/RecordingOpener.h"

namespace marlevo::installer {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Exists;
using testing::ModeOf;
using testing::ReadFile;
using marlevo::testing::RecordingOpener;
using testing::WriteFile;

// Caption and text of one dialog. The defaulted comparison lets ElementsAre compare whole
// messages.
struct Message {
  std::string caption;
  std::string text;
  bool operator==(const Message&) const = default;
};

// Stands in for the dialogs: it stores what would be shown and answers Ok at once, so no test
// waits for a user. Icon and buttons are not recorded.
class RecordingPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon, MessageButtons) override {
    messages.push_back({caption, text});
    events.push_back("message");
    return MessageAnswer::Ok;
  }
  std::vector<Message> messages;
  // Shared with RecordingProgress and the startProgram service, so the order of messages, window
  // calls and starts can be read from one list.
  std::vector<std::string> events;
};

// Notes showing and closing in the shared event list. Status texts go to a list of their own, so
// the expected event order does not depend on the number of files copied.
class RecordingProgress : public InstallProgress {
 public:
  explicit RecordingProgress(std::vector<std::string>& events) : events_(events) {}
  void Show() override { events_.push_back("show"); }
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  void Close() override { events_.push_back("close"); }
  std::vector<std::string> texts;

 private:
  // A reference to the prompter's list, not a copy; the prompter must outlive this object.
  std::vector<std::string>& events_;
};


// A sandbox with the source folder, an environment whose folders all lie in
// it, and recorders for everything the installation shows or starts.
class InstallationTest : public ::testing::Test {
 protected:
  // Binds to the prompter's event list, which already exists because prompter is declared before
  // progress. Swapping the two members would bind to a vector that is not yet constructed.
  InstallationTest() : progress(prompter.events) {
    // The sandbox path ends in a slash, so names can be appended directly.
    const std::string& root = sandbox.path();
    env.sourceFolder = root + "src/";
    env.perUser = true;
    env.baseFolder = root + "data/";
    env.programFolder = root + "usr/local/bin/";
    env.uninstallFolder = root + "var/lib/tandrel/uninstall/";
    env.dataFolder = root + "data/";
    env.menuFolder = root + "data/applications/";
    env.mergedMenuFolder = root + "config/menus/applications-merged/";
    env.binFolder = root + "bin/";
    env.desktopFolder = root + "Desktop/";
    env.homeFolder = root + "home/";
    // The desktop is made in advance, which is why \"Desktop\" appears in the listings expected
    // below. Most other folders do not exist yet, so the installation has to make them.
    mkdir(env.desktopFolder.c_str(), 0755);
    services.opener = &opener;
    // Records the start and reports success without running anything. The event is noted too, to
    // show that the start follows the closing of the window.
    services.startProgram = [this](const std::string& program, const std::string& folder) {
      started.emplace_back(program, folder);
      prompter.events.push_back("start");
      return Status::Ok();
    };
    services.menuChanged = [this](const std::string& folder) { menuChanges.push_back(folder); };
    services.mimeChanged = [this](const std::string& folder) { mimeChanges.push_back(folder); };
  }

  // Machine-wide as DetectInstallEnvironment has it: no desktop, no home.
  void MachineWide() {
    // Must be called before Install, which reads env. Links to programs and the uninstaller now
    // share one folder.
    env.perUser = false;
    env.desktopFolder.clear();
    env.binFolder = env.programFolder;
  }

  // Writes the source files: name -> (content, mode).
  void Source(const std::string& name, const std::string& content, mode_t mode = 0644) {
    // The name may contain slashes; the folders on the way are made as well.
    WriteFile(env.sourceFolder + name, content, mode);
  }

  // Replaces the whole list and sets the count to the number of entries, as a parsed list would
  // have it. The destination in choices is left alone, so a second list in the same test still
  // goes to the folder chosen first.
  void SetList(std::vector<std::pair<std::string, std::string>> entries, std::string folder = "Marlevo",
               std::string group = "Marlevo") {
    list = InstallList();
    list.ProductTitle = "Marlevo 1.5";
    list.FolderName = std::move(folder);
    list.GroupName = std::move(group);
    for (auto& [file, action] : entries) list.entries.push_back({file, action});
    list.count = static_cast<uint16_t>(list.entries.size());
  }

  InstallOutcome Install(bool desktop = true, bool start = true, bool silent = false) {
    choices.sourceFolder = env.sourceFolder;
    // Fills in the default just when no destination is set, and the value stays in choices for the
    // next call. A test that needs another destination must assign it. A single blank is not empty
    // and therefore reaches the installation.
    if (choices.destinationFolder.empty()) choices.destinationFolder = DefaultDestination(env, list);
    choices.desktopShortcuts = desktop;
    choices.startAfterInstall = start;
    choices.silent = silent;
    return RunInstallation(list, env, choices, prompter, progress, services);
  }

  // Holds for the folder and group names SetList uses by default; tests with another folder name
  // build their own path.
  std::string Dest() const { return env.baseFolder + "Marlevo/"; }
  std::string Group() const { return env.menuFolder + "Marlevo/"; }

  testing::TempFolder sandbox;
  InstallEnvironment env;
  InstallList list;
  InstallChoices choices;
  // Keep this before progress, which holds a reference into it from construction to destruction.
  RecordingPrompter prompter;
  RecordingProgress progress;
  RecordingOpener opener;
  InstallServices services;
  std::vector<std::pair<std::string, std::string>> started;
  std::vector<std::string> menuChanges, mimeChanges;
};

// The entry the installation writes for a file without desktop data of its own.
std::string PlainEntry(const std::string& name, const std::string& exec, const std::string& folder,
                       const std::string& icon) {
  // Spells out the complete text, so a changed key order or an additional key fails the
  // comparison.
  return "[Desktop Entry]\nType=Application\nName=" + name + "\nComment=Marlevo 1.5\nIcon=" + icon + "\nExec=" + exec +
         "\nPath=" + folder + "\nTerminal=false\nCategories=Utility;\n";
}

// The names in a folder, to see that no temporary file is left behind.
std::set<std::string> Listing(const std::string& folder) {
  // Names are relative to the folder and sorted, so two listings can be compared regardless of the
  // order in which the file system returns them. Names alone are compared; changed content needs a
  // check of its own.
  std::set<std::string> names;
  // Takes the error of opening a folder that does not exist, which then gives an empty set instead
  // of an exception.
  std::error_code ignored;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder, ignored))
    names.insert(item.path().string().substr(folder.size()));
  return names;
}

// A copy gets 0755 if the source can be executed and 0644 otherwise, less the bits of the umask.
// So 0600 becomes 0644, 04755 loses its set-user-ID bit and becomes 0755, and 0755 under umask 077
// becomes 0700. The sizes include an empty file, both sides of 2048 and one of 70001 bytes.
TEST_F(InstallationTest, CopiesGetProgramOrFileModesWithinTheUmask) {
  struct ModeCase {
    size_t size;
    mode_t source, mask;
    int expected;
  };
  const ModeCase cases[] = {
      {0, 0644, 022, 0644},     {1, 0600, 022, 0644},   {2047, 0755, 022, 0755}, {2048, 0750, 022, 0755},
      {2049, 0700, 022, 0755},  {70001, 0777, 022, 0755}, {10, 04755, 022, 0755}, {10, 0666, 022, 0644},
      {10, 0755, 077, 0700},    {10, 0644, 027, 0640},
  };
  const std::string& root = sandbox.path();
  for (const ModeCase& c : cases) {
    std::string content(c.size, '\0');
    // The pattern depends on the position and on the size, so a lost or repeated block, or content
    // left from an earlier case, shows in the comparison.
    for (size_t i = 0; i < c.size; ++i) content[i] = static_cast<char>(i * 7 + c.size);
    const std::string source = root + "in", target = root + "out";
    WriteFile(source, content, c.source);
    // The umask belongs to the whole process; the old value is kept and put back after the copy.
    const mode_t old = umask(c.mask);
    {
      // The inner block destroys the transaction before the checks, which shows that its
      // destructor leaves committed files in place.
      CopyTransaction copy;
      ASSERT_TRUE(copy.Stage(source, target).ok());
      EXPECT_FALSE(Exists(target)) << "nothing in place before the commit";
      ASSERT_TRUE(copy.Commit().ok());
    }
    umask(old);
    EXPECT_EQ(ReadFile(target), content) << c.size;
    EXPECT_EQ(ModeOf(target), c.expected) << std::oct << c.source << " umask " << c.mask;
    // Removes the copy so that the next case creates a new file and does not replace one.
    std::filesystem::remove(target);
  }
  // The last source and the fixture's desktop folder are left, so no temporary file of any case
  // has stayed behind.
  EXPECT_EQ(Listing(root), (std::set<std::string>{"Desktop", "in"}));
}

// A program that runs while it is replaced keeps its own file: the new one
// takes the name, the old one lives on for whoever has it open.
TEST_F(InstallationTest, ReplacingLeavesTheOpenOldFileWhole) {
  const std::string& root = sandbox.path();
  WriteFile(root + "new", "short", 0755);
  WriteFile(root + "old", "a much longer old content", 0600);
  // Opened before the replacement. On Linux an open file stays readable after its name has passed
  // to another file; overwriting the old file in place would change what this stream reads.
  std::ifstream running(root + "old", std::ios::binary);
  CopyTransaction copy;
  ASSERT_TRUE(copy.Stage(root + "new", root + "old").ok());
  ASSERT_TRUE(copy.Commit().ok());
  EXPECT_EQ(ReadFile(root + "old"), "short");
  // The mode comes from the new source; the 0600 of the replaced file is not carried over.
  EXPECT_EQ(ModeOf(root + "old"), 0755);
  std::string seen((std::istreambuf_iterator<char>(running)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "a much longer old content");
  EXPECT_EQ(Listing(root), (std::set<std::string>{"Desktop", "new", "old"}));
}

// Mixes successful steps with two failing ones. The rollback must remove both new folders and any
// staged files, and must leave the replaced candidate with its old content and mode. The failures
// report the system's reason and do not prevent the rollback.
TEST_F(InstallationTest, RollbackPutsBackWhatWasThere) {
  const std::string& root = sandbox.path();
  WriteFile(root + "src/a", "new a");
  WriteFile(root + "src/b", "new b");
  WriteFile(root + "dest/a", "old a", 0600);
  mkdir((root + "dest/b").c_str(), 0755);  // a folder where the file should go
  // Taken after the obstacles are set up and before the first step of the transaction, so it is
  // the state to return to.
  const std::set<std::string> before = Listing(root);
  CopyTransaction copy;
  ASSERT_TRUE(copy.MakeFolderPath(root + "dest/made/deeper").ok());
  ASSERT_TRUE(copy.Stage(root + "src/a", root + "dest/a").ok());
  // Goes into the folder made two lines above, so the rollback has to remove the file before its
  // folders.
  ASSERT_TRUE(copy.Stage(root + "src/a", root + "dest/made/deeper/a").ok());
  EXPECT_EQ(copy.Stage(root + "src/b", root + "dest/b").message(), "Is a directory");
  EXPECT_EQ(copy.Stage(root + "src/missing", root + "dest/c").message(), "No such file or directory");
  copy.Rollback();
  EXPECT_EQ(Listing(root), before);
  EXPECT_EQ(ReadFile(root + "dest/a"), "old a");
  EXPECT_EQ(ModeOf(root + "dest/a"), 0600);
}

TEST_F(InstallationTest, CopyOntoItselfLeavesTheSourceWhole) {
  WriteFile(sandbox.path() + "real/a.txt", "precious", 0640);
  // Through the link the same file has two different paths, so comparing path texts would not
  // notice that source and target are one file.
  ASSERT_EQ(symlink((sandbox.path() + "real").c_str(), (sandbox.path() + "alias").c_str()), 0);
  CopyTransaction copy;
  // Copying a file onto itself counts as success and does nothing harmful: opening the target for
  // writing first would empty the source.
  EXPECT_TRUE(copy.Stage(sandbox.path() + "real/a.txt", sandbox.path() + "alias/a.txt").ok());
  EXPECT_TRUE(copy.Stage(sandbox.path() + "real/a.txt", sandbox.path() + "real/a.txt").ok());
  EXPECT_TRUE(copy.Commit().ok());
  EXPECT_EQ(ReadFile(sandbox.path() + "real/a.txt"), "precious");
}

// Sizes are rounded up to whole blocks, since a file of one byte occupies a full one. The block
// size depends on the file system, so the test uses a lower bound and divisibility by 512. With
// blocks of 4096 bytes, the files of 1 and 4096 bytes need 8192 together.
TEST(FreeSpace, WholeBlocksAgainstWhatIsFree) {
  const SpaceCheck none = CheckFreeSpace("/tmp/no/such/folder/", {});
  EXPECT_EQ(none.needed, 0u);
  EXPECT_GT(none.available, 0u) << "the nearest existing folder counts";
  const SpaceCheck some = CheckFreeSpace("/tmp/", {0, 1, 4096});
  EXPECT_GE(some.needed, 4097u);
  EXPECT_EQ(some.needed % 512, 0u);
  // Far more than any disk holds; the free space itself moves as others write.
  EXPECT_FALSE(CheckFreeSpace("/tmp/", {uint64_t{1} << 62}).enough());
  EXPECT_TRUE(CheckFreeSpace("/tmp/", {1}).enough());
}

// Turns typed text into an absolute folder with a final slash. A tilde alone or before a slash
// stands for the home folder passed in, and a tilde with an account name for that account's home.
// If there is no such account, the text is an ordinary name below the current folder. \"./\" is
// kept, not simplified, and blank input gives an empty result that the installation refuses.
TEST(Destination, MadeAbsolute) {
  const struct {
    const char* typed;
    std::string expected;
  } cases[] = {
      {"/opt/Marlevo", "/opt/Marlevo/"},
      {"/opt/Marlevo/", "/opt/Marlevo/"},
      {"~", "/home/trader/"},
      {"~/apps/Marlevo", "/home/trader/apps/Marlevo/"},
      {"~root/Marlevo", "/root/Marlevo/"},
      {"~no-such-account-here/x", "/work/~no-such-account-here/x/"},
      {"myinst", "/work/myinst/"},
      {"./myinst", "/work/./myinst/"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDestination(c.typed, "/home/trader/", "/work"), c.expected) << c.typed;
}

TEST_F(InstallationTest, PerUserInstallation) {
  Source("tool.exe", "#!/bin/sh\n", 0755);
  Source("readme.txt", "read me");
  Source("help/manual.pdf", "%PDF");
  Source("uninst", "#!/bin/sh\n", 0700);
  Source("notes.txt", "notes");
  Source("welcome.htm", "<p>");
  // Covers the kinds of action. Ordinary text names a menu entry, NEIN! means copy without an
  // entry, DEINST! marks the uninstaller and EXEC! a file to open after copying. The lower-case
  // \"nein!\" is no marker.
  SetList({{"tool.exe", "My Tool"},
           {"readme.txt", "Readme"},
           {"help\\manual.pdf", "nein!"},
           {"uninst", "DEINST!"},
           {"notes.txt", "NEIN!"},
           {"welcome.htm", "EXEC!"}});
  // Silent mode suppresses the final message as well, so an empty message list also shows that
  // nothing failed.
  const InstallOutcome outcome = Install(true, true, true);
  EXPECT_TRUE(outcome.ok());
  EXPECT_TRUE(prompter.messages.empty());

  EXPECT_EQ(ReadFile(Dest() + "tool.exe"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(Dest() + "tool.exe"), 0755);
  EXPECT_EQ(ReadFile(Dest() + "help/manual.pdf"), "%PDF");
  // The source has 0700; installed programs become executable for others too.
  EXPECT_EQ(ModeOf(Dest() + "uninst"), 0755);
  EXPECT_EQ(ReadFile(Dest() + "notes.txt"), "notes");
  EXPECT_EQ(ModeOf(Dest() + "notes.txt"), 0644);
  EXPECT_EQ(ModeOf(Dest() + "help"), 0755);

  EXPECT_EQ(ReadFile(Group() + "My Tool.desktop"),
            PlainEntry("My Tool", "\"" + Dest() + "tool.exe\"", Dest(), "application-x-executable"));
  EXPECT_EQ(ModeOf(Group() + "My Tool.desktop"), 0755);
  // The desktop shortcut has the same text as the menu entry. The readme gets none, because
  // shortcuts on the desktop are for programs.
  EXPECT_EQ(ReadFile(env.desktopFolder + "My Tool.desktop"), ReadFile(Group() + "My Tool.desktop"));
  EXPECT_EQ(ReadFile(Group() + "Readme.desktop"),
            PlainEntry("Readme", "xdg-open \"" + Dest() + "readme.txt\"", Dest(), "text-x-generic"));
  // The program is on PATH.
  char link[4096] = {};
  // readlink does not write a terminating zero. The buffer is zeroed and one byte is held back, so
  // the result is a proper string.
  ASSERT_GT(readlink((env.binFolder + "tool.exe").c_str(), link, sizeof link - 1), 0);
  EXPECT_EQ(std::string(link), Dest() + "tool.exe");
  EXPECT_FALSE(Exists(env.desktopFolder + "Readme.desktop"));
  // A marker in other letter case is a shortcut's name.
  EXPECT_TRUE(Exists(Group() + "nein!.desktop"));
  // A per-user installation offers the uninstaller as a menu entry and writes no uninstall key;
  // the machine-wide test below shows the opposite.
  EXPECT_THAT(ReadFile(Group() + "Uninstall.desktop"), HasSubstr("Exec=\"" + Dest() + "uninst\"\n"));
  EXPECT_FALSE(Exists(env.uninstallFolder));
  EXPECT_FALSE(Exists(Group() + "NEIN!.desktop"));
  EXPECT_FALSE(Exists(Group() + "EXEC!.desktop"));

  // The EXEC! file is opened even in silent mode, whereas the start file is merely reported in the
  // outcome.
  EXPECT_THAT(opener.opened, ElementsAre(Dest() + "welcome.htm"));
  EXPECT_EQ(outcome.startFile, Dest() + "tool.exe");
  EXPECT_TRUE(started.empty()) << "silent mode starts nothing";
  // One notification for the menu folder, although several entries were written.
  EXPECT_THAT(menuChanges, ElementsAre(env.menuFolder));
}

TEST_F(InstallationTest, MachineWideInstallationRegistersTheUninstaller) {
  MachineWide();
  Source("marlevo", "ELF", 0755);
  Source("uninst", "#!/bin/sh\n", 0755);
  SetList({{"marlevo", "Marlevo"}, {"uninst", "DEINST!"}}, "Brisko\\Marlevo");
  // Both parent folders are made here because the installation creates just the last folder of the
  // destination.
  mkdir((env.baseFolder).c_str(), 0755);
  mkdir((env.baseFolder + "Brisko").c_str(), 0755);
  const InstallOutcome outcome = Install(true, true, true);
  EXPECT_TRUE(outcome.ok());

  // Dest() does not fit, as the folder name has two levels in this test. Its backslash becomes a
  // slash in the path.
  const std::string dest = env.baseFolder + "Brisko/Marlevo/";
  // A program without an extension is known by its execute bit.
  EXPECT_EQ(outcome.startFile, dest + "marlevo");
  // Written out from the sandbox path because MachineWide has cleared env.desktopFolder.
  EXPECT_FALSE(Exists(sandbox.path() + "Desktop/Marlevo.desktop")) << "no desktop is every user's";
  EXPECT_EQ(ReadFile(dest + "marlevo"), "ELF");
  // The machine-wide uninstaller goes to the shared program folder instead of the destination. It
  // may serve several products, so it gets the installed folder as an argument.
  EXPECT_FALSE(Exists(dest + "uninst"));
  EXPECT_EQ(ModeOf(env.programFolder + "uninst"), 0755);
  // The key is a file below the uninstall folder whose path follows the folder name with slashes,
  // while DisplayName keeps the backslash.
  EXPECT_EQ(ReadFile(env.uninstallFolder + "Brisko/Marlevo"),
            "DisplayName=Brisko\\Marlevo\nUninstallString=" + env.programFolder + "uninst \"" + dest + "\"\n");
  EXPECT_FALSE(Exists(Group() + "Uninstall.desktop"));
  EXPECT_TRUE(Exists(Group() + "Marlevo.desktop"));
  EXPECT_TRUE(prompter.messages.empty());
}

// An entry, link, icon or key that cannot be made fails the installation as
// a failed copy does: one message naming it, and everything undone.
TEST_F(InstallationTest, WhatCannotBeMadeUndoesTheWholeInstallation) {
  const std::string& root = sandbox.path();
  // In each case a plain file stands where a folder is needed, so making or using the folder fails
  // with \"Not a directory\". The message names the folder wanted, which can lie several levels
  // below the obstacle.
  const struct {
    bool machineWide;
    std::string blocked;  // a file where a folder is needed
    std::string named;    // what the message names
  } cases[] = {
      {true, root + "var", root + "var/lib/tandrel/uninstall"},
      {false, root + "Desktop", root + "Desktop"},
      {false, root + "data/applications", root + "data/applications/Marlevo"},
      {false, root + "data/icons", root + "data/icons/hicolor/48x48/apps"},
      {false, root + "bin", root + "bin"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    // The cases share one fixture, so the tree is emptied between them. This also removes the
    // desktop folder the constructor made.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    // The machine-wide case changes three settings; the other branch puts them back for the cases
    // that follow.
    if (c.machineWide) MachineWide();
    else env.perUser = true, env.desktopFolder = root + "Desktop/", env.binFolder = root + "bin/";
    Source("tool", "#!/bin/sh\n", 0755);
    Source("uninst", "u", 0755);
    // The product brings its own desktop data and an icon. The 48 in the file name leads to the
    // 48x48 icon folder, which the case with the blocked icons folder depends on.
    Source("desktop/tool.desktop", "[Desktop Entry]\nIcon=tool\n");
    Source("desktop/tool-48.png", "PNG");
    SetList({{"tool", "Tool"}, {"uninst", "DEINST!"}, {"desktop\\tool.desktop", "NEIN!"}, {"desktop\\tool-48.png", "NEIN!"}});
    // Placed after the sources and before the listing, so the obstacle itself belongs to the state
    // that must be found again.
    WriteFile(c.blocked, "a file where the folder should be");
    // Messages from the previous case would upset the count below.
    prompter.messages.clear();
    const std::set<std::string> before = Listing(root);
    const InstallOutcome outcome = Install(true, true, false);
    EXPECT_FALSE(outcome.ok());
    // Tells this failure apart from a failed copy, which is counted in failedCopies.
    EXPECT_TRUE(outcome.integrationFailed);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].caption, "Error");
    EXPECT_EQ(prompter.messages[0].text,
              "This could not be made:\r\n" + c.named + ": Not a directory\r\nNothing has been installed.");
    // The files had been copied successfully, yet they and any entries already made must be gone
    // as well.
    EXPECT_EQ(Listing(root), before);
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(menuChanges.empty());
  }
}

TEST_F(InstallationTest, SubfoldersAreMadeOneLevelDeep) {
  // A backslash is an ordinary character in a Linux file name. This decoy shows that the list's
  // backslashes are turned into slashes before the source is opened.
  Source("a\\b\\c.txt", "never copied");  // a file named with backslashes; never read
  Source("a/b/c.txt", "abc");
  Source("a/x.txt", "ax");
  SetList({{"a\\b\\c.txt", "NEIN!"}});
  InstallOutcome outcome = Install();
  // For a\\b\\c.txt just the folder a/b is tried, and that fails while a does not exist. The
  // missing parent is reported as the reason of a failed copy.
  EXPECT_EQ(outcome.failedCopies, 1);
  EXPECT_FALSE(Exists(Dest())) << "rolled back";
  EXPECT_THAT(prompter.messages,
              ElementsAre(Message{"Error", CopyErrorText(env.sourceFolder + "a/b/c.txt", Dest() + "a/b/c.txt",
                                                         "No such file or directory")}));

  // Once an earlier entry made "a", "a/b" can be made too.
  SetList({{"a\\x.txt", "NEIN!"}, {"a\\b\\c.txt", "NEIN!"}});
  outcome = Install();
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(ReadFile(Dest() + "a/b/c.txt"), "abc");
}

// Any failed copy: one message with the reason, and the disk as it was,
// old installation included; no entries, no key, no final message.
TEST_F(InstallationTest, FailedCopyUndoesTheWholeInstallation) {
  MachineWide();
  Source("marlevo", "new program", 0755);
  Source("uninst", "#!/bin/sh\n", 0755);
  Source("help/index.html", "new help");
  // An older installation in the same place, with a file that is not on the list. The first must
  // come back and the second must not be touched.
  WriteFile(Dest() + "marlevo", "old program", 0755);
  WriteFile(Dest() + "trader.shp", "the trader's own");
  // The missing file comes last, so the three entries before it have already been handled when the
  // failure occurs.
  SetList({{"marlevo", "Marlevo"}, {"uninst", "DEINST!"}, {"help\\index.html", "Help"}, {"gone.txt", "NEIN!"}});
  const std::set<std::string> before = Listing(sandbox.path());
  const InstallOutcome outcome = Install(true, true, false);
  EXPECT_FALSE(outcome.ok());
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Error", CopyErrorText(env.sourceFolder + "gone.txt",
                                                                            Dest() + "gone.txt",
                                                                            "No such file or directory")}));
  EXPECT_EQ(Listing(sandbox.path()), before);
  // The listing compares names, so the content is checked separately: the new program must not
  // have stayed under the old name.
  EXPECT_EQ(ReadFile(Dest() + "marlevo"), "old program");
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(menuChanges.empty());
}

TEST_F(InstallationTest, DestinationsThatCannotBeUsedAreRefused) {
  Source("a.txt", "a");
  // The parent folder does not exist. Only the last level is made, so the destination is refused
  // and the parent must not appear either.
  SetList({{"a.txt", "NEIN!"}}, "missing\\Marlevo");
  EXPECT_FALSE(Install().ok());
  EXPECT_FALSE(Exists(env.baseFolder + "missing"));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "The destination folder " + env.baseFolder +
                                           "missing/Marlevo/ cannot be created:\r\nNo such file or directory\r\n"
                                           "Nothing has been installed.");

  // Sets the destination directly, since the first Install has stored the default in choices. The
  // blank counts as no destination.
  prompter.messages.clear();
  choices.destinationFolder = " ";
  EXPECT_FALSE(Install().ok());
  EXPECT_THAT(prompter.messages,
              ElementsAre(Message{"Error", "No destination folder has been given. Nothing has been installed."}));
  // The refusal comes before any menu folder is made, in both attempts.
  EXPECT_FALSE(Exists(env.menuFolder));
}

TEST_F(InstallationTest, TypedHomeAndRelativeDestinations) {
  Source("tool", "t", 0755);
  SetList({{"tool", "Tool"}});
  // The home folder must exist, as the destination may add just one level below it.
  mkdir(env.homeFolder.c_str(), 0755);
  choices.destinationFolder = "~/Marlevo";
  EXPECT_TRUE(Install(false, false, true).ok());
  EXPECT_EQ(ReadFile(env.homeFolder + "Marlevo/tool"), "t");
  EXPECT_THAT(ReadFile(Group() + "Tool.desktop"), HasSubstr("\nExec=\"" + env.homeFolder + "Marlevo/tool\"\n"));

  // The current folder belongs to the whole process. The result is kept in a variable so that the
  // old folder is restored before anything is checked.
  const std::string here = std::filesystem::current_path().string();
  std::filesystem::current_path(sandbox.path());
  choices.destinationFolder = "myinst";
  const bool ok = Install(false, false, true).ok();
  std::filesystem::current_path(here);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadFile(sandbox.path() + "myinst/tool"), "t");
  // The entry holds the absolute path, because a relative one would depend on where the menu
  // starts it. It replaces the entry of the first installation, which has the same name.
  EXPECT_THAT(ReadFile(Group() + "Tool.desktop"), HasSubstr("\nExec=\"" + sandbox.path() + "myinst/tool\"\n"));
}

// Of two programs the later one in the list becomes the start file, and the text file after it
// does not displace it. The event order shows the final message while the progress window is still
// open, then the window closing, then the start.
TEST_F(InstallationTest, LaterExecutableIsStartedAfterTheMessage) {
  Source("first.exe", "1", 0755);
  Source("second.EXE", "2", 0755);
  Source("readme.txt", "r");
  SetList({{"first.exe", "First"}, {"second.EXE", "Second"}, {"readme.txt", "Readme"}});
  const InstallOutcome outcome = Install(true, true, false);
  EXPECT_EQ(outcome.startFile, Dest() + "second.EXE");
  // The program is started with the destination as its working folder.
  EXPECT_THAT(started, ElementsAre(std::pair(Dest() + "second.EXE", Dest())));
  EXPECT_THAT(prompter.events, ElementsAre("show", "message", "close", "start"));
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Installation finished", FinalMessage(true, true, true)}));
}

// Without desktop shortcuts the start file must still be found, and the message must leave out the
// shortcut.
TEST_F(InstallationTest, DesktopChoiceOffStillStarts) {
  Source("tool.exe", "t", 0755);
  SetList({{"tool.exe", "Tool"}});
  Install(false, true, false);
  EXPECT_TRUE(Exists(Group() + "Tool.desktop"));
  EXPECT_FALSE(Exists(env.desktopFolder + "Tool.desktop"));
  EXPECT_THAT(started, ElementsAre(std::pair(Dest() + "tool.exe", Dest())));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "The installation is now complete. A start menu entry has been created. The program will be started for "
            "the first time now.");
}

// Even when asked to: the program would run as root.
TEST_F(InstallationTest, EveryUsersInstallationStartsNothing) {
  MachineWide();
  Source("tool", "t", 0755);
  SetList({{"tool", "Tool"}});
  // Both choices are switched on, but a machine-wide installation neither starts the program nor
  // opens it through the desktop, and its message does not announce a start.
  EXPECT_TRUE(Install(true, true, false).ok());
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Installation finished", FinalMessage(true, true, false, false)}));
}

TEST_F(InstallationTest, StartFileThatIsNoProgramIsOpened) {
  Source("setup.exe.bat", "x");  // ".BAT": no desktop link
  // The mode 0644 makes this no program, although its name ends in .exe. It is still chosen as the
  // start file, so it is handed to the opener and its menu entry uses xdg-open.
  Source("viewer.exe", "not executable here");
  SetList({{"setup.exe.bat", "Setup"}, {"viewer.exe", "Viewer"}});
  Install(true, true, false);
  EXPECT_TRUE(started.empty());
  EXPECT_THAT(opener.opened, ElementsAre(Dest() + "viewer.exe"));
  EXPECT_THAT(ReadFile(Group() + "Viewer.desktop"), HasSubstr("Exec=xdg-open \"" + Dest() + "viewer.exe\""));
}

TEST_F(InstallationTest, StartChoiceOffStartsNothing) {
  Source("tool.exe", "t", 0755);
  SetList({{"tool.exe", "Tool"}});
  // The start choice does not affect the desktop shortcut, which is made all the same.
  Install(true, false, false);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(Exists(env.desktopFolder + "Tool.desktop"));
}

// The sentences name only what was made.
TEST(FinalMessage, SentencesFollowWhatWasMade) {
  const std::string done = "The installation is now complete.";
  const std::string start = " The program will be started for the first time now.";
  // Menu, desktop, start and per-user flags with the full text. In the machine-wide row with a
  // desktop, the wish for a shortcut is answered by a sentence explaining why there is none.
  const struct {
    bool menu, desktop, start, perUser;
    std::string expected;
  } cases[] = {
      {true, true, true, true, done + " A start menu entry and a shortcut on the desktop has been created." + start},
      {true, true, false, true, done + " A start menu entry and a shortcut on the desktop has been created."},
      {true, false, true, true, done + " A start menu entry has been created." + start},
      {true, false, false, true, done + " A start menu entry has been created."},
      {false, false, false, true, done},
      {true, true, false, false,
       done + " A start menu entry has been created for every user. Linux has no desktop shared by all users, so no "
              "desktop shortcut has been made."},
      {true, false, false, false, done + " A start menu entry has been created for every user."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FinalMessage(c.menu, c.desktop, c.start, c.perUser), c.expected)
        << c.menu << c.desktop << c.start << c.perUser;
}

// Desktop and start are requested by default, but with no entries there is nothing to link or
// start, so the message has just its first sentence. The empty group folder alone does not trigger
// a menu notification.
TEST_F(InstallationTest, NoEntriesMakesOnlyTheFolders) {
  SetList({});
  EXPECT_TRUE(Install().ok());
  EXPECT_TRUE(Exists(Dest()));
  EXPECT_TRUE(Exists(Group()));
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Installation finished", "The installation is now complete."}));
  EXPECT_TRUE(menuChanges.empty());
}

TEST_F(InstallationTest, DestinationEqualToSourceDestroysNothing) {
  Source("tool.exe", "tool content", 0755);
  Source("help/manual.pdf", "manual content");
  SetList({{"tool.exe", "Tool"}, {"help\\manual.pdf", "Manual"}});
  // Source and destination are the same folder, so each file would be copied onto itself. The
  // installation must still succeed and leave the contents whole.
  choices.destinationFolder = env.sourceFolder;
  EXPECT_TRUE(Install(true, true, true).ok());
  EXPECT_EQ(ReadFile(env.sourceFolder + "tool.exe"), "tool content");
  EXPECT_EQ(ReadFile(env.sourceFolder + "help/manual.pdf"), "manual content");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(InstallationTest, DestinationIsCutTo255Characters) {
  // With the base at the sandbox root, the path and 300 letters are well past the limit. The limit
  // applies to the whole destination, so the final slash is cut off too.
  env.baseFolder = sandbox.path();
  SetList({}, std::string(300, 'm'));
  const std::string dest = DefaultDestination(env, list);
  EXPECT_EQ(dest.size(), 255u);
  EXPECT_EQ(dest, (sandbox.path() + std::string(300, 'm')).substr(0, 255));
  // Characters, not bytes: a two-byte letter is never split.
  SetList({}, std::string(300, '\xE4'));
  const std::string umlauts = DefaultDestination(env, list);
  // The list's single byte 0xE4 becomes a two-byte UTF-8 letter. With a sandbox path of 20
  // characters, 235 letters fit, which makes 20 + 470 = 490 bytes for 255 characters.
  EXPECT_EQ(umlauts.size(), sandbox.path().size() + 2 * (255 - sandbox.path().size()));
}

struct ExecCase {
  std::string target;
  bool program;
  std::string exec;
};

// Two layers of escaping apply. Inside the quotes of Exec, a quote, backtick, dollar sign or
// backslash gets a backslash in front; then the rule for string values in desktop files doubles
// each backslash. So one backslash in the path ends up as four, and a quote has two in front. A
// percent sign is doubled because a single one starts a field code. A program whose path contains
// one is run through env, so that the first word stays a plain name.
TEST(DesktopEntry, TargetIsOneQuotedArgument) {
  const ExecCase cases[] = {
      {"/opt/My Shop/tool.exe", true, "Exec=\"/opt/My Shop/tool.exe\""},
      {"/opt/a\"b/c", true, "Exec=\"/opt/a\\\\\"b/c\""},
      {"/opt/$HOME`id`/c", true, "Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/c\""},
      {"/opt/back\\slash", true, "Exec=\"/opt/back\\\\\\\\slash\""},
      {"/opt/100% %f", false, "Exec=xdg-open \"/opt/100%% %%f\""},
      // The first word must name a file as it is: "%%" would not.
      {"/opt/100%/tool", true, "Exec=env \"/opt/100%%/tool\""},
      {"/opt/two\nlines", false, "Exec=xdg-open \"/opt/two\\nlines\""},
  };
  for (const ExecCase& c : cases) {
    DesktopEntry entry;
    entry.name = "Name";
    entry.target = c.target;
    entry.program = c.program;
    const std::string text = DesktopEntryText(entry);
    EXPECT_THAT(text, HasSubstr("\n" + c.exec + "\n")) << c.target;
    // No folder was set in the entry, so the key is left out instead of being written empty.
    EXPECT_EQ(text.find("Path="), std::string::npos);
  }
  // A name passes through the string rule alone: the backslash is doubled once and the line break
  // becomes \\n, which keeps the value on one line.
  DesktopEntry named;
  named.name = "a\\b\nc";
  named.target = "/t";
  EXPECT_THAT(DesktopEntryText(named), HasSubstr("\nName=a\\\\b\\nc\n"));
}

}  // namespace
}  // namespace marlevo::installer
