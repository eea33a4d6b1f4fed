// The tandrel program end to end, in a sandbox: HOME, XDG_* and TANDREL_ROOT
// point into a temporary folder and a fake xdg-open first on PATH records
// what it is asked to open. Per-user runs go unprivileged (as nobody when
// the tests run as root); machine-wide runs need root.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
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
  int exitCode = -1;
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

  // The usual product: a program, a readme opened once, a manual in a
  // subfolder, the uninstall program, and a file without a shortcut.
  void StandardSource() {
    WriteFile(src + "tool.exe", "#!/bin/sh\ntouch \"$HOME/started\"\n", 0755);
    WriteFile(src + "readme.txt", "read me");
    WriteFile(src + "help/manual.pdf", std::string(5000, 'p'), 0640);
    WriteFile(src + "uninst", "#!/bin/sh\n", 0700);
    WriteFile(src + "data.bin", std::string(3000, '\x01'), 0600);
    std::vector<std::string> lines = ListHead("5");
    lines.insert(lines.end(), {"tool.exe", "My Tool", "readme.txt", "EXEC!", "help\\manual.pdf", "Manual", "uninst",
                               "DEINST!", "data.bin", "NEIN!", ""});
    WriteFile(src + "Install.log", ListFile(lines), 0444);
  }

  // Hands a folder to another user, as if that user had unpacked it.
  static void GiveTo(const std::string& folder, uid_t uid, gid_t gid) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      (void)!lchown(entry.path().c_str(), uid, gid);
    (void)!chown(folder.c_str(), uid, gid);
  }

  RunResult Run(const std::vector<std::string>& args, bool unprivileged) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string var = *e;
      const std::string name = var.substr(0, var.find('='));
      if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "HOME" || name == "PATH" ||
          name == "TANDREL_ROOT" || name.rfind("XDG_", 0) == 0)
        continue;
      env.push_back(var);
    }
    env.insert(env.end(), {"HOME=" + home.substr(0, home.size() - 1), "XDG_DATA_HOME=" + home + ".local/share",
                           "XDG_CONFIG_HOME=" + home + ".config", "TANDREL_ROOT=" + stage, "PATH=" + root + "bin:/usr/bin:/bin",
                           "XDG_OPEN_LOG=" + openLog});
    std::vector<std::string> argv;
    if (unprivileged) argv = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    argv.push_back(src + "tandrel");
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<char*> argp, envp;
    for (auto& a : argv) argp.push_back(a.data());
    argp.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string errFile = root + "stderr.txt";
    const pid_t pid = fork();
    if (pid == 0) {
      const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 2);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(null, 1);
      if (chdir(root.c_str()) != 0) _exit(126);
      execve(argp[0], argp.data(), envp.data());
      _exit(127);
    }
    RunResult result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadFile(errFile);
    return result;
  }

  // What the fake xdg-open recorded; it runs detached, so give it a moment.
  std::string OpenedFiles(const std::string& expected) {
    for (int i = 0; i < 200 && ReadFile(openLog) != expected; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    return ReadFile(openLog);
  }

  testing::TempFolder sandbox;
  const std::string root, src, home, stage, desktop, dest, menu, openLog;
};

