/*
 * Builds a modal dialog for one product and carries its data between a ProductForm record and the
 * widgets. A caller fills it with SetForm, waits in Run and, when that returns true, collects the
 * result with Form. The product's properties are not held here but in the properties dialog passed
 * to the constructor, which SetForm fills and Form reads. OK and Cancel both end in done(), which
 * refuses to accept a bad price or VAT rate. Browse and ViewGraphic both resolve a typed path
 * through PictureFile, so they look at the same file.
 */
#include "project/ui/NewServerForm.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "imagelib/ImageRecord.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/Paths.h"
#include "platform/ui/FileFilters.h"
#include "project/ui/OptionForms.h"
#include "project/StoredPaths.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

namespace {

// The caption of a message box that names none of its own.
constexpr const char* kNoCaption = "Error";

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

TNewServerForm::TNewServerForm(TPropertiesForm& properties, TViewPicForm& viewer, Prompter& prompter,
                               QWidget* parent)
    : QDialog(parent), properties_(properties), viewer_(viewer), prompter_(prompter) {
  setObjectName("NewServerForm");
  setWindowTitle(tr("New entry"));
  setModal(true);

  // The order of creation is also the Tab order, as no setTabOrder follows. The browse buttons,
  // created later in pathRow, come after CancelBtn.
  Edit1 = Named(new QLineEdit(this), "Edit1");
  Edit2 = Named(new QLineEdit(this), "Edit2");
  Memo2 = Named(new QPlainTextEdit(this), "Memo2");
  Memo1 = Named(new QPlainTextEdit(this), "Memo1");
  // Tab leaves this field, whereas in Memo1 it types a tab character.
  Memo2->setTabChangesFocus(true);
  Memo2->setFixedHeight(52);
  Memo1->setMinimumHeight(110);
  FilenameEdit2 = Named(new QLineEdit(this), "FilenameEdit2");
  FilenameEdit1 = Named(new QLineEdit(this), "FilenameEdit1");
  BitBtn1 = Named(new QPushButton(tr("View..."), this), "BitBtn1");
  BitBtn2 = Named(new QPushButton(tr("View..."), this), "BitBtn2");
  PriceED = Named(new TFloatSpinEdit(this, true), "PriceED");
  PriceED->setRange(0, 999999999);
  PriceED->setSingleStep(0.1);
  VATED = Named(new TFloatSpinEdit(this), "VATED");
  VATED->setRange(0, 100);
  PropertiesBtn = Named(new QPushButton(tr("Edit the properties >>>"), this), "PropertiesBtn");
  OkBtn = Named(new QPushButton(tr("OK"), this), "OkBtn");
  OkBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  OkBtn->setDefault(true);
  CancelBtn = Named(new QPushButton(tr("&Cancel"), this), "CancelBtn");
  CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));

  auto label = [this](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, this);
    l->setBuddy(buddy);
    return l;
  };
  // A path edit with its browse button and its "View..." button.
  auto pathRow = [this](QLineEdit* edit, QToolButton*& browse, QPushButton* view) {
    auto* row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(edit, 1);
    // browse refers to the member pointer, so the new button is stored there; the connect calls
    // below need that and must come after both pathRow calls.
    browse = new QToolButton(this);
    browse->setObjectName(edit->objectName() + "Browse");
    browse->setText(tr("..."));
    browse->setToolTip(tr("Choose file..."));
    row->addWidget(browse);
    row->addSpacing(4);
    row->addWidget(view);
    return row;
  };

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(3);
  grid->addWidget(label(tr("Product name"), Edit1), 0, 0);
  grid->addWidget(label(tr("Article number:"), Edit2), 0, 1);
  grid->addWidget(Edit1, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(label(tr("Short description:"), Memo2), 2, 0, 1, 2);
  grid->addWidget(Memo2, 3, 0, 1, 2);
  grid->addWidget(label(tr("Description (HTML):"), Memo1), 4, 0, 1, 2);
  grid->addWidget(Memo1, 5, 0, 1, 2);
  grid->addWidget(label(tr("Preview graphic (realtive path):"), FilenameEdit2), 6, 0, 1, 2);
  grid->addLayout(pathRow(FilenameEdit2, FilenameEdit2Browse, BitBtn1), 7, 0, 1, 2);
  grid->addWidget(label(tr("Detail graphic (realtive path):"), FilenameEdit1), 8, 0, 1, 2);
  grid->addLayout(pathRow(FilenameEdit1, FilenameEdit1Browse, BitBtn2), 9, 0, 1, 2);
  grid->addWidget(label(tr("Price:"), PriceED), 10, 0);
  grid->addWidget(label(tr("VAT in %:"), VATED), 10, 1);
  grid->addWidget(PriceED, 11, 0);
  grid->addWidget(VATED, 11, 1);
  grid->setColumnStretch(0, 3);
  grid->setColumnStretch(1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PropertiesBtn);
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);

  auto* v = new QVBoxLayout(this);
  v->addLayout(grid);
  v->addSpacing(6);
  v->addLayout(buttons);
  Edit1->setMinimumWidth(260);
  // A fixed-size dialog: it takes the size its contents need.
  v->setSizeConstraint(QLayout::SetFixedSize);

  connect(Edit1, &QLineEdit::textChanged, this, &TNewServerForm::NameChanged);
  connect(Edit2, &QLineEdit::textChanged, this, &TNewServerForm::NameChanged);
  connect(BitBtn1, &QPushButton::clicked, this, &TNewServerForm::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TNewServerForm::BitBtn2Click);
  connect(PropertiesBtn, &QPushButton::clicked, this, &TNewServerForm::PropertiesBtnClick);
  // The filter is read at the click, so a later change of previewFilter_ takes effect.
  connect(FilenameEdit2Browse, &QToolButton::clicked, this, [this] { Browse(FilenameEdit2, previewFilter_); });
  // The detail path's dialog has no filter of its own.
  connect(FilenameEdit1Browse, &QToolButton::clicked, this, [this] { Browse(FilenameEdit1, std::string()); });
  // An empty string stands for a cancelled dialog or no selection; Browse then keeps the old path.
  RunBrowseDialog = [](QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // No textChanged has been sent yet, so the state of OK for the empty name is set here.
  NameChanged();
}

