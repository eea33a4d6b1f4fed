/*
 * Checks file saving, loading, folder and path handling and locale choices against the real file
 * system, with real processes, signals, pipes and environment variables. Most file tests build a
 * throwaway sandbox folder, put something at a target path, act on it and then look at both the
 * returned status and what is left on disk. A save runs in the order open, write, commit, and the
 * target may change only at the last step unless the writer writes straight into a stream.
 * Counting the sandbox's entries shows whether a temporary file was left behind. Two tests set an
 * alarm, and one changes the environment, so these must put the process back as it was.
 */
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/Locale.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

class TempFolder {
 public:
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer that holds the
  // whole template. The folder it makes is accessible to its owner only.
  TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-test-XXXXXX").string();
    path_ = mkdtemp(tmpl.data());
  }
  // The owner's rights are put back first, as a folder without them could not be emptied. The
  // error_code overloads keep a failed cleanup from throwing out of a destructor.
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

// Uses EXPECT because a fatal ASSERT needs a function returning void. A failed read is therefore
// recorded and the test goes on with whatever the string holds.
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
  // directory_iterator skips only "." and "..", so a hidden temporary file would count too. One
  // entry means the target stands alone.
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
  // Set by chmod because the mode of a file made by ofstream depends on the umask of whoever runs
  // the tests.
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
  // Names in the folder can still be looked up, but none can be created. The cleanup works all the
  // same: removing this empty folder needs write permission on its parent, not on itself.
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
  // After a failed Open the later steps must report failure as well, so a caller that checks only
  // the Commit still learns that nothing was saved.
  EXPECT_FALSE(writer.Write("x").ok());
  EXPECT_FALSE(writer.Commit().ok());
  EXPECT_FALSE(FileExists(dir / "no/such/folder/shop.shp"));
}

// What stands at a save's target decides what the save does; each case
// says whether the save works and what is on disk afterwards.
TEST(SafeFileWriter, TargetsThatAreNoPlainFile) {
  struct Case {
    const char* name;
    std::function<void(TempFolder&)> make;  // makes dir/"t" (and what it points at)
    StreamTarget streams;
    bool saved;
    std::function<void(TempFolder&)> check;
  };
  // bind creates the socket's name on disk, and closing the descriptor leaves that name behind.
  // The path must fit into sun_path, which is only about a hundred bytes; snprintf cuts a longer
  // one.
  auto socketAt = [](const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  };
  const Case cases[] = {
      {"a link is written through",
       [](TempFolder& d) {
         // The link text is relative and so counts from the folder holding the link, not from the
         // working directory. The check then counts the entries of "real", where the linked file
         // must be the only one.
         fs::create_directory(d / "real");
         std::ofstream(d / "real/s.shp") << "old";
         fs::create_symlink("real/s.shp", d / "t");
       },
       StreamTarget::kRefuse, true,
       [](TempFolder& d) {
         EXPECT_TRUE(fs::is_symlink(d / "t"));
         EXPECT_EQ(Slurp(d / "real/s.shp"), "new");
         EXPECT_EQ(std::distance(fs::directory_iterator(d / "real"), fs::directory_iterator()), 1);
       }},
      {"a link to a link to a missing file creates it",
       [](TempFolder& d) {
         // The chain is t, then l2, then made.shp, with one absolute and one relative link. The
         // last name does not exist yet, so the save has to follow both links to know where to
         // create it.
         fs::create_symlink(d / "l2", d / "t");
         fs::create_symlink("made.shp", d / "l2");
       },
       StreamTarget::kRefuse, true, [](TempFolder& d) { EXPECT_EQ(Slurp(d / "made.shp"), "new"); }},
      {"a link loop fails", [](TempFolder& d) { fs::create_symlink(d / "t", d / "t"); }, StreamTarget::kRefuse,
       false, [](TempFolder& d) { EXPECT_TRUE(fs::is_symlink(d / "t")); }},
      {"a fifo is refused", [](TempFolder& d) { ASSERT_EQ(mkfifo((d / "t").c_str(), 0600), 0); },
       StreamTarget::kRefuse, false, [](TempFolder& d) { EXPECT_TRUE(fs::is_fifo(d / "t")); }},
      {"a fifo without a reader is refused without waiting",
       [](TempFolder& d) { ASSERT_EQ(mkfifo((d / "t").c_str(), 0600), 0); }, StreamTarget::kWriteInto, false,
       [](TempFolder& d) { EXPECT_TRUE(fs::is_fifo(d / "t")); }},
      {"a socket is refused", [&](TempFolder& d) { socketAt(d / "t"); }, StreamTarget::kWriteInto, false,
       [](TempFolder& d) { EXPECT_TRUE(fs::is_socket(d / "t")); }},
      {"a folder is refused", [](TempFolder& d) { fs::create_directory(d / "t"); }, StreamTarget::kWriteInto, false,
       [](TempFolder& d) { EXPECT_TRUE(fs::is_directory(d / "t")); }},
      {"a read-only file is kept",
       [](TempFolder& d) {
         // Replacing a file by rename needs write permission on the folder only, so the file's own
         // mode would not stop it. The refusal has to come from looking at the file.
         std::ofstream(d / "t") << "old";
         chmod((d / "t").c_str(), 0444);
       },
       StreamTarget::kRefuse, false, [](TempFolder& d) { EXPECT_EQ(Slurp(d / "t"), "old"); }},
  };
  alarm(20);  // an open that waited for a reader would hang here
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    c.make(dir);
    SafeFileWriter writer;
    // Each step runs only if the one before it worked, so st keeps the first failure. A case may
    // therefore fail at any of the three steps, but the message must start the same way.
    Status st = writer.Open(dir / "t", c.streams);
    if (st) st = writer.Write("new");
    if (st) st = writer.Commit();
    EXPECT_EQ(st.ok(), c.saved) << st.message();
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    if (!c.saved) EXPECT_EQ(st.message().rfind("Cannot create file " + (dir / "t") + ": ", 0), 0u) << st.message();
    c.check(dir);
    // No temporary file stays anywhere in the sandbox.
    for (auto& e : fs::recursive_directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".t."), std::string::npos) << e.path();
  }
  // Cancels the pending alarm; otherwise SIGALRM would end the whole test process during some
  // later test.
  alarm(0);
}

