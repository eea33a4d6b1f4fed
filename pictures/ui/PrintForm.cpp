/*
 * Lets the user choose how one picture lands on a printer page, previews it in a small box and
 * prints it. PrintPictureWithDialog runs the form on the printer kept for the whole run and, after
 * OK, hands the form's Options() to PrintPictureOnPrinter. Preview and print both pass these
 * options through PlacePicture, one with a shrunken page and the other with the real one, so what
 * is seen follows the same rules as what is printed. The width and height percentages depend on
 * each other, so a change to either goes through Run, which writes both back under a guard.
 */
#include "pictures/ui/PrintForm.h"

#include <QCoreApplication>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "pictures/DrawPicture.h"
#include "pictures/ui/QtDrawSurface.h"
#include "platform/ui/QtServices.h"

namespace marlevo::ui {
namespace {

// Keeps no picture or options of its own: each paint asks the form, so an update() is enough to
// show a changed control. The raw pointer stays good because the layout makes the box a descendant
// of the form, which therefore outlives it.
class PreviewBox : public QWidget {
 public:
  explicit PreviewBox(TPrintForm* form) : form_(form) {
    setObjectName("PrintPaintBox");
    setFixedSize(190, 190);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    form_->PaintPreview(painter);
  }

 private:
  TPrintForm* form_;
};

constexpr const char* kWidthKey = "PrintForm/BreitEdit";
constexpr const char* kHeightKey = "PrintForm/HochEdit";

}  // namespace

// The picture record is copied, but the printer is held by reference: it must outlive the use of
// the form, and what the setup dialog changes in it is seen here at once.
TPrintForm::TPrintForm(QPrinter& printer, const ImageRecord& picture, QWidget* parent)
    : QDialog(parent), PrintPicture(picture), printer_(printer) {
  setObjectName("PrintForm");
  setWindowTitle(tr("Print picture..."));

  auto* previewLabel = new QLabel(tr("Preview:"), this);
  auto* sunken = new QFrame(this);
  sunken->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* sunkenLayout = new QVBoxLayout(sunken);
  sunkenLayout->setContentsMargins(2, 2, 2, 2);
  PrintPaintBox = new PreviewBox(this);
  sunkenLayout->addWidget(PrintPaintBox);

  auto* sizeGroup = new QGroupBox(tr("Print size"), this);
  UseFullCheck = new QRadioButton(tr("Use page fully"), sizeGroup);
  UseFullCheck->setObjectName("UseFullCheck");
  UserdefCheck = new QRadioButton(tr("User-defined"), sizeGroup);
  UserdefCheck->setObjectName("UserdefCheck");
  UseFullCheck->setChecked(true);
  BreitEdit = new QSpinBox(sizeGroup);
  BreitEdit->setObjectName("BreitEdit");
  HochEdit = new QSpinBox(sizeGroup);
  HochEdit->setObjectName("HochEdit");
  QSettings settings;
  // The range must come before the values: a spin box starts with a maximum of 99 and would cut a
  // stored 100. A stored text that is no number reads as 0 and is raised to 1.
  for (QSpinBox* edit : {BreitEdit, HochEdit}) edit->setRange(1, 100);
  BreitEdit->setValue(settings.value(kWidthKey, 50).toInt());
  HochEdit->setValue(settings.value(kHeightKey, 50).toInt());
  auto* sizeLayout = new QGridLayout(sizeGroup);
  sizeLayout->addWidget(UseFullCheck, 0, 0, 1, 2);
  sizeLayout->addWidget(UserdefCheck, 1, 0, 1, 2);
  auto* wl = new QLabel(tr("Width in %:"), sizeGroup);
  wl->setBuddy(BreitEdit);
  auto* hl = new QLabel(tr("Height in %:"), sizeGroup);
  hl->setBuddy(HochEdit);
  sizeLayout->addWidget(wl, 2, 0);
  sizeLayout->addWidget(BreitEdit, 2, 1);
  sizeLayout->addWidget(hl, 3, 0);
  sizeLayout->addWidget(HochEdit, 3, 1);

  auto* optionsGroup = new QGroupBox(tr("Print options"), this);
  SverhCheck = new QCheckBox(tr("Maintain aspect ratio"), optionsGroup);
  SverhCheck->setObjectName("SverhCheck");
  SverhCheck->setChecked(true);
  ZentrCheck = new QCheckBox(tr("Centered output"), optionsGroup);
  ZentrCheck->setObjectName("ZentrCheck");
  ZentrCheck->setChecked(true);
  auto* optionsLayout = new QVBoxLayout(optionsGroup);
  optionsLayout->addWidget(SverhCheck);
  optionsLayout->addWidget(ZentrCheck);

  auto* setup = new QPushButton(tr("Setup printer..."), this);
  setup->setObjectName("PrintSetupBtn");
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);

