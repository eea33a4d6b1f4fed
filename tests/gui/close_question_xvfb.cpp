// The desktop's close button of the main window while one of its questions
// is open, on the X server's platform: the window manager's close message
// is sent as a window manager sends it (the offscreen platform has none).
// It is the question's Cancel; the program goes on and nothing is lost.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstring>
#include <fstream>

#include "GuiSupport.h"
#include "app/ui/MainForm.h"
#include "app/ui/ProductsPage.h"

namespace marlevo::ui {
namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), nullptr);
  const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
  free(r);
  return atom;
}

// What a window manager sends when its close button is pressed.
void PressCloseButton(QWidget& window) {
  xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
  xcb_client_message_event_t ev{};
  ev.response_type = XCB_CLIENT_MESSAGE;
  ev.format = 32;
  ev.window = static_cast<xcb_window_t>(window.winId());
  ev.type = Atom(c, "WM_PROTOCOLS");
  ev.data.data32[0] = Atom(c, "WM_DELETE_WINDOW");
  ev.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(c, 0, ev.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
  xcb_flush(c);
}

TEST(CloseButtonDuringAQuestion, IsThatQuestionsCancel) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under Xvfb";
  testing::TempFolder folder;
  ProgramPaths paths;
  paths.programFolder = folder.path() + "/";
  paths.templateFolder = folder.File("template/");
  paths.shopFolder = folder.File("shop");
  paths.newFilesFolder = folder.File("new");
  int saves = 0;
  MainFormServices s;
  s.renderLogo = [](ShopProject&) {};
  s.saveFile = [&](ShopProject&, const std::string&, ProgressSink*) {
    ++saves;
    return ProjectFileResult{};
  };
  TMainForm w(paths, s);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  CatalogNode* tea = w.Project().TreeView1.Root()->AddChild("Tea", kCategory);
  w.ProductsPage()->Reload();
  w.Project().CaptionEd = "Edited";
  w.Project().MarkModified();

  const struct {
    const char* question;
    std::function<void()> ask;
  } cases[] = {
      {"the quit question", [&] { PressCloseButton(w); }},
      {"the delete question", [&] {
         w.ProductsPage()->TreeView1->setCurrentItem(w.ProductsPage()->ItemOf(tea));
         w.ProductsPage()->DelBtnClick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    QPointer<QMessageBox> asked;
    bool seen = false, leftOpen = false;
    testing::WhenModal([&](QWidget* modal) {
      seen = true;
      asked = qobject_cast<QMessageBox*>(modal);
      ASSERT_FALSE(asked.isNull());
      PressCloseButton(w);
      // A question the close button did not answer is closed here, so the test ends.
      QTimer::singleShot(4000, asked.data(), [&] {
        leftOpen = true;
        asked->reject();
      });
    });
    c.ask();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen && (asked.isNull() || !asked->isVisible()); }, 8000));
    EXPECT_FALSE(leftOpen) << "the close button left the question open";
    QTest::qWait(200);  // anything else the close message might still do
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Project().Modified());
    EXPECT_EQ(w.Project().CaptionEd, "Edited");
    EXPECT_EQ(saves, 0);
    ASSERT_EQ(w.Project().TreeView1.Root()->Children.size(), 1u) << "nothing deleted";
  }

  // With no question open the close button closes: the quit question, answered.
  testing::WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Discard)->click();
  });
  PressCloseButton(w);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }, 5000));
}

}  // namespace
}  // namespace marlevo::ui