TEST(SafeFileWriter, WritesIntoAPipeWithAReaderAndIntoANamedDescriptor) {
  TempFolder dir;
  const std::string fifo = dir / "pipe.csv";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  // Opening a fifo for reading blocks until a writer opens it, hence the separate thread. The read
  // ends when the writer's side is closed.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    got.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  // The reader's open may come a moment later than ours: try a few times.
  Status st = Status::Error("not tried");
  // Without a reader the open is refused at once, so this retries up to 200 times, 10 ms apart,
  // about two seconds. Only the open is retried: once it works, the loop ends whatever the write
  // gives.
  for (int i = 0; i < 200 && !st; ++i) {
    SafeFileWriter writer;
    st = writer.Open(fifo, StreamTarget::kWriteInto);
    if (st) {
      EXPECT_TRUE(writer.direct());
      st = writer.Write("through the pipe");
      if (st) st = writer.Commit();
      break;
    }
    usleep(10000);
  }
  // The string belongs to the reader thread until this join, so it may be compared only
  // afterwards.
  reader.join();
  EXPECT_TRUE(st.ok()) << st.message();
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(fifo));

  // /dev/fd/N is the descriptor N, whatever it is connected to.
  const std::string file = dir / "out.txt";
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open("/dev/fd/" + std::to_string(fd), StreamTarget::kWriteInto).ok());
  EXPECT_TRUE(writer.direct());
  ASSERT_TRUE(writer.Write("via the descriptor").ok());
  ASSERT_TRUE(writer.Commit().ok());
  close(fd);
  EXPECT_EQ(Slurp(file), "via the descriptor");
}

