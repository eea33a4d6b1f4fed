// Writes a picture of every page of the main window (and of the dialogs)
// into a folder, for looking at the layout on a real display server:
//   xvfb-run -a -s "-screen 0 1280x1024x24" marlevo_screenshots DIR
#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include "app/ui/AboutBox.h"
#include "app/ui/MainForm.h"
#include "project/ui/HtmlColorComboBox.h"
#include "pictures/ui/PrintForm.h"
#include "platform/ui/Translations.h"
#include "project/CatalogCommands.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"

using namespace marlevo;
using namespace marlevo::ui;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // The window in the language of the locale, as the program shows it.
  if (std::string(InstallTranslations("marlevo")) == "de") THtmlColorComboBox::setDefaultLanguage(TCLanguage::lgDeutsch);
  // A third argument: the font size in points, to check the layouts at larger fonts.
  if (argc > 2) {
    QFont f = QApplication::font();
    f.setPointSize(QString(argv[2]).toInt());
    QApplication::setFont(f);
  }
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  QDir().mkpath(out);
  TMainForm window(CurrentProgramPaths(), DefaultMainFormServices());
  window.show();
  QTabWidget* pages = window.PageControl2();
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    for (int k = 0; k < 10; ++k) app.processEvents();
    window.grab().save(out + QString("/page%1.png").arg(i));
  }
  // The order form of a new shop, both inner pages.
  ApplyFileNew(window.Project(), CurrentProgramPaths(), nullptr);
  window.ShowProject();
  pages->setCurrentIndex(5);
  auto* inner = window.findChild<QTabWidget*>("PageControl1");
  for (int i = 0; i < inner->count(); ++i) {
    inner->setCurrentIndex(i);
    for (int k = 0; k < 10; ++k) app.processEvents();
    window.grab().save(out + QString("/order%1.png").arg(i));
  }
  TAboutBox about(&window, {});
  about.show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  about.grab().save(out + "/about.png");
  window.VersandForm()->show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  window.VersandForm()->grab().save(out + "/versand.png");
  window.PropertiesForm()->SetProperties({{"Size", "S,M,L"}, {"Colour", "red, green, blue"}});
  window.PropertiesForm()->show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  window.PropertiesForm()->grab().save(out + "/properties.png");
  window.PropEdForm()->show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  window.PropEdForm()->grab().save(out + "/propedit.png");

  // A catalogue with a name outside Windows-1252 and a product cut for moving.
  CatalogNode* root = window.Project().TreeView1.Root();
  CatalogNode* tea = root->AddChild("Tee &#937; &#26085;&#26412;", kCategory);
  CatalogNode* green = tea->AddChild("Green", kActiveProduct);
  green->Product = window.Project().NewProductRecord();
  green->Product->Price = 14.5;
  CatalogNode* coffee = root->AddChild("Coffee", kCategory);
  window.Project().TreeView1.Select(green);
  window.ShowProject();
  window.ProductsPage()->CutClick();
  window.ProductsPage()->TreeView1->setCurrentItem(window.ProductsPage()->ItemOf(coffee));
  pages->setCurrentIndex(0);
  for (int k = 0; k < 10; ++k) app.processEvents();
  window.grab().save(out + "/products_cut.png");
  ProductForm product = FormFromProduct(*green);
  product.PreviewPicture = "pics/green.jpg";
  window.NewServerForm()->SetForm(product);
  window.NewServerForm()->show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  window.NewServerForm()->grab().save(out + "/product.png");
  window.NewServerForm()->hide();
  TPrintForm print(CurrentPrinter(), window.Project().LogoPicture, &window);
  print.show();
  for (int k = 0; k < 10; ++k) app.processEvents();
  print.grab().save(out + "/print.png");
  return 0;
}
