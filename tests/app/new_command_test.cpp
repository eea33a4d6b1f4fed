// marlevo --new, run as a program in a temporary folder.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "tests/support/CliRun.h"

// POSIX leaves the declaration of environ to the program. Marlevo() hands it to the child, so a
// setenv made by a test beforehand reaches the program under test.
extern char** environ;

namespace marlevo {
namespace {

namespace fs = std::filesystem;

using testing::RunResult;
std::string Slurp(const fs::path& path) { return testing::ReadBytes(path); }

class NewCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time in different folders.
    dir_ = fs::temp_directory_path() /
           ("marlevo-new-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would upset the checks for existing
    // files and the entry count.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs marlevo with the arguments; stdout and stderr go to files.
  RunResult Marlevo(std::vector<std::string> args) {
    args.insert(args.begin(), MARLEVO_EXE);
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not grow or change from here until
    // the spawn. The closing null ends the list, as exec requires.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout.txt").string(), err = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With files instead of pipes the parent can simply wait: a full pipe that nobody reads would
    // block the child.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    RunResult run;
    pid_t pid;
    if (posix_spawn(&pid, MARLEVO_EXE, &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      // An ordinary exit gives its own code; a death by signal gives 128 plus the signal number,
      // so a crash with SIGSEGV (11) reads as 139 and cannot pass for the 0, 1 or 2 the tests
      // expect.
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = Slurp(out);
    run.err = Slurp(err);
    // Both files must be gone before the return, because SaveFailingPartWayKeepsTheOldFile counts
    // the entries of dir_.
    fs::remove(out);
    fs::remove(err);
    return run;
  }

  fs::path dir_;
};

TEST_F(NewCommandTest, WritesTheProjectOfFileNew) {
  const std::string path = (dir_ / "shop.shp").string();
  const RunResult run = Marlevo({"--new", path});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("marlevo:"), std::string::npos) << run.err;  // no message line

  ShopProject p;
  const ProjectFileResult r = openfile(p, path, nullptr);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(p.TreeView1.Root()->Text, "Products");
  EXPECT_EQ(p.TreeView1.CountNodes(), 0u);
  EXPECT_EQ(p.ordership.size(), 2u);
  EXPECT_EQ(p.orderpay.size(), 7u);
  EXPECT_EQ(p.VatId, kSampleVatId);
  EXPECT_EQ(p.cards, "VISA\r\nAmerican Express\r\nMaster card");
  // The template folder beside the program supplies the texts.
  const std::string templates = std::string(MARLEVO_BINARY_DIR) + "/template/";
  EXPECT_EQ(p.Memo1, LoadTemplateText(templates + "willkommen.htm"));
  // The comparison above would also hold for two empty texts.
  EXPECT_FALSE(p.Memo1.empty());
  // The logo was rendered once: 758 x 85 pixels, not the blank start-up picture.
  ASSERT_TRUE(p.LogoImage.Valid());
  EXPECT_EQ(p.LogoImage.Width(), 758);
  EXPECT_EQ(p.LogoImage.Height(), 85);
  const std::vector<uint8_t>& bits = p.LogoImage.dib->bits;
  // At least one byte must differ from zero. std::count returns a signed number, hence the cast.
  EXPECT_NE(std::count(bits.begin(), bits.end(), 0), static_cast<std::ptrdiff_t>(bits.size()));
}

// The new shop speaks the language of the user's locale.
TEST_F(NewCommandTest, TheShopLanguageFollowsTheLocale) {
  const char* before = std::getenv("LC_ALL");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards before
  // only tells whether the variable was set.
  const std::string saved = before ? before : "";
  for (const auto& [locale, language] : {std::pair{"de_DE.UTF-8", "de"}, std::pair{"C", "en"}}) {
    ::setenv("LC_ALL", locale, 1);
    const std::string path = (dir_ / (std::string(language) + ".shp")).string();
    const RunResult run = Marlevo({"--new", path});
    ASSERT_EQ(run.status, 0) << run.err;
    ShopProject p;
    ASSERT_TRUE(openfile(p, path, nullptr).ok());
    EXPECT_EQ(p.Extensions.Get("shop.language"), language) << locale;
  }
  // A variable that was not set before is removed rather than set to an empty text.
  if (before) ::setenv("LC_ALL", saved.c_str(), 1); else ::unsetenv("LC_ALL");
}

TEST_F(NewCommandTest, TemplatesOptionChoosesTheFolder) {
  // The blank checks that the folder name arrives as one argument.
  const fs::path templates = dir_ / "my templates";
  fs::create_directories(templates);
  std::ofstream(templates / "willkommen.htm") << "Custom welcome\nsecond line\n";
  const std::string path = (dir_ / "shop.shp").string();
  const RunResult run = Marlevo({"--new", path, "--templates", templates.string()});
  ASSERT_EQ(run.status, 0) << run.err;

  ShopProject p;
  ASSERT_TRUE(openfile(p, path, nullptr).ok());
  // The LF inside the text becomes CR LF and the final line end is dropped.
  EXPECT_EQ(p.Memo1, "Custom welcome\r\nsecond line");
  EXPECT_EQ(p.Memo2, "");  // not in that folder
  EXPECT_EQ(p.LogoPicture.Width(), 80);  // no logo.jpg there: the empty picture
  EXPECT_EQ(p.LogoPicture.Height(), 33);
}

TEST_F(NewCommandTest, ReplacesAnExistingFileWholeOnlyWithForce) {
  const fs::path path = dir_ / "shop.shp";
  // If the program wrote over the old bytes in place, a shorter project would leave a tail of x
  // behind and the last comparison would fail.
  const std::string old(2'000'000, 'x');
  std::ofstream(path, std::ios::binary) << old;
  const RunResult refused = Marlevo({"--new", path.string()});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.err, "marlevo: Error: The file " + path.string() + " exists already; --force replaces it.\n");
  EXPECT_EQ(Slurp(path), old);
  ASSERT_EQ(Marlevo({"--new", path.string(), "--force"}).status, 0);
  ShopProject p;
  ASSERT_TRUE(openfile(p, path.string(), nullptr).ok());
  EXPECT_EQ(SerializeProject(p, nullptr), Slurp(path));  // nothing of the old bytes is left behind
}

// A disk that fills up part-way (here a file size limit the program
// inherits): the old project stays whole and the failure is reported.
TEST_F(NewCommandTest, SaveFailingPartWayKeepsTheOldFile) {
  const fs::path path = dir_ / "shop.shp";
  const std::string old = "the old project";
  std::ofstream(path, std::ios::binary) << old;

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which kills a process by default. An ignored signal stays
  // ignored across the spawn, so the write in the program fails with EFBIG instead.
  auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = saved;
  // Only the soft limit is lowered; the hard one stays, so the test may raise it again without
  // privileges.
  limited.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const RunResult run = Marlevo({"--new", path.string(), "--force"});
  // The limit holds for the test process too, so it goes back before anything else is written.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(run.status, 1);
  // rfind with position 0 can match only at the start, so this is a prefix test; the text after
  // the system's reason is left open.
  EXPECT_EQ(run.err.rfind("marlevo: Error: Cannot write file " + path.string() + ": " + std::strerror(EFBIG), 0), 0u)
      << run.err;
  EXPECT_EQ(Slurp(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);  // no temporary left
}

// The options named in a usage text, each once, sorted.
std::set<std::string> OptionsNamed(const std::string& usage) {
  std::set<std::string> options;
  const std::regex option("--[a-z][a-z-]*");
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
    options.insert(it->str());
  return options;
}

TEST_F(NewCommandTest, HelpAndVersionNeedNoProject) {
  const char* saved = std::getenv("LC_ALL");
  const std::string keep = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  const RunResult help = Marlevo({"--help"});
  // The usage follows the locale; the German one names every option the English one does.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const RunResult german = Marlevo({"--help"});
  if (saved) setenv("LC_ALL", keep.c_str(), 1); else unsetenv("LC_ALL");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage:\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--new PROJECT.shp"), std::string::npos) << help.out;
  EXPECT_EQ(german.status, 0);
  EXPECT_EQ(german.out.rfind("Aufruf:\n", 0), 0u) << german.out;
  EXPECT_NE(german.out.find("den Katalog in eine CSV-Datei schreiben"), std::string::npos) << german.out;
  EXPECT_EQ(OptionsNamed(german.out), OptionsNamed(help.out));
  // Two empty sets would be equal too; the lower bound shows that options were found at all.
  EXPECT_GE(OptionsNamed(help.out).size(), 15u);
  const RunResult version = Marlevo({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "Marlevo 1.5.0\n") << "the version of the package";
}

TEST_F(NewCommandTest, FailuresGiveAMessageLineAndAStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // In this table 1 means that the file could not be created and 2 that the call was refused.
    int status;
    // Only the start of stderr is compared, so the last row asks for no more than the program's
    // prefix.
    std::string errStart;
  };
  const std::string missingFolder = (dir_ / "missing" / "shop.shp").string();
  const std::vector<Case> cases = {
      {"file cannot be created", {"--new", missingFolder}, 1, "marlevo: Error: Cannot create file " + missingFolder},
      {"template folder missing",
       {"--new", (dir_ / "a.shp").string(), "--templates", (dir_ / "none").string()},
       2,
       "marlevo: Error: The template folder"},
      {"no project named", {"--new"}, 2, "marlevo: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult run = Marlevo(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(fs::exists(missingFolder));
  EXPECT_FALSE(fs::exists(dir_ / "a.shp"));
}

}  // namespace
}  // namespace marlevo
