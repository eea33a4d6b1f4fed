#include "platform/ui/QtServices.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QUrl>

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
  }
  switch (box.exec()) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    default: return MessageAnswer::Cancel;
  }
}

std::string OpenFailedText(const std::string& target, const std::string& reason) {
  return "\"" + target + "\" could not be opened.\n" + reason;
}

Status QtShellOpener::Open(const std::string& target) {
  const QString t = QString::fromStdString(target);
  const QUrl url = t.contains("://") || t.startsWith("mailto:") ? QUrl(t) : QUrl::fromLocalFile(QFileInfo(t).absoluteFilePath());
  if (!QDesktopServices::openUrl(url)) return Status::Error(OpenFailedText(target, kNoOpener));
  return Status::Ok();
}

}  // namespace marlevo::ui
