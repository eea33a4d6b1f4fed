// marlevo --export-csv and --import-csv end to end: a project saved to a
// temporary folder, the real program run on it, the files checked.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/CatalogCsv.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "tests/support/CliRun.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::RunResult;
std::string Read(const fs::path& path) { return testing::ReadBytes(path); }
void Write(const fs::path& path, const std::string& bytes) { testing::WriteBytes(path, bytes); }

// Gives each test a temporary folder and a small project: one category with one product. Save
// writes it to shop.shp, and the import tests read that file back to see what the program left on
// disk.
class CsvCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-csvcli-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    project_.CaptionEd = "My caption";
    project_.WaehrED = "EUR";
    CatalogNode* shirts = project_.TreeView1.Root()->AddChild("Shirts", kCategory);
    // The product is inactive, yet the export must still contain it and count it.
    CatalogNode* tee = shirts->AddChild("Tee", kInactiveProduct);
    tee->Product = project_.NewProductRecord();
    // A line break inside a text checks that the quoted field carries it through unchanged.
    tee->Product->Description = "two\r\nlines";
    tee->Product->Price = 12.5;
    ProductProperty* size = tee->Product->Properties.Add();
    size->Name = "Size";
    size->Values = "S,M";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Save() { ASSERT_TRUE(savefile(project_, (dir_ / "shop.shp").string(), nullptr).ok()); }

  // The locale is a parameter because it decides how prices are written and read: a point under C,
  // a comma under de_DE.UTF-8.
  RunResult Marlevo(const std::string& args, const std::string& locale = "C") {
    return testing::RunInFolder(dir_, "env LC_ALL=" + locale + " '" + MARLEVO_EXE + "' " + args);
  }

  fs::path dir_;
  ShopProject project_;
};

TEST_F(CsvCommandsTest, ExportWritesTheCatalogueInTheLocalesSeparator) {
  Save();
  const std::string before = Read(dir_ / "shop.shp");
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    SCOPED_TRACE(locale);
    const RunResult r = Marlevo("--export-csv shop.shp out.csv", locale);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Exported 1 category and 1 product to out.csv\n");
    // The price 12.5 must read 12.50 or 12,50. The semicolon between the fields is the same in
    // both locales, so a decimal comma does not split a field.
    const std::string sep = std::string(locale) == "C" ? "." : ",";
    // The first GroupUP closes Shirts and the second closes the root, so one category gives two of
    // them. The property follows the prices as a pair of name and values.
    EXPECT_EQ(Read(dir_ / "out.csv"),
              "\"Group\";\"Shirts\"\r\n"
              "\"Product\";\"Tee\";\"two\r\nlines\";\"\";\"\";\"\";\"\";\"12" + sep + "50\";\"0" + sep + "00\";"
              "\"Size\";\"S,M\"\r\n"
              "\"GroupUP\"\r\n\"GroupUP\"\r\n");
  }
  EXPECT_EQ(Read(dir_ / "shop.shp"), before);
}