  auto* left = new QVBoxLayout;
  left->addWidget(previewLabel);
  left->addWidget(sunken);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(sizeGroup);
  right->addWidget(optionsGroup);
  right->addWidget(setup, 0, Qt::AlignLeft);
  right->addStretch(1);
  auto* top = new QHBoxLayout;
  top->addLayout(left);
  top->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumSize(427, 328);

  // Connected after the controls have their first values, so loading the settings runs no rule;
  // showEvent does that first run. The check boxes and radio buttons use clicked, which setChecked
  // does not emit, so only the user's clicks repaint.
  const auto repaint = [this] { PrintPaintBox->update(); };
  connect(UseFullCheck, &QRadioButton::clicked, this, repaint);
  connect(SverhCheck, &QCheckBox::clicked, this, repaint);
  connect(ZentrCheck, &QCheckBox::clicked, this, repaint);
  connect(UserdefCheck, &QRadioButton::clicked, this, [this] {
    if (UserdefCheck->isChecked()) {
      WidthRule();
      PrintPaintBox->update();
    }
  });
  connect(BreitEdit, &QSpinBox::valueChanged, this, &TPrintForm::WidthRule);
  connect(HochEdit, &QSpinBox::valueChanged, this, &TPrintForm::HeightRule);
  connect(setup, &QPushButton::clicked, this, &TPrintForm::PrintSetupBtnClick);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TPrintForm::~TPrintForm() = default;

// The two radio buttons share a parent and so exclude each other, which is why reading one of them
// is enough. The percentages are filled in even when the full page is chosen.
PrintOptions TPrintForm::Options() const {
  PrintOptions o;
  o.useFull = UseFullCheck->isChecked();
  o.keepAspect = SverhCheck->isChecked();
  o.centred = ZentrCheck->isChecked();
  o.widthPercent = BreitEdit->value();
  o.heightPercent = HochEdit->value();
  return o;
}

// Read anew on each call because the setup dialog can change paper, margins or resolution. A
// printable area of 8 by 11 inches at 600 dpi gives 4800 by 6600.
QSize TPrintForm::PageSize() const {
  return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
}

// Uses the same page size and PlacePicture call as PrintPictureOnPrinter, so it gives the
// rectangle a print with the present controls would fill.
Placement TPrintForm::PagePlacement() const {
  const QSize page = PageSize();
  return PlacePicture(page.width(), page.height(), PrintPicture.Width(), PrintPicture.Height(), Options());
}

// Setting a spin box emits valueChanged before setValue returns, which leads back here. When the
// user changes the width, WidthRule calls Run(true); writing the height then calls HeightRule, and
// that Run(false) leaves at the guard. The rules work with the real page, not the preview's, and
// the guard is lowered only after both values are written.
void TPrintForm::Run(bool widthRule) {
  if (SyncGuard) return;
  SyncGuard = true;
  const QSize page = PageSize();
  PercentageRules rules(PrintPicture.Width(), PrintPicture.Height(), page.width(), page.height());
  PrintOptions o = Options();
  if (widthRule) rules.WidthRule(o);
  else rules.HeightRule(o);
  // The guard keeps these changes from running the other rule.
  BreitEdit->setValue(o.widthPercent);
  HochEdit->setValue(o.heightPercent);
  PrintPaintBox->update();
  SyncGuard = false;
}

void TPrintForm::WidthRule() { Run(true); }
void TPrintForm::HeightRule() { Run(false); }

// The dialog works directly on printer_, so its result needs no copying back and the repaint reads
// the new page. Where the platform shows its own print dialog there may be no Qt button box to
// find; both pointers are therefore tested and the button then keeps its usual text.
void TPrintForm::PrintSetupBtnClick() {
  QPrintDialog dialog(&printer_, this);
  dialog.setWindowTitle(tr("Setup printer..."));
  // Its confirm button only chooses the printer; the print comes after OK here.
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QCoreApplication::translate("TPrintForm", kUseThisPrinter));
  dialog.exec();
  PrintPaintBox->update();  // whatever the user chose
}

// The stored percentages may stem from another picture or paper, so the height is brought in line
// with the width before the form is first painted.
void TPrintForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  WidthRule();
}

// Accept, reject and closing the window all end here, so the percentages are remembered after
// Cancel too.
void TPrintForm::done(int result) {
  QSettings settings;
  settings.setValue(kWidthKey, BreitEdit->value());
  settings.setValue(kHeightKey, HochEdit->value());
  QDialog::done(result);
}

