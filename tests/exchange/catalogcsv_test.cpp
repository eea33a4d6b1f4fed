/*
 * Checks that a product catalogue survives the way to semicolon-separated text and back, and that
 * the reader copes with files written by hand or by a spreadsheet. A test builds a tree with
 * FillSample or takes a literal input, passes it through CatalogToCsv or ReadCatalogCsv, and
 * compares the text or the picture that Dump makes of the tree. The tests on real files call
 * ExportCatalogCsv and ImportCatalogCsv with a RecordingPrompter, whose list of messages shows
 * what the user would have been told. That list grows from call to call, so a test clears it
 * before it counts again.
 */
#include "exchange/CatalogCsv.h"

#include "platform/Files.h"
#include "project/ProjectFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace marlevo {
namespace {

struct Message {
  std::string text, caption;
  MessageIcon icon;
  MessageButtons buttons;
};

class RecordingPrompter : public Prompter {
 public:
  // Returns the preset answer at once, whichever buttons are offered, so no test waits for a user.
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    messages.push_back({text, caption, icon, buttons});
    return answer;
  }
  std::vector<Message> messages;
  MessageAnswer answer = MessageAnswer::Ok;
};

// Fifteen significant digits hide binary rounding and %g drops trailing zeros: 16.0 becomes "16"
// and 19.99 stays "19.99".
std::string Num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

// A compact picture of a tree: categories as Name{...}, products as
// Name(...) with only the fields that are set, inactive ones marked with '*'.
void DumpNode(const CatalogNode& node, std::string& out) {
  if (node.Kind == kInactiveProduct) out += '*';
  out += node.Text;
  if (node.IsProduct()) {
    std::vector<std::string> parts;
    // A product node without a record shows as "(no record)", which keeps it apart from "()", a
    // record whose fields are all empty.
    if (const ProductRecord* p = node.Product.get()) {
      auto text = [&](const char* key, const std::string& v) {
        if (!v.empty()) parts.push_back(std::string(key) + "=" + v);
      };
      text("D", p->Description);
      text("S", p->ShortDescription);
      text("A", p->ArticleNumber);
      text("DP", p->DetailPicture);
      text("PP", p->PreviewPicture);
      // Zero is left out, so a missing number, an unreadable one and a real 0 look the same in a
      // dump.
      if (p->Price != 0) parts.push_back("P=" + Num(p->Price));
      if (p->Vat != 0) parts.push_back("V=" + Num(p->Vat));
      for (const ProductProperty& prop : p->Properties) parts.push_back("[" + prop.Name + ":" + prop.Values + "]");
    } else {
      parts.push_back("no record");
    }
    out += '(';
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? ", " : "") + parts[i];
    out += ')';
    return;
  }
  out += '{';
  for (size_t i = 0; i < node.Children.size(); ++i) {
    if (i) out += ' ';
    // One call per level does for small samples; the test with 100000 levels compares CSV text
    // instead.
    DumpNode(*node.Children[i], out);
  }
  out += '}';
}

std::string Dump(const Catalog& catalog) {
  std::string out;
  DumpNode(*catalog.Root(), out);
  return out;
}

std::string ReadDump(std::string_view bytes, char sep = '.') {
  ShopProject project;
  ReadCatalogCsv(project, bytes, sep);
  return Dump(project.TreeView1);
}

// The same bytes handed to the reader one at a time.
std::string ReadDumpBytewise(std::string_view bytes, char sep = '.') {
  ShopProject project;
  CatalogCsvReader reader(project, sep);
  // Each Feed ends in a place where a file buffer might end too, such as between CR and LF or
  // inside a quoted field. The view lasts only for the call, so the reader has to copy what it
  // needs later.
  for (char c : bytes) reader.Feed(std::string_view(&c, 1));
  reader.Finish();
  return Dump(project.TreeView1);
}

ProductRecord* AddProduct(ShopProject& project, CatalogNode* parent, const std::string& name,
                          uint8_t kind = kActiveProduct) {
  CatalogNode* node = parent->AddChild(name, kind);
  node->Product = project.NewProductRecord();
  // The node keeps the record; the pointer is only for filling it in.
  return node->Product.get();
}

