/*
 * Checks the parser of the installer's list file and the function that reads that file from a
 * folder. The tests build the bytes of a list from helper lines, often breaking one rule at a
 * time, and look at the result of ParseInstallList or at the fields it fills. A list is a fixed
 * header line, a fixed second line, title, folder, group, an unused line and a count, followed by
 * two lines for an entry: file name and action. Something must still follow the line end of the
 * last action, which is why many lists here finish with an empty line.
 */
#include "installer/InstallList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/installer/sandbox_support.h"

namespace marlevo::installer {
namespace {

using testing::ListFile;
using testing::ListHead;

// Takes the first list by value, so the caller's copy stays unchanged and the result can be moved
// out.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A list of one entry followed by `tail` (appended raw, after the Action's CR LF).
std::string OneEntry(const std::string& fileName, const std::string& action, const std::string& tail = "\r\n") {
  // ListFile ends the lines it is given with CR LF, so an empty tail leaves the file ending right
  // after the action's line end, which the parser refuses.
  return ListFile(Concat(ListHead("1"), {fileName, action})) + tail;
}

// The complete bytes of a list and whether the parser must accept them. The name becomes part of
// the test name.
struct LayoutCase {
  const char* name;
  std::string bytes;
  bool ok;
};

class ListLayout : public ::testing::TestWithParam<LayoutCase> {};

// Looks at the return value alone; the contents of an accepted list are checked by the ListFields
// tests.
TEST_P(ListLayout, AcceptsOrRefuses) {
  InstallList list;
  EXPECT_EQ(ParseInstallList(GetParam().bytes, list), GetParam().ok);
}

// Held as std::string so that the cases can join them with literals and spell out every line end
// themselves.
const std::string kHeader = std::string(kListHeader);
const std::string kSecond = std::string(kListSecondLine);

// The rules behind the cases: a CR ends a line with or without LF, but a bare LF does not, so a
// file with LF alone is one long line. The byte 0x1A ends the text wherever it stands; placed
// directly after the last entry it leaves nothing behind that entry, and the list is refused
// although line ends follow the mark. Paths are refused when a whole component is \"..\" or when
// they start at the root, while names such as \"..notes\" or \"b..\" pass. The lambda supplies
// test names, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListLayout,
    ::testing::Values(
        LayoutCase{"NoEntriesEndingAtTheCount", ListFile(ListHead("0")), true},
        LayoutCase{"NoEntriesCountWithoutLineEnd", kHeader + "\r\n" + kSecond + "\r\nT\r\nF\r\nG\r\n\r\n0", true},
        LayoutCase{"HeaderInOtherCase", "BRISKO TANDREL 2.0 - INSTALL.LOG\r\n" + kSecond + "\r\nT\r\nF\r\nG\r\n\r\n0\r\n", false},
        LayoutCase{"HeaderWithTrailingBlank", kHeader + " \r\n" + kSecond + "\r\nT\r\nF\r\nG\r\n\r\n0\r\n", false},
        LayoutCase{"SecondLineInUtf8", kHeader + "\r\nNicht ver\xC3\xA4ndern, nicht l\xC3\xB6schen!\r\nT\r\nF\r\nG\r\n\r\n0\r\n", false},
        LayoutCase{"BareLineFeeds", kHeader + "\n" + kSecond + "\nT\nF\nG\n\n0\n", false},
        LayoutCase{"CarriageReturnsAlone", kHeader + "\r" + kSecond + "\rT\rF\rG\r\r1\ra.txt\rNEIN!\r\r", true},
        LayoutCase{"UnusedLineEmpty", kHeader + "\r\n" + kSecond + "\r\nT\r\nF\r\nG\r\n\r\n0\r\n", true},
        LayoutCase{"UnusedLineMissing", kHeader + "\r\n" + kSecond + "\r\nT\r\nF\r\nG\r\n", false},
        LayoutCase{"CountMissing", kHeader + "\r\n" + kSecond + "\r\nT\r\nF\r\nG\r\nx\r\n", false},
        LayoutCase{"EmptyFile", "", false},
        LayoutCase{"LastActionEndsTheFile", ListFile(ListHead("1")) + "a.txt\r\nNEIN!", false},
        LayoutCase{"LastActionWithLineEndEndsTheFile", OneEntry("a.txt", "NEIN!", ""), false},
        LayoutCase{"OneMoreEmptyLine", OneEntry("a.txt", "NEIN!", "\r\n"), true},
        LayoutCase{"TextAfterLastEntryWithoutLineEnd", OneEntry("a.txt", "NEIN!", "x"), true},
        LayoutCase{"EndMarkRightAfterLastEntry", OneEntry("a.txt", "NEIN!", "\x1A\r\n\r\n"), false},
        LayoutCase{"EndMarkAfterTheEmptyLine", OneEntry("a.txt", "NEIN!", "\r\n\x1A garbage"), true},
        LayoutCase{"EndMarkInsideTheHeadLines", kHeader + "\r\n" + kSecond + "\r\nT\x1A\r\nF\r\nG\r\n\r\n0\r\n", false},
        LayoutCase{"FileNameIsTheLastLine", ListFile(Concat(ListHead("1"), {})) + "a.txt", false},
        LayoutCase{"FewerEntriesThanCounted", ListFile(Concat(ListHead("2"), {"a.txt", "NEIN!"})) + "\r\n", false},
        LayoutCase{"EntryLinesMayBeEmpty", OneEntry("", ""), true},
        // Anything that could put a file outside its folder refuses the list.
        LayoutCase{"FileNameClimbsOut", OneEntry("..\\evil.sh", "NEIN!"), false},
        LayoutCase{"FileNameClimbsOutDeeper", OneEntry("a\\..\\..\\evil.sh", "NEIN!"), false},
        LayoutCase{"FileNameClimbsWithSlashes", OneEntry("a/../../evil.sh", "NEIN!"), false},
        LayoutCase{"FileNameAbsoluteBackslash", OneEntry("\\etc\\passwd", "NEIN!"), false},
        LayoutCase{"FileNameAbsoluteSlash", OneEntry("/etc/passwd", "NEIN!"), false},
        LayoutCase{"FileNameDotsInAName", OneEntry("..notes\\a..b\\.\\c.txt", "NEIN!"), true},
        LayoutCase{"ActionClimbsOut", OneEntry("tool.exe", "..\\..\\autostart\\Tool"), false},
        LayoutCase{"GroupClimbsOut", ListFile(ListHead("0", "Marlevo", "..\\..\\..\\.config\\autostart")), false},
        LayoutCase{"FolderClimbsOut", ListFile(ListHead("0", "C:\\Programme\\..\\..\\etc")), false}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// A count line, whether it is accepted, and its value; the count is 0 for refused lines.
struct CountCase {
  const char* text;
  bool ok;
  uint16_t count;
};

// Counts run from 0 to 200, in decimal or in hexadecimal after $ or 0x: $c8 is 200 and passes, $C9
// is 201 and fails. Leading blanks are allowed, trailing ones and tabs are not. 65539 and -65535
// would become 3 and 1 if cut to 16 bits, so the range must be checked before narrowing.
TEST(ListCount, AcceptedNotationsAndLimits) {
  const CountCase cases[] = {
      {"0", true, 0},       {"3", true, 3},        {"   3", true, 3},      {"+3", true, 3},     {"-0", true, 0},
      {"$3", true, 3},      {"0x3", true, 3},      {"0X3", true, 3},      {"$c8", true, 200},  {"0xC8", true, 200},
      {"200", true, 200},   {"003", true, 3},      {"", false, 0},        {" ", false, 0},     {"three", false, 0},
      {"3 ", false, 0},     {"3.0", false, 0},     {"$", false, 0},       {"0x", false, 0},    {"-1", false, 0},
      {"201", false, 0},    {"$C9", false, 0},     {"65536", false, 0},   {"65539", false, 0}, {"-65535", false, 0},
      {"99999999999999999999999", false, 0},       {"\t3", false, 0},     {"3a", false, 0},    {"$3g", false, 0},
  };
  for (const CountCase& c : cases) {
    std::vector<std::string> lines = ListHead(c.text);
    // Adds as many entries as the line announces, because a list with fewer entries than counted
    // is refused for that reason alone.
    for (int i = 0; i < c.count; ++i) {
      lines.push_back("file" + std::to_string(i) + ".txt");
      lines.push_back("NEIN!");
    }
    // The empty line that must follow the last action; without it the accepted counts above 0
    // would fail.
    lines.push_back("");
    InstallList list;
    EXPECT_EQ(ParseInstallList(ListFile(lines), list), c.ok) << "count line \"" << c.text << "\"";
    if (c.ok) {
      EXPECT_EQ(list.count, c.count) << c.text;
      EXPECT_EQ(list.entries.size(), c.count) << c.text;
    }
  }
}

// Texts are stored as written: backslashes stay in file names and \"nein!\" keeps its lower case,
// which matters later because the marker is recognised in capitals.
TEST(ListFields, ReadInFileOrder) {
  InstallList list;
  ASSERT_TRUE(ParseInstallList(ListFile(Concat(ListHead("3"), {"marlevo.exe", "Marlevo", "help\\manual.pdf", "nein!",
                                                                "uninst.exe", "DEINST!", ""})),
                               list));
  EXPECT_EQ(list.ProductTitle, "Marlevo 1.5");
  EXPECT_EQ(list.FolderName, "Marlevo");
  EXPECT_EQ(list.GroupName, "Marlevo");
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].FileName, "marlevo.exe");
  EXPECT_EQ(list.entries[0].Action, "Marlevo");
  EXPECT_EQ(list.entries[1].FileName, "help\\manual.pdf");
  EXPECT_EQ(list.entries[1].Action, "nein!");
  EXPECT_EQ(list.entries[2].Action, "DEINST!");
}

TEST(ListFields, FolderPrefixRule) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Programme\\Marlevo", "Marlevo"},      {"c:\\programme\\Marlevo", "Marlevo"},
      {"C:\\PROGRAMME\\Marlevo", "Marlevo"},      {"D:\\Programme\\Marlevo", "D:\\Programme\\Marlevo"},
      {"C:\\Programs\\Marlevo", "C:\\Programs\\Marlevo"}, {"Marlevo", "Marlevo"},
      {"C:\\Programme\\", ""},                    {"C:\\Programme", "C:\\Programme"},
      {"C:\\Programme\\Brisko\\Marlevo", "Brisko\\Marlevo"}, {"  C:\\Programme\\Marlevo", "  C:\\Programme\\Marlevo"},
  };
  for (const auto& [line, folder] : cases) {
    InstallList list;
    ASSERT_TRUE(ParseInstallList(ListFile(ListHead("0", line)), list)) << line;
    EXPECT_EQ(list.FolderName, folder) << line;
  }
}

