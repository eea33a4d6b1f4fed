// TMainForm: the shop builder's main window. It holds the project for the
// whole run and shows every setting on one of nine pages; the toolbar runs
// the project file commands, the bottom bar the help, about, web and close
// buttons, and the status bar shows the progress of long operations. The
// Orders page shows the order book beside the project file; its tab shows
// how many orders are new.
// Widgets show and edit the model; the commands' decisions live in the core.
// The frame (toolbar, page strip, bottom bar, project commands) is in
// MainForm.cpp; each page's controls in a file of its own: DesignPage.cpp,
// TextPages.cpp (welcome, contact, trading conditions), OrderPage.cpp,
// CreateShopPage.cpp; the bindings of controls to the model in Bindings.cpp.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgressSink.h"
#include "platform/ui/QtServices.h"
#include "generator/ShopBuilder.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ProjectCommands.h"
#include "project/ShopProject.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;

namespace marlevo::ui {

class OrdersPage;
class THtmlColorComboBox;
class TImageBtn;
class TLogoPage;
class TNewServerForm;
class TProductsPage;
class TProgressStatusBar;
class TPropEdForm;
class TPropertiesForm;
class TVersandForm;
class TViewPicForm;
class WindowProgress;

// How the window reads and writes project files, renders the logo, builds
// the shop and opens documents; tests put fakes in their place.
struct MainFormServices {
  std::function<ProjectFileResult(ShopProject&, const std::string&, ProgressSink*)> openFile;
  std::function<ProjectFileResult(ShopProject&, const std::string&, ProgressSink*)> saveFile;
  // Runs "Create shop"; messages go to the context's prompter.
  std::function<void(ShopProject&, const ShopBuildContext&)> createShop;
  LogoRenderer renderLogo;
  // Opens documents and web addresses (the desktop's opener by default).
  std::shared_ptr<ShellOpener> opener;
};

// The services of the program: the project file, the logo renderer, the
// shop build and the desktop's opener.
MainFormServices DefaultMainFormServices();

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  // `startFile` is the project opened when the window is first shown ("" for none).
  TMainForm(ProgramPaths paths, MainFormServices services, std::string startFile = "", QWidget* parent = nullptr);
  ~TMainForm() override;

  ShopProject& Project() { return *project_; }
  ProjectCommands& Commands() { return *commands_; }
  TProgressStatusBar* StatusBar1() const { return statusBar_; }
  QTabWidget* PageControl2() const { return pages_; }

  // Toolbar commands.
  void NewMenuBtnClick();
  void OpenBtnClick();
  void SaveBtnClick();
  void SaveAsBtnClick();
  // Bottom bar.
  void ImageBtn1Click();
  void ueberbtnClick();
  void wwwBtnClick();
  void EndeBtnClick();
  // Order form lists.
  void AddShipBtnClick();
  void EditShipBtnClick();
  void DelShipBtnClick();
  void addorderbtnClick();
  void editorderbtnClick();
  void deleteorderbtnClick();
  // Create shop page.
  void CreateShopBtnClick();
  void ShowBtnClick();

  // Progress (a direct call takes the place of the WM_USER message).
  void SetProStatus(int percent);
  void WMUser(int wParam);

  // Shows every setting of the project in its control.
  void ShowProject();

  // The dialogs that live for the whole run.
  TVersandForm* VersandForm() const { return versandForm_; }
  TPropertiesForm* PropertiesForm() const { return propertiesForm_; }
  TPropEdForm* PropEdForm() const { return propEdForm_; }
  TViewPicForm* ViewPicForm() const { return viewPicForm_; }
  TNewServerForm* NewServerForm() const { return newServerForm_; }

  // The Products and Main logo pages.
  TProductsPage* ProductsPage() const { return productsPage_; }
  TLogoPage* LogoPage() const { return logoPage_; }
  // The Orders page.
  OrdersPage* OrdersBookPage() const { return ordersPage_; }

  // The work areas of the Products and Main logo pages, where their
  // controls are placed.
  QWidget* ProductsWorkArea() const { return productsArea_; }
  QWidget* MainLogoWorkArea() const { return logoArea_; }

