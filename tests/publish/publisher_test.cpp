// The publish core against a transport that records what it is asked to do
// and can fail at a chosen file: addresses, the manifest, the plan and the
// order of a publish, and what a failure leaves for the next one.
#include <gtest/gtest.h>
#include <chrono>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "generator/ShopFileList.h"
#include "publish/Publisher.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

struct TargetCase {
  const char* url;
  bool ok;
  PublishProtocol protocol;
  const char* user;
  const char* host;
  int port;
  const char* folder;
  const char* error;  // part of the message when not ok
};

TEST(PublishTargetTest, ParsesTheThreeKindsAndRefusesWhatCannotBeUsed) {
  const TargetCase cases[] = {
      {"sftp://shop@example.com/var/www/", true, PublishProtocol::Sftp, "shop", "example.com", 22, "/var/www/", ""},
      {"SFTP://shop@example.com:2222/www", true, PublishProtocol::Sftp, "shop", "example.com", 2222, "/www/", ""},
      {"ftps://a%40b@[::1]:2121/web%20shop/", true, PublishProtocol::Ftps, "a@b", "::1", 2121, "/web shop/", ""},
      {"ftp://host", true, PublishProtocol::Ftp, "", "host", 21, "/", ""},
      {"sftp://me@host/~/public_html/", true, PublishProtocol::Sftp, "me", "host", 22, "/~/public_html/", ""},
      {"http://host/", false, PublishProtocol::Sftp, "", "", 0, "", "must begin with sftp://"},
      {"host/folder", false, PublishProtocol::Sftp, "", "", 0, "", "must begin with sftp://"},
      {"sftp://me:secret@host/", false, PublishProtocol::Sftp, "", "", 0, "", "holds a password"},
      {"ftp://host:0/", false, PublishProtocol::Sftp, "", "", 0, "", "port must be a number"},
      {"ftp://host:21x/", false, PublishProtocol::Sftp, "", "", 0, "", "port must be a number"},
      {"ftp://host:/", false, PublishProtocol::Sftp, "", "", 0, "", "port must be a number"},
      {"sftp://me@/www/", false, PublishProtocol::Sftp, "", "", 0, "", "names no server"},
      {"sftp://host/www/../etc/", false, PublishProtocol::Sftp, "", "", 0, "", "\"..\""},
      {"sftp://host/a%2Fb/", false, PublishProtocol::Sftp, "", "", 0, "", "not encoded correctly"},
      {"sftp://host/a%zz/", false, PublishProtocol::Sftp, "", "", 0, "", "not encoded correctly"},
      {"sftp://host/a b/", false, PublishProtocol::Sftp, "", "", 0, "", "space"},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.url);
    PublishTarget t;
    const Status st = ParsePublishTarget(c.url, t);
    ASSERT_EQ(st.ok(), c.ok) << st.message();
    if (!c.ok) {
      EXPECT_NE(st.message().find(c.error), std::string::npos) << st.message();
      continue;
    }
    EXPECT_EQ(t.protocol, c.protocol);
    EXPECT_EQ(t.user, c.user);
    EXPECT_EQ(t.host, c.host);
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.folder, c.folder);
    // The normal form reads back as the same target.
    PublishTarget again;
    ASSERT_TRUE(ParsePublishTarget(t.Url(), again).ok()) << t.Url();
    EXPECT_EQ(again.Url(), t.Url());
    EXPECT_EQ(again.folder, t.folder);
    EXPECT_EQ(again.user, t.user);
  }
}

// A transport that keeps the "server" as a map of names to bytes, records
// every call and can fail at the n-th Put (counting from 1).
class FakeTransport : public Transport {
 public:
  Status Connect() override {
    calls.push_back("connect");
    return connectError.empty() ? Status::Ok() : Status::Error(connectError);
  }
  Status Put(const std::string& localPath, const std::string& name,
             const std::function<void(uint64_t)>& sent) override {
    calls.push_back("put " + name);
    if (delay.count()) std::this_thread::sleep_for(delay);
    if (++puts == failAtPut) return Status::Error("the connection was lost.");
    remote[name] = testing::ReadBytes(localPath);
    sent(remote[name].size());
    return Status::Ok();
  }
  Status Remove(const std::string& name) override {
    calls.push_back("remove " + name);
    remote.erase(name);
    return Status::Ok();
  }
  std::string AcceptedKey() const override { return acceptedKey; }

