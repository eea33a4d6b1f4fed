#include "app/ui/MainForm.h"

#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

#include "app/Version.h"
#include "app/ui/AboutBox.h"
#include "app/ui/PageParts.h"
#include "platform/ui/ImageBtn.h"
#include "app/ui/ProgressStatusBar.h"
#include "logo/ui/LogoPage.h"
#include "pictures/ui/ViewPicForm.h"
#include "platform/Files.h"
#include "platform/ui/Translations.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"
#include "orders/ui/OrdersPage.h"

// The pictures live in a static library; their resource must be registered by name.
static void InitArtwork() { Q_INIT_RESOURCE(marlevo); }

namespace marlevo::ui {

namespace {

const QColor kHeaderColour(0xF0, 0xCA, 0xA6);
const QColor kSideColour(0xC0, 0xDC, 0xC0);

void Fill(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
}

// The reason given when the help pages are not where the program looks.
constexpr const char* kHelpMissing = "The help file is not installed beside the program.";
// The reason given for a document that is not there.
constexpr const char* kNoSuchFile = "The file does not exist.";

// The window's opener: the desktop's, and a message with the reason when it
// fails, so that no help page, shop or web site fails to open unseen.
class ReportingOpener : public ShellOpener {
 public:
  ReportingOpener(std::shared_ptr<ShellOpener> inner, Prompter& prompter)
      : inner_(std::move(inner)), prompter_(prompter) {}
  Status Open(const std::string& target) override {
    // A local file that is not there (a shop not built yet) would fail only
    // later, in the desktop's program, where nobody sees it.
    const bool address = target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0;
    if (!address && !FileExists(target)) {
      const Status missing = Status::Error(OpenFailedText(target, kNoSuchFile));
      prompter_.Show(missing.message(), kApplicationTitle, MessageIcon::Error);
      return missing;
    }
    Status opened = inner_->Open(target);
    if (!opened.ok()) prompter_.Show(opened.message(), kApplicationTitle, MessageIcon::Error);
    return opened;
  }

 private:
  std::shared_ptr<ShellOpener> inner_;
  Prompter& prompter_;
};

}  // namespace

// While a question of the window is open, Qt drops the window manager's
// close message for the window unseen. Here it answers the question as its
// Cancel (the box's Escape), so the close button is never ignored and never
// ends the program with the question pending. On X11; other platforms keep
// Qt's behaviour.
class TMainForm::CloseAsCancel : public QAbstractNativeEventFilter {
 public:
  explicit CloseAsCancel(QWidget& window) : window_(window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    connection_ = x11->connection();
    protocols_ = Intern("WM_PROTOCOLS");
    deleteWindow_ = Intern("WM_DELETE_WINDOW");
    qApp->installNativeEventFilter(this);
  }
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* cm = static_cast<const xcb_client_message_event_t*>(message);
    if (cm->format != 32 || cm->type != protocols_ || cm->data.data32[0] != deleteWindow_) return false;
    if (cm->window != static_cast<xcb_window_t>(window_.internalWinId())) return false;
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->parentWidget() || box->parentWidget()->window() != &window_) return false;
    if (QAbstractButton* cancel = box->escapeButton()) cancel->click();
    else box->reject();
    return true;
  }

 private:
  xcb_atom_t Intern(const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, strlen(name), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : XCB_ATOM_NONE;
    free(r);
    return atom;
  }
  QWidget& window_;
  xcb_connection_t* connection_ = nullptr;
  xcb_atom_t protocols_ = XCB_ATOM_NONE, deleteWindow_ = XCB_ATOM_NONE;
};

const char* TMainForm::WebAddress() { return "https://www.example.com/"; }

