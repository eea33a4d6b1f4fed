// The window's opener against a stand-in for xdg-open first on PATH: a
// failure of the desktop's opener, at once or when it ends, is shown with
// the document's name, and a success shows nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "GuiSupport.h"
#include "platform/ui/QtServices.h"

namespace marlevo::ui {
namespace {

class OpenerTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = qgetenv("PATH"); }
  void TearDown() override { qputenv("PATH", path_); }
  // Puts an xdg-open first on PATH that records its argument and exits with `status`.
  void FakeOpener(int status) {
    const std::string script = bin_.File("xdg-open");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << bin_.File("arg") << "'\nexit " << status << "\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    qputenv("PATH", QByteArray::fromStdString(bin_.path()) + ":" + path_);
  }
  // The late failures reported within two seconds (or until the first one).
  std::vector<std::string> LateFailures(const std::string& target) {
    std::vector<std::string> reported;
    QtShellOpener opener([&](const std::string& m) { reported.push_back(m); });
    EXPECT_TRUE(opener.Open(target).ok());
    QElapsedTimer t;
    t.start();
    while (reported.empty() && t.elapsed() < 2000) QTest::qWait(20);
    return reported;
  }

  testing::TempFolder bin_;
  QByteArray path_;
};

TEST_F(OpenerTest, AFailingOpenerIsReportedWithTheDocumentAndItsReason) {
  const struct {
    int status;
    const char* reason;
  } cases[] = {
      {3, "No program to show it is set up on this desktop"},
      {4, "The program that should show it could not do so."},
      {1, "ended with status 1"},
  };
  for (const auto& c : cases) {
    FakeOpener(c.status);
    const std::vector<std::string> reported = LateFailures("https://shop.example/");
    ASSERT_EQ(reported.size(), 1u) << c.status;
    EXPECT_EQ(reported[0].rfind("\"https://shop.example/\" could not be opened.\n", 0), 0u) << reported[0];
    EXPECT_NE(reported[0].find(c.reason), std::string::npos) << reported[0];
  }
  // Success: the opener got the address, nothing is reported.
  FakeOpener(0);
  EXPECT_TRUE(LateFailures("https://shop.example/").empty());
  std::ifstream arg(bin_.File("arg"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(arg), {}), "https://shop.example/");
}

TEST_F(OpenerTest, NoOpenerAtAllFailsAtOnceAndTheDefaultReportIsAnErrorBox) {
  qputenv("PATH", QByteArray::fromStdString(bin_.path()));  // no xdg-open anywhere
  QtShellOpener opener([](const std::string&) { ADD_FAILURE() << "reported late"; });
  const Status st = opener.Open("/tmp/index.htm");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.message(), "\"/tmp/index.htm\" could not be opened.\n" + std::string(kNoOpener));

  // The program's own opener shows the late failure in a message box.
  FakeOpener(3);
  std::vector<testing::ShownBox> shown;
  testing::AnswerNextBox(QMessageBox::Ok, &shown);
  QtShellOpener shows;
  ASSERT_TRUE(shows.Open("https://shop.example/").ok());
  QElapsedTimer t;
  t.start();
  while (shown.empty() && t.elapsed() < 3000) QTest::qWait(20);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(shown[0].text.contains("https://shop.example/")) << shown[0].text.toStdString();
}

}  // namespace
}  // namespace marlevo::ui