  std::vector<std::string> calls;
  std::map<std::string, std::string> remote;
  int puts = 0, failAtPut = 0;
  std::chrono::milliseconds delay{0};
  std::string connectError, acceptedKey;
};

class Recorder : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string&, MessageIcon, MessageButtons) override {
    texts.push_back(text);
    return MessageAnswer::Ok;
  }
  std::vector<std::string> texts;
};

class PublisherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-publish-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    out_ = dir_ / "shop";
    fs::create_directories(out_);
    project_ = (dir_ / "shop.shp").string();
    ASSERT_TRUE(ParsePublishTarget("sftp://me@host/www/", target_).ok());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the files as a build would and lists them as the build's own.
  void Build(const std::map<std::string, std::string>& files) {
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) {
      testing::WriteBytes(out_ / name, bytes);
      paths.push_back((out_ / name).string());
    }
    ASSERT_TRUE(WriteShopFileList(out_.string(), paths).ok());
  }
  PublishResult Publish(FakeTransport& t) {
    PublishPlan plan;
    const Status st = MakePublishPlan(project_, out_.string(), target_, plan);
    EXPECT_TRUE(st.ok()) << st.message();
    return RunPublish(plan, t, prompter_, nullptr);
  }
  std::vector<std::string> Puts(const FakeTransport& t) {
    std::vector<std::string> out;
    for (const std::string& c : t.calls)
      if (c.rfind("put ", 0) == 0) out.push_back(c.substr(4));
    return out;
  }

  fs::path dir_, out_;
  std::string project_;
  PublishTarget target_;
  Recorder prompter_;
};

// A file written again with the bytes that were published is found the
// same by its hash, and the record takes it as it is now (its inode and
// change time), so the next publish need not read it.
TEST_F(PublisherTest, AMatchingHashRefreshesTheRecordedFile) {
  Build({{"a.htm", "same"}, {"b.htm", "b"}});
  FakeTransport server;
  ASSERT_TRUE(Publish(server).ok);
  fs::remove(out_ / "a.htm");
  Build({{"a.htm", "same"}, {"b.htm", "b"}});
  // Files changed within the last two seconds are not trusted by their times.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  EXPECT_TRUE(plan.nothingToDo());
  PublishManifest saved;
  ASSERT_TRUE(LoadManifest(plan.manifestPath, target_.Url(), saved).ok());
  struct stat st {};
  ASSERT_EQ(::stat((out_ / "a.htm").c_str(), &st), 0);
  ASSERT_EQ(saved.files.count("a.htm"), 1u);
  EXPECT_EQ(saved.files["a.htm"].inode, st.st_ino);
  EXPECT_EQ(saved.files["a.htm"].changeNs, int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec);
  EXPECT_EQ(saved.files["a.htm"].sha256, plan.manifest.files["a.htm"].sha256);
}

TEST_F(PublisherTest, UploadsOnlyWhatChangedEntryPagesLastAndRemovesOnlyItsOwnOldFiles) {
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"b.htm", "b"}, {"a.gif", "GIF"}, {"z.htm", "z"}});
  testing::WriteBytes(out_ / "notes.txt", "the user's own file in the output folder");
  FakeTransport server;
  server.remote["mine.htm"] = "placed on the server by hand";
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(Puts(server), (std::vector<std::string>{"a.gif", "b.htm", "z.htm", "home.htm", "index.htm"}));
  EXPECT_EQ(server.remote.size(), 6u);
  EXPECT_EQ(server.remote["b.htm"], "b");

  // Nothing changed: the plan is empty and nothing connects.
  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  EXPECT_TRUE(plan.nothingToDo());
  EXPECT_EQ(plan.unchanged, 5);

  // One page changes (same length: the hash sees it), one goes away.
  fs::remove(out_ / "z.htm");
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"b.htm", "B"}, {"a.gif", "GIF"}});
  FakeTransport second;
  second.remote = server.remote;
  ASSERT_TRUE(Publish(second).ok);
  EXPECT_EQ(second.calls, (std::vector<std::string>{"connect", "put b.htm", "remove z.htm"}));
  EXPECT_EQ(second.remote["mine.htm"], "placed on the server by hand");
  EXPECT_EQ(second.remote.count("z.htm"), 0u);
  EXPECT_TRUE(prompter_.texts.empty());
}

