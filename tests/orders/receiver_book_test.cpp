// The receiver on the web space and the book together: a shop built with
// the order book on, order.php under PHP's own server taking an order as the
// order page sends it, the sealed file it keeps, and marlevo fetching it
// from the FTP server that serves the same folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "OrdersSupport.h"
#include "orders/OrderBook.h"
#include "orders/OrderFetch.h"
#include "platform/Cp1252.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/publish/publish_servers.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadBytes;
using testing::RunResult;
using testing::ShellOutput;

// Each test gets its own folder with the project, the web space, the order keys, PHP's temporary
// files and the mails. A test calls Build, then StartPhp, then Order, since each needs what the
// one before left: the built order.php, then the listening port. ftp_ serves the parent of the web
// folder, so that both servers work on the same files.
class ReceiverBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_.path() / "ftproot/web");
    fs::create_directories(tmp_.path() / "mail");
    fs::create_directories(tmp_.path() / "phptmp");
    ASSERT_EQ(Marlevo("--new shop.shp").status, 0);
    const std::string csv = std::string(MARLEVO_SOURCE_DIR) + "/tests/browser/fixture/catalogue.csv";
    ASSERT_EQ(Marlevo("--import-csv '" + csv + "' shop.shp").status, 0);
    ShopProject p;
    ASSERT_TRUE(openfile(p, tmp_ / "shop.shp", nullptr).ok());
    p.Extensions.SetBool("orders.receiver", true);
    p.ordermail = "trader@example.org";
    // Port 1 fills the address for now, because the FTP server gets its port when it starts. One
    // test then stores the real address in the project, the other passes it with --to.
    p.Extensions.Set("publish.url", "ftp://shop@127.0.0.1:1/web/");
    ASSERT_TRUE(savefile(p, tmp_ / "shop.shp", nullptr).ok());
  }
  void TearDown() override {
    // php_ is -1 before the fork and after a failed one. Without this check kill(-1, SIGKILL)
    // would go to every process the user may signal.
    if (php_ > 0) {
      ::kill(php_, SIGKILL);
      ::waitpid(php_, nullptr, 0);
    }
    ftp_.Stop();
  }
  RunResult Marlevo(const std::string& args) {
    // The private XDG_DATA_HOME keeps order keys out of the user's own data folder and lets a
    // later --fetch-orders find the key that --order-key made. The single quotes hold as long as
    // no path contains one.
    return testing::RunInFolder(tmp_.path(), "XDG_DATA_HOME='" + (tmp_.path() / "data").string() +
                                                 "' MARLEVO_PUBLISH_PASSWORD=secret LC_ALL=C '" + MARLEVO_EXE + "' " +
                                                 args);
  }
  fs::path Web() const { return tmp_.path() / "ftproot/web"; }

  void Build() {
    const RunResult r = Marlevo("--create-shop shop.shp --output '" + Web().string() + "' --templates '" +
                                MARLEVO_SOURCE_DIR + "/template'");
    // An ASSERT in a helper leaves just the helper, so the tests look at HasFatalFailure after
    // Build before they go on.
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(Web() / "order.php"));
  }
  void StartPhp(bool sodium) {
    port_ = testing::FreePort();
    const std::string sendmail = (tmp_.path() / "sendmail.sh").string();
    // Stands in for the mail program: each mail arrives on standard input and goes to a file of
    // its own, so a test can tell from the folder whether mail was sent.
    testing::WriteBytes(sendmail, "#!/bin/sh\ncat > \"$(mktemp '" + (tmp_.path() / "mail").string() + "/m-XXXXXX')\"\n");
    ::chmod(sendmail.c_str(), 0755);
    std::vector<std::string> args = {"php", "-d", "sendmail_path=" + sendmail, "-d",
                                     "sys_temp_dir=" + (tmp_.path() / "phptmp").string(), "-d", "log_errors=0"};
    if (!sodium) args.insert(args.end(), {"-d", "disable_functions=sodium_crypto_box_seal"});
    args.insert(args.end(), {"-S", "127.0.0.1:" + std::to_string(port_), "-t", Web().string()});
    php_ = ::fork();
    ASSERT_GE(php_, 0);
    if (php_ == 0) {
      std::vector<char*> argv;
      // The pointers refer to the strings in args, which stay alive until execvp replaces the
      // process. If that fails, _exit ends the child at once, without running the test program's
      // exit handlers or the remaining tests a second time.
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::freopen("/dev/null", "w", stderr);
      ::execvp("php", argv.data());
      ::_exit(127);
    }
    // Waits until the server answers, at most 100 rounds with pauses of 50 ms, so 5 seconds plus
    // the time curl takes. Running out is no failure here; it shows up in Order, when no ticket
    // comes back.
    for (int i = 0; i < 100 && ShellOutput("curl -s -o /dev/null -w '%{http_code}' http://127.0.0.1:" +
                                           std::to_string(port_) + "/index.htm") != "200";
         ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Sends one order of two T-shirts as the order page does; returns the answer.
  std::string Order() {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_) + "/order.php";
    const std::string ticketJson = ShellOutput("curl -s '" + base + "?ticket'");
    const size_t at = ticketJson.find("\"ticket\":\"");
    EXPECT_NE(at, std::string::npos) << ticketJson;
    if (at == std::string::npos) return "";
    const std::string ticket = ticketJson.substr(at + 10, ticketJson.find('"', at + 10) - at - 10);
    // The page's line of the first product with its first choices, from the shop's own data.
    const std::string items = ShellOutput(
        "cd '" + Web().string() +
        "' && php -r 'define(\"MARLEVO_ORDER\", 1); $d = include \"orderdata.php\"; foreach ($d[\"products\"] as $k => $p) "
        "{ echo json_encode(array(array(\"id\" => $k, \"title\" => $p[\"name\"], \"art\" => $p[\"art\"], \"qty\" => 2, "
        "\"price\" => sprintf(\"%.2f\", $p[\"cents\"] / 100), "
        "\"props\" => array_map(function ($pr) { return $pr[1][0]; }, $p[\"props\"])))); break; }'");
    EXPECT_FALSE(items.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(3200));  // the receiver wants a few seconds
    // items goes into single quotes in the shell command, so the first product must have no
    // apostrophe in its name, article number or first choices. The Origin header names the server
    // itself, as a browser does when the order page sends the form.
    return ShellOutput("curl -s -H 'Origin: http://127.0.0.1:" + std::to_string(port_) + "' --data-urlencode 'ticket=" +
                       ticket + "' --data-urlencode 'items=" + items +
                       "' --data-urlencode 'name=Erika Muster' --data-urlencode 'street=Hauptstr. 1' "
                       "--data-urlencode 'zipcity=12345 Ort' --data-urlencode 'email=erika@example.org' "
                       "--data-urlencode 'message=Bitte klingeln' --data-urlencode 'ship=0' --data-urlencode 'pay=0' "
                       "--data-urlencode 'reply=json' '" + base + "'");
  }

  testing::TempFolder tmp_;
  testing::FtpServer ftp_;
  pid_t php_ = -1;
  int port_ = 0;
};

