// Every page and dialog of the window, walked under each language: under
// de_DE.UTF-8 no text it shows (captions, labels, tool tips, placeholders,
// list headers, window titles) is still an English text of the translation;
// in both languages no label, button or title is cut, and the publish
// result under the bar wraps instead of being clipped. The pictures of the
// walk are kept under MARLEVO_SCREENSHOTS when that names a folder.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "GuiSupport.h"
#include "ShownTexts.h"
#include "app/ui/AboutBox.h"
#include "app/ui/MainForm.h"
#include "pictures/ui/PrintForm.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/ui/Translations.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "publish/ui/PublishBox.h"

namespace marlevo::ui {
namespace {

using testing::TempFolder;
using testing::WhenModal;

const QString kTranslations = QStringLiteral(MARLEVO_BINARY_DIR "/translations");

// The texts that do not fit the widget that shows them: a one-line label
// or a button narrower than its text, a wrapped label lower than its lines,
// a group box or a window narrower than its title.
QStringList CutTexts(QWidget* root) {
  QStringList cut;
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisible()) continue;
    const QString where = w->objectName() + "/" + w->metaObject()->className() + ": ";
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
      const QRect r = l->contentsRect();
      const bool tooLow = l->wordWrap() ? l->heightForWidth(l->width()) > l->height() : false;
      const QSize need = l->fontMetrics().size(Qt::TextShowMnemonic, l->text());
      if (tooLow || (!l->wordWrap() && l->textFormat() != Qt::RichText && need.width() > r.width()))
        cut << where + l->text();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->sizeHint().width() > b->width())
      cut << where + b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w);
        g && g->fontMetrics().horizontalAdvance(g->title()) + 16 > g->width())
      cut << where + g->title();
    if (w->isWindow() && !w->windowTitle().isEmpty() &&
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(w->windowTitle()) + 110 > w->width())
      cut << where + "title " + w->windowTitle();
  }
  return cut;
}

class WindowWalk : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const char* all = std::getenv("LC_ALL");
    saved_ = all ? all : "";
    had_ = all != nullptr;
    setenv("LC_ALL", GetParam(), 1);
    InstallTranslations("marlevo", kTranslations);
    paths_.programFolder = folder_.path() + "/";
    paths_.templateFolder = folder_.File("template/");
    paths_.shopFolder = folder_.File("shop");
    paths_.newFilesFolder = folder_.File("new");
    paths_.shopLanguage = WindowLanguage();
    std::filesystem::create_directories(paths_.templateFolder);
  }
  void TearDown() override {
    RemoveTranslations();
    if (had_) setenv("LC_ALL", saved_.c_str(), 1);
    else unsetenv("LC_ALL");
  }
  bool German() const { return std::string(WindowLanguage()) == "de"; }
  // Checks one window as shown: no English text under German, nothing cut.
  void Look(QWidget* w, const QString& name) {
    w->show();
    QTest::qWait(30);
    if (const char* dir = std::getenv("MARLEVO_SCREENSHOTS"); dir && *dir)
      w->grab().save(QString("%1/%2-%3.png").arg(dir, GetParam(), name));
    if (German())
      for (const auto& [where, text] : testing::ShownTexts(w))
        EXPECT_FALSE(english_.contains(text)) << name.toStdString() << " " << where.toStdString() << ": " << text.toStdString();
    for (const QString& c : CutTexts(w)) ADD_FAILURE() << name.toStdString() << " cuts " << c.toStdString();
    ++looked_;
  }

  TempFolder folder_;
  ProgramPaths paths_;
  std::string saved_;
  bool had_ = false;
  QSet<QString> english_ = testing::EnglishTextsWithAGermanOne();
  int looked_ = 0;
};

TEST_P(WindowWalk, EveryPageAndDialog) {
  ASSERT_EQ(std::string(WindowLanguage()), std::string(GetParam()).rfind("de", 0) == 0 ? "de" : "en");
  auto w = std::make_unique<TMainForm>(paths_, MainFormServices{});
  w->resize(760, 560);
  auto* pages = w->findChild<QTabWidget*>("PageControl2");
  ASSERT_NE(pages, nullptr);
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    Look(w.get(), QString("page%1").arg(i));
  }
  // The publish result, the longest text the page shows, wraps in full.
  auto* publish = w->findChild<PublishBox*>();
  ASSERT_NE(publish, nullptr);
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(publish)) pages->setCurrentIndex(i);
  ASSERT_TRUE(publish->isVisibleTo(w.get()));
  publish->SetStatus(PublishBox::tr("Publishing to %1 was cancelled after %2; publish again to send the rest.")
                      .arg("sftp://shop@webspace.example.com:2222/var/www/html/shop/", PublishBox::tr("%1 files").arg(128)));
  Look(w.get(), "publish-result");

  // The dialogs, each as the window shows it.
  QWidget* dialogs[] = {w->NewServerForm(), w->PropertiesForm(), w->PropEdForm(), w->VersandForm(), w->ViewPicForm()};
  for (QWidget* d : dialogs) {
    Look(d, d->objectName());
    d->hide();
  }
  TAboutBox about(w.get(), [] {});
  Look(&about, "about");
  QPrinter printer;
  TPrintForm print(printer, ImageRecord{}, w.get());
  Look(&print, "print");
  // The password question of the publish.
  WhenModal([&](QWidget* modal) {
    Look(modal, "password");
    static_cast<QDialog*>(modal)->reject();
  });
  publish->askPassword("sftp://shop@webspace.example.com/", true);
  EXPECT_EQ(looked_, pages->count() + 1 + 5 + 3);
}

INSTANTIATE_TEST_SUITE_P(Languages, WindowWalk, ::testing::Values("de_DE.UTF-8", "C"),
                         [](const auto& info) { return std::string(info.param).substr(0, 1) == "d" ? "German" : "English"; });

}  // namespace
}  // namespace marlevo::ui
