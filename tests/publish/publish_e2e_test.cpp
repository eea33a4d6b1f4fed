// marlevo --publish end to end: the demo shop published to real servers
// that the test starts on 127.0.0.1 (sshd for SFTP, Debian's vsftpd in its
// stock TLS settings for FTPS, a small FTP server for plain FTP and its
// faults), checked on the server's disk file by file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "publish/Manifest.h"
#include "tests/publish/publish_servers.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadBytes;
using testing::RunResult;
using testing::Shell;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The number of files a publish says it uploaded, or -1.
int UploadedCount(const std::string& out) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(": (\\d+) files? \\([^)]*\\) uploaded"))) return -1;
  return std::stoi(m[1]);
}

class PublishFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-publish-e2e-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    fs::create_directories(dir_ / "home/.ssh");
    ::chmod((dir_ / "home/.ssh").c_str(), 0700);
    ASSERT_TRUE(Shell("MARLEVO='" + std::string(MARLEVO_EXE) + "' SHOP_SETTINGS='" + MARLEVO_SHOP_SETTINGS + "' '" +
                      MARLEVO_SOURCE_DIR + "/scripts/build-demo.sh' '" + Shop().string() + "' >/dev/null"));
    ASSERT_TRUE(fs::exists(Shop() / "index.htm"));
  }
  void TearDown() override {
    ssh_.Stop();
    ftp_.Stop();
    vsftpd_.Stop();
    fs::remove_all(dir_);
  }

  fs::path Shop() const { return dir_ / "shop"; }
  std::string Project() const { return (Shop() / "demo-project/demo.shp").string(); }

  RunResult Marlevo(const std::string& args, const std::string& env = "") {
    return testing::RunInFolder(dir_, "env -u SSH_AUTH_SOCK -u XDG_DATA_HOME HOME='" + (dir_ / "home").string() + "' LC_ALL=C " + env +
                                          " '" + MARLEVO_EXE + "' " + args);
  }
  RunResult Publish(const std::string& extra = "", const std::string& env = "") {
    return Marlevo("--publish '" + Project() + "' --output shop --to '" + url_ + "' " + extra,
                   "MARLEVO_PUBLISH_PASSWORD=" + password_ + " " + env);
  }
  std::string Accept() const { return key_.empty() ? "" : "--accept-host-key " + key_; }

  // Builds the demo shop again from its catalogue after `edit` changed it.
  void Rebuild(const std::function<void(std::string&)>& edit) {
    std::string csv = ReadBytes(std::string(MARLEVO_SOURCE_DIR) + "/examples/demo-catalogue.csv");
    edit(csv);
    testing::WriteBytes(dir_ / "catalogue.csv", csv);
    const std::string templates = std::string(MARLEVO_SOURCE_DIR) + "/template";
    ASSERT_EQ(Marlevo("--import-csv catalogue.csv '" + Project() + "'").status, 0);
    const RunResult r = Marlevo("--create-shop '" + Project() + "' --output shop --templates '" + templates + "'");
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // The shop as its build lists it: name -> bytes.
  std::map<std::string, std::string> ShopFiles() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : Lines(ReadBytes(Shop() / ".marlevo-shop-files")))
      if (!name.empty() && name[0] != '#') files[name] = ReadBytes(Shop() / name);
    return files;
  }
  // The files on the server: name -> bytes.
  std::map<std::string, std::string> RemoteFiles() const {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(remote_, ec))
      if (e.path().filename() != kServerRecordName) files[e.path().filename().string()] = ReadBytes(e.path());
    return files;
  }
  std::map<std::string, ino_t> RemoteInodes() const {
    std::map<std::string, ino_t> inodes;
    for (auto& e : fs::directory_iterator(remote_)) {
      if (e.path().filename() == kServerRecordName) continue;
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      inodes[e.path().filename().string()] = st.st_ino;
    }
    return inodes;
  }
  // Every file of the shop is on the server byte for byte; `extra` names
  // what the server may hold besides.
  void ExpectServerHoldsShop(const std::set<std::string>& extra = {}) {
    std::map<std::string, std::string> remote = RemoteFiles();
    for (const std::string& name : extra) {
      EXPECT_EQ(remote.count(name), 1u) << name;
      remote.erase(name);
    }
    const std::map<std::string, std::string> shop = ShopFiles();
    EXPECT_EQ(remote.size(), shop.size());
    for (const auto& [name, bytes] : shop) EXPECT_TRUE(remote.count(name) && remote[name] == bytes) << name;
  }
  // The temporary files of interrupted uploads on the server.
  std::set<std::string> PartFiles() const {
    std::set<std::string> names;
    for (const auto& [name, bytes] : RemoteFiles())
      if (name.find(".marlevo-part") != std::string::npos) names.insert(name);
    return names;
  }
  // The names the manifest beside the project lists.
  std::set<std::string> ManifestNames() const {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(Shop() / "demo-project")) {
      if (e.path().filename().string().rfind("demo.shp.publish-", 0) != 0) continue;
      for (const std::string& line : Lines(ReadBytes(e.path()))) {
        if (line.rfind("file ", 0) != 0) continue;
        // file SIZE SHA256 INODE CHANGE NAME
        size_t sp = 4;
        for (int field = 0; field < 4; ++field) sp = line.find(' ', sp + 1);
        names.insert(line.substr(sp + 1));
      }
    }
    return names;
  }

  // The record beside the project for a target.
  std::string ManifestPathFor(const std::string& url) const { return ManifestPath(Project(), url); }

  void StartSftp(const std::string& keyType) {
    const fs::path key = dir_ / "home/.ssh" / ("id_" + keyType);
    ASSERT_TRUE(Shell("ssh-keygen -q -t " + keyType + " -N '' -f '" + key.string() + "'"));
    const std::string started = ssh_.Start(dir_ / "sshd", ReadBytes(key.string() + ".pub"));
    ASSERT_EQ(started, "");
    remote_ = dir_ / "web";
    url_ = "sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(ssh_.port()) + remote_.string() + "/";
    key_ = ssh_.Fingerprint();
    ASSERT_EQ(key_.rfind("SHA256:", 0), 0u);
  }
  // FTPS is vsftpd's, for its anonymous user; plain FTP the small server's.
  void StartFtp(bool tls, int stopAfter = 0, int port = 0) {
    fs::create_directories(dir_ / "ftproot");
    remote_ = dir_ / "ftproot/web";
    if (tls) {
      if (key_.empty()) key_ = testing::MakeCertificate(dir_ / "cert.pem");
      const std::string started = vsftpd_.Start(dir_ / "ftproot", "web", (dir_ / "cert.pem").string(), port);
      if (started.rfind("skip: ", 0) == 0) GTEST_SKIP() << started.substr(6);
      ASSERT_EQ(started, "");
      url_ = "ftps://127.0.0.1:" + std::to_string(vsftpd_.port()) + "/web/";
      password_ = "";
      return;
    }
    ASSERT_EQ(ftp_.Start(dir_ / "ftproot", "", stopAfter, port), "");
    url_ = "ftp://shop@127.0.0.1:" + std::to_string(ftp_.port()) + "/web/";
    password_ = "secret";
  }
  void StartServer(const std::string& kind, int stopAfter = 0) {
    if (kind == "sftp") StartSftp("rsa");
    else StartFtp(kind == "ftps", stopAfter);
  }

  fs::path dir_, remote_;
  std::string url_, key_, password_;
  testing::SshServer ssh_;
  testing::FtpServer ftp_;
  testing::VsftpdServer vsftpd_;
};

