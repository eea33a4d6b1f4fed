// Helpers of the page tests: a prompter that records what it was asked and
// answers from a script, and a small catalogue of three levels.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/Prompter.h"
#include "project/ShopProject.h"

namespace marlevo::testing {

struct Asked {
  std::string text, caption;
  MessageIcon icon;
  MessageButtons buttons;
};

class RecordingPrompter : public Prompter {
 public:
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    asked.push_back({text, caption, icon, buttons});
    if (answers.empty()) return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    const MessageAnswer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<Asked> asked;
  std::deque<MessageAnswer> answers;  // then OK (No for Yes/No questions)
};

// Products > Tea (Green, Black inactive, Herbal > Mint) and Coffee, one loose product.
struct ThreeLevels {
  CatalogNode *tea, *green, *black, *herbal, *mint, *coffee, *loose;
  explicit ThreeLevels(ShopProject& p) {
    p.TreeView1.Clear("Products");
    CatalogNode* root = p.TreeView1.Root();
    auto product = [&p](CatalogNode* parent, const char* name, uint8_t kind) {
      CatalogNode* n = parent->AddChild(name, kind);
      n->Product = p.NewProductRecord();
      n->Product->Price = 4.5;
      return n;
    };
    tea = root->AddChild("Tea", kCategory);
    green = product(tea, "Green", kActiveProduct);
    green->Product->Properties.Add()->Name = "Size";
    green->Product->Properties[0].Values = "S,M,L";
    black = product(tea, "Black", kInactiveProduct);
    herbal = tea->AddChild("Herbal", kCategory);
    mint = product(herbal, "Mint", kActiveProduct);
    coffee = root->AddChild("Coffee", kCategory);
    loose = product(root, "Loose leaf", kActiveProduct);
  }
};

}  // namespace marlevo::testing
