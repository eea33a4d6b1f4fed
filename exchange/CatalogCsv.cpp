#include "exchange/CatalogCsv.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <utility>
#include <vector>

#include "project/TextConversions.h"
#include "platform/Files.h"

namespace marlevo {

namespace {

constexpr char kEndOfFile = 0x1A;
constexpr size_t kWriteChunk = 1 << 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseLocaleNumber(std::string_view text, char decimalSeparator, double& value) {
  size_t i = 0, end = text.size();
  while (i < end && IsBlank(text[i])) ++i;
  while (end > i && IsBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // from_chars takes neither a sign nor a separator other than '.', and
  // wants a digit on both sides of the point.
  std::string c;
  c.reserve(end - i + 2);
  size_t digits = 0;
  while (i < end && IsDigit(text[i])) c += text[i++], ++digits;
  if (i < end && text[i] == decimalSeparator) {
    ++i;
    if (digits == 0) c += '0';
    c += '.';
    size_t fraction = 0;
    while (i < end && IsDigit(text[i])) c += text[i++], ++fraction;
    if (fraction == 0) c += '0';
    digits += fraction;
  }
  if (digits == 0) return false;
  if (i < end && (text[i] == 'e' || text[i] == 'E')) {
    c += text[i++];
    if (i < end && (text[i] == '+' || text[i] == '-')) c += text[i++];
    size_t exponent = 0;
    while (i < end && IsDigit(text[i])) c += text[i++], ++exponent;
    if (exponent == 0) return false;
  }
  if (i != end) return false;
  double v = 0;
  const auto [ptr, ec] = std::from_chars(c.data(), c.data() + c.size(), v, std::chars_format::general);
  if (ec != std::errc() || ptr != c.data() + c.size()) return false;
  value = negative ? -v : v;
  return true;
}

// ---------------------------------------------------------------- writing

Status WriteCatalogCsv(const Catalog& catalog, char decimalSeparator,
                       const std::function<Status(std::string_view)>& write) {
  std::string out;
  out.reserve(kWriteChunk * 2);
  bool firstField = true;
  auto field = [&](std::string_view text) {
    if (!firstField) out += ';';
    firstField = false;
    out += '"';
    out += MaskQuotes(text);
    out += '"';
  };
  auto endRecord = [&] {
    out += "\r\n";
    firstField = true;
  };
  const std::string emptyText;

  const CatalogNode* root = catalog.Root();
  // Depth first without recursion: each frame is a category and the index of
  // its next child; leaving a category closes it with "GroupUP".
  struct Frame {
    const CatalogNode* node;
    size_t next;
  };
  std::vector<Frame> stack{{root, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.node->Children.size()) {
      stack.pop_back();
      if (!stack.empty()) {
        field("GroupUP");
        endRecord();
      }
    } else {
      const CatalogNode* node = top.node->Children[top.next++].get();
      if (node->IsProduct()) {
        field("Product");
        field(node->Text);
        if (const ProductRecord* p = node->Product.get()) {
          field(p->Description);
          field(p->ShortDescription);
          field(p->ArticleNumber);
          field(p->DetailPicture);
          field(p->PreviewPicture);
          field(TwoDecimals(p->Price, decimalSeparator));
          field(TwoDecimals(p->Vat, decimalSeparator));
          for (const ProductProperty& property : p->Properties) {
            field(property.Name);
            field(property.Values);
          }
        } else {
          for (int i = 0; i < 5; ++i) field(emptyText);
          field(TwoDecimals(0, decimalSeparator));
          field(TwoDecimals(0, decimalSeparator));
        }
        endRecord();
      } else {
        field("Group");
        field(node->Text);
        endRecord();
        stack.push_back({node, 0});  // `top` is not used after this
      }
    }
    if (out.size() >= kWriteChunk) {
      Status st = write(out);
      if (!st.ok()) return st;
      out.clear();
    }
  }
  if (!root->Children.empty()) {
    field("GroupUP");
    endRecord();
  }
  return out.empty() ? Status::Ok() : write(out);
}

std::string CatalogToCsv(const Catalog& catalog, char decimalSeparator) {
  std::string all;
  WriteCatalogCsv(catalog, decimalSeparator, [&all](std::string_view bytes) {
    all.append(bytes);
    return Status::Ok();
  });
  return all;
}

// ---------------------------------------------------------------- reading

// The lexer turns bytes into fields and records; the builder interprets each
// field as it arrives, so a record is never held as a list of fields.
//
// A line that starts with a double quote is in the quoted form: every pair
// of quotes encloses a field, and a field runs on across line ends until its
// closing quote (a text cannot hold a bare quote, it was masked). Between the
// semicolons, a stretch without any quote is a field as it stands: that is
// how spreadsheets write empty cells and numbers. Other characters outside
// the pairs are ignored. Any other line is in the plain form: the fields are
// the texts between semicolons, quotes included.
//
// A line ends at CR LF, a lone CR or a lone LF. Line breaks inside a quoted
// field become CR LF, the line break of the project's multi-line texts.
//
// Empty fields without quotes at the end of a record are the padding that a
// spreadsheet writes for the empty cells of a row; they count only when a
// real field follows them, except that a property name keeps one as its value.
class CatalogCsvReader::Impl {
 public:
  // Without a project the reader only looks for a record.
  Impl(ShopProject* project, char decimalSeparator) : project_(project), separator_(decimalSeparator) {
    if (!project_) return;
    project_->TreeView1.Clear(project_->CatalogRootName);
    parent_ = project_->TreeView1.Root();
  }

  void Feed(std::string_view bytes) {
    for (const char c : bytes) {
      if (ended_) return;
      Byte(c);
    }
  }

  void Finish() {
    if (!finished_) {
      EndOfInput();
      finished_ = true;
    }
    if (project_) project_->TreeView1.Select(project_->TreeView1.Root());
  }

  bool ended() const { return ended_; }
  bool sawRecord() const { return sawRecord_; }
  size_t unmatchedQuoteLine() const { return unmatchedLine_; }

 private:
  enum class State { kLineStart, kPlain, kQuotedOutside, kQuotedInside };
  enum class Kind { kNone, kUp, kGroup, kProduct, kSkip };

  void Byte(char c) {
    if (c == kEndOfFile) {
      EndOfInput();
      ended_ = finished_ = true;
      return;
    }
    // The bytes of the record from the start of its line, to read again
    // should a quoted field in it never close.
    if (state_ == State::kLineStart) replay_.clear();
    replay_ += c;
    switch (state_) {
      case State::kLineStart:
        if (skipLf_) {
          skipLf_ = false;
          if (c == '\n') return;
        }
        if (c == '\r') {
          skipLf_ = true;  // an empty line has no fields
          ++line_;
        } else if (c == '\n') {
          ++line_;
        } else if (c == '"') {
          state_ = State::kQuotedInside;
          stretchQuoted_ = true;
          OpenQuote();
        } else {
          state_ = State::kPlain;
          Append(c);
        }
        return;
      case State::kPlain:
        if (c == ';') {
          EmitField(false);
        } else if (c == '\r' || c == '\n') {
          EmitField(false);
          EndLine(c);
        } else {
          Append(c);
        }
        return;
      case State::kQuotedOutside:
        if (c == '"') {
          field_.clear();  // text before the quote is not part of any field
          stretchQuoted_ = true;
          state_ = State::kQuotedInside;
          OpenQuote();
        } else if (c == ';') {
          if (!stretchQuoted_) EmitField(false);
          field_.clear();
          stretchQuoted_ = false;
        } else if (c == '\r' || c == '\n') {
          if (!stretchQuoted_) EmitField(false);
          EndLine(c);
        } else if (!stretchQuoted_) {
          Append(c);
        }
        return;
      case State::kQuotedInside:
        if (fieldSkipLf_) {
          fieldSkipLf_ = false;
          if (c == '\n') return;
        }
        if (c == '"') {
          EmitField(true);
          state_ = State::kQuotedOutside;
        } else if ((c == '\r' || c == '\n') && lineByLine_) {
          field_.clear();  // a quote without a partner on its line is dropped
          EndLine(c);
        } else if (c == '\r' || c == '\n') {
          if (collect_) field_ += "\r\n";
          fieldSkipLf_ = c == '\r';
          if (crossedAt_ == 0) crossedAt_ = quoteLine_;
          ++line_;
        } else {
          Append(c);
        }
        return;
    }
  }

  void Append(char c) {
    if (collect_) field_ += c;
  }

  void EndLine(char c) {
    EndRecord();
    state_ = State::kLineStart;
    skipLf_ = c == '\r';
    ++line_;
  }

  void OpenQuote() { quoteLine_ = line_; }

  void EndOfInput() {
    if (state_ == State::kQuotedInside && !lineByLine_) {
      // A field ran to the end of the file: a quote had no partner, and the
      // pairs from the first field of the record that crossed a line end
      // were wrong. The record is dropped and read again, line by line.
      unmatchedLine_ = crossedAt_ > 0 ? crossedAt_ : quoteLine_;
      std::string rest;
      rest.swap(replay_);
      kind_ = Kind::kNone;  // nothing of the record is added
      EndRecord();
      state_ = State::kLineStart;
      skipLf_ = false;
      lineByLine_ = true;
      for (const char c : rest) Byte(c);
    }
    switch (state_) {
      case State::kLineStart:
        return;
      case State::kPlain:
        EmitField(false);
        break;
      case State::kQuotedOutside:
        if (!stretchQuoted_) EmitField(false);
        break;
      case State::kQuotedInside:
        break;  // an opening quote without a partner: its field is dropped
    }
    EndRecord();
    state_ = State::kLineStart;
  }

  // One field of the current record is complete in field_.
  void EmitField(bool quoted) {
    if (!quoted && field_.empty()) {
      ++pendingEmpty_;
    } else {
      if (pendingEmpty_ > 0) {
        if (kind_ == Kind::kProduct || kind_ == Kind::kNone || kind_ == Kind::kGroup) {
          for (; pendingEmpty_ > 0; --pendingEmpty_) {
            std::string empty;
            Take(empty);
          }
        }
        pendingEmpty_ = 0;
      }
      if (collect_) {
        std::string text = UnmaskQuotes(field_);
        Take(text);
      } else {
        ++fieldCount_;
      }
    }
    field_.clear();
  }

  // Interprets field number fieldCount_ of the record.
  void Take(std::string& text) {
    const size_t index = fieldCount_++;
    if (index == 0) {
      if (text == "GroupUP") {
        kind_ = Kind::kUp;
      } else if (text == "Group") {
        kind_ = Kind::kGroup;
      } else if (text == "Product") {
        kind_ = Kind::kProduct;
      } else {
        kind_ = Kind::kSkip;
      }
      sawRecord_ = sawRecord_ || kind_ != Kind::kSkip;
      if (!project_) kind_ = Kind::kSkip;  // a probe reads no further
      if (kind_ == Kind::kProduct) product_ = project_->NewProductRecord();
    } else if (kind_ == Kind::kGroup) {
      if (index == 1) name_ = std::move(text);
    } else if (kind_ == Kind::kProduct) {
      ProductRecord& p = *product_;
      switch (index) {
        case 1: name_ = std::move(text); break;
        case 2: p.Description = std::move(text); break;
        case 3: p.ShortDescription = std::move(text); break;
        case 4: p.ArticleNumber = std::move(text); break;
        case 5: p.DetailPicture = std::move(text); break;
        case 6: p.PreviewPicture = std::move(text); break;
        case 7: p.Price = Number(text); break;
        case 8: p.Vat = Number(text); break;
        default:
          if ((index - 9) % 2 == 0) {
            propertyName_ = std::move(text);
            havePropertyName_ = true;
          } else {
            AddProperty(std::move(text));
          }
      }
    }
    // Only the fields that a record kind reads are kept.
    collect_ = kind_ == Kind::kNone || kind_ == Kind::kProduct || (kind_ == Kind::kGroup && fieldCount_ < 2);
  }

  double Number(const std::string& text) const {
    double value = 0;
    return ParseLocaleNumber(text, separator_, value) ? value : 0;
  }

  void AddProperty(std::string values) {
    ProductProperty* property = product_->Properties.Add();
    property->Name = std::move(propertyName_);
    property->Values = std::move(values);
    propertyName_.clear();
    havePropertyName_ = false;
  }

  void EndRecord() {
    if (kind_ == Kind::kProduct && havePropertyName_ && pendingEmpty_ > 0) AddProperty(std::string());
    switch (kind_) {
      case Kind::kUp:
        if (parent_->Parent) parent_ = parent_->Parent;
        break;
      case Kind::kGroup:
        if (fieldCount_ >= 2) parent_ = parent_->AddChild(std::move(name_), kCategory);
        break;
      case Kind::kProduct:
        if (fieldCount_ >= 2) parent_->AddChild(std::move(name_), kActiveProduct)->Product = std::move(product_);
        break;
      case Kind::kNone:
      case Kind::kSkip:
        break;
    }
    kind_ = Kind::kNone;
    fieldCount_ = 0;
    pendingEmpty_ = 0;
    name_.clear();
    product_.reset();
    propertyName_.clear();
    havePropertyName_ = false;
    field_.clear();
    stretchQuoted_ = false;
    fieldSkipLf_ = false;
    crossedAt_ = 0;
    collect_ = true;
  }

  ShopProject* project_;  // null for a probe
  const char separator_;
  CatalogNode* parent_ = nullptr;
  bool ended_ = false;
  bool finished_ = false;

  // Lexer
  State state_ = State::kLineStart;
  std::string replay_;         // the current record's bytes from the start of its line
  size_t line_ = 1;            // the line the lexer stands on
  size_t quoteLine_ = 0;       // where the open quoted field began
  size_t crossedAt_ = 0;       // where the record's first field across a line end began
  bool lineByLine_ = false;    // an unpartnered quote was found: no field crosses a line
  size_t unmatchedLine_ = 0;
  bool sawRecord_ = false;
  bool skipLf_ = false;         // a CR ended the last line: a LF right after it belongs to it
  bool fieldSkipLf_ = false;    // a CR inside a quoted field: a LF right after it belongs to it
  bool stretchQuoted_ = false;  // the stretch since the last semicolon holds a quoted field
  std::string field_;

  // Builder
  Kind kind_ = Kind::kNone;
  bool collect_ = true;     // whether the record still reads field texts
  size_t fieldCount_ = 0;   // fields taken so far
  size_t pendingEmpty_ = 0; // unquoted empty fields that may be padding
  std::string name_;
  std::unique_ptr<ProductRecord> product_;
  std::string propertyName_;
  bool havePropertyName_ = false;
};

CatalogCsvReader::CatalogCsvReader(ShopProject& project, char decimalSeparator)
    : impl_(std::make_unique<Impl>(&project, decimalSeparator)) {}
CatalogCsvReader::CatalogCsvReader(char decimalSeparator) : impl_(std::make_unique<Impl>(nullptr, decimalSeparator)) {}
bool CatalogCsvReader::sawRecord() const { return impl_->sawRecord(); }
size_t CatalogCsvReader::unmatchedQuoteLine() const { return impl_->unmatchedQuoteLine(); }
CatalogCsvReader::~CatalogCsvReader() = default;
void CatalogCsvReader::Feed(std::string_view bytes) { impl_->Feed(bytes); }
void CatalogCsvReader::Finish() { impl_->Finish(); }
bool CatalogCsvReader::ended() const { return impl_->ended(); }

void ReadCatalogCsv(ShopProject& project, std::string_view bytes, char decimalSeparator) {
  CatalogCsvReader reader(project, decimalSeparator);
  reader.Feed(bytes);
  reader.Finish();
}

// ---------------------------------------------------------------- the commands

bool ConfirmCatalogImport(Prompter& prompter) {
  return prompter.Ask(kCsvImportWarning, kCsvImportCaption, MessageIcon::Information, MessageButtons::OkCancel) ==
         MessageAnswer::Ok;
}

Status ExportCatalogCsv(const ShopProject& project, const std::string& path, char decimalSeparator,
                        Prompter& prompter) {
  SafeFileWriter writer;
  Status st = writer.Open(path, StreamTarget::kWriteInto);
  if (st.ok())
    st = WriteCatalogCsv(project.TreeView1, decimalSeparator,
                         [&writer](std::string_view bytes) { return writer.Write(bytes); });
  if (st.ok()) st = writer.Commit();
  if (!st.ok()) {
    writer.Abandon();
    prompter.Show(kCsvCreateError, kSystemCaption, MessageIcon::Error);
    return Status::Error(kCsvCreateError);
  }
  return Status::Ok();
}

Status ImportCatalogCsv(ShopProject& project, const std::string& path, char decimalSeparator,
                        Prompter& prompter) {
  auto failed = [&prompter] {
    prompter.Show(kCsvOpenError, kSystemCaption, MessageIcon::Error);
    return Status::Error(kCsvOpenError);
  };
  // Only a regular file is a catalogue file: a folder, a device or a pipe is
  // one that cannot be opened. Non-blocking, so a pipe does not wait for a writer.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return failed();
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return failed();
  }
  std::vector<char> buffer(1 << 16);
  // Feeds the file from its start until `done`; false on a read error.
  auto feed = [&](CatalogCsvReader& reader, const std::function<bool()>& done) {
    if (lseek(fd, 0, SEEK_SET) != 0) return false;
    while (!reader.ended() && !done()) {
      const ssize_t n = read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) break;
      reader.Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
    }
    reader.Finish();
    return true;
  };
  // A file without a single record (another kind of file, or an empty one)
  // would only empty the catalogue: it is refused before anything changes.
  CatalogCsvReader probe(decimalSeparator);
  if (!feed(probe, [&] { return probe.sawRecord(); }) || !probe.sawRecord()) {
    close(fd);
    return failed();
  }
  CatalogCsvReader reader(project, decimalSeparator);
  const bool read = feed(reader, [] { return false; });
  close(fd);
  // The catalogue then holds what could be read; the failure is still told.
  if (!read) return failed();
  if (const size_t line = reader.unmatchedQuoteLine(); line > 0)
    prompter.Show("Line " + std::to_string(line) +
                      " holds a double quote without its partner: the file was read line by line from there.",
                  kCsvImportCaption, MessageIcon::Warning);
  return Status::Ok();
}

}  // namespace marlevo
