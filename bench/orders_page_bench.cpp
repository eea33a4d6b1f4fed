// links: marlevo_orders_ui marlevo_orders marlevo_project marlevo_platform
// Opening a book of 100,000 orders in the Orders page: the book opened, the
// count of new orders and of the list read, the first rows loaded and the
// list painted once (goal: within 0.2 s). BM_SortByCustomer times a click
// on the Customer column's header, BM_FilterText a search typed and
// cleared again (Enter, without the pause the page waits for while typing).
// Runs on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <cstdio>
#include <filesystem>
#include <string>

#include "orders/OrderBook.h"
#include "orders/ui/OrderListModel.h"
#include "orders/ui/OrdersPage.h"
#include "project/ShopProject.h"

namespace {

using namespace marlevo;

class SilentPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string&, const std::string&, MessageIcon, MessageButtons) override {
    return MessageAnswer::Ok;
  }
};

constexpr int kOrders = 100000;

// A project file name and its book of kOrders orders, made once.
const std::string& BookProject() {
  static const std::string project = [] {
    const std::string path = "/tmp/marlevo-orders-bench-" + std::to_string(getpid()) + ".shp";
    OrderBook book;
    if (!book.Open(OrderBookPath(path), true)) return std::string();
    static const char* kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::vector<Order> orders;
    for (int n = 0; n < kOrders; ++n) {
      Order o;
      std::string tail;
      for (int i = 0, v = n; i < 6; ++i, v /= 32) tail.insert(tail.begin(), kLetters[v % 32]);
      const int day = 1 + n % 28, month = 1 + n / 8400 % 12;
      char date[32];
      std::snprintf(date, sizeof date, "2026-%02d-%02d %02d:%02d:00", month, day, n % 24, n % 60);
      o.number = std::string(date, 4) + std::string(date + 5, 2) + std::string(date + 8, 2) + "-" + tail;
      o.date = date;
      o.language = "de";
      o.currency = "EUR";
      o.lines = {{"Tasse (Farbe: rot)", "T-1", 1190, 1 + n % 3, 1900}, {"Kochbuch", "B-7", 2140, 1, 700}};
      o.goods = o.lines[0].sum() + o.lines[1].sum();
      o.shipping = "Post";
      o.shippingCost = 490;
      o.payment = n % 2 ? "Rechnung" : "Vorkasse";
      o.total = o.goods + o.shippingCost;
      o.customer = {"Kundin " + std::to_string(n), "", "Hauptstr. 1", std::to_string(10000 + n % 90000) + " Ort",
                    "", "k" + std::to_string(n) + "@example.org", "", "", ""};
      orders.push_back(std::move(o));
    }
    int added = 0;
    if (!book.AddAll(orders, added)) return std::string();
    for (int n = 0; n < kOrders; n += 3)
      book.ChangeState(orders[static_cast<size_t>(n)].number, OrderState::Paid, "", "2026-12-31 08:00:00");
    return path;
  }();
  return project;
}

struct Window {
  Window() : page([this]() -> ShopProject& { return project; }, prompter) {
    project.SavedFileName = BookProject();
    project.Extensions.SetBool("orders.book", true);
    page.resize(900, 600);
    page.ShowProject();
  }
  SilentPrompter prompter;
  ShopProject project;
  ui::OrdersPage page;
};

// Shown and painted now: grab() paints the list, which asks for the rows it shows.
void Paint(ui::OrdersPage& page) {
  page.show();
  QApplication::processEvents();
  benchmark::DoNotOptimize(page.grab());
}

void BM_OpenBookInPage(benchmark::State& state) {
  if (BookProject().empty()) return state.SkipWithError("could not make the book");
  Window window;
  for (auto _ : state) {
    window.page.ShowProject();
    Paint(window.page);
  }
  state.counters["orders"] = window.page.model()->rowCount();
  state.counters["new"] = window.page.NewCount();
}
BENCHMARK(BM_OpenBookInPage)->Unit(benchmark::kMillisecond);

void BM_SortByCustomer(benchmark::State& state) {
  if (BookProject().empty()) return state.SkipWithError("could not make the book");
  Window window;
  Paint(window.page);
  bool up = true;
  for (auto _ : state) {
    window.page.model()->sort(ui::OrderListModel::Customer, up ? Qt::AscendingOrder : Qt::DescendingOrder);
    up = !up;
    Paint(window.page);
  }
  state.counters["orders"] = window.page.model()->rowCount();
}
BENCHMARK(BM_SortByCustomer)->Unit(benchmark::kMillisecond);

void BM_FilterText(benchmark::State& state) {
  if (BookProject().empty()) return state.SkipWithError("could not make the book");
  Window window;
  Paint(window.page);
  auto* filter = window.page.findChild<QLineEdit*>("OrdersFilterEd");
  for (auto _ : state) {
    filter->setText("Kundin 4711");
    emit filter->returnPressed();
    Paint(window.page);
    filter->clear();
    emit filter->returnPressed();
  }
  state.counters["orders"] = window.page.model()->rowCount();
}
BENCHMARK(BM_FilterText)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!BookProject().empty()) {
    std::filesystem::remove(OrderBookPath(BookProject()));
  }
  return 0;
}
