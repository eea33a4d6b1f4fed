/*
 * Checks the order settings, the placeholders they fill and the PHP price list that a shop build
 * writes for order.php. The first tests call CheckOrderSetup and AddOrderPairs directly, while the
 * later ones run a whole build through ReceiverBuild and read its shop folder. The price list is
 * loaded by the php command instead of being compared as text, so PHP's own parser decides whether
 * names, quotes and backslashes came through. One test therefore needs php on the path.
 */
#include "generator/OrderReceiver.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>

#include "generator/ShopBuilder.h"
#include "generator_support.h"
#include "imagelib/ImageRecord.h"
#include "project/ShopProject.h"

namespace fs = std::filesystem;

namespace marlevo {
namespace {

using testing::ReadFile;
using testing::RecordingPrompter;
using testing::TempFolder;
using testing::WriteFile;

// What PHP itself makes of a file: the output of `code` run with the file
// included as $d.
std::string RunPhp(const std::string& file, const std::string& code) {
  const std::string script = file + ".test.php";
  // The constant is defined before the include, so the included file can see it, and $d takes the
  // value that file returns.
  WriteFile(script, "<?php define('MARLEVO_ORDER', 1); $d = include '" + file + "';\n" + code);
  // The -n option ignores any php.ini, so local settings cannot change the result. Sending errors
  // to standard output puts PHP warnings into the compared text.
  FILE* p = ::popen(("php -n " + script + " 2>&1").c_str(), "r");
  if (!p) return "php could not be started";
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // A failed run is added to the output, so it shows up in the caller's comparison instead of
  // passing as a short result.
  const int status = ::pclose(p);
  if (status != 0) out += "[php ended with status " + std::to_string(status) + "; is php-cli installed?]";
  return out;
}

TEST(OrderSetup, PaymentLinkAndReceiverAreCheckedBeforeTheyReachThePages) {
  struct Case {
    const char* receiver;
    const char* mail;
    const char* link;
    const char* option;
    bool receiverOn;
    // Index of the option in orderpay, or -1 when no payment link is in use: "Card" is 1 in the
    // list below.
    int payOption;
    const char* message;  // part of the one message shown, or "" for none
  } cases[] = {
      {"1", "orders@example.com", "", "", true, -1, ""},
      {"0", "orders@example.com", "https://pay.example.com/{amount}{currency}", "Card", false, 1, ""},
      {"0", "", "HTTP://pay.example.com/?o={order}", "Bill", false, 0, ""},
      {"1", "", "", "", false, -1, "one e-mail address for orders"},
      {"1", "a@b.example, c@d.example", "", "", false, -1, "one e-mail address for orders"},
      {"0", "", "javascript:alert(1)", "Bill", false, -1, "is not a web address beginning with https://"},
      {"0", "", "https://pay.example.com/x\" onclick=\"y", "Bill", false, -1, "is not a web address"},
      {"0", "", "https:///{amount}", "Bill", false, -1, "is not a web address"},
      {"0", "", "https://pay.example.com/{amount}", "Cash", false, -1, "\"Cash\" of the payment link is not in the list"},
      {"0", "", "https://pay.example.com/{amount}", "", false, -1, "\"\" of the payment link is not in the list"},
  };
  for (const Case& c : cases) {
    ShopProject p;
    p.orderpay = {{"Bill", "0"}, {"Card", "0"}};
    p.ordermail = c.mail;
    p.Extensions.Set("orders.receiver", c.receiver);
    p.Extensions.Set("payment.link", c.link);
    p.Extensions.Set("payment.link.option", c.option);
    // A new prompter for each case keeps the message count to that case alone.
    RecordingPrompter prompter;
    OutputContext out(prompter);
    const OrderSetup s = CheckOrderSetup(p, out);
    const std::string what = std::string(c.link) + " / " + c.mail;
    EXPECT_EQ(s.receiver, c.receiverOn) << what;
    EXPECT_EQ(s.payOption, c.payOption) << what;
    // Link and option are kept or dropped together: payLink is filled exactly when payOption is 0
    // or more.
    EXPECT_EQ(s.payLink.empty(), c.payOption < 0) << what;
    if (*c.message) {
      // Stops here on a wrong count, since the next lines read the first message.
      ASSERT_EQ(prompter.messages.size(), 1u) << what;
      EXPECT_NE(prompter.messages[0].text.find(c.message), std::string::npos) << prompter.messages[0].text;
      EXPECT_EQ(prompter.messages[0].caption, "Error");
    } else {
      EXPECT_EQ(prompter.messages.size(), 0u) << what;
    }
  }
}

TEST(OrderSetup, SubjectDefaultsToTheShopTitle) {
  ShopProject p;
  p.CaptionEd = "Tea & more";
  RecordingPrompter prompter;
  OutputContext out(prompter);
  EXPECT_EQ(CheckOrderSetup(p, out).subject, "Order from Tea & more");
  p.Extensions.Set("orders.subject", "Bestellung {order}");
  // A subject that is set replaces the default whole, and {order} comes back unfilled.
  EXPECT_EQ(CheckOrderSetup(p, out).subject, "Bestellung {order}");
  ReplacementList list;
  OrderSetup s;
  s.receiver = true;
  s.subject = "\"A\" & <B> f\xFCr";
  s.payLink = "https://p.example/?a={amount}&c={currency}";
  s.payOption = 2;
  AddOrderPairs(list, s);
  // The values are escaped for HTML: & becomes &amp;, quotes become &quot; and the byte \xFC
  // becomes &#252;. The braces of the link stay as they are.
  EXPECT_EQ(FillText("%%RECEIVER%%|%%PAYLINK%%|%%PAYOPTION%%|%%ORDERSUBJECT%%", list),
            "order.php|https://p.example/?a={amount}&amp;c={currency}|2|&quot;A&quot; &amp; &lt;B&gt; f&#252;r");
}

// A shop built with the test templates (and a stand-in receiver), the
// order page showing what the build told it.
struct ReceiverBuild {
  TempFolder dir;
  ShopProject p;
  RecordingPrompter prompter;
  ReceiverBuild() {
    // The build works on a copy of the templates, so the two files changed below leave the shared
    // test data alone.
    fs::copy(testing::TestTemplates(), dir / "templates");
    WriteFile(dir / "templates/order.php", "<?php // the receiver\n");
    // The added line prints the value of %%RECEIVER%% between brackets, which lets a test tell an
    // empty value from an unfilled placeholder.
    WriteFile(dir / "templates/bestellen.htm", ReadFile(dir / "templates/bestellen.htm") + "RECEIVER=[%%RECEIVER%%]\r\n");
    testing::UseTestDesign(p);
    p.AutoShowCheck = p.kreditcheck = p.bankcheck = false;
    p.DirectoryEdit1 = dir / "shop";
    p.ordermail = "o@example.com";
    newdib(p.LogoImage, 8, 4, 24, nullptr, 0);
  }
  // Each run gets a new context, and the result tells whether the build completed.
  bool Run(char sep = '.') {
    ShopBuildContext ctx(prompter);
    ctx.templateFolder = dir / "templates";
    ctx.decimalSeparator = sep;
    return CreateShopBtnClick(p, ctx).completed;
  }
};

// The price list as order.php reads it: every listed product under its
// key, with the page the catalogue walk gives it, texts that PHP takes back byte for byte,
// the option lists and the frame of the answers.
TEST(OrderData, PhpReadsEveryListedProductUnderItsKey) {
  ReceiverBuild b;
  ShopProject& p = b.p;
  p.Extensions.SetBool("orders.receiver", true);
  // The apostrophe and the backslash are the two characters that need escaping in a single-quoted
  // PHP string.
  p.CaptionEd = "O'Brien's \\ shop";
  // The euro sign in Windows-1252; the output below expects its three UTF-8 bytes.
  p.WaehrED = "\x80";
  p.ordership = {{"Post", "4,90"}};
  p.orderpay = {{"Bill", "0"}, {"Card", "1,5"}};
  p.Extensions.Set("payment.link", "https://p.example/{amount}");
  p.Extensions.Set("payment.link.option", "Card");
  CatalogNode* root = p.TreeView1.Root();
  auto product = [&](CatalogNode* parent, const char* name, uint8_t kind, double price) {
    CatalogNode* n = parent->AddChild(name, kind);
    n->Product = p.NewProductRecord();
    n->Product->Price = price;
    n->Product->Vat = 19;
    return n;
  };
  CatalogNode* tea = root->AddChild("Tea", kCategory);
  // An inactive product is left out and uses up no page number, so the next one still becomes
  // home_1_1.htm.
  product(tea, "Old", kInactiveProduct, 1);
  CatalogNode* green = product(tea, "Gr\xFCner \"Tee\" it's", kActiveProduct, 6.9);
  // With an article number the key is "art:" plus that number. The products without one get "cat:"
  // plus the names on their path, as in cat:Tea/Herbal/Mint.
  green->Product->ArticleNumber = "T\\1";
  green->Product->Properties.Add()->Name = "Size";
  // The empty piece is dropped and the space before 250 g kept, leaving three options.
  green->Product->Properties[0].Values = "50 g,,100 g, 250 g";
  CatalogNode* herbal = tea->AddChild("Herbal", kCategory);
  product(herbal, "Mint", kActiveProduct, 4.5);
  product(root, "Loose", kActiveProduct, 1234.5);
  // The comma is also used in the charges above: "4,90" must come out as 490 cents and "1,5" as
  // 150.
  ASSERT_TRUE(b.Run(','));
  EXPECT_EQ(b.prompter.messages.size(), 0u);

  // Prints one line for each product, with its fields parted by bars, so a mismatch shows the
  // field at fault. The last line ends in 1, the index of "Card" among the payment options.
  const std::string out = RunPhp(b.dir / "shop/orderdata.php", R"(
foreach ($d['products'] as $key => $x) {
  echo $key, '|', $x['page'], '|', $x['name'], '|', $x['art'], '|', $x['cents'], '|', $x['vat'];
  foreach ($x['props'] as $prop) echo '|', $prop[0], '=', implode('/', $prop[1]);
  echo "\n";
}
foreach (array('shipping', 'payment') as $list) foreach ($d[$list] as $o) echo $list, ':', $o['name'], '=', $o['cents'], "\n";
echo $d['shop'], '|', $d['currency'], '|', $d['subject'], '|', $d['payLink'], '|', $d['payLinkOption'], "\n";
)");
  // Names as the pages show them (order.php reads them as HTML); the order
  // of the pages does not matter, their names do.
  EXPECT_EQ(out,
            "art:T\\1|home_1_1.htm|Gr&uuml;ner \"Tee\" it's|T\\1|690|19|Size=50 g/100 g/ 250 g\n"
            "cat:Tea/Herbal/Mint|home_1_2_1.htm|Mint||450|19\n"
            "cat:Loose|home_2.htm|Loose||123450|19\n"
            "shipping:Post=490\n"
            "payment:Bill=0\n"
            "payment:Card=150\n"
            "O'Brien's \\ shop|\xE2\x82\xAC|Order from O'Brien's \\ shop|https://p.example/{amount}|1\n");
  // The answers of order.php stand in the shop's own frame.
  const std::string frame = RunPhp(b.dir / "shop/orderdata.php", "echo $d['frame'];");
  // The placeholder must still be unfilled in the frame, as it marks where an answer goes.
  EXPECT_NE(frame.find("CONTENT=[%%ORDERPAGE%%]"), std::string::npos) << frame;
  EXPECT_EQ(ReadFile(b.dir / "shop/order.php"), "<?php // the receiver\n");
  EXPECT_NE(ReadFile(b.dir / "shop/bestellen.htm").find("RECEIVER=[order.php]"), std::string::npos);
}

// With the receiver off the build writes neither file and tells the page
// nothing; nothing else of the order pages changes.
TEST(OrderData, WithoutTheReceiverNothingIsWritten) {
  ReceiverBuild b;
  ASSERT_TRUE(b.Run());
  EXPECT_EQ(b.prompter.messages.size(), 0u);
  EXPECT_NE(ReadFile(b.dir / "shop/bestellen.htm").find("RECEIVER=[]"), std::string::npos);
  // The template folder does hold an order.php, so its absence here shows that the setting decides
  // whether it is copied.
  EXPECT_FALSE(fs::exists(b.dir / "shop/order.php"));
  EXPECT_FALSE(fs::exists(b.dir / "shop/orderdata.php"));
}

}  // namespace
}  // namespace marlevo