// Standard output holds only the program's own result lines, never what
// the transfer library prints by itself.
void ExpectOnlyOwnLines(const std::string& out) {
  for (const std::string& line : Lines(out))
    EXPECT_TRUE(line.rfind("Published to ", 0) == 0 || line.rfind("Nothing to publish: ", 0) == 0) << line;
}

class PublishEndToEndTest : public PublishFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(PublishEndToEndTest, FirstPublishThenNothingThenOnlyTheChangedPagesThenTheDeletedPageGoes) {
  StartServer(GetParam());
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  const std::string kind = GetParam();

  // An unknown server key is refused without --accept-host-key.
  if (!key_.empty()) {
    const RunResult r = Publish();
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(key_), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("publish again with --accept-host-key " + key_), std::string::npos) << r.err;
    EXPECT_TRUE(RemoteFiles().empty());
  }

  // A wrong password: exit 1, a message, nothing on the server (vsftpd's
  // anonymous user takes any password).
  if (kind != "ftps") {
    const std::string goodPassword = password_;
    password_ = "wrong";
    // Without keys SFTP has only the password to try.
    if (kind == "sftp") fs::rename(dir_ / "home/.ssh/id_rsa", dir_ / "id_rsa");
    const RunResult r = Publish(Accept());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("refused the user name or the password"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("wrong"), std::string::npos) << "the password is never shown: " << r.err;
    EXPECT_TRUE(RemoteFiles().empty());
    if (kind == "sftp") fs::rename(dir_ / "id_rsa", dir_ / "home/.ssh/id_rsa");
    password_ = goodPassword;
  }
  // The first publish uploads every file of the shop byte for byte.
  RunResult r = Publish(Accept());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(UploadedCount(r.out), static_cast<int>(ShopFiles().size())) << r.out;
  ExpectServerHoldsShop();
  ExpectOnlyOwnLines(r.out);
  EXPECT_TRUE(fs::exists(remote_ / kServerRecordName));
  if (kind == "ftp") EXPECT_NE(r.err.find("the password travels in clear"), std::string::npos) << r.err;
  else EXPECT_EQ(r.err, "");

  // The second uploads nothing and says so; the key is known by now.
  r = Publish();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Nothing to publish"), std::string::npos) << r.out;

  // One price change: only the pages that changed go up.
  const std::map<std::string, std::string> before = ShopFiles();
  const std::map<std::string, ino_t> inodesBefore = RemoteInodes();
  Rebuild([](std::string& csv) { csv.replace(csv.find("\"6.90\""), 6, "\"8.90\""); });
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  std::set<std::string> changed;
  for (const auto& [name, bytes] : ShopFiles())
    if (!before.count(name) || before.at(name) != bytes) changed.insert(name);
  ASSERT_FALSE(changed.empty());
  EXPECT_LT(changed.size(), before.size() / 2);
  const RunResult dry = Publish("--dry-run");
  EXPECT_EQ(dry.status, 0) << dry.err;
  std::set<std::string> planned;
  for (const std::string& line : Lines(dry.out))
    if (line.rfind("upload ", 0) == 0) planned.insert(line.substr(7, line.find(" (") - 7));
  EXPECT_EQ(planned, changed);
  EXPECT_EQ(RemoteInodes(), inodesBefore) << "a dry run touches nothing";

  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(UploadedCount(r.out), static_cast<int>(changed.size())) << r.out;
  ExpectServerHoldsShop();
  for (const auto& [name, inode] : RemoteInodes()) {
    const auto old = inodesBefore.find(name);
    EXPECT_EQ(old == inodesBefore.end() || old->second != inode, changed.count(name) == 1) << name;
  }

  // A deleted product's page is removed; a file placed by hand stays.
  testing::WriteBytes(remote_ / "mine.txt", "placed on the server by hand");
  const std::map<std::string, std::string> listed = ShopFiles();
  Rebuild([](std::string& csv) {
    const size_t at = csv.find("\"Product\";\"Peppermint leaves\"");
    csv.erase(at, csv.find('\n', at) + 1 - at);
  });
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  std::set<std::string> gone;
  for (const auto& [name, bytes] : listed)
    if (!ShopFiles().count(name)) gone.insert(name);
  ASSERT_FALSE(gone.empty());
  for (const std::string& name : gone) EXPECT_TRUE(fs::exists(Shop() / name)) << "the output folder keeps " << name;
  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(std::to_string(gone.size()) + " removed"), std::string::npos) << r.out;
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(remote_ / name)) << name;
  ExpectServerHoldsShop({"mine.txt"});
  EXPECT_EQ(ReadBytes(remote_ / "mine.txt"), "placed on the server by hand");
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishEndToEndTest, ::testing::Values("sftp", "ftps", "ftp"),
                         [](const auto& info) { return info.param; });

