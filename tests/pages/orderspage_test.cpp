// The Orders page on Qt's offscreen platform, over a real book beside a
// saved project: the count of new orders, the filters, a state change by
// the buttons, an invoice made and handed to the opener, and a fetch over
// a transport that serves sealed files from memory.
#include "orders/ui/OrdersPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "orders/OrderBook.h"
#include "orders/OrderDocument.h"
#include "orders/OrderFetch.h"
#include "orders/OrderKeys.h"
#include "orders/ui/OrderListModel.h"
#include "platform/Files.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"
#include "tests/support/RecordingOpener.h"

namespace marlevo {
namespace {

// n picks both the last letter and the hour: 2 gives "20261230-AAAAAC" at 12:00. It must lie
// between 0 and 9, as there are ten letters, and a higher n is a later order. The number does not
// depend on the name, so MakeOrder(2, "").number finds the order again.
Order MakeOrder(int n, const std::string& name) {
  Order o;
  o.number = "20261230-AAAAA" + std::string(1, "ABCDEFGHJK"[n]);
  o.date = "2026-12-30 1" + std::to_string(n) + ":00:00";
  o.language = "de";
  o.currency = "EUR";
  o.lines = {{"Tasse", "T-1", 1190, 2, 1900}};
  // Two pieces at 1190 make 2380, and nothing is added to the goods, so the total is the same.
  o.goods = o.total = 2380;
  o.customer = {name, "", "Hauptstr. 1", "12345 Ort", "", "k@example.org", "", "", ""};
  return o;
}

// Serves the files of one folder from memory.
class MemoryTransport : public Transport {
 public:
  // Keeps a reference, so the test sees in its own map what a fetch removed. The map must outlive
  // the transport.
  explicit MemoryTransport(std::map<std::string, std::string>& files) : files_(files) {}
  Status Connect() override { return Status::Ok(); }
  Status Put(const std::string&, const std::string&, const std::function<void(uint64_t)>&) override {
    return Status::Error("not here");
  }
  Status Remove(const std::string& name) override {
    // Cuts the folder off: "folder/a.order" erases "a.order". Without a slash, find() gives npos,
    // and npos + 1 wraps to 0, which keeps the whole name.
    files_.erase(name.substr(name.find('/') + 1));
    return Status::Ok();
  }
  Status List(const std::string&, std::vector<std::string>& names, bool& missing) override {
    // An empty map is still reported as a folder that exists.
    missing = false;
    names.clear();
    for (const auto& [name, bytes] : files_) names.push_back(name);
    return Status::Ok();
  }
  Status Get(const std::string& path, size_t, std::string& bytes) override {
    // Blocks the calling thread for the whole delay, so no events are handled on that thread
    // during one download.
    std::this_thread::sleep_for(delay);
    // at() throws for a name that is not in the map, so asking for an unlisted file cannot pass as
    // an empty one.
    bytes = files_.at(path.substr(path.find('/') + 1));
    return Status::Ok();
  }
  // How long each download takes: a slow link.
  std::chrono::milliseconds delay{0};

