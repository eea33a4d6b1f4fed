// The template engine: every generated page is a template file whose
// placeholders are replaced by texts from the project. A ReplacementList is
// an ordered list of (placeholder, value) pairs; the order matters, because
// text that one pair inserts is searched by the pairs behind it, never by
// those before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "generator/OutputContext.h"
#include "platform/Status.h"

namespace marlevo {

class ShopProject;

struct ReplacementList {
  std::vector<std::string> Placeholders;
  std::vector<std::string> Values;

  void Add(std::string placeholder, std::string value) {
    Placeholders.push_back(std::move(placeholder));
    Values.push_back(std::move(value));
  }
  // Removes the last pair (a caller's temporary link pair).
  void RemoveLast() {
    Placeholders.pop_back();
    Values.pop_back();
  }
  void Clear() {
    Placeholders.clear();
    Values.clear();
  }
  size_t size() const { return Placeholders.size(); }
};

// Applies the list to `text` in place: pair by pair, every occurrence,
// never searching a value for its own placeholder.
void ApplyReplacements(std::string& text, const ReplacementList& list);

// The text with the list applied.
std::string FillText(std::string_view text, const ReplacementList& list);

// A template's bytes as a text read whole: lines end at CR LF, lone CR or
// lone LF, a NUL byte ends the text, and every line is followed by CR LF.
std::string TemplateTextWhole(std::string_view bytes);

// The cached entry of a template file, read on first use in this build.
const CachedTemplate& CachedTemplateFile(OutputContext& ctx, const std::string& path);

// Reads the template at `path` whole (once per build). The failure carries
// the platform's report: "Cannot open file PATH: reason".
Status ReadTemplateWhole(OutputContext& ctx, const std::string& path, std::string& text);

// Fills a template line by line into `outputPath`: CR LF or lone CR end a
// line, a lone LF stays inside it, 0x1A ends the template; every line goes
// out with CR LF. The output takes the template's file times. Failures are
// reported through the context's prompter and the build goes on.
void FillTemplate(OutputContext& ctx, const std::string& templatePath, const std::string& outputPath,
                  const ReplacementList& list);

// Appends the seven design pairs. `relativeLink` selects the trading
// conditions link "agbs.htm" instead of "%%PATH%%agbs.htm".
void AddCommonPairs(ReplacementList& list, const ShopProject& project, bool relativeLink);

// Appends the two pairs that name a page: "%%TITLE%%", the shop's title
// (CaptionEd), and "%%PAGENAME%%", the page's own name as HTML. A page opened
// directly (a bookmark, a search engine) so shows both without script.
// They stand right behind the design pairs, before any content pair, so
// that no trader's text is searched by them.
void AddPageNamePairs(ReplacementList& list, const ShopProject& project, std::string pageName);

// The lines of a memo text as a list of lines holds them: CR LF, lone CR or
// lone LF separate lines; a break after the last line adds no empty line.
std::vector<std::string> MemoLines(std::string_view text);

}  // namespace marlevo
