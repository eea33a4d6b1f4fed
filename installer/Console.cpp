/*
 * Prints installer messages and questions and keeps one redrawn progress line on a terminal. The
 * status line remembers whether it is drawn, and the prompter clears it before printing, so a
 * message starts on an empty line. Message and status texts are flattened first, because a
 * carriage return and erase reach only the current line. A question turns one line of input into
 * an answer its buttons allow.
 */
#include "installer/Console.h"

#include <unistd.h>

namespace marlevo::installer {

std::string OnOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "a\r\nb" gives "a b", but "a\n\rb" gets two blanks.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF stands for both
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

// Decided once: when the output is redirected, nothing is drawn, drawn_ stays false and Clear
// writes no escape codes.
ConsoleStatusLine::ConsoleStatusLine(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1) {}

ConsoleStatusLine::~ConsoleStatusLine() { Clear(); }

void ConsoleStatusLine::SetStatusText(const std::string& text) {
  if (!terminal_) return;
  // Carriage return, the text, and "erase to the end of the line".
  std::fprintf(out_, "\r%s\x1b[K", OnOneLine(text).c_str());
  std::fflush(out_);
  drawn_ = true;
}

void ConsoleStatusLine::Clear() {
  if (!drawn_) return;
  std::fprintf(out_, "\r\x1b[K");
  std::fflush(out_);
  drawn_ = false;
}

bool IsYesAnswer(const std::string& line) {
  size_t begin = line.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return false;
  const size_t end = line.find_last_not_of(" \t\r\n");
  std::string word = line.substr(begin, end - begin + 1);
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return word == "y" || word == "yes" || word == "j" || word == "ja";
}

MessageAnswer ConsolePrompter::Ask(const std::string& text, const std::string& caption, MessageIcon,
                                   MessageButtons buttons) {
  status_.Clear();
  if (buttons == MessageButtons::Ok) {
    std::fprintf(out_, "%s: %s: %s\n", program_, caption.c_str(), OnOneLine(text).c_str());
    std::fflush(out_);
    return MessageAnswer::Ok;
  }
  std::fprintf(out_, "%s: %s: %s [y/n] ", program_, caption.c_str(), OnOneLine(text).c_str());
  std::fflush(out_);
  // One whole line, however long; the end of the input is no answer.
  std::string line;
  // Stays true when the input stops before a line feed. With nothing typed the line is empty,
  // which IsYesAnswer takes as no.
  bool ended = true;
  for (int c; (c = std::fgetc(in_)) != EOF;) {
    if (c == '\n') {
      ended = false;
      break;
    }
    line += static_cast<char>(c);
  }
  if (ended) {
    std::fputc('\n', out_);  // the answer's line was never typed
    std::fflush(out_);
  }
  const bool yes = IsYesAnswer(line);
  switch (buttons) {
    case MessageButtons::OkCancel: return yes ? MessageAnswer::Ok : MessageAnswer::Cancel;
    case MessageButtons::YesNo: return yes ? MessageAnswer::Yes : MessageAnswer::No;
    default: return yes ? MessageAnswer::Yes : MessageAnswer::Cancel;
  }
}

}  // namespace marlevo::installer
