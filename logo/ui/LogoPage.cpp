/*
 * Builds the settings page of the shop logo and keeps the controls, the project and the rendered
 * preview in step. Reload copies project values into the controls with filling_ set, so the
 * signals this raises are ignored. A user's change goes the other way: SettingChanged stores the
 * controls in the project, marks it modified and calls LogoReCreate, which runs the renderer and
 * repaints the preview from LogoImage. Typed text is stored at once but rendered later, through
 * Timer1. The free font functions translate between the stored font and QFont for the font dialog.
 */
#include "logo/ui/LogoPage.h"

#include <QCoreApplication>

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "project/ui/HtmlColorComboBox.h"
#include "imagelib/ImageRecord.h"
#include "logo/TextMask.h"
#include "pictures/DrawPicture.h"
#include "pictures/ui/QtDrawSurface.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/Cp1252.h"
#include "platform/ui/FileFilters.h"
#include "project/ProjectCommands.h"
#include "project/ui/QtText.h"

namespace marlevo::ui {

namespace {

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

QFont ToQFont(const LogoFont& font) {
  QFont f(QString::fromStdString(Cp1252ToUtf8(font.Name)));
  if (font.Size > 0) f.setPointSize(font.Size);
  f.setBold(font.Style & LogoFont::kBold);
  f.setItalic(font.Style & LogoFont::kItalic);
  f.setUnderline(font.Style & LogoFont::kUnderline);
  f.setStrikeOut(font.Style & LogoFont::kStrikeOut);
  return f;
}

// Starts from the stored font, so size, underline and strike-out carry over, then settles the
// family: the resolved face if Qt knows it, else the stored family if Qt has that, else the one Qt
// itself would substitute.
QFont DialogFont(const LogoFont& logo) {
  QFont f = ToQFont(logo);
  // The face the logo is drawn with: for a family that is not installed the
  // one drawn in its place, and the style it is drawn in (a heavy family's
  // stand-in is drawn bold although the stored style is regular).
  const FontFace face = ResolvedFontFace(logo);
  const QString family = QString::fromStdString(face.family);
  if (!family.isEmpty() && QFontDatabase::hasFamily(family)) {
    f.setFamily(family);
    const QString style = QString::fromStdString(face.style);
    // Set only when Qt lists this style for the family; otherwise the bold and italic flags from
    // ToQFont go on deciding the face.
    if (QFontDatabase::styles(family).contains(style)) f.setStyleName(style);
  } else if (!QFontDatabase::hasFamily(f.family())) {
    f.setFamily(QFontInfo(f).family());
  }
  return f;
}

// Name and style bits are overwritten whatever they held, the size only when qfont carries one. A
// caller that wants the old name or style must restore them afterwards.
void ApplyQFont(LogoFont& font, const QFont& qfont) {
  font.Name = Utf8ToCp1252(qfont.family().toStdString());
  // pointSizeF is -1 for a font sized in pixels. Points are rounded to whole numbers, so 10.5
  // becomes 11; a font of 16 pixels is passed on as height -16, where the minus sign means
  // character height, not cell height.
  if (qfont.pointSizeF() > 0)
    font.Size = qRound(qfont.pointSizeF());
  else if (qfont.pixelSize() > 0)
    font.SetHeight(-qfont.pixelSize());
  uint8_t style = 0;
  if (qfont.bold()) style |= LogoFont::kBold;
  if (qfont.italic()) style |= LogoFont::kItalic;
  if (qfont.underline()) style |= LogoFont::kUnderline;
  if (qfont.strikeOut()) style |= LogoFont::kStrikeOut;
  font.Style = style;
}

// Holds a reference to the project, not a copy of the logo, so a repaint shows the current
// LogoImage; the project must outlive the widget.
TLogoPaintBox::TLogoPaintBox(const ShopProject& project, QWidget* parent) : QWidget(parent), project_(project) {
  setObjectName("PaintBox1");
  setFixedSize(758, 83);
}

void TLogoPaintBox::paintEvent(QPaintEvent*) {
  const ImageRecord& logo = project_.LogoImage;
  if (!logo.Valid()) return;
  QPainter painter(this);
  QtDrawSurface surface(painter);
  const int w = PictureWidth(logo), h = PictureHeight(logo);
  // True size: the box is two rows lower than the logo, which it clips.
  DrawPicture(surface, 0, 0, w, h, logo, 0, 0, w, h, false, SRCCOPY);
}

// The project, prompter and viewer are held by reference and must outlive the page. Reload comes
// last because it needs the controls, the timer and the preview to exist.
TLogoPage::TLogoPage(ShopProject& project, Prompter& prompter, LogoRenderer render, TViewPicForm& viewer,
                     QWidget* parent)
    : QWidget(parent), project_(project), prompter_(prompter), render_(std::move(render)), viewer_(viewer) {
  setObjectName("LogoPage");
  OpenDialog2Filter = QtNameFilters(GetDIBOpenFilter());
  ChooseLogoFile = [this] {
    QFileDialog dialog(window(), tr("Open"));
    dialog.setObjectName("OpenDialog2");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDirectory(QString::fromStdString(ProjectFolderOf(project_)));
    dialog.setNameFilters(OpenDialog2Filter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().first();
  };
  ChooseFont = [this](QFont& font) {
    QFontDialog dialog(font, window());
    dialog.setObjectName("FontDialog1");
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    return true;
  };

  auto* settings = Named(new QWidget(this), "LogoSettings");
  settings->setMinimumHeight(217);
  auto* g = new QGridLayout(settings);
  g->setContentsMargins(8, 4, 8, 4);
  g->setHorizontalSpacing(12);
  g->setVerticalSpacing(2);

  OpenLogoBtn = Named(new QPushButton(tr("Open logo"), settings), "OpenLogoBtn");
  OpenLogoBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  ShowLogo = Named(new QPushButton(tr("Show logo..."), settings), "ShowLogo");
  ShowLogo->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  for (QPushButton* b : {OpenLogoBtn, ShowLogo}) b->setMinimumSize(153, 25);
  size1 = Named(new QRadioButton(tr("Don't change size"), settings), "size1");
  size2 = Named(new QRadioButton(tr("Change size, don't cut anything"), settings), "size2");
  size3 = Named(new QRadioButton(tr("Change size, cut off one side"), settings), "size3");
  auto* sizes = new QButtonGroup(settings);
  for (QRadioButton* r : {size1, size2, size3}) sizes->addButton(r);
  SVerhCheck = Named(new QCheckBox(tr("Maintain aspect ratio"), settings), "SVerhCheck");
  RandEd = Named(new QSpinBox(settings), "RandEd");
  // A spin box clamps what it is given: a project value of 50 is shown as 40, and the next change
  // of a setting stores that 40.
  RandEd->setRange(0, 40);
  RandREd = Named(new QSpinBox(settings), "RandREd");
  RandREd->setRange(0, 600);
  TransCheck = Named(new QCheckBox(tr("25 percent transparency"), settings), "TransCheck");
  transverlCheck = Named(new QCheckBox(tr("Transparency gradient"), settings), "transverlCheck");
  LogoText = Named(new QLineEdit(settings), "LogoText");
  bordercheck = Named(new QCheckBox(tr("Border"), settings), "bordercheck");
  shadowcheck = Named(new QCheckBox(tr("Shadow"), settings), "shadowcheck");
  FontBtn = Named(new QPushButton(tr("Font..."), settings), "FontBtn");
  FontBtn->setMinimumSize(113, 25);
  // The text colour is part of the logo font; its box stands beside "Font...".
  LogoFontColor = Named(new THtmlColorComboBox(settings), "LogoFontColor");
  // The context is spelled out because kFontColorHint is registered for translation under plain
  // TLogoPage, while tr() in this class looks under its name with the namespaces.
  LogoFontColor->setToolTip(QCoreApplication::translate("TLogoPage", kFontColorHint));
  LogoFontColor->setAccessibleName(QCoreApplication::translate("TLogoPage", kFontColorHint));
  LogoBorderColor = Named(new THtmlColorComboBox(settings), "LogoBorderColor");
  LogoShadowColor = Named(new THtmlColorComboBox(settings), "LogoShadowColor");
  LogoBackColor = Named(new THtmlColorComboBox(settings), "LogoBackColor");
  for (THtmlColorComboBox* c : {LogoBorderColor, LogoShadowColor, LogoBackColor, LogoFontColor})
    c->setMinimumWidth(113);
  StartX = Named(new QSpinBox(settings), "StartX");
  StartX->setRange(0, 600);
  StartY = Named(new QSpinBox(settings), "StartY");
  StartY->setRange(0, 100);
  for (QSpinBox* s : {RandEd, RandREd, StartX, StartY}) s->setMinimumWidth(73);

  auto label = [settings](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text, settings);
    l->setBuddy(buddy);
    return l;
  };
  // Three columns as the page is drawn: buttons and margins on the left,
  // the fitting choices, font and colours in the middle, the text position on the right.
  g->addWidget(OpenLogoBtn, 0, 0, 2, 2, Qt::AlignTop);
  g->addWidget(ShowLogo, 2, 0, 2, 2, Qt::AlignTop);
  g->addWidget(size1, 0, 2, 1, 3);
  g->addWidget(size2, 1, 2, 1, 3);
  g->addWidget(size3, 2, 2, 1, 3);
  g->addWidget(SVerhCheck, 3, 2, 1, 3);
  g->addWidget(label(tr("Margin in pixels:"), RandEd), 4, 0);
  g->addWidget(RandEd, 4, 1);
  g->addWidget(TransCheck, 4, 2, 1, 3);
  g->addWidget(label(tr("Right margin:"), RandREd), 5, 0);
  g->addWidget(RandREd, 5, 1);
  g->addWidget(transverlCheck, 5, 2, 1, 3);
  g->addWidget(label(tr("Text:"), LogoText), 6, 0);
  g->addWidget(LogoText, 6, 1);
  auto* font = new QHBoxLayout;
  font->setSpacing(6);
  font->addWidget(FontBtn);
  font->addWidget(LogoFontColor);
  g->addLayout(font, 6, 2, Qt::AlignLeft);
  g->addWidget(label(tr("Start X:"), StartX), 6, 3);
  g->addWidget(StartX, 6, 4);
  g->addWidget(bordercheck, 7, 0, 1, 2);
  g->addWidget(LogoBorderColor, 7, 2, Qt::AlignLeft);
  g->addWidget(label(tr("Start Y:"), StartY), 7, 3);
  g->addWidget(StartY, 7, 4);
  g->addWidget(shadowcheck, 8, 0, 1, 2);
  g->addWidget(LogoShadowColor, 8, 2, Qt::AlignLeft);
  g->addWidget(label(tr("Background color:"), LogoBackColor), 9, 0, 1, 2);
  g->addWidget(LogoBackColor, 9, 2, Qt::AlignLeft);
  // Column 5 and row 10 hold no widget; as the only stretching ones they take up the spare space
  // and keep the controls packed at the top left.
  g->setColumnStretch(5, 1);
  g->setRowStretch(10, 1);

  ScrollBox1 = Named(new QScrollArea(this), "ScrollBox1");
  ScrollBox1->setBackgroundRole(QPalette::Dark);  // the workspace colour behind the logo
  PaintBox1 = new TLogoPaintBox(project_, ScrollBox1);
  ScrollBox1->setWidget(PaintBox1);
  ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(settings);
  v->addWidget(ScrollBox1, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);

  // clicked is not raised by setChecked, so Reload can set these buttons without a signal. toggled
  // would also fire twice when the size choice moves from one button to another.
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{
           size1, size2, size3, SVerhCheck, TransCheck, transverlCheck, bordercheck, shadowcheck})
    connect(b, &QAbstractButton::clicked, this, &TLogoPage::SettingChanged);
  for (QSpinBox* s : {RandEd, RandREd, StartX, StartY})
    connect(s, &QSpinBox::valueChanged, this, &TLogoPage::SettingChanged);
  for (THtmlColorComboBox* c : {LogoBorderColor, LogoShadowColor, LogoBackColor, LogoFontColor})
    connect(c, &THtmlColorComboBox::OnChange, this, &TLogoPage::SettingChanged);
  connect(LogoText, &QLineEdit::textChanged, this, &TLogoPage::LogoTextChange);
  connect(Timer1, &QTimer::timeout, this, &TLogoPage::Timer1Timer);
  connect(FontBtn, &QPushButton::clicked, this, &TLogoPage::FontBtnClick);
  connect(OpenLogoBtn, &QPushButton::clicked, this, &TLogoPage::OpenLogoBtnClick);
  connect(ShowLogo, &QPushButton::clicked, this, &TLogoPage::ShowLogoClick);
  Reload();
}

void TLogoPage::Reload() {
  // A rendering still waiting for the old text would replace the logo the
  // new project brought with it.
  Timer1->stop();
  // setValue and setText raise their signals at once, in the middle of the filling. Without the
  // flag, the signal of RandEd would run StoreSettings and write the still old StartX control over
  // the project's new StartX.
  filling_ = true;
  const ShopProject& p = project_;
  // The three buttons share an exclusive group, where unchecking the checked one has no effect.
  // Going from size1 to size3, the first call changes nothing and the third moves the mark.
  size1->setChecked(p.size1);
  size2->setChecked(p.size2);
  size3->setChecked(p.size3);
  SVerhCheck->setChecked(p.SVerhCheck);
  RandEd->setValue(p.RandEd);
  RandREd->setValue(p.RandREd);
  TransCheck->setChecked(p.TransCheck);
  transverlCheck->setChecked(p.transverlCheck);
  LogoText->setText(ToQ(p.LogoText));
  bordercheck->setChecked(p.bordercheck);
  shadowcheck->setChecked(p.shadowcheck);
  const std::pair<THtmlColorComboBox*, const ColourSetting*> colours[] = {
      {LogoBorderColor, &p.LogoBorderColor}, {LogoShadowColor, &p.LogoShadowColor}, {LogoBackColor, &p.LogoBackColor}};
  for (auto [box, colour] : colours) {
    box->setColorValue(colour->value);
    box->setHTMLcolor(colour->html);
  }
  LogoFontColor->setColorValue(p.Font.Color);
  StartX->setValue(p.StartX);
  StartY->setValue(p.StartY);
  filling_ = false;
  PaintBox1->update();
}

// Leaves out the text and the font's name, size and style: LogoTextChange stores the text itself,
// and FontBtnClick the font.
void TLogoPage::StoreSettings() {
  ShopProject& p = project_;
  p.size1 = size1->isChecked();
  p.size2 = size2->isChecked();
  p.size3 = size3->isChecked();
  p.SVerhCheck = SVerhCheck->isChecked();
  p.RandEd = RandEd->value();
  p.RandREd = RandREd->value();
  p.TransCheck = TransCheck->isChecked();
  p.transverlCheck = transverlCheck->isChecked();
  p.bordercheck = bordercheck->isChecked();
  p.shadowcheck = shadowcheck->isChecked();
  p.LogoBorderColor = ColourSetting{LogoBorderColor->ColorValue(), LogoBorderColor->HTMLcolor()};
  p.LogoShadowColor = ColourSetting{LogoShadowColor->ColorValue(), LogoShadowColor->HTMLcolor()};
  p.LogoBackColor = ColourSetting{LogoBackColor->ColorValue(), LogoBackColor->HTMLcolor()};
  p.Font.Color = LogoFontColor->ColorValue();
  p.StartX = StartX->value();
  p.StartY = StartY->value();
}

// The project is filled before the rendering because the renderer is given the project, not the
// controls. A text change still waiting for Timer1 is already in LogoText by then.
void TLogoPage::SettingChanged() {
  if (filling_) return;
  StoreSettings();
  project_.MarkModified();
  LogoReCreate();
}

// An empty render_ is skipped, since calling an empty std::function throws. update only queues the
// paint, so it happens after the rendering is done.
void TLogoPage::LogoReCreate() {
  if (render_) render_(project_);  // the renderer itself does nothing while Loading is set
  PaintBox1->update();
}

// The text reaches the project with each change; only the rendering is put off. While Loading is
// set, the text is stored without marking the project modified or starting the timer.
void TLogoPage::LogoTextChange() {
  if (filling_) return;
  project_.LogoText = FromQ(LogoText->text());
  if (project_.Loading) return;
  project_.MarkModified();
  // Restarting begins the one-second wait again: changes at 0, 0.4 and 0.9 seconds give one
  // rendering, at about 1.9 seconds.
  Timer1->stop();
  Timer1->start();
}

// Stopped first, or the repeating timer would render again each second.
void TLogoPage::Timer1Timer() {
  Timer1->stop();
  LogoReCreate();
}

// Tells whether another face was picked by comparing what Qt resolves for the font offered and the
// font returned. The edits go into a copy, so confirming without a change leaves the project
// unmodified.
void TLogoPage::FontBtnClick() {
  const QFont shown = DialogFont(project_.Font);
  QFont font = shown;
  if (ChooseFont(font)) {
    LogoFont chosen = project_.Font;
    const QFontInfo was(shown), now(font);
    if (now.family() == was.family() && now.styleName() == was.styleName()) {
      // The face as it was offered: the stored name and style stay (a
      // family that is not installed keeps its name); only size and lines
      // may have changed.
      const LogoFont before = project_.Font;
      // ApplyQFont overwrites Name and Style with the dialog's face, so both are put right after
      // it. When the user ticks underline on a stored bold font, the bold bit comes from before
      // and the underline bit from the dialog.
      ApplyQFont(chosen, font);
      chosen.Name = before.Name;
      chosen.Style = (before.Style & (LogoFont::kBold | LogoFont::kItalic)) |
                     (chosen.Style & (LogoFont::kUnderline | LogoFont::kStrikeOut));
    } else {
      ApplyQFont(chosen, font);
    }
    if (chosen.Name != project_.Font.Name || chosen.Size != project_.Font.Size || chosen.Style != project_.Font.Style) {
      project_.Font = chosen;
      project_.MarkModified();
    }
  }
  // Rendered also after a cancel, with the font as it was.
  LogoReCreate();
}

// Loads into a local record first, so the project keeps its present picture when the file cannot
// be loaded. deldib gets the old picture before the assignment overwrites it.
void TLogoPage::OpenLogoBtnClick() {
  const QString file = ChooseLogoFile();
  if (file.isEmpty()) return;
  ImageRecord picture;
  OpenDib(picture, file.toStdString());
  if (picture.Valid()) {
    deldib(project_.LogoPicture);
    project_.LogoPicture = picture;
    project_.MarkModified();
    LogoReCreate();
    return;
  }
  // An error text of five characters or fewer counts as no reason; the standard text is then the
  // message itself, under the title Error.
  const std::string standard = "Error: The file " + file.toStdString() + " could not be loaded!";
  // The library's own reason, when it gives one, is the message under the standard text.
  if (picture.error.size() > 5)
    prompter_.Show(picture.error, standard, MessageIcon::None);
  else
    prompter_.Show(standard, "Error", MessageIcon::None);
}

// Shows LogoPicture, the picture as it was loaded, and not LogoImage, which the preview paints.
void TLogoPage::ShowLogoClick() { viewer_.ShowPicture(project_.LogoPicture, std::string()); }

}  // namespace marlevo::ui
