#include "installer/Installation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "installer/DesktopEntry.h"
#include "tests/installer/sandbox_support.h"

namespace marlevo::installer {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Exists;
using testing::ModeOf;
using testing::ReadFile;
using testing::WriteFile;

struct Message {
  std::string caption;
  std::string text;
  bool operator==(const Message&) const = default;
};

class RecordingPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon, MessageButtons) override {
    messages.push_back({caption, text});
    events.push_back("message");
    return MessageAnswer::Ok;
  }
  std::vector<Message> messages;
  std::vector<std::string> events;
};

class RecordingProgress : public InstallProgress {
 public:
  explicit RecordingProgress(std::vector<std::string>& events) : events_(events) {}
  void Show() override { events_.push_back("show"); }
  void SetStatusText(const std::string& text) override { texts.push_back(text); }
  void Close() override { events_.push_back("close"); }
  std::vector<std::string> texts;

 private:
  std::vector<std::string>& events_;
};

class RecordingOpener : public ShellOpener {
 public:
  Status Open(const std::string& target) override {
    opened.push_back(target);
    return Status::Ok();
  }
  std::vector<std::string> opened;
};

std::string CopyError(const std::string& source, const std::string& target) {
  return "Error while copying the file \r\n" + source + "\r\n to \r\n" + target + " !";
}

// A sandbox with the source folder, an environment whose folders all lie in
// it, and recorders for everything the installation shows or starts.
class InstallationTest : public ::testing::Test {
 protected:
  InstallationTest() : progress(prompter.events) {
    const std::string& root = sandbox.path();
    env.sourceFolder = root + "src/";
    env.perUser = true;
    env.baseFolder = root + "data/";
    env.programFolder = root + "usr/local/bin/";
    env.uninstallFolder = root + "var/lib/tandrel/uninstall/";
    env.menuFolder = root + "data/applications/";
    env.desktopFolder = root + "Desktop/";
    mkdir(env.desktopFolder.c_str(), 0755);
    services.opener = &opener;
    services.startProgram = [this](const std::string& program, const std::string& folder) {
      started.emplace_back(program, folder);
      prompter.events.push_back("start");
      return Status::Ok();
    };
    services.menuChanged = [this](const std::string& folder) { menuChanges.push_back(folder); };
  }

  // Writes the source files: name -> (content, mode).
  void Source(const std::string& name, const std::string& content, mode_t mode = 0644) {
    WriteFile(env.sourceFolder + name, content, mode);
  }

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
    if (choices.destinationFolder.empty()) choices.destinationFolder = DefaultDestination(env, list);
    choices.desktopShortcuts = desktop;
    choices.startAfterInstall = start;
    choices.silent = silent;
    return RunInstallation(list, env, choices, prompter, progress, services);
  }

  std::string Dest() const { return env.baseFolder + "Marlevo/"; }
  std::string Group() const { return env.menuFolder + "Marlevo/"; }

  testing::TempFolder sandbox;
  InstallEnvironment env;
  InstallList list;
  InstallChoices choices;
  RecordingPrompter prompter;
  RecordingProgress progress;
  RecordingOpener opener;
  InstallServices services;
  std::vector<std::pair<std::string, std::string>> started;
  std::vector<std::string> menuChanges;
};

TEST_F(InstallationTest, CopyKeepsContentAndPermissionBits) {
  const std::pair<size_t, mode_t> cases[] = {{0, 0644}, {1, 0600}, {2047, 0755}, {2048, 0750}, {2049, 0700}, {70001, 0604}};
  for (const auto& [size, mode] : cases) {
    std::string content(size, '\0');
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7 + size);
    const std::string source = sandbox.path() + "in" + std::to_string(size);
    const std::string target = sandbox.path() + "out" + std::to_string(size);
    WriteFile(source, content, mode);
    ASSERT_TRUE(CopyOneFile(source, target, prompter, progress)) << size;
    EXPECT_EQ(ReadFile(target), content) << size;
    EXPECT_EQ(ModeOf(target), static_cast<int>(mode)) << size;
  }
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(progress.texts.front(), "Copy " + sandbox.path() + "in0\r to \r" + sandbox.path() + "out0...");
}

TEST_F(InstallationTest, CopyReplacesAnExistingTarget) {
  WriteFile(sandbox.path() + "new", "short", 0755);
  WriteFile(sandbox.path() + "old", "a much longer old content", 0600);
  ASSERT_TRUE(CopyOneFile(sandbox.path() + "new", sandbox.path() + "old", prompter, progress));
  EXPECT_EQ(ReadFile(sandbox.path() + "old"), "short");
  EXPECT_EQ(ModeOf(sandbox.path() + "old"), 0755);
}