void AddProperty(ProductRecord* p, const std::string& name, const std::string& values) {
  ProductProperty* prop = p->Properties.Add();
  prop->Name = name;
  prop->Values = values;
}

// A catalogue with what the exchange has to carry: nesting, an empty
// category at the end of its parent, quotes, semicolons, several lines,
// properties, an inactive product and prices with more than two decimals.
void FillSample(ShopProject& project) {
  Catalog& c = project.TreeView1;
  c.Clear("My shop");
  CatalogNode* root = c.Root();
  CatalogNode* shirts = root->AddChild("Shirts", kCategory);
  ProductRecord* tee = AddProduct(project, shirts, "Tee \"Classic\"; cotton");
  tee->Description = "<b>Soft</b>\r\nsecond line\r\n\r\nfourth line";
  tee->ShortDescription = "A \"good\" tee";
  tee->ArticleNumber = "T-100";
  tee->DetailPicture = "pics\\tee big.jpg";
  tee->PreviewPicture = "pics/tee.jpg";
  tee->Price = 19.994;
  tee->Vat = 16;
  AddProperty(tee, "Size", "S,M,L");
  AddProperty(tee, "Colour", "red, green");
  // Written as two quoted empty fields, this pair counts and returns as "[:]"; empty cells without
  // quotes at the end of a row would be padding.
  AddProperty(tee, "", "");
  CatalogNode* kids = shirts->AddChild("Kids", kCategory);
  ProductRecord* mini = AddProduct(project, kids, "Mini tee", kInactiveProduct);
  mini->Price = 5.5;
  mini->Vat = 7.0;
  // As the last child it needs two GroupUP records in a row: its own and that of Shirts.
  shirts->AddChild("Empty at the end", kCategory);
  ProductRecord* mug = AddProduct(project, root, "Mug \xE4\xF6\xFC\xDF");
  mug->Price = 1234567.891;
  mug->Vat = 19;
  AddProperty(mug, "Size", "");
  root->AddChild("Last empty", kCategory);
}

// What the file does not carry shows here against FillSample: the root has its default name
// instead of "My shop", prices have two decimals (1234567.891 has become 1234567.89), and "Mini
// tee" has lost its '*', because a product record has no place for the inactive mark.
const char* const kSampleAfterImport =
    "Products{Shirts{Tee \"Classic\"; cotton(D=<b>Soft</b>\r\nsecond line\r\n\r\nfourth line, "
    "S=A \"good\" tee, A=T-100, DP=pics\\tee big.jpg, PP=pics/tee.jpg, P=19.99, V=16, [Size:S,M,L], "
    "[Colour:red, green], [:]) Kids{Mini tee(P=5.5, V=7)} Empty at the end{}} "
    "Mug \xE4\xF6\xFC\xDF(P=1234567.89, V=19, [Size:]) Last empty{}}";

TEST(CatalogCsvWrite, WritesEveryFieldQuotedWithMaskedQuotesAndTheClosingGroupUps) {
  ShopProject project;
  FillSample(project);
  // A product's fields are name, description, short description, article number, detail picture,
  // preview picture, price and VAT, then pairs of property name and values. A quote within a field
  // is written as the byte 0xFF. Five GroupUP records face four Group records: the writer closes
  // the root's level as well, and the reader ignores a GroupUP at the root.
  const std::string expected =
      "\"Group\";\"Shirts\"\r\n"
      "\"Product\";\"Tee \xFF" "Classic\xFF; cotton\";\"<b>Soft</b>\r\nsecond line\r\n\r\nfourth line\";"
      "\"A \xFFgood\xFF tee\";\"T-100\";\"pics\\tee big.jpg\";\"pics/tee.jpg\";\"19,99\";\"16,00\";"
      "\"Size\";\"S,M,L\";\"Colour\";\"red, green\";\"\";\"\"\r\n"
      "\"Group\";\"Kids\"\r\n"
      "\"Product\";\"Mini tee\";\"\";\"\";\"\";\"\";\"\";\"5,50\";\"7,00\"\r\n"
      "\"GroupUP\"\r\n"
      "\"Group\";\"Empty at the end\"\r\n"
      "\"GroupUP\"\r\n"
      "\"GroupUP\"\r\n"
      "\"Product\";\"Mug \xE4\xF6\xFC\xDF\";\"\";\"\";\"\";\"\";\"\";\"1234567,89\";\"19,00\";\"Size\";\"\"\r\n"
      "\"Group\";\"Last empty\"\r\n"
      "\"GroupUP\"\r\n"
      "\"GroupUP\"\r\n";
  EXPECT_EQ(CatalogToCsv(project.TreeView1, ','), expected);
}

