// The Create shop page of the main window: the build, its folders and options,
// and the publish to the web space.
#include "app/ui/MainForm.h"
#include "orders/OrderKeys.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ui/PageParts.h"
#include "app/ui/ProgressStatusBar.h"
#include "generator/SearchData.h"
#include "platform/Paths.h"
#include "platform/ui/ImageBtn.h"
#include "project/ProjectCommands.h"
#include "project/ShopFileNames.h"
#include "project/ui/QtText.h"
#include "publish/ui/PublishBox.h"

namespace marlevo::ui {

namespace {

// A folder picker: an edit with a browse button beside it.
QWidget* FolderPicker(QWidget* parent, QLineEdit* edit, const QString& title) {
  auto* box = new QWidget(parent);
  auto* h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(edit, 1);
  auto* browse = new QToolButton(box);
  // The name is taken from the edit, so the edit must be named before it comes here:
  // "DirectoryEdit1" gives "DirectoryEdit1Browse".
  browse->setObjectName(edit->objectName() + "Browse");
  browse->setIcon(Art("tb_open"));
  browse->setToolTip(QCoreApplication::translate("TMainForm", "Choose folder..."));
  h->addWidget(browse);
  QObject::connect(browse, &QToolButton::clicked, edit, [edit, title] {
    const QString start = QString::fromStdString(NativePath(FromQ(edit->text())));
    const QString folder = QFileDialog::getExistingDirectory(edit->window(), title, start);
    // A cancelled dialog returns an empty string and leaves the edit as it was. A chosen folder
    // goes through setText, whose textChanged lets the edit's binding store it in the project.
    if (!folder.isEmpty()) edit->setText(folder);
  });
  return box;
}

}  // namespace

// Lays the page out from top to bottom and binds its controls on the way. The bindings only add
// functions to showers_, so the controls hold their defaults until those functions run.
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
  // Kept as a member because CreateShopBtnClick writes the address into it again after a build.
  pathEd_ = BindText(Named(new QLineEdit(area), "PathEd"), &ShopProject::PathEd);
  v->addWidget(Label(tr("Web address (URL) of the shop:"), area, pathEd_));
  v->addWidget(pathEd_);
  // Under the address, what it means for the search files: without it they
  // are left out; with a folder below the host's root, robots.txt is the
  // host's, and the page gives the line to put into it. Both notes share one
  // place that keeps its height, so the page does not move while typing.
  auto* notes = new QWidget(area);
  auto* ng = new QGridLayout(notes);
  ng->setContentsMargins(0, 0, 0, 0);
  auto* noAddress = Named(new QLabel(notes), "NoAddressLabel");
  noAddress->setText(tr("Without the shop's web address (http://... or https://...) no sitemap.xml, robots.txt or product feed "
      "is written, and the pages name no absolute addresses for search engines."));
  auto* robots = Named(new QLabel(notes), "RobotsNoteLabel");
  // Both notes go into cell 0, 0 of the grid, and each keeps its size while hidden, so the cell
  // stays as high as the taller one. Plain text matters for the robots note, which contains what
  // the user typed and must not be read as markup.
  for (QLabel* note : {noAddress, robots}) {
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QSizePolicy policy = note->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    note->setSizePolicy(policy);
    ng->addWidget(note, 0, 0, Qt::AlignTop);
  }
  // Setting an empty text on an empty edit sends no textChanged, so the start state has to be the
  // right one for a project without an address.
  robots->hide();
  v->addWidget(notes);
  const auto robotsText = [robots](const std::string& base) {
    robots->setText(tr("Search engines read robots.txt only at the host's root, so the shop writes none in its "
                         "folder. Put this line into %1:\n%2")
                          .arg(QString::fromStdString(AddressHostRoot(base) + kRobotsFile),
                               QString::fromStdString("Sitemap: " + base + kSitemapFile)));
  };
  // The place is held from the start with a typical address's note.
  robotsText("https://www.example.com/shop/");
  // This handler does not test showing_, unlike the bindings, so the notes also follow an address
  // set by the program. An empty base shows the first note, an address with a folder the second,
  // and one at the host's root neither.
  connect(pathEd_, &QLineEdit::textChanged, notes, [noAddress, robots, robotsText](const QString& t) {
    const std::string base = ShopBaseAddress(FromQ(t));
    noAddress->setVisible(base.empty());
    robots->setVisible(AddressHasPath(base));
    if (AddressHasPath(base)) robotsText(base);
  });
  auto* changed = BindText(Named(new QLineEdit(area), "DirectoryEdit2"), &ShopProject::DirectoryEdit2);
  auto* changedLabel =
      Label(tr("Output folder for new or changed files (will be cleared before shop creation!)"), area, changed);
  changedLabel->setWordWrap(true);
  v->addWidget(changedLabel);
  v->addWidget(FolderPicker(area, changed, tr("Output folder for new or changed files")));

