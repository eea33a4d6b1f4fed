/*
 * Drives the New, Open, Save, Save as and quit commands, along with the helpers for the window
 * title and the project folder. The fixture gives the commands a host made of lambdas that replace
 * the file dialogs, the disk, the title bar and the logo rendering, and that leave their traces in
 * fixture members. A test prepares the project, the scripted answers and the paths the dialogs
 * will return, runs a command, and then compares the project with those traces. Whether a question
 * appears depends on the project's modified state, so tests call MarkModified before the command
 * when they expect one.
 */
#include "project/ProjectCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "platform/Paths.h"

namespace marlevo {
namespace {

// One call to Ask kept whole, so a test can check the wording, icon and buttons of the same
// question together.
struct Question {
  std::string text, caption;
  MessageIcon icon;
  MessageButtons buttons;
};

// Answers from a script and remembers every question.
class ScriptedPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    asked.push_back({text, caption, icon, buttons});
    // A question without a scripted answer gets Cancel. This avoids front() on an empty deque, and
    // a command that asks unexpectedly returns false, which the tests notice.
    if (answers.empty()) return MessageAnswer::Cancel;
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::deque<MessageAnswer> answers;
  std::vector<Question> asked;
};

// A fake file system of project files: a saved project keeps its caption.
class CommandsTest : public ::testing::Test {
 protected:
  CommandsTest() {
    // These folders do not exist, so nothing here can depend on real program files.
    paths_.programFolder = "/nonexistent/";
    paths_.templateFolder = "/nonexistent/template/";
    paths_.shopFolder = "/nonexistent/output/shop1";
    paths_.newFilesFolder = "/nonexistent/output/newfiles1";
    ProjectCommandHost host;
    // The lambdas read the fixture's members when called, so a test can change nextOpen_ or
    // nextSave_ between two commands. An empty path stands for a cancelled dialog.
    host.chooseOpenPath = [this] { return nextOpen_; };
    host.chooseSavePath = [this] {
      ++saveDialogs_;
      return nextSave_;
    };
    host.openFile = [this](ShopProject& p, const std::string& path) {
      // Looked up with find, because operator[] would add an empty entry for a missing path and
      // make the load appear to succeed.
      auto it = files_.find(path);
      if (it == files_.end()) return false;
      p.CaptionEd = it->second;
      return true;
    };
    host.saveFile = [this](ShopProject& p, const std::string& path) {
      // rfind with position 0 can match only at the start, so this is a prefix test. Paths below
      // /readonly/ fail before files_ is touched.
      if (path.rfind("/readonly/", 0) == 0) return false;
      files_[path] = p.CaptionEd;
      return true;
    };
    host.setTitle = [this](const std::string& t) { title_ = t; };
    // Stores the Loading flag as it was at the moment of rendering. The vector's length therefore
    // counts the renderings, and its values show whether they ran during a load.
    host.renderLogo = [this](ShopProject& p) { renders_.push_back(p.Loading); };
    host.projectReplaced = [this] { ++replaced_; };
    commands_ = std::make_unique<ProjectCommands>(project_, prompter_, paths_, host);
  }