TMainForm::TMainForm(ProgramPaths paths, MainFormServices services, std::string startFile, QWidget* parent)
    : QMainWindow(parent),
      paths_(std::move(paths)),
      services_(std::move(services)),
      startFile_(std::move(startFile)),
      project_(std::make_unique<ShopProject>()),
      prompter_(this),
      desktopOpener_(services_.opener ? services_.opener : std::make_shared<QtShellOpener>()),
      opener_(std::make_shared<ReportingOpener>(desktopOpener_, prompter_)) {
  InitArtwork();
  setObjectName("MainForm");
  RunProjectFileDialog = [](QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
    return dialog.selectedFiles().first().toStdString();
  };
  setWindowIcon(Art("marlevo"));
  BuildToolbar();
  BuildPages();

  progress_ = std::make_unique<WindowProgress>([this](int p) { SetProStatus(p); });
  fileProgress_ = std::make_unique<WindowProgress>([this](int p) { WMUser(p); });
  ProjectCommandHost host;
  host.chooseOpenPath = [this] { return ChooseProjectFile(false); };
  host.chooseSavePath = [this] { return ChooseProjectFile(true); };
  host.openFile = [this](ShopProject& p, const std::string& path) {
    if (!services_.openFile) return false;
    const ProjectFileResult r = services_.openFile(p, path, fileProgress_.get());
    fileProgress_->Flush();  // the bar shows where the reader or writer ended
    // A file that cannot be opened is named with the reason, as a damaged one is.
    if (!r.ok()) prompter_.Show(r.message, kApplicationTitle, MessageIcon::Error);
    if (r.outcome == ProjectFileOutcome::Failed) {
      // Part of a damaged file may have been read: show what there is,
      // untitled and unsaved, since no file holds it.
      ShowProject();
      p.MarkModified();
      commands_->UpdateTitle();
    }
    return r.ok();
  };
  host.saveFile = [this](ShopProject& p, const std::string& path) {
    if (!services_.saveFile) return false;
    const std::string before = p.SavedFileName;
    const ProjectFileResult r = services_.saveFile(p, path, fileProgress_.get());
    fileProgress_->Flush();  // the bar shows where the reader or writer ended
    // Also a file that cannot be created: the trader must not believe it saved.
    if (!r.ok()) prompter_.Show(r.message, kApplicationTitle, MessageIcon::Error);
    // The order book lives beside the project file: under a new name it is another one.
    if (ordersPage_ && p.SavedFileName != before) ordersPage_->ShowProject();
    return r.ok();
  };
  host.setTitle = [this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); };
  host.renderLogo = services_.renderLogo;
  host.projectReplaced = [this] { ShowProject(); };
  commands_ = std::make_unique<ProjectCommands>(*project_, prompter_, paths_, host);

  // Start-up: folders, the three texts and the logo from the template
  // folder, one rendering, the root selected, untitled.
  ApplyStartupState(*project_, paths_, services_.renderLogo);
  project_->SetModified(false);
  project_->ModifiedChanged = [this] { commands_->UpdateTitle(); };
  commands_->Setsavedfilename("");
  ShowProject();

  // The dialogs of the whole run.
  viewPicForm_ = new TViewPicForm(this);
  versandForm_ = new TVersandForm(this);
  propEdForm_ = new TPropEdForm(this);
  propertiesForm_ = new TPropertiesForm(propEdForm_, prompter_, this);
  newServerForm_ = new TNewServerForm(*propertiesForm_, *viewPicForm_, prompter_, this);

  // The Products and Main logo pages use these dialogs; they show the
  // start-up state as they are made.
  productsPage_ = new TProductsPage(*project_, prompter_, *newServerForm_, productsArea_);
  productsArea_->layout()->addWidget(productsPage_);
  // The Edit menu: the Products page's cut, copy, paste, delete, undo and
  // redo. They work on the catalogue tree, so the menu is on while that
  // page is shown.
  QMenu* edit = menuBar()->addMenu(tr("E&dit"));
  edit->setObjectName("EditMenu");
  const QList<QAction*> editActions = productsPage_->EditActions();
  edit->addActions(editActions.mid(0, 2));
  edit->addSeparator();
  edit->addActions(editActions.mid(2));
  QWidget* productsTab = productsArea_->parentWidget();
  auto followPage = [this, edit, productsTab] {
    edit->menuAction()->setEnabled(pages_->currentWidget() == productsTab);
  };
  connect(pages_, &QTabWidget::currentChanged, this, followPage);
  followPage();
  logoPage_ = new TLogoPage(*project_, prompter_, services_.renderLogo, *viewPicForm_, logoArea_);
  logoArea_->layout()->addWidget(logoPage_);

  closeAsCancel_ = std::make_unique<CloseAsCancel>(*this);

  resize(960, 620);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm() {
  deldib(project_->LogoImage);
  deldib(project_->LogoPicture);
}

