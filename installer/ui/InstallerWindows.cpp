/*
 * Builds the installer's two fixed-size windows from Qt widgets at fixed pixel positions.
 * TBriskoWindow shows the default choices, lets the user change the destination and two check
 * boxes, and reports through nextPressed and quitRequested; Choices() then reads the controls
 * back. TProgressWindow is driven from outside through Show, SetBusy, SetStatusText and Close, and
 * it handles pending events itself because the copy holds the same thread. Small helpers give both
 * windows the same fonts, banner, dividers and button places. A QApplication must exist before any
 * of it is used.
 */
#include "installer/ui/InstallerWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QPalette>
#include <QScreen>

#include "installer/ListPaths.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"

namespace marlevo::installer::ui {
namespace {

constexpr const char* kCaption = "Brisko Install";
// Where the uninstall program is found on Linux: the group's entry, or for
// an installation for every user the command the list's "DEINST!" file names.
QString NoteText(const InstallList& list) {
  std::string program = "marlevo-uninstall";
  // The last marked entry wins, and only its file name is shown: "bin/remove-it" gives "sudo
  // remove-it FOLDER". Without a marked entry the name above stays.
  for (const InstallEntry& entry : list.entries) {
    if (entry.Action != kUninstallMarker) continue;
    program = LastPart(ListPath(entry.FileName));
  }
  return QCoreApplication::translate(
             "TBriskoWindow",
             "This program has an uninstall program. You find it as \"Uninstall\" in the program's menu group; for an "
             "installation for every user run \"sudo %1 FOLDER\".\r\rWith the command line parameter -silent "
             "you can install without user interaction")
      .arg(QString::fromStdString(program));
}

// Bare CRs break lines in the installer's texts; Qt's labels break on LF.
QString Displayed(QString shown) {
  // The pair must go first; otherwise its CR would become a line break of its own and "\r\n" would
  // show as two.
  shown.replace("\r\n", "\n");
  shown.replace('\r', '\n');
  return shown;
}

// The parent owns and deletes the label, so the constructors may drop the pointer for texts that
// never change.
QLabel* Label(QWidget* parent, const char* name, const QString& text, const QRect& at, Qt::Alignment align,
              const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(at);
  // Names from the list are text, never markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(align);
  label->setWordWrap(true);
  label->setFont(font);
  return label;
}

// A label on white, as the banners and the status text are drawn.
void PaintWhite(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, Qt::white);
  widget->setPalette(palette);
  // A label does not fill its own background by default, so the palette colour alone would not
  // show.
  widget->setAutoFillBackground(true);
}

QFrame* Divider(QWidget* parent, const char* name, int top) {
  auto* line = new QFrame(parent);
  line->setObjectName(name);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  line->setGeometry(0, top, kClientWidth, 2);
  return line;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QRect& at, const QFont& font) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(at);
  button->setFont(font);
  button->setAutoDefault(false);
  return button;
}

// The box starts ticked; a caller that needs another state sets it afterwards, as is done for
// startCheck_.
QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, int top) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(name);
  box->setGeometry(8, top, 300, 21);
  box->setFont(QApplication::font());  // the system's font, not the window's
  box->setChecked(true);
  return box;
}

// Must run before the window is shown, because changing the flags of a visible widget hides it.
void SetUpWindow(QWidget* window, Qt::WindowFlags flags, const QPoint& at) {
  window->setWindowFlags(flags);
  window->setWindowTitle(kCaption);
  window->setWindowIcon(ProgramIcon());
  window->setFixedSize(kClientWidth, kClientHeight);
  window->move(at);
  window->setFont(InstallerFont(false));
}

}  // namespace

// Centres a box of 512 by 360 pixels: a desktop of 1024 by 768 at the origin gives (256, 204).
// Adding the desktop's own x and y keeps the window on a screen that starts elsewhere.
QPoint MainWindowPosition(const QRect& desktop) {
  return {desktop.x() + (desktop.width() - 512) / 2, desktop.y() + (desktop.height() - 360) / 2};
}

// The same with a width of 520, so 1024 by 768 gives (252, 204), four pixels left of the main
// window.
QPoint ProgressWindowPosition(const QRect& desktop) {
  return {desktop.x() + (desktop.width() - 520) / 2, desktop.y() + (desktop.height() - 360) / 2};
}

