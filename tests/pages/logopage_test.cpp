/*
 * Works the logo page as a user would and checks what the project stores, how often the logo is
 * rendered and what is asked or shown. The Page helper passes a render callback that just counts;
 * one test passes the real renderer to look at the pixels. Files and fonts are chosen through
 * ChooseLogoFile and ChooseFont, which a test either replaces or leaves to open the real dialog,
 * answered by a function given to WhenModal beforehand. Colours come in two byte orders:
 * 0x00BBGGRR in the project, 0x00RRGGBB in the pixels.
 */
#include "logo/ui/LogoPage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "GuiSupport.h"
#include "PagesSupport.h"
#include "project/ui/HtmlColorComboBox.h"
#include "imagelib/ImageRecord.h"
#include "logo/LogoRenderer.h"
#include "logo/TextMask.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/ui/FileFilters.h"

namespace marlevo::ui {
namespace {

using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WhenModal;

// The order of the members matters: page is given project, prompter, viewer and the counting
// callback, so it is built last and destroyed first. The pictures are released by hand in the
// destructor, whose body runs while all members still exist. LogoImage may never have been filled
// by then.
struct Page {
  ShopProject project;
  RecordingPrompter prompter;
  TViewPicForm viewer;
  int renders = 0;
  TLogoPage page{project, prompter, [this](ShopProject&) { ++renders; }, viewer};

