// The installer on a terminal: each message is one line on stderr,
// "tandrel: CAPTION: TEXT" (the uninstall program puts its own name first),
// a question waits for an answer on standard input, and the copy text shows
// on one redrawn line when stderr is a terminal.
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

// Whether a typed answer means yes: "y", "yes", "j" or "ja" in any letter
// case, blanks around it ignored. Anything else means no.
bool IsYesAnswer(const std::string& line);

class ConsolePrompter : public Prompter {
 public:
  // `program` starts each line; answers are read from `in`.
  ConsolePrompter(std::FILE* out, ConsoleStatusLine& status, const char* program = "tandrel", std::FILE* in = stdin)
      : out_(out), in_(in), status_(status), program_(program) {}
  // A question (Yes/No, OK/Cancel) prints " [y/n] " after its text and reads
  // one line: a yes answer gives Yes or OK; anything else, or the end of the
  // input, gives No (Cancel for OK/Cancel and Yes/No/Cancel), so nothing is
  // done that was not agreed to.
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override;

 private:
  std::FILE* out_;
  std::FILE* in_;
  ConsoleStatusLine& status_;
  const char* program_;
};

class ConsoleFrontEnd : public InstallerFrontEnd {
 public:
  explicit ConsoleFrontEnd(std::FILE* out = stderr, const char* program = "tandrel", std::FILE* in = stdin)
      : status_(out), prompter_(out, status_, program, in) {}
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
