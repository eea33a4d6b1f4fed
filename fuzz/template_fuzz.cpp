// links: marlevo_generator marlevo_project marlevo_imagelib marlevo_platform
// Fills arbitrary templates with arbitrary pairs. The input is the template,
// a NUL byte, then placeholders and values separated by NUL bytes. Checks
// beyond "no crash": the engine gives what the plain pair-by-pair rule
// gives, and a text read whole has only CR LF line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "generator/TemplateEngine.h"

using namespace marlevo;

namespace {

// The rule written as plainly as possible.
std::string Reference(std::string text, const ReplacementList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& key = list.Placeholders[i];
    if (key.empty()) continue;
    std::string out;
    size_t from = 0;
    for (size_t pos; (pos = text.find(key, from)) != std::string::npos; from = pos + key.size())
      out += text.substr(from, pos - from) + list.Values[i];
    text = out + text.substr(from);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every pair can multiply the text's length by its value's: inputs, pairs
  // and values stay small so that a run stays fast.
  if (size > 1024) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  const std::string_view text = bytes.substr(0, nul);
  ReplacementList list;
  if (nul != std::string_view::npos) {
    std::string_view rest = bytes.substr(nul + 1);
    while (!rest.empty() && list.size() < 5) {
      const size_t k = rest.find('\0');
      const std::string_view key = rest.substr(0, k);
      rest = k == std::string_view::npos ? std::string_view() : rest.substr(k + 1);
      const size_t v = rest.find('\0');
      const std::string_view value = rest.substr(0, v);
      rest = v == std::string_view::npos ? std::string_view() : rest.substr(v + 1);
      list.Add(std::string(key), std::string(value.substr(0, 4)));
    }
  }
  if (FillText(text, list) != Reference(std::string(text), list)) std::abort();

  const std::string whole = TemplateTextWhole(bytes);
  for (size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == '\r' && (i + 1 >= whole.size() || whole[i + 1] != '\n')) std::abort();
    if (whole[i] == '\n' && (i == 0 || whole[i - 1] != '\r')) std::abort();
    if (whole[i] == '\0') std::abort();
  }
  if (!whole.empty() && whole.compare(whole.size() - 2, 2, "\r\n") != 0) std::abort();
  return 0;
}
