// SFTP uploads with many files in flight over one connection, against a
// real sshd: lanes from several threads at once, each file whole and in
// place under its name, no temporary file left, a refused file named
// without harming the others, and never more lanes than the server takes;
// the folder listed and a file read through the same connection.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "publish/PublishTarget.h"
#include "publish/Transport.h"
#include "publish_servers.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadBytes;
using testing::Shell;
using testing::WriteBytes;

class SftpLanesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-lanes-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / "home/.ssh");
    fs::create_directories(dir_ / "local");
    const fs::path key = dir_ / "home/.ssh/id_ed25519";
    ASSERT_TRUE(Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key.string() + "'"));
    ASSERT_EQ(ssh_.Start(dir_ / "sshd", ReadBytes(key.string() + ".pub")), "");
    ASSERT_TRUE(ParsePublishTarget("sftp://" + testing::SshServer::User() + "@127.0.0.1:" +
                                       std::to_string(ssh_.port()) + (dir_ / "web").string() + "/",
                                   target_)
                    .ok());
  }
  void TearDown() override {
    ssh_.Stop();
    fs::remove_all(dir_);
  }
  std::unique_ptr<Transport> Connected() {
    ConnectOptions options;
    options.sshFolder = (dir_ / "home/.ssh").string();
    const std::string fingerprint = ssh_.Fingerprint();
    options.acceptUnknownKey = [fingerprint](const std::string&, const std::string&, const std::string& fp) {
      return fp == fingerprint;
    };
    std::unique_ptr<Transport> t = MakeSftpTransport(target_, options);
    const Status st = t->Connect();
    EXPECT_TRUE(st.ok()) << st.message();
    return t;
  }

  fs::path dir_;
  testing::SshServer ssh_;
  PublishTarget target_;
};

