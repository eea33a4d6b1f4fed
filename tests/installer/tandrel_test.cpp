// The tandrel program end to end, in a sandbox: HOME, XDG_* and TANDREL_ROOT
// point into a temporary folder and a fake xdg-open first on PATH records
// what it is asked to open. Per-user runs go unprivileged (as nobody when
// the tests run as root); machine-wide runs and full disks need root.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/installer/sandbox_support.h"

extern char** environ;

namespace marlevo::installer {
namespace {

using ::testing::HasSubstr;
using testing::Exists;
using testing::ListFile;
using testing::ListHead;
using testing::ModeOf;
using testing::ReadFile;
using testing::WriteFile;

struct RunResult {
  int exitCode = -1;  // -1 when it ended by a signal
  int signal = 0;     // the signal that ended it
  bool stopped = false;  // it stopped itself where TANDREL_TEST_STOP said
  std::string err;
};

uid_t OwnerOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

class TandrelTest : public ::testing::Test {
 protected:
  TandrelTest()
      : root(sandbox.path()),
        src(root + "src/"),
        home(root + "home/"),
        stage(root + "stage"),
        desktop(home + "Schreibtisch/"),
        dest(home + ".local/share/Marlevo/"),
        menu(home + ".local/share/applications/Marlevo/"),
        openLog(home + "xdg-open.log") {
    chmod(root.c_str(), 0755);
    std::filesystem::create_directories(src);
    std::filesystem::copy_file(TANDREL_EXE, src + "tandrel");
    chmod((src + "tandrel").c_str(), 0755);
    WriteFile(root + "bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"$XDG_OPEN_LOG\"\n", 0755);
    std::filesystem::create_directories(desktop);
    WriteFile(home + ".config/user-dirs.dirs", "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  }

  // The usual product: a program with its desktop data (entry keys, icon,
  // MIME type), a readme opened once, a manual in a subfolder, the real
  // uninstall program, a file without a shortcut, and the list itself.
  void StandardSource() {
    WriteFile(src + "tool.exe", "#!/bin/sh\ntouch \"$HOME/started\"\n", 0777);
    WriteFile(src + "readme.txt", "read me");
    WriteFile(src + "help/manual.pdf", std::string(5000, 'p'), 0640);
    WriteFile(src + "uninst", ReadFile(UNINSTALL_EXE), 0700);
    WriteFile(src + "data.bin", std::string(3000, '\x01'), 0600);
    WriteFile(src + "desktop/tool.exe.desktop",
              "[Desktop Entry]\nType=Application\nName=Tool\nComment=Makes shops\nIcon=tool\nExec=tool %f\n"
              "Categories=Office;\nMimeType=application/x-tool-file;\nStartupWMClass=Tool\n");
    WriteFile(src + "desktop/tool-48.png", "PNG 48");
    WriteFile(src + "desktop/application-x-tool-file-48.png", "PNG file 48");
    WriteFile(src + "desktop/tool.exe-mime.xml", "<mime-info/>\n");
    std::vector<std::string> lines = ListHead("10");
    lines.insert(lines.end(), {"tool.exe", "My Tool", "readme.txt", "EXEC!", "help\\manual.pdf", "Manual", "uninst",
                               "DEINST!", "data.bin", "NEIN!", "desktop\\tool.exe.desktop", "NEIN!",
                               "desktop\\tool-48.png", "NEIN!", "desktop\\application-x-tool-file-48.png", "NEIN!",
                               "desktop\\tool.exe-mime.xml", "NEIN!", "Install.log", "NEIN!", ""});
    WriteFile(src + "Install.log", ListFile(lines), 0444);
  }

  // Every path below `folder`, for seeing that nothing changed.
  static std::set<std::string> Tree(const std::string& folder) {
    std::set<std::string> paths;
    std::error_code ignored;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder, ignored))
      paths.insert(item.path().string());
    return paths;
  }

  // Runs as nobody when the tests run as root: a per-user run. False when
  // that cannot be arranged.
  bool AsUser() {
    if (geteuid() != 0) return true;
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup || !Exists("/usr/bin/setpriv")) return false;
    GiveTo(home, nobody->pw_uid, nogroup->gr_gid);
    GiveTo(src, nobody->pw_uid, nogroup->gr_gid);
    return true;
  }

  // desktop-file-validate's verdict on each file; "" when all are clean.
  static std::string Validate(const std::vector<std::string>& files) {
    std::string out;
    for (const std::string& file : files) {
      const std::string report = file + ".validate";
      const std::string command = "desktop-file-validate '" + file + "' > '" + report + "' 2>&1";
      if (std::system(command.c_str()) != 0 || ReadFile(report) != "") out += ReadFile(report) + "(" + file + ")\n";
      std::filesystem::remove(report);
    }
    return out;
  }

