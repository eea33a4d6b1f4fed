// Shared helpers of the window tests: the application object, and acting on
// the next modal dialog (a message box, a file dialog) once it is shown.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace marlevo::testing {

// Runs `act` on the next modal window once it is shown (from the event loop
// of the modal window itself). Returns at once.
void WhenModal(std::function<void(QWidget*)> act);

// What a message box showed.
struct ShownBox {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

// Answers the next message box with `button` and records it in `shown`.
void AnswerNextBox(QMessageBox::StandardButton button, std::vector<ShownBox>* shown);

// A temporary folder removed at the end of the test.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace marlevo::testing
