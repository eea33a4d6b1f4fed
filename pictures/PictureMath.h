// The arithmetic of the picture viewer and the print dialog, kept apart
// from the windows so it is tested without one.
#pragma once

namespace marlevo {

// The viewer's picture-box size at zoom z per cent: truncated toward zero.
struct BoxSize {
  int w = 0, h = 0;
};
BoxSize ZoomedSize(int pictureWidth, int pictureHeight, int zoom);

// One step of dragging: the new scroll position for a mouse at `mouse`
// when the drag started at `dragStart`, clamped to 0 .. range - 1.
int DraggedScrollPosition(int scrollPosition, int dragStart, int mouse, int range);

// The preview page: the printer page's shape inside the box.
BoxSize PreviewPage(int pageWidth, int pageHeight, int boxWidth = 190, int boxHeight = 190);

struct PrintOptions {
  bool useFull = true;      // "Use page fully", else "User-defined"
  bool keepAspect = true;   // SverhCheck
  bool centred = true;      // ZentrCheck
  int widthPercent = 50;    // BreitEdit
  int heightPercent = 50;   // HochEdit
};

struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where the picture goes on a page of P x Q.
Placement PlacePicture(int P, int Q, int pictureWidth, int pictureHeight, const PrintOptions& options);

// The two percentage rules that keep the printed proportions equal to the
// picture's while "Maintain aspect ratio" is on. A rule sets the other
// percentage; when that comes out beyond 1 .. 100 it is limited and the first
// percentage is derived back from the limited value, so the printout keeps
// the proportions. The guard keeps one rule's change from running the other.
class PercentageRules {
 public:
  PercentageRules(int pictureWidth, int pictureHeight, int pageWidth, int pageHeight)
      : pw_(pictureWidth), ph_(pictureHeight), PW_(pageWidth), PH_(pageHeight) {}
  void SetPage(int pageWidth, int pageHeight) { PW_ = pageWidth; PH_ = pageHeight; }

  // After a change of the width percentage; may change both in `options`.
  void WidthRule(PrintOptions& options);
  // After a change of the height percentage.
  void HeightRule(PrintOptions& options);
  bool guarded() const { return guard_; }

 private:
  void Follow(int& changed, int& other, int a, int b, int A, int B, bool keepAspect);

  int pw_, ph_, PW_, PH_;
  bool guard_ = false;
};

// Whole-number percentage within the spin edit's limits 1 .. 100.
int LimitPercent(double value);

}  // namespace marlevo
