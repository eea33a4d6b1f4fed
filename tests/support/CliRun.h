// Helpers of the end-to-end tests that run the real programs: whole-file
// reads and writes, and one shell command run in a folder with its output
// captured.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace marlevo::testing {

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct RunResult {
  int status = -1;  // the exit status, -1 when the command did not end normally
  std::string out, err;
};

// Runs `commandLine` through the shell in `folder`; standard output and
// error are captured through two files there, which are removed again.
inline RunResult RunInFolder(const std::filesystem::path& folder, const std::string& commandLine) {
  const std::string cmd = "cd '" + folder.string() + "' && " + commandLine + " >cli-out.txt 2>cli-err.txt";
  RunResult r;
  const int rc = std::system(cmd.c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.out = ReadBytes(folder / "cli-out.txt");
  r.err = ReadBytes(folder / "cli-err.txt");
  std::filesystem::remove(folder / "cli-out.txt");
  std::filesystem::remove(folder / "cli-err.txt");
  return r;
}

}  // namespace marlevo::testing