TEST(SafeFileWriter, KeepsOwnerGroupAndMode) {
  TempFolder dir;
  const std::string target = dir / "shop.shp";
  { std::ofstream(target) << "x"; }
  // Root can hand the file to another owner first, so the save must give it back.
  const bool root = geteuid() == 0;
  if (root) ASSERT_EQ(chown(target.c_str(), 12345, 23456), 0);
  // 0604 is a mode that the usual umasks do not produce: 022 gives 0644 and 077 gives 0600. A
  // match therefore means the bits were carried over.
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  SafeFileWriter writer;
  ASSERT_TRUE(writer.Open(target).ok());
  ASSERT_TRUE(writer.Write("y").ok());
  ASSERT_TRUE(writer.Commit().ok());
  struct stat st {};
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  if (root) {
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
  }
  EXPECT_EQ(Slurp(target), "y");
}

// A temporary file whose process is gone is removed by the next save or
// load of its target; one of a live process, and other files, stay.
TEST(SafeFileWriter, StaleTemporariesOfDeadProcessesAreRemoved) {
  TempFolder dir;
  const std::string target = dir / "shop.shp";
  { std::ofstream(target) << "project"; }
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  // Until it is waited for, an ended child remains as a zombie and its process number still counts
  // as existing.
  waitpid(dead, nullptr, 0);
  // The name is a dot, the target's name, the process number and a six-character ending, such as
  // .shop.shp.4711.aB3dE9. The third file below shares the start but has no number, so it must
  // stay.
  const std::string stale = dir / (".shop.shp." + std::to_string(dead) + ".aB3dE9");
  const std::string live = dir / (".shop.shp." + std::to_string(getppid()) + ".aB3dE9");
  const std::string other = dir / ".shop.shp.notes";
  for (const std::string& f : {stale, live, other}) std::ofstream(f) << "x";
  RemoveStaleTemporaries(target);
  EXPECT_FALSE(FileExists(stale));
  EXPECT_TRUE(FileExists(live));
  EXPECT_TRUE(FileExists(other));
  EXPECT_EQ(Slurp(target), "project");
}

// A signal that ends the process in the middle of a save takes the
// temporary file with it; the old file stays.
TEST(SafeFileWriter, ASignalDuringASaveRemovesTheTemporaryFile) {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(sig);
    TempFolder dir;
    const std::string target = dir / "shop.shp";
    { std::ofstream(target) << "old"; }
    // The child sends one byte through this pipe once its save is half done. The parent's read
    // blocks until then, so the signal cannot arrive before the temporary file exists.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
      const rlimit noCore{0, 0};  // SIGQUIT would leave a core file
      setrlimit(RLIMIT_CORE, &noCore);
      SafeFileWriter writer;
      // _exit leaves without running the test program's own exit handlers in the child. The codes
      // 3 and 4 are normal exits, so the WIFSIGNALED check below tells them from a death by
      // signal.
      if (!writer.Open(target) || !writer.Write("half")) _exit(3);
      (void)!write(ready[1], "r", 1);
      pause();
      _exit(4);
    }
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // Two entries: the old target and the temporary file of the save in progress.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    kill(child, sig);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must die of the signal itself. Cleaning up and then exiting normally would hide
    // the cause from the parent process.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(Slurp(target), "old");
    close(ready[0]);
    close(ready[1]);
  }
}

TEST(ReadWholeFile, OnlyRegularFilesAreRead) {
  TempFolder dir;
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  alarm(20);
  // Each would go wrong if simply opened and read: the fifo has no writer to wait for, a folder
  // has no byte contents, and /dev/zero never ends.
  for (const std::string& path : {dir / "pipe", dir / "folder", std::string("/dev/zero")}) {
    std::string out;
    const Status s = ReadWholeFile(path, out);
    EXPECT_FALSE(s.ok()) << path;
    EXPECT_EQ(s.message().rfind("Cannot open file " + path + ": ", 0), 0u) << s.message();
  }
  alarm(0);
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
    // The message names the part that is in the way, not the path asked for: "file/" and
    // "file/sub" both report "file".
    EXPECT_EQ(s.message(), "Cannot create folder " + (dir / "file") + ": Not a directory") << path;
  }
}