 private:
  std::map<std::string, std::string>& files_;
};

using testing::RecordingOpener;

class OrdersPageTest : public ::testing::Test {
 protected:
  // The order counts. XDG_DATA_HOME is redirected first, so that program data goes into the
  // temporary folder and not the user's own. The project is saved before the page is built,
  // because the path of the order book is derived from the project's path.
  void SetUp() override {
    ::setenv("XDG_DATA_HOME", (tmp_.path() + "/data").c_str(), 1);
    ProgramPaths paths;
    paths.templateFolder = std::string(MARLEVO_SOURCE_DIR) + "/template/";
    ApplyFileNew(project_, paths, nullptr);
    // The tests that fetch replace makeTransport, so nothing connects to this address; it only
    // supplies the publish target.
    project_.Extensions.Set("publish.url", "sftp://shop@127.0.0.1:2222/web/");
    path_ = tmp_.path() + "/shop.shp";
    ASSERT_TRUE(savefile(project_, path_, nullptr).ok());
    page_ = std::make_unique<ui::OrdersPage>([this]() -> ShopProject& { return project_; }, prompter_);
    page_->opener = &opener_;
  }
  void TearDown() override {
    // The page is destroyed while the redirected data folder still applies and the project,
    // prompter and opener it uses still exist.
    page_.reset();
    ::unsetenv("XDG_DATA_HOME");
  }
  // Returns null for an unknown name after reporting it. ASSERT cannot be used here, because it
  // returns without a value.
  template <class T>
  T* Find(const char* name) {
    T* w = page_->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // The row counts within the list as filtered at the moment, so row 0 is the first match.
  void Select(int row) {
    auto* view = Find<QTableView>("OrdersView");
    view->setCurrentIndex(view->model()->index(row, 0));
  }

  testing::TempFolder tmp_;
  ShopProject project_;
  std::string path_;
  testing::RecordingPrompter prompter_;
  RecordingOpener opener_;
  std::unique_ptr<ui::OrdersPage> page_;
};

TEST_F(OrdersPageTest, TurningTheBookOnMakesTheKeyAndFetchFillsTheList) {
  QSignalSpy counts(page_.get(), &ui::OrdersPage::NewCountChanged);
  // -1 stands for no usable book, as distinct from 0, a book without new orders.
  EXPECT_EQ(page_->NewCount(), -1);
  EXPECT_FALSE(Find<QPushButton>("FetchOrdersBtn")->isEnabled());
  page_->show();
  // The point lies near the left edge, on the box itself. The default is the middle of the widget,
  // which may be beyond the label, where a check box ignores clicks.
  QTest::mouseClick(Find<QCheckBox>("OrderBookCheck"), Qt::LeftButton, {}, QPoint(8, 8));
  ASSERT_TRUE(project_.Extensions.GetBool("orders.book"));
  std::array<unsigned char, 32> publicKey{};
  ASSERT_TRUE(ParsePublicKey(project_.Extensions.Get("orders.key"), publicKey).ok());
  EXPECT_TRUE(project_.Modified());
  EXPECT_TRUE(Find<QLabel>("OrderKeyLabel")->text().contains(QString::fromStdString(KeyFingerprint(publicKey))));
  EXPECT_TRUE(FileExists(OrderKeyPath(publicKey)));
  EXPECT_TRUE(Find<QPushButton>("FetchOrdersBtn")->isEnabled());

  std::map<std::string, std::string> server;
  for (int i = 0; i < 3; ++i) {
    const Order o = MakeOrder(i, "Kundin " + std::to_string(i));
    // Sealed for the key the page has just made, so the page can open the orders with its own key
    // file.
    server[o.number + ".order"] = Seal(WriteOrderDocument(o), publicKey);
  }
  // Not sealed at all: the fetch has to name this file in a message, leave it on the server and
  // still store the three orders.
  server["junk.order"] = "no order";
  page_->makeTransport = [&](const PublishTarget& t, ConnectOptions) {
    EXPECT_EQ(t.host, "127.0.0.1");
    return std::make_unique<MemoryTransport>(server);
  };
  // The optional holds an empty string, which is an answer, unlike an empty optional.
  page_->askPassword = [](const std::string&, bool) { return std::optional<std::string>(""); };
  QTest::mouseClick(Find<QPushButton>("FetchOrdersBtn"), Qt::LeftButton);
  EXPECT_EQ(page_->model()->rowCount(), 3);
  EXPECT_EQ(page_->NewCount(), 3);
  ASSERT_FALSE(counts.isEmpty());
  // Only the last signal is checked, so the page is free to announce intermediate counts.
  EXPECT_EQ(counts.last().at(0).toInt(), 3);
  EXPECT_EQ(server.size(), 1u) << "what was stored left the server, the rest stayed";
  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_NE(prompter_.asked[0].text.find("junk.order"), std::string::npos) << prompter_.asked[0].text;
  EXPECT_TRUE(FileExists(OrderBookPath(path_)));
}

// Over a slow link the window repaints while the orders come in and says
// how far the fetch is.
TEST_F(OrdersPageTest, AFetchOverASlowLinkKeepsTheWindowRepaintingAndCounts) {
  page_->show();
  QTest::mouseClick(Find<QCheckBox>("OrderBookCheck"), Qt::LeftButton, {}, QPoint(8, 8));
  std::array<unsigned char, 32> publicKey{};
  ASSERT_TRUE(ParsePublicKey(project_.Extensions.Get("orders.key"), publicKey).ok());
  std::map<std::string, std::string> server;
  // Ten orders are as many as MakeOrder can number.
  for (int i = 0; i < 10; ++i) {
    const Order o = MakeOrder(i, "Kunde " + std::to_string(i));
    server[o.number + ".order"] = Seal(WriteOrderDocument(o), publicKey);
  }
  page_->makeTransport = [&](const PublishTarget&, ConnectOptions) {
    auto t = std::make_unique<MemoryTransport>(server);
    t->delay = std::chrono::milliseconds(50);
    return t;
  };
  page_->askPassword = [](const std::string&, bool) { return std::optional<std::string>(""); };
  int ticks = 0;
  QStringList seen;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    seen << Find<QLabel>("OrdersStatusLabel")->text();
  });
  // The timer can fire during the fetch only if the page handles events between downloads. Ten
  // downloads of 50 ms leave room for about ten ticks, so the limit of 5 below tolerates a slow
  // machine.
  timer.start(20);
  QTest::mouseClick(Find<QPushButton>("FetchOrdersBtn"), Qt::LeftButton);
  timer.stop();
  // The downloads take half a second; the window is shown the timer's
  // ticks at least every 50 ms of it.
  EXPECT_GE(ticks, 5);
  EXPECT_FALSE(seen.filter(" of 10 files").isEmpty()) << seen.join(" | ").toStdString();
  EXPECT_EQ(page_->model()->rowCount(), 10);
  EXPECT_TRUE(server.empty());
}

TEST_F(OrdersPageTest, FilterChangeStateAndInvoice) {
  project_.Extensions.SetBool("orders.book", true);
  {
    OrderBook book;
    ASSERT_TRUE(book.Open(OrderBookPath(path_), true).ok());
    int added = 0;
    // The page is not involved yet: the orders are stored directly, and the block closes this book
    // before the page opens it. Clara's order is then marked paid, which leaves two new ones.
    ASSERT_TRUE(book.AddAll({MakeOrder(1, "Anna Alt"), MakeOrder(2, "Bernd Berg"), MakeOrder(3, "Clara Cox")}, added).ok());
    ASSERT_TRUE(book.ChangeState(MakeOrder(3, "").number, OrderState::Paid, "", "2026-12-31 08:00:00").ok());
  }
  QSignalSpy counts(page_.get(), &ui::OrdersPage::NewCountChanged);
  // The book was switched on in the settings and not by the check box, so the page has to be told
  // to read the project again.
  page_->ShowProject();
  page_->show();
  EXPECT_EQ(page_->NewCount(), 2);
  EXPECT_EQ(page_->model()->rowCount(), 3);
  // Newest first; the columns of the list.
  auto* model = page_->model();
  EXPECT_EQ(model->data(model->index(0, ui::OrderListModel::Number), Qt::DisplayRole).toString().toStdString(),
            MakeOrder(3, "").number);
  EXPECT_EQ(model->data(model->index(0, ui::OrderListModel::Customer), Qt::DisplayRole).toString(), "Clara Cox");

  // By state, by text, and both cleared.
  auto* state = Find<QComboBox>("OrdersStateCombo");
  // The items carry the state as an int, so the entry is found by value and not by its label.
  // Index 0 shows all states.
  state->setCurrentIndex(state->findData(static_cast<int>(OrderState::Paid)));
  EXPECT_EQ(model->rowCount(), 1);
  state->setCurrentIndex(0);
  QTest::keyClicks(Find<QLineEdit>("OrdersFilterEd"), "berg");
  EXPECT_EQ(model->rowCount(), 3) << "the search waits for a pause in the typing";
  // Waits up to two seconds for the delayed search. "berg" in small letters must find "Bernd
  // Berg".
  EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 1; }, 2000));
  ASSERT_EQ(model->rowCount(), 1);
  EXPECT_EQ(model->data(model->index(0, ui::OrderListModel::Customer), Qt::DisplayRole).toString(), "Bernd Berg");

  // Bernd's order: paid with a note, then shipped; "done" only after shipping.
  Select(0);
  auto* paid = Find<QPushButton>("PaidBtn");
  auto* done = Find<QPushButton>("DoneBtn");
  EXPECT_TRUE(paid->isEnabled());
  EXPECT_FALSE(done->isEnabled());
  QTest::keyClicks(Find<QLineEdit>("StateNoteEd"), "Bank 31.12.");
  QTest::mouseClick(paid, Qt::LeftButton);
  EXPECT_EQ(page_->NewCount(), 1);
  EXPECT_EQ(counts.last().at(0).toInt(), 1);
  EXPECT_FALSE(paid->isEnabled()) << "the same order stays selected, now paid";
  EXPECT_TRUE(Find<QTextBrowser>("OrderDetailText")->toPlainText().contains("Bank 31.12."));
  QTest::mouseClick(Find<QPushButton>("ShippedBtn"), Qt::LeftButton);
  EXPECT_TRUE(done->isEnabled());
  OrderBook book;
  // A second, separate opening of the book, so the checks below see what was stored and not what
  // the page holds in memory.
  ASSERT_TRUE(book.Open(OrderBookPath(path_), false).ok());
  Order o;
  ASSERT_TRUE(book.Get(MakeOrder(2, "").number, o).ok());
  EXPECT_EQ(o.state, OrderState::Shipped);
  // The two clicks made the last two entries; the first was there before them. Index 1 is
  // therefore the payment with its note.
  ASSERT_EQ(o.changes.size(), 3u);
  EXPECT_EQ(o.changes[1].note, "Bank 31.12.");

  // The invoice: numbered, written beside the project, shown.
  QTest::mouseClick(Find<QPushButton>("InvoiceBtn"), Qt::LeftButton);
  ASSERT_EQ(opener_.opened.size(), 1u);
  // The name is built from the project file and the invoice number: shop.shp and 1 give
  // shop-invoice-1.pdf.
  EXPECT_EQ(opener_.opened[0], tmp_.path() + "/shop-invoice-1.pdf");
  EXPECT_TRUE(FileExists(opener_.opened[0]));
  // o is still the copy from before the invoice, so the order has to be read again.
  ASSERT_TRUE(book.Get(MakeOrder(2, "").number, o).ok());
  EXPECT_EQ(o.invoiceNumber, 1);

  // Cancelling asks first; a "No" changes nothing.
  Find<QLineEdit>("OrdersFilterEd")->clear();
  // Return applies the cleared filter at once, which is why the next line can expect three rows
  // without waiting.
  QTest::keyClick(Find<QLineEdit>("OrdersFilterEd"), Qt::Key_Return);
  ASSERT_EQ(model->rowCount(), 3);
  const int annaRow = model->rowCount() - 1;  // the oldest
  Select(annaRow);
  prompter_.answers = {MessageAnswer::No};
  QTest::mouseClick(Find<QPushButton>("CancelOrderBtn"), Qt::LeftButton);
  ASSERT_TRUE(book.Get(MakeOrder(1, "").number, o).ok());
  EXPECT_EQ(o.state, OrderState::New);
  prompter_.answers = {MessageAnswer::Yes};
  QTest::mouseClick(Find<QPushButton>("CancelOrderBtn"), Qt::LeftButton);
  ASSERT_TRUE(book.Get(MakeOrder(1, "").number, o).ok());
  EXPECT_EQ(o.state, OrderState::Cancelled);
  EXPECT_FALSE(Find<QPushButton>("ShippedBtn")->isEnabled());
  EXPECT_FALSE(Find<QPushButton>("InvoiceBtn")->isEnabled());
  // None is new any more: Anna's order is cancelled, Bernd's shipped and Clara's paid.
  EXPECT_EQ(page_->NewCount(), 0);
}

// A file that cannot be read as a book must not be replaced by a fresh one, since it may be all
// the trader has. The page gives one message, shows no orders and leaves every byte in place.
TEST_F(OrdersPageTest, ADamagedBookIsShownAsSuchAndLeftAlone) {
  project_.Extensions.SetBool("orders.book", true);
  const std::string bad = "this is no database, but it is the trader's file";
  testing::WriteBytes(OrderBookPath(path_), bad);
  page_->ShowProject();
  ASSERT_EQ(prompter_.asked.size(), 1u);
  EXPECT_NE(prompter_.asked[0].text.find("damaged"), std::string::npos) << prompter_.asked[0].text;
  // The same value as for a project without a book, so a damaged one is not taken for a book with
  // no new orders.
  EXPECT_EQ(page_->NewCount(), -1);
  EXPECT_EQ(page_->model()->rowCount(), 0);
  std::string after;
  ASSERT_TRUE(ReadWholeFile(OrderBookPath(path_), after).ok());
  EXPECT_EQ(after, bad);
}

}  // namespace
}  // namespace marlevo
