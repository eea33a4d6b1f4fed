#include "generator/TemplateEngine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <cerrno>

#include "generator/FileCopy.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "project/ShopProject.h"

namespace marlevo {
namespace {

// Splits a template into its lines: CR LF or a lone CR ends a line, a lone
// LF stays inside it, 0x1A ends the template.
std::vector<CachedTemplate::Line> SplitTemplateLines(std::string_view bytes) {
  const size_t eof = bytes.find('\x1A');
  if (eof != std::string_view::npos) bytes = bytes.substr(0, eof);
  std::vector<CachedTemplate::Line> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t cr = bytes.find('\r', pos);
    const size_t end = cr == std::string_view::npos ? bytes.size() : cr;
    lines.push_back({pos, end - pos});
    pos = end;
    if (pos < bytes.size()) {
      ++pos;  // the CR
      if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
  }
  return lines;
}

}  // namespace

namespace {

// The first (up to) eight bytes at `p` of `text`, the first in the lowest
// bits, zero beyond the text's end.
uint64_t WordAt(std::string_view text, size_t p) {
  const size_t n = std::min<size_t>(8, text.size() - p);
  uint64_t w = 0;
  for (size_t k = 0; k < n; ++k) w |= uint64_t{static_cast<unsigned char>(text[p + k])} << (8 * k);
  return w;
}

// Where the placeholders of a list may start in a text: the first eight
// bytes at every position holding the first byte of a placeholder. A
// placeholder can occur only where such a word starts with its own first
// bytes, so most placeholders are ruled out without a search.
class PlaceholderStarts {
 public:
  explicit PlaceholderStarts(const ReplacementList& list) {
    keys_.reserve(list.size());
    for (const std::string& key : list.Placeholders) {
      if (key.empty()) continue;
      if (!first_[static_cast<unsigned char>(key[0])]) ++firstCount_, only_ = key[0];
      first_[static_cast<unsigned char>(key[0])] = true;
    }
    for (const std::string& key : list.Placeholders) {
      const size_t n = std::min<size_t>(8, key.size());
      const uint64_t mask = n == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
      keys_.push_back({WordAt(key, 0) & mask, mask});
    }
  }
  void Scan(std::string_view text) {
    count_ = 0;
    all_ = false;
    for (size_t p = Next(text, 0); p < text.size(); p = Next(text, p + 1)) {
      if (count_ == kMostWords) {
        all_ = true;  // a text full of such bytes: every placeholder is searched
        return;
      }
      words_[count_++] = WordAt(text, p);
    }
  }
  // False when no placeholder can be in the text last scanned: none of their
  // first bytes is there. Most lines of a page hold no placeholder at all.
  bool Any() const { return all_ || count_ > 0; }
  // False when placeholder `i` of the list is surely not in the text last scanned.
  bool MayHold(size_t i) const {
    if (all_) return true;
    const Key& k = keys_[i];
    for (size_t w = 0; w < count_; ++w)
      if ((words_[w] & k.mask) == k.word) return true;
    return false;
  }

 private:
  // The next position from `p` on that holds a first byte; the text's size for none.
  size_t Next(std::string_view text, size_t p) const {
    if (firstCount_ == 1) {
      const size_t at = text.find(only_, p);  // the usual case, "%%": a fast search
      return at == std::string_view::npos ? text.size() : at;
    }
    while (p < text.size() && !first_[static_cast<unsigned char>(text[p])]) ++p;
    return p;
  }