TEST_F(TandrelTest, PerUserSilentInstallation) {
  StandardSource();
  const bool asNobody = geteuid() == 0;
  uid_t runner = geteuid();
  if (asNobody) {
    const passwd* nobody = getpwnam("nobody");
    const group* nogroup = getgrnam("nogroup");
    if (!nobody || !nogroup || !Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs nobody, nogroup and setpriv";
    runner = nobody->pw_uid;
    GiveTo(home, nobody->pw_uid, nogroup->gr_gid);
    GiveTo(src, nobody->pw_uid, nogroup->gr_gid);
  }
  const RunResult run = Run({"-silent"}, asNobody);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  EXPECT_EQ(ReadFile(dest + "tool.exe"), ReadFile(src + "tool.exe"));
  EXPECT_EQ(ModeOf(dest + "tool.exe"), 0755);
  EXPECT_EQ(OwnerOf(dest + "tool.exe"), runner);
  EXPECT_EQ(ReadFile(dest + "help/manual.pdf"), std::string(5000, 'p'));
  EXPECT_EQ(ModeOf(dest + "help/manual.pdf"), 0640);
  EXPECT_EQ(ModeOf(dest + "uninst"), 0700);
  EXPECT_EQ(ModeOf(dest + "data.bin"), 0600);
  EXPECT_EQ(ReadFile(dest + "readme.txt"), "read me");

  const std::string toolEntry =
      "[Desktop Entry]\nType=Application\nName=My Tool\nExec=\"" + dest + "tool.exe\"\nPath=" + dest + "\n";
  EXPECT_EQ(ReadFile(menu + "My Tool.desktop"), toolEntry);
  EXPECT_EQ(ModeOf(menu + "My Tool.desktop"), 0755);
  EXPECT_EQ(ReadFile(desktop + "My Tool.desktop"), toolEntry);
  EXPECT_THAT(ReadFile(menu + "Manual.desktop"), HasSubstr("\nExec=xdg-open \"" + dest + "help/manual.pdf\"\n"));
  EXPECT_THAT(ReadFile(menu + "Uninstall.desktop"), HasSubstr("\nExec=\"" + dest + "uninst\"\n"));
  EXPECT_FALSE(Exists(desktop + "Manual.desktop"));
  EXPECT_FALSE(Exists(menu + "EXEC!.desktop"));
  EXPECT_FALSE(Exists(menu + "NEIN!.desktop"));
  EXPECT_FALSE(Exists(stage)) << "a per-user installation writes nothing machine-wide";

  EXPECT_EQ(OpenedFiles(dest + "readme.txt\n"), dest + "readme.txt\n");
  EXPECT_FALSE(Exists(home + "started")) << "silent mode starts nothing";
}

TEST_F(TandrelTest, MachineWideSilentInstallation) {
  if (geteuid() != 0) GTEST_SKIP() << "a machine-wide installation runs as root";
  StandardSource();
  const RunResult run = Run({"-silent"}, false);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  const std::string opt = stage + "/opt/Marlevo/";
  const std::string bin = stage + "/usr/local/bin/";
  EXPECT_EQ(ReadFile(opt + "tool.exe"), ReadFile(src + "tool.exe"));
  EXPECT_EQ(ModeOf(opt + "tool.exe"), 0755);
  EXPECT_EQ(ModeOf(opt + "help/manual.pdf"), 0640);
  EXPECT_FALSE(Exists(opt + "uninst"));
  EXPECT_EQ(ModeOf(bin + "uninst"), 0700);
  EXPECT_EQ(ReadFile(stage + "/var/lib/tandrel/uninstall/Marlevo"),
            "DisplayName=Marlevo\nUninstallString=" + bin + "uninst \"" + opt + "\"\n");
  EXPECT_FALSE(Exists(menu + "Uninstall.desktop"));
  EXPECT_THAT(ReadFile(menu + "My Tool.desktop"), HasSubstr("\nExec=\"" + opt + "tool.exe\"\n"));
  EXPECT_TRUE(Exists(desktop + "My Tool.desktop"));
  EXPECT_FALSE(Exists(dest)) << "nothing in the per-user place";
  EXPECT_EQ(OpenedFiles(opt + "readme.txt\n"), opt + "readme.txt\n");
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
  lines.insert(lines.end(), {"gone.txt", "NEIN!", "here.txt", "NEIN!", ""});
  WriteFile(src + "Install.log", ListFile(lines));
  const RunResult run = Run({"-silent"}, false);
  const std::string target = (geteuid() == 0 ? stage + "/opt/Marlevo/" : dest);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "tandrel: Error: Error while copying the file  " + src + "gone.txt  to  " + target + "gone.txt !\n");
  EXPECT_EQ(ReadFile(target + "here.txt"), "here") << "the installation goes on";
}

}  // namespace
}  // namespace marlevo::installer