TEST(CatalogCsvWrite, EmptyCatalogueGivesEmptyFile) {
  ShopProject project;
  project.TreeView1.Clear();
  // No entries means no closing GroupUP either.
  EXPECT_EQ(CatalogToCsv(project.TreeView1, '.'), "");
}

TEST(CatalogCsvWrite, DeepNestingIsWrittenAndReadWithoutRecursion) {
  ShopProject project;
  project.TreeView1.Clear();
  CatalogNode* node = project.TreeView1.Root();
  // With one stack frame per level, this many levels could overflow the stack.
  constexpr int kDepth = 100000;
  for (int i = 0; i < kDepth; ++i) node = node->AddChild("g", kCategory);
  const std::string csv = CatalogToCsv(project.TreeView1, '.');
  ShopProject back;
  ReadCatalogCsv(back, csv, '.');
  // The count leaves out the root: 100000 categories give 100000.
  EXPECT_EQ(back.TreeView1.CountNodes(), static_cast<size_t>(kDepth));
  EXPECT_EQ(CatalogToCsv(back.TreeView1, '.'), csv);
}

TEST(CatalogCsvRoundTrip, ExportThenImportGivesTheSameTreeUnderEitherSeparator) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(std::string("separator ") + sep);
    ShopProject project;
    FillSample(project);
    // The selection is moved into the tree to show that the export still starts at the root.
    project.TreeView1.Select(project.TreeView1.Root()->FirstChild());
    const std::string csv = CatalogToCsv(project.TreeView1, sep);
    ShopProject back;
    ReadCatalogCsv(back, csv, sep);
    EXPECT_EQ(Dump(back.TreeView1), kSampleAfterImport);
    EXPECT_EQ(back.TreeView1.Selected(), back.TreeView1.Root());
    // Imported property arrays report into the project's slot like any other.
    const CatalogNode* tee = back.TreeView1.Root()->FirstChild()->FirstChild();
    ASSERT_TRUE(tee->Product);
    EXPECT_EQ(tee->Product->Properties.CurrentTarget, &back.CurrentProperty);
    // And the file read back writes the same file again.
    EXPECT_EQ(CatalogToCsv(back.TreeView1, sep), csv);
  }
}

TEST(CatalogCsvRoundTrip, CommaFileUnderPointLocaleGivesZeroPrices) {
  ShopProject project;
  FillSample(project);
  const std::string csv = CatalogToCsv(project.TreeView1, ',');
  ShopProject back;
  // "19,99" is no number when the separator is '.', and it is refused whole rather than read as
  // 19; the text fields of the same record are unaffected.
  ReadCatalogCsv(back, csv, '.');
  const CatalogNode* tee = back.TreeView1.Root()->FirstChild()->FirstChild();
  EXPECT_EQ(tee->Product->Price, 0);
  EXPECT_EQ(tee->Product->Vat, 0);
  EXPECT_EQ(tee->Product->ArticleNumber, "T-100");
}

struct ReadCase {
  const char* what;
  std::string input;
  std::string expected;
  char separator = '.';
};

