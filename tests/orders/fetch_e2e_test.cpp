// marlevo --fetch-orders end to end: sealed order files placed in the
// orders folder of real servers started on 127.0.0.1 (sshd for SFTP, the
// FTP server plain and with TLS), fetched into the book beside the project.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <thread>

#include "OrdersSupport.h"
#include "orders/OrderBook.h"
#include "orders/OrderDocument.h"
#include "orders/OrderFetch.h"
#include "orders/OrderKeys.h"
#include "platform/Cp1252.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/publish/publish_servers.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadBytes;
using testing::RunResult;
using testing::SampleOrder;
using testing::Shell;
using testing::WriteBytes;

// Holds one test's own world: a temporary folder, an order key pair, a project made by the
// program, and at most one server. SetUp leaves the project without an address; StartServer fills
// in remote_, url_, accept_ and password_ and writes the address and key to the project, so it has
// to run before PlaceOrder, ServerFiles or a Fetch that is to reach a server.
class FetchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(home() / ".ssh");
    ::chmod((home() / ".ssh").c_str(), 0700);
    // The test and the program share the data folder that holds the secret key.
    ::setenv("XDG_DATA_HOME", (home() / ".local/share").c_str(), 1);
    // The key file comes after the setenv, so that the path is worked out for the test's home and
    // not for the user's own data folder.
    ASSERT_TRUE(MakeOrderKeyPair(keys_).ok());
    ASSERT_TRUE(SaveOrderKeyFile(keys_, OrderKeyPath(keys_.publicKey)).ok());
    const RunResult made = Marlevo("--new '" + project() + "'");
    ASSERT_EQ(made.status, 0) << made.err;
  }
  // Runs after tests that never started a server as well, so both Stop calls have to accept that.
  // The variable is process-wide and would otherwise reach the next test.
  void TearDown() override {
    ssh_.Stop();
    ftp_.Stop();
    ::unsetenv("XDG_DATA_HOME");
  }

  fs::path home() const { return tmp_.path() / "home"; }
  std::string project() const { return tmp_ / "shop.shp"; }
  // Meaningful only after StartServer: until then remote_ is empty and this is the relative path
  // "orders".
  fs::path folder() const { return remote_ / "orders"; }

  // Stores the order key and the web space's address in the project.
  void SetUpProject(const std::string& url) {
    // Opens the existing project, changes three settings and saves it again, so whatever else
    // --new wrote is kept. Only the public half of the key goes into the project.
    ShopProject p;
    ASSERT_TRUE(openfile(p, project(), nullptr).ok());
    p.Extensions.SetBool("orders.book", true);
    p.Extensions.Set("orders.key", PublicKeyText(keys_.publicKey));
    p.Extensions.Set("publish.url", Utf8ToCp1252(url));
    ASSERT_TRUE(savefile(p, project(), nullptr).ok());
  }

  // Runs the program through the shell with the temporary folder as working directory, so relative
  // paths in `args` land there and paths need their own single quotes. SSH_AUTH_SOCK is removed so
  // that keys in the user's agent cannot take part in the login, and LC_ALL=C keeps the
  // environment's language out of the messages that the tests compare.
  RunResult Marlevo(const std::string& args) {
    return testing::RunInFolder(tmp_.path(), "env -u SSH_AUTH_SOCK HOME='" + home().string() + "' XDG_DATA_HOME='" +
                                                 (home() / ".local/share").string() + "' LC_ALL=C " +
                                                 "MARLEVO_PUBLISH_PASSWORD=" + password_ + " '" + MARLEVO_EXE +
                                                 "' " + args);
  }
  // accept_ is empty for plain FTP, which has no host key or certificate to confirm.
  RunResult Fetch() { return Marlevo("--fetch-orders '" + project() + "' " + accept_); }

  // Starts the server that `kind` names and points the project at it. A failing ASSERT returns
  // from this function only, so callers check HasFatalFailure() before they go on.
  void StartServer(const std::string& kind) {
    if (kind == "sftp") {
      const fs::path key = home() / ".ssh/id_ed25519";
      // The key has no passphrase, so the login needs no prompt; it lies in the .ssh folder of the
      // HOME that the program is given, and its public half is handed to the server.
      ASSERT_TRUE(Shell("ssh-keygen -q -t ed25519 -N '' -f '" + key.string() + "'"));
      ASSERT_EQ(ssh_.Start(tmp_.path() / "sshd", ReadBytes(key.string() + ".pub")), "");
      remote_ = tmp_.path() / "web";
      url_ = "sftp://" + testing::SshServer::User() + "@127.0.0.1:" + std::to_string(ssh_.port()) +
             remote_.string() + "/";
      accept_ = "--accept-host-key " + ssh_.Fingerprint();
    } else {
      fs::create_directories(tmp_.path() / "ftproot");
      // Stays empty for "ftp", which starts the server without a certificate.
      std::string cert;
      if (kind == "ftps") {
        accept_ = "--accept-host-key " + testing::MakeCertificate(tmp_.path() / "cert.pem");
        cert = (tmp_.path() / "cert.pem").string();
      }
      ASSERT_EQ(ftp_.Start(tmp_.path() / "ftproot", cert), "");
      remote_ = tmp_.path() / "ftproot/web";
      // The server's root is ftproot, so /web/ in the address is ftproot/web on disk, where the
      // test places and counts files directly.
      url_ = kind + "://shop@127.0.0.1:" + std::to_string(ftp_.port()) + "/web/";
      password_ = "secret";
    }
    fs::create_directories(folder());
    SetUpProject(url_);
  }

  // Places an order file as the receiver writes it.
  std::string PlaceOrder(const Order& o) {
    // The file is named after the order's number. The fetch relies on that match: a file whose
    // content carries another number is left on the server.
    const std::string name = o.number + kOrderFileSuffix;
    WriteBytes(folder() / name, Seal(WriteOrderDocument(o), keys_.publicKey));
    return name;
  }
  // A set, because directory iteration has no fixed order and the tests compare whole listings.
  std::set<std::string> ServerFiles() const {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename().string());
    return names;
  }
  // Gives -1 when the book cannot be opened, which keeps "no book yet" apart from an empty one.
  // The polling loop of the kill test calls this before the program has created the book.
  int64_t BookCount() {
    OrderBook book;
    int64_t n = -1;
    if (book.Open(OrderBookPath(project()), false)) book.Count({}, n);
    return n;
  }

  // Declared first and so destroyed last: the servers, which work inside this folder, are gone
  // before it is removed.
  testing::TempFolder tmp_;
  OrderKeyPair keys_;
  fs::path remote_;
  std::string url_, accept_, password_;
  testing::SshServer ssh_;
  testing::FtpServer ftp_;
};

