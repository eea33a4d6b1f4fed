// The dialog "Print picture...": a preview of the printed page, the print
// size (the whole page or a width and height in per cent of it), whether
// the proportions are kept and the picture centred, and the printer setup.
// The two percentages are kept in the settings between runs.
#pragma once

#include <QDialog>
#include <memory>

#include "imagelib/ImageRecord.h"
#include "pictures/PictureMath.h"

class QCheckBox;
class QPrinter;
class QRadioButton;
class QSpinBox;

namespace marlevo::ui {

class TPrintForm : public QDialog {
  Q_OBJECT
 public:
  TPrintForm(QPrinter& printer, const ImageRecord& picture, QWidget* parent = nullptr);
  ~TPrintForm() override;

  ImageRecord PrintPicture;
  bool SyncGuard = false;

  // The options as the controls show them.
  PrintOptions Options() const;
  // The printable page of the current printer in device pixels.
  QSize PageSize() const;
  // Placement on the real page.
  Placement PagePlacement() const;

  QWidget* previewBox() const { return PrintPaintBox; }
  QSpinBox* widthEdit() const { return BreitEdit; }
  QSpinBox* heightEdit() const { return HochEdit; }
  QRadioButton* userDefined() const { return UserdefCheck; }
  QCheckBox* keepAspect() const { return SverhCheck; }

  void PaintPreview(QPainter& painter);

 public slots:
  void WidthRule();
  void HeightRule();
  void PrintSetupBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void Run(bool widthRule);

  QPrinter& printer_;
  QWidget* PrintPaintBox;
  QRadioButton* UseFullCheck;
  QRadioButton* UserdefCheck;
  QSpinBox* BreitEdit;
  QSpinBox* HochEdit;
  QCheckBox* SverhCheck;
  QCheckBox* ZentrCheck;
};

// The viewer's print command: the dialog, then one page on the printer.
// Returns true when a page was printed.
bool PrintPictureWithDialog(QWidget* parent, const ImageRecord& picture);
// Prints one page with the given placement options (used by the dialog and by tests).
bool PrintPictureOnPrinter(QPrinter& printer, const ImageRecord& picture, const PrintOptions& options);

}  // namespace marlevo::ui