TEST(ReadWholeFile, MissingFileNamesPathAndReason) {
  // Starts filled to show that a failed read empties the string, so old contents cannot pass for
  // the file's.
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
  // An absolute second part wins over the folder.
  EXPECT_EQ(JoinPath("/shop", "/abs/a.htm"), "/abs/a.htm");
  EXPECT_EQ(JoinPath("", "a.htm"), "a.htm");
  EXPECT_EQ(FolderOf("/home/u/shop.shp"), "/home/u/");
  // No folder gives an empty string, which JoinPath above takes as "add nothing", so the two fit
  // together.
  EXPECT_EQ(FolderOf("shop.shp"), "");
  EXPECT_EQ(WithTrailingSlash("/x"), "/x/");
  EXPECT_EQ(WithTrailingSlash(""), "");
}

// Dot parts are resolved before comparing: "/shops/tea/../coffee/a.jpg" begins with the folder's
// text but lies outside it. The comparison must also end at a slash, or "/shops/teapots" would
// pass as lying below "/shops/tea".
TEST(Paths, PicturesBelowTheProjectFolderAreStoredRelative) {
  struct Case {
    const char *folder, *path, *stored;
  } cases[] = {
      {"/shops/tea/", "/shops/tea/pics/green.jpg", "pics/green.jpg"},
      {"/shops/tea", "/shops/tea/green.jpg", "green.jpg"},
      {"/shops/tea/", "/shops/tea/../coffee/a.jpg", "/shops/coffee/a.jpg"},
      {"/shops/tea/", "/shops/teapots/a.jpg", "/shops/teapots/a.jpg"},  // a longer name is no child
      {"/shops/tea/", "/elsewhere/a.jpg", "/elsewhere/a.jpg"},
      {"/shops/tea/", "/shops/tea/./x/../b.jpg", "b.jpg"},
      {"", "/a/b.jpg", "/a/b.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(PathBelowOrAbsolute(c.folder, c.path), c.stored) << c.folder << " " << c.path;
}

TEST(Paths, ProgramFolderIsTheFolderOfThisExecutable) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(FolderExists(folder));
}

TEST(Paths, TemplateFolderOverrideWins) {
  // The override is taken as given, with a slash added; the test does not create that folder.
  EXPECT_EQ(FindTemplateFolder("/opt/x/", "/my/templates"), "/my/templates/");
  TempFolder dir;
  fs::create_directories(dir / "share/marlevo/template");
  fs::create_directories(dir / "bin");
  // The order of creation matters here: while only the share folder exists it is found, its
  // "bin/.." left unresolved. Once bin/template exists too, that one is preferred.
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
  // The language is the whole part before "_", "." or "@", so "dev_XX" is not German although it
  // starts with "de". Empty, null and other languages fall back to English.
  const std::pair<const char*, std::string> cases[] = {
      {"de_DE.UTF-8", "de"}, {"de_AT", "de"}, {"de", "de"},     {"de@euro", "de"}, {"C", "en"},
      {"en_US.UTF-8", "en"}, {"", "en"},      {"dev_XX", "en"}, {"fr_FR", "en"},   {nullptr, "en"}};
  for (const auto& [name, lang] : cases) EXPECT_EQ(MessageLanguageOfLocale(name), lang) << (name ? name : "null");
}

TEST(Locale, EnvironmentOrderIsAllThenNumericThenLang) {
  // The "\x01" marks a variable that was not set, since an empty value is a different state and
  // must be restored as such.
  const auto keep = [](const char* n) { const char* v = getenv(n); return v ? std::string(v) : std::string("\x01"); };
  const std::string all = keep("LC_ALL"), num = keep("LC_NUMERIC"), lang = keep("LANG");
  // Each step adds a stronger variable with the opposite answer: LANG gives a comma, LC_NUMERIC
  // turns it into a point, LC_ALL turns it back. The two stronger ones are unset first so they
  // cannot mask LANG.
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_NUMERIC");
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
  setenv("LC_NUMERIC", "C", 1);
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), '.');
  setenv("LC_ALL", "de_DE", 1);
  EXPECT_EQ(DecimalSeparatorFromEnvironment(), ',');
  // Later tests run in the same process and would see the changed values. The checks above are
  // EXPECTs, so a failing one does not skip the restoring.
  const auto restore = [](const char* n, const std::string& v) { if (v == "\x01") unsetenv(n); else setenv(n, v.c_str(), 1); };
  restore("LC_ALL", all);
  restore("LC_NUMERIC", num);
  restore("LANG", lang);
}

}  // namespace
}  // namespace marlevo