void TMainForm::BuildToolbar() {
  auto* bar = new QToolBar(tr("File"), this);
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(16, 16));
  struct Button {
    const char* name;
    const char* caption;
    const char* hint;
    const char* glyph;
    void (TMainForm::*handler)();
  } buttons[] = {
      // "Ne&w": Alt+N belongs to the Products page's "&New product".
      {"NewMenuBtn", QT_TR_NOOP("Ne&w"), QT_TR_NOOP("Create new shop"), "tb_new", &TMainForm::NewMenuBtnClick},
      {"OpenBtn", QT_TR_NOOP("Open..."), QT_TR_NOOP("Open shop system..."), "tb_open", &TMainForm::OpenBtnClick},
      {"SaveBtn", QT_TR_NOOP("Save"), QT_TR_NOOP("Save shop system"), "tb_save", &TMainForm::SaveBtnClick},
      {"SaveAsBtn", QT_TR_NOOP("Save as..."), QT_TR_NOOP("Save shop system as..."), "tb_saveas",
       &TMainForm::SaveAsBtnClick},
  };
  for (const Button& b : buttons) {
    auto* button = Named(new QToolButton(bar), b.name);
    button->setText(tr(b.caption));
    button->setToolTip(tr(b.hint));
    button->setStatusTip(tr(b.hint));
    button->setIcon(Art(b.glyph));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumWidth(121);
    bar->addWidget(button);
    connect(button, &QToolButton::clicked, this, b.handler);
  }
  addToolBar(Qt::TopToolBarArea, bar);
  // The desktop's usual keys for the same commands, and F1 for the help.
  const std::pair<QKeySequence::StandardKey, void (TMainForm::*)()> keys[] = {
      {QKeySequence::New, &TMainForm::NewMenuBtnClick},   {QKeySequence::Open, &TMainForm::OpenBtnClick},
      {QKeySequence::Save, &TMainForm::SaveBtnClick},     {QKeySequence::SaveAs, &TMainForm::SaveAsBtnClick},
      {QKeySequence::HelpContents, &TMainForm::ImageBtn1Click}, {QKeySequence::Quit, &TMainForm::EndeBtnClick}};
  for (const auto& [key, handler] : keys) {
    auto* action = new QAction(this);
    action->setShortcuts(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, handler);
    addAction(action);
  }
}

QWidget* TMainForm::MakePage(const char* tab, int icon, const char* header, const char* caption,
                             const QString& picture) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);

  auto* strip = new QLabel(tr(header), page);
  strip->setObjectName("HeaderStrip");
  QFont bold = strip->font();
  bold.setBold(true);
  strip->setFont(bold);
  strip->setFrameStyle(QFrame::Panel | QFrame::Raised);
  strip->setLineWidth(2);
  strip->setMinimumHeight(33);
  strip->setContentsMargins(8, 0, 8, 0);
  strip->setWordWrap(true);
  Fill(strip, kHeaderColour);
  v->addWidget(strip);

  auto* body = new QHBoxLayout;
  body->setSpacing(4);
  auto* side = new QFrame(page);
  side->setObjectName("SidePanel");
  side->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  side->setFixedWidth(209);
  Fill(side, kSideColour);
  if (!picture.isEmpty()) {
    auto* pic = new QLabel(side);
    pic->setObjectName("SidePicture");
    pic->setPixmap(ArtPixmap(picture));
    pic->setGeometry(8, 8, 193, 281);
    pic->setScaledContents(true);
  }
  auto* cap = new QLabel(tr(caption), side);
  cap->setObjectName("SideCaption");
  QFont capFont("Arial Black");
  capFont.setPixelSize(19);
  capFont.setWeight(QFont::Black);
  cap->setFont(capFont);
  cap->setWordWrap(true);
  cap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cap->setContentsMargins(4, 2, 4, 2);
  QPalette capPal = cap->palette();
  capPal.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
  cap->setPalette(capPal);
  Fill(cap, kHeaderColour);
  cap->setGeometry(16, 16, 177, 73);
  side->setMinimumHeight(picture.isEmpty() ? 100 : 297);
  body->addWidget(side);

  auto* area = new QWidget(page);
  area->setObjectName("WorkArea");
  body->addWidget(area, 1);
  v->addLayout(body, 1);

  pages_->addTab(page, Art(QString("tab%1").arg(icon)), tr(tab));
  page->setObjectName(tab);
  return area;
}