// A removed file leaves the record: the next publish does not remove it
// again, and the same file brought back later is uploaded, not taken for
// one that is still on the server.
TEST_F(PublisherTest, ARemovedFileLeavesTheRecordSoItReturnsWhenTheShopHasItAgain) {
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"old.htm", "old"}});
  FakeTransport server;
  ASSERT_TRUE(Publish(server).ok);

  fs::remove(out_ / "old.htm");
  Build({{"index.htm", "frame"}, {"home.htm", "home"}});
  server.calls.clear();
  const PublishResult removed = Publish(server);
  ASSERT_TRUE(removed.ok);
  EXPECT_EQ(removed.removed, 1);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect", "remove old.htm"}));
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(ManifestPath(project_, target_.Url()), target_.Url(), m).ok());
  EXPECT_EQ(m.files.count("old.htm"), 0u);
  EXPECT_EQ(m.files.size(), 2u);

  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  EXPECT_TRUE(plan.removals.empty());
  EXPECT_TRUE(plan.nothingToDo());

  // The page comes back with the very bytes it had.
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"old.htm", "old"}});
  server.calls.clear();
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect", "put old.htm"}));
  EXPECT_EQ(server.remote["old.htm"], "old");
}

TEST_F(PublisherTest, AFailureStopsNamesTheFileAndTheNextPublishSendsOnlyTheRest) {
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"a.htm", "a"}, {"b.htm", "b"}, {"c.htm", "c"}});
  FakeTransport server;
  server.failAtPut = 3;
  const PublishResult r = Publish(server);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.uploaded, 2);
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("the file c.htm could not be uploaded: the connection was lost."),
            std::string::npos)
      << prompter_.texts[0];
  // The entry pages were not reached: the old shop's front stays as it was.
  EXPECT_EQ(server.remote.count("index.htm"), 0u);

  PublishManifest m;
  ASSERT_TRUE(LoadManifest(ManifestPath(project_, target_.Url()), target_.Url(), m).ok());
  EXPECT_EQ(m.files.size(), 2u);
  EXPECT_EQ(m.files.count("a.htm") + m.files.count("b.htm"), 2u);

  FakeTransport resumed;
  resumed.remote = server.remote;
  ASSERT_TRUE(Publish(resumed).ok);
  EXPECT_EQ(Puts(resumed), (std::vector<std::string>{"c.htm", "home.htm", "index.htm"}));
  EXPECT_EQ(resumed.remote.size(), 5u);
}

TEST_F(PublisherTest, CancellingStopsSoonWithoutAMessageAndKeepsWhatArrived) {
  std::map<std::string, std::string> files{{"index.htm", "frame"}, {"home.htm", "home"}};
  for (int i = 0; i < 40; ++i) files["p" + std::to_string(100 + i) + ".htm"] = "page";
  Build(files);
  // Cancel is pressed while the first files go up.
  struct CancelSoon : PublishProgress {
    void Update(const PublishCounts&, const std::string&) override {}
    bool Cancelled() override { return ++asked > 1; }
    int asked = 0;
  } progress;
  FakeTransport server;
  server.delay = std::chrono::milliseconds(20);
  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  const PublishResult r = RunPublish(plan, server, prompter_, &progress);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(prompter_.texts.empty());
  EXPECT_LT(server.remote.size(), 40u);
  EXPECT_EQ(server.remote.count("index.htm") + server.remote.count("home.htm"), 0u);
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(plan.manifestPath, target_.Url(), m).ok());
  EXPECT_EQ(m.files.size(), server.remote.size());
}