TEST_F(InstallationTest, CopyFailuresAreShownWithBothPaths) {
  const std::string missing = sandbox.path() + "missing.txt";
  EXPECT_FALSE(CopyOneFile(missing, sandbox.path() + "out.txt", prompter, progress));
  EXPECT_FALSE(Exists(sandbox.path() + "out.txt"));

  WriteFile(sandbox.path() + "in.txt", "x");
  const std::string noFolder = sandbox.path() + "no/such/out.txt";
  EXPECT_FALSE(CopyOneFile(sandbox.path() + "in.txt", noFolder, prompter, progress));

  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Error", CopyError(missing, sandbox.path() + "out.txt")},
                                             Message{"Error", CopyError(sandbox.path() + "in.txt", noFolder)}));
}

TEST_F(InstallationTest, CopyOntoItselfLeavesTheSourceWhole) {
  WriteFile(sandbox.path() + "real/a.txt", "precious", 0640);
  ASSERT_EQ(symlink((sandbox.path() + "real").c_str(), (sandbox.path() + "alias").c_str()), 0);
  EXPECT_TRUE(CopyOneFile(sandbox.path() + "real/a.txt", sandbox.path() + "alias/a.txt", prompter, progress));
  EXPECT_TRUE(CopyOneFile(sandbox.path() + "real/a.txt", sandbox.path() + "real/a.txt", prompter, progress));
  EXPECT_EQ(ReadFile(sandbox.path() + "real/a.txt"), "precious");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(InstallationTest, PerUserInstallation) {
  Source("tool.exe", "#!/bin/sh\n", 0755);
  Source("readme.txt", "read me");
  Source("help/manual.pdf", "%PDF");
  Source("uninst", "#!/bin/sh\n", 0700);
  Source("notes.txt", "notes");
  Source("welcome.htm", "<p>");
  SetList({{"tool.exe", "My Tool"},
           {"readme.txt", "Readme"},
           {"help\\manual.pdf", "nein!"},
           {"uninst", "DEINST!"},
           {"notes.txt", "NEIN!"},
           {"welcome.htm", "EXEC!"}});
  const InstallOutcome outcome = Install(true, true, true);
  EXPECT_TRUE(outcome.ok());
  EXPECT_TRUE(prompter.messages.empty());

  EXPECT_EQ(ReadFile(Dest() + "tool.exe"), "#!/bin/sh\n");
  EXPECT_EQ(ModeOf(Dest() + "tool.exe"), 0755);
  EXPECT_EQ(ReadFile(Dest() + "help/manual.pdf"), "%PDF");
  EXPECT_EQ(ModeOf(Dest() + "uninst"), 0700);
  EXPECT_EQ(ReadFile(Dest() + "notes.txt"), "notes");

  EXPECT_EQ(ReadFile(Group() + "My Tool.desktop"),
            "[Desktop Entry]\nType=Application\nName=My Tool\nExec=\"" + Dest() + "tool.exe\"\nPath=" + Dest() + "\n");
  EXPECT_EQ(ModeOf(Group() + "My Tool.desktop"), 0755);
  EXPECT_EQ(ReadFile(env.desktopFolder + "My Tool.desktop"), ReadFile(Group() + "My Tool.desktop"));
  EXPECT_EQ(ReadFile(Group() + "Readme.desktop"), "[Desktop Entry]\nType=Application\nName=Readme\nExec=xdg-open \"" +
                                                      Dest() + "readme.txt\"\nPath=" + Dest() + "\n");
  EXPECT_FALSE(Exists(env.desktopFolder + "Readme.desktop"));
  // A marker in other letter case is a shortcut's name.
  EXPECT_TRUE(Exists(Group() + "nein!.desktop"));
  EXPECT_THAT(ReadFile(Group() + "Uninstall.desktop"), HasSubstr("Exec=\"" + Dest() + "uninst\"\n"));
  EXPECT_FALSE(Exists(env.uninstallFolder));
  EXPECT_FALSE(Exists(Group() + "NEIN!.desktop"));
  EXPECT_FALSE(Exists(Group() + "EXEC!.desktop"));

  EXPECT_THAT(opener.opened, ElementsAre(Dest() + "welcome.htm"));
  EXPECT_EQ(outcome.startFile, Dest() + "tool.exe");
  EXPECT_TRUE(started.empty()) << "silent mode starts nothing";
  EXPECT_THAT(menuChanges, ElementsAre(env.menuFolder));
}

TEST_F(InstallationTest, MachineWideInstallationRegistersTheUninstaller) {
  env.perUser = false;
  Source("marlevo", "ELF", 0755);
  Source("uninst", "#!/bin/sh\n", 0755);
  SetList({{"marlevo", "Marlevo"}, {"uninst", "DEINST!"}}, "Brisko\\Marlevo");
  mkdir((env.baseFolder).c_str(), 0755);
  mkdir((env.baseFolder + "Brisko").c_str(), 0755);
  const InstallOutcome outcome = Install(true, true, true);
  EXPECT_TRUE(outcome.ok());

  const std::string dest = env.baseFolder + "Brisko/Marlevo/";
  // A program without an extension is known by its execute bit.
  EXPECT_EQ(outcome.startFile, dest + "marlevo");
  EXPECT_TRUE(Exists(env.desktopFolder + "Marlevo.desktop"));
  EXPECT_EQ(ReadFile(dest + "marlevo"), "ELF");
  EXPECT_FALSE(Exists(dest + "uninst"));
  EXPECT_EQ(ModeOf(env.programFolder + "uninst"), 0755);
  EXPECT_EQ(ReadFile(env.uninstallFolder + "Brisko/Marlevo"),
            "DisplayName=Brisko\\Marlevo\nUninstallString=" + env.programFolder + "uninst \"" + dest + "\"\n");
  EXPECT_FALSE(Exists(Group() + "Uninstall.desktop"));
  EXPECT_TRUE(Exists(Group() + "Marlevo.desktop"));
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(InstallationTest, UnwritableUninstallFolderIsReported) {
  env.perUser = false;
  WriteFile(sandbox.path() + "var", "a file where the folder should be");
  Source("uninst", "u", 0755);
  Source("a.txt", "a");
  SetList({{"uninst", "DEINST!"}, {"a.txt", "NEIN!"}});
  const InstallOutcome outcome = Install(true, true, true);
  EXPECT_TRUE(outcome.uninstallKeyFailed);
  EXPECT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.failedCopies, 0);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].caption, "Error");
  EXPECT_THAT(prompter.messages[0].text, HasSubstr("The uninstall program could not be registered"));
  EXPECT_EQ(ReadFile(env.programFolder + "uninst"), "u");
  EXPECT_EQ(ReadFile(Dest() + "a.txt"), "a") << "the installation goes on";
}