class PublishServerTest : public PublishFixture {};

TEST_F(PublishServerTest, AnEd25519KeyLogsInAndAChangedHostKeyIsAlwaysRefused) {
  StartSftp("ed25519");
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  // A fingerprint that is not the server's accepts nothing.
  RunResult r = Publish("--accept-host-key SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not known"), std::string::npos) << r.err;
  r = Publish(Accept());
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectServerHoldsShop();
  EXPECT_NE(ReadBytes(dir_ / "home/.ssh/known_hosts").find("ssh-ed25519"), std::string::npos);

  // The same server address with another host key.
  const int port = ssh_.port();
  ssh_.Stop();
  fs::remove(dir_ / "sshd/host_ed25519");
  fs::remove(dir_ / "sshd/host_ed25519.pub");
  ASSERT_EQ(ssh_.Start(dir_ / "sshd", ReadBytes(dir_ / "home/.ssh/id_ed25519.pub"), port), "");
  Rebuild([](std::string& csv) { csv.replace(csv.find("\"6.90\""), 6, "\"9.90\""); });
  r = Publish("--accept-host-key " + ssh_.Fingerprint());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has CHANGED"), std::string::npos) << r.err;
  EXPECT_EQ(UploadedCount(r.out), -1);
}

// known_hosts names the server with a key of one type and the server shows
// one of another type: that is no unknown server to be accepted by the
// user, even with the shown key's own fingerprint.
TEST_F(PublishServerTest, AKnownHostShowingAKeyOfAnotherTypeIsRefused) {
  const fs::path clientKey = dir_ / "home/.ssh/id_ed25519";
  ASSERT_TRUE(Shell("ssh-keygen -q -t ed25519 -N '' -f '" + clientKey.string() + "'"));
  remote_ = dir_ / "web";
  const struct {
    const char* known;
    const char* shown;
  } cases[] = {{"ed25519", "rsa"}, {"rsa", "ed25519"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.known) + " known, " + c.shown + " shown");
    // The known key: a server's public key in known_hosts, as ssh writes it.
    ssh_.hostKeyType = c.known;
    ASSERT_EQ(ssh_.Start(dir_ / ("sshd-" + std::string(c.known)), ReadBytes(clientKey.string() + ".pub")), "");
    const int port = ssh_.port();
    const std::string knownLine = "[127.0.0.1]:" + std::to_string(port) + " " + ReadBytes(ssh_.HostKey().string() + ".pub");
    ssh_.Stop();
    testing::WriteBytes(dir_ / "home/.ssh/known_hosts", knownLine);

    ssh_.hostKeyType = c.shown;
    ASSERT_EQ(ssh_.Start(dir_ / ("sshd-" + std::string(c.shown)), ReadBytes(clientKey.string() + ".pub"), port), "");
    url_ = "sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(port) + remote_.string() + "/";
    const RunResult r = Publish("--accept-host-key " + ssh_.Fingerprint());
    ssh_.Stop();
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("shows a key of another type (" + ssh_.Fingerprint() + ")"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Publishing is refused"), std::string::npos) << r.err;
    EXPECT_TRUE(RemoteFiles().empty());
    EXPECT_EQ(ReadBytes(dir_ / "home/.ssh/known_hosts"), knownLine) << "the refused key is not added";
  }
}

