/*
 * Keeps one QApplication alive for the whole test run and lets a test act on a modal window that
 * would otherwise block it. WhenModal arms a timer that the modal window's own event loop drives,
 * so it has to be called before the action that opens the window. AnswerNextBox builds on it for
 * message boxes, and TempFolder ties a directory on disk to an object's life.
 */
#include "GuiSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace marlevo::testing {

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // QApplication keeps references to argc and argv, so both must outlive this call.
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    // Offscreen unless a test runs on a display server on purpose (xcb under Xvfb).
    if (qgetenv("QT_QPA_PLATFORM") != "xcb") qputenv("QT_QPA_PLATFORM", "offscreen");
    app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

// googletest takes ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act, started] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && started->elapsed() < 5000) return;
    // Stopped before act runs: act may turn the event loop again, and the next tick would call it
    // twice.
    timer->stop();
    timer->deleteLater();
    if (modal) act(modal);
    else ADD_FAILURE() << "no modal window appeared";
  });
  timer->start();
}

void AnswerNextBox(QMessageBox::StandardButton button, std::vector<ShownBox>* shown) {
  WhenModal([button, shown](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      ADD_FAILURE() << "expected a message box, got " << w->metaObject()->className();
      w->close();
      return;
    }
    if (shown) shown->push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
    if (QAbstractButton* b = box->button(button))
      b->click();
    else {
      ADD_FAILURE() << "message box has no such button";
      box->reject();
    }
  });
}

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "marlevo-gui-XXXXXX").string();
  path_ = mkdtemp(tmpl.data());
}

TempFolder::~TempFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace marlevo::testing
