/*
 * Reads JSON text in one pass by recursive descent and builds a tree of JsonValue. ParseJson
 * clears the target and runs a JsonReader, whose Value looks at the next character and hands over
 * to the reader for that kind; objects and arrays call Value again one level deeper. The readers
 * share the position p_. On failure they leave the cause in why_ and pass false up the chain,
 * until Read turns position and cause into a Status.
 */
#include "orders/Json.h"

#include <charconv>

#include "platform/Cp1252.h"

namespace marlevo {

class JsonReader {
 public:
  explicit JsonReader(std::string_view t) : t_(t) {}

  Status Read(JsonValue& v) {
    if (!Value(v, 0)) return Error();
    Space();
    // Value stops right behind the first complete value, so "1 2" arrives here with text left over
    // and is refused.
    if (p_ != t_.size()) {
      why_ = "text after the end";
      return Error();
    }
    return Status::Ok();
  }

 private:
  // The outermost value has depth 0 and a container hands its contents its own depth plus one, so
  // a value at depth 17 is refused. Since nesting is handled by recursion, this also bounds the
  // use of the call stack.
  static constexpr int kMaxDepth = 16;

  Status Error() const { return Status::Error("not valid JSON at byte " + std::to_string(p_) + " (" + why_ + ")"); }
  // Returns false so that a reader can note the cause and give up in one statement. p_ stays where
  // reading stopped; Error reports it as a byte offset counted from 0.
  bool Fail(const char* why) {
    why_ = why;
    return false;
  }
  void Space() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) ++p_;
  }
  bool Literal(std::string_view word) {
    if (t_.substr(p_, word.size()) != word) return Fail("unknown word");
    p_ += word.size();
    return true;
  }

  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deep");
    Space();
    if (p_ >= t_.size()) return Fail("unexpected end");
    const char c = t_[p_];
    if (c == '{') return Object(v, depth);
    if (c == '[') return Array(v, depth);
    if (c == '"') {
      v.kind_ = JsonValue::Kind::String;
      return String(v.text_);
    }
    if (c == 't' || c == 'f') {
      v.kind_ = JsonValue::Kind::Bool;
      // Set before Literal, which compares the input with it; boolean() later tests the same text.
      v.text_ = c == 't' ? "true" : "false";
      return Literal(v.text_);
    }
    if (c == 'n') {
      v.kind_ = JsonValue::Kind::Null;
      return Literal("null");
    }
    if (c == '-' || (c >= '0' && c <= '9')) return Number(v);
    return Fail("unexpected character");
  }

  bool Object(JsonValue& v, int depth) {
    v.kind_ = JsonValue::Kind::Object;
    ++p_;
    Space();
    if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
    for (;;) {
      Space();
      std::string key;
      if (p_ >= t_.size() || t_[p_] != '"') return Fail("a member name was expected");
      if (!String(key)) return false;
      Space();
      if (p_ >= t_.size() || t_[p_] != ':') return Fail("':' was expected");
      ++p_;
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      // emplace keeps the first member and reports false for a known key, so a repeated name fails
      // the parse instead of silently choosing one of the two values.
      if (!v.members_.emplace(std::move(key), std::move(member)).second) return Fail("a member named twice");
      Space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == '}') return ++p_, true;
      return Fail("',' or '}' was expected");
    }
  }

  bool Array(JsonValue& v, int depth) {
    v.kind_ = JsonValue::Kind::Array;
    ++p_;
    Space();
    if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
    for (;;) {
      // After a comma the loop demands another value, so "[1,]" fails at the bracket.
      JsonValue item;
      if (!Value(item, depth + 1)) return false;
      v.items_.push_back(std::move(item));
      Space();
      if (p_ < t_.size() && t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (p_ < t_.size() && t_[p_] == ']') return ++p_, true;
      return Fail("',' or ']' was expected");
    }
  }

  bool Number(JsonValue& v) {
    const size_t start = p_;
    auto digits = [&] {
      const size_t s = p_;
      while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') ++p_;
      return p_ > s;
    };
    if (t_[p_] == '-') ++p_;
    // A leading 0 stands alone: of "01" only the 0 is taken, and the caller then fails on the 1
    // that follows.
    if (p_ < t_.size() && t_[p_] == '0') ++p_;
    else if (!digits()) return Fail("a digit was expected");
    if (p_ < t_.size() && t_[p_] == '.') {
      ++p_;
      if (!digits()) return Fail("a digit was expected");
    }
    if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
      ++p_;
      if (p_ < t_.size() && (t_[p_] == '+' || t_[p_] == '-')) ++p_;
      if (!digits()) return Fail("a digit was expected");
    }
    v.kind_ = JsonValue::Kind::Number;
    v.text_ = std::string(t_.substr(start, p_ - start));
    return true;
  }

  // Reads exactly four hex digits, most significant first: "00e9" gives 0xE9. The length is
  // checked up front, so the loop can index without a test of its own.
  bool Hex4(uint32_t& out) {
    if (p_ + 4 > t_.size()) return Fail("a short \\u escape");
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = t_[p_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<uint32_t>(c - 'A' + 10);
      else return Fail("a bad \\u escape");
    }
    return true;
  }

  // One UTF-8 character copied as it stands, checked for a valid form.
  bool Utf8(std::string& out) {
    const auto b = static_cast<unsigned char>(t_[p_]);
    int n;
    uint32_t cp;
    if (b < 0x80) n = 0, cp = b;
    else if ((b & 0xE0) == 0xC0) n = 1, cp = b & 0x1F;
    else if ((b & 0xF0) == 0xE0) n = 2, cp = b & 0x0F;
    else if ((b & 0xF8) == 0xF0) n = 3, cp = b & 0x07;
    else return Fail("not UTF-8");
    // n counts the continuation bytes, so the last byte of the character is at p_ + n and must lie
    // inside the text.
    if (p_ + static_cast<size_t>(n) >= t_.size()) return Fail("not UTF-8");
    for (int i = 1; i <= n; ++i) {
      const auto c = static_cast<unsigned char>(t_[p_ + static_cast<size_t>(i)]);
      if ((c & 0xC0) != 0x80) return Fail("not UTF-8");
      cp = (cp << 6) | (c & 0x3F);
    }
    // The smallest code point for each length. A smaller one is an overlong form: C0 80 decodes to
    // 0, below 0x80, and is refused. Surrogates and values above 0x10FFFF are no characters
    // either.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Fail("not UTF-8");
    out.append(t_.substr(p_, static_cast<size_t>(n) + 1));
    p_ += static_cast<size_t>(n) + 1;
    return true;
  }

  // Expects p_ on the opening quote and leaves it behind the closing one. It appends to `out`, so
  // callers pass an empty string.
  bool String(std::string& out) {
    ++p_;
    for (;;) {
      if (p_ >= t_.size()) return Fail("an unfinished string");
      const char c = t_[p_];
      if (c == '"') return ++p_, true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("a control character in a string");
      if (c != '\\') {
        if (!Utf8(out)) return false;
        continue;
      }
      if (++p_ >= t_.size()) return Fail("an unfinished string");
      const char e = t_[p_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            uint32_t lo;
            if (t_.substr(p_, 2) != "\\u") return Fail("a lone surrogate");
            p_ += 2;
            if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return Fail("a lone surrogate");
            // Joins a surrogate pair: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Fail("a lone surrogate");
          }
          AppendUtf8(out, cp);
          break;
        }
        default: return Fail("an unknown escape");
      }
    }
  }

  std::string_view t_;
  size_t p_ = 0;
  std::string why_;
};

std::optional<int64_t> JsonValue::AsInt() const {
  // A point or exponent rules the number out even when its value is whole, so "1.0" and "1e3" give
  // nothing.
  if (kind_ != Kind::Number || text_.find_first_of(".eE") != std::string::npos) return std::nullopt;
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text_.data(), text_.data() + text_.size(), v);
  // from_chars reports an error when the number does not fit 64 bits, as with 9223372036854775808.
  if (ec != std::errc() || end != text_.data() + text_.size()) return std::nullopt;
  return v;
}

// The pointer leads into this value's own map and holds only while that member exists. A value of
// another kind has no members and gives null.
const JsonValue* JsonValue::Find(const std::string& key) const {
  const auto it = members_.find(key);
  return it == members_.end() ? nullptr : &it->second;
}

Status ParseJson(std::string_view text, JsonValue& value) {
  // Drops what an earlier parse left, as the readers append to items, members and text. After a
  // failure `value` may hold the part read so far.
  value = JsonValue{};
  return JsonReader(text).Read(value);
}

}  // namespace marlevo
