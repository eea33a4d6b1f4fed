/*
 * Tests the small custom widgets and the throttle behind the progress display. The colour box and
 * the picture button are driven by keys, mouse events and emitted signals, and checked both
 * through their values and through the pixels they paint. The progress bar is judged by how often
 * and where it paints, so its tests wait for a first paint, which gives the panel its rectangle.
 * The progress sink has no widget at all: the test passes in its output, its event pump and its
 * clock, and advances the time by hand.
 */
#include <gtest/gtest.h>
#include <chrono>
#include <vector>

#include <QColorDialog>
#include <QPainter>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include "GuiSupport.h"
#include "project/ui/HtmlColorComboBox.h"
#include "platform/ui/ImageBtn.h"
#include "app/ui/ProgressStatusBar.h"

namespace marlevo::ui {
namespace {

using testing::WhenModal;

// The swatch colour an entry is drawn with in the open list.
QColor SwatchOf(THtmlColorComboBox& box, int entry) {
  // Paints one row with the box's own delegate into an image, so the swatch can be read without
  // opening the list. The grey ground differs from the black frame, so the frame check cannot pass
  // on an unpainted image.
  QImage image(200, 20, QImage::Format_RGB32);
  image.fill(Qt::gray);
  QPainter p(&image);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 200, 20);
  option.palette = box.palette();
  option.fontMetrics = box.fontMetrics();
  box.itemDelegate()->paint(&p, option, box.model()->index(entry, 0));
  p.end();
  // Frame at x = 4 and x = 23; inside is the colour.
  EXPECT_EQ(image.pixelColor(4, 10), QColor(Qt::black)) << "swatch frame";
  // x = 14 lies between the frame's two sides and y = 10 in the middle of the 20 pixel row.
  return image.pixelColor(14, 10);
}

TEST(HtmlColorComboBox, SeventeenEntriesInThreeLanguages) {
  THtmlColorComboBox box;
  ASSERT_EQ(box.count(), 17);
  EXPECT_EQ(box.currentIndex(), 0);
  EXPECT_EQ(box.HTMLcolor(), "#000000");
  EXPECT_EQ(box.itemText(16), "More...");
  box.setLanguage(TCLanguage::lgDeutsch);
  EXPECT_EQ(box.itemText(15), QString::fromUtf8("Weiß"));
  EXPECT_EQ(box.itemText(16), "Mehr...");
  box.setLanguage(TCLanguage::lgFrensh);
  // Entries 2 and 10 have the same French name but the colours #008000 and #00FF00, so an entry
  // has to be told by its index and not by its text.
  EXPECT_EQ(box.itemText(2), "Vert");
  EXPECT_EQ(box.itemText(10), "Vert");
  EXPECT_EQ(box.itemText(16), "Autres....");
  EXPECT_EQ(box.itemText(1), QString::fromUtf8("Rouge foncé"));
  // The colours of the named entries, as HTML texts.
  const char* html[] = {"#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#808080",
                        "#C0C0C0", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF"};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(HtmlTextOfColour(box.EntryColour(i)), html[i]) << i;
}

TEST(HtmlColorComboBox, ValuesSelectTheirEntryOrTheCustomSlot) {
  // A ColourValue keeps red in the lowest byte, the reverse of the HTML order: 16754350 is
  // 0xFFA6AE, so red is AE, green A6 and blue FF, giving "#AEA6FF". A value that matches none of
  // the 16 named colours selects entry 16.
  struct Case {
    ColourValue value;
    int entry;
    const char* html;
  } cases[] = {
      {0xFFFFFF, 15, "#FFFFFF"},      // white is entry 15, not the custom slot
      {16754350, 16, "#AEA6FF"},      // the left frame's default
      {0x0000FF, 9, "#FF0000"},       // red
      {52479, 16, "#FFCC00"},
      {0, 0, "#000000"},
  };
  THtmlColorComboBox box;
  QSignalSpy changes(&box, &THtmlColorComboBox::OnChange);
  for (const Case& c : cases) {
    box.setColorValue(c.value);
    EXPECT_EQ(box.currentIndex(), c.entry) << c.html;
    EXPECT_EQ(box.HTMLcolor(), c.html);
    EXPECT_EQ(box.ColorValue(), c.value);
    EXPECT_EQ(box.count(), 17);
  }
  box.setColorValue(16754350);
  EXPECT_EQ(box.itemText(16), "More...");  // the name stays
  // The value in hexadecimal with eight digits, blue before red, unlike the HTML text "#AEA6FF" of
  // the same colour.
  EXPECT_EQ(box.EntryItemText(16), "$00FFA6AE");
  EXPECT_EQ(SwatchOf(box, 16), QColor(0xAE, 0xA6, 0xFF));
  EXPECT_EQ(changes.count(), 0);  // setters do not fire OnChange
}

TEST(HtmlColorComboBox, HtmlTextsSetTheValue) {
  THtmlColorComboBox box;
  // Lower case is accepted and comes back in upper case. The bytes FF, CC, 00 turn round to
  // 0x00CCFF, which is 52479.
  box.setHTMLcolor("#ffcc00");
  EXPECT_EQ(box.HTMLcolor(), "#FFCC00");
  EXPECT_EQ(box.ColorValue(), 52479u);
  EXPECT_EQ(box.currentIndex(), 16);
  box.setHTMLcolor("#GGHHII");  // not hexadecimal: ignored
  EXPECT_EQ(box.HTMLcolor(), "#FFCC00");
  EXPECT_EQ(box.ColorValue(), 52479u);
  box.setHTMLcolor("");
  EXPECT_EQ(box.HTMLcolor(), "#000000");
  EXPECT_EQ(box.currentIndex(), 0);
  box.setHTMLcolor("#c0c0c0");
  EXPECT_EQ(box.currentIndex(), 8);
}

TEST(HtmlColorComboBox, SystemColourGoesToTheCustomSlotAsItsRgb) {
  THtmlColorComboBox box;
  // ColorValue keeps the system colour as it was given, while the HTML text is made from the RGB
  // it resolves to.
  box.setColorValue(clBtnFace);
  EXPECT_EQ(box.currentIndex(), 16);
  EXPECT_EQ(box.ColorValue(), clBtnFace);
  EXPECT_EQ(box.HTMLcolor(), HtmlTextOfColour(ColorToRGB(clBtnFace)));
}

TEST(HtmlColorComboBox, PickingANamedEntryFiresOnChangeAfterTheValue) {
  THtmlColorComboBox box;
  box.show();
  // Starts with a value that is not expected, so the check proves that the handler ran and that
  // the new value was already in place when it did.
  ColourValue seen = 1;
  QObject::connect(&box, &THtmlColorComboBox::OnChange, [&] { seen = box.ColorValue(); });
  box.setFocus();
  QTest::keyClick(&box, Qt::Key_Down);  // entry 1, maroon
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(seen, 0x000080u);
  EXPECT_EQ(box.HTMLcolor(), "#800000");
  // The custom entry's swatch follows ColorValue while another entry is selected.
  EXPECT_EQ(SwatchOf(box, 16), QColor(0x80, 0, 0));
  box.hide();
}

TEST(HtmlColorComboBox, MoreOpensTheColourDialogAndCancelKeepsTheValue) {
  THtmlColorComboBox box;
  box.setColorValue(0x0000FF);
  box.show();
  QSignalSpy changes(&box, &THtmlColorComboBox::OnChange);
  QColor preset;
  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(box.ColorDlg.data(), dialog);
    preset = dialog->currentColor();
    dialog->reject();
  });
  box.setCurrentIndex(16);
  // Qt emits activated for a user's choice but not for setCurrentIndex, so the test sends it
  // itself. The callback is queued before, as the dialog opens inside this emit.
  emit box.activated(16);
  EXPECT_EQ(preset, QColor(255, 0, 0));
  EXPECT_EQ(box.ColorValue(), 0x0000FFu);
  // After Cancel the colour is still red, yet the selection stays on entry 16 and does not go back
  // to the red entry 9. OnChange has fired once all the same.
  EXPECT_EQ(box.currentIndex(), 16);
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(box.ColorDlg.data(), nullptr);

  WhenModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<QColorDialog*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog->accept();
  });
  emit box.activated(16);
  EXPECT_EQ(box.HTMLcolor(), "#123456");
  // The picked RGB 12, 34, 56 is stored with blue on top, hence 0x563412.
  EXPECT_EQ(box.ColorValue(), 0x563412u);
  EXPECT_EQ(changes.count(), 2);
  box.hide();
}

QPixmap Solid(const QColor& c) {
  QPixmap p(20, 10);
  p.fill(c);
  return p;
}

// While the left button is held, the pressed picture follows the pointer in and out of the button.
// A click needs the release to happen inside, so letting go at x = 25 on a button 20 pixels wide
// gives none.
TEST(ImageBtn, PressDragOutAndBackAndReleaseOutsideGivesNoClick) {
  TImageBtn button;
  button.setPicture(Solid(Qt::white));
  button.setPicture2(Solid(Qt::black));
  EXPECT_EQ(button.size(), QSize(20, 10));  // sized to its picture
  button.show();
  QSignalSpy clicks(&button, &TImageBtn::OnClick);

  QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(button.PressedShown());
  EXPECT_EQ(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::black));
  QTest::mouseMove(&button, QPoint(25, 5));
  EXPECT_FALSE(button.PressedShown());
  EXPECT_EQ(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::white));
  // The last pixel inside a 20 by 10 button; together with (20, 9) below it fixes the edge
  // exactly.
  QTest::mouseMove(&button, QPoint(19, 9));
  EXPECT_TRUE(button.PressedShown());
  QTest::mouseMove(&button, QPoint(20, 9));  // x == width is outside
  EXPECT_FALSE(button.PressedShown());
  QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(25, 5));
  EXPECT_FALSE(button.PressedShown());
  EXPECT_EQ(clicks.count(), 0);

  // Without a held button, moving over it changes nothing.
  QTest::mouseMove(&button, QPoint(5, 5));
  EXPECT_FALSE(button.PressedShown());
  button.hide();
}

