// A save killed with SIGKILL at random moments: the project file must
// always be the old project or the new one, whole, never a mixture or a
// stump. A child process saves two large projects in turn without end; the
// test kills it after a random delay and looks at what is on disk. And a
// save onto a disk that fills up keeps the old file as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "imagelib/ImageRecord.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::RunResult;

std::string Read(const fs::path& path) { return testing::ReadBytes(path); }

// A project of some megabytes, so that a save takes long enough to be hit
// in the middle; `variant` changes every product and the pictures.
void MakeLargeProject(ShopProject& p, int variant) {
  p.CaptionEd = "Shop " + std::to_string(variant);
  newdib(p.LogoPicture, 900, 700, 24, nullptr, 0);
  for (int y = 0; y < 700; y += 7) setpixel(p.LogoPicture, y % 900, y, 0x010203u * variant);
  newdib(p.LogoImage, 758, 85, 24, nullptr, 0);
  for (int c = 0; c < 40; ++c) {
    CatalogNode* cat = p.TreeView1.Root()->AddChild("Category " + std::to_string(c), kCategory);
    for (int i = 0; i < 50; ++i) {
      CatalogNode* n = cat->AddChild("Product " + std::to_string(c) + "/" + std::to_string(i), kActiveProduct);
      n->Product = p.NewProductRecord();
      n->Product->Description = std::string(300, static_cast<char>('a' + variant)) + "\r\nsecond line";
      n->Product->Price = variant * 1000 + i + 0.25;
    }
  }
}

std::vector<fs::path> TemporaryFiles(const fs::path& folder) {
  std::vector<fs::path> found;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".shop.shp.", 0) == 0) found.push_back(e.path());
  return found;
}

// Runs marlevo in `dir` with the arguments.
RunResult StartWith(const fs::path& dir, const std::string& args) {
  return testing::RunInFolder(dir, "env LC_ALL=C '" + std::string(MARLEVO_EXE) + "' " + args);
}

// Starts marlevo with the arguments in `dir`, its output to files there.
pid_t Spawn(const fs::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(), MARLEVO_EXE);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    freopen("run.out", "w", stdout);
    freopen("run.err", "w", stderr);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(MARLEVO_EXE, argv.data());
    _exit(127);
  }
  return pid;
}

// A child process saves B, A, B, ... to `path` until `sig` ends it after
// `delay`; returns its wait status (a failed save ends the child with 3).
int SaveInTurnUntil(int sig, std::chrono::microseconds delay, ShopProject& a, ShopProject& b,
                    const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    for (int i = 0;; ++i)
      if (!savefile(i % 2 == 0 ? b : a, path, nullptr).ok()) _exit(3);
  }
  if (child < 0) return -1;
  std::this_thread::sleep_for(delay);
  kill(child, sig);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

