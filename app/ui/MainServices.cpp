// The project file, logo and build services the window runs on.
#include "app/ui/MainForm.h"
#include "logo/LogoRenderer.h"

namespace marlevo::ui {

MainFormServices DefaultMainFormServices() {
  MainFormServices s;
  s.renderLogo = [](ShopProject& p) { LogoReCreate(p); };
  return s;
}

}  // namespace marlevo::ui
