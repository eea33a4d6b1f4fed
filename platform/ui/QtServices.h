// The window-side implementations of the core's user interfaces: message
// boxes for the prompter and the desktop's opener for documents.
#pragma once

#include <QWidget>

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

// Opens files and addresses with the desktop's preferred program.
class QtShellOpener : public ShellOpener {
 public:
  Status Open(const std::string& target) override;
};

}  // namespace marlevo::ui