TEST(SaveFaultsTest, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  std::string tmpl = (fs::temp_directory_path() / "marlevo-kill-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  const std::string path = (dir / "shop.shp").string();

  ShopProject a, b;
  MakeLargeProject(a, 1);
  MakeLargeProject(b, 2);
  const std::string bytesA = SerializeProject(a, nullptr), bytesB = SerializeProject(b, nullptr);
  ASSERT_NE(bytesA, bytesB);
  ASSERT_EQ(bytesA.size(), bytesB.size());  // a cut file cannot pass for the other by its length

  // How long one save takes here decides how long to wait before a kill.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(savefile(a, path, nullptr).ok());
  const auto saveTime = std::chrono::steady_clock::now() - start;
  const int64_t maxDelayUs =
      std::max<int64_t>(2000, 3 * std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count());

  std::mt19937 random(12345);
  int sawA = 0, sawB = 0, killedMidSave = 0;
  constexpr int kRounds = 30;
  for (int round = 0; round < kRounds; ++round) {
    const int status = SaveInTurnUntil(SIGKILL, std::chrono::microseconds(random() % maxDelayUs), a, b, path);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child ended by itself with " << status;

    const std::string now = Read(path);
    ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size() << " bytes";
    (now == bytesA ? sawA : sawB)++;
    ShopProject loaded;
    ASSERT_TRUE(ReadProjectFromMemory(loaded, now, nullptr).ok());
    ASSERT_EQ(SerializeProject(loaded, nullptr), now);
    // SIGKILL cannot be caught: the save's temporary file stays, and the
    // next start with the project removes it.
    if (!TemporaryFiles(dir).empty()) {
      ++killedMidSave;
      const RunResult r = StartWith(dir, "--export-csv shop.shp start.csv");
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(TemporaryFiles(dir).empty()) << "round " << round;
    }
  }
  // The kills landed at different moments: in the middle of a save, and
  // after each of the two versions had been completed.
  EXPECT_GT(killedMidSave, 0);
  EXPECT_GT(sawA, 0);
  EXPECT_GT(sawB, 0);
  fs::remove_all(dir);
}

// SIGTERM, SIGINT and SIGHUP can be caught: a save ended by one leaves no
// temporary file behind at any moment, and the file is old or new, whole.
TEST(SaveFaultsTest, ACatchableSignalDuringASaveLeavesNoTemporaryFile) {
  std::string tmpl = (fs::temp_directory_path() / "marlevo-term-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  const std::string path = (dir / "shop.shp").string();
  ShopProject a, b;
  MakeLargeProject(a, 1);
  MakeLargeProject(b, 2);
  const std::string bytesA = SerializeProject(a, nullptr), bytesB = SerializeProject(b, nullptr);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(savefile(a, path, nullptr).ok());
  const int64_t maxDelayUs = std::max<int64_t>(
      2000, 3 * std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  std::mt19937 random(777);
  for (int round = 0; round < 24; ++round) {
    const int sig = (int[]){SIGTERM, SIGINT, SIGHUP}[round % 3];
    const int status = SaveInTurnUntil(sig, std::chrono::microseconds(random() % maxDelayUs), a, b, path);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    const std::string now = Read(path);
    ASSERT_TRUE(now == bytesA || now == bytesB) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_TRUE(TemporaryFiles(dir).empty()) << "round " << round << ", signal " << sig;
  }
  fs::remove_all(dir);
}

// The program killed while it exports the catalogue: the CSV file is the
// old one or the new one, whole; SIGTERM leaves no temporary file, and what
// SIGKILL leaves is removed by the next export to the same file.
TEST(SaveFaultsTest, AKilledExportLeavesTheOldOrTheNewFileWhole) {
  std::string tmpl = (fs::temp_directory_path() / "marlevo-export-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  ShopProject p;
  MakeLargeProject(p, 3);
  ASSERT_TRUE(savefile(p, (dir / "shop.shp").string(), nullptr).ok());
  const std::string old = "the old export\r\n";
  testing::WriteBytes(dir / "cat.csv", old);
  RunResult first = StartWith(dir, "--export-csv shop.shp whole.csv");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string whole = Read(dir / "whole.csv");
  ASSERT_GT(whole.size(), 500000u);
  auto csvTemporaries = [&] {
    size_t n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind(".cat.csv.", 0) == 0;
    return n;
  };

  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(StartWith(dir, "--export-csv shop.shp timing.csv").status, 0);
  const int64_t runUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  std::mt19937 random(4242);
  int sawOld = 0, sawNew = 0;
  for (int round = 0; round < 20; ++round) {
    const int sig = round % 2 == 0 ? SIGKILL : SIGTERM;
    testing::WriteBytes(dir / "cat.csv", old);
    const pid_t child = Spawn(dir, {"--export-csv", "shop.shp", "cat.csv"});
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(random() % std::max<int64_t>(1000, runUs)));
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string now = Read(dir / "cat.csv");
    ASSERT_TRUE(now == old || now == whole) << "round " << round << ": " << now.size() << " bytes";
    (now == old ? sawOld : sawNew)++;
    if (sig == SIGTERM) EXPECT_EQ(csvTemporaries(), 0u) << "round " << round;
    // The next export replaces what a kill left, temporary files included.
    ASSERT_EQ(StartWith(dir, "--export-csv shop.shp cat.csv").status, 0);
    EXPECT_EQ(Read(dir / "cat.csv"), whole);
    EXPECT_EQ(csvTemporaries(), 0u) << "round " << round;
  }
  EXPECT_GT(sawOld, 0);
  fs::remove_all(dir);
}

TEST(SaveFaultsTest, AFullDiskDuringASaveKeepsTheOldFile) {
  std::string tmpl = (fs::temp_directory_path() / "marlevo-full-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  ShopProject old;
  old.TreeView1.Root()->AddChild("Old", kCategory);
  ASSERT_TRUE(savefile(old, (dir / "shop.shp").string(), nullptr).ok());
  const std::string before = Read(dir / "shop.shp");
  struct stat st {};
  ASSERT_EQ(stat((dir / "shop.shp").c_str(), &st), 0);
  const ino_t inode = st.st_ino;
  // An import that makes the project a good deal larger than the old file.
  std::string csv = "\"Group\";\"Tea\"\r\n";
  for (int i = 0; i < 300; ++i) csv += "\"Product\";\"Tea " + std::to_string(i) + "\";\"" + std::string(200, 'd') + "\"\r\n";
  std::ofstream(dir / "new.csv", std::ios::binary) << csv;

  for (const int budget : {0, 1000, 40000}) {
    SCOPED_TRACE("budget " + std::to_string(budget));
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string cmd = "cd '" + dir.string() + "' && env ASAN_OPTIONS='" + (asan && *asan ? std::string(asan) + ":" : "") +
                            "verify_asan_link_order=0' LD_PRELOAD='" + MARLEVO_FAILWRITE +
                            "' MARLEVO_FAIL_WRITE_AFTER=" + std::to_string(budget) + " MARLEVO_FAIL_WRITE_PREFIX='" +
                            dir.string() + "/' '" + MARLEVO_EXE + "' --import-csv new.csv shop.shp >run.out 2>run.err";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    EXPECT_NE(Read(dir / "run.err").find("No space left on device"), std::string::npos) << Read(dir / "run.err");
    EXPECT_EQ(Read(dir / "shop.shp"), before);
    ASSERT_EQ(stat((dir / "shop.shp").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, inode);
    EXPECT_TRUE(TemporaryFiles(dir).empty());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace marlevo
