#include "app/ui/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Version.h"
#include "app/ui/AboutBox.h"
#include "project/ui/HtmlColorComboBox.h"
#include "platform/ui/ImageBtn.h"
#include "app/ui/ProgressStatusBar.h"
#include "generator/ui/PaymentOptionBox.h"
#include "publish/ui/PublishBox.h"
#include "logo/ui/LogoPage.h"
#include "pictures/ui/ViewPicForm.h"
#include "generator/SearchData.h"
#include "platform/Files.h"
#include "platform/ui/Translations.h"
#include "platform/Paths.h"
#include "project/OptionLists.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"
#include "project/ui/QtText.h"

// The pictures live in a static library; their resource must be registered by name.
static void InitArtwork() { Q_INIT_RESOURCE(marlevo); }

namespace marlevo::ui {

namespace {

const QColor kHeaderColour(0xF0, 0xCA, 0xA6);
const QColor kSideColour(0xC0, 0xDC, 0xC0);

// A control's caption (untranslated), its object name and the project member it edits.
template <typename T>
using LabelledMember = std::tuple<const char*, const char*, T ShopProject::*>;

QIcon Art(const QString& name) { return QIcon(":/marlevo/" + name + ".png"); }
QPixmap ArtPixmap(const QString& name) { return QPixmap(":/marlevo/" + name + ".png"); }
// An image button's face with its caption in the window's language.
QPixmap CaptionedArt(const QString& name) {
  return ArtPixmap(std::string(WindowLanguage()) == "de" ? name + "_de" : name);
}

void Fill(QWidget* w, const QColor& colour) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, colour);
  w->setPalette(pal);
}

QLabel* Label(const QString& text, QWidget* parent, QWidget* buddy = nullptr) {
  auto* l = new QLabel(text, parent);
  if (buddy) l->setBuddy(buddy);
  return l;
}

template <typename W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

QPushButton* ThemedButton(QWidget* parent, const char* name, const QString& caption, const QString& glyph,
                          const QString& hint = {}) {
  auto* b = Named(new QPushButton(caption, parent), name);
  if (!glyph.isEmpty()) b->setIcon(Art(glyph));
  if (!hint.isEmpty()) b->setToolTip(hint);
  return b;
}

