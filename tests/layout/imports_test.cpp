// The folders' include arrows point one way: windows -> core -> platform and
// imagelib. Each core folder has a layer; a file may include its own folder
// and the folders of lower layers, never a folder of its own layer or above,
// and a core file never includes a window folder (ui/) or Qt. A window in
// X/ui/ may also use the windows of lower layers; app/ui/ may use them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The layers, lowest first. Folders of one layer know nothing of each other.
const std::map<std::string, int> kLayers = {
    {"platform", 0},  {"imagelib", 1}, {"installer", 1}, {"pictures", 2}, {"project", 3},
    {"logo", 4},      {"generator", 5}, {"exchange", 6},  {"publish", 6},  {"orders", 7},
    {"app", 8},
};

// Program entries and tools, which pick the window or the command line and
// so may include anything of their program.
bool IsEntry(const std::string& path) {
  return path == "app/main.cpp" || path.rfind("app/tools/", 0) == 0 || path.rfind("installer/main/", 0) == 0 ||
         path.rfind("installer/uninstall/", 0) == 0 || path.rfind("installer/tools/", 0) == 0;
}

bool IsWindow(const std::string& path) { return path.find("/ui/") != std::string::npos; }
std::string TopFolder(const std::string& path) { return path.substr(0, path.find('/')); }

struct SourceFile {
  std::string path;  // relative to the source folder
  std::string text;
};

// What is wrong with the includes of `file`, one line each.
std::vector<std::string> Violations(const SourceFile& file) {
  std::vector<std::string> found;
  if (IsEntry(file.path)) return found;
  const std::string from = TopFolder(file.path);
  const auto fromLayer = kLayers.find(from);
  if (fromLayer == kLayers.end()) return {file.path + ": the folder " + from + " has no layer in kLayers"};
  const bool window = IsWindow(file.path);
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::istringstream lines(file.text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string target = m[2];
    if (m[1] == "<") {
      if (!window && target.size() > 1 && target[0] == 'Q' && std::isupper(static_cast<unsigned char>(target[1])))
        found.push_back(file.path + ": a core file includes Qt (" + target + ")");
      continue;
    }
    const std::string to = TopFolder(target);
    const auto toLayer = kLayers.find(to);
    if (toLayer == kLayers.end() || target.find('/') == std::string::npos) continue;  // not one of ours
    if (!window && IsWindow(target)) {
      found.push_back(file.path + ": a core file includes the window folder of " + target);
      continue;
    }
    if (to == from) continue;
    if (from == "app" && window) continue;  // the main window sits above every folder
    if (toLayer->second >= fromLayer->second)
      found.push_back(file.path + ": " + from + " includes " + target + ", which is not below it");
  }
  return found;
}

// Every source file of the programs.
std::vector<SourceFile> ProgramSources() {
  std::vector<SourceFile> files;
  const fs::path root = MARLEVO_SOURCE_DIR;
  for (const auto& [folder, layer] : kLayers) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      files.push_back({fs::relative(entry.path(), root).string(), text.str()});
    }
  }
  return files;
}

TEST(Imports, EveryIncludeOfTheProgramsRunsDown) {
  const std::vector<SourceFile> files = ProgramSources();
  ASSERT_GT(files.size(), 100u);
  for (const SourceFile& f : files)
    for (const std::string& v : Violations(f)) ADD_FAILURE() << v;
}

// Every source folder holding code has a layer, so that a new one cannot go unchecked.
TEST(Imports, EverySourceFolderHasALayer) {
  const fs::path root = MARLEVO_SOURCE_DIR;
  const std::vector<std::string> notPrograms = {"tests", "bench", "fuzz", "examples", "build", "cmake", "scripts",
                                                "template", "help"};
  for (const auto& entry : fs::directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0) continue;
    if (std::find(notPrograms.begin(), notPrograms.end(), name) != notPrograms.end()) continue;
    bool code = false;
    for (const auto& f : fs::recursive_directory_iterator(entry.path()))
      if (f.path().extension() == ".cpp" || f.path().extension() == ".h") code = true;
    if (code) EXPECT_TRUE(kLayers.count(name)) << name << "/ holds code but has no layer in kLayers";
  }
}

// The check itself, on one-line files: what it must refuse and what it must let pass.
TEST(Imports, TheCheckRefusesEveryArrowThatRunsUpOrSideways) {
  const struct {
    const char* path;
    const char* include;
    bool allowed;
  } cases[] = {
      {"project/ShopProject.cpp", "#include \"platform/Files.h\"", true},
      {"project/ShopProject.cpp", "#include \"project/Colours.h\"", true},
      {"project/ui/NewServerForm.cpp", "#include \"generator/BuildState.h\"", false},  // a window above its folder
      {"project/ui/NewServerForm.cpp", "#include \"pictures/ui/ViewPicForm.h\"", true},
      {"logo/ui/LogoPage.cpp", "#include \"app/widgets/HtmlColorComboBox.h\"", false},
      {"logo/ui/LogoPage.cpp", "#include \"project/ui/HtmlColorComboBox.h\"", true},
      {"exchange/CatalogCsv.cpp", "#include \"generator/TextConversions.h\"", true},  // generator is below
      {"generator/ItemList.cpp", "#include \"exchange/CatalogCsv.h\"", false},        // exchange is above
      {"exchange/CatalogCsv.cpp", "#include \"publish/Publisher.h\"", false},         // one layer, sideways
      {"generator/ShopBuilder.cpp", "#include \"generator/ui/PaymentOptionBox.h\"", false},  // core -> window
      {"generator/ShopBuilder.cpp", "#include <QString>", false},
      {"generator/ui/PaymentOptionBox.cpp", "#include <QComboBox>", true},
      {"app/cli/CommandLine.cpp", "#include \"app/ui/MainForm.h\"", false},
      {"app/cli/CommandLine.cpp", "#include \"publish/Publisher.h\"", true},
      {"app/ui/MainForm.cpp", "#include \"publish/ui/PublishBox.h\"", true},
      {"app/main.cpp", "#include \"app/ui/RunWindow.h\"", true},
      {"platform/Files.cpp", "#include \"imagelib/ImageRecord.h\"", false},
      {"installer/Procedure.cpp", "#include \"imagelib/ImageRecord.h\"", false},
      {"orders/OrderFetch.cpp", "#include \"publish/Transport.h\"", true},
      {"publish/Publisher.cpp", "#include \"orders/OrderBook.h\"", false},
      {"shipping/Label.cpp", "#include \"platform/Files.h\"", false},  // a folder without a layer
  };
  for (const auto& c : cases)
    EXPECT_EQ(Violations({c.path, std::string(c.include) + "\n"}).empty(), c.allowed) << c.path << ": " << c.include;
}

}  // namespace
