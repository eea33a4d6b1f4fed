#include "pictures/PictureMath.h"

#include <gtest/gtest.h>

namespace marlevo {
namespace {

TEST(Viewer, ZoomedSize) {
  EXPECT_EQ(ZoomedSize(1000, 800, 5).w, 50);
  EXPECT_EQ(ZoomedSize(1000, 800, 5).h, 40);
  EXPECT_EQ(ZoomedSize(1000, 800, 100).w, 1000);
  EXPECT_EQ(ZoomedSize(3, 3, 5).w, 0);  // nothing left to draw
  EXPECT_EQ(ZoomedSize(7, 7, 9000).h, 630);
}

TEST(Viewer, DragIsClampedToTheScrollRange) {
  // Moving the mouse 30 to the left scrolls 30 to the right.
  EXPECT_EQ(DraggedScrollPosition(100, 50, 20, 500), 130);
  EXPECT_EQ(DraggedScrollPosition(480, 50, 0, 500), 499);  // beyond the end
  EXPECT_EQ(DraggedScrollPosition(10, 0, 50, 500), 0);     // beyond the start
  EXPECT_EQ(DraggedScrollPosition(10, 0, 5, 0), 0);        // nothing to scroll
}

constexpr int kPW = 4960, kPH = 7016;  // a portrait page

TEST(Print, PreviewPageKeepsThePageShape) {
  const BoxSize p = PreviewPage(kPW, kPH);
  EXPECT_EQ(p.w, 134);
  EXPECT_EQ(p.h, 190);
  const BoxSize l = PreviewPage(kPH, kPW);
  EXPECT_EQ(l.w, 190);
  EXPECT_EQ(l.h, 134);
}

TEST(Print, Placement) {
  PrintOptions full;
  Placement r = PlacePicture(kPW, kPH, 200, 100, full);
  EXPECT_EQ(r.w, 4960);
  EXPECT_EQ(r.h, 2480);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 2268);

  PrintOptions user;
  user.useFull = false;
  r = PlacePicture(kPW, kPH, 200, 100, user);
  EXPECT_EQ(r.w, 2480);
  EXPECT_EQ(r.h, 3508);

  PrintOptions tall;  // a tall picture fills the height
  r = PlacePicture(kPW, kPH, 100, 1000, tall);
  EXPECT_EQ(r.h, kPH);
  EXPECT_EQ(r.w, 701);

  PrintOptions uncentred;
  uncentred.centred = false;
  r = PlacePicture(kPW, kPH, 200, 100, uncentred);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

TEST(Print, WidthRuleKeepsProportions) {
  PercentageRules rules(200, 100, kPW, kPH);
  PrintOptions o;
  o.widthPercent = 50;
  rules.WidthRule(o);
  EXPECT_EQ(o.heightPercent, 17);
  EXPECT_EQ(o.widthPercent, 50);
  o.keepAspect = false;
  o.widthPercent = 80;
  rules.WidthRule(o);
  EXPECT_EQ(o.heightPercent, 17) << "without the aspect ratio nothing follows";
}

TEST(Print, ALimitedPercentageDerivesTheOtherBackWithoutEndlessRules) {
  // 1 x 1000: any width above a fraction of a per cent pushes the height past 100.
  PercentageRules rules(1, 1000, kPW, kPH);
  PrintOptions o;
  o.widthPercent = 50;
  rules.WidthRule(o);
  EXPECT_EQ(o.heightPercent, 100);
  EXPECT_EQ(o.widthPercent, 1) << "the width follows the limited height";
  EXPECT_FALSE(rules.guarded());
  // And the mirror case: a very wide picture.
  PercentageRules wide(1000, 1, kPW, kPH);
  o.heightPercent = 50;
  wide.HeightRule(o);
  EXPECT_EQ(o.widthPercent, 100);
  EXPECT_EQ(o.heightPercent, 1);
}

}  // namespace
}  // namespace marlevo