void TMainForm::BuildPages() {
  auto* central = new QWidget(this);
  auto* v = new QVBoxLayout(central);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  pages_ = Named(new QTabWidget(central), "PageControl2");
  pages_->setIconSize(QSize(16, 16));
  pages_->setUsesScrollButtons(true);
  pages_->tabBar()->setAttribute(Qt::WA_Hover, true);
  v->addWidget(pages_, 1);

  BuildProductsPage(MakePage(QT_TR_NOOP("Products"), 0,
                             QT_TR_NOOP("Categories and products - here you can add new products and collect them in categories"),
                             QT_TR_NOOP("Create product information"), "side_products"));
  BuildDesignPage(MakePage(QT_TR_NOOP("Design"), 1, QT_TR_NOOP("Modify design - here you can modify the design for your needs"),
                           QT_TR_NOOP("Modify design..."), "side_design"));
  BuildWelcomePage(MakePage(QT_TR_NOOP("Welcome"), 3,
                            QT_TR_NOOP("Create welcome message - edit starting page which the visitor see first"),
                            QT_TR_NOOP("Welcome message"), ""));
  BuildContactPage(MakePage(QT_TR_NOOP("Contact"), 4,
                            QT_TR_NOOP("Edit contact information - here you can enter your contact informations"),
                            QT_TR_NOOP("Edit contact information"), ""));
  BuildLogoPage(MakePage(QT_TR_NOOP("Main logo"), 5, QT_TR_NOOP("Modify main logo - here you can change the main logo of your shop"),
                         QT_TR_NOOP("Modify main logo"), "side_logo"));
  BuildOrderPage(MakePage(QT_TR_NOOP("Order form"), 6,
                          QT_TR_NOOP("Create order form - here you can setup the ordering conditions for the customer"),
                          QT_TR_NOOP("Create order form"), "side_order"));
  BuildConditionsPage(MakePage(QT_TR_NOOP("Trading conditions"), 7,
                               QT_TR_NOOP("General trading conditions - here you can enter your conditions"),
                               QT_TR_NOOP("Trading conditions..."), "side_conditions"));
  BuildCreateShopPage(MakePage(QT_TR_NOOP("Create shop"), 2,
                               QT_TR_NOOP("Create shop system - this will create the HTML code; upload it with a FTP Client"),
                               QT_TR_NOOP("Create shop system"), "side_create"));
  BuildOrdersPage(MakePage(QT_TR_NOOP("Orders"), 6,
                           QT_TR_NOOP("Orders - here you fetch the orders of your shop, follow them and write their invoices"),
                           QT_TR_NOOP("Orders and invoices"), ""));
  pages_->setCurrentIndex(0);

  BuildBottomBar();
  v->addWidget(findChild<QWidget*>("BottomBar"));
  statusBar_ = Named(new TProgressStatusBar(central), "StatusBar1");
  v->addWidget(statusBar_);
  setCentralWidget(central);
}

void TMainForm::BuildBottomBar() {
  auto* bar = Named(new QWidget(this), "BottomBar");
  bar->setMinimumHeight(41);
  auto* h = new QHBoxLayout(bar);
  h->setContentsMargins(4, 4, 4, 3);
  auto* www = Named(new QToolButton(bar), "wwwBtn");
  www->setText("www.example.com");
  www->setToolTip(tr("Visit our home page for news, tips and updates"));
  www->setIcon(Art("www"));
  www->setIconSize(QSize(24, 24));
  www->setAutoRaise(true);
  www->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  www->setMinimumSize(137, 33);
  www->setCursor(Qt::PointingHandCursor);
  connect(www, &QToolButton::clicked, this, &TMainForm::wwwBtnClick);
  h->addWidget(www);
  h->addStretch(1);
  // About, help and close side by side, three pixels apart.
  auto* panel = Named(new QWidget(bar), "Panel2");
  auto* ph = new QHBoxLayout(panel);
  ph->setContentsMargins(0, 0, 0, 0);
  ph->setSpacing(3);
  h->addWidget(panel);
  struct Btn {
    const char* name;
    const char* picture;
    const char* hint;
    void (TMainForm::*handler)();
  } buttons[] = {
      {"ueberbtn", "btn_about", QT_TR_NOOP("Information about the program"), &TMainForm::ueberbtnClick},
      {"ImageBtn1", "btn_help", QT_TR_NOOP("Click here if you need help"), &TMainForm::ImageBtn1Click},
      {"endebtn", "btn_close", QT_TR_NOOP("You are going to leave the program"), &TMainForm::EndeBtnClick},
  };
  for (const Btn& b : buttons) {
    auto* button = Named(new TImageBtn(panel), b.name);
    button->setPicture(CaptionedArt(b.picture));
    button->setPicture2(CaptionedArt(QString(b.picture) + "_down"));
    button->setToolTip(tr(b.hint));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &TImageBtn::OnClick, this, b.handler);
    ph->addWidget(button);
  }
}

void TMainForm::BuildProductsPage(QWidget* area) {
  // The page itself is made with the dialogs it uses.
  productsArea_ = area;
  auto* h = new QHBoxLayout(area);
  h->setContentsMargins(0, 0, 0, 0);
}