  auto* groups = new QHBoxLayout;
  auto* options = new QGroupBox(tr("Options"), area);
  auto* ov = new QVBoxLayout(options);
  // QT_TR_NOOP only marks the captions for translation; the tr call in the loop translates them
  // when the page is built.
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
  // Stands outside the table above because its value is kept under an extension key, not in a bool
  // member of ShopProject.
  auto* feed = Named(new QCheckBox(tr("Product feed for Google Shopping"), options), "FeedMerchantCheck");
  BindExtensionCheck(feed, extkey::FeedMerchant);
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
  // The button's id is its place in `radios`, and the handler below casts it to GraphicSize. The
  // order of the table must therefore match the values of that enum, or a choice would be stored
  // as another one.
  for (int i = 0; i < 3; ++i) {
    auto* r = Named(new QRadioButton(tr(radios[i].first), sizes), radios[i].second);
    sizeGroup->addButton(r, i);
    sg->addWidget(r, i, 0);
  }
  connect(sizeGroup, &QButtonGroup::idToggled, this, [this](int id, bool on) {
    // Changing the choice sends the signal twice, for the button going off and for the one going
    // on. Only the second names the new choice.
    if (!on || showing_) return;
    project_->GraphicSizeChoice = static_cast<GraphicSize>(id);
    project_->MarkModified();
  });
  showers_.push_back([this, sizeGroup] {
    // button() returns null for a value that has no radio button, and then the current choice
    // stays as it is.
    if (auto* b = sizeGroup->button(project_->GraphicSizeChoice)) b->setChecked(true);
  });
  auto* preview = Named(new QSpinBox(sizes), "VorschauEd");
  auto* detail = Named(new QSpinBox(sizes), "DetailEd");
  // A spin box ranges from 0 to 99 by default, so without this a stored 300 would be shown as 99.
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
  BindExtensionCheck(web, extkey::PicturesWeb);
  sg->addWidget(web, 3, 0, 1, 3);
  groups->addWidget(sizes);
  v->addLayout(groups);

  // Uploading the created shop to the web space.
  auto* publish = new PublishBox([this]() -> ShopProject& { return *project_; }, prompter_, area);
  // The edit belongs to the box, but it is bound here to the same key that the publish command
  // reads when --to is not given.
  BindExtensionText(publish->urlEdit(), extkey::PublishUrl);
  v->addWidget(publish);
  v->addStretch(1);
}

// Runs the build through services_.createShop and afterwards brings the status bar and the address
// field up to date. Without such a service the click does nothing.
void TMainForm::CreateShopBtnClick() {
  if (!services_.createShop) return;
  // Orders sealed to a key whose secret is not here could not be opened here.
  if (project_->Extensions.GetBool(extkey::OrdersBook))
    if (Status st = CheckOrderKeyForBuild(project_->Extensions.Get(extkey::OrdersKey)); !st)
      prompter_.Show(st.message(), "Order book", MessageIcon::Warning);
  // The context borrows the progress and opener objects through plain pointers and lives only for
  // this click.
  ShopBuildContext ctx(prompter_);
  ctx.progress = progress_.get();
  ctx.opener = opener_.get();
  ctx.templateFolder = paths_.templateFolder;
  ctx.decimalSeparator = DecimalSeparator();
  ctx.projectFolder = ProjectFolderOf(*project_);
  // A copy, not a reference, because the build may change PathEd and the old text is needed for
  // the comparison below.
  const std::string address = project_->PathEd;
  services_.createShop(*project_, ctx);
  progress_->Flush();
  SetProStatus(0);
  // The setText below runs with showing_ set, so the binding will not mark the project; a changed
  // address has to be marked here.
  if (project_->PathEd != address) project_->MarkModified();
  // The build may have completed the web address.
  showing_ = true;
  // showing_ keeps the binding from storing the text again, but the handler for the notes still
  // runs, so they match the completed address.
  pathEd_->setText(ToQ(project_->PathEd));
  showing_ = false;
}

// The qualifier picks the free function; the plain name would find this member, which takes no
// arguments.
void TMainForm::ShowBtnClick() { marlevo::ShowBtnClick(*project_, *opener_); }

}  // namespace marlevo::ui