TEST_F(CsvCommandsTest, ImportReplacesTheCatalogueAndKeepsTheRestOfTheProject) {
  Save();
  // The input is looser than an export: 19 has no decimals, Card has nothing but a name, and the
  // root's GroupUP is absent. The comparison below shows them completed as 19,00, as empty fields
  // with 0,00 prices, and with the last GroupUP.
  Write(dir_ / "in.csv",
        "\"Group\";\"Mugs\"\r\n\"Product\";\"Big mug\";\"line 1\r\nline 2\";\"short\";\"M-1\";\"d.jpg\";\"p.jpg\";"
        "\"3,25\";\"19\";\"Colour\";\"red,blue\"\r\n\"GroupUP\"\r\n\"Product\";\"Card\"\r\n");
  const RunResult r = Marlevo("--import-csv in.csv shop.shp", "de_DE.UTF-8");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Imported 1 category and 2 products into shop.shp\n");

  ShopProject loaded;
  // Reading into a fresh project makes sure that the values checked come from the file and not
  // from project_.
  ASSERT_TRUE(openfile(loaded, (dir_ / "shop.shp").string(), nullptr).ok());
  EXPECT_EQ(loaded.CaptionEd, "My caption");
  EXPECT_EQ(loaded.WaehrED, "EUR");
  // The file now holds exactly the imported catalogue.
  EXPECT_EQ(CatalogToCsv(loaded.TreeView1, ','),
            "\"Group\";\"Mugs\"\r\n\"Product\";\"Big mug\";\"line 1\r\nline 2\";\"short\";\"M-1\";\"d.jpg\";"
            "\"p.jpg\";\"3,25\";\"19,00\";\"Colour\";\"red,blue\"\r\n\"GroupUP\"\r\n"
            "\"Product\";\"Card\";\"\";\"\";\"\";\"\";\"\";\"0,00\";\"0,00\"\r\n\"GroupUP\"\r\n");
  // Card is the root's second child because its row follows the GroupUP of Mugs. The rows have no
  // field for the kind, and an imported product comes in active.
  EXPECT_EQ(loaded.TreeView1.Root()->Children[1]->Kind, kActiveProduct);
  // No temporary file of the safe save is left behind.
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(CsvCommandsTest, FilesThatCannotBeOpenedOrCreatedFailWithTheMessageAndStatusOne) {
  Save();
  const std::string before = Read(dir_ / "shop.shp");

  RunResult r = Marlevo("--import-csv missing.csv shop.shp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marlevo: Error: Error: could not open file!\n");
  EXPECT_EQ(r.out, "");
  // A failed import must leave the project byte for byte as it was.
  EXPECT_EQ(Read(dir_ / "shop.shp"), before);

  // The single quotes keep the path with its spaces one argument. The missing folder is not
  // created for the export.
  r = Marlevo("--export-csv shop.shp 'no such folder/out.csv'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marlevo: Error: Error: could not create file!\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(CsvCommandsTest, AProjectThatCannotBeReadIsAUsageFailure) {
  // This file exists, so the second command below has just the project missing.
  Write(dir_ / "in.csv", "Group;A\r\n");
  for (const char* args : {"--export-csv missing.shp out.csv", "--import-csv in.csv missing.shp"}) {
    SCOPED_TRACE(args);
    const RunResult r = Marlevo(args);
    // Status 2 tells a project that cannot be read from a CSV file that cannot be opened or
    // created, which gives 1 in the test above.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("marlevo: Error: "), std::string::npos) << r.err;
    // An import must not create the project that it failed to find.
    EXPECT_FALSE(fs::exists(dir_ / "missing.shp"));
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
  }
}

// A command reads the template folder's texts and logo picture only where
// the project file lacks them (what it read shows in the files' access
// times), and a file that ends before its trading-conditions text gets the
// template's, as in the window.
TEST_F(CsvCommandsTest, CommandsReadTheTemplateTextsOnlyWhereTheFileLacksThem) {
  const fs::path templates = dir_ / "templates";
  fs::create_directories(templates);
  const char* names[] = {"willkommen.htm", "kontakt.htm", "agbs.htm", "logo.jpg"};
  Write(templates / "willkommen.htm", "Welcome\n");
  Write(templates / "kontakt.htm", "Contact\n");
  Write(templates / "agbs.htm", "The template's conditions\n");
  fs::copy_file(fs::path(MARLEVO_SOURCE_DIR) / "template" / "logo.jpg", templates / "logo.jpg");
  // Returns the access time in whole seconds: 1 is the mark set by markUnread, and a read since
  // then shows as a far later time.
  auto accessed = [&](const char* name) {
    struct stat st {};
    ::stat((templates / name).c_str(), &st);
    return st.st_atim.tv_sec;
  };
  // Sets the access time to second 1 and leaves the modification time alone. The mark is then
  // older than the modification, so a file system that updates access times sparingly (relatime)
  // still records the next read.
  auto markUnread = [&] {
    const struct timespec times[2] = {{1, 0}, {0, UTIME_OMIT}};
    for (const char* name : names) ASSERT_EQ(::utimensat(AT_FDCWD, (templates / name).c_str(), times, 0), 0);
  };
  // Access times must be kept here for the check to mean anything.
  markUnread();
  (void)Read(templates / "kontakt.htm");
  // If the mark survived a read, the checks below would pass whatever the program did, so the test
  // is skipped.
  if (accessed("kontakt.htm") == 1) GTEST_SKIP() << "the file system keeps no access times";

  project_.PathEd = "https://end.example/";
  project_.Memo3 = "The file's own conditions";
  Save();
  markUnread();
  RunResult r = Marlevo("--export-csv shop.shp out.csv --templates templates");
  EXPECT_EQ(r.status, 0) << r.err;
  r = Marlevo("--import-csv out.csv shop.shp --templates templates");
  EXPECT_EQ(r.status, 0) << r.err;
  // Checked after both commands, so a read by either one shows.
  for (const char* name : names) EXPECT_EQ(accessed(name), 1) << name << " was read";
  ShopProject loaded;
  ASSERT_TRUE(openfile(loaded, (dir_ / "shop.shp").string(), nullptr).ok());
  EXPECT_EQ(loaded.Memo3, "The file's own conditions");

  // The same project cut right after the web address, before the conditions.
  const std::string whole = Read(dir_ / "shop.shp");
  // The address also serves as a marker: the cut below relies on the conditions being stored
  // behind it in the file.
  const size_t address = whole.find("https://end.example/");
  ASSERT_NE(address, std::string::npos);
  // Keeps the file up to and including the 20 characters of the address.
  Write(dir_ / "short.shp", whole.substr(0, address + std::string("https://end.example/").size()));
  r = Marlevo("--import-csv out.csv short.shp --templates templates");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(openfile(loaded, (dir_ / "short.shp").string(), nullptr).ok());
  // The line break at the end of agbs.htm is not part of the loaded text.
  EXPECT_EQ(loaded.Memo3, "The template's conditions");
}

}  // namespace
}  // namespace marlevo