TEST_F(SftpLanesTest, ManyFilesFromManyThreadsArriveWholeOverOneConnection) {
  std::unique_ptr<Transport> t = Connected();
  ASSERT_TRUE(t && t->HasLanes());
  std::vector<std::unique_ptr<Transport>> lanes;
  while (auto lane = t->Lane()) lanes.push_back(std::move(lane));
  // The server takes many open files, but a bounded number.
  EXPECT_GE(lanes.size() + 1, 8u);
  EXPECT_LE(lanes.size() + 1, static_cast<size_t>(kMostLanes));
  lanes.resize(7);  // eight uploaders with the transport itself

  // Sizes around the write size and the writes kept in flight, and an empty file.
  constexpr int kFiles = 48;
  std::vector<std::string> bytes(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    const size_t size = i == 0 ? 0 : static_cast<size_t>((i * 37813) % (1200 * 1024));
    bytes[i].resize(size);
    for (size_t k = 0; k < size; ++k) bytes[i][k] = static_cast<char>((k * 131 + i) % 251);
    WriteBytes(dir_ / "local" / ("f" + std::to_string(i)), bytes[i]);
  }
  WriteBytes(dir_ / "web/f3", "an older version that is longer than nothing");
  std::atomic<int> next{0}, failures{0};
  std::vector<std::thread> threads;
  std::vector<Transport*> uploaders{t.get()};
  for (auto& l : lanes) uploaders.push_back(l.get());
  for (Transport* u : uploaders)
    threads.emplace_back([&, u] {
      for (int i; (i = next++) < kFiles;) {
        uint64_t last = 0;
        const Status st = u->Put((dir_ / "local" / ("f" + std::to_string(i))).string(), "f" + std::to_string(i),
                                 [&](uint64_t sent) { last = sent; });
        if (!st.ok() || last != bytes[i].size()) ++failures;
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures, 0);
  for (int i = 0; i < kFiles; ++i) EXPECT_EQ(ReadBytes(dir_ / "web" / ("f" + std::to_string(i))), bytes[i]) << i;
  size_t onServer = 0;
  for (auto& e : fs::directory_iterator(dir_ / "web")) {
    ++onServer;
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
  }
  EXPECT_EQ(onServer, static_cast<size_t>(kFiles));

  // A file the server refuses is named; the lane goes on with the next one.
  fs::create_directories(dir_ / "web/taken");
  WriteBytes(dir_ / "web/taken/x", "in the way");
  const Status refused = lanes[0]->Put((dir_ / "local/f1").string(), "taken", [](uint64_t) {});
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.message().find("renamed into place"), std::string::npos) << refused.message();
  EXPECT_TRUE(lanes[0]->Put((dir_ / "local/f2").string(), "after", [](uint64_t) {}).ok());
  EXPECT_EQ(ReadBytes(dir_ / "web/after"), bytes[2]);
  EXPECT_TRUE(lanes[1]->Remove("after").ok());
  EXPECT_TRUE(lanes[1]->Remove("after").ok());  // gone already: no error
  EXPECT_FALSE(fs::exists(dir_ / "web/after"));
  for (auto& e : fs::directory_iterator(dir_ / "web")) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

// The folder's names come in batches of about a hundred, many asked for at
// once; only regular files count, hidden ones among them.
TEST_F(SftpLanesTest, AFolderOfManyFilesIsListedWholeAndOnlyItsFiles) {
  std::unique_ptr<Transport> t = Connected();
  ASSERT_TRUE(t);
  std::vector<std::string> expected;
  for (int i = 0; i < 1234; ++i) {
    expected.push_back("page_" + std::to_string(i) + ".htm");
    WriteBytes(dir_ / "web" / expected.back(), "x");
  }
  expected.push_back(".home.htm.marlevo-part");
  WriteBytes(dir_ / "web" / expected.back(), "cut short");
  fs::create_directories(dir_ / "web/pictures");
  fs::create_symlink(dir_ / "web/page_1.htm", dir_ / "web/a-link");
  std::vector<std::string> names;
  bool missing = true;
  ASSERT_TRUE(t->List("", names, missing).ok());
  EXPECT_FALSE(missing);
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  ASSERT_TRUE(t->List("orders", names, missing).ok());
  EXPECT_TRUE(missing);
  EXPECT_TRUE(names.empty());
  // The pipe is as good as before for the next request.
  ASSERT_TRUE(t->List("pictures", names, missing).ok());
  EXPECT_FALSE(missing);
  EXPECT_TRUE(names.empty());
}

// Reads go out many at once; the bytes come back whole and in order at
// sizes around one read and beyond the reads in flight, and a file over
// the limit is refused, one at the limit is not.
TEST_F(SftpLanesTest, ADownloadIsWholeAtEverySizeAndTheLimitHolds) {
  std::unique_ptr<Transport> t = Connected();
  ASSERT_TRUE(t);
  struct Case {
    size_t size, limit;
    bool taken;
  };
  const Case cases[] = {
      {0, 16, true},
      {1, 1, true},
      {32 * 1024, 1 << 20, true},
      {128 * 1024, 128 * 1024, true},
      {128 * 1024 + 1, 128 * 1024, false},
      {128 * 1024 + 1, 16 << 20, true},
      {3 * 1024 * 1024 + 7, 16 << 20, true},
      {3 * 1024 * 1024 + 7, 3 * 1024 * 1024 + 6, false},
      {5 * 1024 * 1024, 2 * 1024 * 1024, false},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (size_t k = 0; k < c.size; ++k) bytes[k] = static_cast<char>((k * 7919 + c.size) % 253);
    WriteBytes(dir_ / "web/record", bytes);
    std::string got = "left from before";
    const Status st = t->Get("record", c.limit, got);
    EXPECT_EQ(st.ok(), c.taken) << c.size << " bytes, limit " << c.limit << ": " << st.message();
    if (c.taken) {
      EXPECT_TRUE(got == bytes) << c.size << " bytes came back as " << got.size();
    } else {
      EXPECT_NE(st.message().find("larger than"), std::string::npos) << st.message();
    }
  }
  std::string got;
  const Status gone = t->Get("no-such-file", 1 << 20, got);
  EXPECT_FALSE(gone.ok());
  EXPECT_NE(gone.message().find("no such file"), std::string::npos) << gone.message();
  // Nothing is left open on the server: a file can still be replaced and read.
  WriteBytes(dir_ / "local/small", "small");
  ASSERT_TRUE(t->Put((dir_ / "local/small").string(), "record", [](uint64_t) {}).ok());
  ASSERT_TRUE(t->Get("record", 16, got).ok());
  EXPECT_EQ(got, "small");
}

// The target folder is made with every missing folder on the way; a file
// where a folder should be stops the connection with its name.
TEST_F(SftpLanesTest, TheTargetFolderIsMadeOnTheWayAndAFileInTheWayIsNamed) {
  const fs::path deep = dir_ / "web" / "shops" / "spring";
  ASSERT_TRUE(ParsePublishTarget("sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(ssh_.port()) +
                                     deep.string() + "/",
                                 target_)
                  .ok());
  ASSERT_TRUE(Connected());
  EXPECT_TRUE(fs::is_directory(deep));

  WriteBytes(dir_ / "web" / "plain", "a file");
  ASSERT_TRUE(ParsePublishTarget("sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(ssh_.port()) +
                                     (dir_ / "web" / "plain" / "shop").string() + "/",
                                 target_)
                  .ok());
  ConnectOptions options;
  options.sshFolder = (dir_ / "home/.ssh").string();
  const std::string fingerprint = ssh_.Fingerprint();
  options.acceptUnknownKey = [fingerprint](const std::string&, const std::string&, const std::string& fp) {
    return fp == fingerprint;
  };
  const Status st = MakeSftpTransport(target_, options)->Connect();
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find((dir_ / "web" / "plain").string() + " on the server is not a folder"), std::string::npos)
      << st.message();
}

}  // namespace
}  // namespace marlevo