// The start of a record decides its form. After an opening quote, fields are read by pairs of
// quotes, text beside a quoted field is dropped, and a field may run across line ends. Otherwise
// the line is split at semicolons and a quote is plain text. Group opens a category that takes the
// following entries until its GroupUP, and the keywords match only in this exact spelling.
TEST(CatalogCsvRead, RecordsAsTheRulesSay) {
  const ReadCase cases[] = {
      {"empty file", "", "Products{}"},
      {"one quote", "\"", "Products{}"},
      {"plain category", "Group;Shirts", "Products{Shirts{}}"},
      {"plain single-character last field", "Group;S\r\nProduct;x;d;s;a;dp;pp;1;2;K;V", "Products{S{x(D=d, S=s, A=a, DP=dp, PP=pp, P=1, V=2, [K:V])}}"},
      {"plain form keeps quotes", "Group;\"A\";\r\n", "Products{\"A\"{}}"},
      {"quoted ignores what stands outside the pairs", "\"Group\"  ; x\"Shirts\" y", "Products{Shirts{}}"},
      {"entries after GroupUP go to the parent",
       "\"Group\";\"A\"\r\n\"Group\";\"B\"\r\n\"GroupUP\"\r\n\"Product\";\"p\"\r\n\"GroupUP\"\r\n\"Product\";\"q\"",
       "Products{A{B{} p()} q()}"},
      {"extra GroupUP at the root is harmless",
       "\"GroupUP\"\r\n\"GroupUP\";\"x\"\r\n\"Group\";\"A\"\r\n\"GroupUP\"\r\n\"GroupUP\"\r\n\"GroupUP\"\r\n\"Product\";\"p\"",
       "Products{A{} p()}"},
      {"short and unknown records are skipped",
       "\"Group\"\r\n\"Product\"\r\n\"group\";\"a\"\r\n\"Products\";\"b\"\r\n;Group;c\r\n\"Group\";\"d\"",
       "Products{d{}}"},
      {"missing fields are empty, unreadable numbers 0",
       "\"Product\";\"a\";\"only description\"\r\n\"Product\";\"b\";\"\";\"\";\"\";\"\";\"\";\"12,5\";\"x7\"",
       "Products{a(D=only description) b()}"},
      {"numbers in the decimal comma", "\"Product\";\"a\";\"\";\"\";\"\";\"\";\"\";\"12,5\";\" -7 \"",
       "Products{a(P=12.5, V=-7)}", ','},
      {"a last property name without partner is ignored",
       "\"Product\";\"a\";\"\";\"\";\"\";\"\";\"\";\"1\";\"2\";\"Size\";\"S\";\"Colour\"", "Products{a(P=1, V=2, [Size:S])}"},
      {"0xFF is a quote in both forms",
       "\"Group\";\"say \xFFhi\xFF\"\r\nProduct;\xFF" "a\xFF;\xFF", "Products{say \"hi\"{\"a\"(D=\")}}"},
      {"line ends CR LF, CR and LF, empty lines between",
       "\"Group\";\"A\"\r\r\n\n\"Product\";\"p\"\r\"GroupUP\"\n\"Product\";\"q\"\n", "Products{A{p()} q()}"},
      {"a quoted field runs on across line ends, all become CR LF",
       "\"Product\";\"p\";\"one\r\ntwo\nthree\rfour\r\n\";\"short\"\r\n\"Product\";\"q\"",
       "Products{p(D=one\r\ntwo\r\nthree\r\nfour\r\n, S=short) q()}"},
      {"a semicolon and a record keyword inside a quoted field are text",
       "\"Product\";\"p\";\"a;\r\n\"\"GroupUP\"", "Products{p(D=a;\r\n, S=GroupUP)}"},
      {"an unterminated quote at the end drops its field only",
       "\"Group\";\"A\"\r\n\"Product\";\"p\";\"desc\r\nmore", "Products{A{p()}}"},
      {"an unterminated name leaves a short record", "\"Product\";\"p", "Products{}"},
      // A quote without a partner pairs every later quote wrongly: from the
      // line of the record's first field across a line end, the rest is read
      // line by line instead of as one long name.
      {"an unpartnered quote does not swallow the rest of the file",
       "\"Group\";\"Shirts\r\n\"Product\";\"A\"\r\n\"Product\";\"B\"\r\n\"Group\";\"Hats\"\r\n", "Products{A() B() Hats{}}"},
      {"fields across lines before the unpartnered quote stay whole",
       "\"Product\";\"p\";\"multi\r\nline\"\r\n\"Product\";\"q\";\"bad\r\n\"Group\";\"G\"\r\n",
       "Products{p(D=multi\r\nline) q() G{}}"},
      {"0x1A ends the file", "\"Group\";\"A\"\r\n\"Product\";\"p\x1A\";\"x\"\r\n\"Group\";\"B\"", "Products{A{}}"},
      {"0x1A ends a plain line as the file's end", "Group;A\x1A;\r\nGroup;B", "Products{A{}}"},
      {"NUL bytes are ordinary bytes", "\"Group\";\"A\0B\"\r\n"s, "Products{A\0B{}}"s},
      // What a spreadsheet writes: empty cells as nothing, numbers without
      // quotes, and every row padded with semicolons to the widest row.
      {"empty cells between quoted fields keep their places",
       "\"Product\";\"p\";;\"short\";;\"dp\";;12.5;19;;\"v\";\"K\";;;;;\n\"GroupUP\";;;;;;;;;;;;\n",
       "Products{p(S=short, DP=dp, P=12.5, V=19, [:v], [K:])}"},
      {"padding adds no properties", "\"Product\";\"p\";;;;;;1;2;;;;;;\n", "Products{p(P=1, V=2)}"},
      {"padding in the plain form", "Product;p;;;;;;1;2;Size;;;;\nGroup;;;;\n", "Products{p(P=1, V=2, [Size:])}"},
      {"a quoted empty field is a field", "\"Group\";\"\"", "Products{{}}"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadDump(c.input, c.separator), c.expected);
    // Both ways of feeding must give the same tree, so the result cannot depend on where the input
    // was cut.
    EXPECT_EQ(ReadDumpBytewise(c.input, c.separator), c.expected);
  }
}

