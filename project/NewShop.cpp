/*
 * Fills a ShopProject with the values it holds before a file or the user changes them. Start-up,
 * the step before a load and File/New each run their own sequence over the same small helpers,
 * which take the folders and the language from one ProgramPaths, so that value has to be filled
 * first. Language choices compare with "de" exactly and fall back to English. Sample texts come
 * from the template folder, while names, colours and option lists are set in the code.
 */
#include "project/NewShop.h"

#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/Locale.h"
#include "platform/Paths.h"
#include "project/ShopFileNames.h"

namespace marlevo {

// The program folder comes first because both the template search and the default output folders
// are derived from it.
ProgramPaths CurrentProgramPaths(const std::string& templateOverride) {
  ProgramPaths paths;
  paths.programFolder = ProgramFolder();
  paths.templateFolder = FindTemplateFolder(paths.programFolder, templateOverride);
  const OutputFolders out = DefaultOutputFolders(paths.programFolder);
  paths.shopFolder = out.shop;
  paths.newFilesFolder = out.newFiles;
  paths.shopLanguage = MessageLanguageFromEnvironment();
  return paths;
}

std::string LoadTemplateText(const std::string& path) {
  std::string bytes;
  // A file that cannot be read looks the same to the caller as an empty one.
  if (!ReadWholeFile(path, bytes)) return "";
  // Lines as a memo keeps them: any of CR LF, LF or CR ends a line, lines are
  // joined by CR LF, and the break after the last line is not kept.
  std::string text;
  // Leaves room for one added CR per 32 bytes. This is only a size hint; a text with shorter lines
  // still grows as needed.
  text.reserve(bytes.size() + bytes.size() / 32);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      // Steps over the LF of a CR LF pair so that the pair counts as one break. "a\r\nb" keeps one
      // break, while "a\n\rb" gets two.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += "\r\n";
    } else {
      text += c;
    }
  }
  // Takes off one break only: a file ending in two line breaks keeps one of them, and a file
  // holding nothing but one break gives the empty text.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

void LoadDefaultLogoPicture(ShopProject& project, const ProgramPaths& paths) {
  // The old picture goes before either source is tried, so a failed load ends in the blank picture
  // and not in the previous logo.
  deldib(project.LogoPicture);
  if (!OpenDib(project.LogoPicture, paths.templateFolder + kLogoFile))
    newdib(project.LogoPicture, 80, 33, 24, nullptr, 0);
}

// Costs are stored as text without a decimal mark, which ReadMoney reads the same in every
// notation.
std::vector<OptionEntry> DefaultShippingKinds(const std::string& language) {
  if (language == "de") return {{"Mit der Post", "5"}, {"Per E-Mail", "0"}};
  return {{"With postal mail", "5"}, {"With eMail", "0"}};
}

// Both languages list the same seven choices in the same order with the same costs, so a change to
// one list belongs in the other too. The literal with \xFC is split because a hex escape takes in
// every hex digit that follows, and the "be" of the next word would become part of it.
std::vector<OptionEntry> DefaultPaymentOptions(const std::string& language) {
  // Windows-1252, as every project text.
  if (language == "de")
    return {{"Ich zahle auf Rechnung", "0"},
            {"Ich zahle per Nachnahme", "4"},
            {"Ich zahle per Lastschrift", "0"},
            {"Ich zahle mit Kreditkarte", "0"},
            {"Ich habe das Geld \xFC" "berwiesen (Name im Verwendungszweck):", "0"},
            {"Ich schicke das Geld in bar", "0"},
            {"Ich schicke einen Scheck", "0"}};
  return {{"I pay on bill", "0"},
          {"I pay cash on delivery", "4"},
          {"I pay with direct debit", "0"},
          {"I pay with credit card", "0"},
          {"I have transferred the money (name at intended purpose):", "0"},
          {"I will send cash", "0"},
          {"I will send a check", "0"}};
}