  // The file dialogs, for tests to drive; null while none is shown.
  QPointer<QFileDialog> ActiveFileDialog;
  // Runs the open or save dialog of project files as set up; the chosen
  // path, "" when cancelled. The default shows it; tests put their own in its place.
  std::function<std::string(QFileDialog&)> RunProjectFileDialog;
  // Where the help was sent last (the CHM or the HTML index).
  std::string LastHelpTarget() const { return lastHelp_; }
  // The maker's web address.
  static const char* WebAddress();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildToolbar();
  void BuildPages();
  void BuildBottomBar();
  // A page with its header strip and side panel; `tab` (untranslated) is also its object name.
  QWidget* MakePage(const char* tab, int icon, const char* header, const char* caption, const QString& picture);
  void BuildDesignPage(QWidget* area);
  void BuildWelcomePage(QWidget* area);
  void BuildContactPage(QWidget* area);
  void BuildOrderPage(QWidget* area);
  void BuildOrderReceiverBox(QWidget* area, QVBoxLayout* v);
  void BuildConditionsPage(QWidget* area);
  void BuildCreateShopPage(QWidget* area);
  void BuildProductsPage(QWidget* area);
  void BuildLogoPage(QWidget* area);
  void BuildOrdersPage(QWidget* area);
  // The Orders tab's caption with the count of new orders (none shown for
  // 0 or no book).
  void ShowNewOrderCount(int count);
  void ShowCatalog();
  void ShowLogo();
  void ShowOptionLists();
  // A list command changed a list: mark the project and show the lists.
  void OptionListChanged();
  std::string ChooseProjectFile(bool save);

  // Two-way bindings between a control and a project member.
  QLineEdit* BindText(QLineEdit* edit, std::string ShopProject::*member);
  QPlainTextEdit* BindMemo(QPlainTextEdit* memo, std::string ShopProject::*member);
  void BindCheck(QAbstractButton* box, bool ShopProject::*member);
  void BindSpin(QSpinBox* spin, int32_t ShopProject::*member);
  void BindColour(THtmlColorComboBox* box, ColourSetting ShopProject::*member);
  // The same for a setting of the extension group, by its key (extkey::...).
  void BindExtensionCheck(QAbstractButton* box, ExtKey key);
  QLineEdit* BindExtensionText(QLineEdit* edit, ExtKey key);
  // The items' data are the values; a stored value the box does not offer
  // shows as its first item and stays stored until another one is chosen.
  QComboBox* BindExtensionCombo(QComboBox* box, ExtKey key);

  class CloseAsCancel;
  std::unique_ptr<CloseAsCancel> closeAsCancel_;
  ProgramPaths paths_;
  MainFormServices services_;
  std::string startFile_;
  bool firstShow_ = true;
  bool showing_ = false;  // ShowProject is filling the controls
  std::unique_ptr<ShopProject> project_;
  QtPrompter prompter_;
  // The desktop's opener, and opener_ around it, which reports failures;
  // the Orders page reports its own, so it gets the first.
  std::shared_ptr<ShellOpener> desktopOpener_;
  std::shared_ptr<ShellOpener> opener_;
  std::unique_ptr<WindowProgress> progress_;      // the build: SetProStatus directly
  std::unique_ptr<WindowProgress> fileProgress_;  // the project file: through WMUser
  std::unique_ptr<ProjectCommands> commands_;
  std::vector<std::function<void()>> showers_;
  std::string lastHelp_;

  QTabWidget* pages_ = nullptr;
  TProgressStatusBar* statusBar_ = nullptr;
  QWidget* productsArea_ = nullptr;
  QWidget* logoArea_ = nullptr;
  TProductsPage* productsPage_ = nullptr;
  TLogoPage* logoPage_ = nullptr;
  OrdersPage* ordersPage_ = nullptr;
  QTreeWidget* shipList_ = nullptr;
  QTreeWidget* payList_ = nullptr;
  QLineEdit* pathEd_ = nullptr;
  TVersandForm* versandForm_ = nullptr;
  TPropEdForm* propEdForm_ = nullptr;
  TPropertiesForm* propertiesForm_ = nullptr;
  TViewPicForm* viewPicForm_ = nullptr;
  TNewServerForm* newServerForm_ = nullptr;
};

}  // namespace marlevo::ui
