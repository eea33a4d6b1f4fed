// A phone photo stored on its side (EXIF orientation 6) is shown upright
// wherever the program shows pictures: the viewer opened from the product
// dialog, and the logo picture taken on the logo page and shown from there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QLineEdit>
#include <fstream>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "logo/ui/LogoPage.h"
#include "pictures/ui/ViewPicForm.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "tests/support/PictureMaker.h"

namespace marlevo::ui {
namespace {

using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WhenModal;

// Stored 64 x 48 with the camera turned right: upright it is 48 x 64, the
// stored bottom-left quarter (yellow) at the top left, the top-left (red) at the top right.
std::string WritePhoto(const TempFolder& dir) {
  const std::string file = dir.File("phone.jpg");
  std::ofstream(file, std::ios::binary) << test::WithExif(test::JpegOf(test::Quarters(64, 48)), 6, true);
  return file;
}

// What the viewer's picture box shows at zoom 100, once it has taken the picture's size.
QImage ViewerImage(TViewPicForm& viewer) {
  viewer.zoomEdit()->setValue(100);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  return viewer.paintBox()->grab().toImage();
}

void ExpectUpright(const QImage& shown) {
  ASSERT_EQ(shown.size(), QSize(48, 64));
  auto colour = [&](int x, int y) {
    const QColor c = shown.pixelColor(x, y);
    return test::Colour{c.red(), c.green(), c.blue()};
  };
  EXPECT_TRUE(test::Near(colour(5, 5), test::kQuarter[3]));
  EXPECT_TRUE(test::Near(colour(42, 5), test::kQuarter[0]));
  EXPECT_TRUE(test::Near(colour(42, 58), test::kQuarter[1]));
}

TEST(UprightPictures, TheProductDialogsViewerShowsAPhonePhotoUpright) {
  RecordingPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties{&propEd, prompter};
  TNewServerForm form{properties, viewer, prompter};
  TempFolder dir;
  const std::string photo = WritePhoto(dir);
  form.FilenameEdit1->setText(QString::fromStdString(photo));
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    EXPECT_EQ(modal, &viewer);
    ExpectUpright(ViewerImage(viewer));
    shown = true;
    viewer.accept();
  });
  form.BitBtn2->click();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(prompter.asked.empty());
}

TEST(UprightPictures, TheLogoPageTakesAPhonePhotoUpright) {
  ShopProject project;
  RecordingPrompter prompter;
  TViewPicForm viewer;
  int renders = 0;
  TLogoPage page{project, prompter, [&](ShopProject&) { ++renders; }, viewer};
  TempFolder dir;
  const std::string photo = WritePhoto(dir);
  page.ChooseLogoFile = [&] { return QString::fromStdString(photo); };
  page.OpenLogoBtn->click();
  ASSERT_TRUE(prompter.asked.empty());
  EXPECT_EQ(renders, 1);
  // The logo is drawn from the upright picture, and "Show logo..." shows it so.
  EXPECT_EQ(project.LogoPicture.Width(), 48);
  EXPECT_EQ(project.LogoPicture.Height(), 64);
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    EXPECT_EQ(modal, &viewer);
    ExpectUpright(ViewerImage(viewer));
    shown = true;
    viewer.accept();
  });
  page.ShowLogo->click();
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace marlevo::ui