void TNewServerForm::SetForm(const ProductForm& form) {
  Edit1->setText(ToQ(form.Name));
  Edit2->setText(ToQ(form.ArticleNumber));
  Memo2->setPlainText(MemoToQ(form.ShortDescription));
  Memo1->setPlainText(MemoToQ(form.Description));
  FilenameEdit2->setText(ToQ(form.PreviewPicture));
  FilenameEdit1->setText(ToQ(form.DetailPicture));
  PriceED->setValue(form.Price);
  VATED->setValue(form.Vat);
  // Form reads the properties back from this dialog, so without this call it would return whatever
  // the dialog held before.
  properties_.SetProperties(form.Properties);
  // setText sends no textChanged when the text is already the same, so OK is refreshed here.
  NameChanged();
}

// Reads the widgets as they stand. Only a true result of Run ensures that price and VAT rate have
// passed the check in done().
ProductForm TNewServerForm::Form() const {
  ProductForm f;
  f.Name = FromQ(Edit1->text());
  f.ArticleNumber = FromQ(Edit2->text());
  f.ShortDescription = MemoFromQ(Memo2->toPlainText());
  f.Description = MemoFromQ(Memo1->toPlainText());
  f.PreviewPicture = FromQ(FilenameEdit2->text());
  f.DetailPicture = FromQ(FilenameEdit1->text());
  f.Price = PriceED->TypedValue();
  f.Vat = VATED->TypedValue();
  f.Properties = properties_.Properties();
  return f;
}

bool TNewServerForm::Run() { return exec() == QDialog::Accepted; }

// The check applies to OK alone; Cancel closes with whatever was typed. The price comes first, and
// if it fails the VAT rate is not checked in that attempt.
void TNewServerForm::done(int result) {
  // OK with a price or VAT rate that is no amount stays open, with the reason.
  if (result == QDialog::Accepted && (!PriceED->TypedOk(prompter_) || !VATED->TypedOk(prompter_))) return;
  QDialog::done(result);
}

void TNewServerForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Typing starts in the name field at each showing, even if the focus was elsewhere when the
  // dialog last closed.
  Edit1->setFocus(Qt::OtherFocusReason);
}

// Passes only the name; the article number has no say, though its edit also triggers this call.
void TNewServerForm::NameChanged() { OkBtn->setEnabled(ProductOkEnabled(FromQ(Edit1->text()))); }

// The numbers cross: BitBtn1 stands beside the preview path in FilenameEdit2, BitBtn2 beside the
// detail path in FilenameEdit1.
void TNewServerForm::BitBtn1Click() { ViewGraphic(FilenameEdit2); }
void TNewServerForm::BitBtn2Click() { ViewGraphic(FilenameEdit1); }

void TNewServerForm::ViewGraphic(const QLineEdit* path) {
  if (path->text().isEmpty()) {
    prompter_.Show("You have not selected any graphic file!", kNoCaption, MessageIcon::Error);
    return;
  }
  const std::string file = PictureFile(path);
  ImageRecord picture;
  OpenDib(picture, file);
  if (!picture.Valid()) {
    prompter_.Show("Could not load graphic file!", kNoCaption, MessageIcon::Error);
    return;
  }
  viewer_.ShowPicture(picture, file);
  deldib(picture);
}

void TNewServerForm::PropertiesBtnClick() { properties_.exec(); }

// With pictureFolder_ "/shop/", the text "img\a.png" gives "/shop/img/a.png", while a path that
// starts with '/' does not get the folder in front.
std::string TNewServerForm::PictureFile(const QLineEdit* path) const {
  // The same reading as the shop build's: '\' as a separator, a relative
  // path from the project's folder.
  return PicturePath(FromQ(path->text()), pictureFolder_);
}

void TNewServerForm::Browse(QLineEdit* path, const std::string& pipeFilter) {
  QFileDialog dialog(this, tr("Open"));
  dialog.setObjectName(path->objectName() + "Dialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!pipeFilter.empty()) dialog.setNameFilters(QtNameFilters(pipeFilter));
  dialog.setDirectory(QString::fromStdString(pictureFolder_));
  // Comes after setDirectory because selectFile with an absolute path moves the dialog to that
  // file's folder; the other way round, the picture folder would replace it.
  if (!path->text().isEmpty()) dialog.selectFile(QString::fromStdString(PictureFile(path)));
  const QString chosen = RunBrowseDialog(dialog);
  if (chosen.isEmpty()) return;
  // PictureFile reads this text back later, putting pictureFolder_ in front of a path that does
  // not start with '/'.
  path->setText(QString::fromStdString(PathBelowOrAbsolute(pictureFolder_, chosen.toStdString())));
}

}  // namespace marlevo::ui
