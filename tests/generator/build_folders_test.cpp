/*
 * Checks which folders and file names a shop build may write to or clean up, by running the rules
 * on real folders in a temporary sandbox. Tables of inputs and expected answers cover the names a
 * build gives its files, then the folders judged for output and for changed files. After that
 * EmptyChangedFolder runs on prepared folders, and what is left is compared with what was there.
 * The list that WriteChangedList leaves in such a folder widens the names that may go.
 */
#include "generator/BuildFolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "generator_support.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// After home come numbers, then at most one pre part with its own number at the very end:
// home_1_pre2.png passes, home_1_pre2_3.htm does not. Index.htm fails for its capital, while
// home_3.JPG shows that an extension may have them.
TEST(BuildFoldersTest, BuildFileNames) {
  for (const char* name : {"home.htm", "home_1_2.htm", "home_1_pre2.png", "home_pre0.jpg", "home_12.jpeg", "home",
                           "index.htm", "kontakt.htm", "delitem.gif", "logo.jpg", "info.csv", "home_3.JPG", "sitemap.xml", "favicon.ico"})
    EXPECT_TRUE(IsBuildFileName(name)) << name;
  for (const char* name : {"homepage.htm", "home_.htm", "home_1x.htm", "home_pre.jpg", "Index.htm", ".ssh", "id_rsa",
                           "home_1_pre2_3.htm", "home_pre1_2.jpg", "notes.txt", "logo.png", ""})
    EXPECT_FALSE(IsBuildFileName(name)) << name;
}

// HOME points into the sandbox, so "the home folder" is one the test made.
class FolderRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The value is copied into a string below, because setenv may invalidate the pointer that
    // getenv returned.
    const char* home = std::getenv("HOME");
    oldHome_ = home ? home : "";
    fs::create_directories(dir_ / "users/trader/shop");
    fs::create_directories(dir_ / "templates");
    fs::create_directories(dir_ / "project");
    setenv("HOME", (dir_ / "users/trader").c_str(), 1);
  }
  // The environment belongs to the whole process, so later tests would otherwise take the sandbox
  // for the home folder.
  void TearDown() override { setenv("HOME", oldHome_.c_str(), 1); }
  std::string Real(const std::string& name) { return RealFolder(dir_ / name); }

  TempFolder dir_;
  std::string oldHome_;
};

TEST_F(FolderRulesTest, OutputFolderIsNoneOfTheFoldersOthersOwn) {
  // One kept path ends in a slash and the other does not; both must be recognised.
  const std::vector<std::string> kept = {dir_ / "templates/", dir_ / "project"};
  // project/.. is the sandbox root, which holds both kept folders and the home folder and is still
  // allowed: in the sandbox only those folders themselves are refused, not a parent.
  const std::pair<std::string, bool> cases[] = {
      {Real("users/trader/shop"), true}, {Real("project/.."), true},
      {Real("templates"), false},        {Real("project"), false},
      {Real("users/trader"), false},     {"/", false},
      {"/tmp/", false},                  {"/home/", false},
      {"/etc/", false},                  {"/usr/share/doc/", false},
      {"/var/lib/", false},              {"", false}};
  for (const auto& [folder, allowed] : cases) EXPECT_EQ(OutputFolderAllowed(folder, kept), allowed) << folder;
}

TEST_F(FolderRulesTest, ChangedFolderMustNotHoldWhatTheUserKeeps) {
  // Here being above a kept folder is enough: the sandbox root, fine for output, endangers as a
  // changed-files folder. Lying below one is not, so out/new passes.
  const std::vector<std::string> kept = {dir_ / "out", dir_ / "templates", dir_ / "project"};
  fs::create_directories(dir_ / "out/new");
  fs::create_directories(dir_ / "changed");
  const std::pair<std::string, bool> cases[] = {
      {Real("changed"), false},       {Real("out/new"), false},     {Real("users/trader/shop"), false},
      {Real("users/trader"), true},   {Real("users"), true},  // above the home folder
      {Real("out"), true},            {Real(""), true},             {Real("project"), true},
      {"/", true},                    {"/usr/", true},              {"/home/", true}};
  for (const auto& [folder, endangers] : cases)
    EXPECT_EQ(ChangedFolderEndangers(folder, kept), endangers) << folder;
}

