/*
 * Shows the core's messages as modal Qt boxes and opens documents through the desktop's opener.
 * QtPrompter maps icons, buttons and the chosen answer between the core's enums and Qt's.
 * QtShellOpener reports failure in two ways: a failed start is returned, while a bad exit status
 * arrives later on the watching thread and is queued to the application object's thread, where the
 * callback runs. Both messages are built by OpenFailedText, so they read alike.
 */
#include "platform/ui/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>

namespace marlevo::ui {

MessageAnswer QtPrompter::Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) {
  QMessageBox box(parent_);
  // Fixed texts in the window's language (their list: app/ui/MessageTexts.cpp);
  // a text with a file name or a reason in it stays as it is.
  box.setWindowTitle(QCoreApplication::translate("Messages", caption.c_str()));
  // Messages quote names and file contents: text, never markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(QCoreApplication::translate("Messages", text.c_str()));
  switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    // Qt has one icon for both of these, so Error and Stop look the same.
    case MessageIcon::Error:
    case MessageIcon::Stop: box.setIcon(QMessageBox::Critical); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
  }
  switch (buttons) {
    case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MessageButtons::YesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MessageButtons::SaveDiscardCancel:
      box.setStandardButtons(QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
      // The button exists only once setStandardButtons has created it, so its text is set
      // afterwards. The '&' makes n its shortcut key.
      box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("Messages", "Do&n't save"));
      // Enter then answers Save rather than dropping the changes.
      box.setDefaultButton(QMessageBox::Save);
      break;
  }
  // Closing the box (Escape, its close button) is its Cancel.
  box.setEscapeButton(box.button(QMessageBox::Cancel) ? QMessageBox::Cancel
                      : box.button(QMessageBox::No) ? QMessageBox::No
                                                     : QMessageBox::Ok);
  // exec runs an event loop of its own: the caller waits here while timers and queued calls are
  // still handled.
  switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    case QMessageBox::Save: return MessageAnswer::Save;
    case QMessageBox::Discard: return MessageAnswer::Discard;
    default: return MessageAnswer::Cancel;
  }
}

namespace {

// The reasons the desktop's opener gives, for the translation tools.
[[maybe_unused]] const char* const kOpenerReasons[] = {
    QT_TRANSLATE_NOOP("Messages", "The file does not exist."),
    QT_TRANSLATE_NOOP("Messages", "No program to show it is set up on this desktop (no browser or viewer for it)."),
    QT_TRANSLATE_NOOP("Messages", "The program that should show it could not do so."),
    QT_TRANSLATE_NOOP("Messages", "No program to show it could be started (the desktop's opener, xdg-open, may be missing)."),
};

}  // namespace

// The reason is looked up as a whole, so it is translated only when the catalogue holds exactly
// that text. For "a.pdf" and opener status 2, the first line says that "a.pdf" could not be opened
// and the second that the file does not exist.
std::string OpenFailedText(const std::string& target, const std::string& reason) {
  // In the window's language: the fixed parts translated, the name as it is.
  const QString text = QCoreApplication::translate("Messages", "\"%1\" could not be opened.")
                           .arg(QString::fromStdString(target)) +
                       "\n" + QCoreApplication::translate("Messages", reason.c_str());
  return text.toStdString();
}

// The active window is looked up when a failure is shown, not when the opener is made, since
// another window may be in front by then. With none active, the box has no parent.
QtShellOpener::QtShellOpener()
    : lateFailure_([](const std::string& message) {
        QtPrompter(QApplication::activeWindow())
            .Show(message, QApplication::applicationDisplayName().toStdString(), MessageIcon::Error);
      }) {}

Status QtShellOpener::Open(const std::string& target) {
  const QString t = QString::fromStdString(target);
  // An address is passed on as given; anything else counts as a file name and is made absolute
  // against the current folder. In /tmp, "a.pdf" becomes "/tmp/a.pdf".
  const bool address = t.contains("://") || t.startsWith("mailto:");
  const std::string what = address ? target : QFileInfo(t).absoluteFilePath().toStdString();
  // The report travels to the window's thread through the application object.
  QPointer<QCoreApplication> app = QCoreApplication::instance();
  // A copy, so the callback does not depend on this opener still existing when xdg-open ends.
  auto report = lateFailure_;
  const Status started = StartWatched("xdg-open", {what}, [app, report, target](int status) {
    if (status == 0 || !report) return;
    const std::string message = OpenFailedText(target, OpenerExitReason(status));
    // This lambda runs on the watching thread, but the report may show a box, and widgets may be
    // used only in the GUI thread; hence the queued call.
    if (app) QMetaObject::invokeMethod(app.data(), [report, message] { report(message); }, Qt::QueuedConnection);
  });
  // The system's own error text is replaced by a fixed reason, one that kOpenerReasons lists for
  // translation.
  if (!started.ok()) return Status::Error(OpenFailedText(target, kNoOpener));
  return Status::Ok();
}

}  // namespace marlevo::ui
