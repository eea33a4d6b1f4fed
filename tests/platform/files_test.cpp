#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/Locale.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  ~TempFolder() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, ec);
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string Slurp(const std::string& path) {
  std::string out;
  EXPECT_TRUE(ReadWholeFile(path, out).ok());
  return out;
}

TEST(SafeFileWriter, ReplacesTheFileOnlyOnCommit) {
  TempFolder dir;
  const std::string target = dir / "shop.shp";
  { std::ofstream(target) << "old"; }

  {
    SafeFileWriter writer;
    ASSERT_TRUE(writer.Open(target).ok());
    ASSERT_TRUE(writer.Write("new contents").ok());
    EXPECT_EQ(Slurp(target), "old");  // not yet replaced
    // Dropped without commit: the old file stays and no temporary file is left.
  }
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(target).ok());
  ASSERT_TRUE(writer.Write("new contents").ok());
  ASSERT_TRUE(writer.Commit().ok());
  EXPECT_EQ(Slurp(target), "new contents");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SafeFileWriter, KeepsThePermissionBitsOfTheOldFile) {
  TempFolder dir;
  const std::string target = dir / "list.csv";
  { std::ofstream(target) << "x"; }
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(target).ok());
  ASSERT_TRUE(writer.Write("y").ok());
  ASSERT_TRUE(writer.Commit().ok());
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(SafeFileWriter, UnwritableFolderFailsWithTheReason) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  TempFolder dir;
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  SafeFileWriter writer;
  const Status s = writer.Open(dir / "locked/shop.shp");
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("Permission denied"), std::string::npos) << s.message();
}

TEST(SafeFileWriter, MissingFolderFailsAndLeavesNothing) {
  TempFolder dir;
  SafeFileWriter writer;
  EXPECT_FALSE(writer.Open(dir / "no/such/folder/shop.shp").ok());
  EXPECT_FALSE(writer.Write("x").ok());
  EXPECT_FALSE(writer.Commit().ok());
  EXPECT_FALSE(FileExists(dir / "no/such/folder/shop.shp"));
}

TEST(MakeFolderPath, CreatesParentsAndRefusesAFileInTheWay) {
  TempFolder dir;
  EXPECT_TRUE(MakeFolderPath(dir / "a/b/c").ok());
  EXPECT_TRUE(FolderExists(dir / "a/b/c"));
  EXPECT_TRUE(MakeFolderPath(dir / "a/b/c").ok());  // existing is fine
  { std::ofstream(dir / "file") << "x"; }
  // A file as the last part or further up: mkdir reports the first as
  // existing, so only a second look finds that it is no folder.
  for (const std::string& path : {dir / "file", dir / "file/", dir / "file/sub"}) {
    const Status s = MakeFolderPath(path);
    EXPECT_FALSE(s.ok()) << path;
    EXPECT_EQ(s.message(), "Cannot create folder " + (dir / "file") + ": Not a directory") << path;
  }
}

TEST(ReadWholeFile, MissingFileNamesPathAndReason) {
  std::string out = "stale";
  const Status s = ReadWholeFile("/nonexistent/marlevo/file.htm", out);
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("/nonexistent/marlevo/file.htm"), std::string::npos);
  EXPECT_NE(s.message().find("No such file"), std::string::npos);
  EXPECT_TRUE(out.empty());
}

TEST(Paths, StoredPathsAndJoins) {
  EXPECT_EQ(NativePath("pics\\shirts\\red.jpg"), "pics/shirts/red.jpg");
  EXPECT_EQ(JoinPath("/shop/", "a.htm"), "/shop/a.htm");
  EXPECT_EQ(JoinPath("/shop", "a.htm"), "/shop/a.htm");
  EXPECT_EQ(JoinPath("/shop", "/abs/a.htm"), "/abs/a.htm");
  EXPECT_EQ(JoinPath("", "a.htm"), "a.htm");
  EXPECT_EQ(FolderOf("/home/u/shop.shp"), "/home/u/");
  EXPECT_EQ(FolderOf("shop.shp"), "");
  EXPECT_EQ(WithTrailingSlash("/x"), "/x/");
  EXPECT_EQ(WithTrailingSlash(""), "");
}

TEST(Paths, ProgramFolderIsTheFolderOfThisExecutable) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FolderExists(folder));
}

TEST(Paths, TemplateFolderOverrideWins) {
  EXPECT_EQ(FindTemplateFolder("/opt/x/", "/my/templates"), "/my/templates/");
  TempFolder dir;
  fs::create_directories(dir / "share/marlevo/template");
  fs::create_directories(dir / "bin");
  EXPECT_EQ(FindTemplateFolder(dir / "bin/", ""), dir / "bin/../share/marlevo/template/");
  fs::create_directories(dir / "bin/template");
  EXPECT_EQ(FindTemplateFolder(dir / "bin/", ""), dir / "bin/template/");
}

TEST(Locale, DecimalSeparatorByLocaleName) {
  EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
  EXPECT_EQ(DecimalSeparatorOfLocale("POSIX"), '.');
  EXPECT_EQ(DecimalSeparatorOfLocale("en_US.UTF-8"), '.');
  EXPECT_EQ(DecimalSeparatorOfLocale("de_DE.UTF-8"), ',');
  EXPECT_EQ(DecimalSeparatorOfLocale("fr_FR"), ',');
}

TEST(Locale, MessageLanguageByLocaleName) {
  const std::pair<const char*, std::string> cases[] = {
      {"de_DE.UTF-8", "de"}, {"de_AT", "de"}, {"de", "de"},     {"de@euro", "de"}, {"C", "en"},
      {"en_US.UTF-8", "en"}, {"", "en"},      {"dev_XX", "en"}, {"fr_FR", "en"},   {nullptr, "en"}};
  for (const auto& [name, lang] : cases) EXPECT_EQ(MessageLanguageOfLocale(name), lang) << (name ? name : "null");
}

TEST(Locale, EnvironmentOrderIsAllThenNumericThenLang) {
  const auto keep = [](const char* n) { const char* v = getenv(n); return v ? std::string(v) : std::string("\x01"); };
  const std::string all = keep("LC_ALL"), num = keep("LC_NUMERIC"), lang = keep("LANG");
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
  setenv("LC_NUMERIC", "C", 1);
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
  setenv("LC_ALL", "de_DE", 1);
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
  const auto restore = [](const char* n, const std::string& v) { if (v == "\x01") unsetenv(n); else setenv(n, v.c_str(), 1); };
  restore("LC_ALL", all);
  restore("LC_NUMERIC", num);
  restore("LANG", lang);
}

}  // namespace
}  // namespace marlevo