TEST_F(InstallationTest, SubfoldersAreMadeOneLevelDeep) {
  Source("a\\b\\c.txt", "never copied");  // a file named with backslashes; never read
  Source("a/b/c.txt", "abc");
  Source("a/x.txt", "ax");
  SetList({{"a\\b\\c.txt", "NEIN!"}});
  InstallOutcome outcome = Install();
  EXPECT_EQ(outcome.failedCopies, 1);
  EXPECT_FALSE(Exists(Dest() + "a"));
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0], (Message{"Error", CopyError(env.sourceFolder + "a/b/c.txt", Dest() + "a/b/c.txt")}));

  // Once an earlier entry made "a", "a/b" can be made too.
  SetList({{"a\\x.txt", "NEIN!"}, {"a\\b\\c.txt", "NEIN!"}});
  outcome = Install();
  EXPECT_TRUE(outcome.ok());
  EXPECT_EQ(ReadFile(Dest() + "a/b/c.txt"), "abc");
}

TEST_F(InstallationTest, MissingParentFailsEveryCopyAndStillFinishes) {
  Source("a.txt", "a");
  Source("b.exe", "b", 0755);
  SetList({{"a.txt", "NEIN!"}, {"b.exe", "B"}}, "missing\\Marlevo");
  const InstallOutcome outcome = Install();
  EXPECT_EQ(outcome.failedCopies, 2);
  EXPECT_FALSE(Exists(env.baseFolder + "missing"));
  const std::string dest = env.baseFolder + "missing/Marlevo/";
  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_EQ(prompter.messages[0].text, CopyError(env.sourceFolder + "a.txt", dest + "a.txt"));
  EXPECT_EQ(prompter.messages[1].text, CopyError(env.sourceFolder + "b.exe", dest + "b.exe"));
  EXPECT_EQ(prompter.messages[2].caption, "Installation finished");
}