  Page() {
    newdib(project.LogoPicture, 80, 33, 24, nullptr, 0);
  }
  ~Page() {
    deldib(project.LogoPicture);
    deldib(project.LogoImage);
  }
};

TEST(LogoPage, ControlsStartWithTheLayoutValuesAndRanges) {
  Page t;
  EXPECT_FALSE(t.page.size1->isChecked());
  EXPECT_FALSE(t.page.size2->isChecked());
  EXPECT_TRUE(t.page.size3->isChecked());
  EXPECT_TRUE(t.page.SVerhCheck->isChecked());
  EXPECT_FALSE(t.page.TransCheck->isChecked());
  EXPECT_TRUE(t.page.transverlCheck->isChecked());
  EXPECT_TRUE(t.page.bordercheck->isChecked());
  EXPECT_FALSE(t.page.shadowcheck->isChecked());
  EXPECT_EQ(t.page.LogoText->text(), "My online shop");
  EXPECT_EQ(t.page.LogoBorderColor->HTMLcolor(), "#000000");
  EXPECT_EQ(t.page.LogoShadowColor->HTMLcolor(), "#808080");
  EXPECT_EQ(t.page.LogoBackColor->HTMLcolor(), "#AEA6FF");
  struct Spin {
    QSpinBox* box;
    int min, max, value;
  } spins[] = {{t.page.RandEd, 0, 40, 0}, {t.page.RandREd, 0, 600, 200}, {t.page.StartX, 0, 600, 10},
               {t.page.StartY, 0, 100, 15}};
  for (const Spin& s : spins) {
    SCOPED_TRACE(s.box->objectName().toStdString());
    EXPECT_EQ(s.box->minimum(), s.min);
    EXPECT_EQ(s.box->maximum(), s.max);
    EXPECT_EQ(s.box->value(), s.value);
  }
  EXPECT_EQ(t.page.Timer1->interval(), 1000);
  EXPECT_FALSE(t.page.Timer1->isActive());
  EXPECT_EQ(t.page.PaintBox1->size(), QSize(758, 83));
  EXPECT_EQ(t.page.OpenDialog2Filter, QtNameFilters(GetDIBOpenFilter()));
  EXPECT_EQ(t.renders, 0);  // making the page renders nothing
}

TEST(LogoPage, EverySettingIsStoredAndRendersOnce) {
  // Starting from the layout values, each click turns a setting to its opposite and each number
  // differs from its start, because a Qt spin box set to the value it already has reports no
  // change.
  Page t;
  struct Case {
    const char* what;
    std::function<void()> change;
    std::function<bool()> stored;
  } cases[] = {
      {"size1", [&] { t.page.size1->click(); }, [&] { return t.project.size1 && !t.project.size3; }},
      {"SVerhCheck", [&] { t.page.SVerhCheck->click(); }, [&] { return !t.project.SVerhCheck; }},
      {"TransCheck", [&] { t.page.TransCheck->click(); }, [&] { return t.project.TransCheck; }},
      {"transverlCheck", [&] { t.page.transverlCheck->click(); }, [&] { return !t.project.transverlCheck; }},
      {"bordercheck", [&] { t.page.bordercheck->click(); }, [&] { return !t.project.bordercheck; }},
      {"shadowcheck", [&] { t.page.shadowcheck->click(); }, [&] { return t.project.shadowcheck; }},
      {"RandEd", [&] { t.page.RandEd->setValue(12); }, [&] { return t.project.RandEd == 12; }},
      {"RandREd", [&] { t.page.RandREd->setValue(300); }, [&] { return t.project.RandREd == 300; }},
      {"StartX", [&] { t.page.StartX->setValue(44); }, [&] { return t.project.StartX == 44; }},
      {"StartY", [&] { t.page.StartY->setValue(55); }, [&] { return t.project.StartY == 55; }},
      {"LogoBackColor",
       [&] {  // the user picks "Red"
         // setCurrentIndex does not send activated, which Qt keeps for a choice by the user, so
         // the test sends it. Entry 9 is red: the page stores 0x0000FF, with red in the lowest
         // byte, and the same colour as #FF0000 for HTML.
         t.page.LogoBackColor->setCurrentIndex(9);
         emit t.page.LogoBackColor->activated(9);
       },
       [&] { return t.project.LogoBackColor.value == 0x0000FF && t.project.LogoBackColor.html == "#FF0000"; }},
      {"LogoShadowColor",
       [&] {
         t.page.LogoShadowColor->setCurrentIndex(15);
         emit t.page.LogoShadowColor->activated(15);
       },
       [&] { return t.project.LogoShadowColor.html == "#FFFFFF"; }},
      {"LogoFontColor",  // the text colour, beside "Font..."
       [&] {
         t.page.LogoFontColor->setCurrentIndex(12);
         emit t.page.LogoFontColor->activated(12);
       },
       [&] { return t.project.Font.Color == 0xFF0000u; }},  // blue as 0x00BBGGRR
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The counter runs on through the cases, so each compares with its own start. Clicking size1
    // also switches size3 off and must still count as one render. The modified flag is cleared for
    // the same reason: left set by the case before, it would prove nothing.
    const int before = t.renders;
    t.project.SetModified(false);
    c.change();
    EXPECT_TRUE(c.stored());
    EXPECT_EQ(t.renders, before + 1);
    EXPECT_TRUE(t.project.Modified());
  }
  // These settings render at once; the delay belongs to the logo text.
  EXPECT_FALSE(t.page.Timer1->isActive());
}

// Pixels of the rendered logo with exactly this 0x00RRGGBB colour.
int CountColour(const ImageRecord& logo, uint32_t rgb) {
  // Counts exact matches, so the blended pixels at the edges of smooth letters are left out. The
  // callers therefore ask for more than 50 and not for a fixed number, which would change with the
  // installed fonts.
  int n = 0;
  for (int y = 0; y < logo.Height(); ++y)
    for (int x = 0; x < logo.Width(); ++x) n += getpixel(logo, x, y) == rgb;
  return n;
}

TEST(LogoPage, TextColourChosenOnThePageIsDrawnAndSaved) {
  ShopProject project;
  ProgramPaths paths;
  paths.templateFolder = MARLEVO_SOURCE_DIR "/template/";
  ApplyStartupState(project, paths, LogoReCreate);
  project.transverlCheck = false;  // the text's own colour, not blended into a gradient
  RecordingPrompter prompter;
  TViewPicForm viewer;
  TLogoPage page(project, prompter, LogoReCreate, viewer);
  page.LogoReCreate();
  ASSERT_TRUE(project.LogoImage.Valid());
  EXPECT_EQ(CountColour(project.LogoImage, 0xFF0000), 0);
  EXPECT_GT(CountColour(project.LogoImage, 0xFFFFFF), 50);  // the white text of a new shop

  page.LogoFontColor->setCurrentIndex(9);  // "Red"
  emit page.LogoFontColor->activated(9);
  EXPECT_EQ(project.Font.Color, 0x0000FFu);
  EXPECT_GT(CountColour(project.LogoImage, 0xFF0000), 50);

  // The project file keeps it, and a page showing the loaded project shows it.
  TempFolder dir;
  ASSERT_TRUE(savefile(project, dir.File("red.shp"), nullptr).ok());
  ShopProject loaded;
  ASSERT_TRUE(openfile(loaded, dir.File("red.shp"), nullptr).ok());
  EXPECT_EQ(loaded.Font.Color, 0x0000FFu);
  TLogoPage shown(loaded, prompter, LogoReCreate, viewer);
  EXPECT_EQ(shown.LogoFontColor->ColorValue(), 0x0000FFu);
  EXPECT_EQ(shown.LogoFontColor->currentIndex(), 9);
  for (ShopProject* p : {&project, &loaded}) {
    deldib(p->LogoPicture);
    deldib(p->LogoImage);
  }
}

TEST(LogoPage, ABurstOfTypingRendersOnceASecondAfterTheLastKey) {
  Page t;
  QElapsedTimer sinceLast;
  for (const char* text : {"M", "My", "My s", "My sh", "My shop"}) {
    t.page.LogoText->setText(text);
    // Restarted after each text, so in the end it measures from the last one. Five texts 60 ms
    // apart stay well inside the delay of one second.
    sinceLast.start();
    QTest::qWait(60);
    EXPECT_EQ(t.renders, 0);
  }
  EXPECT_EQ(t.project.LogoText, "My shop");  // stored at once, rendered later
  EXPECT_TRUE(t.page.Timer1->isActive());
  QTRY_COMPARE_WITH_TIMEOUT(t.renders, 1, 3000);
  // Had the texts not restarted the timer, it would fire about 760 ms after the last one, as four
  // waits of 60 ms come before it. Asking for 950 and not 1000 leaves room for Qt's coarse timers,
  // which may be 5 percent early.
  EXPECT_GE(sinceLast.elapsed(), 950);
  EXPECT_FALSE(t.page.Timer1->isActive());
  QTest::qWait(200);
  EXPECT_EQ(t.renders, 1);
}

TEST(LogoPage, TextChangesWhileLoadingStartNoTimer) {
  Page t;
  t.project.Loading = true;
  t.page.LogoText->setText("Loaded shop");
  EXPECT_FALSE(t.page.Timer1->isActive());
  EXPECT_EQ(t.project.LogoText, "Loaded shop");
  // Showing another project's settings stores and renders nothing either,
  // also not for typing just before it.
  t.project.Loading = false;
  t.page.LogoText->setText("Typed");
  // A render is pending at this point. Reload must drop it, or the earlier typing would render the
  // settings shown afterwards.
  ASSERT_TRUE(t.page.Timer1->isActive());
  t.project.LogoText = "Other";
  t.project.RandEd = 7;
  t.project.size2 = true;
  t.project.size3 = false;
  t.page.Reload();
  EXPECT_EQ(t.page.LogoText->text(), "Other");
  EXPECT_EQ(t.page.RandEd->value(), 7);
  EXPECT_TRUE(t.page.size2->isChecked());
  EXPECT_FALSE(t.page.Timer1->isActive());
  // Longer than the one second of Timer1, so a render left pending would show up in the count.
  QTest::qWait(1100);
  EXPECT_EQ(t.renders, 0);
}

TEST(LogoPage, OpenLogoTakesAReadablePictureOnly) {
  Page t;
  TempFolder dir;
  std::ofstream(dir.File("broken.png")) << "\x89PNG but nothing more";
  const auto oldPixels = t.project.LogoPicture.dib;

  // Cancelled: nothing happens.
  t.page.ChooseLogoFile = [] { return QString(); };
  t.page.OpenLogoBtnClick();
  EXPECT_EQ(t.renders, 0);
  EXPECT_TRUE(t.prompter.asked.empty());

  // Unreadable: the logo stays and one of the two message forms is shown.
  for (const std::string file : {dir.File("broken.png"), dir.File("missing.jpg")}) {
    SCOPED_TRACE(file);
    t.prompter.asked.clear();
    t.page.ChooseLogoFile = [&] { return QString::fromStdString(file); };
    t.page.OpenLogoBtnClick();
    EXPECT_EQ(t.project.LogoPicture.dib, oldPixels);
    EXPECT_EQ(t.renders, 0);
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    ImageRecord probe;
    // Loads the file once more to learn which message is due. An error text of more than 5
    // characters becomes the message, with the standard line as caption; a shorter or empty one
    // leaves the standard line as the message, under the caption "Error".
    OpenDib(probe, file);
    const std::string standard = "Error: The file " + file + " could not be loaded!";
    if (probe.error.size() > 5) {
      EXPECT_EQ(t.prompter.asked[0].text, probe.error);
      EXPECT_EQ(t.prompter.asked[0].caption, standard);
    } else {
      EXPECT_EQ(t.prompter.asked[0].text, standard);
      EXPECT_EQ(t.prompter.asked[0].caption, "Error");
    }
    EXPECT_EQ(t.prompter.asked[0].icon, MessageIcon::None);
    EXPECT_EQ(t.prompter.asked[0].buttons, MessageButtons::Ok);
  }

  // Readable: it becomes the logo picture and the logo is rendered.
  ImageRecord pic;
  newdib(pic, 10, 6, 24, nullptr, 0);
  ASSERT_TRUE(SaveDib(pic, dir.File("new.png"), kSavePng));
  t.prompter.asked.clear();
  t.page.ChooseLogoFile = [&] { return QString::fromStdString(dir.File("new.png")); };
  t.page.OpenLogoBtn->click();
  EXPECT_EQ(t.project.LogoPicture.Width(), 10);
  EXPECT_EQ(t.renders, 1);
  EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(LogoPage, TheOpenDialogCancelledChangesNothing) {
  Page t;
  const auto oldPixels = t.project.LogoPicture.dib;
  TempFolder projectFolder;
  t.project.SavedFileName = projectFolder.File("shop.shp");
  QStringList filters;
  QString openedIn;
  // Set up before the click, because the click does not return until the dialog is closed. The
  // values are copied out here and compared afterwards, when the dialog is gone.
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    filters = dialog->nameFilters();
    openedIn = dialog->directory().absolutePath();
    dialog->reject();
  });
  t.page.OpenLogoBtn->click();
  EXPECT_EQ(filters, t.page.OpenDialog2Filter);
  EXPECT_EQ(openedIn.toStdString(), projectFolder.path());  // the project's folder, not the last dialog's
  EXPECT_EQ(t.project.LogoPicture.dib, oldPixels);
  EXPECT_EQ(t.renders, 0);
  EXPECT_TRUE(t.prompter.asked.empty());
}

TEST(LogoPage, FontDialogRendersAlsoWhenCancelled) {
  Page t;
  t.project.Font.Color = 0x123456;
  QFont offered;
  t.page.ChooseFont = [&](QFont& f) {
    offered = f;
    return false;
  };
  t.page.FontBtnClick();
  EXPECT_EQ(t.renders, 1);
  // The dialog opens on the logo font: its size, and its family or, when
  // that is not installed, the family drawn in its place.
  EXPECT_TRUE(QFontDatabase::hasFamily(offered.family())) << offered.family().toStdString();
  if (QFontDatabase::hasFamily("Arial Black")) EXPECT_EQ(offered.family(), "Arial Black");
  EXPECT_EQ(offered.pointSize(), 20);
  EXPECT_EQ(t.project.Font.Name, "Arial Black");
  EXPECT_FALSE(t.project.Modified());

  // Confirmed as offered, the stored name stays and nothing is marked.
  t.page.ChooseFont = [](QFont&) { return true; };
  t.page.FontBtnClick();
  EXPECT_EQ(t.project.Font.Name, "Arial Black");
  EXPECT_FALSE(t.project.Modified());
  // Puts the count back to where the cancelled dialog left it, so the numbers below do not depend
  // on the confirmed one.
  t.renders = 1;

  t.page.ChooseFont = [](QFont& f) {
    f = QFont("DejaVu Serif", 31);
    f.setItalic(true);
    f.setUnderline(true);
    return true;
  };
  t.page.FontBtn->click();
  EXPECT_EQ(t.renders, 2);
  EXPECT_EQ(t.project.Font.Name, "DejaVu Serif");
  EXPECT_EQ(t.project.Font.Size, 31);
  EXPECT_EQ(t.project.Font.Style, LogoFont::kItalic | LogoFont::kUnderline);
  EXPECT_EQ(t.project.Font.Color, 0x123456u);  // the colour is not the dialog's
  EXPECT_TRUE(t.project.Modified());

  // The real dialog opens on the current font, and is cancelled.
  QFont current;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFontDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    current = dialog->currentFont();
    static_cast<QDialog*>(modal)->reject();
  });
  // t.page has its ChooseFont replaced, so a new page on the same project is needed to reach the
  // real dialog. Its callback raises the same counter.
  TLogoPage fresh(t.project, t.prompter, [&](ShopProject&) { ++t.renders; }, t.viewer);
  fresh.FontBtnClick();
  EXPECT_EQ(t.renders, 3);
  EXPECT_EQ(t.project.Font.Name, "DejaVu Serif");
  EXPECT_EQ(current.pointSize(), 31);
  EXPECT_TRUE(current.italic());
  if (QFontDatabase::hasFamily("DejaVu Serif")) EXPECT_EQ(current.family(), "DejaVu Serif");
}

