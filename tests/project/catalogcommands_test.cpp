/*
 * Drives the catalogue commands on small in-memory projects and checks the tree, the selection,
 * the button states and the modified flag afterwards. Most commands act on the tree's selected
 * node, so the tests select first and then call; the branch commands take their nodes as arguments
 * instead. Questions to the user go through a scripted prompter that answers at once and keeps
 * what it was asked. Raw node pointers are held across moves and detaching, which works because a
 * node keeps its address while its owner changes.
 */
#include "project/CatalogCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace marlevo {
namespace {

// Gives the same answer to each question and records text and caption in order. Icon and buttons
// are checked inside Ask, so a question of the wrong kind fails the test that caused it.
class ScriptedPrompter : public Prompter {
 public:
  explicit ScriptedPrompter(MessageAnswer answer) : answer_(answer) {}
  MessageAnswer Ask(const std::string& text, const std::string& caption, MessageIcon icon,
                    MessageButtons buttons) override {
    asked.push_back({text, caption});
    EXPECT_EQ(icon, MessageIcon::Information);
    EXPECT_EQ(buttons, MessageButtons::OkCancel);
    return answer_;
  }
  std::vector<std::pair<std::string, std::string>> asked;

 private:
  MessageAnswer answer_;
};

// Leaves Vat and Description untouched, so a test can see their defaults in the new product. The
// two properties stand in a fixed order that later checks rely on.
ProductForm Form(const std::string& name) {
  ProductForm f;
  f.Name = name;
  f.Price = 9.5;
  f.Properties = {{"Size", "S,M,L"}, {"Colour", "red,blue"}};
  return f;
}

// One category with one active product. The tree lives inside p, so p has to be declared before
// root, which is initialised from it.
struct Shop {
  ShopProject p;
  CatalogNode* root = p.TreeView1.Root();
  CatalogNode* tea = nullptr;
  CatalogNode* green = nullptr;
  Shop() {
    tea = AddCategory(p);
    tea->Text = "Tea";
    // Adding the category left it selected, and that selection is what puts Green inside Tea.
    green = AddProduct(p, Form("Green"));
  }
};

TEST(CatalogCommands, TargetsOfNewNodes) {
  Shop s;
  // A category was selected: the product went inside it.
  EXPECT_EQ(s.green->Parent, s.tea);
  // A product is selected: the next node is its sibling.
  CatalogNode* black = AddProduct(s.p, Form("Black"));
  EXPECT_EQ(black->Parent, s.tea);
  // New nodes are appended: Black comes after Green although Green was the selected one.
  EXPECT_EQ(s.tea->Children.back().get(), black);
  CatalogNode* sub = AddCategory(s.p);
  // Black, a product, is selected here, so the category becomes its sibling too instead of going
  // below it.
  EXPECT_EQ(sub->Parent, s.tea);
  EXPECT_EQ(sub->Text, "New category");
  EXPECT_EQ(s.p.TreeView1.Selected(), sub);
  // The root selected: children of the root.
  s.p.TreeView1.Select(s.root);
  EXPECT_EQ(AddProduct(s.p, Form("Loose"))->Parent, s.root);
}

TEST(CatalogCommands, NewProductIsActiveWithItsPropertiesInRowOrder) {
  Shop s;
  EXPECT_EQ(s.green->Kind, kActiveProduct);
  EXPECT_EQ(s.green->SelectedIndex(), 3);
  EXPECT_EQ(s.p.TreeView1.Selected(), s.green);
  // An assertion that stops the test, because the next lines index into the list.
  ASSERT_EQ(s.green->Product->Properties.Count(), 2u);
  EXPECT_EQ(s.green->Product->Properties[0].Name, "Size");
  EXPECT_EQ(s.green->Product->Properties[1].Values, "red,blue");
  EXPECT_EQ(s.green->Product->Vat, 0);
  EXPECT_EQ(s.green->Product->Price, 9.5);
}

TEST(CatalogCommands, DeleteAsksWithTheExactTextsAndHonoursCancel) {
  Shop s;
  s.p.TreeView1.Select(s.green);
  ScriptedPrompter cancel(MessageAnswer::Cancel);
  // The return value tells whether something was deleted, so a cancelled question gives false.
  EXPECT_FALSE(DeleteSelected(s.p, cancel));
  ASSERT_EQ(cancel.asked.size(), 1u);
  EXPECT_EQ(cancel.asked[0].first, "You delete the entry \"Green\"!");
  EXPECT_EQ(cancel.asked[0].second, "Delete entry");
  EXPECT_EQ(s.tea->Children.size(), 1u);
  // The name is shown in the prompter's UTF-8.
  s.green->Text = "Gr\xFCn \x80";
  // The node text is Windows-1252, where FC is the u-umlaut and 80 the euro sign. The second
  // question is appended to the same list, hence back() below.
  DeleteSelected(s.p, cancel);
  EXPECT_EQ(cancel.asked.back().first, "You delete the entry \"Gr\u00fcn \u20ac\"!");

  // A category goes with everything below it after one question.
  AddCategory(s.p)->Text = "Inner";
  // The new category Inner is selected, so Deep lands one level further down and the deletion has
  // to cover two levels.
  AddProduct(s.p, Form("Deep"));
  s.p.TreeView1.Select(s.tea);
  ScriptedPrompter ok(MessageAnswer::Ok);
  EXPECT_TRUE(DeleteSelected(s.p, ok));
  ASSERT_EQ(ok.asked.size(), 1u);
  EXPECT_EQ(ok.asked[0].first, "You are going to delete the folder \"Tea\" with all subfolders and entries!");
  EXPECT_EQ(ok.asked[0].second, "Delete folder");
  // The root is not counted, so 0 means that nothing but the root is left.
  EXPECT_EQ(s.p.TreeView1.CountNodes(), 0u);
  // The selected node went away with the branch, so the selection falls back to its parent, here
  // the root.
  EXPECT_EQ(s.p.TreeView1.Selected(), s.root);
  EXPECT_EQ(s.p.CurrentProduct, nullptr);
}

TEST(CatalogCommands, TheRootCannotBeDeletedMovedEditedOrActivated) {
  Shop s;
  s.p.TreeView1.Select(s.root);
  ScriptedPrompter ok(MessageAnswer::Ok);
  EXPECT_FALSE(DeleteSelected(s.p, ok));
  // The refusal comes before the question: this prompter would have said OK, yet it was never
  // asked.
  EXPECT_TRUE(ok.asked.empty());
  EXPECT_FALSE(MoveSelectedUp(s.p));
  EXPECT_FALSE(MoveSelectedDown(s.p));
  EXPECT_FALSE(ActivateSelected(s.p));
  // The button states are worked out from the selection alone. With the root selected, only the
  // two commands that add something below it remain enabled.
  const CatalogButtons b = TreeView1Change(s.p.TreeView1);
  EXPECT_FALSE(b.EditBtn || b.DelBtn || b.MoveUp || b.MoveDown || b.AktivateBtn || b.DeAktivateBtn);
  EXPECT_TRUE(b.NewBtn && b.NewFolderBtn);
  s.root->Text = "Our range";  // renaming in place is allowed for the root
  EXPECT_EQ(s.p.TreeView1.Root()->Text, "Our range");
}

TEST(CatalogCommands, MovesStayAmongSiblingsAndStopAtTheEnds) {
  Shop s;
  CatalogNode* black = AddProduct(s.p, Form("Black"));
  CatalogNode* white = AddProduct(s.p, Form("White"));
  // Tea now holds Green, Black, White. Adding a product selects it, so Green has to be selected
  // again before it can be moved.
  s.p.TreeView1.Select(s.green);
  CatalogButtons b = TreeView1Change(s.p.TreeView1);
  EXPECT_FALSE(b.MoveUp);
  EXPECT_TRUE(b.MoveDown);
  EXPECT_FALSE(MoveSelectedUp(s.p));
  // The order becomes Black, Green, White; moving White up further down gives Black, White, Green.
  EXPECT_TRUE(MoveSelectedDown(s.p));
  EXPECT_EQ(s.tea->Children[0].get(), black);
  EXPECT_EQ(s.tea->Children[1].get(), s.green);
  s.p.TreeView1.Select(white);
  // White is already last. A move past either end returns false and does not carry the node into a
  // neighbouring category.
  EXPECT_FALSE(MoveSelectedDown(s.p));
  EXPECT_TRUE(MoveSelectedUp(s.p));
  EXPECT_EQ(s.tea->Children[1].get(), white);
  EXPECT_EQ(s.tea->Children[2].get(), s.green);
  EXPECT_EQ(white->Parent, s.tea);
}

TEST(CatalogCommands, ActivationAndTheButtonTable) {
  Shop s;
  s.p.TreeView1.Select(s.green);
  CatalogButtons b = TreeView1Change(s.p.TreeView1);
  EXPECT_TRUE(b.EditBtn);
  EXPECT_TRUE(b.DeAktivateBtn);
  EXPECT_FALSE(b.AktivateBtn);
  EXPECT_TRUE(ActivateSelected(s.p));  // already active: stays so
  EXPECT_EQ(s.green->Kind, kActiveProduct);
  // The result says whether the command applied to a product, not whether its state changed:
  // activating an active product returned true as well.
  EXPECT_TRUE(DeactivateSelected(s.p));
  EXPECT_EQ(s.green->Kind, kInactiveProduct);
  // The icon follows the kind: a selected product shows 3 while active and 5 while inactive.
  EXPECT_EQ(s.green->SelectedIndex(), 5);
  b = TreeView1Change(s.p.TreeView1);
  EXPECT_TRUE(b.AktivateBtn);
  EXPECT_FALSE(b.DeAktivateBtn);
  s.p.TreeView1.Select(s.tea);
  // A category has no active state, so the command is refused; deleting stays possible.
  EXPECT_FALSE(ActivateSelected(s.p));
  b = TreeView1Change(s.p.TreeView1);
  EXPECT_FALSE(b.EditBtn);
  EXPECT_TRUE(b.DelBtn);
}

TEST(CatalogCommands, EditingTakesTheFormOverOnlyWhenApplied) {
  Shop s;
  // The form is a copy of the product's values. Changes to it reach the product only through
  // ApplyFormToProduct, which is how cancelling the dialog works.
  ProductForm form = FormFromProduct(*s.green);
  EXPECT_EQ(form.Name, "Green");
  ASSERT_EQ(form.Properties.size(), 2u);
  // The properties list edited and the dialog cancelled: nothing is applied.
  form.Properties.pop_back();
  EXPECT_EQ(s.green->Product->Properties.Count(), 2u);
  EXPECT_EQ(FormFromProduct(*s.green).Properties.size(), 2u);

  form.Name = "   ";  // spaces are a name
  EXPECT_TRUE(ProductOkEnabled(form.Name));
  EXPECT_FALSE(ProductOkEnabled(""));
  form.Description = "<p>Fresh</p>\r\nleaves";
  form.Vat = 7;
  // The name goes into the node's text and the other fields into its record. The property list is
  // replaced as a whole, so Colour, removed from the form above, disappears from the product.
  ApplyFormToProduct(s.p, *s.green, form);
  EXPECT_EQ(s.green->Text, "   ");
  EXPECT_EQ(s.green->Product->Description, "<p>Fresh</p>\r\nleaves");
  EXPECT_EQ(s.green->Product->Vat, 7);
  ASSERT_EQ(s.green->Product->Properties.Count(), 1u);
  EXPECT_EQ(s.green->Product->Properties[0].Name, "Size");
}

// Products > Tea (Green, Herbal > Mint), Coffee.
struct Branches {
  // Members are initialised in the order they are declared, so p must come first and each parent
  // before its children.
  ShopProject p;
  CatalogNode* root = p.TreeView1.Root();
  CatalogNode* tea = root->AddChild("Tea", kCategory);
  CatalogNode* green = tea->AddChild("Green", kActiveProduct);
  CatalogNode* herbal = tea->AddChild("Herbal", kCategory);
  CatalogNode* mint = herbal->AddChild("Mint", kActiveProduct);
  CatalogNode* coffee = root->AddChild("Coffee", kCategory);
  Branches() {
    // Mint gets no record although it is a product node, so the branch commands also meet a
    // product without one.
    green->Product = p.NewProductRecord();
    green->Product->Price = 4.5;
  }
};

TEST(CatalogCommands, MovingIntoAnotherCategoryRefusesItsOwnBranch) {
  Branches b;
  // Each row is a node, the category it should go into and whether that is allowed. A node may
  // enter neither itself nor its own descendants, since that would cut the branch off from the
  // root.
  struct Case {
    CatalogNode* node;
    CatalogNode* target;
    bool allowed;
  } cases[] = {
      {b.green, b.coffee, true},   {b.herbal, b.coffee, true}, {b.mint, b.root, true},
      {b.tea, b.tea, false},       {b.tea, b.herbal, false},   {b.herbal, b.tea, false},  // already there
      {b.root, b.coffee, false},   {b.coffee, b.green, false},  // onto a product
      {b.green, nullptr, false},   {nullptr, b.coffee, false},
  };
  // Two rows hold a null node or target, so the failure message must not read their text
  // unguarded.
  for (const Case& c : cases)
    EXPECT_EQ(CanMoveNodeInto(c.node, c.target), c.allowed)
        << (c.node ? c.node->Text : "null") << " into " << (c.target ? c.target->Text : "null");

  // A refused move changes nothing and marks nothing.
  EXPECT_FALSE(MoveNodeInto(b.p, b.tea, b.mint->Parent));
  // The target was Herbal, Mint's parent, which lies inside Tea itself.
  EXPECT_EQ(b.tea->Parent, b.root);
  EXPECT_FALSE(b.p.Modified());

  // The branch moves whole, its records with it, and ends up selected.
  ProductRecord* record = b.green->Product.get();
  // Each moved node is put behind the children already there, so Herbal, moved first, stands
  // before Green.
  EXPECT_TRUE(MoveNodeInto(b.p, b.herbal, b.coffee));
  EXPECT_TRUE(MoveNodeInto(b.p, b.green, b.coffee));
  ASSERT_EQ(b.coffee->Children.size(), 2u);
  EXPECT_EQ(b.coffee->Children[0].get(), b.herbal);
  EXPECT_EQ(b.coffee->Children[1].get(), b.green);
  EXPECT_EQ(b.green->Parent, b.coffee);
  // The same address shows that the record travelled with its node and was not built anew.
  EXPECT_EQ(b.green->Product.get(), record);
  EXPECT_EQ(b.mint->Parent, b.herbal);
  EXPECT_TRUE(b.tea->Children.empty());
  EXPECT_EQ(b.p.TreeView1.Selected(), b.green);
  EXPECT_TRUE(b.p.Modified());
}

// Lists the direct children only, in tree order, so a whole sibling order can be compared at once.
std::vector<std::string> Names(const CatalogNode* parent) {
  std::vector<std::string> names;
  for (const auto& c : parent->Children) names.push_back(c->Text);
  return names;
}

TEST(CatalogCommands, MoveToAPlaceAmongSiblingsOrIntoAnotherCategory) {
  Branches b;
  // Within one parent the index is the node's place afterwards; beyond the end it goes last.
  EXPECT_TRUE(MoveNodeTo(b.p, b.coffee, b.root, 0));
  EXPECT_EQ(Names(b.root), (std::vector<std::string>{"Coffee", "Tea"}));
  // Index 99 is cut down to the last place, so the old order Tea, Coffee is back.
  EXPECT_TRUE(MoveNodeTo(b.p, b.coffee, b.root, 99));
  EXPECT_EQ(Names(b.root), (std::vector<std::string>{"Tea", "Coffee"}));
  // Tea holds Green and Herbal; inserting at 1 pushes Herbal to place 2.
  EXPECT_TRUE(MoveNodeTo(b.p, b.mint, b.tea, 1));
  EXPECT_EQ(Names(b.tea), (std::vector<std::string>{"Green", "Mint", "Herbal"}));
  EXPECT_EQ(b.mint->Parent, b.tea);
  EXPECT_EQ(b.p.TreeView1.Selected(), b.mint);
  // Refused: into its own branch, onto a product, the root, and a move to where it stands.
  b.p.SetModified(false);
  EXPECT_FALSE(MoveNodeTo(b.p, b.tea, b.herbal, 0));
  EXPECT_FALSE(MoveNodeTo(b.p, b.coffee, b.green, 0));
  EXPECT_FALSE(MoveNodeTo(b.p, b.root, b.coffee, 0));
  EXPECT_FALSE(MoveNodeTo(b.p, b.mint, b.tea, 1));
  // The flag was cleared after the successful moves, so this shows that the four refusals left it
  // alone.
  EXPECT_FALSE(b.p.Modified());
}

TEST(CatalogCommands, ADetachedBranchGoesBackWholeAndACopyStandsAlone) {
  Branches b;
  b.green->Product->Properties.Add()->Name = "Size";
  ProductRecord* record = b.green->Product.get();
  b.p.CurrentProduct = record;
  b.p.TreeView1.Select(b.green);
  // Detaching hands the branch over to the caller. The project must not keep pointing into it, so
  // both the selection and CurrentProduct, set to Green just before, have to be given up.
  DetachedBranch tea = DetachNode(b.p, b.tea);
  EXPECT_EQ(tea.get(), b.tea);
  EXPECT_EQ(Names(b.root), std::vector<std::string>{"Coffee"});
  EXPECT_EQ(b.p.TreeView1.Selected(), b.root);  // the selection was inside
  EXPECT_EQ(b.p.CurrentProduct, nullptr);
  EXPECT_EQ(b.mint->Parent, b.herbal);  // the branch keeps its inside
  // Ownership goes back to the tree, and the returned pointer is the same node as before.
  EXPECT_EQ(InsertNode(b.p, b.root, 0, std::move(tea)), b.tea);
  EXPECT_EQ(Names(b.root), (std::vector<std::string>{"Tea", "Coffee"}));
  EXPECT_EQ(b.tea->Parent, b.root);
  EXPECT_EQ(b.green->Product.get(), record);
  EXPECT_EQ(b.p.TreeView1.Selected(), b.tea);
  // The root cannot be detached; the result is an empty branch.
  EXPECT_TRUE(DetachNode(b.p, b.root).get() == nullptr);

  // A copy has every node, record and property, and shares nothing.
  DetachedBranch copy = CopyBranch(b.p, *b.tea);
  // The plain pointer is kept because the copy is moved into the tree further down and is still
  // examined afterwards.
  CatalogNode* top = copy.get();
  ASSERT_NE(top, b.tea);
  EXPECT_EQ(Names(top), (std::vector<std::string>{"Green", "Herbal"}));
  const CatalogNode* green = top->Children[0].get();
  ASSERT_TRUE(green->Product);
  EXPECT_NE(green->Product.get(), record);
  EXPECT_EQ(green->Product->Price, 4.5);
  EXPECT_EQ(green->Product->Properties[0].Name, "Size");
  EXPECT_EQ(Names(top->Children[1].get()), std::vector<std::string>{"Mint"});
  // Parent links in the copy must lead to copied nodes, not back to the original branch.
  EXPECT_EQ(top->Children[1]->Children[0]->Parent, top->Children[1].get());
  // Changing the original after copying shows that the records are separate: the copy keeps 4.5.
  record->Price = 1;
  EXPECT_EQ(green->Product->Price, 4.5);
  // Coffee has no children, so index 5 ends up as place 0.
  InsertNode(b.p, b.coffee, 5, std::move(copy));
  EXPECT_EQ(top->Parent, b.coffee);
  EXPECT_EQ(Names(b.coffee), std::vector<std::string>{"Tea"});
}

TEST(CatalogCommands, CommandsThatChangeTheCatalogueMarkTheProject) {
  // Each command on a fresh, unmarked catalogue: whether it marks.
  using Command = std::function<bool(Branches&)>;
  ScriptedPrompter ok(MessageAnswer::Ok);
  // run returns whether the command behaved as expected, so rows whose command should refuse
  // negate its result. marks says whether the project must count as modified afterwards.
  struct Case {
    const char* what;
    Command run;
    bool marks;
  } cases[] = {
      {"new product", [](Branches& b) { return AddProduct(b.p, Form("New")) != nullptr; }, true},
      {"new category", [](Branches& b) { return AddCategory(b.p) != nullptr; }, true},
      {"delete", [&ok](Branches& b) { b.p.TreeView1.Select(b.coffee); return DeleteSelected(b.p, ok); }, true},
      {"move up", [](Branches& b) { b.p.TreeView1.Select(b.coffee); return MoveSelectedUp(b.p); }, true},
      {"move down at the end", [](Branches& b) { b.p.TreeView1.Select(b.coffee); return !MoveSelectedDown(b.p); },
       false},
      {"deactivate", [](Branches& b) { b.p.TreeView1.Select(b.green); return DeactivateSelected(b.p); }, true},
      {"activate an active one", [](Branches& b) { b.p.TreeView1.Select(b.green); return ActivateSelected(b.p); },
       false},
      {"rename", [](Branches& b) { return RenameNode(b.p, *b.tea, "Teas"); }, true},
      {"rename to the same", [](Branches& b) { return !RenameNode(b.p, *b.tea, "Tea"); }, false},
      {"edit with changes",
       [](Branches& b) {
         ProductForm f = FormFromProduct(*b.green);
         f.Price = 4.9;
         ApplyFormToProduct(b.p, *b.green, f);
         return b.green->Product->Price == 4.9;
       },
       true},
      {"OK without changes",
       [](Branches& b) {
         ApplyFormToProduct(b.p, *b.green, FormFromProduct(*b.green));
         return true;
       },
       false},
  };
  for (const Case& c : cases) {
    // A new catalogue for each row, so one command's mark cannot hide that the next one sets none.
    Branches b;
    int told = 0;
    b.p.ModifiedChanged = [&told] { ++told; };
    EXPECT_TRUE(c.run(b)) << c.what;
    EXPECT_EQ(b.p.Modified(), c.marks) << c.what;
    // A command that marks must notify exactly once, even if it changes several things; one that
    // changes nothing must stay silent.
    EXPECT_EQ(told, c.marks ? 1 : 0) << c.what;
  }
}

}  // namespace
}  // namespace marlevo
