/*
 * Checks how placeholders in shop templates become text, from single strings up to files on disk.
 * The string tests call FillText with a ReplacementList whose order decides the result, and a
 * plain second implementation confirms it on random input. The fixture tests send a template
 * through FillTemplate into a temporary folder, then look at the page, the recorded messages and
 * the progress values. The last test checks the pairs taken from a project, whose values may
 * themselves hold placeholders for a later pair to fill.
 */
#include "generator/TemplateEngine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>

#include "generator_support.h"
#include "platform/FileTimes.h"
#include "project/ShopProject.h"

namespace marlevo {
namespace {

using testing::ReadFile;
using testing::RecordingProgress;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WriteFile;

ReplacementList Pairs(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  ReplacementList list;
  // Order of writing is order of replacement, so the cases below may depend on which pair comes
  // first.
  for (auto& [k, v] : pairs) list.Add(k, v);
  return list;
}

TEST(FillTextTest, AppliesPairsInOrderAsTheEngineDefines) {
  // The key starts with the same character as the run before it: only the start at offset 100
  // matches, and the 100 characters in front must survive. Both strings need names here because
  // the table keeps just their c_str() pointers.
  const std::string manyText = std::string(100, '%') + "%%Z%%", manyFilled = std::string(100, '%') + "z";
  struct Case {
    const char* name;
    const char* text;
    ReplacementList list;
    const char* expected;
  };
  // In the join case, removing %%E%% from %%X%%E%%Y%% leaves %%XY%%, which the second pair then
  // turns into j. In the longer-placeholder case, %%ITEMNAME%% does not match inside
  // %%ITEMNAMELINK%%, since an L stands where its closing percent signs would be.
  const Case cases[] = {
      {"every occurrence", "%%A%% and %%A%%, %%A%%", Pairs({{"%%A%%", "x"}}), "x and x, x"},
      {"a later pair fills what an earlier one inserted", "<%%LINK%%>",
       Pairs({{"%%LINK%%", "%%PATH%%agbs.htm"}, {"%%PATH%%", "http://s/"}}), "<http://s/agbs.htm>"},
      {"an earlier pair never sees a later value", "<%%LINK%%>",
       Pairs({{"%%PATH%%", "http://s/"}, {"%%LINK%%", "%%PATH%%agbs.htm"}}), "<%%PATH%%agbs.htm>"},
      {"a value holding its own placeholder is inserted once", "[%%A%%]", Pairs({{"%%A%%", "%%A%%%%A%%"}}),
       "[%%A%%%%A%%]"},
      {"case matters", "%%title%% %%TITLE%%", Pairs({{"%%TITLE%%", "T"}}), "%%title%% T"},
      {"an empty value removes", "a%%X%%b", Pairs({{"%%X%%", ""}}), "ab"},
      {"adjacent occurrences", "%%X%%%%X%%", Pairs({{"%%X%%", "1"}}), "11"},
      {"no pair", "%%X%%", ReplacementList{}, "%%X%%"},
      {"the join a removal leaves forms a later placeholder", "%%X%%E%%Y%%",
       Pairs({{"%%E%%", ""}, {"%%XY%%", "j"}}), "j"},
      {"a longer placeholder with the same first bytes", "%%ITEMNAMELINK%% %%ITEMNAME%%",
       Pairs({{"%%ITEMNAME%%", "n"}, {"%%ITEMNAMELINK%%", "l"}}), "l n"},
      {"placeholders of other first bytes, short and at the end", "$A #B x%", Pairs({{"#B", "2"}, {"$A", "1"}, {"%", "p"}}),
       "1 2 xp"},
      {"a text of many candidates", manyText.c_str(), Pairs({{"%%Z%%", "z"}}), manyFilled.c_str()},
  };
  for (const Case& c : cases) EXPECT_EQ(FillText(c.text, c.list), c.expected) << c.name;
}

// Pair by pair, every occurrence, left to right: the rule in its plainest form.
std::string ReplacedOneByOne(std::string text, const ReplacementList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string& key = list.Placeholders[i];
    // An empty key would be found at the same position again and again without moving from
    // forward, so the loop would never end.
    if (key.empty()) continue;
    std::string out;
    size_t from = 0;
    // The search goes on in the old text behind the hit, so an inserted value is not searched
    // again by its own pair. The next pair does see it, because text is replaced after the pass.
    for (size_t hit = text.find(key); hit != std::string::npos; hit = text.find(key, from)) {
      out.append(text, from, hit - from).append(list.Values[i]);
      from = hit + key.size();
    }
    text = out.append(text, from, std::string::npos);
  }
  return text;
}

TEST(FillTextTest, AgreesWithPlainReplacementOnRandomTexts) {
  // Few letters, so that placeholders, their overlaps and the ones that
  // values and joins form are frequent; lengths around eight bytes.
  std::mt19937 random(20261231);
  // Three of the five letters are percent signs, so about 60 percent of the characters drawn are.
  const std::string letters = "%%%AB";
  auto word = [&](size_t most) {
    // Lengths run from 1 to most, so neither a key nor a text is ever empty.
    std::string w(1 + random() % most, ' ');
    for (char& c : w) c = letters[random() % letters.size()];
    return w;
  };
  for (int round = 0; round < 20000; ++round) {
    ReplacementList list;
    const size_t pairs = random() % 6;
    // About a third of the values are empty, which makes removals and the joins they leave common.
    for (size_t i = 0; i < pairs; ++i) list.Add(word(11), random() % 3 == 0 ? "" : word(6));
    const std::string text = word(40);
    // The fixed seed repeats the same texts on a rerun, so the round number in the message is
    // enough to find a failure again.
    ASSERT_EQ(FillText(text, list), ReplacedOneByOne(text, list)) << "round " << round << ": " << text;
  }
}

TEST(TemplateTextWholeTest, EndsEveryLineWithCrLfAndStopsAtNul) {
  EXPECT_EQ(TemplateTextWhole(""), "");
  EXPECT_EQ(TemplateTextWhole("a"), "a\r\n");
  // A lone LF, a lone CR and a CRLF pair each end one line, and a text that already ends with CRLF
  // gets no extra blank line.
  EXPECT_EQ(TemplateTextWhole("a\nb\rc\r\nd\r\n"), "a\r\nb\r\nc\r\nd\r\n");
  EXPECT_EQ(TemplateTextWhole("a\n\nb"), "a\r\n\r\nb\r\n");
  // The explicit length of 5 carries the NUL and the letters behind it into the string; a bare
  // literal would end at the NUL.
  EXPECT_EQ(TemplateTextWhole(std::string("ab\0cd", 5)), "ab\r\n");
}

TEST(MemoLinesTest, SplitsAsAListOfLines) {
  EXPECT_TRUE(MemoLines("").empty());
  EXPECT_EQ(MemoLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(MemoLines("a\r\n"), (std::vector<std::string>{"a"}));
  // An empty line in the middle is kept as an entry, while the line end closing the text, as in
  // the case before, adds none.
  EXPECT_EQ(MemoLines("a\r\n\r\nb\nc"), (std::vector<std::string>{"a", "", "b", "c"}));
}

class FillTemplateTest : public ::testing::Test {
 protected:
  // Leaves t.htm in the folder, so a test can read the same template again by another route. The
  // context is new for each call, but messages and progress values pile up over the whole test.
  std::string Fill(const std::string& bytes, const ReplacementList& list) {
    WriteFile(dir_ / "t.htm", bytes);
    OutputContext ctx(prompter_, &progress_);
    FillTemplate(ctx, dir_ / "t.htm", dir_ / "out.htm", list);
    return ReadFile(dir_ / "out.htm");
  }
  TempFolder dir_;
  RecordingPrompter prompter_;
  RecordingProgress progress_;
};

// Unlike TemplateTextWhole, a lone LF does not split here. The literal with \x1A is written in two
// parts because the c after it would otherwise count as another hex digit.
TEST_F(FillTemplateTest, LineEndsOfTheTemplate) {
  const ReplacementList none;
  EXPECT_EQ(Fill("one\r\ntwo", none), "one\r\ntwo\r\n");
  EXPECT_EQ(Fill("one\rtwo\r", none), "one\r\ntwo\r\n");
  EXPECT_EQ(Fill("", none), "");
  EXPECT_EQ(Fill("\r\n\r\n", none), "\r\n\r\n");
  // A lone LF stays inside its line.
  EXPECT_EQ(Fill("a\nb\r\nc", none), "a\nb\r\nc\r\n");
  // 0x1A ends the template.
  EXPECT_EQ(Fill("a\r\nb\x1A" "c\r\n", none), "a\r\nb\r\n");
  EXPECT_TRUE(prompter_.messages.empty());
}

// The notice that build-templates.js puts on the first line reaches no page,
// filled line by line or read whole; any other comment, or the notice on a
// later line, stays.
TEST_F(FillTemplateTest, TheGeneratedNoticeOnTheFirstLineIsDropped) {
  const std::string notice = std::string(kGeneratedNotice) + " from scripts/shop/texts.js -->";
  // A lone LF does end the notice line, although elsewhere in FillTemplate it stays inside its
  // line. A template holding nothing but the notice gives an empty page, not a blank line.
  const struct {
    std::string bytes, page;
  } cases[] = {
      {notice + "\r\n<p>%%X%%</p>\r\n", "<p>x</p>\r\n"},
      {notice + "\n<p>lf</p>", "<p>lf</p>\r\n"},
      {notice + "\r<p>cr</p>", "<p>cr</p>\r\n"},
      {notice, ""},
      {"<!-- the trader's comment -->\r\n<p>%%X%%</p>", "<!-- the trader's comment -->\r\n<p>x</p>\r\n"},
      {"<p>%%X%%</p>\r\n" + notice + "\r\n", "<p>x</p>\r\n" + notice + "\r\n"},
  };
  const ReplacementList list = Pairs({{"%%X%%", "x"}});
  for (const auto& c : cases) {
    // Has to come first: it writes the t.htm that ReadTemplateWhole opens below.
    EXPECT_EQ(Fill(c.bytes, list), c.page) << c.bytes;
    OutputContext ctx(prompter_, nullptr);
    std::string whole;
    ASSERT_TRUE(ReadTemplateWhole(ctx, dir_ / "t.htm", whole));
    EXPECT_EQ(FillText(whole, list), c.page) << c.bytes;
  }
}

TEST_F(FillTemplateTest, PlaceholdersAreFoundWithinOneLineOnly) {
  const ReplacementList list = Pairs({{"%%AB%%", "x"}, {"%%C%%", "y\r\nz"}});
  // The placeholder broken by CRLF stays as it is. The last two share one line, as only LF lies
  // between them, and the CRLF inside the value of %%C%% reaches the page unchanged.
  EXPECT_EQ(Fill("%%A\r\nB%% %%AB%%\r\n%%C%%\n%%AB%%", list), "%%A\r\nB%% x\r\ny\r\nz\nx\r\n");
}

TEST_F(FillTemplateTest, OutputCarriesTheTemplateTimesAndProgressEndsAtZero) {
  WriteFile(dir_ / "t.htm", "l1\r\nl2\r\nl3\r\nl4\r\n");
  FileTimes old;
  old.access = {1000000000, 0};
  old.modification = {1100000000, 500};
  ASSERT_TRUE(SetFileTimes(dir_ / "t.htm", old));
  OutputContext ctx(prompter_, &progress_);
  FillTemplate(ctx, dir_ / "t.htm", dir_ / "out.htm", {});
  FileTimes got;
  ASSERT_TRUE(GetFileTimes(dir_ / "out.htm", got));
  EXPECT_EQ(got.modification.tv_sec, 1100000000);
  EXPECT_EQ(got.modification.tv_nsec, 500);
  EXPECT_EQ(got.access.tv_sec, 1000000000);
  // Four lines of equal length give steps of 25, and the closing value is 0 rather than 100.
  EXPECT_EQ(progress_.values, (std::vector<int>{0, 25, 50, 75, 0}));
  EXPECT_EQ(ctx.counts.pages, 1);
}

TEST_F(FillTemplateTest, FailuresAreReportedAndNothingIsWrittenForAMissingTemplate) {
  OutputContext ctx(prompter_, &progress_);
  // Old content makes the check sharper: a missing template must leave an existing page untouched,
  // not empty it.
  WriteFile(dir_ / "out.htm", "old");
  FillTemplate(ctx, dir_ / "missing.htm", dir_ / "out.htm", {});
  EXPECT_EQ(ReadFile(dir_ / "out.htm"), "old");
  WriteFile(dir_ / "t.htm", "x");
  FillTemplate(ctx, dir_ / "t.htm", dir_ / "nofolder/out.htm", {});
  // Stops the test on a wrong count, since the lines below index both messages.
  ASSERT_EQ(prompter_.messages.size(), 2u);
  EXPECT_EQ(prompter_.messages[0].text,
            "The file " + (dir_ / "missing.htm") + " could not be copied, because the source file could not be opened!");
  EXPECT_EQ(prompter_.messages[1].text, "The file " + (dir_ / "t.htm") +
                                            " could not be copied, because the destination file " +
                                            (dir_ / "nofolder/out.htm") + " could not be created!");
  for (const auto& m : prompter_.messages) {
    EXPECT_EQ(m.caption, "Error");
    EXPECT_EQ(m.icon, MessageIcon::Information);
  }
  EXPECT_EQ(progress_.values.back(), 0);
}

TEST(AddCommonPairsTest, SevenDesignPairsInOrderWithBothLinkForms) {
  ShopProject p;
  // Colour numbers hold red in the lowest byte, so the bytes swap on the way to HTML: 16754350 is
  // 0xFFA6AE and becomes #AEA6FF, and 52479 is 0x00CCFF and becomes #FFCC00.
  p.WindowColor.SetValue(15658734);
  p.LeftFrameColor.SetValue(16754350);
  p.MenuColor.SetValue(52479);
  p.BorderColor.SetValue(0);
  p.ContentColor.SetValue(0xFFFFFF);
  p.WaehrED = "EUR";
  ReplacementList list;
  AddCommonPairs(list, p, true);
  EXPECT_EQ(list.Placeholders, (std::vector<std::string>{"%%GRAU%%", "%%BLAU%%", "%%GELB%%", "%%RAND%%",
                                                          "%%BKGND%%", "%%CURR%%", "%%AGBSLINK%%"}));
  // With the terms page not switched on, %%AGBSLINK%% is still listed with an empty value, so
  // filling removes it from the page.
  EXPECT_EQ(list.Values, (std::vector<std::string>{"#EEEEEE", "#AEA6FF", "#FFCC00", "#000000", "#FFFFFF", "EUR", ""}));
  p.UseAGBSCheck = true;
  list.Clear();
  AddCommonPairs(list, p, true);
  EXPECT_EQ(list.Values[6], "<a href=\"agbs.htm\" class=\"MENU\">General trading conditions</a><br>");
  list.Clear();
  AddCommonPairs(list, p, false);
  // This form leaves %%PATH%% in the link. As FillText works pair by pair, a %%PATH%% pair fills
  // it only if added after these.
  EXPECT_EQ(list.Values[6], "<a href=\"%%PATH%%agbs.htm\" class=\"MENU\">General trading conditions</a><br>");
}

}  // namespace
}  // namespace marlevo