// A folder picker: an edit with a browse button beside it.
QWidget* FolderPicker(QWidget* parent, QLineEdit* edit, const QString& title) {
  auto* box = new QWidget(parent);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(edit, 1);
  auto* browse = new QToolButton(box);
  browse->setObjectName(edit->objectName() + "Browse");
  browse->setIcon(Art("tb_open"));
  browse->setToolTip(QCoreApplication::translate("TMainForm", "Choose folder..."));
  h->addWidget(browse);
  QObject::connect(browse, &QToolButton::clicked, edit, [edit, title] {
    const QString start = QString::fromStdString(NativePath(FromQ(edit->text())));
    const QString folder = QFileDialog::getExistingDirectory(edit->window(), title, start);
    if (!folder.isEmpty()) edit->setText(folder);
  });
  return box;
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

const char* TMainForm::WebAddress() { return "https://www.example.com/"; }

TMainForm::TMainForm(ProgramPaths paths, MainFormServices services, std::string startFile, QWidget* parent)
    : QMainWindow(parent),
      paths_(std::move(paths)),
      services_(std::move(services)),
      startFile_(std::move(startFile)),
      project_(std::make_unique<ShopProject>()),
      prompter_(this),
      opener_(std::make_shared<ReportingOpener>(
          services_.opener ? services_.opener : std::make_shared<QtShellOpener>(), prompter_)) {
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
    const ProjectFileResult r = services_.saveFile(p, path, fileProgress_.get());
    // Also a file that cannot be created: the trader must not believe it saved.
    if (!r.ok()) prompter_.Show(r.message, kApplicationTitle, MessageIcon::Error);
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
  logoPage_ = new TLogoPage(*project_, prompter_, services_.renderLogo, *viewPicForm_, logoArea_);
  logoArea_->layout()->addWidget(logoPage_);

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

void TMainForm::BuildDesignPage(QWidget* area) {
  auto* g = new QGridLayout(area);
  g->setContentsMargins(4, 4, 4, 4);
  g->setVerticalSpacing(4);
  int row = 0;
  for (auto [label, name, member] : std::initializer_list<LabelledMember<std::string>>{
           {QT_TR_NOOP("Page title:"), "CaptionEd", &ShopProject::CaptionEd},
           {QT_TR_NOOP("Main caption:"), "SloganEd", &ShopProject::SloganEd},
           {QT_TR_NOOP("Description:"), "DescEd", &ShopProject::DescEd},
           {QT_TR_NOOP("Keywords"), "KeyEd", &ShopProject::KeyEd}}) {
    auto* edit = BindText(Named(new QLineEdit(area), name), member);
    g->addWidget(Label(tr(label), area, edit), row, 0);
    g->addWidget(edit, row, 1, 1, 3);
    ++row;
  }
  g->addItem(new QSpacerItem(1, 12), row++, 0);
  auto* colours = new QVBoxLayout;
  colours->setSpacing(2);
  for (auto [label, name, member] : std::initializer_list<LabelledMember<ColourSetting>>{
           {QT_TR_NOOP("Background color browser window:"), "WindowColorBox", &ShopProject::WindowColor},
           {QT_TR_NOOP("Background color menu:"), "MenuColorBox", &ShopProject::MenuColor},
           {QT_TR_NOOP("Background color left frame:"), "LeftFrameColorBox", &ShopProject::LeftFrameColor},
           {QT_TR_NOOP("Border color:"), "BorderColorBox", &ShopProject::BorderColor},
           {QT_TR_NOOP("Background color content:"), "ContentColorBox", &ShopProject::ContentColor}}) {
    auto* box = Named(new THtmlColorComboBox(area), name);
    box->setFixedWidth(201);
    BindColour(box, member);
    colours->addWidget(Label(tr(label), area, box));
    colours->addWidget(box);
    colours->addSpacing(6);
  }
  colours->addStretch(1);
  g->addLayout(colours, row, 0, 1, 2);
  auto* currency = new QVBoxLayout;
  currency->setSpacing(2);
  auto* waehr = BindText(Named(new QLineEdit(area), "WaehrED"), &ShopProject::WaehrED);
  waehr->setFixedWidth(121);
  currency->addWidget(Label(tr("Currency:"), area, waehr));
  currency->addWidget(waehr);
  // The language of every word the shop shows its visitors; each language
  // is named in itself, as a visitor of that language looks for it.
  auto* language = Named(new QComboBox(area), "ShopLanguageBox");
  language->addItem("English", "en");
  language->addItem("Deutsch", "de");
  language->setFixedWidth(121);
  BindExtensionCombo(language, "shop.language");
  currency->addSpacing(6);
  currency->addWidget(Label(tr("Shop language:"), area, language));
  currency->addWidget(language);
  currency->addStretch(1);
  g->addLayout(currency, row, 2);
  g->setColumnStretch(3, 1);
  g->setRowStretch(row, 1);
  // Tab order: the four edits, the five colours, the currency.
  QWidget* order[] = {area->findChild<QWidget*>("CaptionEd"), area->findChild<QWidget*>("SloganEd"),
                      area->findChild<QWidget*>("DescEd"),    area->findChild<QWidget*>("KeyEd"),
                      area->findChild<QWidget*>("WindowColorBox"), area->findChild<QWidget*>("MenuColorBox"),
                      area->findChild<QWidget*>("LeftFrameColorBox"), area->findChild<QWidget*>("BorderColorBox"),
                      area->findChild<QWidget*>("ContentColorBox"), waehr, language};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TMainForm::BuildWelcomePage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo1"), &ShopProject::Memo1);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  v->addWidget(memo);
}

void TMainForm::BuildContactPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* g = new QGridLayout;
  g->setVerticalSpacing(3);
  struct Field {
    const char* label;
    const char* name;
    std::string ShopProject::*member;
    int row, column;
  } fields[] = {
      {QT_TR_NOOP("eMail:"), "mailed", &ShopProject::mailed, 0, 0},
      {QT_TR_NOOP("Website:"), "webed", &ShopProject::webed, 1, 0},
      {QT_TR_NOOP("Phone:"), "teled", &ShopProject::teled, 2, 0},
      {QT_TR_NOOP("Fax:"), "faxed", &ShopProject::faxed, 3, 0},
      {QT_TR_NOOP("Company:"), "comped", &ShopProject::comped, 0, 2},
      {QT_TR_NOOP("Street:"), "stred", &ShopProject::stred, 1, 2},
      {QT_TR_NOOP("ZIP/City:"), "plzorted", &ShopProject::plzorted, 2, 2},
  };
  for (const Field& f : fields) {
    auto* edit = BindText(Named(new QLineEdit(area), f.name), f.member);
    g->addWidget(Label(tr(f.label), area, edit), f.row, f.column);
    g->addWidget(edit, f.row, f.column + 1);
  }
  g->setColumnStretch(1, 3);
  g->setColumnStretch(3, 4);
  g->setColumnMinimumWidth(2, 60);
  v->addLayout(g);
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo2"), &ShopProject::Memo2);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  v->addWidget(memo, 1);
}

void TMainForm::BuildOrderPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(3);
  auto* top = new QGridLayout;
  auto* mail = BindText(Named(new QLineEdit(area), "ordermail"), &ShopProject::ordermail);
  top->addWidget(Label(tr("Your eMail-Address:"), area, mail), 0, 0);
  top->addWidget(mail, 0, 1);
  v->addLayout(top);
  auto* hint = BindMemo(Named(new QPlainTextEdit(area), "orderhint"), &ShopProject::orderhint);
  hint->setFixedHeight(std::max(41, 3 * fontMetrics().lineSpacing() + 8));
  v->addWidget(Label(tr("Hint for the customer on the end of the form:"), area, hint));
  v->addWidget(hint);
  auto* news = Named(new QCheckBox(tr("Checkbox for newsletter subscription"), area), "NewsCheck");
  BindCheck(news, &ShopProject::NewsCheck);
  v->addWidget(news);
  BuildOrderReceiverBox(area, v);

  auto* inner = Named(new QTabWidget(area), "PageControl1");
  inner->setIconSize(QSize(16, 16));
  auto makeListPage = [&](const char* tab, int icon, const char* list, std::pair<const char*, const char*> columns,
                          const char* add, const char* addName, const char* editName, const char* delName,
                          void (TMainForm::*onAdd)(), void (TMainForm::*onEdit)(), void (TMainForm::*onDel)()) {
    auto* page = new QWidget;
    page->setObjectName(tab);
    auto* pv = new QVBoxLayout(page);
    pv->setContentsMargins(4, 4, 4, 4);
    auto* buttons = new QHBoxLayout;
    auto* a = ThemedButton(page, addName, tr(add), "btn_add");
    auto* e = ThemedButton(page, editName, tr("Edit"), "btn_edit");
    auto* d = ThemedButton(page, delName, tr("Delete"), "btn_delete");
    for (auto* b : {a, e, d}) {
      b->setMinimumWidth(140);
      buttons->addWidget(b);
    }
    buttons->addStretch(1);
    pv->addLayout(buttons);
    auto* view = NewOptionListView(list, tr(columns.first), tr(columns.second), page);
    pv->addWidget(view, 1);
    connect(a, &QPushButton::clicked, this, onAdd);
    connect(e, &QPushButton::clicked, this, onEdit);
    connect(d, &QPushButton::clicked, this, onDel);
    connect(view, &QTreeWidget::itemDoubleClicked, this, onEdit);
    inner->addTab(page, Art(QString("tab%1").arg(icon)), tr(tab));
    return std::make_pair(page, view);
  };
  shipList_ = makeListPage(QT_TR_NOOP("Shipping kinds and payment options"), 8, "ordership",
                           {QT_TR_NOOP("Shipping"), QT_TR_NOOP("Shipping costs")}, QT_TR_NOOP("Add shipping kind"),
                           "AddShipBtn", "EditShipBtn", "DelShipBtn", &TMainForm::AddShipBtnClick,
                           &TMainForm::EditShipBtnClick, &TMainForm::DelShipBtnClick)
                  .second;
  auto [payPage, payList] = makeListPage(QT_TR_NOOP("Payment options and payment costs"), 9, "orderpay",
                                         {QT_TR_NOOP("Payment option"), QT_TR_NOOP("Payment costs")},
                                         QT_TR_NOOP("Add payment option"), "addorderbtn",
                                         "editorderbtn", "deleteorderbtn", &TMainForm::addorderbtnClick,
                                         &TMainForm::editorderbtnClick, &TMainForm::deleteorderbtnClick);
  payList_ = payList;
  auto* pv = static_cast<QVBoxLayout*>(payPage->layout());
  auto* checks = new QHBoxLayout;
  auto* kredit = Named(new QCheckBox(tr("Collect credit card information"), payPage), "kreditcheck");
  auto* bank = Named(new QCheckBox(tr("Collect bank account information"), payPage), "bankcheck");
  BindCheck(kredit, &ShopProject::kreditcheck);
  BindCheck(bank, &ShopProject::bankcheck);
  checks->addWidget(kredit);
  checks->addWidget(bank);
  checks->addStretch(1);
  pv->addLayout(checks);
  auto* cards = BindMemo(Named(new QPlainTextEdit(payPage), "cards"), &ShopProject::cards);
  cards->setFixedHeight(std::max(41, 3 * fontMetrics().lineSpacing() + 8));
  pv->addWidget(Label(tr("Credit card kinds:"), payPage, cards));
  pv->addWidget(cards);
  v->addWidget(inner, 1);
}