TEST(CatalogCsvRead, TheLineOfAnUnpartneredQuoteAndWhetherARecordIsThere) {
  struct Case {
    std::string input;
    size_t line;
    // A lone GroupUP counts as a record although it adds nothing to the tree.
    bool record;
  };
  // The last row passes its length, 11, because the text starts with NUL bytes, at which a plain
  // literal would end.
  const Case cases[] = {
      {"\"Group\";\"Shirts\r\n\"Product\";\"A\"\r\n\"Group\";\"Hats\"\r\n", 1, true},
      {"\"Product\";\"p\";\"multi\r\nline\"\r\n\"Product\";\"q\";\"bad\r\n\"Group\";\"G\"\r\n", 3, true},
      {"\"Group\";\"A\"\n\n\"Product\";\"p", 3, true},
      {"\"Group\";\"A\"\r\n\"Product\";\"p\";\"two\r\nlines\"\r\n", 0, true},
      {"GroupUP", 0, true},
      {"", 0, false},
      {"nothing of use\r\n\"Products\";\"x\"\r\n", 0, false},
      {"\"abc\r\nGroup;A\r\n", 1, true},  // the record is found when the lines are read again
      {std::string("\0\0\0\x05Shirt\x01\x63", 11), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ShopProject project;
    CatalogCsvReader reader(project, '.');
    reader.Feed(c.input);
    reader.Finish();
    EXPECT_EQ(reader.unmatchedQuoteLine(), c.line);
    EXPECT_EQ(reader.sawRecord(), c.record);
    // This reader gets no project and is asked only whether a record is there. It must agree with
    // the full read, so that a file can be judged before a catalogue is given up for it.
    CatalogCsvReader probe('.');
    probe.Feed(c.input);
    probe.Finish();
    EXPECT_EQ(probe.sawRecord(), c.record);
  }
}

TEST(CatalogCsvRead, ImportReplacesTheCatalogueWithANewRootEvenWhenTheFileHoldsNothing) {
  ShopProject project;
  FillSample(project);
  project.CaptionEd = "kept";
  // ReadCatalogCsv clears the catalogue whatever the input holds; keeping the old one for a file
  // without records is up to ImportCatalogCsv, tested below.
  ReadCatalogCsv(project, "nothing of use\r\n", '.');
  EXPECT_EQ(Dump(project.TreeView1), "Products{}");
  EXPECT_EQ(project.TreeView1.Selected(), project.TreeView1.Root());
  EXPECT_EQ(project.CaptionEd, "kept");
}

TEST(CatalogCsvRead, HugeLinesStayLinear) {
  // A million semicolons, then a product with 2,000 property fields and a
  // million empty cells of padding: read in one pass. (Wider products are
  // measured in bench/csv_bench.cpp.)
  std::string input(1000000, ';');
  // Price "1" and VAT "2" end the fixed fields; the 1000 pairs added below follow as properties.
  input += "\r\n\"Product\";\"p\";\"\";\"\";\"\";\"\";\"\";\"1\";\"2\"";
  for (int i = 0; i < 1000; ++i) input += ";\"n" + std::to_string(i) + "\";\"v\"";
  input += std::string(1000000, ';') + "\r\n\"Group\";\"after\"";
  ShopProject project;
  ReadCatalogCsv(project, input, '.');
  const CatalogNode* root = project.TreeView1.Root();
  ASSERT_EQ(root->Children.size(), 2u);
  const ProductRecord* p = root->Children[0]->Product.get();
  // Still 1000: the million empty cells behind the last pair are padding.
  ASSERT_EQ(p->Properties.Count(), 1000u);
  EXPECT_EQ(p->Properties[999].Name, "n999");
  EXPECT_EQ(root->Children[1]->Text, "after");
}

// calc_export.csv is an export of this program; calc_saved.csv is the same
// file opened in LibreOffice Calc 7.4 with its default import options and
// saved again as CSV with ";" and every text cell quoted:
//   soffice --headless --infilter='CSV:59,34,1,1,,1033'
//           --convert-to 'csv:Text - txt - csv (StarCalc):59,34,1,1,,1033,true,false,true' calc_export.csv
// Calc writes LF line ends, empty cells as nothing, numbers without quotes
// and pads every row to the widest one.
TEST(CatalogCsvRead, AFileSavedBySpreadsheetReadsBackTheSame) {
  std::string exported, saved;
  ASSERT_TRUE(ReadWholeFile(MARLEVO_TEST_DATA "/exchange/calc_export.csv", exported).ok());
  ASSERT_TRUE(ReadWholeFile(MARLEVO_TEST_DATA "/exchange/calc_saved.csv", saved).ok());
  // Two equal fixtures would make the comparison below prove nothing.
  ASSERT_NE(exported, saved);
  ShopProject fromExport, fromSaved;
  ReadCatalogCsv(fromExport, exported, '.');
  ReadCatalogCsv(fromSaved, saved, '.');
  EXPECT_EQ(Dump(fromSaved.TreeView1), Dump(fromExport.TreeView1));
  // LF line ends, missing quotes and padding are gone again after one read and one write, so the
  // bytes match the first export.
  EXPECT_EQ(CatalogToCsv(fromSaved.TreeView1, '.'), exported);
  // The fixture holds what the comparison must cover.
  const CatalogNode* tee = fromSaved.TreeView1.Root()->FirstChild()->FirstChild();
  ASSERT_TRUE(tee->Product);
  EXPECT_EQ(tee->Text, "Tee \"Classic\"");
  // The literal is split before C because a hex escape takes in every hex digit that follows;
  // "\xB0C" would be read as one number.
  EXPECT_EQ(tee->Product->Description, "<b>Soft cotton</b>\r\nMachine washable; 40 \xB0" "C\r\n\r\nMade in Portugal");
  EXPECT_EQ(tee->Product->Price, 19.99);
  EXPECT_EQ(tee->Product->Properties.Count(), 2u);
}

struct NumberCase {
  const char* text;
  char separator;
  bool ok;
  double value;
};

TEST(CatalogCsvRead, LocaleNumbers) {
  // Blanks around a number are allowed, but the rest must be a number to its end: "12,50" under
  // '.' fails instead of giving 12. One side of the separator may be empty, as in "+4." and ".25",
  // but not both. An exponent needs digits, and thousands separators, hex, "inf" and values beyond
  // the range of double, such as 1e999, are refused.
  const NumberCase cases[] = {
      {"12.50", '.', true, 12.5},   {"12,50", ',', true, 12.5},   {"12,50", '.', false, 0},
      {"12.50", ',', false, 0},     {" -3 ", '.', true, -3},      {"+4.", '.', true, 4},
      {".25", '.', true, 0.25},     {"1e3", '.', true, 1000},     {"2,5E-1", ',', true, 0.25},
      {"", '.', false, 0},          {"-", '.', false, 0},         {".", '.', false, 0},
      {"1e", '.', false, 0},        {"1.000,00", ',', false, 0},  {"12 50", '.', false, 0},
      {"0x10", '.', false, 0},      {"inf", '.', false, 0},       {"1e999", '.', false, 0},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    double v = -1;
    EXPECT_EQ(ParseLocaleNumber(c.text, c.separator, v), c.ok);
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
}

class CatalogCsvFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-csv-XXXXXX").string();
    // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer; dir_ gets
    // its own copy.
    dir_ = mkdtemp(tmpl.data());
  }
  void TearDown() override {
    // A test may have left the folder read-only, and then its files could not be removed.
    chmod(dir_.c_str(), 0700);
    fs::remove_all(dir_);
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened also gives an empty text.
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
  RecordingPrompter prompter_;
};

TEST_F(CatalogCsvFileTest, ExportWritesTheFileAndReplacesAnOlderOne) {
  ShopProject project;
  FillSample(project);
  const std::string path = dir_ + "/cat.csv";
  std::ofstream(path) << "old contents that are longer than nothing";
  ASSERT_TRUE(ExportCatalogCsv(project, path, '.', prompter_).ok());
  EXPECT_EQ(Slurp(path), CatalogToCsv(project.TreeView1, '.'));
  EXPECT_TRUE(prompter_.messages.empty());

  ShopProject back;
  ASSERT_TRUE(ImportCatalogCsv(back, path, '.', prompter_).ok());
  EXPECT_EQ(Dump(back.TreeView1), kSampleAfterImport);
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(CatalogCsvFileTest, ExportThatCannotCreateTheFileSaysSoAndKeepsTheOldFile) {
  ShopProject project;
  FillSample(project);
  const std::string missing = dir_ + "/no such folder/cat.csv";
  EXPECT_FALSE(ExportCatalogCsv(project, missing, '.', prompter_).ok());
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Error: could not create file!");
  EXPECT_EQ(prompter_.messages[0].caption, "Error");
  EXPECT_EQ(prompter_.messages[0].icon, MessageIcon::Error);
  EXPECT_EQ(prompter_.messages[0].buttons, MessageButtons::Ok);

  if (geteuid() != 0) {  // root writes into read-only folders
    const std::string path = dir_ + "/cat.csv";
    std::ofstream(path) << "old";
    // Without write permission on the folder no entry can be created or renamed in it, although
    // cat.csv itself stays writable. The export has to report failure here and leave "old" in
    // place.
    chmod(dir_.c_str(), 0500);
    EXPECT_FALSE(ExportCatalogCsv(project, path, '.', prompter_).ok());
    chmod(dir_.c_str(), 0700);
    EXPECT_EQ(Slurp(path), "old");
  }
  // A folder in the file's place cannot be replaced by a file.
  fs::create_directory(dir_ + "/taken.csv");
  // The step above is skipped for root, so the number of messages so far varies.
  prompter_.messages.clear();
  EXPECT_FALSE(ExportCatalogCsv(project, dir_ + "/taken.csv", '.', prompter_).ok());
  EXPECT_EQ(prompter_.messages.size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir_ + "/taken.csv"));
  // No temporary file is left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename().string().rfind(".", 0), std::string::npos) << entry.path();
}

TEST_F(CatalogCsvFileTest, ImportThatCannotOpenTheFileSaysSoAndKeepsTheCatalogue) {
  const std::string pipe = dir_ + "/pipe.csv";
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero has no end, so
  // the import must refuse both without hanging.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {dir_ + "/missing.csv", dir_, pipe, std::string("/dev/zero")}) {
    SCOPED_TRACE(path);
    ShopProject project;
    FillSample(project);
    const std::string before = Dump(project.TreeView1);
    prompter_.messages.clear();
    EXPECT_FALSE(ImportCatalogCsv(project, path, '.', prompter_).ok());
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0].text, "Error: could not open file!");
    EXPECT_EQ(prompter_.messages[0].caption, "Error");
    EXPECT_EQ(prompter_.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(Dump(project.TreeView1), before);
  }
}

