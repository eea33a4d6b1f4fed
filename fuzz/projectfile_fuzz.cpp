// links: marlevo_project
// Reads arbitrary bytes as a project file. Beyond "no crash, no unbounded
// allocation": a file that loads writes bytes that load again, and writing
// those once more gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "project/ProjectFile.h"

using namespace marlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShopProject project;
  const ProjectFileResult result =
      ReadProjectFromMemory(project, std::string_view(reinterpret_cast<const char*>(data), size), nullptr);
  if (project.Loading) std::abort();
  if (!result.ok()) {
    if (result.message.empty()) std::abort();
    return 0;
  }
  const std::string written = SerializeProject(project, nullptr);
  ShopProject again;
  if (!ReadProjectFromMemory(again, written, nullptr).ok()) std::abort();
  if (SerializeProject(again, nullptr) != written) std::abort();
  return 0;
}
