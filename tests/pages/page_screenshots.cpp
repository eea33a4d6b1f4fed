// Pictures of the Products page with a catalogue of three levels, the
// product dialog and the Main logo page, written as PNG files into the
// folder named by the first argument (default: the current folder), for
// looking at the layout under a display server.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <cstdio>
#include <string>

#include "PagesSupport.h"
#include "logo/LogoRenderer.h"
#include "logo/ui/LogoPage.h"
#include "pictures/ui/ViewPicForm.h"
#include "project/CatalogCommands.h"
#include "project/NewShop.h"
#include "project/ui/NewServerForm.h"
#include "project/ui/OptionForms.h"
#include "app/ui/ProductsPage.h"

using namespace marlevo;
using namespace marlevo::ui;

namespace {

bool Save(QWidget& w, const std::string& folder, const char* name) {
  w.show();
  QApplication::processEvents();
  const std::string path = folder + "/" + name;
  const bool ok = w.grab().save(QString::fromStdString(path));
  std::printf("%s %s\n", ok ? "wrote" : "could not write", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::string folder = argc > 1 ? argv[1] : ".";
  ShopProject project;
  ProgramPaths paths;
  paths.templateFolder = std::string(MARLEVO_SOURCE_DIR) + "/template/";
  ApplyStartupState(project, paths, LogoReCreate);
  testing::ThreeLevels shop(project);
  project.TreeView1.Select(shop.mint);

  testing::RecordingPrompter prompter;
  TViewPicForm viewer;
  TPropEdForm propEd;
  TPropertiesForm properties(&propEd, prompter);
  TNewServerForm form(properties, viewer, prompter);

  bool ok = true;
  TProductsPage products(project, prompter, form);
  products.resize(560, 380);
  ok &= Save(products, folder, "products_page.png");

  ProductForm f = FormFromProduct(*shop.green);
  f.ShortDescription = "Fresh green tea from the first picking.";
  f.Description = "<p>A mild tea.</p>\r\n<ul><li>100 g</li></ul>";
  f.PreviewPicture = "pics\\green_small.jpg";
  f.DetailPicture = "pics\\green.jpg";
  form.SetForm(f);
  ok &= Save(form, folder, "product_dialog.png");

  TLogoPage logo(project, prompter, LogoReCreate, viewer);
  logo.resize(760, 340);
  ok &= Save(logo, folder, "logo_page.png");
  deldib(project.LogoPicture);
  deldib(project.LogoImage);
  return ok ? 0 : 1;
}