// The real font dialog confirmed without a change: it opened on the face
// the logo is drawn with (a heavy family's stand-in bold, upright), and the
// logo font stays exactly as it was, its stored name included.
TEST(LogoPage, FontDialogOkUnchangedChangesNothing) {
  const struct {
    const char* name;
    uint8_t style;
  } cases[] = {
      {"Arial Black", 0},  // not installed here: drawn with a bold stand-in
      {"DejaVu Sans", LogoFont::kBold},
      {"DejaVu Serif", LogoFont::kItalic},
      {"DejaVu Sans", LogoFont::kBold | LogoFont::kItalic | LogoFont::kUnderline},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " style " + std::to_string(c.style));
    Page t;
    t.project.Font.Name = c.name;
    t.project.Font.Style = c.style;
    t.project.Font.Size = 20;
    const LogoFont before = t.project.Font;
    // The face the logo is really drawn with, which the dialog has to open on. The checks below go
    // through QFontInfo, because it reports the face Qt found, while a QFont holds the one that
    // was asked for.
    const FontFace drawn = ResolvedFontFace(before);
    ASSERT_FALSE(drawn.family.empty());
    QFont opened;
    WhenModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFontDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      opened = dialog->currentFont();
      dialog->accept();
    });
    t.page.FontBtn->click();
    EXPECT_EQ(QFontInfo(opened).family().toStdString(), drawn.family);
    EXPECT_EQ(QFontInfo(opened).styleName().toStdString(), drawn.style);
    EXPECT_EQ(QFontInfo(opened).italic(), (c.style & LogoFont::kItalic) != 0);
    EXPECT_EQ(opened.pointSize(), 20);
    EXPECT_EQ(t.project.Font.Name, before.Name);
    EXPECT_EQ(t.project.Font.Size, before.Size);
    EXPECT_EQ(t.project.Font.Style, before.Style);
    EXPECT_FALSE(t.project.Modified());
  }
}

