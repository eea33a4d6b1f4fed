// The command line's prompter and progress sink. Messages become one line
// on stderr, "marlevo: CAPTION: TEXT"; questions take their affirmative
// answer. Progress is a bar on stderr, drawn only when stderr is a terminal.
#pragma once

#include <cstdio>
#include <string>

#include "platform/ProgressSink.h"
#include "platform/Prompter.h"
#include "project/NewShop.h"
#include "project/ShopProject.h"

namespace marlevo::cli {

class ConsolePrompter : public Prompter {
 public:
  explicit ConsolePrompter(std::FILE* out = stderr) : out_(out) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;
  // Whether any message with an error, warning or stop icon, or any message
  // captioned "Error", was shown.
  bool errorShown() const { return errorShown_; }
  int messageCount() const { return messages_; }

 private:
  std::FILE* out_;
  bool errorShown_ = false;
  int messages_ = 0;
};

class ConsoleProgress : public ProgressSink {
 public:
  explicit ConsoleProgress(std::FILE* out = stderr);
  ~ConsoleProgress() override;
  void SetProStatus(int percent) override;
  // Draws `text` (one line, shortened to the bar's width) in place of the bar.
  void ShowLine(const std::string& text);
  // Clears the bar line so a message can be printed.
  void Clear();
  bool active() const { return terminal_; }

 private:
  std::FILE* out_;
  bool terminal_;
  int shown_ = -1;
  size_t width_ = 0;  // of the line drawn last
};

// A path from the command line made absolute against the working folder.
std::string AbsolutePath(const std::string& path);

// Loads a command's project as the window opens one after program start:
// the start-up state of `paths`, then the file at `path`. The template texts
// and logo picture, which a readable file replaces, are read only when the
// file lacks one. A file that cannot be read is shown on `console` and gives false.
bool LoadCommandProject(ShopProject& project, const ProgramPaths& paths, const std::string& path,
                        ConsolePrompter& console);

// Clears the progress bar before a message line, so the two never share a line.
class BarClearingPrompter : public Prompter {
 public:
  BarClearingPrompter(ConsolePrompter& inner, ConsoleProgress& bar) : inner_(inner), bar_(bar) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    bar_.Clear();
    return inner_.Ask(text, caption, icon, buttons);
  }

 private:
  ConsolePrompter& inner_;
  ConsoleProgress& bar_;
};

}  // namespace marlevo::cli