// Each case fills the changed-files folder and says whether it is emptied;
// what is left is compared name by name with the bytes.
TEST(EmptyChangedFolderTest, RemovesOnlyWhatABuildWrote) {
  // extra.ico is no build name, so only this list lets it go. home_1.htm is listed but not created
  // by the first case: a missing entry must not stop the emptying.
  const std::string list = std::string(kChangedListHeader) + "\nextra.ico\nhome_1.htm\n";
  struct Case {
    const char* name;
    std::function<void(const std::string&)> fill;
    bool emptied;
  };
  const Case cases[] = {
      {"build files and listed names",
       [&](const std::string& d) {
         WriteFile(d + kChangedList, list);
         for (const char* f : {"home.htm", "home_1_pre1.jpg", "index.htm", "extra.ico", ".marlevo-changed.77.abcdef"})
           WriteFile(d + f, f);
       },
       true},
      {"a folder without a list, build names only", [](const std::string& d) { WriteFile(d + "home.htm", "x"); }, true},
      {"a link with a build name",
       [](const std::string& d) { fs::create_symlink(d + "../victim", d + "home_2.htm"); }, true},
      {"a file of someone else", [](const std::string& d) { WriteFile(d + "home.htm", "x"), WriteFile(d + "id_rsa", "key"); },
       false},
      {"a listed name only counts with the list",
       [](const std::string& d) { WriteFile(d + "extra.ico", "x"); }, false},
      {"a subfolder", [](const std::string& d) { fs::create_directory(d + "sub"); }, false},
      {"a subfolder with a build name", [](const std::string& d) { fs::create_directory(d + "home_1.htm"); }, false},
      {"a list that is not ours",
       [](const std::string& d) { WriteFile(d + kChangedList, "home.htm\nid_rsa\n"), WriteFile(d + "id_rsa", "key"); },
       false},
      {"a list that is a link",
       [&](const std::string& d) { fs::create_symlink(d + "../victim", d + kChangedList); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    WriteFile(dir / "victim", "victim");
    const std::string changed = dir / "changed/";
    fs::create_directory(changed);
    c.fill(changed);
    std::map<std::string, std::string> before;
    // Links are tested first, because is_directory and ReadFile would follow them.
    for (auto& e : fs::directory_iterator(changed))
      before[e.path().filename()] = e.is_symlink() ? "->" + fs::read_symlink(e.path()).string()
                                    : e.is_directory() ? "/" : ReadFile(e.path());
    EXPECT_EQ(EmptyChangedFolder(changed), c.emptied);
    std::map<std::string, std::string> after;
    for (auto& e : fs::directory_iterator(changed))
      after[e.path().filename()] = e.is_symlink() ? "->" + fs::read_symlink(e.path()).string()
                                   : e.is_directory() ? "/" : ReadFile(e.path());
    if (c.emptied) {
      // After a success the list itself may stay, and nothing else.
      std::map<std::string, std::string> listOnly;
      if (before.count(kChangedList)) listOnly[kChangedList] = before[kChangedList];
      EXPECT_EQ(after, listOnly);
    } else {
      // A refusal is all or nothing: home.htm must stay too when id_rsa lies beside it.
      EXPECT_EQ(after, before);
    }
    // The links made above point here, so a removal that followed one would show.
    EXPECT_EQ(ReadFile(dir / "victim"), "victim");
  }
}

TEST(EmptyChangedFolderTest, TheListNamesEachCopyOnce) {
  TempFolder dir;
  // Six names become two lines: the second home.htm is dropped, as are names that are empty or
  // hold a slash or a line break, which would read back as two entries. The order of first
  // appearance stays.
  ASSERT_TRUE(WriteChangedList(dir.path(), {"home.htm", "a.jpg", "home.htm", "bad/name", "two\nlines", ""}).ok());
  EXPECT_EQ(ReadFile(dir / kChangedList), std::string(kChangedListHeader) + "\nhome.htm\na.jpg\n");
  WriteFile(dir / "a.jpg", "a");
  WriteFile(dir / "home.htm", "h");
  EXPECT_TRUE(EmptyChangedFolder(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "a.jpg"));
}

}  // namespace
}  // namespace marlevo