// Centres the small page in the box and places the picture relative to that page's corner. If the
// page comes out as 134 by 190 in the 190 by 190 box, left is 28 and top is 0. The options are
// percentages and flags, so they hold at this scale unchanged.
void TPrintForm::PaintPreview(QPainter& painter) {
  const QSize page = PageSize();
  const BoxSize p = PreviewPage(page.width(), page.height(), PrintPaintBox->width(), PrintPaintBox->height());
  const int left = (PrintPaintBox->width() - p.w) / 2;
  const int top = (PrintPaintBox->height() - p.h) / 2;
  painter.setPen(Qt::white);
  painter.setBrush(Qt::white);
  painter.drawRect(left, top, p.w, p.h);
  const Placement at = PlacePicture(p.w, p.h, PrintPicture.Width(), PrintPicture.Height(), Options());
  QtDrawSurface surface(painter);
  QtPrompter prompter(this);
  DrawPicture(surface, left + at.x, top + at.y, at.w, at.h, PrintPicture, 0, 0, PrintPicture.Width(),
              PrintPicture.Height(), true, SRCCOPY, &prompter);
}

// The painter's origin is the corner of the printable area, so the placement computed from that
// area's size is used without adding margins. False from begin() means nothing was drawn; end()
// closes the page, and its result decides the final answer.
bool PrintPictureOnPrinter(QPrinter& printer, const ImageRecord& picture, const PrintOptions& options) {
  printer.setDocName("Lomvira-Picture");
  const QSize page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
  const Placement at = PlacePicture(page.width(), page.height(), picture.Width(), picture.Height(), options);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QtDrawSurface surface(painter);
  QtPrompter prompter;
  DrawPicture(surface, at.x, at.y, at.w, at.h, picture, 0, 0, picture.Width(), picture.Height(), false, SRCCOPY,
              &prompter);
  return painter.end();
}

namespace {

// Built on first use, when the application object a QPrinter needs already exists. The holder is
// never deleted, so no printer is torn down at exit after that object is gone. It is returned by
// reference so that RenewCurrentPrinter can swap the printer inside.
std::unique_ptr<QPrinter>& PrinterOfTheRun() {
  static auto* printer = new std::unique_ptr<QPrinter>(new QPrinter(QPrinter::HighResolution));  // lives for the run
  return *printer;
}

// A printer whose page could not begin stays busy and takes no new settings;
// the run goes on with a new one that keeps the trader's choices.
void RenewCurrentPrinter() {
  // This reference dies with the assignment at the end, so every setting has to be copied before
  // it. A printer name is carried over only for native output, since a PDF file has no print
  // device behind it.
  const QPrinter& old = CurrentPrinter();
  auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
  fresh->setOutputFormat(old.outputFormat());
  if (old.outputFormat() == QPrinter::NativeFormat) fresh->setPrinterName(old.printerName());
  fresh->setOutputFileName(old.outputFileName());
  fresh->setPageLayout(old.pageLayout());
  fresh->setCopyCount(old.copyCount());
  PrinterOfTheRun() = std::move(fresh);
}

}  // namespace

QPrinter& CurrentPrinter() { return *PrinterOfTheRun(); }

// The texts are marked for translation under the context "TPrintForm", and a free function has no
// tr(), so the context is named in each call.
std::string PrintFailureText(const QPrinter& printer) {
  // Without a print system a printer is a PDF file with no name.
  if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    return QCoreApplication::translate("TPrintForm", kPrintIntoFileFailed).arg(printer.outputFileName()).toStdString();
  // A PDF printer that gets this far has no file name, because the case with a name has already
  // returned.
  if (printer.printerName().isEmpty() || printer.outputFormat() == QPrinter::PdfFormat)
    return QCoreApplication::translate("TPrintForm", kNoPrinterSetUp).toStdString();
  return QCoreApplication::translate("TPrintForm", kPrinterCannotStart).arg(printer.printerName()).toStdString();
}

bool PrintPictureWithDialog(QWidget* parent, const ImageRecord& picture, Prompter& prompter) {
  QPrinter& printer = CurrentPrinter();
  TPrintForm form(printer, picture, parent);
  if (form.exec() != QDialog::Accepted) return false;
  // Read after the dialog has closed, since the user may have picked another output in the setup.
  // It stays empty for a real printer, which skips the question about replacing a file.
  const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
  if (!file.isEmpty() && QFileInfo::exists(file) &&
      prompter.Ask(QCoreApplication::translate("TPrintForm", kReplacePdfQuestion).arg(file).toStdString(), kPrintCaption, MessageIcon::Warning,
                   MessageButtons::OkCancel) != MessageAnswer::Ok)
    return false;
  if (PrintPictureOnPrinter(printer, picture, form.Options())) return true;
  prompter.Show(PrintFailureText(printer), kPrintCaption, MessageIcon::Error);
  // Has to come last: it destroys the printer that both `printer` and the form refer to, and the
  // failure text above still reads its name and format.
  RenewCurrentPrinter();
  return false;
}

}  // namespace marlevo::ui
