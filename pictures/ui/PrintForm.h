// The dialog "Print picture...": a preview of the printed page, the print
// size (the whole page or a width and height in per cent of it), whether
// the proportions are kept and the picture centred, and the printer setup.
// The two percentages are kept in the settings between runs.
#pragma once

#include <QDialog>
#include <memory>

#include "imagelib/ImageRecord.h"
#include "pictures/PictureMath.h"
#include "platform/Prompter.h"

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

// The texts of printing: the setup dialog's confirm button, the question
// before a PDF file is replaced, the reasons a print fails.
inline constexpr const char* kPrintCaption = "Print picture...";  // a caption of the messages
inline constexpr const char* kUseThisPrinter = QT_TRANSLATE_NOOP("TPrintForm",
    "&Use this printer");
inline constexpr const char* kReplacePdfQuestion = QT_TRANSLATE_NOOP("TPrintForm",
    "The file \"%1\" already exists.\nDo you want to replace it?");
inline constexpr const char* kPrintIntoFileFailed = QT_TRANSLATE_NOOP("TPrintForm",
    "The picture could not be printed into the file \"%1\".\nCheck that its folder exists and may be written.");
inline constexpr const char* kNoPrinterSetUp = QT_TRANSLATE_NOOP("TPrintForm",
    "The picture could not be printed: no printer is set up.\n"
    "Choose a printer, or printing into a PDF file, with \"Setup printer...\".");
inline constexpr const char* kPrinterCannotStart = QT_TRANSLATE_NOOP("TPrintForm",
    "The picture could not be printed: the printer \"%1\" cannot start.");

// The printer of the run: "Setup printer..." chooses it, every print uses it.
// A print that fails replaces it by one with the same choices (a printer
// whose page could not begin takes no new settings), so the reference is
// good until then.
QPrinter& CurrentPrinter();

// The viewer's print command: the dialog, then one page on the current
// printer. Asks before a PDF file is replaced and says why when nothing
// could be printed. Returns true when a page was printed.
bool PrintPictureWithDialog(QWidget* parent, const ImageRecord& picture, Prompter& prompter);
// Why `printer` could not begin a page, as the message says it.
std::string PrintFailureText(const QPrinter& printer);
// Prints one page with the given placement options (used by the dialog and by tests).
bool PrintPictureOnPrinter(QPrinter& printer, const ImageRecord& picture, const PrintOptions& options);

}  // namespace marlevo::ui
