#include "pictures/PictureMath.h"

#include <cmath>

#include "pictures/DrawPicture.h"

namespace marlevo {

BoxSize ZoomedSize(int pictureWidth, int pictureHeight, int zoom) {
  return {static_cast<int>(std::trunc(static_cast<double>(pictureWidth) * zoom / 100.0)),
          static_cast<int>(std::trunc(static_cast<double>(pictureHeight) * zoom / 100.0))};
}

int DraggedScrollPosition(int scrollPosition, int dragStart, int mouse, int range) {
  long long pos = static_cast<long long>(scrollPosition) + dragStart - mouse;
  if (pos < 0) pos = 0;
  if (pos > range - 1LL) pos = range - 1LL;
  if (pos < 0) pos = 0;  // an empty range
  return static_cast<int>(pos);
}

BoxSize PreviewPage(int PW, int PH, int boxWidth, int boxHeight) {
  if (PW <= 0 || PH <= 0) return {0, 0};
  if (PH < PW) return {boxWidth, static_cast<int>(static_cast<long long>(boxWidth) * PH / PW)};
  return {static_cast<int>(static_cast<long long>(boxHeight) * PW / PH), boxHeight};
}

Placement PlacePicture(int P, int Q, int pw, int ph, const PrintOptions& o) {
  Placement r;
  if (o.useFull) {
    r.w = P;
    r.h = Q;
    if (o.keepAspect && pw > 0 && ph > 0) {
      if (static_cast<long long>(P) * ph / pw > Q) r.w = static_cast<int>(static_cast<long long>(Q) * pw / ph);
      else r.h = static_cast<int>(static_cast<long long>(P) * ph / pw);
    }
  } else {
    r.w = Nearest(static_cast<double>(P) * o.widthPercent / 100.0);
    r.h = Nearest(static_cast<double>(Q) * o.heightPercent / 100.0);
  }
  if (o.centred) {
    r.x = (P - r.w) / 2;
    r.y = (Q - r.h) / 2;
  }
  return r;
}

int LimitPercent(double value) {
  if (!(value >= 1)) return 1;  // also NaN
  if (value > 100) return 100;
  return static_cast<int>(std::trunc(value));
}

// One rule: `changed` is the percentage the user set; `other` follows it as
// a x changed / b x A / B (the picture's sides a and b, the page's A and B),
// computed in that order.
void PercentageRules::Follow(int& changed, int& other, int a, int b, int A, int B, bool keepAspect) {
  if (guard_) return;
  guard_ = true;
  if (keepAspect && a > 0 && b > 0 && A > 0 && B > 0) {
    const double d = static_cast<double>(a) * changed / b * A / B;
    other = LimitPercent(d);
    // Limited: derive the first percentage back from the one that can be had.
    if (d > 100 || d < 1) changed = LimitPercent(static_cast<double>(b) * other / a * B / A);
  }
  guard_ = false;
}

void PercentageRules::WidthRule(PrintOptions& o) {
  Follow(o.widthPercent, o.heightPercent, ph_, pw_, PW_, PH_, o.keepAspect);
}

void PercentageRules::HeightRule(PrintOptions& o) {
  Follow(o.heightPercent, o.widthPercent, pw_, ph_, PH_, PW_, o.keepAspect);
}

}  // namespace marlevo