TEST_F(InstallationTest, LaterExecutableIsStartedAfterTheMessage) {
  Source("first.exe", "1", 0755);
  Source("second.EXE", "2", 0755);
  Source("readme.txt", "r");
  SetList({{"first.exe", "First"}, {"second.EXE", "Second"}, {"readme.txt", "Readme"}});
  const InstallOutcome outcome = Install(true, true, false);
  EXPECT_EQ(outcome.startFile, Dest() + "second.EXE");
  EXPECT_THAT(started, ElementsAre(std::pair(Dest() + "second.EXE", Dest())));
  EXPECT_THAT(prompter.events, ElementsAre("show", "message", "close", "start"));
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Installation finished", FinalMessage(true, true)}));
}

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

TEST_F(InstallationTest, StartFileThatIsNoProgramIsOpened) {
  Source("setup.exe.bat", "x");  // ".BAT": no desktop link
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
  Install(true, false, false);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(Exists(env.desktopFolder + "Tool.desktop"));
}

TEST(FinalMessage, SentencesFollowTheTwoChoices) {
  EXPECT_EQ(FinalMessage(true, true),
            "The installation is now complete. A start menu entry and a shortcut on the desktop has been created. The "
            "program will be started for the first time now.");
  EXPECT_EQ(FinalMessage(true, false),
            "The installation is now complete. A start menu entry and a shortcut on the desktop has been created.");
  EXPECT_EQ(FinalMessage(false, true),
            "The installation is now complete. A start menu entry has been created. The program will be started for "
            "the first time now.");
  EXPECT_EQ(FinalMessage(false, false), "The installation is now complete. A start menu entry has been created.");
}

TEST_F(InstallationTest, NoEntriesMakesOnlyTheFolders) {
  SetList({});
  EXPECT_TRUE(Install().ok());
  EXPECT_TRUE(Exists(Dest()));
  EXPECT_TRUE(Exists(Group()));
  EXPECT_THAT(prompter.messages, ElementsAre(Message{"Installation finished", FinalMessage(true, true)}));
  EXPECT_TRUE(menuChanges.empty());
}

TEST_F(InstallationTest, DestinationEqualToSourceDestroysNothing) {
  Source("tool.exe", "tool content", 0755);
  Source("help/manual.pdf", "manual content");
  SetList({{"tool.exe", "Tool"}, {"help\\manual.pdf", "Manual"}});
  choices.destinationFolder = env.sourceFolder;
  EXPECT_TRUE(Install(true, true, true).ok());
  EXPECT_EQ(ReadFile(env.sourceFolder + "tool.exe"), "tool content");
  EXPECT_EQ(ReadFile(env.sourceFolder + "help/manual.pdf"), "manual content");
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(InstallationTest, DestinationIsCutTo255Characters) {
  env.baseFolder = sandbox.path();
  SetList({}, std::string(300, 'm'));
  const std::string dest = DefaultDestination(env, list);
  EXPECT_EQ(dest.size(), 255u);
  EXPECT_EQ(dest, (sandbox.path() + std::string(300, 'm')).substr(0, 255));
  // Characters, not bytes: a two-byte letter is never split.
  SetList({}, std::string(300, '\xE4'));
  const std::string umlauts = DefaultDestination(env, list);
  EXPECT_EQ(umlauts.size(), sandbox.path().size() + 2 * (255 - sandbox.path().size()));
}

struct ExecCase {
  std::string target;
  bool program;
  std::string exec;
};

TEST(DesktopEntry, TargetIsOneQuotedArgument) {
  const ExecCase cases[] = {
      {"/opt/My Shop/tool.exe", true, "Exec=\"/opt/My Shop/tool.exe\""},
      {"/opt/a\"b/c", true, "Exec=\"/opt/a\\\\\"b/c\""},
      {"/opt/$HOME`id`/c", true, "Exec=\"/opt/\\\\$HOME\\\\`id\\\\`/c\""},
      {"/opt/back\\slash", true, "Exec=\"/opt/back\\\\\\\\slash\""},
      {"/opt/100% %f", false, "Exec=xdg-open \"/opt/100%% %%f\""},
      {"/opt/two\nlines", false, "Exec=xdg-open \"/opt/two\\nlines\""},
  };
  for (const ExecCase& c : cases) {
    const std::string text = DesktopEntryText({"Name", c.target, "", c.program});
    EXPECT_THAT(text, HasSubstr("\n" + c.exec + "\n")) << c.target;
    EXPECT_EQ(text.find("Path="), std::string::npos);
  }
  EXPECT_THAT(DesktopEntryText({"a\\b\nc", "/t", "/w/", true}), HasSubstr("\nName=a\\\\b\\nc\n"));
}

}  // namespace
}  // namespace marlevo::installer