// Orders received by order.php on the web space, and the payment link.
void TMainForm::BuildOrderReceiverBox(QWidget* area, QVBoxLayout* v) {
  auto* box = Named(new QGroupBox(tr("Orders on the web space and paying online"), area), "OrderReceiverBox");
  auto* g = new QGridLayout(box);
  g->setVerticalSpacing(3);
  auto* receiver = Named(new QCheckBox(tr("Receive orders on my web space (PHP)"), box), "OrdersReceiverCheck");
  receiver->setToolTip(tr("The shop gets order.php, which mails each order to you after checking it against the "
                       "shop's prices. The web space needs PHP 7.4 or later with mail(). Without PHP the order "
                       "page sends the order with the shopper's e-mail program."));
  BindExtensionCheck(receiver, "orders.receiver");
  auto* subject = BindExtensionText(Named(new QLineEdit(box), "OrdersSubjectEd"), "orders.subject");
  subject->setPlaceholderText(tr("Order from the page title"));
  subject->setToolTip(tr("The subject of the order mail; the order number follows it, or stands at {order}."));
  auto* link = BindExtensionText(Named(new QLineEdit(box), "PaymentLinkEd"), "payment.link");
  link->setPlaceholderText("https://pay.example.com/NAME/{amount}{currency}");
  link->setToolTip(tr("A web address where the shopper pays. {amount}, {currency} and {order} are replaced by the "
                   "total, the currency and the order number."));
  auto* option = Named(new PaymentOptionBox([this]() -> const ShopProject& { return *project_; }, box),
                       "PaymentLinkOptionBox");
  option->setToolTip(tr("The payment option whose shoppers see the \"Pay now\" link."));
  option->setMinimumContentsLength(20);
  option->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  BindExtensionText(option->lineEdit(), "payment.link.option");
  showers_.push_back([option] { option->Refill(); });
  g->addWidget(receiver, 0, 0, 1, 2);
  g->addWidget(Label(tr("Mail subject:"), box, subject), 0, 2);
  g->addWidget(subject, 0, 3);
  g->addWidget(Label(tr("Payment link:"), box, link), 1, 0);
  g->addWidget(link, 1, 1);
  g->addWidget(Label(tr("for the payment:"), box, option), 1, 2);
  g->addWidget(option, 1, 3);
  g->setColumnStretch(1, 3);
  g->setColumnStretch(3, 2);
  v->addWidget(box);
}