// The parameter is both the `kind` for StartServer and the last part of the test's name.
class FetchEndToEndTest : public FetchFixture, public ::testing::WithParamInterface<std::string> {};

// Mixes three good orders with files that must stay, then fetches twice: the first run shows what
// is stored, removed and reported, the second that stored orders are not doubled and the leftovers
// remain untouched.
TEST_P(FetchEndToEndTest, StoresEachOrderOnceAndLeavesWhatIsNoOrder) {
  StartServer(GetParam());
  if (HasFatalFailure()) return;
  std::set<std::string> orders;
  for (int i = 1; i <= 3; ++i) orders.insert(PlaceOrder(SampleOrder(i)));
  // A damaged file, one sealed to another key, one that opens but is no
  // order, one under another order's name, a stray file, and what the folder
  // holds for the web server.
  std::string damaged = Seal(WriteOrderDocument(SampleOrder(4)), keys_.publicKey);
  // Flips one bit in the middle; the length stays the same, so only the content gives the damage
  // away.
  damaged[damaged.size() / 2] ^= 0x40;
  const std::string damagedName = SampleOrder(4).number + ".order";
  WriteBytes(folder() / damagedName, damaged);
  // This pair is never saved to a key file, so the program has no secret key for what is sealed to
  // it.
  OrderKeyPair stranger;
  ASSERT_TRUE(MakeOrderKeyPair(stranger).ok());
  const std::string foreignName = SampleOrder(5).number + ".order";
  WriteBytes(folder() / foreignName, Seal(WriteOrderDocument(SampleOrder(5)), stranger.publicKey));
  const std::string noOrderName = SampleOrder(6).number + ".order";
  WriteBytes(folder() / noOrderName, Seal("{\"hello\":\"world\"}", keys_.publicKey));
  const std::string renamed = SampleOrder(7).number + ".order";
  // Order 1 under the name of order 7. It opens and is a valid order, so only the comparison of
  // name and number can hold it back.
  WriteBytes(folder() / renamed, Seal(WriteOrderDocument(SampleOrder(1)), keys_.publicKey));
  WriteBytes(folder() / "notes.txt", "mine");
  WriteBytes(folder() / ".htaccess", "Require all denied\n");
  WriteBytes(folder() / "index.html", "");
  const std::set<std::string> left = {damagedName, foreignName, noOrderName, renamed, "notes.txt", ".htaccess",
                                      "index.html"};

  RunResult r = Fetch();
  // The status is 1 although three orders were stored: files left behind are enough to make it
  // non-zero.
  EXPECT_EQ(r.status, 1) << "files were left: " << r.err;
  EXPECT_NE(r.out.find("3 orders new in the book"), std::string::npos) << r.out;
  EXPECT_EQ(BookCount(), 3);
  EXPECT_EQ(ServerFiles(), left);
  // One message names every file that stayed, and why.
  size_t lines = 0;
  // The comparison adds 1 for each newline, so this counts the lines of the error output.
  for (char c : r.err) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << r.err;
  for (const std::string& name : {damagedName, foreignName, noOrderName, renamed, std::string("notes.txt")})
    EXPECT_NE(r.err.find(name), std::string::npos) << name << " in " << r.err;
  EXPECT_NE(r.err.find("sealed to another key"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("it is no order"), std::string::npos) << r.err;
  // The web server's own file stays in the folder but is not worth a message.
  EXPECT_EQ(r.err.find(".htaccess"), std::string::npos) << r.err;

  OrderBook book;
  ASSERT_TRUE(book.Open(OrderBookPath(project()), false).ok());
  Order o;
  ASSERT_TRUE(book.Get(SampleOrder(2).number, o).ok());
  EXPECT_EQ(o.customer.name, SampleOrder(2).customer.name);
  EXPECT_EQ(o.lines.size(), 2u);

  // Again, with one more order and one that the book holds already (a
  // fetch that stopped after storing it): each order once.
  PlaceOrder(SampleOrder(8));
  // Order 2 was stored and removed by the first fetch. It must now be removed again without a
  // second entry, so the book grows from 3 to 4 through order 8 alone.
  PlaceOrder(SampleOrder(2));
  r = Fetch();
  EXPECT_NE(r.out.find("1 order new in the book, 1 order already there"), std::string::npos) << r.out;
  EXPECT_EQ(BookCount(), 4);
  EXPECT_EQ(ServerFiles(), left);
}

INSTANTIATE_TEST_SUITE_P(Servers, FetchEndToEndTest, ::testing::Values("sftp", "ftps", "ftp"),
                         [](const auto& info) { return info.param; });

// Kills the program between storing and removing, the moment when orders are both in the book and
// on the server, and lets a second fetch finish the work.
TEST_F(FetchFixture, AFetchKilledAnywhereLosesNoOrderAndStoresNoneTwice) {
  StartServer("ftp");
  if (HasFatalFailure()) return;
  // Enough files that removing them takes longer than the 2 ms between two polls; with a few, the
  // kill could come after the last removal.
  constexpr int kOrders = 300;
  for (int i = 1; i <= kOrders; ++i) PlaceOrder(SampleOrder(i));
  // Killed once the store is committed and the removals have begun.
  const std::string cmd = "exec env -u SSH_AUTH_SOCK HOME='" + home().string() + "' XDG_DATA_HOME='" +
                          (home() / ".local/share").string() + "' MARLEVO_PUBLISH_PASSWORD=secret '" + MARLEVO_EXE +
                          "' --fetch-orders '" + project() + "' >/dev/null 2>&1";
  // The command begins with `exec`, and env in turn replaces itself with the program, so this pid
  // is the program's own. Without it the signal could hit just the shell while the fetch ran on.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  bool killed = false;
  while (std::chrono::steady_clock::now() < until) {
    // The full count is visible here only once the program has committed, so the kill cannot come
    // before the orders are stored.
    if (BookCount() == kOrders) {
      ::kill(pid, SIGKILL);
      killed = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Collects the child before anything is counted, so the program itself sends no further
  // removals.
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(killed);
  // A removal the server had received before the kill may still finish
  // after this count, so the second fetch may find one or two fewer.
  const size_t stayed = ServerFiles().size();
  ASSERT_GT(stayed, 0u) << "the kill came after every removal";
  EXPECT_EQ(BookCount(), kOrders);

  const RunResult r = Fetch();
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string news = "0 orders new in the book, ";
  const size_t at = r.out.find(news);
  ASSERT_NE(at, std::string::npos) << r.out;
  // Reads the number right after the matched text: in "0 orders new in the book, 120 orders
  // already there" it starts at the 1 and stops at the space, giving 120.
  const size_t already = std::strtoul(r.out.c_str() + at + news.size(), nullptr, 10);
  EXPECT_GT(already, 0u) << r.out;
  // Files can only disappear after the count, so `stayed` is the upper limit and not the exact
  // number.
  EXPECT_LE(already, stayed) << r.out;
  EXPECT_NE(r.out.find(" orders already there", at), std::string::npos) << r.out;
  EXPECT_EQ(BookCount(), kOrders);
  EXPECT_TRUE(ServerFiles().empty());
}

TEST_F(FetchFixture, OrderKeyTurnsTheBookOnOnceAndTheBuildChecksTheKey) {
  const RunResult first = Marlevo("--order-key '" + project() + "'");
  ASSERT_EQ(first.status, 0) << first.err;
  const RunResult again = Marlevo("--order-key '" + project() + "'");
  // The same output twice means that the second call kept the existing key; a new one would change
  // the fingerprint and the path, and orders sealed to the old key could no longer be opened with
  // it.
  EXPECT_EQ(again.out, first.out);
  ShopProject p;
  ASSERT_TRUE(openfile(p, project(), nullptr).ok());
  EXPECT_TRUE(p.Extensions.GetBool("orders.book"));
  std::array<unsigned char, 32> publicKey{};
  ASSERT_TRUE(ParsePublicKey(p.Extensions.Get("orders.key"), publicKey).ok());
  EXPECT_NE(first.out.find(KeyFingerprint(publicKey)), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(OrderKeyPath(publicKey)), std::string::npos) << first.out;
  struct stat info {};
  ASSERT_EQ(::stat(OrderKeyPath(publicKey).c_str(), &info), 0);
  // The mask drops the file type bits; what remains must be read and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The start of the secret key file must not turn up anywhere in the project file.
  EXPECT_EQ(ReadBytes(project()).find(ReadBytes(OrderKeyPath(publicKey)).substr(0, 20)), std::string::npos);

  // On a computer without the secret key the build says so, and still builds.
  fs::remove(OrderKeyPath(publicKey));
  const RunResult build = Marlevo("--create-shop '" + project() + "' --output out --templates '" +
                                  MARLEVO_SOURCE_DIR + "/template'");
  // Status 1 reports the missing key, while the page checked below shows that the shop was written
  // all the same.
  EXPECT_EQ(build.status, 1);
  EXPECT_NE(build.err.find("Order book: The secret key of this shop's order key"), std::string::npos) << build.err;
  EXPECT_TRUE(fs::exists(tmp_.path() / "out/index.htm"));
}

// The three causes build on each other: a note in the folder, then no folder, then no secret key
// either. The last fetch must name the key although the folder is still missing.
TEST_F(FetchFixture, SaysWhyTheWebSpaceStoresNoOrders) {
  StartServer("sftp");
  if (HasFatalFailure()) return;
  // The receiver's note where PHP cannot seal.
  WriteBytes(folder() / kReceiverNoteName, "PHP on this web space has no sodium extension.\n");
  RunResult r = Fetch();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("stores no orders: PHP on this web space has no sodium extension."), std::string::npos)
      << r.err;
  fs::remove_all(folder());
  r = Fetch();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("has no folder orders/"), std::string::npos) << r.err;
  // A project whose secret key is not on this machine.
  fs::remove(OrderKeyPath(keys_.publicKey));
  r = Fetch();
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not on this computer"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(KeyFingerprint(keys_.publicKey)), std::string::npos) << r.err;
}

}  // namespace
}  // namespace marlevo