TEST_F(PublishServerTest, AnFtpsCertificateOnceAcceptedIsPinnedAndAnotherOneIsRefused) {
  StartFtp(true);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  ASSERT_EQ(Publish(Accept()).status, 0);
  // The pinned key is enough from now on.
  Rebuild([](std::string& csv) { csv.replace(csv.find("\"6.90\""), 6, "\"7.90\""); });
  RunResult r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectServerHoldsShop();

  // The same address with a new certificate.
  const int port = vsftpd_.port();
  vsftpd_.Stop();
  const std::string newKey = testing::MakeCertificate(dir_ / "cert.pem");
  ASSERT_NE(newKey, key_);
  StartFtp(true, 0, port);
  Rebuild([](std::string& csv) { csv.replace(csv.find("\"6.90\""), 6, "\"9.90\""); });
  r = Publish("--accept-host-key " + newKey);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has CHANGED"), std::string::npos) << r.err;
  EXPECT_NE(RemoteFiles(), ShopFiles());
  // The accepted key is the user's, never the project's.
  const fs::path pins = dir_ / "home/.local/share/marlevo/ftps-certificates";
  EXPECT_NE(ReadBytes(pins).find(key_), std::string::npos);
  EXPECT_EQ(fs::status(pins).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  for (auto& e : fs::directory_iterator(Shop() / "demo-project"))
    EXPECT_EQ(ReadBytes(e.path()).find(key_.substr(7)), std::string::npos) << e.path();
}

// A record written by someone else names this very server's key: that
// trusts nothing. The certificate is refused until it is accepted here.
TEST_F(PublishServerTest, AStrangersKeyInTheRecordTrustsNoServer) {
  StartFtp(true);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  const std::string record = ManifestPathFor(url_);
  testing::WriteBytes(record, "# marlevo publish manifest 1\ntarget " + url_ + "\nkey " + key_ + "\n");
  RunResult r = Publish();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not trusted"), std::string::npos) << r.err;
  EXPECT_TRUE(RemoteFiles().empty());
  r = Publish(Accept());
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectServerHoldsShop();
}

// The record beside the project names files outside the shop's folder: it
// is damaged, the publish says so, sends the whole shop and removes nothing.
class PublishDamagedRecordTest : public PublishFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(PublishDamagedRecordTest, NothingOutsideTheShopFolderIsRemoved) {
  StartServer(GetParam());
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  ASSERT_EQ(Publish(Accept()).status, 0);
  const fs::path outside = remote_.parent_path() / "secret/keep.txt";
  fs::create_directories(outside.parent_path());
  const std::string hash = " " + std::string(64, '0') + " 0 0 ";
  for (const std::string& bad : {"file 9" + hash + "../secret/keep.txt\n", "file 9" + hash + outside.string() + "\n",
                                 "file 9" + hash + "keep\n../secret/keep.txt\n"}) {
    SCOPED_TRACE(bad);
    testing::WriteBytes(outside, "keep me");
    const std::string record = ManifestPathFor(url_);
    testing::WriteBytes(record, ReadBytes(record) + bad);
    const RunResult r = Publish();
    EXPECT_NE(r.err.find("is damaged"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing on the server is removed"), std::string::npos) << r.err;
    EXPECT_EQ(UploadedCount(r.out), static_cast<int>(ShopFiles().size())) << r.out;
    EXPECT_NE(r.out.find(" 0 removed"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(outside), "keep me");
    ExpectServerHoldsShop();
    EXPECT_EQ(ReadBytes(record).find("../"), std::string::npos) << "a whole record replaces the damaged one";
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishDamagedRecordTest, ::testing::Values("sftp", "ftps"),
                         [](const auto& info) { return info.param; });

// Another project published into the same folder, then this one again:
// the server's list shows the folder changed, and this shop comes back.
TEST_F(PublishServerTest, AnotherProjectInTheSameFolderThenThisOneAgainBringsThisShopBack) {
  StartFtp(true);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  ASSERT_EQ(Publish(Accept()).status, 0);
  const std::map<std::string, std::string> first = ShopFiles();

  // The other project: a copy of this one with other prices and names, its own shop folder.
  const fs::path other = dir_ / "other";
  fs::copy(Shop() / "demo-project", other, fs::copy_options::recursive);
  for (auto& e : fs::directory_iterator(other))
    if (e.path().filename().string().rfind("demo.shp.publish-", 0) == 0) fs::remove(e.path());
  std::string csv = ReadBytes(std::string(MARLEVO_SOURCE_DIR) + "/examples/demo-catalogue.csv");
  for (size_t at = 0; (at = csv.find("\"6.90\"", at)) != std::string::npos;) csv.replace(at, 6, "\"1.00\"");
  csv.replace(csv.find("Morning green tea"), 17, "Evening black tea");
  testing::WriteBytes(dir_ / "other.csv", csv);
  const std::string project = (other / "demo.shp").string();
  ASSERT_EQ(Marlevo("--import-csv other.csv '" + project + "'").status, 0);
  ASSERT_EQ(Marlevo("--create-shop '" + project + "' --output shop2 --templates '" + MARLEVO_SOURCE_DIR + "/template'")
                .status,
            0);
  RunResult r = Marlevo("--publish '" + project + "' --output shop2 --to '" + url_ + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  size_t replaced = 0;
  for (const auto& [name, bytes] : RemoteFiles()) replaced += first.count(name) && first.at(name) != bytes;
  EXPECT_GT(replaced, 0u) << "the other shop replaced pages of this one";

  // This project's record still says the server holds its shop.
  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("Nothing to publish"), std::string::npos) << r.out;
  EXPECT_GT(UploadedCount(r.out), 0) << r.out;
  const std::map<std::string, std::string> remote = RemoteFiles();
  for (const auto& [name, bytes] : first) EXPECT_TRUE(remote.count(name) && remote.at(name) == bytes) << name;
  r = Publish();
  EXPECT_NE(r.out.find("Nothing to publish"), std::string::npos) << r.out;
}

// A shop of 1,000 products goes to vsftpd in its stock TLS settings in one
// publish, every file byte for byte.
TEST_F(PublishServerTest, AThousandProductShopArrivesInOnePublishOnStockVsftpd) {
  StartFtp(true);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  Rebuild([](std::string& csv) {
    csv += "\"Group\";\"Many\"\n";
    for (int i = 0; i < 1000; ++i)
      csv += "\"Product\";\"Item " + std::to_string(i) + "\";\"<p>" + std::string(200 + i % 300, 'x') +
             "</p>\";\"Short\";\"M-" + std::to_string(i) + "\";\"pictures/tea-green.png\";\"pictures/tea-green.png\";\"" +
             std::to_string(1 + i % 90) + ".50\";\"19.00\"\n";
    csv += "\"GroupUP\"\n";
  });
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_GT(ShopFiles().size(), 2000u);
  const RunResult r = Publish(Accept());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(UploadedCount(r.out), static_cast<int>(ShopFiles().size())) << r.out;
  ExpectServerHoldsShop();
  ExpectOnlyOwnLines(r.out);
}

TEST_F(PublishServerTest, TheAddressComesFromTheProjectAndAMissingOrBadOneIsAUsageError) {
  RunResult r = Marlevo("--publish '" + Project() + "' --output shop");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("The project names no address to publish to"), std::string::npos) << r.err;
  r = Marlevo("--publish '" + Project() + "' --output shop --to 'sftp://me:pw@host/x/'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("holds a password"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("pw@"), std::string::npos) << "no password is repeated: " << r.err;
  r = Marlevo("--create-shop '" + Project() + "' --to sftp://host/");
  EXPECT_EQ(r.status, 2);

  // The project's own address; a dry run connects to nothing.
  ShopProject project;
  ASSERT_TRUE(openfile(project, Project(), nullptr).ok());
  project.Extensions.Set("publish.url", "ftps://shop@127.0.0.1:1/www/");
  ASSERT_TRUE(savefile(project, Project(), nullptr).ok());
  r = Marlevo("--publish '" + Project() + "' --output shop --dry-run");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Dry run for ftps://shop@127.0.0.1:1/www/: " + std::to_string(ShopFiles().size()) + " files"),
            std::string::npos)
      << r.out;
}

// The server goes away in the middle of a publish; the next publish
// completes the shop and uploads only what was missing.
class PublishFaultTest : public PublishFixture, public ::testing::WithParamInterface<std::string> {};

TEST_P(PublishFaultTest, AServerStoppedMidwayThenTheNextPublishSendsOnlyWhatIsMissing) {
  const std::string kind = GetParam();
  const size_t total = ShopFiles().size();
  int port = 0;
  RunResult r;
  if (kind == "sftp") {
    // Behind a slow line the publish is still busy when ten files have
    // been begun, however fast the machine and however many requests it
    // keeps in flight.
    ssh_.slowLine = true;
    StartSftp("rsa");
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
    port = ssh_.port();
    // Stops sshd and its sessions once ten files have been begun. The
    // uploads run side by side, so their renames into place may all still
    // be on their way then: files under their temporary names count too.
    std::atomic<bool> done{false};
    std::thread killer([&] {
      while (!done) {
        size_t arrived = 0;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(remote_, ec))
          if (e.path().filename() != ".marlevo-published") ++arrived;
        if (arrived >= 10) {
          ssh_.Stop();
          return;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    });
    r = Publish(Accept());
    done = true;
    killer.join();
  } else {
    StartFtp(false, 10);
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
    port = ftp_.port();
    r = Publish();
    EXPECT_TRUE(ftp_.WaitForExit(10));
  }
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.err.find("stopped: the file "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("publish again to send the rest"), std::string::npos) << r.err;

  // The manifest lists only files that really arrived, each whole.
  const std::set<std::string> recorded = ManifestNames();
  const std::map<std::string, std::string> shop = ShopFiles();
  const std::map<std::string, std::string> remote = RemoteFiles();
  // FTP's server stops after ten whole files; over SFTP the cut may come
  // before the first rename.
  if (kind != "sftp") EXPECT_GE(recorded.size(), 1u);
  EXPECT_LT(recorded.size(), total);
  for (const std::string& name : recorded) EXPECT_TRUE(remote.count(name) && remote.at(name) == shop.at(name)) << name;

  // The same server again; the shop is completed.
  ssh_.slowLine = false;
  if (kind == "sftp") ASSERT_EQ(ssh_.Start(dir_ / "sshd", ReadBytes(dir_ / "home/.ssh/id_rsa.pub"), port), "");
  else StartFtp(false, 0, port);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(UploadedCount(r.out), static_cast<int>(total - recorded.size())) << r.out;
  // The temporary files of the cut uploads are gone; every real file is whole.
  EXPECT_EQ(RemoteFiles(), shop);
  EXPECT_TRUE(PartFiles().empty());
}

class PublishRefusedFileTest : public PublishFixture, public ::testing::WithParamInterface<std::string> {};

// A folder on the server where a page should go: that file is refused,
// the message names it and the server's reason, and it is not recorded.
TEST_P(PublishRefusedFileTest, ARefusedFileIsNamedAndSentAgainNextTime) {
  StartServer(GetParam());
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  fs::create_directories(remote_ / "kontakt.htm" / "inside");
  RunResult r = Publish(Accept());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("the file kontakt.htm could not be uploaded: it could not be renamed into place: "),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ManifestNames().count("kontakt.htm"), 0u);
  EXPECT_TRUE(fs::is_directory(remote_ / "kontakt.htm")) << "what the publish did not upload stays";

  fs::remove_all(remote_ / "kontakt.htm");
  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  ExpectServerHoldsShop();
  EXPECT_TRUE(PartFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishRefusedFileTest, ::testing::Values("sftp", "ftp"),
                         [](const auto& info) { return info.param; });

TEST_F(PublishServerTest, AnFtpUploadThatArrivesShortIsNotPutInPlace) {
  ftp_.shortUpload = 5;
  StartFtp(false);
  if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
  RunResult r = Publish();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bytes arrived on the server"), std::string::npos) << r.err;
  // Only whole files took their place, and only they are recorded.
  const std::set<std::string> recorded = ManifestNames();
  std::set<std::string> inPlace;
  for (const auto& [name, bytes] : RemoteFiles()) {
    if (name.find(".marlevo-part") != std::string::npos) continue;
    inPlace.insert(name);
    EXPECT_EQ(bytes, ShopFiles().at(name)) << name;
  }
  EXPECT_EQ(inPlace, recorded);
  EXPECT_LT(recorded.size(), ShopFiles().size());
  r = Publish();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(UploadedCount(r.out), static_cast<int>(ShopFiles().size() - recorded.size()));
  ExpectServerHoldsShop();
  EXPECT_TRUE(PartFiles().empty());
  ExpectOnlyOwnLines(r.out);
}

// A server that takes fewer connections than a publish asks for answers the
// others with 421, at the login or midway: the publish goes on with the
// connections it has, and the file of a connection shed midway goes again.
TEST_F(PublishServerTest, AServerTakingFewerConnectionsGetsTheWholeShopOverThoseItTakes) {
  struct Case {
    const char* what;
    bool vsftpd;
    int most;
    int dropAt;
  };
  const Case cases[] = {
      {"an FTP server that takes two, then sheds one", false, 2, 7},
      {"an FTP server that sheds the connection of the first upload", false, 0, 1},
      {"an FTP server that takes one connection and sheds it at the first upload", false, 1, 1},
      // Last: a machine without vsftpd skips it.
      {"vsftpd with max_per_ip=2", true, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_ / "ftproot");
    if (c.vsftpd) {
      vsftpd_.extraConfig = "max_per_ip=" + std::to_string(c.most) + "\n";
      StartFtp(true);
    } else {
      ftp_.mostPerAddress = c.most;
      ftp_.dropAt = c.dropAt;
      StartFtp(false);
    }
    if (::testing::Test::HasFatalFailure() || ::testing::Test::IsSkipped()) return;
    // Enough files that the publish asks for further connections.
    ASSERT_GE(ShopFiles().size(), 16u);
    const RunResult r = Publish(Accept());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(UploadedCount(r.out), static_cast<int>(ShopFiles().size())) << r.out;
    ExpectServerHoldsShop();
    EXPECT_TRUE(PartFiles().empty());
    EXPECT_EQ(ManifestNames().size(), ShopFiles().size());
    vsftpd_.Stop();
    ftp_.Stop();
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, PublishFaultTest, ::testing::Values("sftp", "ftp"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace marlevo