namespace {

// The default output folders. The model keeps Windows-1252 text; the paths
// are the file system's UTF-8.
void SetDefaultFolders(ShopProject& p, const ProgramPaths& paths) {
  // Both folders are also items of the project file, so a later load can replace them.
  p.DirectoryEdit1 = Utf8ToCp1252(paths.shopFolder);
  p.DirectoryEdit2 = Utf8ToCp1252(paths.newFilesFolder);
}

bool German(const ProgramPaths& paths) { return paths.shopLanguage == "de"; }

// A template text in the shop's language: "de_NAME" for a German shop when
// the template folder has it, else NAME.
std::string DefaultText(const ProgramPaths& paths, const std::string& name) {
  // The German file is looked for only when the shop is German. If it is missing, the plain name
  // is used, so an incomplete set of translations gives a text in the other language and not an
  // empty one.
  const std::string german = paths.templateFolder + "de_" + name;
  if (German(paths) && FileExists(german)) return LoadTemplateText(german);
  return LoadTemplateText(paths.templateFolder + name);
}

// The welcome, contact and trading-conditions texts, each emptied first.
void LoadDefaultTexts(ShopProject& p, const ProgramPaths& paths) {
  p.Memo1 = DefaultText(paths, kWelcomePage);
  p.Memo2 = DefaultText(paths, kContactPage);
  p.Memo3 = DefaultText(paths, kConditionsPage);
}

// The catalogue's root as the shop's language names it.
void SetRootName(ShopProject& p, const ProgramPaths& paths) {
  // Sets only the stored name. The tree's root takes it over when TreeView1.Clear is called with
  // it, in ApplyFileNew or in the project reader.
  p.CatalogRootName = German(paths) ? "Produkte" : "Products";
}

// The extension settings of a new shop; its pages speak the user's
// language when the shop knows it, English otherwise.
void ApplyNewShopExtensions(ShopProject& p, const ProgramPaths& paths) {
  // The general defaults are applied first, so the language chosen below has the last word.
  p.Extensions.ApplyNewShopDefaults();
  const std::string& lang = paths.shopLanguage;
  // A language other than "de" or "en" leaves the default alone, and a value that already matches
  // is not set again.
  if ((lang == "de" || lang == "en") && lang != p.Extensions.Get(extkey::ShopLanguage))
    p.Extensions.Set(extkey::ShopLanguage, lang);
}

}  // namespace

void ApplyStartupState(ShopProject& project, const ProgramPaths& paths, const LogoRenderer& renderLogo) {
  SetDefaultFolders(project, paths);
  SetRootName(project, paths);
  LoadDefaultTexts(project, paths);
  LoadDefaultLogoPicture(project, paths);
  // The callback may be empty, and calling an empty std::function throws. It runs after the
  // picture is loaded so that the rendering can use it.
  if (renderLogo) renderLogo(project);
  ApplyNewShopExtensions(project, paths);
  project.TreeView1.Select(project.TreeView1.Root());
  project.SavedFileName.clear();
}

// The root name has to be set before the file is read, because the reader names the new tree's
// root from it. The folders matter for short files: one that ends before its changed-files folder
// leaves DirectoryEdit2 as set here.
void ApplyLoadState(ShopProject& project, const ProgramPaths& paths) {
  SetDefaultFolders(project, paths);
  SetRootName(project, paths);
  ApplyNewShopExtensions(project, paths);
  project.TreeView1.Select(project.TreeView1.Root());
  project.SavedFileName.clear();
}

// Memo3 is replaced even when the template cannot be read; it is then empty.
void LoadDefaultConditionsText(ShopProject& project, const ProgramPaths& paths) {
  project.Memo3 = DefaultText(paths, kConditionsPage);
}

