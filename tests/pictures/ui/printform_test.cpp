#include "pictures/ui/PrintForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QCheckBox>
#include <cstdio>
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
  in.get();
  img.data.assign(std::istreambuf_iterator<char>(in), {});
  return img;
}

TEST(PrintForm, PrintedPagePlacesThePictureAsTheDialogSays) {
  testing::App();
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  const fs::path dir = fs::temp_directory_path() / ("marlevo-print-" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string pdf = (dir / "page.pdf").string();

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  ImageRecord pic = Solid(200, 100, 0x00FF0000);  // red as blue, green, red bytes 00 00 FF
  PrintOptions options;  // the whole page, proportions kept, centred
  ASSERT_TRUE(PrintPictureOnPrinter(printer, pic, options));
  ASSERT_EQ(std::system(("pdftoppm -r 20 -singlefile " + pdf + " " + (dir / "page").string()).c_str()), 0);
  const Ppm page = ReadPpm((dir / "page.ppm").string());
  ASSERT_GT(page.w, 100);

  // Across the full width, half as high as wide, in the middle of the page.
  const int expectedTop = (page.h - page.w / 2) / 2;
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
    const int expected = static_cast<int>(100.0 * 40 / 200 * page.width() / page.height());
    EXPECT_EQ(form.heightEdit()->value(), expected);
    EXPECT_EQ(form.widthEdit()->value(), 40);
    EXPECT_FALSE(form.SyncGuard);
    form.accept();
  }
  TPrintForm again(printer, pic);
  EXPECT_EQ(again.widthEdit()->value(), 40) << "the last values are kept in the settings";
  again.reject();

  // A picture of 1 x 1000: the derived height hits 100 and the width follows it back.
  ImageRecord tall = Solid(1, 1000, 0);
  TPrintForm form(printer, tall);
  form.widthEdit()->setValue(60);
  EXPECT_EQ(form.heightEdit()->value(), 100);
  EXPECT_EQ(form.widthEdit()->value(), 1);
  form.reject();
  QSettings().remove("PrintForm");
}

}  // namespace
}  // namespace marlevo::ui
