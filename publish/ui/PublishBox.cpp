#include "publish/ui/PublishBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <future>
#include <limits>
#include <memory>
#include <vector>

#include "project/StoredPaths.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "project/ShopProject.h"
#include "publish/ReceiverCheck.h"
#include "generator/SearchData.h"
#include "publish/Publisher.h"

namespace marlevo::ui {
namespace {

constexpr const char* kCaption = "Publish";

// "1 file", "N files" in the window's language.
QString Files(int n) {
  return n == 1 ? QCoreApplication::translate("marlevo::ui::PublishBox", "1 file")
                : QCoreApplication::translate("marlevo::ui::PublishBox", "%1 files").arg(n);
}

// What the server showed, as the question names it ("The fingerprint of its ...").
QString KeyKind(const std::string& what) {
  //: The genitive after "The fingerprint of its": "seines Host-Schlüssels"
  if (what == "host key") return QCoreApplication::translate("marlevo::ui::PublishBox", "host key");
  //: The genitive after "The fingerprint of its": "seines Zertifikats"
  if (what == "certificate") return QCoreApplication::translate("marlevo::ui::PublishBox", "certificate");
  return QString::fromStdString(what);
}

QString Mb(uint64_t bytes) { return QString::number(bytes / (1024.0 * 1024.0), 'f', 1) + " MB"; }

// Files and bytes on the bar; the window repaints at most every 50 ms. A
// progress dialog with a Cancel button, which stops the publish before the
// next file, opens once the transfer has run half a second; it is never
// open while a question or message of the publish is (see QuestionsFirst),
// so that nothing covers the fingerprint or takes the trader's answer.
class BarProgress : public PublishProgress {
 public:
  BarProgress(QProgressBar* bar, QLabel* label, QWidget* window) : bar_(bar), label_(label), window_(window) {}
  ~BarProgress() override {
    if (dialog_) dialog_->reset();
  }
  bool Cancelled() override {
    QApplication::processEvents();
    return dialog_ && dialog_->wasCanceled();
  }
  void Connected() override {
    // Made once the connection and its questions are through.
    started_.start();
    dialog_ = std::make_unique<QProgressDialog>(
        label_->text(), QCoreApplication::translate("marlevo::ui::PublishBox", "Cancel"), 0, 1, window_);
    dialog_->setObjectName("PublishProgressDialog");
    dialog_->setWindowTitle(QCoreApplication::translate("marlevo::ui::PublishBox", "Publish"));
    dialog_->setWindowModality(Qt::WindowModal);
    // Shown by us, never by the dialog's own timer.
    dialog_->setMinimumDuration(std::numeric_limits<int>::max());
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
  }
  void Update(const PublishCounts& c, const std::string& current) override {
    if (!dialog_) return;
    if (!current.empty() && timer_.isValid() && timer_.elapsed() < 50) return;
    timer_.start();
    dialog_->setMaximum(static_cast<int>(std::max<uint64_t>(1, c.bytesTotal / 1024)));
    dialog_->setValue(static_cast<int>(std::min(c.bytes, c.bytesTotal) / 1024));
    // The bar counts kilobytes, so that large shops fit its int range.
    bar_->setMaximum(static_cast<int>(std::max<uint64_t>(1, c.bytesTotal / 1024)));
    bar_->setValue(static_cast<int>(c.bytes / 1024));
    label_->setText(QCoreApplication::translate("marlevo::ui::PublishBox", "%1 of %2 files, %3 of %4 %5")
                        .arg(c.files)
                        .arg(c.filesTotal)
                        .arg(Mb(c.bytes), Mb(c.bytesTotal), QString::fromStdString(current)));
    dialog_->setLabelText(label_->text());
    if (asking_ == 0 && !dialog_->isVisible() && !dialog_->wasCanceled() && started_.elapsed() >= 500) dialog_->show();
    // The dialog is modal: the window can repaint and the dialog's Cancel
    // be pressed, nothing else.
    QApplication::processEvents();
  }
  bool RemovalsAgreed(const std::vector<std::string>& names) override {
    return !agreeRemovals || agreeRemovals(names);
  }
  // The question before files are removed from the server.
  std::function<bool(const std::vector<std::string>&)> agreeRemovals;
  // A question or message opens (true) or closes (false): the dialog steps aside meanwhile.
  void Asking(bool open) {
    asking_ += open ? 1 : -1;
    if (open && dialog_ && dialog_->isVisible()) dialog_->hide();
  }