void TMainForm::BuildConditionsPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(0, 0, 0, 0);
  auto* h = new QHBoxLayout;
  auto* no = Named(new QRadioButton(tr("Don't use General trading conditions - the law counts"), area), "NoAGBSCheck");
  auto* use = Named(new QRadioButton(tr("Use own conditions"), area), "UseAGBSCheck");
  auto* group = new QButtonGroup(area);
  group->addButton(no);
  group->addButton(use);
  h->addWidget(no);
  h->addWidget(use);
  h->addStretch(1);
  v->addLayout(h);
  BindCheck(use, &ShopProject::UseAGBSCheck);
  showers_.push_back([this, no] { no->setChecked(!project_->UseAGBSCheck); });
  auto* memo = BindMemo(Named(new QPlainTextEdit(area), "Memo3"), &ShopProject::Memo3);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  v->addWidget(memo, 1);
}

void TMainForm::BuildCreateShopPage(QWidget* area) {
  auto* v = new QVBoxLayout(area);
  v->setContentsMargins(4, 4, 4, 4);
  v->setSpacing(3);
  auto* top = new QHBoxLayout;
  auto* create = Named(new TImageBtn(area), "CreateShopBtn");
  create->setPicture(CaptionedArt("btn_create"));
  create->setPicture2(CaptionedArt("btn_create_down"));
  create->setToolTip(tr("Create shop"));
  create->setCursor(Qt::PointingHandCursor);
  connect(create, &TImageBtn::OnClick, this, &TMainForm::CreateShopBtnClick);
  top->addWidget(create);
  auto* show = ThemedButton(area, "ShowBtn", tr("Show shop"), "btn_show");
  show->setMinimumWidth(105);
  connect(show, &QPushButton::clicked, this, &TMainForm::ShowBtnClick);
  top->addWidget(show, 0, Qt::AlignTop);
  top->addStretch(1);
  v->addLayout(top);

  auto* out = BindText(Named(new QLineEdit(area), "DirectoryEdit1"), &ShopProject::DirectoryEdit1);
  v->addWidget(Label(tr("Output folder:"), area, out));
  v->addWidget(FolderPicker(area, out, tr("Output folder")));
  pathEd_ = BindText(Named(new QLineEdit(area), "PathEd"), &ShopProject::PathEd);
  v->addWidget(Label(tr("Web address (URL) of the shop:"), area, pathEd_));
  v->addWidget(pathEd_);
  // Search engines and portals need the address: say what is left out without it.
  auto* noAddress = Named(new QLabel(area), "NoAddressLabel");
  noAddress->setWordWrap(true);
  noAddress->setTextFormat(Qt::PlainText);
  noAddress->setText(tr("Without the shop's web address (http://... or https://...) no sitemap.xml, robots.txt or product feed "
      "is written, and the pages name no absolute addresses for search engines."));
  v->addWidget(noAddress);
  connect(pathEd_, &QLineEdit::textChanged, noAddress,
          [noAddress](const QString& t) { noAddress->setVisible(ShopBaseAddress(FromQ(t)).empty()); });
  auto* changed = BindText(Named(new QLineEdit(area), "DirectoryEdit2"), &ShopProject::DirectoryEdit2);
  auto* changedLabel =
      Label(tr("Output folder for new or changed files (will be cleared before shop creation!)"), area, changed);
  changedLabel->setWordWrap(true);
  v->addWidget(changedLabel);
  v->addWidget(FolderPicker(area, changed, tr("Output folder for new or changed files")));

  auto* groups = new QHBoxLayout;
  auto* options = new QGroupBox(tr("Options"), area);
  auto* ov = new QVBoxLayout(options);
  for (auto [caption, name, member] : std::initializer_list<LabelledMember<bool>>{
           {QT_TR_NOOP("Show after creation in the Browser"), "AutoShowCheck", &ShopProject::AutoShowCheck},
           {QT_TR_NOOP("Create file info.csv for price research websites"), "PreisportaleCheck",
            &ShopProject::PreisportaleCheck},
           {QT_TR_NOOP("Copy changed and new files also in another folder"), "NewFilesCheck",
            &ShopProject::NewFilesCheck}}) {
    auto* box = Named(new QCheckBox(tr(caption), options), name);
    BindCheck(box, member);
    ov->addWidget(box);
  }
  auto* feed = Named(new QCheckBox(tr("Product feed for Google Shopping"), options), "FeedMerchantCheck");
  BindExtensionCheck(feed, "feed.merchant");
  ov->addWidget(feed);
  ov->addStretch(1);
  groups->addWidget(options, 1);

  auto* sizes = new QGroupBox(tr("Graphic size in pixels"), area);
  auto* sg = new QGridLayout(sizes);
  auto* sizeGroup = new QButtonGroup(sizes);
  const std::pair<const char*, const char*> radios[] = {
      {QT_TR_NOOP("Set width"), "setbreitCheck"},
      {QT_TR_NOOP("Set height"), "sethochCheck"},
      {QT_TR_NOOP("Don't change"), "setnotCheck"}};
  for (int i = 0; i < 3; ++i) {
    auto* r = Named(new QRadioButton(tr(radios[i].first), sizes), radios[i].second);
    sizeGroup->addButton(r, i);
    sg->addWidget(r, i, 0);
  }
  connect(sizeGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    if (!on || showing_) return;
    project_->GraphicSizeChoice = static_cast<GraphicSize>(id);
    project_->MarkModified();
  });
  showers_.push_back([this, sizeGroup] {
    if (auto* b = sizeGroup->button(project_->GraphicSizeChoice)) b->setChecked(true);
  });
  auto* preview = Named(new QSpinBox(sizes), "VorschauEd");
  auto* detail = Named(new QSpinBox(sizes), "DetailEd");
  for (auto* s : {preview, detail}) s->setRange(1, 10000);
  BindSpin(preview, &ShopProject::VorschauEd);
  BindSpin(detail, &ShopProject::DetailEd);
  sg->addWidget(Label(tr("Preview:"), sizes, preview), 0, 1);
  sg->addWidget(preview, 0, 2);
  sg->addWidget(Label(tr("Detail:"), sizes, detail), 1, 1);
  sg->addWidget(detail, 1, 2);
  // Pictures scaled to these sizes (twice over for sharp screens), turned
  // upright and without the camera's data, instead of copied as they are.
  auto* web = Named(new QCheckBox(tr("Make pictures web-ready"), sizes), "PicturesWebCheck");
  web->setToolTip(tr("Scales each picture to what the page shows, turns it upright and removes camera data "
                  "such as the GPS position"));
  BindExtensionCheck(web, "pictures.web");
  sg->addWidget(web, 3, 0, 1, 3);
  groups->addWidget(sizes);
  v->addLayout(groups);

  // Uploading the created shop to the web space.
  auto* publish = new PublishBox([this]() -> ShopProject& { return *project_; }, prompter_, area);
  BindExtensionText(publish->urlEdit(), "publish.url");
  v->addWidget(publish);
  v->addStretch(1);
}