TEST(ImageBtn, ClickComesWithTheNormalPictureBack) {
  TImageBtn button;
  button.setPicture(Solid(Qt::white));
  button.setPicture2(Solid(Qt::black));
  button.show();
  int clicks = 0;
  // Starts as true, so the later false must come from the handler: the button had already returned
  // to its normal picture when OnClick was sent.
  bool pressedDuringClick = true;
  QObject::connect(&button, &TImageBtn::OnClick, [&] {
    ++clicks;
    pressedDuringClick = button.PressedShown();
  });
  QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(pressedDuringClick);
  EXPECT_EQ(button.Picture().toImage().pixelColor(0, 0), QColor(Qt::white));
  button.hide();
}

// Shows the bar and waits until its panel has a rectangle, which stays empty until the first
// paint. panel_ is the base for the widths the tests work out.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bar_.resize(400, 20);
    bar_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar_));
    QTRY_VERIFY(!bar_.PanelRect().isEmpty());
    panel_ = bar_.PanelRect();
  }
  int Paints() {
    // Lets queued paint events run first, so that a delayed repaint is counted too.
    QCoreApplication::processEvents();
    return bar_.PaintCount();
  }
  bool NavyAt(int x) {
    // grab() renders the widget again, so the tests read the paint count and the last painted
    // rectangle before they call this.
    const QImage image = bar_.grab().toImage();
    return image.pixelColor(panel_.left() + x, panel_.center().y()) == QColor(0, 0, 0x80);
  }

  TProgressStatusBar bar_;
  QRect panel_;
};

TEST_F(ProgressBarTest, GrowingValuesPaintOnlyTheGainedStripAtOnce) {
  const int before = Paints();
  bar_.SetProStatus(10);
  // Painted before returning: no event loop ran in between.
  EXPECT_EQ(bar_.PaintCount(), before + 1);
  // Widths are whole pixels, rounded down. Going from 10 to 50 then paints just the strip from w10
  // to w50.
  const int w10 = panel_.width() * 10 / 100;
  EXPECT_EQ(bar_.LastPaintRect(), QRect(panel_.left(), panel_.top(), w10, panel_.height()));
  bar_.SetProStatus(50);
  const int w50 = panel_.width() * 50 / 100;
  EXPECT_EQ(bar_.LastPaintRect(), QRect(panel_.left() + w10, panel_.top(), w50 - w10, panel_.height()));
  // The same drawn width costs no paint at all.
  const int now = bar_.PaintCount();
  bar_.SetProStatus(50);
  // Checks the test's own premise: the step from 50 to 51 must not gain a pixel. With a panel 90
  // wide, 45.9 and 45 both give 45; with 100 they would differ.
  ASSERT_EQ(panel_.width() * 51 / 100, w50) << "51 must truncate to the width of 50 in this panel";
  bar_.SetProStatus(51);
  EXPECT_EQ(Paints(), now);
  EXPECT_TRUE(NavyAt(w50 - 1));
  EXPECT_FALSE(NavyAt(w50 + 1));
}