// The whole screen, panels included. The fixed size stands in when Qt reports no screen, so that a
// position can still be worked out.
QRect DesktopRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QFont InstallerFont(bool bold) {
  QFont font;
  font.setFamilies({"MS Sans Serif", "Sans Serif"});
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  if (bold) {
    // The height is the whole cell, ascent and descent; Qt sizes the em.
    QFont probe = font;
    // Measures the face at 100 pixels and scales the result so that the cell comes out at about 18
    // pixels: a measured cell of 120 gives 18.0 * 100 / 120 = 15. A face without a usable height
    // gets 15 directly.
    probe.setPixelSize(100);
    const int cell = QFontMetrics(probe).height();
    font.setPixelSize(cell > 0 ? qMax(1, qRound(18.0 * 100 / cell)) : 15);
  } else {
    // An 8-pixel cell is unreadable; the face was always drawn at 8 points.
    font.setPointSize(8);
  }
  return font;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out on a 32 by 32 grid. For size 64 the factor is 2, so the box
    // corner (5, 15) lands on (10, 30) and the pen width grows from 1.2 to 2.4.
    p.scale(size / 32.0, size / 32.0);
    // An open box...
    p.setPen(QPen(QColor(90, 60, 20), 1.2));
    p.setBrush(QColor(214, 164, 92));
    p.drawRect(QRectF(5, 15, 22, 14));
    p.setBrush(QColor(186, 132, 64));
    p.drawPolygon(QPolygonF({{5, 15}, {1, 10}, {10, 10}, {14, 15}}));
    p.drawPolygon(QPolygonF({{27, 15}, {31, 10}, {22, 10}, {18, 15}}));
    // ...and a green arrow going into it.
    p.setPen(QPen(QColor(20, 90, 30), 1.2));
    p.setBrush(QColor(60, 170, 70));
    // Drawn last, because its tip at y = 21 has to cover the box, whose top edge is at y = 15.
    p.drawPolygon(QPolygonF({{13, 1}, {19, 1}, {19, 11}, {24, 11}, {16, 21}, {8, 11}, {13, 11}}));
    // The painter has to let go of the pixmap before the icon takes it.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

TBriskoWindow::TBriskoWindow(const InstallList& list, const InstallChoices& defaults, Prompter& prompter,
                             QWidget* parent)
    : QWidget(parent),
      defaults_(defaults),
      folderName_(QString::fromStdString(NativePath(Cp1252ToUtf8(list.FolderName)))),
      prompter_(prompter) {
  setObjectName("BriskoClass");
  SetUpWindow(this, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
              MainWindowPosition(DesktopRect()));
  const QFont normal = InstallerFont(false);
  const QFont bold = InstallerFont(true);
  const int W = kClientWidth;

  // The label begins one pixel outside the window, which cuts off the left and top lines of its
  // sunken frame.
  welcome_ = Label(this, "WelcomeLabel",
                   tr("Welcome to the installation program of %1!")
                       .arg(QString::fromStdString(Cp1252ToUtf8(list.ProductTitle))),
                   QRect(-1, -1, W + 1, 49), Qt::AlignHCenter | Qt::AlignTop, bold);
  welcome_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  welcome_->setLineWidth(1);
  PaintWhite(welcome_);
  Label(this, "SourceLabel", tr("Source folder:"), QRect(8, 64, 150, 21), Qt::AlignLeft | Qt::AlignTop, normal);
  Label(this, "DestinationLabel", tr("Destination folder:"), QRect(8, 88, 150, 21), Qt::AlignLeft | Qt::AlignTop,
        normal);
  Label(this, "NoteLabel", Displayed(NoteText(list)), QRect(8, 224, 503, 53), Qt::AlignLeft | Qt::AlignTop, normal);

  sourceEdit_ = new QLineEdit(QString::fromStdString(defaults.sourceFolder), this);
  sourceEdit_->setObjectName("SourceEdit");
  sourceEdit_->setGeometry(160, 64, 347, 21);
  sourceEdit_->setReadOnly(true);
  sourceEdit_->setFont(normal);
  destinationEdit_ = new QLineEdit(QString::fromStdString(defaults.destinationFolder), this);
  destinationEdit_->setObjectName("DestinationEdit");
  destinationEdit_->setGeometry(160, 88, 347, 21);
  destinationEdit_->setFont(normal);

  auto* browse = Button(this, "BrowseBtn", tr("Browse..."), QRect(160, 115, 89, 25), normal);
  Divider(this, "BottomDivider", 279);
  Divider(this, "TopDivider", 49);
  desktopCheck_ = CheckBox(this, "DesktopCheck", tr("Create shortcut icon on desktop"), 150);
  startCheck_ = CheckBox(this, "StartCheck", tr("Start the program after installation"), 171);
  // An installation for every user runs as root: it starts nothing.
  startCheck_->setChecked(defaults.startAfterInstall);
  // Greyed out as well as unticked, so the user cannot turn it on and Choices() reports false.
  startCheck_->setEnabled(defaults.startAfterInstall);
  auto* next = Button(this, "NextBtn", tr("Next >"), QRect(W - 194, 290, 89, 25), normal);
  next->setDefault(true);
  auto* cancel = Button(this, "CancelBtn", tr("Cancel"), QRect(W - 97, 290, 89, 25), normal);

  // BrowseBtnClick asks for the folder through this function; an empty result means that the user
  // cancelled.
  chooseFolder = [](QWidget* owner) {
    return QFileDialog::getExistingDirectory(owner, tr("Choose destination folder"), QString(),
                                             QFileDialog::ShowDirsOnly);
  };
  connect(browse, &QPushButton::clicked, this, &TBriskoWindow::BrowseBtnClick);
  connect(next, &QPushButton::clicked, this, &TBriskoWindow::NextBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TBriskoWindow::CancelBtnClick);
}

// Starts from the defaults, so a choice that has no control here keeps its given value. Silent is
// forced off, as someone is at the window.
InstallChoices TBriskoWindow::Choices() const {
  InstallChoices choices = defaults_;
  choices.sourceFolder = sourceEdit_->text().toStdString();
  choices.destinationFolder = destinationEdit_->text().toStdString();
  choices.desktopShortcuts = desktopCheck_->isChecked();
  choices.startAfterInstall = startCheck_->isChecked();
  choices.silent = false;
  return choices;
}

void TBriskoWindow::BrowseBtnClick() {
  QString folder = chooseFolder ? chooseFolder(this) : QString();
  if (folder.isEmpty()) return;
  // The product's folder name is appended to the chosen folder: with "Marlevo", "/opt" becomes
  // "/opt/Marlevo", while "/" already ends in a slash and becomes "/Marlevo".
  if (!folder.endsWith('/')) folder += '/';
  destinationEdit_->setText(folder + folderName_);
}

void TBriskoWindow::NextBtnClick() { emit nextPressed(); }

void TBriskoWindow::CancelBtnClick() {
  if (prompter_.Ask("Do you really want to quit the program?", "Quit program", MessageIcon::Question,
                    MessageButtons::YesNo) != MessageAnswer::Yes)
    return;
  // Set before the signal, so that if its receiver closes the window, closeEvent does not ask to
  // quit a second time.
  quitting_ = true;
  emit quitRequested();
}

void TBriskoWindow::closeEvent(QCloseEvent* event) {
  // Closing the window ends the program without asking.
  event->accept();
  if (!quitting_) {
    quitting_ = true;
    emit quitRequested();
  }
}

// The close button hint is left out and both buttons are disabled; they only repeat the main
// window's layout.
TProgressWindow::TProgressWindow(QWidget* parent) : QWidget(parent) {
  setObjectName("TandrelWndclass");
  SetUpWindow(this, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint,
              ProgressWindowPosition(DesktopRect()));
  const QFont normal = InstallerFont(false);
  const int W = kClientWidth;
  auto* title = Label(this, "TitleLabel", tr("Installation of the program in progress... Please wait..."),
                      QRect(-1, -1, W + 1, 49), Qt::AlignHCenter | Qt::AlignTop, InstallerFont(true));
  PaintWhite(title);
  status_ = Label(this, "StatusLabel", QString(), QRect(10, 70, W - 20, 200), Qt::AlignHCenter | Qt::AlignTop,
                  normal);
  status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  PaintWhite(status_);
  Divider(this, "BottomDivider", 279);
  Divider(this, "TopDivider", 49);
  Button(this, "NextBtn", tr("Next >"), QRect(W - 194, 290, 89, 25), normal)->setEnabled(false);
  Button(this, "CancelBtn", tr("Cancel"), QRect(W - 97, 290, 89, 25), normal)->setEnabled(false);
}

// The number of rounds is bounded because processEvents returns once nothing is pending; a single
// round could end before the window system has asked for the first paint.
void TProgressWindow::Show() {
  show();
  // Let the window be painted before the work starts.
  for (int i = 0; i < 30; ++i) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TProgressWindow::SetStatusText(const std::string& text) {
  status_->setText(Displayed(QString::fromStdString(text)));
  // The copy runs in this thread: repaint now so that each file shows.
  status_->repaint();
  // Keeps the window responding to the system between files. User input is held back, so a click
  // cannot start anything in the middle of the copy.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Qt stacks override cursors, so each one set needs exactly one restore. Ignoring a repeated state
// keeps them paired: two calls with true followed by one with false still bring the normal cursor
// back.
void TProgressWindow::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
  else QApplication::restoreOverrideCursor();
}

void TProgressWindow::Close() {
  // Gives the normal cursor back even when the caller left the window busy; otherwise this does
  // nothing.
  SetBusy(false);
  hide();
}

// The text as displayed, with LF where SetStatusText was given CR.
QString TProgressWindow::statusText() const { return status_->text(); }

}  // namespace marlevo::installer::ui