// ---- bindings ----

QLineEdit* TMainForm::BindText(QLineEdit* edit, std::string ShopProject::*member) {
  // Typing and texts set by the program (a folder picker) both count.
  connect(edit, &QLineEdit::textChanged, this, [this, member](const QString& t) {
    if (showing_) return;
    (*project_).*member = FromQ(t);
    project_->MarkModified();
  });
  showers_.push_back([this, edit, member] { edit->setText(ToQ((*project_).*member)); });
  return edit;
}

QPlainTextEdit* TMainForm::BindMemo(QPlainTextEdit* memo, std::string ShopProject::*member) {
  connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, member] {
    if (showing_) return;
    (*project_).*member = MemoFromQ(memo->toPlainText());
    project_->MarkModified();
  });
  showers_.push_back([this, memo, member] { memo->setPlainText(MemoToQ((*project_).*member)); });
  return memo;
}

void TMainForm::BindCheck(QAbstractButton* box, bool ShopProject::*member) {
  connect(box, &QAbstractButton::toggled, this, [this, member](bool on) {
    if (showing_) return;
    (*project_).*member = on;
    project_->MarkModified();
  });
  showers_.push_back([this, box, member] { box->setChecked((*project_).*member); });
}

void TMainForm::BindExtensionCheck(QAbstractButton* box, const char* key) {
  connect(box, &QAbstractButton::toggled, this, [this, key](bool on) {
    if (showing_) return;
    project_->Extensions.SetBool(key, on);
    project_->MarkModified();
  });
  showers_.push_back([this, box, key] { box->setChecked(project_->Extensions.GetBool(key)); });
}