 private:
  QProgressBar* bar_;
  QLabel* label_;
  QWidget* window_;
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer timer_, started_;
  int asking_ = 0;
};

// The publish's prompter: the trader's own, with the progress dialog out
// of the way while a question or message is open. It waits for the answer
// however long that takes.
class QuestionsFirst : public Prompter {
 public:
  QuestionsFirst(Prompter& inner, BarProgress& progress) : inner_(inner), progress_(progress) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    progress_.Asking(true);
    const MessageAnswer answer = inner_.Ask(text, caption, icon, buttons);
    progress_.Asking(false);
    return answer;
  }

 private:
  Prompter& inner_;
  BarProgress& progress_;
};

// The question before a publish removes files from the server: the first
// kListedRemovals names, one a line, and how many more there are.
constexpr size_t kListedRemovals = 10;

QString RemovalQuestion(const std::string& where, const std::vector<std::string>& names) {
  const QString address = QString::fromStdString(where);
  const auto count = static_cast<qulonglong>(names.size());
  QString list;
  for (size_t i = 0; i < names.size() && i < kListedRemovals; ++i) list += "\n  " + QString::fromStdString(names[i]);
  if (names.size() > kListedRemovals)
    list += "\n  " + QCoreApplication::translate("marlevo::ui::PublishBox", "... and %1 more").arg(count - kListedRemovals);
  const QString head =
      names.size() == 1
          ? QCoreApplication::translate("marlevo::ui::PublishBox",
                                        "Publishing to %1 removes 1 file from the server that the shop no longer has:")
                .arg(address)
          : QCoreApplication::translate("marlevo::ui::PublishBox",
                                        "Publishing to %1 removes %2 files from the server that the shop no longer has:")
                .arg(address)
                .arg(count);
  return head + "\n" + list + "\n\n" +
         QCoreApplication::translate("marlevo::ui::PublishBox",
                                     "Publish and remove them? Cancel sends and removes nothing.");
}

}  // namespace

PublishBox::PublishBox(std::function<ShopProject&()> project, Prompter& prompter, QWidget* parent)
    : QGroupBox(tr("Publish"), parent), project_(std::move(project)), prompter_(prompter) {
  setObjectName("PublishBox");
  auto* v = new QVBoxLayout(this);
  auto* label = new QLabel(tr("Web space (sftp://, ftps:// or ftp://user@host/folder/):"), this);
  url_ = new QLineEdit(this);
  url_->setObjectName("PublishUrlEd");
  url_->setPlaceholderText(tr("sftp://user@host/folder/"));
  label->setBuddy(url_);
  v->addWidget(label);
  auto* h = new QHBoxLayout;
  h->addWidget(url_, 1);
  button_ = new QPushButton(tr("Publish"), this);
  button_->setObjectName("PublishBtn");
  button_->setToolTip(tr("Upload what changed in the created shop to the web space"));
  h->addWidget(button_);
  v->addLayout(h);
  bar_ = new QProgressBar(this);
  bar_->setObjectName("PublishProgressBar");
  bar_->setTextVisible(false);
  bar_->setValue(0);
  v->addWidget(bar_);
  status_ = new QLabel(this);
  status_->setObjectName("PublishStatusLabel");
  status_->setWordWrap(true);
  status_->setTextFormat(Qt::PlainText);
  v->addWidget(status_);
  connect(button_, &QPushButton::clicked, this, &PublishBox::PublishBtnClick);
  askPassword = [this](const std::string& url, bool sftp) { return AskPasswordDialog(url, sftp); };
}

