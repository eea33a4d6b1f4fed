// The installer on a terminal: each message is one line on stderr,
// "tandrel: CAPTION: TEXT" (the uninstall program puts its own name first),
// a question takes its affirmative answer, and the copy text shows on one
// redrawn line when stderr is a terminal.
#pragma once

#include <cstdio>

#include "installer/FrontEnd.h"

namespace marlevo::installer {

class ConsoleStatusLine : public InstallProgress {
 public:
  explicit ConsoleStatusLine(std::FILE* out);
  ~ConsoleStatusLine() override;
  void SetStatusText(const std::string& text) override;
  void Close() override { Clear(); }
  // Removes the line so that a message can be printed.
  void Clear();

 private:
  std::FILE* out_;
  bool terminal_;
  bool drawn_ = false;
};

class ConsolePrompter : public Prompter {
 public:
  // `program` starts each line.
  ConsolePrompter(std::FILE* out, ConsoleStatusLine& status, const char* program = "tandrel")
      : out_(out), status_(status), program_(program) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;

 private:
  std::FILE* out_;
  ConsoleStatusLine& status_;
  const char* program_;
};

class ConsoleFrontEnd : public InstallerFrontEnd {
 public:
  explicit ConsoleFrontEnd(std::FILE* out = stderr, const char* program = "tandrel")
      : status_(out), prompter_(out, status_, program) {}
  Prompter& prompter() override { return prompter_; }
  InstallProgress& progress() override { return status_; }
  bool interactive() const override { return false; }
  int RunMainWindow(const InstallList&, const InstallChoices&, const std::function<int(const InstallChoices&)>&) override {
    return 2;
  }

 private:
  ConsoleStatusLine status_;
  ConsolePrompter prompter_;
};

// The text with every line break (CR LF, CR or LF) as one blank.
std::string OnOneLine(const std::string& text);

}  // namespace marlevo::installer