  struct Key {
    uint64_t word, mask;
  };
  static constexpr size_t kMostWords = 64;
  bool first_[256] = {};
  size_t firstCount_ = 0;
  char only_ = 0;
  std::vector<Key> keys_;
  uint64_t words_[kMostWords];
  size_t count_ = 0;
  bool all_ = false;
};

void Apply(std::string& text, const ReplacementList& list, PlaceholderStarts& starts) {
  starts.Scan(text);
  if (!starts.Any()) return;
  std::string out;
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& key = list.Placeholders[i];
    if (key.empty() || !starts.MayHold(i)) continue;
    size_t hit = text.find(key);
    if (hit == std::string::npos) continue;
    const std::string& value = list.Values[i];
    out.clear();
    out.reserve(text.size() + value.size());
    size_t from = 0;
    while (hit != std::string::npos) {
      out.append(text, from, hit - from);
      out += value;
      from = hit + key.size();
      hit = text.find(key, from);
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
    // The values put in, and the joins beside them, may hold later placeholders.
    starts.Scan(text);
  }
}

}  // namespace

void ApplyReplacements(std::string& text, const ReplacementList& list) {
  PlaceholderStarts starts(list);
  Apply(text, list, starts);
}

std::string FillText(std::string_view text, const ReplacementList& list) {
  std::string out(text);
  ApplyReplacements(out, list);
  return out;
}

std::string TemplateTextWhole(std::string_view bytes) {
  const size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16 + 2);
  size_t i = 0;
  while (i < bytes.size()) {
    const size_t end = bytes.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      text.append(bytes.substr(i));
      text += "\r\n";
      break;
    }
    text.append(bytes.substr(i, end - i));
    text += "\r\n";
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return text;
}

namespace {

CachedTemplate& CacheEntry(OutputContext& ctx, const std::string& path) {
  auto& slot = ctx.templates[path];
  if (slot) return *slot;
  slot = std::make_unique<CachedTemplate>();
  CachedTemplate& t = *slot;
  // The times are taken before the read, which may move the access time.
  t.hasTimes = GetFileTimes(path, t.times).ok();
  const Status read = ReadWholeFile(path, t.bytes);
  t.opened = read.ok();
  if (t.bytes.compare(0, kGeneratedNotice.size(), kGeneratedNotice) == 0) {
    size_t end = t.bytes.find_first_of("\r\n");
    if (end != std::string::npos) end += t.bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    t.bytes.erase(0, end);
  }
  if (!t.opened) {
    t.wholeDone = true;
    t.wholeStatus = read;
    t.bytes.clear();
  }
  t.lines = SplitTemplateLines(t.bytes);
  return t;
}

}  // namespace

const CachedTemplate& CachedTemplateFile(OutputContext& ctx, const std::string& path) {
  return CacheEntry(ctx, path);
}

Status ReadTemplateWhole(OutputContext& ctx, const std::string& path, std::string& text) {
  CachedTemplate& t = CacheEntry(ctx, path);
  if (!t.wholeDone) {
    t.wholeDone = true;
    t.whole = TemplateTextWhole(t.bytes);
  }
  if (!t.wholeStatus.ok()) {
    text.clear();
    return t.wholeStatus;
  }
  text = t.whole;
  return Status::Ok();
}

namespace {

// Counts a page written and shows what failed, the progress back at 0
// after the message; false when nothing failed.
bool RecordPage(OutputContext& ctx, const std::string& templatePath, const std::string& outputPath,
                const WriteOutcome& w) {
  if (!w.created) {
    ctx.ReportFailure("The file " + templatePath + " could not be copied, because the destination file " +
                      outputPath + " could not be created!");
    Report(ctx.progress, 0);
    return true;
  }
  if (w.written) ++ctx.counts.pages;
  if (w.written && w.closed) return false;
  ctx.ReportFailure("The file " + templatePath + " could not be copied!");
  Report(ctx.progress, 0);
  return true;
}

}  // namespace