  // Hands a folder to another user, as if that user had unpacked it.
  static void GiveTo(const std::string& folder, uid_t uid, gid_t gid) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      (void)!lchown(entry.path().c_str(), uid, gid);
    (void)!chown(folder.c_str(), uid, gid);
  }

  RunResult Run(const std::vector<std::string>& args, bool unprivileged, const std::string& input = "",
                const std::vector<std::string>& extraEnv = {}, std::string program = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string name = var.substr(0, var.find('='));
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" || name == "PATH" ||
          name == "TANDREL_ROOT" || name.rfind("XDG_", 0) == 0)
        continue;
      env.push_back(var);
    }
    env.insert(env.end(), {"HOME=" + home.substr(0, home.size() - 1), "XDG_DATA_HOME=" + home + ".local/share",
                           "XDG_CONFIG_HOME=" + home + ".config", "TANDREL_ROOT=" + stage, "PATH=" + root + "bin:/usr/bin:/bin",
                           "XDG_OPEN_LOG=" + openLog});
    // A variable given again replaces the sandbox's: the first one counts.
    for (const std::string& var : extraEnv) {
      const std::string name = var.substr(0, var.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
      env.push_back(var);
    }
    std::vector<std::string> argv;
    if (unprivileged) argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    argv.push_back(program.empty() ? src + "tandrel" : program);
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errFile = root + "stderr.txt";
    const std::string inFile = root + "stdin.txt";
    WriteFile(inFile, input);
    const pid_t pid = fork();
    if (pid == 0) {
      if (childUmask >= 0) umask(static_cast<mode_t>(childUmask));
      if (ignoreHangup) signal(SIGHUP, SIG_IGN);  // as nohup starts it
      const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      const int in = open(inFile.c_str(), O_RDONLY);
      dup2(in, 0);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 1);
      if (chdir(root.c_str()) != 0) _exit(126);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    RunResult result;
    int status = 0;
    if (signalWhenStopped) {
      // The program stops itself at the hook's point; the signal reaches it there.
      waitpid(pid, &status, WUNTRACED);
      result.stopped = WIFSTOPPED(status);
      if (result.stopped) {
        kill(pid, signalWhenStopped);
        kill(pid, SIGCONT);
        waitpid(pid, &status, 0);
      }
    } else {
      waitpid(pid, &status, 0);
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.err = ReadFile(errFile);
    return result;
  }

  // What the fake xdg-open recorded; it runs detached, so give it a moment.
  std::string OpenedFiles(const std::string& expected) {
    for (int i = 0; i < 200 && ReadFile(openLog) != expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return ReadFile(openLog);
  }

  // The home folder as a fresh account has it, and no machine-wide folders.
  void FreshHome() {
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(stage);
    std::filesystem::create_directories(desktop);
    WriteFile(home + ".config/user-dirs.dirs", "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  }

  // Everything an installation may touch: the home and the machine's folders.
  std::set<std::string> Touched() const {
    std::set<std::string> paths = Tree(home);
    paths.merge(Tree(stage));
    paths.erase(openLog);
    return paths;
  }

  int childUmask = -1;        // the umask the program starts with; -1 for the test's own
  int signalWhenStopped = 0;  // sent once the program has stopped itself
  bool ignoreHangup = false;  // the program starts with SIGHUP ignored

  testing::TempFolder sandbox;
  const std::string root, src, home, stage, desktop, dest, menu, openLog;
};

TEST_F(TandrelTest, PerUserSilentInstallation) {
  StandardSource();
  if (!AsUser()) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  const uid_t runner = geteuid() == 0 ? getpwnam("nobody")->pw_uid : geteuid();
  const RunResult run = Run({"-silent"}, geteuid() == 0);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  EXPECT_EQ(ReadFile(dest + "tool.exe"), ReadFile(src + "tool.exe"));
  // Programs 0755, other files 0644, whatever the source's bits.
  EXPECT_EQ(ModeOf(dest + "tool.exe"), 0755);
  EXPECT_EQ(OwnerOf(dest + "tool.exe"), runner);
  EXPECT_EQ(ReadFile(dest + "help/manual.pdf"), std::string(5000, 'p'));
  EXPECT_EQ(ModeOf(dest + "help/manual.pdf"), 0644);
  EXPECT_EQ(ModeOf(dest + "uninst"), 0755);
  EXPECT_EQ(ModeOf(dest + "data.bin"), 0644);
  EXPECT_EQ(ReadFile(dest + "readme.txt"), "read me");

  const std::string toolEntry = ReadFile(menu + "My Tool.desktop");
  for (const std::string& line : std::vector<std::string>{"Name=My Tool", "Exec=\"" + dest + "tool.exe\" %f", "Path=" + dest,
                                  std::string("Comment=Makes shops"), std::string("Icon=tool"),
                                  std::string("Categories=Office;"), std::string("MimeType=application/x-tool-file;"),
                                  std::string("StartupWMClass=Tool")})
    EXPECT_THAT(toolEntry, HasSubstr("\n" + line + "\n"));
  EXPECT_EQ(ModeOf(menu + "My Tool.desktop"), 0755);
  EXPECT_EQ(ReadFile(desktop + "My Tool.desktop"), toolEntry);
  EXPECT_THAT(ReadFile(menu + "Manual.desktop"), HasSubstr("\nExec=xdg-open \"" + dest + "help/manual.pdf\"\n"));
  EXPECT_THAT(ReadFile(menu + "Uninstall.desktop"), HasSubstr("\nExec=\"" + dest + "uninst\"\n"));
  EXPECT_FALSE(Exists(desktop + "Manual.desktop"));
  EXPECT_FALSE(Exists(menu + "EXEC!.desktop"));
  EXPECT_FALSE(Exists(menu + "NEIN!.desktop"));
  EXPECT_EQ(Validate({menu + "My Tool.desktop", menu + "Manual.desktop", menu + "Uninstall.desktop",
                      home + ".local/share/desktop-directories/tandrel-Marlevo.directory"}),
            "");

  const std::string data = home + ".local/share/";
  EXPECT_EQ(ReadFile(data + "icons/hicolor/48x48/apps/tool.png"), "PNG 48");
  EXPECT_EQ(ReadFile(data + "icons/hicolor/48x48/mimetypes/application-x-tool-file.png"), "PNG file 48");
  EXPECT_EQ(ReadFile(data + "mime/packages/tool.exe.xml"), "<mime-info/>\n");
  EXPECT_THAT(ReadFile(home + ".config/menus/applications-merged/tandrel-Marlevo.menu"),
              HasSubstr("<Filename>Marlevo-My Tool.desktop</Filename>"));
  EXPECT_EQ(std::filesystem::read_symlink(home + ".local/bin/tool.exe").string(), dest + "tool.exe");
  EXPECT_FALSE(Exists(stage)) << "a per-user installation writes nothing machine-wide";

  EXPECT_EQ(OpenedFiles(dest + "readme.txt\n"), dest + "readme.txt\n");
  EXPECT_FALSE(Exists(home + "started")) << "silent mode starts nothing";
}

// Every user's menu, icons and PATH, and nothing in any home folder.
TEST_F(TandrelTest, MachineWideSilentInstallation) {
  if (geteuid() != 0) GTEST_SKIP() << "a machine-wide installation runs as root";
  StandardSource();
  const std::set<std::string> homeBefore = Tree(home);
  const RunResult run = Run({"-silent"}, false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  const std::string opt = stage + "/opt/Marlevo/";
  const std::string bin = stage + "/usr/local/bin/";
  const std::string share = stage + "/usr/local/share/";
  EXPECT_EQ(ReadFile(opt + "tool.exe"), ReadFile(src + "tool.exe"));
  EXPECT_EQ(ModeOf(opt + "tool.exe"), 0755) << "a 0777 source";
  EXPECT_EQ(ModeOf(opt + "help/manual.pdf"), 0644);
  EXPECT_EQ(ModeOf(opt + "help"), 0755);
  EXPECT_FALSE(Exists(opt + "uninst"));
  EXPECT_EQ(ModeOf(bin + "uninst"), 0755);
  EXPECT_EQ(ReadFile(stage + "/var/lib/tandrel/uninstall/Marlevo"),
            "DisplayName=Marlevo\nUninstallString=" + bin + "uninst \"" + opt + "\"\n");
  EXPECT_EQ(std::filesystem::read_symlink(bin + "tool.exe").string(), opt + "tool.exe");

  const std::string entries = share + "applications/Marlevo/";
  EXPECT_THAT(ReadFile(entries + "My Tool.desktop"), HasSubstr("\nExec=\"" + opt + "tool.exe\" %f\n"));
  EXPECT_FALSE(Exists(entries + "Uninstall.desktop"));
  EXPECT_EQ(ReadFile(share + "icons/hicolor/48x48/apps/tool.png"), "PNG 48");
  EXPECT_TRUE(Exists(share + "desktop-directories/tandrel-Marlevo.directory"));
  EXPECT_THAT(ReadFile(stage + "/etc/xdg/menus/applications-merged/tandrel-Marlevo.menu"),
              HasSubstr("<Directory>tandrel-Marlevo.directory</Directory>"));
  EXPECT_EQ(Validate({entries + "My Tool.desktop", entries + "Manual.desktop"}), "");
  // Only the listed places: nothing else below the staging root.
  for (const std::string& path : Tree(stage)) {
    const std::string below = path.substr(stage.size());
    EXPECT_TRUE(below.rfind("/opt", 0) == 0 || below.rfind("/usr/local", 0) == 0 || below == "/usr" ||
                below.rfind("/var/lib/tandrel", 0) == 0 || below == "/var" || below == "/var/lib" ||
                below.rfind("/etc/xdg/menus/applications-merged", 0) == 0 || below == "/etc" || below == "/etc/xdg" ||
                below == "/etc/xdg/menus")
        << below;
  }
  EXPECT_EQ(OpenedFiles(opt + "readme.txt\n"), opt + "readme.txt\n");
  std::filesystem::remove(openLog);  // the fake xdg-open's own record
  EXPECT_EQ(Tree(home), homeBefore) << "no home folder is touched";

  // A user may not remove it, and is told how.
  const passwd* nobody = getpwnam("nobody");
  if (!nobody || !Exists("/usr/bin/setpriv")) return;
  const std::set<std::string> installed = Tree(stage);
  const RunResult user = Run({opt}, true, "y\n", {}, bin + "uninst");
  EXPECT_EQ(user.exitCode, 1);
  EXPECT_EQ(user.err, "marlevo-uninstall: Uninstall: Run this as root: sudo uninst " + opt + "\n");
  EXPECT_EQ(Tree(stage), installed);
}

// The uninstall program on a terminal asks and waits: only yes removes.
TEST_F(TandrelTest, UninstallOnATerminalAsksFirst) {
  StandardSource();
  if (!AsUser()) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  const bool asNobody = geteuid() == 0;
  ASSERT_EQ(Run({"-silent"}, asNobody).exitCode, 0);
  // The readme is opened by a detached fake xdg-open: let it finish first.
  ASSERT_EQ(OpenedFiles(dest + "readme.txt\n"), dest + "readme.txt\n");
  const std::set<std::string> before = Tree(home);
  const std::string question = "marlevo-uninstall: Uninstall: Do you want to remove Marlevo 1.5 from " + dest + "? [y/n] ";
  for (const char* answer : {"n\n", "", "no\n", "yess\n", "\n"}) {
    const RunResult run = Run({}, asNobody, answer, {}, dest + "uninst");
    EXPECT_EQ(run.exitCode, 0) << answer;
    EXPECT_EQ(run.err, question + (std::string(answer).empty() ? "\n" : "") +
                           "marlevo-uninstall: Uninstall: Nothing has been removed.\n")
        << answer;
    EXPECT_EQ(Tree(home), before) << "answer \"" << answer << "\" keeps every file";
  }
  const RunResult yes = Run({}, asNobody, "Ja\n", {}, dest + "uninst");
  EXPECT_EQ(yes.exitCode, 0);
  EXPECT_THAT(yes.err, HasSubstr("Marlevo 1.5 has been removed."));
  EXPECT_FALSE(Exists(dest));
  EXPECT_FALSE(Exists(menu));
  EXPECT_FALSE(Exists(home + ".local/bin/tool.exe"));
  EXPECT_FALSE(Exists(home + ".local/share/icons/hicolor/48x48/apps/tool.png"));
}

// A program that runs while it is installed again is replaced, and keeps running.
TEST_F(TandrelTest, BusyProgramIsReplaced) {
  if (!Exists("/bin/sleep") || !Exists("/bin/true")) GTEST_SKIP() << "needs /bin/sleep and /bin/true";
  WriteFile(src + "tool", ReadFile("/bin/sleep"), 0755);
  WriteFile(src + "Install.log", ListFile([] {
              auto lines = ListHead("1");
              lines.insert(lines.end(), {"tool", "Tool", ""});
              return lines;
            }()));
  const std::string target = (geteuid() == 0 ? stage + "/opt/Marlevo/" : dest) + "tool";
  ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
  const pid_t running = fork();
  if (running == 0) {
    execl(target.c_str(), "tool", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteFile(src + "tool", ReadFile("/bin/true"), 0755);
  const RunResult again = Run({"-silent"}, false);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadFile(target), ReadFile("/bin/true"));
  int status = 0;
  EXPECT_EQ(waitpid(running, &status, WNOHANG), 0) << "the old program still runs";
  kill(running, SIGKILL);
  waitpid(running, &status, 0);
}

// A '%' in the program's path: the entry is one that desktop-file-validate
// accepts and that GLib's launcher (gio launch) really starts.
TEST_F(TandrelTest, PercentInThePathStillLaunches) {
  if (std::system("command -v gio > /dev/null 2>&1") != 0) GTEST_SKIP() << "needs gio";
  WriteFile(src + "tool", "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/launched\"\n", 0755);
  WriteFile(src + "Install.log", ListFile([] {
              auto lines = ListHead("1", "Shop 100%", "Shop");
              lines.insert(lines.end(), {"tool", "Tool", ""});
              return lines;
            }()));
  ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
  const bool machineWide = geteuid() == 0;
  const std::string installed = (machineWide ? stage + "/opt/" : home + ".local/share/") + "Shop 100%/";
  const std::string entry =
      (machineWide ? stage + "/usr/local/share/" : home + ".local/share/") + "applications/Shop/Tool.desktop";
  std::string escaped = installed;
  escaped.replace(escaped.find('%'), 1, "%%");
  EXPECT_THAT(ReadFile(entry), HasSubstr("\nExec=env \"" + escaped + "tool\"\n"));
  EXPECT_EQ(Validate({entry}), "");
  const std::string launch = "env -u DISPLAY -u WAYLAND_DISPLAY gio launch '" + entry + "' > /dev/null 2>&1";
  EXPECT_EQ(std::system(launch.c_str()), 0);
  for (int i = 0; i < 200 && !Exists(installed + "launched"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_TRUE(Exists(installed + "launched")) << "the entry did not start the program";
}

// A named display without a compositor behind it is no display.
TEST_F(TandrelTest, WaylandDisplayWithoutCompositor) {
  StandardSource();
  std::filesystem::create_directories(root + "run");
  const std::vector<std::string> wayland = {"WAYLAND_DISPLAY=wayland-9", "XDG_RUNTIME_DIR=" + root + "run"};
  const RunResult window = Run({}, false, "", wayland);
  EXPECT_EQ(window.exitCode, 2);
  EXPECT_THAT(window.err, HasSubstr("needs a display"));
  const RunResult silent = Run({"-silent"}, false, "", wayland);
  EXPECT_EQ(silent.exitCode, 0);
  EXPECT_EQ(silent.err, "");
  EXPECT_TRUE(Exists((geteuid() == 0 ? stage + "/opt/Marlevo/" : dest) + "tool.exe"));
}

// A full disk: a small tmpfs as the destination's file system. Too small for
// the files, the installation is refused before it copies; out of inodes
// halfway, it is undone. Either way the disk stays as it was.
TEST_F(TandrelTest, FullDiskLeavesEverythingAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
  StandardSource();
  const std::string opt = stage + "/opt";
  std::filesystem::create_directories(opt);
  const struct {
    const char* options;
    std::string reason;
  } disks[] = {{"size=1m", "No space left on device (2"}, {"size=4m,nr_inodes=6", "No space left on device Nothing"}};
  for (const auto& disk : disks) {
    if (mount("tmpfs", opt.c_str(), "tmpfs", 0, disk.options) != 0) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Unmounted however the checks end, so the sandbox can go.
    struct Unmount {
      std::string path;
      ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
    } unmount{opt};
    WriteFile(opt + "/Marlevo/tool.exe", "the old program", 0755);
    WriteFile(src + "big.bin", std::string(std::strchr(disk.options, ',') ? 1000 : 2 << 20, 'b'));
    WriteFile(src + "Install.log", ListFile([] {
                auto lines = ListHead("4");
                lines.insert(lines.end(), {"tool.exe", "My Tool", "help\\manual.pdf", "Manual", "big.bin", "NEIN!",
                                           "data.bin", "NEIN!", ""});
                return lines;
              }()));
    const std::set<std::string> before = Tree(stage);
    const RunResult run = Run({"-silent"}, false);
    EXPECT_EQ(run.exitCode, 1) << disk.options;
    EXPECT_THAT(run.err, HasSubstr(disk.reason)) << disk.options;
    EXPECT_THAT(run.err, HasSubstr("Nothing has been installed.")) << disk.options;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one message: " << run.err;
    EXPECT_EQ(Tree(stage), before) << disk.options;
    EXPECT_EQ(ReadFile(opt + "/Marlevo/tool.exe"), "the old program");
  }
}

TEST_F(TandrelTest, RefusedListsEndWithStatusOne) {
  const std::string refusal =
      "tandrel: Installation canceled!: The file Install.log is corrupted! The installation can not be done!\n";
  const std::string lists[] = {
      "Brisko Tandrel 2.0 - install.log\r\n",
      ListFile([] {
        auto lines = ListHead("1");
        lines.insert(lines.end(), {"..\\..\\home\\escape.txt", "NEIN!", ""});
        return lines;
      }()),
  };
  WriteFile(src + "escape.txt", "x");
  for (const std::string& list : lists) {
    WriteFile(src + "Install.log", list);
    for (const char* arg : {"-silent", ""}) {
      const RunResult run = Run({arg}, false);
      EXPECT_EQ(run.exitCode, 1) << arg;
      EXPECT_EQ(run.err, refusal) << arg;
    }
  }
  std::filesystem::remove(src + "Install.log");
  EXPECT_EQ(Run({"-silent"}, false).err, refusal) << "a missing list";
  EXPECT_FALSE(Exists(home + ".local"));
  EXPECT_FALSE(Exists(home + "escape.txt"));
  EXPECT_FALSE(Exists(stage));
}

TEST_F(TandrelTest, WithoutDisplayOnlySilentInstalls) {
  StandardSource();
  const RunResult run = Run({"-Silent"}, false);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_THAT(run.err, HasSubstr("needs a display"));
  EXPECT_THAT(run.err, HasSubstr("-silent"));
  EXPECT_FALSE(Exists(dest));
  EXPECT_FALSE(Exists(stage));
}

TEST_F(TandrelTest, FailedCopyEndsWithStatusOne) {
  WriteFile(src + "here.txt", "here");
  auto lines = ListHead("2");
  lines.insert(lines.end(), {"here.txt", "Here", "gone.txt", "NEIN!", ""});
  WriteFile(src + "Install.log", ListFile(lines));
  const RunResult run = Run({"-silent"}, false);
  const std::string target = (geteuid() == 0 ? stage + "/opt/Marlevo/" : dest);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tandrel: Error: Error while copying the file  " + src + "gone.txt  to  " + target +
                         "gone.txt ! No such file or directory Nothing has been installed.\n");
  EXPECT_FALSE(Exists(target)) << "all or nothing";
  EXPECT_FALSE(Exists(home + ".local/share/applications"));
}


// The uninstall program of an installation, and the folder it is given.
struct Uninstaller {
  std::string program, folder;
};

// Root removing a user's installation, as the uninstall program advises when
// the user may not: that user's files and entries go, and nothing of the
// installation for every user beside it.
TEST_F(TandrelTest, RootRemovesAUsersInstallationAndNothingOfTheMachines) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root and a second user";
  StandardSource();
  const std::string opt = stage + "/opt/Marlevo/";
  ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
  ASSERT_EQ(OpenedFiles(opt + "readme.txt\n"), opt + "readme.txt\n");
  std::filesystem::remove(openLog);
  if (!AsUser()) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  const std::set<std::string> homeBefore = Tree(home);
  ASSERT_EQ(Run({"-silent"}, true).exitCode, 0);
  ASSERT_EQ(OpenedFiles(dest + "readme.txt\n"), dest + "readme.txt\n");
  std::filesystem::remove(openLog);
  ASSERT_TRUE(Exists(menu + "My Tool.desktop"));
  ASSERT_TRUE(Exists(home + ".local/bin/tool.exe"));
  const std::set<std::string> machine = Tree(stage);

  const RunResult removal = Run({"-silent", dest}, false, "", {}, dest + "uninst");
  EXPECT_EQ(removal.exitCode, 0);
  EXPECT_EQ(removal.err, "");
  EXPECT_EQ(Tree(stage), machine) << "the machine's installation is whole";
  EXPECT_EQ(Tree(home), homeBefore) << "the user's installation is gone, entries and links included";
}

// Under a tight umask, an installation for every user still gives every
// user the program, its folder and its menu entries.
TEST_F(TandrelTest, MachineWideUnderATightUmaskServesEveryUser) {
  if (geteuid() != 0) GTEST_SKIP() << "a machine-wide installation runs as root";
  if (!getpwnam("nobody") || !getgrnam("nogroup") || !Exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  WriteFile(src + "tool", "#!/bin/sh\necho Tool 2.0 >&2\n", 0700);
  WriteFile(src + "help/index.html", "help", 0600);
  auto lines = ListHead("3");
  lines.insert(lines.end(), {"tool", "Tool", "help\\index.html", "Help", "Install.log", "NEIN!", ""});
  WriteFile(src + "Install.log", ListFile(lines), 0600);
  const std::string entries = stage + "/usr/local/share/applications/Marlevo/";
  for (const int mask : {027, 077}) {
    SCOPED_TRACE(mask);
    FreshHome();
    childUmask = mask;
    ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
    childUmask = -1;
    for (const std::string& path : Tree(stage)) {
      struct stat st {};
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      if (S_ISLNK(st.st_mode)) continue;
      const bool program = S_ISDIR(st.st_mode) || path.ends_with("/tool") || path.ends_with(".desktop");
      EXPECT_EQ(st.st_mode & 07777, program ? 0755u : 0644u) << path;
    }
    // Another user finds the program on PATH and reads its menu.
    const RunResult other =
        Run({"-c", "\"$0\" && cat \"$1\" \"$2\" \"$3\" > /dev/null", stage + "/usr/local/bin/tool", entries + "Tool.desktop",
             entries + "Help.desktop", stage + "/etc/xdg/menus/applications-merged/tandrel-Marlevo.menu"},
            true, "", {}, "/bin/sh");
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_EQ(other.err, "Tool 2.0\n");
  }
}

// An entry that cannot be made fails the installation like a failed copy:
// one message naming it, exit status 1, and nothing left.
TEST_F(TandrelTest, EntryThatCannotBeMadeFailsTheInstallation) {
  StandardSource();
  if (!AsUser()) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  const struct {
    std::string blocked;  // made read-only, or a file
    bool file;
    std::string named, reason;
  } cases[] = {
      {home + ".local/share/applications", false, home + ".local/share/applications/Marlevo", "Permission denied"},
      {desktop.substr(0, desktop.size() - 1), true, desktop.substr(0, desktop.size() - 1), "Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    FreshHome();
    if (c.file) {
      std::filesystem::remove_all(c.blocked);
      WriteFile(c.blocked, "a file where the desktop should be");
    } else {
      std::filesystem::create_directories(c.blocked);
    }
    AsUser();
    if (!c.file) chmod(c.blocked.c_str(), 0555);
    const std::set<std::string> before = Touched();
    const RunResult run = Run({"-silent"}, geteuid() == 0);
    chmod(c.blocked.c_str(), 0755);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "tandrel: Error: This could not be made: " + c.named + ": " + c.reason +
                           " Nothing has been installed.\n");
    EXPECT_EQ(Touched(), before);
  }
}

// Interrupted while it copies, or while it swaps the new files in for the
// old ones: SIGINT, SIGTERM and SIGHUP leave everything as it was, and
// after kill -9 the next run (or the uninstall program) leaves exactly one
// installation (or none), without temporaries. The program stops itself at
// the point named (TANDREL_TEST_STOP), and the signal reaches it there.
TEST_F(TandrelTest, InterruptedInstallationLeavesNoHalfInstallation) {
  StandardSource();
  const bool machineWide = geteuid() == 0;
  const std::string target = machineWide ? stage + "/opt/Marlevo/" : dest;
  const Uninstaller uninstaller = machineWide ? Uninstaller{stage + "/usr/local/bin/uninst", target}
                                              : Uninstaller{target + "uninst", target};
  const std::string oldTool = ReadFile(src + "tool.exe"), newTool = "#!/bin/sh\n# the next version\n";
  auto install = [&](const std::vector<std::string>& extraEnv = {}) {
    const RunResult run = Run({"-silent"}, false, "", extraEnv);
    if (run.exitCode == 0) OpenedFiles(target + "readme.txt\n");
    std::filesystem::remove(openLog);
    return run;
  };
  const std::set<std::string> pristine = Touched();
  ASSERT_EQ(install().exitCode, 0);
  const std::set<std::string> installed = Touched();

  const struct {
    const char* at;  // "copy:N": in the N-th file (4: the uninstall program); "swap:N": after the N-th rename
    int signal;
    bool reinstall;
    bool thenUninstall = false;
    bool nohup = false;  // started with SIGHUP ignored: it goes on
  } cases[] = {
      {"copy:3", SIGINT, false},  {"copy:4", SIGKILL, false}, {"copy:4", SIGTERM, true},
      {"swap:5", SIGINT, true},   {"swap:5", SIGKILL, true},  {"swap:12", SIGHUP, true},
      {"swap:3", SIGKILL, true, true}, {"copy:2", SIGHUP, true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.at) + " " + strsignal(c.signal));
    FreshHome();
    WriteFile(src + "tool.exe", oldTool, 0777);
    if (c.reinstall) ASSERT_EQ(install().exitCode, 0);
    WriteFile(src + "tool.exe", newTool, 0777);
    const std::set<std::string> before = Touched();
    signalWhenStopped = c.signal;
    ignoreHangup = c.nohup;
    const RunResult run = Run({"-silent"}, false, "", {std::string("TANDREL_TEST_STOP=") + c.at});
    signalWhenStopped = 0;
    ignoreHangup = false;
    ASSERT_TRUE(run.stopped) << "the hook's point was not reached: " << run.err;
    if (c.nohup) {
      EXPECT_EQ(run.exitCode, 0);
      OpenedFiles(target + "readme.txt\n");
      std::filesystem::remove(openLog);
      EXPECT_EQ(Touched(), installed);
      EXPECT_EQ(ReadFile(target + "tool.exe"), newTool);
      continue;
    }
    EXPECT_EQ(run.signal, c.signal);
    if (c.signal != SIGKILL) {
      EXPECT_EQ(run.err, std::string("tandrel: Error: The installation was interrupted by SIG") + sigabbrev_np(c.signal) +
                             ". Nothing has been installed.\n");
      EXPECT_EQ(Touched(), before);
      EXPECT_EQ(ReadFile(target + "tool.exe"), c.reinstall ? oldTool : "<missing>");
      continue;
    }
    EXPECT_NE(Touched(), before) << "a kill midway leaves temporaries";
    if (c.thenUninstall) {
      EXPECT_EQ(Run({"-silent", uninstaller.folder}, false, "", {}, uninstaller.program).exitCode, 0);
      EXPECT_EQ(Touched(), pristine);
      continue;
    }
    EXPECT_EQ(install().exitCode, 0);
    EXPECT_EQ(Touched(), installed);
    EXPECT_EQ(ReadFile(target + "tool.exe"), newTool);
  }
}

// An upgrade whose list no longer names a file removes it, with its menu
// entry and its folder; the uninstall then finds everything as before.
TEST_F(TandrelTest, UpgradeRemovesWhatTheNewListDropped) {
  WriteFile(src + "tool", "#!/bin/sh\n", 0755);
  WriteFile(src + "old.txt", "old notes");
  WriteFile(src + "old/page.html", "old page");
  WriteFile(src + "uninst", ReadFile(UNINSTALL_EXE), 0755);
  auto listOf = [](std::vector<std::string> entries) {
    auto lines = ListHead(std::to_string(entries.size() / 2));
    lines.insert(lines.end(), entries.begin(), entries.end());
    lines.push_back("");
    return ListFile(lines);
  };
  const std::set<std::string> pristine = Touched();
  WriteFile(src + "Install.log", listOf({"tool", "Tool", "old.txt", "Old notes", "old\\page.html", "NEIN!", "uninst",
                                         "DEINST!", "Install.log", "NEIN!"}));
  ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
  const bool machineWide = geteuid() == 0;
  const std::string target = machineWide ? stage + "/opt/Marlevo/" : dest;
  const std::string group = (machineWide ? stage + "/usr/local/share/" : home + ".local/share/") + "applications/Marlevo/";
  ASSERT_TRUE(Exists(target + "old/page.html"));
  ASSERT_TRUE(Exists(group + "Old notes.desktop"));

  WriteFile(src + "Install.log", listOf({"tool", "Tool", "uninst", "DEINST!", "Install.log", "NEIN!"}));
  const RunResult upgrade = Run({"-silent"}, false);
  EXPECT_EQ(upgrade.exitCode, 0);
  EXPECT_EQ(upgrade.err, "");
  for (const std::string& gone : {target + "old.txt", target + "old", group + "Old notes.desktop"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_TRUE(Exists(group + "Tool.desktop"));

  const std::string program = machineWide ? stage + "/usr/local/bin/uninst" : target + "uninst";
  EXPECT_EQ(Run({"-silent", target}, false, "", {}, program).exitCode, 0);
  EXPECT_EQ(Touched(), pristine);
}

// Install, then uninstall: every folder the installation touched lists what
// it listed before, caches of the desktop's tools included; per user even
// when the uninstall runs with other XDG folders than the installation.
TEST_F(TandrelTest, UninstallLeavesTheTouchedFoldersAsBefore) {
  StandardSource();
  if (geteuid() == 0) {
    const std::set<std::string> before = Touched();
    ASSERT_EQ(Run({"-silent"}, false).exitCode, 0);
    const std::string opt = stage + "/opt/Marlevo/";
    ASSERT_EQ(OpenedFiles(opt + "readme.txt\n"), opt + "readme.txt\n");
    std::filesystem::remove(openLog);
    ASSERT_TRUE(Exists(stage + "/usr/local/share/applications/mimeinfo.cache") ||
                !Exists("/usr/bin/update-desktop-database"))
        << "the desktop's tools made their caches";
    const RunResult removal = Run({"-silent", opt}, false, "", {}, stage + "/usr/local/bin/uninst");
    EXPECT_EQ(removal.exitCode, 0);
    EXPECT_EQ(removal.err, "");
    EXPECT_EQ(Touched(), before) << "machine-wide";
  }
  FreshHome();
  if (!AsUser()) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
  const bool asNobody = geteuid() == 0;
  const std::set<std::string> before = Touched();
  ASSERT_EQ(Run({"-silent"}, asNobody).exitCode, 0);
  ASSERT_EQ(OpenedFiles(dest + "readme.txt\n"), dest + "readme.txt\n");
  std::filesystem::remove(openLog);
  // The user's own folder made read-only: the uninstall opens it up again.
  ASSERT_EQ(chmod((dest + "help").c_str(), 0555), 0);
  const RunResult removal = Run({"-silent"}, asNobody, "",
                                {"XDG_DATA_HOME=" + home + "elsewhere", "XDG_CONFIG_HOME=" + home + "elsewhere"},
                                dest + "uninst");
  EXPECT_EQ(removal.exitCode, 0);
  EXPECT_EQ(removal.err, "");
  EXPECT_EQ(Touched(), before) << "per user";
}

// An installation for every user goes only into a folder that root alone
// can change: otherwise its owner could replace what every user runs.
TEST_F(TandrelTest, MachineWideRefusesAFolderOthersMayChange) {
  if (geteuid() != 0) GTEST_SKIP() << "a machine-wide installation runs as root";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "needs the account nobody";
  StandardSource();
  const std::string opt = stage + "/opt/Marlevo";
  const struct {
    uid_t owner;
    mode_t mode;
    bool refused;
  } cases[] = {{nobody->pw_uid, 0755, true}, {0, 0777, true}, {0, 0775, true}, {0, 0755, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + " " + std::to_string(c.mode));
    FreshHome();
    std::filesystem::create_directories(opt);
    ASSERT_EQ(chown(opt.c_str(), c.owner, 0), 0);
    ASSERT_EQ(chmod(opt.c_str(), c.mode), 0);
    const std::set<std::string> before = Touched();
    const RunResult run = Run({"-silent"}, false);
    if (!c.refused) {
      EXPECT_EQ(run.exitCode, 0);
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("tandrel: Error: The folder " + opt + "/ belongs to another user or may be changed by "
                                   "others"));
    EXPECT_EQ(Touched(), before);
  }
}

}  // namespace
}  // namespace marlevo::installer
