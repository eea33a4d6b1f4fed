// A strict reader of JSON text (RFC 8259) for the files the order receiver
// writes: UTF-8 only, nesting at most 16 deep, no trailing text. Numbers
// keep their text; AsInt reads whole numbers exactly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"

namespace marlevo {

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind() const { return kind_; }
  bool isString() const { return kind_ == Kind::String; }
  bool isArray() const { return kind_ == Kind::Array; }
  bool isObject() const { return kind_ == Kind::Object; }
  // The text of a string, or of a number as written.
  const std::string& text() const { return text_; }
  bool boolean() const { return kind_ == Kind::Bool && text_ == "true"; }
  // A number without fraction or exponent that fits, else nothing.
  std::optional<int64_t> AsInt() const;
  const std::vector<JsonValue>& items() const { return items_; }
  // The member `key` of an object, or null when there is none.
  const JsonValue* Find(const std::string& key) const;
  const std::map<std::string, JsonValue>& members() const { return members_; }

 private:
  friend class JsonReader;
  Kind kind_ = Kind::Null;
  std::string text_;
  std::vector<JsonValue> items_;
  std::map<std::string, JsonValue> members_;
};

// Parses `text` into `value`; the message says where the text is wrong.
// An object that names a member twice is refused.
Status ParseJson(std::string_view text, JsonValue& value);

}  // namespace marlevo