  ShopProject project_;
  ScriptedPrompter prompter_;
  ProgramPaths paths_;
  // Declared after the project, prompter and paths given to its constructor, so it is destroyed
  // before them.
  std::unique_ptr<ProjectCommands> commands_;
  std::map<std::string, std::string> files_;
  // The odd starting title lets a test tell "never set" from "set to the untitled name".
  std::string nextOpen_, nextSave_, title_ = "untouched";
  int saveDialogs_ = 0, replaced_ = 0;
  std::vector<bool> renders_;
};

TEST(WindowTitle, NamesTheFileWithoutItsFolder) {
  EXPECT_EQ(WindowTitleFor(""), "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  EXPECT_EQ(WindowTitleFor("/home/trader/shops/shop.shp"), "Brisko Marlevo 1.5 - [shop.shp]");
  // A backslash ends a folder name as well, so a Windows path is shortened to old.shp too.
  EXPECT_EQ(WindowTitleFor("C:\\shops\\old.shp"), "Brisko Marlevo 1.5 - [old.shp]");
  EXPECT_EQ(WindowTitleFor("/shops/shop.shp", true), "*Brisko Marlevo 1.5 - [shop.shp]");
  EXPECT_EQ(WindowTitleFor("", true), "*Brisko Marlevo 1.5 - [Unbenannt.shp]");
}

TEST(ProjectFolder, TheProjectFilesFolderOrTheDocumentsWhileUntitled) {
  ShopProject p;
  EXPECT_EQ(ProjectFolderOf(p), DocumentsFolder());
  p.SavedFileName = "/home/trader/shops/shop.shp";
  // The trailing slash belongs to the result, so a file name can be appended directly.
  EXPECT_EQ(ProjectFolderOf(p), "/home/trader/shops/");
}

TEST_F(CommandsTest, NewAsksAndResetsKeepingWebAddressAndConditionsChoice) {
  project_.CaptionEd = "Mine";
  project_.PathEd = "www.example.com/shop";
  project_.UseAGBSCheck = true;
  project_.SavedFileName = "/x/a.shp";
  project_.MarkModified();
  prompter_.answers = {MessageAnswer::Ok};
  EXPECT_TRUE(commands_->NewMenuBtnClick());
  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_EQ(prompter_.asked[0].text, "All unsaved data will be lost!");
  EXPECT_EQ(prompter_.asked[0].caption, "File/New");
  EXPECT_EQ(prompter_.asked[0].icon, MessageIcon::Information);
  EXPECT_EQ(prompter_.asked[0].buttons, MessageButtons::OkCancel);
  EXPECT_EQ(project_.CaptionEd, "Online-Shop");
  EXPECT_EQ(project_.ordership.size(), 2u);
  EXPECT_EQ(project_.PathEd, "www.example.com/shop");
  EXPECT_TRUE(project_.UseAGBSCheck);
  EXPECT_EQ(project_.SavedFileName, "");
  EXPECT_EQ(title_, "Brisko Marlevo 1.5 - [Unbenannt.shp]");
  // One rendering, after Loading went off.
  EXPECT_EQ(renders_, std::vector<bool>{false});
  EXPECT_FALSE(project_.Loading);
  EXPECT_FALSE(project_.Modified());
  EXPECT_EQ(replaced_, 1);
}

TEST_F(CommandsTest, CancelOnEveryQuestionChangesNothing) {
  project_.CaptionEd = "Mine";
  project_.SavedFileName = "/x/a.shp";
  files_["/x/b.shp"] = "Other";
  nextOpen_ = "/x/b.shp";
  project_.MarkModified();
  // One Cancel each for New, Open and quit, in that order. The project has to be marked as
  // modified first, otherwise none of the three would ask.
  prompter_.answers = {MessageAnswer::Cancel, MessageAnswer::Cancel, MessageAnswer::Cancel};
  EXPECT_FALSE(commands_->NewMenuBtnClick());
  EXPECT_FALSE(project_.Loading);
  EXPECT_FALSE(commands_->OpenBtnClick());
  EXPECT_FALSE(commands_->FormCloseQuery());
  ASSERT_EQ(prompter_.asked.size(), 3u);
  EXPECT_EQ(prompter_.asked[1].caption, "File/Open");
  EXPECT_EQ(prompter_.asked[2].text, "If you quit the program now all data not saved will be lost!");
  EXPECT_EQ(prompter_.asked[2].caption, "Quit program");
  EXPECT_EQ(project_.CaptionEd, "Mine");
  EXPECT_EQ(project_.SavedFileName, "/x/a.shp");
  EXPECT_EQ(title_, "untouched");
  EXPECT_TRUE(renders_.empty());
  EXPECT_EQ(replaced_, 0);
  EXPECT_TRUE(project_.Modified());
}

TEST_F(CommandsTest, CancelInTheFileDialogsChangesNothing) {
  project_.MarkModified();
  // One answer is enough, since only Open asks here. Its Ok gets past the question, so it is the
  // empty path that stops the command.
  prompter_.answers = {MessageAnswer::Ok};
  nextOpen_ = "";
  nextSave_ = "";
  EXPECT_FALSE(commands_->OpenBtnClick());
  EXPECT_FALSE(commands_->SaveAsBtnClick());
  EXPECT_FALSE(commands_->SaveBtnClick());  // untitled: Save runs Save as
  EXPECT_EQ(saveDialogs_, 2);
  EXPECT_TRUE(files_.empty());
  EXPECT_EQ(title_, "untouched");
  EXPECT_TRUE(project_.Modified());
}

TEST_F(CommandsTest, SaveAsNamesTheProjectAndSaveThenWritesThereWithoutADialog) {
  nextSave_ = "/shops/shop.shp";
  project_.CaptionEd = "First";
  EXPECT_TRUE(commands_->SaveAsBtnClick());
  EXPECT_EQ(title_, "Brisko Marlevo 1.5 - [shop.shp]");
  EXPECT_EQ(project_.SavedFileName, "/shops/shop.shp");
  project_.CaptionEd = "Second";
  // A decoy: if Save opened the dialog for a project that already has a file, this path would turn
  // up in files_ and saveDialogs_ would reach 2.
  nextSave_ = "/elsewhere.shp";
  EXPECT_TRUE(commands_->SaveBtnClick());
  EXPECT_EQ(saveDialogs_, 1);
  EXPECT_EQ(files_["/shops/shop.shp"], "Second");
  EXPECT_EQ(files_.count("/elsewhere.shp"), 0u);
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(CommandsTest, FailedLoadOrSaveKeepsFileNameAndTitle) {
  commands_->Setsavedfilename("/x/a.shp");
  project_.MarkModified();
  // Puts the star into the title before the failures, so the check below proves that both the name
  // and the mark survive them.
  commands_->UpdateTitle();
  prompter_.answers = {MessageAnswer::Ok};
  nextOpen_ = "/missing.shp";
  EXPECT_FALSE(commands_->OpenBtnClick());
  nextSave_ = "/readonly/b.shp";
  EXPECT_FALSE(commands_->SaveAsBtnClick());
  EXPECT_FALSE(commands_->OpenFileNamed("/missing.shp"));
  EXPECT_EQ(project_.SavedFileName, "/x/a.shp");
  EXPECT_EQ(title_, "*Brisko Marlevo 1.5 - [a.shp]");
  EXPECT_TRUE(project_.Modified());
  EXPECT_EQ(replaced_, 0);
  // Only the Open question was asked; the window shows the failures' reasons.
  EXPECT_EQ(prompter_.asked.size(), 1u);
}

TEST_F(CommandsTest, LoadsWithoutAQuestionFromTheCommandLine) {
  files_["/shops/start.shp"] = "Loaded";
  EXPECT_TRUE(commands_->OpenFileNamed("/shops/start.shp"));
  EXPECT_EQ(project_.CaptionEd, "Loaded");
  EXPECT_EQ(title_, "Brisko Marlevo 1.5 - [start.shp]");
  EXPECT_EQ(replaced_, 1);
  EXPECT_TRUE(prompter_.asked.empty());
}

TEST_F(CommandsTest, TheQuitQuestionOffersSaveDontSaveAndCancel) {
  const struct {
    const char* what;
    MessageAnswer answer;
    std::string savedAs;  // the shop's file before ("" untitled)
    std::string chosen;   // what the save dialog returns
    bool quits;
    bool written;
  } cases[] = {
      {"save a titled shop", MessageAnswer::Save, "/shops/a.shp", "", true, true},
      {"save an untitled shop", MessageAnswer::Save, "", "/shops/new.shp", true, true},
      {"save dialog cancelled", MessageAnswer::Save, "", "", false, false},
      {"save fails", MessageAnswer::Save, "/readonly/a.shp", "", false, false},
      {"don't save", MessageAnswer::Discard, "/shops/a.shp", "", true, false},
      {"cancel", MessageAnswer::Cancel, "/shops/a.shp", "", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one project, so the traces are cleared and the project is marked as modified
    // again; a successful save in an earlier case has removed the mark.
    files_.clear();
    prompter_.asked.clear();
    project_.SavedFileName = c.savedAs;
    project_.CaptionEd = "Edited";
    project_.MarkModified();
    nextSave_ = c.chosen;
    prompter_.answers = {c.answer};
    EXPECT_EQ(commands_->FormCloseQuery(), c.quits);
    ASSERT_EQ(prompter_.asked.size(), 1u);
    EXPECT_EQ(prompter_.asked[0].buttons, MessageButtons::SaveDiscardCancel);
    EXPECT_EQ(prompter_.asked[0].caption, "Quit program");
    // A titled project is written to its own file, an untitled one to the chosen path. If both are
    // empty, count finds nothing and the && keeps files_[target] from inserting an entry.
    const std::string target = c.savedAs.empty() ? c.chosen : c.savedAs;
    EXPECT_EQ(files_.count(target) == 1 && files_[target] == "Edited", c.written);
    // Only a successful save clears the mark. "Don't save" lets the window close while the project
    // still counts as modified.
    EXPECT_EQ(project_.Modified(), !c.written);
  }
}

TEST_F(CommandsTest, QuestionsAndTheTitleMarkFollowUnsavedChanges) {
  // Untouched: nothing can be lost, so nothing is asked.
  files_["/shops/other.shp"] = "Other";
  nextOpen_ = "/shops/other.shp";
  // No answers are scripted, so a question from any of these three calls would get Cancel and turn
  // the result false. New runs after Open and leaves the project untitled again, which the title
  // below relies on.
  EXPECT_TRUE(commands_->OpenBtnClick());
  EXPECT_TRUE(commands_->NewMenuBtnClick());
  EXPECT_TRUE(commands_->FormCloseQuery());
  EXPECT_TRUE(prompter_.asked.empty());

  // An edit marks the title; Close asks, Cancel keeps the window.
  project_.CaptionEd = "Mine";
  project_.MarkModified();
  commands_->UpdateTitle();
  EXPECT_EQ(title_, "*Brisko Marlevo 1.5 - [Unbenannt.shp]");
  // Cancel comes from the prompter's default for an empty script.
  EXPECT_FALSE(commands_->FormCloseQuery());
  EXPECT_EQ(prompter_.asked.size(), 1u);

  // A save clears the mark: Close, New and Open ask nothing right after it.
  nextSave_ = "/shops/shop.shp";
  ASSERT_TRUE(commands_->SaveAsBtnClick());
  EXPECT_EQ(title_, "Brisko Marlevo 1.5 - [shop.shp]");
  EXPECT_TRUE(commands_->FormCloseQuery());
  EXPECT_EQ(prompter_.asked.size(), 1u);

  // The next edit asks again; a load clears the mark as well.
  project_.MarkModified();
  prompter_.answers = {MessageAnswer::Ok};
  // nextOpen_ still holds /shops/other.shp from the start of the test.
  EXPECT_TRUE(commands_->OpenBtnClick());
  EXPECT_EQ(prompter_.asked.size(), 2u);
  EXPECT_FALSE(project_.Modified());
  EXPECT_EQ(title_, "Brisko Marlevo 1.5 - [other.shp]");
}

}  // namespace
}  // namespace marlevo
