// The services the window runs on in the program.
#include "app/ui/MainForm.h"
#include "logo/LogoRenderer.h"

namespace marlevo::ui {

// Fills the window's set of services with lambdas that forward to the program's own functions for
// opening, saving, building the shop and drawing the logo; only opening and saving hand a result
// back.
MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.openFile = [](ShopProject& p, const std::string& path, ProgressSink* sink) { return openfile(p, path, sink); };
  s.saveFile = [](ShopProject& p, const std::string& path, ProgressSink* sink) { return savefile(p, path, sink); };
  s.createShop = [](ShopProject& p, const ShopBuildContext& ctx) { CreateShopBtnClick(p, ctx); };
  s.renderLogo = [](ShopProject& p) { LogoReCreate(p); };
  s.opener = std::make_shared<QtShellOpener>();
  return s;
}

}  // namespace marlevo::ui