// A file without a single record is no catalogue file (a project file, an
// empty file): the catalogue stays. A quote left open gets one warning.
TEST_F(CatalogCsvFileTest, ImportRefusesAFileWithoutRecordsAndWarnsOfAnOpenQuote) {
  ShopProject project;
  FillSample(project);
  const std::string before = Dump(project.TreeView1);
  ASSERT_TRUE(savefile(project, dir_ + "/shop.shp", nullptr).ok());
  std::ofstream(dir_ + "/empty.csv");
  std::ofstream(dir_ + "/text.csv") << "just some text\r\n";
  for (const char* name : {"/shop.shp", "/empty.csv", "/text.csv"}) {
    SCOPED_TRACE(name);
    prompter_.messages.clear();
    EXPECT_FALSE(ImportCatalogCsv(project, dir_ + name, '.', prompter_).ok());
    ASSERT_EQ(prompter_.messages.size(), 1u);
    EXPECT_EQ(prompter_.messages[0].text, "Error: could not open file!");
    EXPECT_EQ(Dump(project.TreeView1), before);
  }
  std::ofstream(dir_ + "/open.csv", std::ios::binary)
      << "\"Group\";\"Shirts\r\n\"Product\";\"A\"\r\n\"Product\";\"B\"\r\n\"Group\";\"Hats\"\r\n";
  prompter_.messages.clear();
  // An open quote is a warning, not a failure: the import returns success and replaces the
  // catalogue. The category Shirts is missing from it, since its name has no closing quote on its
  // own line.
  EXPECT_TRUE(ImportCatalogCsv(project, dir_ + "/open.csv", '.', prompter_).ok());
  EXPECT_EQ(Dump(project.TreeView1), "Products{A() B() Hats{}}");
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text,
            "Line 1 holds a double quote without its partner: the file was read line by line from there.");
  EXPECT_EQ(prompter_.messages[0].caption, "File/import");
  EXPECT_EQ(prompter_.messages[0].icon, MessageIcon::Warning);
}