std::optional<PublishBox::PasswordAnswer> PublishBox::AskPasswordDialog(const std::string& url, bool sftp) {
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Publish"));
  auto* form = new QFormLayout(&dialog);
  auto* text = new QLabel((sftp ? tr("Password for %1\n(leave it empty to log in with your SSH key or agent)")
                                : tr("Password for %1"))
                              .arg(QString::fromStdString(url)),
                          &dialog);
  text->setTextFormat(Qt::PlainText);
  form->addRow(text);
  auto* password = new QLineEdit(&dialog);
  password->setObjectName("PublishPasswordEd");
  password->setEchoMode(QLineEdit::Password);
  form->addRow(tr("Password:"), password);
  auto* remember = new QCheckBox(tr("Remember password"), &dialog);
  remember->setObjectName("RememberPasswordCheck");
  form->addRow(remember);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return PasswordAnswer{password->text().toStdString(), remember->isChecked()};
}

void PublishBox::SetStatus(const QString& text) {
  status_->setText(text);
  FitStatus();
}

void PublishBox::FitStatus() {
  // A result of two or three lines keeps the room it needs: the page gives
  // way (or the window grows) rather than the label cutting its lines.
  status_->setMinimumHeight(status_->text().isEmpty() ? 0 : status_->heightForWidth(std::max(1, status_->width())));
}

void PublishBox::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  FitStatus();
}

