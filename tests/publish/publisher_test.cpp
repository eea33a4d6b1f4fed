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
#include "publish/CertificatePins.h"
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
    if (name == kServerRecordName) {  // kept apart, so the calls show the shop's files
      serverRecord = testing::ReadBytes(localPath);
      return Status::Ok();
    }
    calls.push_back("put " + name);
    if (delay.count()) std::this_thread::sleep_for(delay);
    dropped = false;
    if (++puts == failAtPut) {
      dropped = dropAtFail;
      return Status::Error("the connection was lost.");
    }
    remote[name] = testing::ReadBytes(localPath);
    sent(remote[name].size());
    return Status::Ok();
  }
  // With `staging` set: Stage keeps the bytes aside, Place puts them in
  // place, failing for the name `failPlace`.
  bool CanStage() const override { return staging; }
  Status Stage(const std::string& localPath, const std::string& name,
               const std::function<void(uint64_t)>& sent) override {
    calls.push_back("stage " + name);
    staged[name] = testing::ReadBytes(localPath);
    sent(staged[name].size());
    return Status::Ok();
  }
  Status Place(const std::string& name) override {
    calls.push_back("place " + name);
    const auto it = staged.find(name);
    if (it == staged.end()) return Status::Error("nothing was staged.");
    if (name == failPlace) {
      staged.erase(it);
      return Status::Error("it could not be renamed into place: permission denied.");
    }
    remote[name] = it->second;
    staged.erase(it);
    return Status::Ok();
  }
  Status Remove(const std::string& name) override {
    calls.push_back("remove " + name);
    remote.erase(name);
    return Status::Ok();
  }
  Status List(const std::string& folder, std::vector<std::string>& names, bool& missing) override {
    names.clear();
    missing = false;
    for (const auto& [name, bytes] : remote) names.push_back(name);
    if (!serverRecord.empty()) names.push_back(kServerRecordName);
    return Status::Ok();
  }
  Status Get(const std::string& name, size_t, std::string& bytes) override {
    if (name != kServerRecordName || serverRecord.empty()) return Status::Error("no such file.");
    bytes = serverRecord;
    return Status::Ok();
  }
  std::string AcceptedKey() const override { return acceptedKey; }
  bool Dropped() const override { return dropped; }

  std::vector<std::string> calls;
  std::map<std::string, std::string> remote;
  int puts = 0, failAtPut = 0;
  std::chrono::milliseconds delay{0};
  std::string connectError, acceptedKey;
  std::string serverRecord;  // the list the publish left in the folder
  bool staging = false;
  std::string failPlace;
  // With `dropAtFail` the failing Put is one of a connection the server ended.
  bool dropAtFail = false, dropped = false;
  std::map<std::string, std::string> staged;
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
  second.serverRecord = server.serverRecord;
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

// A transport that can stage sends the entry pages with the other files
// under their temporary names; they go live only after every other file is
// in place, "home.htm" before "index.htm". One that cannot go live keeps
// the old front and is sent again next time, with nothing else.
TEST_F(PublisherTest, StagedEntryPagesGoLiveOnlyAfterTheRestInTheirOrder) {
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"a.htm", "a"}, {"b.htm", "b"}});
  FakeTransport server;
  server.staging = true;
  server.remote["index.htm"] = "the old frame";
  server.failPlace = "home.htm";
  const PublishResult failed = Publish(server);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.uploaded, 2);
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_NE(prompter_.texts[0].find("the file home.htm could not be uploaded: it could not be renamed into place"),
            std::string::npos)
      << prompter_.texts[0];
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect", "put a.htm", "put b.htm", "stage home.htm",
                                                    "stage index.htm", "place home.htm"}));
  EXPECT_EQ(server.remote["index.htm"], "the old frame");
  EXPECT_EQ(server.remote.count("home.htm"), 0u);
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(ManifestPath(project_, target_.Url()), target_.Url(), m).ok());
  EXPECT_EQ(m.files.size(), 2u);
  EXPECT_EQ(m.files.count("home.htm") + m.files.count("index.htm"), 0u);

  server.failPlace.clear();
  server.calls.clear();
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect", "stage home.htm", "stage index.htm", "place home.htm",
                                                    "place index.htm"}));
  EXPECT_EQ(server.remote["home.htm"], "home");
  EXPECT_EQ(server.remote["index.htm"], "frame");
  EXPECT_FALSE(server.serverRecord.empty());
}