TEST(LogoPage, QtFontAndLogoFontMapBothWays) {
  const struct {
    const char* name;
    int size;
    uint8_t style;
  } cases[] = {{"Arial Black", 20, 0},
               {"DejaVu Sans", 9, LogoFont::kBold},
               {"Liberation Serif", 48, LogoFont::kBold | LogoFont::kItalic | LogoFont::kStrikeOut}};
  for (const auto& c : cases) {
    LogoFont in;
    in.Name = c.name;
    in.Size = c.size;
    in.Style = c.style;
    const QFont q = ToQFont(in);
    // Checked on the Qt side as well, since two flags swapped in both directions would survive the
    // round trip unseen.
    EXPECT_EQ(q.bold(), bool(c.style & LogoFont::kBold));
    LogoFont out;
    // A QFont carries no colour, so ApplyQFont must leave this one as it is.
    out.Color = 0xABCDEF;
    ApplyQFont(out, q);
    EXPECT_EQ(out.Name, c.name);
    EXPECT_EQ(out.Size, c.size);
    EXPECT_EQ(out.Style, c.style);
    EXPECT_EQ(out.Color, 0xABCDEFu);
  }
  // A font given in pixels comes back in points (16 px at 96 dpi = 12 pt).
  QFont pixels("DejaVu Sans");
  // After setPixelSize, pointSize() gives -1, so the size has to be worked out: 16 * 72 / 96 = 12.
  pixels.setPixelSize(16);
  LogoFont out;
  ApplyQFont(out, pixels);
  EXPECT_EQ(out.Size, 12);
}