// Loading stays on while the fields are assigned. The modified mark is not touched here;
// NewMenuBtnClick clears it afterwards.
void ApplyFileNew(ShopProject& p, const ProgramPaths& paths, const LogoRenderer& renderLogo) {
  p.Loading = true;
  SetDefaultFolders(p, paths);
  p.CaptionEd = "Online-Shop";
  const bool german = German(paths);
  p.SloganEd = german ? "<b>Onlineshop</b> - Hier finden Sie alles, was Sie brauchen"
                      : "<b>Online shop</b> - Here you'll find anything you need";
  p.DescEd = german ? "Ein Onlineshop mit vielen interessanten Produkten."
                    : "An online shop with many interesting products.";
  p.KeyEd = german ? "Shop, Software, kaufen, bestellen, Onlineshop, Warenkorb"
                   : "shop, software, buy, order, online shop, basket";
  p.WindowColor.SetValue(15658734);
  p.LeftFrameColor.SetValue(16754350);
  p.MenuColor.SetValue(52479);
  p.BorderColor.SetValue(0);
  p.ContentColor.SetValue(16777215);
  p.LogoBackColor.SetValue(16754350);
  LoadDefaultTexts(p, paths);
  p.mailed = kSampleMail;
  p.webed = kSampleWeb;
  p.teled = kSamplePhone;
  p.faxed = kSampleFax;
  p.comped = kSampleCompany;
  p.stred = kSampleStreet;
  p.plzorted = kSampleZipCity;
  p.VatId = kSampleVatId;
  p.RandEd = 0;
  p.RandREd = 200;
  // One of the three logo fittings is on at a time. The project reader keeps to this as well when
  // it turns size2 or size1 on.
  p.size1 = false;
  p.size2 = false;
  p.size3 = true;
  p.SVerhCheck = true;
  p.TransCheck = false;
  p.transverlCheck = true;
  LoadDefaultLogoPicture(p, paths);
  p.ordermail = kSampleOrderMail;
  p.orderhint = german ? "Sie erhalten die bestellten Artikel in der Regel innerhalb von 3 Werktagen.\r\n"
                         "Unsere Bankverbindung:\r\n"
                         "Kontonr.: 4324325423\r\n"
                         "Bankleitzahl: 41234314\r\n"
                         "Bank: Sparkasse XYTGSDGF"
                       : "Usually you will get the ordered items within 3 working days.\r\n"
                         "Our bank account informations:\r\n"
                         "Account no.:4324325423\r\n"
                         "Bank code number: 41234314\r\n"
                         "Bank: Sparkasse XYTGSDGF";
  p.ordership = DefaultShippingKinds(paths.shopLanguage);
  p.orderpay = DefaultPaymentOptions(paths.shopLanguage);
  p.NewsCheck = false;
  p.NewFilesCheck = false;
  p.cards = "VISA\r\nAmerican Express\r\nMaster card";
  p.kreditcheck = true;
  p.bankcheck = true;
  p.AutoShowCheck = true;
  p.PreisportaleCheck = false;
  p.Font = LogoFont();  // a copy of FontDialog2's font
  p.LogoText = german ? "Mein Onlineshop" : "My online shop";
  p.bordercheck = true;
  p.shadowcheck = false;
  p.LogoBorderColor.SetValue(0);
  p.LogoShadowColor.SetValue(8421504);
  p.StartX = 10;
  p.StartY = 15;
  p.GraphicSizeChoice = setbreitCheck;
  p.DetailEd = 250;
  p.VorschauEd = 120;
  p.WaehrED = "USD";
  ApplyNewShopExtensions(p, paths);
  // Both pointers are dropped before the tree is emptied, so neither goes on leading into the old
  // catalogue.
  p.CurrentProduct = nullptr;
  p.CurrentProperty = nullptr;
  // Must come before Clear, which receives the name for the new root.
  SetRootName(p, paths);
  p.TreeView1.Clear(p.CatalogRootName);
  p.SavedFileName.clear();
  p.Loading = false;
  // Rendering comes last, when the font, text, colours and picture are final and Loading is off.
  if (renderLogo) renderLogo(p);
}

}  // namespace marlevo
