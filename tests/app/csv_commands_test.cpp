// marlevo --export-csv and --import-csv end to end: a project saved to a
// temporary folder, the real program run on it, the files checked.
#include <gtest/gtest.h>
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

class CsvCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "marlevo-csvcli-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    project_.CaptionEd = "My caption";
    project_.WaehrED = "EUR";
    CatalogNode* shirts = project_.TreeView1.Root()->AddChild("Shirts", kCategory);
    CatalogNode* tee = shirts->AddChild("Tee", kInactiveProduct);
    tee->Product = project_.NewProductRecord();
    tee->Product->Description = "two\r\nlines";
    tee->Product->Price = 12.5;
    ProductProperty* size = tee->Product->Properties.Add();
    size->Name = "Size";
    size->Values = "S,M";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Save() { ASSERT_TRUE(savefile(project_, (dir_ / "shop.shp").string(), nullptr).ok()); }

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
    const std::string sep = std::string(locale) == "C" ? "." : ",";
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
  Write(dir_ / "in.csv",
        "\"Group\";\"Mugs\"\r\n\"Product\";\"Big mug\";\"line 1\r\nline 2\";\"short\";\"M-1\";\"d.jpg\";\"p.jpg\";"
        "\"3,25\";\"19\";\"Colour\";\"red,blue\"\r\n\"GroupUP\"\r\n\"Product\";\"Card\"\r\n");
  const RunResult r = Marlevo("--import-csv in.csv shop.shp", "de_DE.UTF-8");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "Imported 1 category and 2 products into shop.shp\n");

  ShopProject loaded;
  ASSERT_TRUE(openfile(loaded, (dir_ / "shop.shp").string(), nullptr).ok());
  EXPECT_EQ(loaded.CaptionEd, "My caption");
  EXPECT_EQ(loaded.WaehrED, "EUR");
  // The file now holds exactly the imported catalogue.
  EXPECT_EQ(CatalogToCsv(loaded.TreeView1, ','),
            "\"Group\";\"Mugs\"\r\n\"Product\";\"Big mug\";\"line 1\r\nline 2\";\"short\";\"M-1\";\"d.jpg\";"
            "\"p.jpg\";\"3,25\";\"19,00\";\"Colour\";\"red,blue\"\r\n\"GroupUP\"\r\n"
            "\"Product\";\"Card\";\"\";\"\";\"\";\"\";\"\";\"0,00\";\"0,00\"\r\n\"GroupUP\"\r\n");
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
  EXPECT_EQ(Read(dir_ / "shop.shp"), before);

  r = Marlevo("--export-csv shop.shp 'no such folder/out.csv'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "marlevo: Error: Error: could not create file!\n");
  EXPECT_EQ(r.out, "");
}

TEST_F(CsvCommandsTest, AProjectThatCannotBeReadIsAUsageFailure) {
  Write(dir_ / "in.csv", "Group;A\r\n");
  for (const char* args : {"--export-csv missing.shp out.csv", "--import-csv in.csv missing.shp"}) {
    SCOPED_TRACE(args);
    const RunResult r = Marlevo(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("marlevo: Error: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing.shp"));
    EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
  }
}

}  // namespace
}  // namespace marlevo