TEST(LogoPage, ShowLogoShowsThePictureWithoutAFile) {
  Page t;
  bool shown = false;
  WhenModal([&](QWidget* modal) {
    EXPECT_EQ(modal, &t.viewer);
    EXPECT_EQ(t.viewer.ViewerPicture.dib, t.project.LogoPicture.dib);  // the picture as loaded
    EXPECT_TRUE(t.viewer.ViewerFileName.empty());
    EXPECT_FALSE(t.viewer.openButton()->isEnabled());
    // Proves that the function ran; had no window opened, none of the checks in it would have
    // counted.
    shown = true;
    t.viewer.accept();
  });
  t.page.ShowLogo->click();
  EXPECT_TRUE(shown);
  // The viewer was showing the project's own pixels and not a copy, so closing it must not release
  // them.
  EXPECT_TRUE(t.project.LogoPicture.Valid());
}

TEST(LogoPage, PreviewShowsTheLogoOneToOne) {
  Page t;
  // The logo is two rows higher than the 83 of the preview, so drawing it one to one cuts off the
  // bottom. Scaling it to fit could blur or move the single red pixel, and a sideways shift would
  // move the colour edge between columns 378 and 379.
  newdib(t.project.LogoImage, 758, 85, 24, nullptr, 0);
  for (int y = 0; y < 85; ++y)
    for (int x = 0; x < 758; ++x) setpixel(t.project.LogoImage, x, y, x < 379 ? 0x00FF00 : 0x0000FF);
  setpixel(t.project.LogoImage, 3, 2, 0xFF0000);
  const QImage shown = t.page.PaintBox1->grab().toImage();
  // Holds at a device pixel ratio of 1; at 2 the grabbed image would measure 1516 by 166.
  ASSERT_EQ(shown.size(), QSize(758, 83));
  EXPECT_EQ(shown.pixelColor(3, 2), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(4, 2), QColor(0, 255, 0));
  EXPECT_EQ(shown.pixelColor(378, 82), QColor(0, 255, 0));
  EXPECT_EQ(shown.pixelColor(379, 82), QColor(0, 0, 255));
}

}  // namespace
}  // namespace marlevo::ui