void PublishBox::PublishBtnClick() {
  ShopProject& project = project_();
  auto fail = [&](const std::string& text) { prompter_.Show(text, kCaption, MessageIcon::Error); };
  if (project.SavedFileName.empty()) {
    prompter_.Show(
        tr("Save the project first: the record of what was published is kept beside the project file.").toStdString(),
                   kCaption, MessageIcon::Information);
    return;
  }
  const std::string url = Cp1252ToUtf8(project.Extensions.Get(extkey::PublishUrl));
  if (url.empty()) return fail(tr("Type the address of the web space, such as sftp://user@host/folder/.").toStdString());
  PublishTarget target;
  if (Status st = ParsePublishTarget(url, target); !st) return fail(st.message());
  const std::string projectPath = NativePath(project.SavedFileName);
  PublishPlan plan;
  if (Status st = MakePublishPlan(projectPath, PrepareFolder(project.DirectoryEdit1, true), target, plan); !st)
    return fail(st.message());
  const std::string where = target.Url();
  if (!plan.manifest.damage.empty()) prompter_.Show(plan.manifest.damage, kCaption, MessageIcon::Warning);
  // Even with nothing to send by the record the server is asked: another
  // project may have published into the same folder since.
  if (target.protocol == PublishProtocol::Ftp &&
      prompter_.Ask(tr("The address %1 is plain FTP: the password travels in clear. Publish anyway?")
                        .arg(QString::fromStdString(where))
                        .toStdString(),
                    kCaption, MessageIcon::Warning, MessageButtons::OkCancel) != MessageAnswer::Ok)
    return;

  ConnectOptions connect;
  connect.pinnedKey = plan.pinnedKey;
  std::optional<std::string> stored = passwords ? passwords->Lookup(where) : std::nullopt;
  PasswordAnswer answer;
  if (stored) {
    answer = {*stored, true};
  } else {
    std::optional<PasswordAnswer> asked = askPassword(where, target.protocol == PublishProtocol::Sftp);
    if (!asked) return;
    answer = *asked;
  }
  if (!answer.password.empty()) connect.password = answer.password;
  button_->setEnabled(false);
  SetStatus(tr("Publishing to %1 ...").arg(QString::fromStdString(where)));
  BarProgress progress(bar_, status_, window());
  QuestionsFirst prompter(prompter_, progress);
  progress.agreeRemovals = [&prompter, &where](const std::vector<std::string>& names) {
    return prompter.Ask(RemovalQuestion(where, names).toStdString(), kCaption, MessageIcon::Question,
                        MessageButtons::OkCancel) == MessageAnswer::Ok;
  };
  connect.acceptUnknownKey = [&prompter](const std::string& what, const std::string& server, const std::string& fp) {
    const QString question = tr("The server %1 is not known yet. The fingerprint of its %2 is\n\n%3\n\n"
                                "Compare it with the one your web space's provider gives. Trust this server?")
                                 .arg(QString::fromStdString(server), KeyKind(what), QString::fromStdString(fp));
    return prompter.Ask(question.toStdString(), kCaption, MessageIcon::Question, MessageButtons::YesNo) ==
           MessageAnswer::Yes;
  };
  std::unique_ptr<Transport> transport = makeTransport(target, connect);
  // A transport with lanes carries more files at once over its one
  // connection; the others get further connections.
  Transport* first = transport.get();
  const MoreTransports more = [this, target, connect, first](const std::string& pinned) {
    if (first->HasLanes()) return first->Lane();
    ConnectOptions again = connect;
    again.pinnedKey = pinned;
    again.acceptUnknownKey = nullptr;
    return makeTransport(target, again);
  };
  const int atOnce = target.protocol == PublishProtocol::Sftp ? kMostLanes : kMostConnections;
  const PublishResult result = RunPublish(plan, *transport, prompter, &progress, more, atOnce);
  button_->setEnabled(true);
  if (result.ok) {
    bar_->setValue(bar_->maximum());
    if (result.uploaded == 0 && result.removed == 0)
      SetStatus(tr("Nothing to publish: %1 already holds this shop (%2 unchanged).")
                           .arg(QString::fromStdString(where), Files(plan.unchanged)));
    else
      SetStatus(tr("Published to %1: %2 uploaded, %3 removed, %4 unchanged.")
                           .arg(QString::fromStdString(where), Files(result.uploaded))
                           .arg(result.removed)
                           .arg(plan.unchanged));
    // With the receiver on and the shop's address known: does it answer?
    const std::string shop = ShopBaseAddress(project.PathEd);
    if (project.Extensions.GetBool(extkey::OrdersReceiver) && !shop.empty()) {
      // A slow or silent host may take the check's whole timeout: the
      // window keeps repainting meanwhile.
      const QString done = status_->text();
      SetStatus(tr("Checking the order receiver of %1 ...").arg(QString::fromStdString(shop)));
      button_->setEnabled(false);
      std::future<Status> check = std::async(std::launch::async, [shop] { return CheckOrderReceiver(shop); });
      while (check.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      button_->setEnabled(true);
      SetStatus(done);
      if (Status st = check.get(); !st) prompter_.Show(st.message(), kCaption, MessageIcon::Warning);
    }
    if (passwords && !answer.password.empty()) {
      if (answer.remember) {
        if (!stored && !passwords->Store(where, answer.password))
          prompter_.Show(tr("The password could not be remembered: the desktop offers no password store.").toStdString(),
                         kCaption, MessageIcon::Information);
      } else {
        passwords->Forget(where);
      }
    }
  } else if (result.cancelled && result.uploaded == 0) {
    status_->setText(
        tr("Publishing to %1 was cancelled; nothing was sent or removed.").arg(QString::fromStdString(where)));
  } else if (result.cancelled) {
    SetStatus(tr("Publishing to %1 was cancelled after %2; publish again to send the rest.")
                         .arg(QString::fromStdString(where), Files(result.uploaded)));
  } else {
    SetStatus((result.uploaded == 1 ? tr("Publishing to %1 stopped; %2 was uploaded.")
                                           : tr("Publishing to %1 stopped; %2 were uploaded."))
                         .arg(QString::fromStdString(where), Files(result.uploaded)));
    // A remembered password that no longer works is asked for next time.
    if (stored && passwords && !result.connected) passwords->Forget(where);
  }
}

}  // namespace marlevo::ui