TEST(ListFields, LongLinesAreCut) {
  const std::string longName(150, 'n');
  // 98 letters and the five of the marker make 103 characters. An action is cut to 99, so just the
  // N of the marker remains; file names have the same limit and the title line has 215.
  const std::string longAction = std::string(98, 'a') + "NEIN!";
  std::vector<std::string> lines = ListHead("1");
  lines[0] = std::string(300, 't');
  lines.insert(lines.end(), {longName, longAction, ""});
  InstallList list;
  ASSERT_TRUE(ParseInstallList(ListFile(lines), list));
  EXPECT_EQ(list.ProductTitle, std::string(215, 't'));
  EXPECT_EQ(list.entries[0].FileName, std::string(99, 'n'));
  EXPECT_EQ(list.entries[0].Action, std::string(98, 'a') + "N");

  // A title of exactly 215 characters is kept whole. The same list object is used again, so the
  // parser must replace what the first call stored.
  lines = ListHead("0");
  lines[0] = std::string(215, 't');
  ASSERT_TRUE(ParseInstallList(ListFile(lines), list));
  EXPECT_EQ(list.ProductTitle.size(), 215u);
}

// As a bare LF does not end a line, it becomes part of the group name and the count is still found
// in its place.
TEST(ListFields, BareLineFeedStaysInTheLine) {
  InstallList list;
  ASSERT_TRUE(ParseInstallList(ListFile(ListHead("0", "Marlevo", "Shop\nTools")), list));
  EXPECT_EQ(list.GroupName, "Shop\nTools");
}

