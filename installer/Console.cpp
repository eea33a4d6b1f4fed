#include "installer/Console.h"

#include <unistd.h>

namespace marlevo::installer {

std::string OnOneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // the LF stands for both
    out += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return out;
}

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

MessageAnswer ConsolePrompter::Ask(const std::string& text, const std::string& caption, MessageIcon,
                                   MessageButtons buttons) {
  status_.Clear();
  std::fprintf(out_, "%s: %s: %s\n", program_, caption.c_str(), OnOneLine(text).c_str());
  std::fflush(out_);
  if (buttons == MessageButtons::YesNo || buttons == MessageButtons::YesNoCancel) return MessageAnswer::Yes;
  return MessageAnswer::Ok;
}

}  // namespace marlevo::installer
