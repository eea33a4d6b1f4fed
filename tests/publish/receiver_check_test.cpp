/*
 * Runs CheckOrderReceiver against real local HTTP servers and compares the returned status with
 * what each web space serves. Every case gets its own PhpServer, which writes the files to a new
 * folder, serves them from a child process and is torn down before the next case starts. The last
 * check goes to a port where no server was started.
 */
#include "publish/ReceiverCheck.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "publish_servers.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

// PHP's own server on a web space of `files` (name, content).
class PhpServer {
 public:
  explicit PhpServer(const std::vector<std::pair<std::string, std::string>>& files) {
    // The process id keeps test programs running side by side apart, the counter keeps servers
    // within one program apart: the first folder ends in "-1", the next in "-2".
    root_ = fs::temp_directory_path() / ("marlevo-check-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
    fs::create_directories(root_);
    // The temporary stream closes at the end of the statement, so each file is complete on disk
    // before the server starts.
    for (const auto& [name, text] : files) std::ofstream(root_ / name) << text;
    port_ = testing::FreePort();
    pid_ = ::fork();
    if (pid_ == 0) {
      // execlp returns only when php could not be started; _exit then ends the child without
      // running the exit handlers it inherited from the test program.
      const std::string at = "127.0.0.1:" + std::to_string(port_);
      ::execlp("php", "php", "-S", at.c_str(), "-t", root_.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // Up once it answers anything at all.
    for (int i = 0; i < 100; ++i) {
      // The check itself is the probe: a 404 or a foreign page also ends the wait. The pauses add
      // up to at most 100 x 50 ms = 5 seconds, after which the constructor returns regardless.
      if (CheckOrderReceiver(Url(), 1).message().find("could not be reached") == std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  // Waiting for the child reaps it and ensures that it has ended before its folder is deleted.
  ~PhpServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    fs::remove_all(root_);
  }
  // Ends in a slash because the test appends "order.php?ticket" directly.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  static inline int count_ = 0;
  fs::path root_;
  int port_ = 0;
  pid_t pid_ = -1;
};

// What the check says of each answer a web space can give to
// order.php?ticket, against PHP's own server.
TEST(ReceiverCheck, NamesWhatTheWebSpaceAnswered) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* says;  // "" for a receiver that answers
  } cases[] = {
      {"a working receiver",
       {{"order.php", "<?php header('Content-Type: application/json'); "
                      "echo '{\"receiver\":\"marlevo-order\",\"ticket\":\"1.ab.cd\",\"copy\":true}';"}},
       ""},
      {"a receiver without its folder",
       {{"order.php", "<?php http_response_code(503); "
                      "echo '{\"receiver\":\"marlevo-order\",\"ok\":false,\"reason\":\"down\",\"fallback\":true}';"}},
       "cannot keep its folder for tickets (HTTP 503)"},
      {"no order.php", {{"index.htm", "<p>shop</p>"}}, "is not on the web space (HTTP 404)"},
      {"a page of the host", {{"order.php", "<?php echo '<html>Parked domain</html>';"}}, "does not answer as the receiver (HTTP 200)"},
  };
  for (const Case& c : cases) {
    PhpServer php(c.files);
    const Status st = CheckOrderReceiver(php.Url());
    if (*c.says == '\0') {
      EXPECT_TRUE(st.ok()) << c.what << ": " << st.message();
    } else {
      EXPECT_FALSE(st.ok()) << c.what;
      EXPECT_NE(st.message().find(c.says), std::string::npos) << c.what << ": " << st.message();
      // A failure must also carry the full address that was asked, not just the reason.
      EXPECT_NE(st.message().find(php.Url() + "order.php?ticket"), std::string::npos) << st.message();
    }
  }
  // Nobody listening at all.
  const Status none = CheckOrderReceiver("http://127.0.0.1:" + std::to_string(testing::FreePort()) + "/", 5);
  EXPECT_NE(none.message().find("could not be reached"), std::string::npos) << none.message();
}

}  // namespace
}  // namespace marlevo