// A connection the server ends gives its file back and takes no more; when
// it was the only one, the file and all the rest still go, over a new one.
TEST_F(PublisherTest, TheFilesOfAConnectionTheServerEndedAllGoStill) {
  std::map<std::string, std::string> files{{"index.htm", "frame"}, {"home.htm", "home"}};
  for (int i = 0; i < 20; ++i) files["p" + std::to_string(100 + i) + ".htm"] = "page " + std::to_string(i);
  Build(files);
  FakeTransport server;
  server.failAtPut = 3;
  server.dropAtFail = true;
  const PublishResult r = Publish(server);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(prompter_.texts.empty());
  EXPECT_EQ(r.uploaded, 22);
  for (const auto& [name, bytes] : files) EXPECT_EQ(server.remote[name], bytes) << name;
  const std::vector<std::string> puts = Puts(server);
  ASSERT_GE(puts.size(), 2u);
  EXPECT_EQ(puts[puts.size() - 2], "home.htm");
  EXPECT_EQ(puts.back(), "index.htm");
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
  // The list of what the folder holds goes last, once the shop is complete.
  ASSERT_EQ(order.size(), 63u);
  EXPECT_EQ(order[60], "home.htm");
  EXPECT_EQ(order[61], "index.htm");
  EXPECT_EQ(order[62], kServerRecordName);
  for (const auto& [name, bytes] : files) EXPECT_EQ(remote[name], bytes) << name;
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(plan.manifestPath, target_.Url(), m).ok());
  EXPECT_EQ(m.files.size(), 62u);
}

// The folder on the server is checked, not only the record: another
// project's publish into it, a list gone, leftovers of a cut upload.
TEST_F(PublisherTest, TheServersListDecidesWhenAnotherPublishChangedTheFolder) {
  Build({{"index.htm", "frame A"}, {"home.htm", "home A"}, {"a.htm", "a"}, {"old.htm", "old"}});
  FakeTransport server;
  ASSERT_TRUE(Publish(server).ok);
  ASSERT_FALSE(server.serverRecord.empty());

  // Another project publishes its own shop into the same folder.
  const std::string otherProject = (dir_ / "other.shp").string();
  const fs::path otherOut = dir_ / "other";
  fs::create_directories(otherOut);
  std::vector<std::string> paths;
  for (const auto& [name, bytes] : std::map<std::string, std::string>{{"index.htm", "frame B"}, {"home.htm", "home B"},
                                                                      {"old.htm", "B's own old"}}) {
    testing::WriteBytes(otherOut / name, bytes);
    paths.push_back((otherOut / name).string());
  }
  ASSERT_TRUE(WriteShopFileList(otherOut.string(), paths).ok());
  PublishPlan other;
  ASSERT_TRUE(MakePublishPlan(otherProject, otherOut.string(), target_, other).ok());
  ASSERT_TRUE(RunPublish(other, server, prompter_, nullptr).ok);
  EXPECT_EQ(server.remote["home.htm"], "home B");

  // The first project without "old.htm": by its record nothing but the
  // removal is to do, but the server's list shows another shop. Every page
  // that list does not vouch for goes up again (a.htm too: B's list knows
  // nothing of it); "old.htm" is B's now and stays.
  fs::remove(out_ / "old.htm");
  Build({{"index.htm", "frame A"}, {"home.htm", "home A"}, {"a.htm", "a"}});
  server.remote[".a.htm.marlevo-part"] = "left by a cut upload";
  server.calls.clear();
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect", "remove .a.htm.marlevo-part", "put a.htm",
                                                    "put home.htm", "put index.htm"}));
  EXPECT_EQ(server.remote["home.htm"], "home A");
  EXPECT_EQ(server.remote["index.htm"], "frame A");
  EXPECT_EQ(server.remote["old.htm"], "B's own old");

  // As this project left it: nothing to do, nothing sent.
  server.calls.clear();
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(server.calls, (std::vector<std::string>{"connect"}));

  // The list gone (the folder emptied by hand, say): every file goes up
  // again and nothing is removed.
  server.serverRecord.clear();
  server.remote.clear();
  server.calls.clear();
  ASSERT_TRUE(Publish(server).ok);
  EXPECT_EQ(Puts(server), (std::vector<std::string>{"a.htm", "home.htm", "index.htm"}));
  EXPECT_TRUE(prompter_.texts.empty());
}