void FillTemplate(OutputContext& ctx, const std::string& templatePath, const std::string& outputPath,
                  const ReplacementList& list, OrderedJobs* writes) {
  const CachedTemplate& tmpl = CachedTemplateFile(ctx, templatePath);
  if (!tmpl.opened) {
    ctx.ReportFailure("The file " + templatePath + " could not be copied, because the source file could not be opened!");
    Report(ctx.progress, 0);
    return;
  }
  // The page is composed in memory from the 8-bit template and project
  // texts, then turned into UTF-8 in one step and written once.
  const std::string_view bytes(tmpl.bytes);
  const size_t total = bytes.size();
  std::string page;
  page.reserve(total + total / 2 + 64);
  std::string line;
  PlaceholderStarts starts(list);
  for (const CachedTemplate::Line& l : tmpl.lines) {
    Report(ctx.progress, total ? static_cast<int>(l.start * 100 / total) : 0);
    const std::string_view raw = bytes.substr(l.start, l.length);
    starts.Scan(raw);
    if (starts.Any()) {
      line.assign(raw);
      Apply(line, list, starts);
      page += line;
    } else {
      page += raw;
    }
    page += "\r\n";
  }
  // Pages of plain ASCII (most of them) are the same bytes in UTF-8.
  if (std::any_of(page.begin(), page.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    page = Cp1252ToUtf8(page);

  if (!writes) {
    const WriteOutcome w = WriteShopFile(ctx, outputPath, page, tmpl.hasTimes ? &tmpl.times : nullptr);
    if (!RecordPage(ctx, templatePath, outputPath, w)) Report(ctx.progress, 0);
    return;
  }
  // The progress is back at 0 as the page is handed on; a failure shows its
  // message, and 0 again, when its result is taken.
  auto w = std::make_shared<ShopFileWrite>();
  const bool track = ctx.TrackChanges, fresh = ctx.FreshFolder;
  const bool hasTimes = tmpl.hasTimes;
  const FileTimes times = tmpl.times;
  const size_t weight = page.size();
  writes->Add(
      [w, outputPath, page = std::move(page), hasTimes, times, track, fresh] {
        *w = WriteShopBytes(outputPath, page, hasTimes ? &times : nullptr, track, fresh);
      },
      [&ctx, w, templatePath, outputPath] {
        RecordPage(ctx, templatePath, outputPath, RecordShopFile(ctx, outputPath, *w));
      },
      weight);
  Report(ctx.progress, 0);
}

void AddCommonPairs(ReplacementList& list, const ShopProject& p, bool relativeLink) {
  // The colour placeholders are named after the colours of the first
  // templates; each holds an HTML colour ("#RRGGBB" or a name).
  list.Add("%%GRAU%%", p.WindowColor.html);     // background of the browser window
  list.Add("%%BLAU%%", p.LeftFrameColor.html);  // background of the left frame
  list.Add("%%GELB%%", p.MenuColor.html);       // background of the menu
  list.Add("%%RAND%%", p.BorderColor.html);     // the borders
  list.Add("%%BKGND%%", p.ContentColor.html);   // background of the content
  list.Add("%%CURR%%", p.WaehrED);              // the currency
  std::string link;
  if (p.UseAGBSCheck)
    link = relativeLink ? "<a href=\"agbs.htm\" class=\"MENU\">General trading conditions</a><br>"
                        : "<a href=\"%%PATH%%agbs.htm\" class=\"MENU\">General trading conditions</a><br>";
  list.Add("%%AGBSLINK%%", std::move(link));
}

bool HasOwnHeading(std::string_view html) {
  for (size_t i = html.find('<'); i != std::string_view::npos; i = html.find('<', i + 1))
    if (i + 3 < html.size() && (html[i + 1] == 'h' || html[i + 1] == 'H') && html[i + 2] == '1' &&
        (html[i + 3] == '>' || html[i + 3] == ' ' || html[i + 3] == '\t'))
      return true;
  return false;
}

void AddPageNamePairs(ReplacementList& list, const ShopProject& p, std::string pageName, bool ownHeading) {
  // The title stands in <title> and, in the order page, inside the text of
  // a textarea: a "<" of its own could end either, so it goes in as "&lt;";
  // entities the trader typed stay as they are.
  std::string title;
  for (char c : p.CaptionEd) title += c == '<' ? std::string("&lt;") : std::string(1, c);
  list.Add("%%TITLE%%", std::move(title));
  list.Add("%%PAGEHEADING%%", ownHeading ? std::string() : "<h1 class=\"mv-pagename\">" + pageName + "</h1>");
  list.Add("%%PAGENAME%%", std::move(pageName));
}

std::vector<std::string> MemoLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, end - i));
    i = end + 1;
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

}  // namespace marlevo
