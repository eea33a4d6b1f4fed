// The "Publish" group of the Create shop page: the target address (the
// setting publish.url, bound by the page), the Publish button and a
// progress bar of files and bytes. A publish runs in the window's thread and
// lets the window repaint between two pieces of a file; its messages and
// the question about an unknown server key go through the prompter.
#pragma once

#include <QGroupBox>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Prompter.h"
#include "publish/Transport.h"
#include "publish/ui/PasswordStore.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace marlevo {
class ShopProject;
}

namespace marlevo::ui {

class PublishBox : public QGroupBox {
  Q_OBJECT
 public:
  // `project` names the window's current project (File/New and Open replace it).
  PublishBox(std::function<ShopProject&()> project, Prompter& prompter, QWidget* parent);

  QLineEdit* urlEdit() const { return url_; }
  // The Publish button.
  void PublishBtnClick();
  // Shows a result line under the bar, wrapped in full however long.
  void SetStatus(const QString& text);

  // What the password question returns: the password (empty: none, for
  // SFTP keys) and whether to remember it; nothing when cancelled.
  struct PasswordAnswer {
    std::string password;
    bool remember = false;
  };
  // Replaceable for tests: the transport, the password question and the store.
  std::function<std::unique_ptr<Transport>(const PublishTarget&, ConnectOptions)> makeTransport = MakeTransport;
  std::function<std::optional<PasswordAnswer>(const std::string& url, bool sftp)> askPassword;
  PasswordStore* passwords = &SecretServiceStore();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitStatus();
  std::optional<PasswordAnswer> AskPasswordDialog(const std::string& url, bool sftp);

  std::function<ShopProject&()> project_;
  Prompter& prompter_;
  QLineEdit* url_;
  QPushButton* button_;
  QProgressBar* bar_;
  QLabel* status_;
};

}  // namespace marlevo::ui