TEST_F(ReceiverBookTest, AnOrderTakenByOrderPhpIsFetchedIntoTheBook) {
  ASSERT_EQ(Marlevo("--order-key shop.shp").status, 0);
  Build();
  if (HasFatalFailure()) return;
  StartPhp(true);
  const std::string answer = Order();
  ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
  // The mail went out as always, and the sealed file is in the folder with its deny rules.
  EXPECT_FALSE(fs::is_empty(tmp_.path() / "mail"));
  int orders = 0;
  for (auto& e : fs::directory_iterator(Web() / "orders")) orders += e.path().extension() == ".order";
  EXPECT_EQ(orders, 1);
  EXPECT_NE(ReadBytes(Web() / "orders/.htaccess").find("Require all denied"), std::string::npos);
  EXPECT_TRUE(fs::exists(Web() / "orders/index.html"));
  // What a stranger gets for the folder is no listing (PHP's server knows no
  // .htaccess; the empty index stands in for the listing).
  EXPECT_EQ(ShellOutput("curl -s http://127.0.0.1:" + std::to_string(port_) + "/orders/"), "");

  ASSERT_EQ(ftp_.Start(tmp_.path() / "ftproot", ""), "");
  ShopProject p;
  ASSERT_TRUE(openfile(p, tmp_ / "shop.shp", nullptr).ok());
  // The port is known only after Start, and --fetch-orders without --to takes the address from the
  // project file, so the file must be saved before the command runs.
  p.Extensions.Set("publish.url", "ftp://shop@127.0.0.1:" + std::to_string(ftp_.port()) + "/web/");
  ASSERT_TRUE(savefile(p, tmp_ / "shop.shp", nullptr).ok());
  const RunResult r = Marlevo("--fetch-orders shop.shp");
  EXPECT_NE(r.out.find("1 order new in the book"), std::string::npos) << r.out << r.err;
  OrderBook book;
  ASSERT_TRUE(book.Open(tmp_ / "shop.shp.orders", false).ok());
  std::vector<OrderRow> rows;
  ASSERT_TRUE(book.Rows({}, OrderColumn::Date, true, 0, 10, rows).ok());
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_NE(answer.find(rows[0].number), std::string::npos) << "the number the shopper was told";
  // The fixture's member function Order hides the type inside the tests, hence the full name.
  marlevo::Order o;
  ASSERT_TRUE(book.Get(rows[0].number, o).ok());
  EXPECT_EQ(o.customer.name, "Erika Muster");
  EXPECT_EQ(o.customer.message, "Bitte klingeln");
  ASSERT_EQ(o.lines.size(), 1u);
  EXPECT_EQ(o.lines[0].quantity, 2);
  EXPECT_EQ(o.lines[0].vatRate, 1900);
  EXPECT_EQ(o.total, o.goods + o.shippingCost + o.paymentCost);
  int left = 0;
  for (auto& e : fs::directory_iterator(Web() / "orders")) left += e.path().extension() == ".order";
  EXPECT_EQ(left, 0);
}

// The key exists and the receiver is switched on, so the disabled sealing function is the one
// thing that differs from the test above. The order is still accepted and mailed, a note in the
// orders folder names sodium, and the fetch reports the same cause.
TEST_F(ReceiverBookTest, WithoutSodiumTheOrderGoesByMailAndTheFetchSaysWhy) {
  ASSERT_EQ(Marlevo("--order-key shop.shp").status, 0);
  Build();
  if (HasFatalFailure()) return;
  StartPhp(false);
  const std::string answer = Order();
  ASSERT_NE(answer.find("\"ok\":true"), std::string::npos) << answer;
  EXPECT_FALSE(fs::is_empty(tmp_.path() / "mail"));
  EXPECT_NE(ReadBytes(Web() / ("orders/" + std::string(kReceiverNoteName))).find("sodium"), std::string::npos);
  ASSERT_EQ(ftp_.Start(tmp_.path() / "ftproot", ""), "");
  const RunResult r = Marlevo("--fetch-orders shop.shp --to ftp://shop@127.0.0.1:" + std::to_string(ftp_.port()) + "/web/");
  EXPECT_NE(r.err.find("stores no orders: PHP on this web space has no sodium extension"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace marlevo
