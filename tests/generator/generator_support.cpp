/*
 * Gives the generator tests a self-deleting folder, a fixed shop design and file helpers that keep
 * bytes unchanged. Folder paths end in '/', so callers build file names by plain concatenation.
 */
#include "generator_support.h"

#include "generator/ShopFileList.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace marlevo::testing {

TempFolder::TempFolder() {
  std::string tmpl = (fs::temp_directory_path() / "marlevo-gen-XXXXXX").string();
  // mkdtemp writes the unique name over the X's, so it needs this writable buffer.
  path_ = std::string(mkdtemp(tmpl.data())) + "/";
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // Owner rights come back first, because remove_all cannot empty a folder that a test has locked.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto& e : fs::recursive_directory_iterator(path_, ec))
    if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

void UseTestDesign(ShopProject& p) {
  // The low byte is red: 16754350 is 0xFFA6AE and prints as #AEA6FF.
  p.WindowColor.SetValue(15658734);
  p.LeftFrameColor.SetValue(16754350);
  p.MenuColor.SetValue(52479);
  p.BorderColor.SetValue(0);
  p.ContentColor.SetValue(0xFFFFFF);
  p.WaehrED = "EUR";
}

std::string ReadFile(const std::string& path) {
  // A file that cannot be opened reads as "", like an empty one.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // The build's list of its files is checked by the tests of the list itself.
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().filename() != kShopFileListName) names.push_back(e.path().filename().string());
  // Directory order is unspecified, so sorting makes the lists comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::string TestTemplates() { return std::string(MARLEVO_TEST_DATA) + "/generator/templates/"; }

}  // namespace marlevo::testing
