// The one QApplication of a GUI test binary, made on first use.
#pragma once

class QApplication;

namespace marlevo::testing {
QApplication& App();
}
