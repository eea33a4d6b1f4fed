// Shared helpers of the generator tests: a prompter and a progress sink that
// record, a temporary folder, and small file helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ProgressSink.h"
#include "platform/Prompter.h"
#include "platform/ShellOpen.h"
#include "project/ShopProject.h"
#include "tests/support/RecordingOpener.h"

namespace marlevo::testing {

struct Message {
  std::string text, caption;
  MessageIcon icon;
};

class RecordingPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons) override {
    messages.push_back({text, caption, icon});
    return MessageAnswer::Ok;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& m : messages) out.push_back(m.text);
    return out;
  }
  std::vector<Message> messages;
};

class RecordingProgress : public ProgressSink {
 public:
  void SetProStatus(int percent) override { values.push_back(percent); }
  void Pump() override { ++pumps; }
  std::vector<int> values;
  int pumps = 0;
};

// A fresh temporary folder (with a trailing '/'), removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// The design of the test projects: five colours and the currency EUR, and
// the first line that the test templates print for them (up to the value
// of %%AGBSLINK%%).
void UseTestDesign(ShopProject& project);
inline const std::string kDesignLineStart =
    "GRAU=[#EEEEEE] BLAU=[#AEA6FF] GELB=[#FFCC00] RAND=[#000000] BKGND=[#FFFFFF] CURR=[EUR] AGBSLINK=[";

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
// The names of the regular files in a folder, sorted.
std::vector<std::string> FileNames(const std::string& folder);
// The test template folder with a trailing '/'.
std::string TestTemplates();

}  // namespace marlevo::testing