// The folder path ends in a slash and the file name is Install.log. Reading twice into one list
// must leave the second file's entry at index 0, not append it to the first.
TEST(ReadInstallList, ReadsTheFileBesideTheProgram) {
  testing::TempFolder folder;
  InstallList list;
  EXPECT_FALSE(ReadInstallList(folder.path(), list)) << "no file";

  testing::WriteFile(folder.path() + "Install.log", OneEntry("a.txt", "NEIN!"));
  ASSERT_TRUE(ReadInstallList(folder.path(), list));
  EXPECT_EQ(list.entries.at(0).FileName, "a.txt");

  // Read-only is enough: the installer never writes its list.
  testing::WriteFile(folder.path() + "Install.log", OneEntry("b.txt", "NEIN!"), 0444);
  ASSERT_TRUE(ReadInstallList(folder.path(), list));
  EXPECT_EQ(list.entries.at(0).FileName, "b.txt");
}

// Text behind the end mark would not disturb the parser, so the two megabytes of padding test the
// size limit of the reader.
TEST(ReadInstallList, RefusesWhatCannotBeAList) {
  testing::TempFolder folder;
  InstallList list;
  // A valid list padded far beyond any real one after its end mark.
  testing::WriteFile(folder.path() + "Install.log", ListFile(ListHead("0")) + "\x1A" + std::string(2 << 20, 'x'));
  EXPECT_FALSE(ReadInstallList(folder.path(), list));

  testing::TempFolder other;
  // Writing a file below Install.log makes Install.log itself a folder, which exists under the
  // right name but cannot be read as a list.
  testing::WriteFile(other.path() + "Install.log/inner", "");
  EXPECT_FALSE(ReadInstallList(other.path(), list)) << "a folder named Install.log";
}

}  // namespace
}  // namespace marlevo::installer
