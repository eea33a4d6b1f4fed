// The window-side implementations of the core's user interfaces: message
// boxes for the prompter and the desktop's opener for documents.
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/Prompter.h"
#include "platform/ShellOpen.h"

namespace marlevo::ui {

// Modal message boxes with the given caption, icon and buttons.
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent = nullptr) : parent_(parent) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
  void setParent(QWidget* parent) { parent_ = parent; }

 private:
  QWidget* parent_;
};

// The message when a document or address could not be opened, and the
// reason when the desktop could start no program for it.
std::string OpenFailedText(const std::string& target, const std::string& reason);
inline constexpr const char* kNoOpener =
    "No program to show it could be started (the desktop's opener, xdg-open, may be missing).";

// Opens files and addresses with the desktop's preferred program through
// xdg-open. A failure to start it is returned, its message naming the
// target and the reason; xdg-open ending with an error later (no browser
// set up, the common case) is reported through `lateFailure` in the
// window's thread, by default as an error box over the active window.
class QtShellOpener : public ShellOpener {
 public:
  QtShellOpener();
  explicit QtShellOpener(std::function<void(const std::string& message)> lateFailure)
      : lateFailure_(std::move(lateFailure)) {}
  Status Open(const std::string& target) override;

 private:
  std::function<void(const std::string&)> lateFailure_;
};

}  // namespace marlevo::ui