TEST_F(PublisherTest, SeveralConnectionsShareTheFilesAndTheEntryPagesStillComeLast) {
  std::map<std::string, std::string> files{{"index.htm", "frame"}, {"home.htm", "home"}};
  for (int i = 0; i < 60; ++i) files["p" + std::to_string(100 + i) + ".htm"] = "page " + std::to_string(i);
  Build(files);
  // One server, reached over four connections; every Put is logged in order.
  std::mutex mu;
  std::vector<std::string> order;
  std::map<std::string, std::string> remote;
  struct Connection : FakeTransport {
    std::mutex* mu;
    std::vector<std::string>* order;
    std::map<std::string, std::string>* shared;
    Status Put(const std::string& local, const std::string& name, const std::function<void(uint64_t)>& sent) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::lock_guard<std::mutex> lock(*mu);
      order->push_back(name);
      (*shared)[name] = testing::ReadBytes(local);
      sent((*shared)[name].size());
      ++puts;
      return Status::Ok();
    }
  };
  auto make = [&](const std::string&) {
    auto c = std::make_unique<Connection>();
    c->mu = &mu, c->order = &order, c->shared = &remote;
    return c;
  };
  std::unique_ptr<Connection> first = make("");
  first->acceptedKey = "SHA256:first";
  std::vector<std::string> pins;  // of the further connections, as they were made
  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  const PublishResult r = RunPublish(plan, *first, prompter_, nullptr, [&](const std::string& pin) {
    pins.push_back(pin);
    return std::unique_ptr<Transport>(make(pin));
  }, 4);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.uploaded, 62);
  // Three more connections, each trusting the key the first one accepted.
  EXPECT_EQ(pins, (std::vector<std::string>(3, "SHA256:first")));
  ASSERT_EQ(order.size(), 62u);
  EXPECT_EQ(order[60], "home.htm");
  EXPECT_EQ(order[61], "index.htm");
  for (const auto& [name, bytes] : files) EXPECT_EQ(remote[name], bytes) << name;
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(plan.manifestPath, target_.Url(), m).ok());
  EXPECT_EQ(m.files.size(), 62u);
}

TEST_F(PublisherTest, ARefusedConnectionChangesNothingAndAnAcceptedKeyIsKept) {
  Build({{"index.htm", "frame"}});
  FakeTransport refused;
  refused.connectError = "the host key of host is not known; its fingerprint is SHA256:abc.";
  EXPECT_FALSE(Publish(refused).ok);
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_EQ(prompter_.texts[0], "Could not publish to sftp://me@host/www/: " + refused.connectError);
  EXPECT_FALSE(fs::exists(ManifestPath(project_, target_.Url())));

  FakeTransport accepted;
  accepted.acceptedKey = "SHA256:abc";
  ASSERT_TRUE(Publish(accepted).ok);
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(ManifestPath(project_, target_.Url()), target_.Url(), m).ok());
  EXPECT_EQ(m.pinnedKey, "SHA256:abc");
}

TEST_F(PublisherTest, AShopWithoutItsFileListOrWithAMissingFileIsNotPublished) {
  PublishPlan plan;
  Status st = MakePublishPlan(project_, out_.string(), target_, plan);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.message().find("has not been created completely"), std::string::npos) << st.message();

  Build({{"index.htm", "frame"}, {"home.htm", "home"}});
  fs::remove(out_ / "home.htm");
  st = MakePublishPlan(project_, out_.string(), target_, plan);
  ASSERT_FALSE(st.ok());
  EXPECT_NE(st.message().find("home.htm"), std::string::npos) << st.message();
}

TEST_F(PublisherTest, ManifestsAreKeptPerTargetAndADamagedOneIsRefused) {
  const std::string url = target_.Url();
  const std::string path = ManifestPath(project_, url);
  EXPECT_NE(path, ManifestPath(project_, "ftps://me@host/www/"));
  PublishManifest m;
  m.target = url;
  m.pinnedKey = "SHA256:key";
  m.files["a name with spaces.htm"] = {12, std::string(64, 'a'), 77, 1700000000123456789};
  ASSERT_TRUE(SaveManifest(path, m).ok());
  PublishManifest back;
  ASSERT_TRUE(LoadManifest(path, url, back).ok());
  EXPECT_EQ(back.files, m.files);
  EXPECT_EQ(back.files["a name with spaces.htm"].inode, 77u);
  EXPECT_EQ(back.files["a name with spaces.htm"].changeNs, 1700000000123456789);
  EXPECT_EQ(back.pinnedKey, "SHA256:key");
  // A record of another target says nothing about this one.
  ASSERT_TRUE(LoadManifest(path, "ftp://other/", back).ok());
  EXPECT_TRUE(back.files.empty());

  for (const std::string& damaged : {std::string(), std::string("something else\n"), std::string("# marlevo publish manifest 1\nfile 12 abc x.htm\n"),
                              "# marlevo publish manifest 1\nfile 12 " + std::string(64, 'a') + " 5 x.htm\n",
                              "# marlevo publish manifest 1\nfile twelve " + std::string(64, 'a') + " x\n"}) {
    testing::WriteBytes(path, damaged);
    const Status st = LoadManifest(path, url, back);
    EXPECT_FALSE(st.ok()) << damaged;
    EXPECT_NE(st.message().find("is damaged"), std::string::npos);
  }
}

}  // namespace
}  // namespace marlevo