TEST_F(ProgressBarTest, FallingValueRepaintsTheWholeBar) {
  bar_.SetProStatus(80);
  // The bar has to shrink here, so painting a gained strip is not enough and the old part must be
  // cleared.
  bar_.SetProStatus(10);
  EXPECT_EQ(bar_.LastPaintRect(), bar_.rect());
  EXPECT_EQ(bar_.Progress(), 10);
  EXPECT_FALSE(NavyAt(panel_.width() * 50 / 100));
  bar_.SetProStatus(100);
  EXPECT_EQ(bar_.BarWidth(), panel_.width());
  EXPECT_TRUE(NavyAt(panel_.width() - 1));
  bar_.SetProStatus(0);  // a copy is done: the panel is empty again
  EXPECT_EQ(bar_.LastPaintRect(), bar_.rect());
  EXPECT_FALSE(NavyAt(0));
}

TEST(ProgressBar, BeforeTheFirstPaintNothingIsDrawn) {
  TProgressStatusBar bar;
  EXPECT_TRUE(bar.PanelRect().isEmpty());
  // The value is stored although there is no panel to draw in, so the width stays 0 and no paint
  // is made.
  bar.SetProStatus(50);
  EXPECT_EQ(bar.PaintCount(), 0);
  EXPECT_EQ(bar.BarWidth(), 0);
  EXPECT_EQ(bar.Progress(), 50);
}

// The window's sink on a hand-driven clock: what reaches the bar and how
// often the window's events run, for reports far faster than the interval.
TEST(WindowProgressRate, HandsOnTheLatestValueAtMostOncePerInterval) {
  using namespace std::chrono;
  steady_clock::time_point now{seconds(100)};
  std::vector<int> shown;
  int pumps = 0;
  // The three callbacks are the display, the event pump and the clock. The clock reads `now` by
  // reference, so time stands still for the sink until the test adds to it.
  WindowProgress sink([&](int p) { shown.push_back(p); }, [&] { ++pumps; }, [&] { return now; });
  const milliseconds tick = WindowProgress::kInterval;

  sink.SetProStatus(5);  // the first report is shown at once
  // 35 reports and a Pump() arrive at the same instant as the first. None gets through, and just
  // the newest value is kept waiting.
  for (int p = 6; p <= 40; ++p) sink.SetProStatus(p);
  sink.Pump();
  EXPECT_EQ(shown, std::vector<int>{5});
  EXPECT_EQ(pumps, 1);

  now += tick - milliseconds(1);
  sink.SetProStatus(41);
  EXPECT_EQ(shown, std::vector<int>{5});
  now += milliseconds(1);  // exactly one interval after the last hand-on
  // Replaces the 41 that was still waiting, so 41 is not shown at all: the list goes from 5
  // straight to 0.
  sink.SetProStatus(0);    // a falling value is the latest one, too
  EXPECT_EQ(shown, (std::vector<int>{5, 0}));
  EXPECT_EQ(pumps, 2);

  // A copy's pumps with no new value keep the window alive but show nothing.
  now += tick;
  sink.Pump();
  EXPECT_EQ(shown, (std::vector<int>{5, 0}));
  EXPECT_EQ(pumps, 3);
  now += tick;
  sink.SetProStatus(70);
  EXPECT_EQ(shown, (std::vector<int>{5, 0, 70}));
  EXPECT_EQ(pumps, 4);

  // At the end the last value is handed on at once, and only once.
  sink.SetProStatus(90);
  sink.SetProStatus(100);
  sink.Flush();
  sink.Flush();
  EXPECT_EQ(shown, (std::vector<int>{5, 0, 70, 100}));
  EXPECT_EQ(pumps, 4);
}

}  // namespace
}  // namespace marlevo::ui