void TMainForm::BuildLogoPage(QWidget* area) {
  // The page itself is made with the picture viewer it uses.
  logoArea_ = area;
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
}

void TMainForm::BuildOrdersPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  ordersPage_ = new OrdersPage([this]() -> ShopProject& { return *project_; }, prompter_, area);
  ordersPage_->opener = desktopOpener_.get();
  v->addWidget(ordersPage_);
  connect(ordersPage_, &OrdersPage::NewCountChanged, this, &TMainForm::ShowNewOrderCount);
  ShowNewOrderCount(ordersPage_->NewCount());
}

void TMainForm::ShowNewOrderCount(int count) {
  const int tab = pages_->indexOf(ordersPage_->parentWidget()->parentWidget());
  if (tab < 0) return;
  pages_->setTabText(tab, count > 0 ? tr("Orders (%1)").arg(count) : tr("Orders"));
}

void TMainForm::ShowProject() {
  showing_ = true;
  for (auto& show : showers_) show();
  ShowOptionLists();
  ShowCatalog();
  ShowLogo();
  if (ordersPage_) ordersPage_->ShowProject();
  showing_ = false;
}

void TMainForm::ShowCatalog() {
  if (productsPage_) productsPage_->Reload();
}

void TMainForm::ShowLogo() {
  if (logoPage_) logoPage_->Reload();
}

// ---- project commands ----

std::string TMainForm::ChooseProjectFile(bool save) {
  QFileDialog dialog(this, save ? tr("Save shop system as...") : tr("Open shop system..."));
  dialog.setObjectName(save ? "SaveDialog1" : "OpenDialog1");
  dialog.setNameFilters({tr("Online shop (*.shp)"), tr("All files (*)")});
  dialog.setDefaultSuffix("shp");
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save) dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setSizeGripEnabled(true);
  dialog.setDirectory(QString::fromStdString(ProjectFolderOf(*project_)));
  dialog.selectFile("");
  ActiveFileDialog = &dialog;
  const std::string picked = RunProjectFileDialog(dialog);
  ActiveFileDialog = nullptr;
  return picked;
}

void TMainForm::NewMenuBtnClick() { commands_->NewMenuBtnClick(); }
void TMainForm::OpenBtnClick() { commands_->OpenBtnClick(); }
void TMainForm::SaveBtnClick() { commands_->SaveBtnClick(); }
void TMainForm::SaveAsBtnClick() { commands_->SaveAsBtnClick(); }

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!firstShow_) return;
  firstShow_ = false;
  if (!startFile_.empty()) {
    // After the window is on screen, so the load's progress shows.
    const std::string path = startFile_;
    QTimer::singleShot(0, this, [this, path] { commands_->OpenFileNamed(path); });
  }
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (commands_->FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

// ---- bottom bar ----

void TMainForm::ImageBtn1Click() {
  // The compiled help when the desktop has a viewer for it, else the HTML
  // pages; beside the program, or where an installation puts them.
  // The German help for a German window, where it is installed.
  const bool german = std::string(WindowLanguage()) == "de";
  auto firstExisting = [this, german](const std::string& name, const std::string& germanName) {
    for (const std::string& folder : {paths_.programFolder, paths_.programFolder + "../share/marlevo/"}) {
      if (german && FileExists(folder + germanName)) return folder + germanName;
      if (FileExists(folder + name)) return folder + name;
    }
    return paths_.programFolder + name;
  };
  const std::string chm = firstExisting("marlevo.chm", "marlevo_de.chm");
  QString viewer;
  if (FileExists(chm)) {
    QProcess query;
    query.start("xdg-mime", {"query", "default", "application/vnd.ms-htmlhelp"});
    if (query.waitForFinished(2000)) viewer = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
  }
  lastHelp_ = viewer.isEmpty() ? firstExisting("help/index.html", "help/de/index.html") : chm;
  if (!FileExists(lastHelp_)) {
    prompter_.Show(OpenFailedText(lastHelp_, kHelpMissing), kApplicationTitle, MessageIcon::Error);
    return;
  }
  opener_->Open(lastHelp_);  // a failure is shown by the opener
}

void TMainForm::ueberbtnClick() {
  TAboutBox box(this, [this] { wwwBtnClick(); });
  box.exec();
}

void TMainForm::wwwBtnClick() { opener_->Open(WebAddress()); }

void TMainForm::EndeBtnClick() { close(); }

// ---- progress ----

void TMainForm::SetProStatus(int percent) { statusBar_->SetProStatus(percent); }
void TMainForm::WMUser(int wParam) { SetProStatus(wParam); }

}  // namespace marlevo::ui