QLineEdit* TMainForm::BindExtensionText(QLineEdit* edit, const char* key) {
  connect(edit, &QLineEdit::textChanged, this, [this, key](const QString& t) {
    if (showing_) return;
    project_->Extensions.Set(key, FromQ(t));
    project_->MarkModified();
  });
  showers_.push_back([this, edit, key] { edit->setText(ToQ(project_->Extensions.Get(key))); });
  return edit;
}

QComboBox* TMainForm::BindExtensionCombo(QComboBox* box, const char* key) {
  connect(box, &QComboBox::currentIndexChanged, this, [this, box, key](int i) {
    if (showing_ || i < 0) return;
    project_->Extensions.Set(key, FromQ(box->itemData(i).toString()));
    project_->MarkModified();
  });
  showers_.push_back([this, box, key] {
    const int i = box->findData(ToQ(project_->Extensions.Get(key)));
    box->setCurrentIndex(i < 0 ? 0 : i);
  });
  return box;
}

void TMainForm::BindSpin(QSpinBox* spin, int32_t ShopProject::*member) {
  connect(spin, &QSpinBox::valueChanged, this, [this, member](int v) {
    if (showing_) return;
    (*project_).*member = v;
    project_->MarkModified();
  });
  showers_.push_back([this, spin, member] { spin->setValue((*project_).*member); });
}

