/*
 * Drives the print dialog and the printing behind it, with PDF files or a printer that cannot
 * start in place of paper. One test turns the printed PDF back into pixels and measures where the
 * picture landed; the others check the linked percentages, the messages and the question before a
 * file is replaced. A modal dialog blocks its caller, so WhenDialog has to be armed before the
 * call that opens one. CurrentPrinter() and the stored settings keep their values between uses, so
 * tests that depend on them set or clear them first.
 */
#include "pictures/ui/PrintForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QCheckBox>
#include <cstdio>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/pictures/ui/qtapp_support.h"

namespace fs = std::filesystem;

namespace marlevo::ui {
namespace {

ImageRecord Solid(int w, int h, uint32_t rgb) {
  ImageRecord pic;
  newdib(pic, w, h, 24, nullptr, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) setpixel(pic, x, y, rgb);
  return pic;
}

// Reads a binary PPM (P6) as written by pdftoppm.
struct Ppm {
  int w = 0, h = 0;
  std::string data;
  // Pixels are 3 bytes each, row after row. The limits leave room for small colour shifts from
  // rendering, while white still fails on its green and blue. x and y must lie inside the page, as
  // nothing checks them here.
  bool Red(int x, int y) const {
    const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + (static_cast<size_t>(y) * w + x) * 3;
    return p[0] > 200 && p[1] < 60 && p[2] < 60;
  }
};

Ppm ReadPpm(const std::string& path) {
  Ppm img;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> img.w >> img.h >> maxval;
  // Exactly one whitespace byte separates the header from the pixels. Left unread, it would shift
  // every colour by one byte.
  in.get();
  // The stream buffer iterator takes raw bytes; reading with >> would drop those that look like
  // whitespace. For a file that cannot be opened, w and h stay 0 and the data is empty.
  img.data.assign(std::istreambuf_iterator<char>(in), {});
  return img;
}

// Runs `act` on the next modal dialog once it shows (from its own event loop).
void WhenDialog(std::function<void(QDialog*)> act) {
  // On the heap because it outlives this call and polls until a dialog is up.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    // Stopped before act runs, because act may run an event loop of its own in which the timer
    // would fire again. deleteLater is needed since the timer is still delivering this very
    // signal.
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

// Records the messages and questions of a print, answering from a list.
struct RecordingPrompter : Prompter {
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons) override {
    texts.push_back(text);
    captions.push_back(caption);
    icons.push_back(icon);
    // Without a prepared answer each question is confirmed, so a test only lists answers when it
    // wants something else.
    if (answers.empty()) return MessageAnswer::Ok;
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> texts, captions;
  std::vector<MessageIcon> icons;
  std::deque<MessageAnswer> answers;
};

// Prints through the dialog, confirmed with OK.
bool PrintConfirmed(const ImageRecord& pic, Prompter& prompter) {
  // Armed first: the call below returns only after the dialog has been closed.
  WhenDialog([](QDialog* form) { form->accept(); });
  return PrintPictureWithDialog(nullptr, pic, prompter);
}

TEST(PrintForm, PrintedPagePlacesThePictureAsTheDialogSays) {
  testing::App();
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("marlevo-print-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "page.pdf").string();

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageSize(QPageSize(QPageSize::A4));
  // Without margins the picture can reach the paper's edges, which the checks near the left and
  // right edge rely on.
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  ImageRecord pic = Solid(200, 100, 0x00FF0000);  // red as blue, green, red bytes 00 00 FF
  PrintOptions options;  // the whole page, proportions kept, centred
  ASSERT_TRUE(PrintPictureOnPrinter(printer, pic, options));
  // At 20 dots per inch an A4 page comes to about 165 by 234 pixels. With -singlefile the output
  // is named page.ppm, without a page number.
  ASSERT_EQ(std::system(("pdftoppm -r 20 -singlefile " + pdf + " " + (dir / "page").string()).c_str()), 0);
  const Ppm page = ReadPpm((dir / "page.ppm").string());
  // Stops here if the page could not be read, before its size is used for the measurements.
  ASSERT_GT(page.w, 100);

  // Across the full width, half as high as wide, in the middle of the page.
  const int expectedTop = (page.h - page.w / 2) / 2;
  // Walks down the middle column and keeps the first and last red row; both stay -1 if nothing was
  // printed. On 165 by 234 pixels the picture is about 82 high and starts near (234 - 82) / 2 =
  // 76.
  int top = -1, bottom = -1;
  for (int y = 0; y < page.h; ++y)
    if (page.Red(page.w / 2, y)) {
      if (top < 0) top = y;
      bottom = y;
    }
  EXPECT_NEAR(top, expectedTop, 2);
  EXPECT_NEAR(bottom - top + 1, page.w / 2, 3);
  EXPECT_TRUE(page.Red(1, page.h / 2));
  EXPECT_TRUE(page.Red(page.w - 2, page.h / 2));
  EXPECT_FALSE(page.Red(page.w / 2, top - 3));
  fs::remove_all(dir);
}

TEST(PrintForm, PercentagesFollowEachOtherAndAreKept) {
  testing::App();
  // Values left by an earlier run would replace the expected starting width of 50.
  QSettings().remove("PrintForm");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  ImageRecord pic = Solid(200, 100, 0);
  {
    TPrintForm form(printer, pic);
    EXPECT_EQ(form.widthEdit()->value(), 50);
    EXPECT_TRUE(form.keepAspect()->isChecked());
    const QSize page = form.PageSize();
    form.widthEdit()->setValue(40);
    // The 100.0 makes the whole chain floating point, and the cast then cuts off the fraction. On
    // a page of 2100 by 2970, 40 per cent gives 20 * 2100 / 2970 = 14.1, so 14.
    const int expected = static_cast<int>(100.0 * 40 / 200 * page.width() / page.height());
    EXPECT_EQ(form.heightEdit()->value(), expected);
    EXPECT_EQ(form.widthEdit()->value(), 40);
    EXPECT_FALSE(form.SyncGuard);
    // Accepting is what stores the percentages for the next form.
    form.accept();
  }
  TPrintForm again(printer, pic);
  EXPECT_EQ(again.widthEdit()->value(), 40) << "the last values are kept in the settings";
  again.reject();

  // A picture of 1 x 1000: the derived height hits 100 and the width follows it back.
  ImageRecord tall = Solid(1, 1000, 0);
  TPrintForm form(printer, tall);
  // On A4 the derived height is far above 100 and is limited to it. The width that belongs to that
  // height is about 0.14 per cent, for which the box shows 1.
  form.widthEdit()->setValue(60);
  EXPECT_EQ(form.heightEdit()->value(), 100);
  EXPECT_EQ(form.widthEdit()->value(), 1);
  form.reject();
  QSettings().remove("PrintForm");
}

TEST(PrintForm, APrinterThatCannotStartSaysWhy) {
  testing::App();
  ImageRecord pic = Solid(20, 10, 0x00FF0000);
  // A PDF file in a folder that does not exist.
  CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
  CurrentPrinter().setOutputFileName("/nonexistent/folder/picture.pdf");
  RecordingPrompter prompter;
  EXPECT_FALSE(PrintConfirmed(pic, prompter));
  ASSERT_EQ(prompter.texts.size(), 1u);
  EXPECT_EQ(prompter.texts[0],
            "The picture could not be printed into the file \"/nonexistent/folder/picture.pdf\".\n"
            "Check that its folder exists and may be written.");
  EXPECT_EQ(prompter.captions[0], "Print picture...");
  EXPECT_EQ(prompter.icons[0], MessageIcon::Error);
  // The failed page leaves a printer that keeps the choice and takes new ones.
  EXPECT_EQ(CurrentPrinter().outputFileName(), "/nonexistent/folder/picture.pdf");
  CurrentPrinter().setOutputFileName("/nonexistent/other.pdf");
  EXPECT_EQ(CurrentPrinter().outputFileName(), "/nonexistent/other.pdf");

  // A printer of the system that cannot start (none is set up here).
  CurrentPrinter().setOutputFileName(QString());
  CurrentPrinter().setOutputFormat(QPrinter::NativeFormat);
  CurrentPrinter().setPrinterName("Marlevo test printer that does not exist");
  RecordingPrompter native;
  const bool printed = PrintConfirmed(pic, native);
  // Some print systems accept a page for an unknown printer; there is then no failure message to
  // check.
  if (printed) GTEST_SKIP() << "this machine's print system accepted the page";
  ASSERT_EQ(native.texts.size(), 1u);
  EXPECT_EQ(native.texts[0], PrintFailureText(CurrentPrinter()));
  // rfind with position 0 only tries the start of the text, so this tests for a prefix. The rest
  // depends on the machine.
  EXPECT_TRUE(native.texts[0].rfind("The picture could not be printed: ", 0) == 0) << native.texts[0];
  deldib(pic);
}

TEST(PrintForm, APdfFileIsReplacedOnlyWhenConfirmed) {
  testing::App();
  const fs::path dir = fs::temp_directory_path() / ("marlevo-replace-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "picture.pdf").string();
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // printing looks for the file.
  std::ofstream(pdf) << "the trader's own file";
  CurrentPrinter().setOutputFormat(QPrinter::PdfFormat);
  CurrentPrinter().setOutputFileName(QString::fromStdString(pdf));
  ImageRecord pic = Solid(20, 10, 0x00FF0000);
  // Opens the file anew on each call, so it sees what the last print left there.
  auto contents = [&] {
    std::ifstream in(pdf, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };

  RecordingPrompter no;
  no.answers = {MessageAnswer::Cancel};
  EXPECT_FALSE(PrintConfirmed(pic, no));
  ASSERT_EQ(no.texts.size(), 1u);
  EXPECT_EQ(no.texts[0], "The file \"" + pdf + "\" already exists.\nDo you want to replace it?");
  EXPECT_EQ(contents(), "the trader's own file");

  RecordingPrompter yes;
  // No answers are prepared, so the prompter replies Ok and the file is replaced.
  EXPECT_TRUE(PrintConfirmed(pic, yes));
  EXPECT_EQ(yes.texts.size(), 1u);  // the question, and no failure
  EXPECT_EQ(contents().rfind("%PDF", 0), 0u);
  deldib(pic);
  fs::remove_all(dir);
}

TEST(PrintForm, PrinterSetupConfirmsWithoutSayingPrint) {
  testing::App();
  ImageRecord pic = Solid(20, 10, 0x00FF0000);
  TPrintForm form(CurrentPrinter(), pic);
  // Stays empty if the dialog or its button is not found, and the comparison at the end then
  // fails.
  QString confirm;
  WhenDialog([&](QDialog* dialog) {
    EXPECT_NE(qobject_cast<QPrintDialog*>(dialog), nullptr);
    if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
      if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) confirm = ok->text();
    // The dialog has to be closed here, or PrintSetupBtnClick would not return.
    dialog->reject();
  });
  form.PrintSetupBtnClick();
  EXPECT_EQ(confirm, "&Use this printer");
  deldib(pic);
}

}  // namespace
}  // namespace marlevo::ui
