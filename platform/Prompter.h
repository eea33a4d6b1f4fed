// The one way the core talks to the user: message boxes and questions.
// The window shows them as message boxes, the command line prints one line
// on stderr and takes the affirmative answer, tests record them.
// Texts are UTF-8.
#pragma once

#include <string>

namespace marlevo {

enum class MessageIcon { None, Information, Warning, Error, Question, Stop };
// SaveDiscardCancel: the question before unsaved changes go ("Save",
// "Don't save", "Cancel"), answered Save, Discard or Cancel.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDiscardCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No, Save, Discard };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows text under caption and returns the button the user chose.
  virtual MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                            MessageButtons buttons) = 0;
  // A message with only an OK button.
  void Show(const std::string& text, const std::string& caption, MessageIcon icon = MessageIcon::None) {
    Ask(text, caption, icon, MessageButtons::Ok);
  }
};

}  // namespace marlevo