void TMainForm::BindColour(THtmlColorComboBox* box, ColourSetting ShopProject::*member) {
  connect(box, &THtmlColorComboBox::OnChange, this, [this, box, member] {
    if (showing_) return;
    ((*project_).*member) = ColourSetting{box->ColorValue(), box->HTMLcolor()};
    project_->MarkModified();
  });
  showers_.push_back([this, box, member] {
    box->setColorValue(((*project_).*member).value);
    box->setHTMLcolor(((*project_).*member).html);
  });
}

void TMainForm::ShowProject() {
  showing_ = true;
  for (auto& show : showers_) show();
  ShowOptionLists();
  ShowCatalog();
  ShowLogo();
  showing_ = false;
}

void TMainForm::ShowOptionLists() {
  // Costs as money in the locale's notation, whichever mark they were stored with.
  auto rows = [](const std::vector<OptionEntry>& list) {
    std::vector<std::pair<std::string, std::string>> r;
    for (const auto& e : list) {
      double cost = 0;
      const bool readable = ParseCost(e.Cost, DecimalSeparator(), cost).ok();
      r.emplace_back(e.Name, readable ? FormatCost(cost, DecimalSeparator()) : e.Cost);
    }
    return r;
  };
  FillOptionListView(shipList_, rows(project_->ordership));
  FillOptionListView(payList_, rows(project_->orderpay));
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

// ---- option lists ----

void TMainForm::AddShipBtnClick() {
  if (AddOption(project_->ordership, *versandForm_, DecimalSeparator())) OptionListChanged();
}
void TMainForm::EditShipBtnClick() {
  if (EditOption(project_->ordership, SelectedRow(shipList_), *versandForm_, prompter_, DecimalSeparator()))
    OptionListChanged();
}
void TMainForm::DelShipBtnClick() {
  if (DeleteOption(project_->ordership, SelectedRow(shipList_), prompter_, kDeleteShippingQuestion))
    OptionListChanged();
}
void TMainForm::addorderbtnClick() {
  if (AddOption(project_->orderpay, *versandForm_, DecimalSeparator())) OptionListChanged();
}
void TMainForm::editorderbtnClick() {
  if (EditOption(project_->orderpay, SelectedRow(payList_), *versandForm_, prompter_, DecimalSeparator()))
    OptionListChanged();
}
void TMainForm::OptionListChanged() {
  project_->MarkModified();
  ShowOptionLists();
}

void TMainForm::deleteorderbtnClick() {
  if (DeleteOption(project_->orderpay, SelectedRow(payList_), prompter_, kDeletePaymentQuestion))
    OptionListChanged();
}

// ---- create shop ----

void TMainForm::CreateShopBtnClick() {
  if (!services_.createShop) return;
  ShopBuildContext ctx(prompter_);
  ctx.progress = progress_.get();
  ctx.opener = opener_.get();
  ctx.templateFolder = paths_.templateFolder;
  ctx.decimalSeparator = DecimalSeparator();
  ctx.projectFolder = ProjectFolderOf(*project_);
  const std::string address = project_->PathEd;
  services_.createShop(*project_, ctx);
  SetProStatus(0);
  if (project_->PathEd != address) project_->MarkModified();
  // The build may have completed the web address.
  showing_ = true;
  pathEd_->setText(ToQ(project_->PathEd));
  showing_ = false;
}

void TMainForm::ShowBtnClick() { marlevo::ShowBtnClick(*project_, *opener_); }

// ---- progress ----

void TMainForm::SetProStatus(int percent) { statusBar_->SetProStatus(percent); }
void TMainForm::WMUser(int wParam) { SetProStatus(wParam); }

}  // namespace marlevo::ui
