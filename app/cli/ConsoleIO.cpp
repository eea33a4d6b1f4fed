/*
 * Gives the commands a prompter that prints and answers at once, a progress line for terminals,
 * and the common way to load a project. Bar and messages share one terminal line, so the bar has
 * to be cleared before a message is printed. `shown_` tells what stands on that line: -1 for
 * nothing, 0 to 100 for the bar, 101 for a text.
 */
#include "app/cli/ConsoleIO.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>

#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "project/ProjectFile.h"

namespace marlevo::cli {

MessageAnswer ConsolePrompter::Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                                   MessageButtons buttons) {
  std::string line = text;
  for (size_t i = 0; i < line.size(); ++i) {
    // Dropping the LF of a CR LF pair first makes one line break one space: "a\r\nb" becomes "a
    // b", not "a  b".
    if (line[i] == '\r' && i + 1 < line.size() && line[i + 1] == '\n') line.erase(i + 1, 1);
    if (line[i] == '\r' || line[i] == '\n') line[i] = ' ';
  }
  std::fprintf(out_, "marlevo: %s: %s\n", caption.c_str(), line.c_str());
  std::fflush(out_);
  ++messages_;
  if (icon == MessageIcon::Error || icon == MessageIcon::Warning || icon == MessageIcon::Stop ||
      caption == "Error")
    errorShown_ = true;
  switch (buttons) {
    case MessageButtons::Ok:
    case MessageButtons::OkCancel:
      return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageAnswer::Yes;
    case MessageButtons::SaveDiscardCancel:
      return MessageAnswer::Save;
  }
  return MessageAnswer::Ok;
}

ConsoleProgress::ConsoleProgress(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) == 1) {}

ConsoleProgress::~ConsoleProgress() { Clear(); }

void ConsoleProgress::SetProStatus(int percent) {
  if (!terminal_) return;
  if (percent < 0) percent = 0;
  if (percent > 100) percent = 100;
  if (percent == shown_) return;
  shown_ = percent;
  constexpr int kWidth = 40;
  // Integer division rounds down: 99 percent gives 39 marks, so the bar is full only at 100.
  const int filled = percent * kWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '-');
  std::fprintf(out_, "\r[%s] %3d%%", bar.c_str(), percent);
  std::fflush(out_);
  width_ = 48;
}

void ConsoleProgress::ShowLine(const std::string& text) {
  if (!terminal_) return;
  constexpr size_t kMax = 78;
  std::string line = text.size() > kMax ? text.substr(0, kMax) : text;
  const size_t width = std::max(width_, line.size());
  // Padding with spaces to the width of the line before wipes out the rest of a longer text.
  line.resize(width, ' ');
  std::fprintf(out_, "\r%s", line.c_str());
  std::fflush(out_);
  width_ = width;
  // No percentage equals 101, so the next SetProStatus redraws the bar, and Clear still knows
  // there is something to wipe.
  shown_ = 101;
}

void ConsoleProgress::Clear() {
  if (!terminal_ || shown_ < 0) return;
  std::fprintf(out_, "\r%*s\r", static_cast<int>(width_), "");
  std::fflush(out_);
  shown_ = -1;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return path;
  return JoinPath(buf, path);
}

bool LoadCommandProject(ShopProject& project, const ProgramPaths& paths, const std::string& path,
                        ConsolePrompter& console) {
  // A readable file replaces the start-up texts and logo picture, so they
  // are read only when the file lacks one.
  ApplyLoadState(project, paths);
  const ProjectFileResult loaded = openfile(project, path, nullptr);
  // This has to follow openfile, whose result tells whether the default conditions text is still
  // needed.
  if (loaded.ok() && loaded.keptConditionsText) LoadDefaultConditionsText(project, paths);
  if (loaded.ok()) return true;
  console.Show(loaded.message, "Error", MessageIcon::Error);
  return false;
}

}  // namespace marlevo::cli