TEST_F(PublisherTest, ARefusedConnectionChangesNothingAndAnAcceptedKeyIsKeptWithTheUser) {
  ::setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
  ASSERT_TRUE(ParsePublishTarget("ftps://me@host/www/", target_).ok());
  Build({{"index.htm", "frame"}});
  FakeTransport refused;
  refused.connectError = "the certificate of host is not trusted; the fingerprint of its key is SHA256:abc.";
  EXPECT_FALSE(Publish(refused).ok);
  ASSERT_EQ(prompter_.texts.size(), 1u);
  EXPECT_EQ(prompter_.texts[0], "Could not publish to ftps://me@host/www/: " + refused.connectError);
  EXPECT_FALSE(fs::exists(ManifestPath(project_, target_.Url())));
  EXPECT_FALSE(fs::exists(CertificatePinsPath()));

  FakeTransport accepted;
  accepted.acceptedKey = "SHA256:abc";
  ASSERT_TRUE(Publish(accepted).ok);
  // The key is the user's, in the store under the data folder; the record
  // beside the project does not name it.
  EXPECT_EQ(CertificatePinsPath(), (dir_ / "data/marlevo/ftps-certificates").string());
  std::string pin;
  ASSERT_TRUE(LoadCertificatePin(target_, pin).ok());
  EXPECT_EQ(pin, "SHA256:abc");
  EXPECT_EQ(fs::status(CertificatePinsPath()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(testing::ReadBytes(ManifestPath(project_, target_.Url())).find("SHA256:abc"), std::string::npos);
  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  EXPECT_EQ(plan.pinnedKey, "SHA256:abc");
  ::unsetenv("XDG_DATA_HOME");
}

// The store keeps one key per server and port, and a damaged store is an
// error rather than a forgotten pin.
TEST_F(PublisherTest, CertificatePinsArePerServerAndPort) {
  const std::string path = (dir_ / "pins/ftps-certificates").string();
  PublishTarget a, b, c;
  ASSERT_TRUE(ParsePublishTarget("ftps://u@example.org/www/", a).ok());
  ASSERT_TRUE(ParsePublishTarget("ftps://u@example.org:2121/www/", b).ok());
  ASSERT_TRUE(ParsePublishTarget("ftps://other@[::1]:990/x/", c).ok());
  ASSERT_TRUE(SaveCertificatePin(a, "SHA256:aaa", path).ok());
  ASSERT_TRUE(SaveCertificatePin(c, "SHA256:ccc", path).ok());
  ASSERT_TRUE(SaveCertificatePin(a, "SHA256:a2", path).ok());  // replaces
  std::string key;
  for (const auto& [target, expected] :
       {std::pair{a, "SHA256:a2"}, std::pair{b, ""}, std::pair{c, "SHA256:ccc"}}) {
    ASSERT_TRUE(LoadCertificatePin(target, key, path).ok());
    EXPECT_EQ(key, expected) << target.Url();
  }
  EXPECT_FALSE(SaveCertificatePin(a, "SHA256:bad key\nexample.org:21 SHA256:x", path).ok());
  for (const std::string& damaged : {std::string("example.org:21 SHA256:aaa\n"),
                                     std::string("# marlevo ftps certificates 1\nexample.org:21\n")}) {
    testing::WriteBytes(path, damaged);
    const Status st = LoadCertificatePin(a, key, path);
    EXPECT_FALSE(st.ok()) << damaged;
    EXPECT_NE(st.message().find("is damaged"), std::string::npos);
  }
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

TEST_F(PublisherTest, ManifestsAreKeptPerTargetAndADamagedOneTrustsNothing) {
  const std::string url = target_.Url();
  const std::string path = ManifestPath(project_, url);
  EXPECT_NE(path, ManifestPath(project_, "ftps://me@host/www/"));
  PublishManifest m;
  m.target = url;
  m.files["a name with spaces.htm"] = {12, std::string(64, 'a'), 77, 1700000000123456789};
  ASSERT_TRUE(SaveManifest(path, m).ok());
  PublishManifest back;
  ASSERT_TRUE(LoadManifest(path, url, back).ok());
  EXPECT_EQ(back.files, m.files);
  EXPECT_EQ(back.damage, "");
  EXPECT_EQ(back.files["a name with spaces.htm"].inode, 77u);
  EXPECT_EQ(back.files["a name with spaces.htm"].changeNs, 1700000000123456789);
  // A record of another target says nothing about this one.
  ASSERT_TRUE(LoadManifest(path, "ftp://other/", back).ok());
  EXPECT_TRUE(back.files.empty());
  // A key line, as older records hold, is read and trusts nothing.
  testing::WriteBytes(path, "# marlevo publish manifest 1\ntarget " + url + "\nkey SHA256:stranger\nfile 1 " +
                                std::string(64, 'b') + " 0 0 x.htm\n");
  ASSERT_TRUE(LoadManifest(path, url, back).ok());
  EXPECT_EQ(back.damage, "");
  EXPECT_EQ(back.files.size(), 1u);

  const std::string head = "# marlevo publish manifest 1\ntarget " + url + "\nfile 9 " + std::string(64, 'a') + " 0 0 ";
  for (const std::string& damaged : {std::string(), std::string("something else\n"),
                                     std::string("# marlevo publish manifest 1\nfile 12 abc x.htm\n"),
                                     "# marlevo publish manifest 1\nfile 12 " + std::string(64, 'a') + " 5 x.htm\n",
                                     "# marlevo publish manifest 1\nfile twelve " + std::string(64, 'a') + " x\n",
                                     head + "../secret/keep.txt\n", head + "/home/me/.ssh/authorized_keys\n",
                                     head + "..\n", head + "sub/page.htm\n", head + "win\\page.htm\n",
                                     head + "bell\x07.htm\n", head + "cr.htm\r\n",
                                     // A name with a line break in it: its second half is no line of the record.
                                     head + "keep\n../x\n"}) {
    testing::WriteBytes(path, damaged);
    back.files["left over"] = {};
    const Status st = LoadManifest(path, url, back);
    EXPECT_TRUE(st.ok()) << damaged;
    EXPECT_NE(back.damage.find("is damaged"), std::string::npos) << damaged;
    EXPECT_TRUE(back.files.empty()) << damaged;
  }
}

// A damaged record plans no removal and sends every file, then is replaced
// by a whole one.
TEST_F(PublisherTest, ADamagedRecordRemovesNothingAndSendsEverything) {
  Build({{"index.htm", "frame"}, {"home.htm", "home"}, {"a.htm", "a"}});
  FakeTransport first;
  ASSERT_TRUE(Publish(first).ok);
  const std::string path = ManifestPath(project_, target_.Url());
  std::string record = testing::ReadBytes(path);
  record += "file 9 " + std::string(64, 'a') + " 0 0 ../secret/keep.txt\n";
  testing::WriteBytes(path, record);

  PublishPlan plan;
  ASSERT_TRUE(MakePublishPlan(project_, out_.string(), target_, plan).ok());
  EXPECT_NE(plan.manifest.damage.find("line "), std::string::npos) << plan.manifest.damage;
  EXPECT_TRUE(plan.removals.empty());
  EXPECT_EQ(plan.uploads.size(), 3u);
  FakeTransport second;
  second.remote = first.remote;
  second.remote["../secret/keep.txt"] = "keep";
  ASSERT_TRUE(RunPublish(plan, second, prompter_, nullptr).ok);
  EXPECT_EQ(second.remote.count("../secret/keep.txt"), 1u);
  for (const std::string& c : second.calls) EXPECT_EQ(c.rfind("remove", 0), std::string::npos) << c;
  PublishManifest m;
  ASSERT_TRUE(LoadManifest(path, target_.Url(), m).ok());
  EXPECT_EQ(m.damage, "");
  EXPECT_EQ(m.files.size(), 3u);
}

}  // namespace
}  // namespace marlevo