TEST_F(CatalogCsvFileTest, ImportReadsAFileLargerThanOneReadBuffer) {
  ShopProject project;
  project.TreeView1.Clear();
  for (int i = 0; i < 3000; ++i) {
    ProductRecord* p = AddProduct(project, project.TreeView1.Root(), "p" + std::to_string(i));
    // Each description takes 102 bytes, so 3000 of them give 306000 bytes, above the 262144 (1 <<
    // 18) checked below. The line ends inside them let a buffer edge fall within a quoted field.
    p->Description = std::string(50, 'd') + "\r\n" + std::string(50, 'e');
  }
  const std::string path = dir_ + "/big.csv";
  ASSERT_TRUE(ExportCatalogCsv(project, path, '.', prompter_).ok());
  ASSERT_GT(fs::file_size(path), 1u << 18);
  ShopProject back;
  ASSERT_TRUE(ImportCatalogCsv(back, path, '.', prompter_).ok());
  EXPECT_EQ(Dump(back.TreeView1), Dump(project.TreeView1));
}

TEST(CatalogCsvConfirm, AsksWithTheWarningAndTakesOnlyOk) {
  for (MessageAnswer answer : {MessageAnswer::Ok, MessageAnswer::Cancel}) {
    RecordingPrompter prompter;
    prompter.answer = answer;
    // Only Ok returns true; Cancel returns false, with which a caller can stop before the
    // catalogue is replaced.
    EXPECT_EQ(ConfirmCatalogImport(prompter), answer == MessageAnswer::Ok);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "You will lose all product informations that are not already stored on hard disk!");
    EXPECT_EQ(prompter.messages[0].caption, "File/import");
    EXPECT_EQ(prompter.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(prompter.messages[0].buttons, MessageButtons::OkCancel);
  }
}

}  // namespace
}  // namespace marlevo
