#include "generator/ShopBuilder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "generator/BuildFolders.h"
#include "generator/BuildState.h"
#include "generator/CataloguePages.h"
#include "generator/Favicon.h"
#include "generator/FileCopy.h"
#include "generator/OptionCosts.h"
#include "generator/OrderReceiver.h"
#include "generator/PaymentKinds.h"
#include "generator/PricePortal.h"
#include "generator/SearchData.h"
#include "generator/ShopFileList.h"
#include "generator/TemplateEngine.h"
#include "project/TextConversions.h"
#include "generator/WebPictures.h"
#include "platform/Cp1252.h"
#include "platform/Files.h"
#include "platform/OrderedJobs.h"
#include "platform/Paths.h"
#include "project/NewShop.h"
#include "project/ShopProject.h"
#include "project/ShopFileNames.h"

namespace marlevo {
namespace {

// Creates the folder with its parents; false when it cannot be made or is
// not a folder this process can write into.
bool UsableFolder(const std::string& folder) {
  if (folder.empty()) return false;
  if (!MakeFolderPath(folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder))
    return false;
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// The choices of an option list, each cost in the notation of the shop's
// language, as the totals below them show it.
std::string OptionTags(const std::vector<OptionEntry>& options, const std::vector<long long>& cents,
                       const std::string& currency, char mark) {
  std::string out;
  for (size_t i = 0; i < options.size(); ++i) {
    out += i == 0 ? "<option selected>" : "<option>";
    out += options[i].Name + " (" + CentsText(cents[i], mark) + " " + currency + ")</option>";
  }
  return out;
}

// The writers of the catalogue's files, and how much may wait for them.
// Every file is created in the one output folder, whose lock the writers
// share: beyond two they mostly wait for each other, which costs CPU time
// and brings the build no sooner to its end (the page walk on the owner's
// thread sets the pace).
constexpr unsigned kMostWriters = 2;
constexpr size_t kMostWaitingBytes = size_t{4} << 20;
constexpr size_t kMostWaitingFiles = 2048;

class Build {
 public:
  Build(ShopProject& project, const ShopBuildContext& ctx)
      : project_(project), ctx_(ctx), out_(ctx.prompter, ctx.progress), state_(project, out_) {}

  ShopBuildResult Run();

 private:
  // "de_" for a German shop whose template folder holds German page
  // templates, "" otherwise; a language that cannot be had is reported.
  std::string PageTemplatePrefix(const std::string& language);
  // Reads a template whole; on failure shows the platform's report and returns false.
  bool ReadWhole(const char* name, std::string& text);
  // The result as it stands, with the counts so far; the changed-files
  // folder gets its list of what this build put there.
  ShopBuildResult Finish();

  // The steps of Run, in order.
  // The web address gains its trailing "/"; the folders and the separator the pages need.
  void PrepareState();
  // The output folder, made when missing and refused when others own it;
  // its list of shop files is removed until the build completes.
  bool OpenOutputFolder();
  // The changed-files folder, emptied of an earlier build's copies, when it is asked for.
  void OpenChangedFolder();
  // info.csv for price-research portals, when it is asked for; the catalogue fills it.
  void OpenPricePortalFile();
  // The shop graphics from the template folder.
  void CopyShopGraphics();
  // logo.jpg from the rendered logo, and favicon.ico from it.
  void WriteLogo();
  // Reads home.htm, the frame of every page, in the shop's language.
  bool ReadFrame();
  // shop.css and shop.js, which every page links, once for all pages.
  void CopyStyleAndScript();
  // index.htm, the frame set a visitor opens first.
  void WriteFramePage();
  // bestellen.htm and warenkorb.htm, with the snippets of the order form.
  bool OrderPages();
  // caption.htm and the content pages: welcome, contact, trading conditions.
  void ContentPages();
  // The catalogue pages from "home.htm" down, with their pictures, then
  // prices.js and the order receiver; closes info.csv.
  bool WriteCatalogue();
  // sitemap.xml, robots.txt and the product feed, from the pages as written.
  void SearchFiles();
  // .htaccess: the pages as UTF-8 on Apache, whatever the host's default.
  void WriteCharsetFile();
  // Opens the shop when the project or the command line asks for it.
  void ShowAfterBuild();
  // prices.js: every listed product's price, for the basket's check.
  void WritePriceList();

  ShopProject& project_;
  const ShopBuildContext& ctx_;
  OutputContext out_;
  BuildState state_;
  PriceFile priceFile_;
  OrderSetup orders_;
  std::string home_;
  ShopBuildResult result_;
};

ShopBuildResult Build::Finish() {
  if (out_.TrackChanges) {
    const Status listed = WriteChangedList(out_.ChangedFolder, out_.changedNames);
    if (!listed) out_.ReportFailure(listed.message());
  }
  result_.counts = out_.counts;
  return result_;
}

std::string Build::PageTemplatePrefix(const std::string& language) {
  if (language == "en") return "";
  if (language != "de") {
    out_.ReportFailure("The shop language \"" + Cp1252ToUtf8(language) + "\" is not known (en or de); the shop is built in English.");
    return "";
  }
  if (FileExists(state_.TemplateFolder + "de_home.htm")) return "de_";
  out_.ReportFailure("The template folder " + state_.TemplateFolder +
                     " has no German page templates (de_home.htm); the shop is built in English.");
  return "";
}

bool Build::ReadWhole(const char* name, std::string& text) {
  const Status st = ReadTemplateWhole(out_, state_.PageTemplates + name, text);
  if (st) return true;
  ++out_.counts.failures;
  ctx_.prompter.Show(st.message(), "Error", MessageIcon::Error);
  return false;
}

ShopBuildResult Build::Run() {
  PrepareState();
  if (!OpenOutputFolder()) return Finish();
  OpenChangedFolder();
  OpenPricePortalFile();
  CopyShopGraphics();
  WriteLogo();
  if (!ReadFrame()) return Finish();
  CopyStyleAndScript();
  WriteFramePage();
  if (!OrderPages()) return Finish();
  ContentPages();
  if (!WriteCatalogue()) return Finish();
  // The last steps report no progress: let a window repaint between them.
  Pump(ctx_.progress);
  SearchFiles();
  Pump(ctx_.progress);
  WriteCharsetFile();
  result_.completed = true;
  // The list of the shop's files, for a publish; a failure costs the build nothing.
  WriteShopFileList(result_.outputFolder, out_.written);
  ShowAfterBuild();
  return Finish();
}

void Build::PrepareState() {
  ShopProject& p = project_;
  // The web address ends with "/".
  if (!p.PathEd.empty() && p.PathEd.back() != '/') p.PathEd += '/';
  state_.FormCounter = 0;
  state_.decimalSeparator = ctx_.decimalSeparator;
  state_.TemplateFolder = WithTrailingSlash(ctx_.templateFolder);
  state_.PictureFolder = ctx_.projectFolder;
  state_.ShopAddress = ShopBaseAddress(p.PathEd);
  if (!p.PathEd.empty() && !AddressHostIsAscii(p.PathEd))
    out_.ReportFailure("The web address \"" + Cp1252ToUtf8(p.PathEd) +
                       "\" has a host name with letters beyond ASCII: write the host in its xn-- form (as your "
                       "web host names it). Until then the shop has no sitemap, robots.txt or feed.");
}

bool Build::OpenOutputFolder() {
  const ShopProject& p = project_;
  // Until the build completes, the output folder's list of shop files is
  // gone, so that a half-built shop is never published.
  const std::string outFolder =
      ctx_.outputFolder ? PrepareFolder(*ctx_.outputFolder, false) : PrepareFolder(p.DirectoryEdit1, true);
  // Never into a folder that holds what others own (templates, projects, home, system).
  if (!UsableFolder(outFolder) ||
      !OutputFolderAllowed(RealFolder(outFolder), {state_.TemplateFolder, ctx_.projectFolder})) {
    ctx_.prompter.Show("You have to select an output folder!", "Error", MessageIcon::Error);
    ++out_.counts.failures;
    return false;
  }
  result_.started = true;
  result_.outputFolder = outFolder;
  RemoveShopFileList(outFolder);
  out_.FreshFolder = FolderIsEmpty(outFolder);
  state_.OutputFolder = outFolder;
  return true;
}

void Build::OpenChangedFolder() {
  const ShopProject& p = project_;
  const std::string& outFolder = state_.OutputFolder;
  out_.TrackChanges = false;
  if (ctx_.changedFolder || p.NewFilesCheck) {
    const std::string changed =
        ctx_.changedFolder ? PrepareFolder(*ctx_.changedFolder, false) : PrepareFolder(p.DirectoryEdit2, true);
    // Emptied only when it is not where the user keeps things and holds
    // nothing but what an earlier build put there.
    if (UsableFolder(changed) &&
        !ChangedFolderEndangers(RealFolder(changed), {outFolder, ctx_.projectFolder, state_.TemplateFolder}) &&
        EmptyChangedFolder(changed)) {
      out_.ChangedFolder = changed;
      out_.TrackChanges = true;
    } else {
      ++out_.counts.failures;
      ctx_.prompter.Show("You have to select an output folder for the new and changes files!", "Error",
                         MessageIcon::Error);
    }
  }
}

void Build::OpenPricePortalFile() {
  const std::string& outFolder = state_.OutputFolder;
  // Without it when it cannot be made.
  if (project_.PreisportaleCheck && priceFile_.Create(outFolder + kPricePortalFile)) {
    state_.priceFile = &priceFile_;
    ++out_.counts.files;
    out_.written.push_back(outFolder + kPricePortalFile);
  }
}

void Build::CopyShopGraphics() {
  for (const char* g : kShopGraphics) CopyTracked(out_, state_.TemplateFolder + g, state_.OutputFolder + g);
}

void Build::WriteLogo() {
  const ShopProject& p = project_;
  const std::string& outFolder = state_.OutputFolder;
  // No change check, no report. Written by a safe save, which would write
  // through a link: a link at the name is removed first. A logo file that
  // already holds these bytes is left as it is.
  DropLink(outFolder + kLogoFile);
  std::string logo;
  if (EncodeDib(p.LogoImage, kSaveJpeg, logo) &&
      (HoldsExactly(outFolder + kLogoFile, logo) || SaveDib(p.LogoImage, outFolder + kLogoFile, kSaveJpeg))) {
    ++out_.counts.files;
    out_.written.push_back(outFolder + kLogoFile);
  }
  // The favicon from the same logo; a logo without pixels gives none.
  std::string icon;
  if (FaviconFromLogo(p.LogoImage, icon)) WriteGeneratedFile(out_, outFolder + kFaviconFile, icon);
}

bool Build::ReadFrame() {
  state_.PageTemplates = state_.TemplateFolder + PageTemplatePrefix(project_.Extensions.Get(extkey::ShopLanguage));
  return ReadWhole(kHomePage, home_);
}

void Build::CopyStyleAndScript() {
  CopyTracked(out_, state_.TemplateFolder + kShopStyle, state_.OutputFolder + kShopStyle);
  CopyTracked(out_, state_.PageTemplates + kShopScript, state_.OutputFolder + kShopScript);
}

void Build::WriteFramePage() {
  const ShopProject& p = project_;
  ReplacementList list;
  list.Add("%%TITLE%%", p.CaptionEd);
  list.Add("%%DESC%%", p.DescEd);
  list.Add("%%KEYS%%", p.KeyEd);
  FillTemplate(out_, state_.PageTemplates + kIndexPage, state_.OutputFolder + kIndexPage, list);
  state_.VisitorPages.push_back(kIndexPage);
}

bool Build::WriteCatalogue() {
  ShopProject& p = project_;
  // Web-ready pictures are made while the pages are written and land in the
  // shop when the walk is done.
  std::unique_ptr<WebPictures> pictures;
  if (p.Extensions.GetBool(extkey::PicturesWeb)) {
    pictures = std::make_unique<WebPictures>(out_, state_.OutputFolder);
    state_.webPictures = pictures.get();
  }
  // The pages and pictures are written on workers while the walk composes
  // the next pages; counts, messages and the list of files follow in the
  // walk's order. Each file is created by one worker only, and the shop's
  // bytes do not depend on which. The file system takes only a few
  // creations in one folder at once, so a few workers are enough; the pages
  // waiting for them are held to a bounded size. Declared after `pictures`,
  // so that it ends first, while the picture workers its jobs may wait for
  // still run.
  OrderedJobs writes(OrderedJobs::WorkersFor(kMostWriters), kMostWaitingBytes, kMostWaitingFiles);
  state_.writes = &writes;
  // Every product's identity first: the pages and the price list carry it.
  state_.productKeys = ProductKeysOf(*p.TreeView1.Root());
  for (const std::string& clash : state_.productKeys.clashes) out_.ReportFailure(clash);
  Status walk = WriteCatalogPage(state_, *p.TreeView1.Root(), kCataloguePageStem);
  if (pictures) {
    pictures->Finish(&writes);
    state_.webPictures = nullptr;
    ReportFailedPictures(out_);
  }
  state_.writes = nullptr;
  // The prices the pages publish, for the basket's check, and with them
  // the order receiver, which answers in the frame of the pages.
  if (walk.ok()) WritePriceList();
  if (walk.ok() && orders_.receiver) WriteOrderReceiver(state_, orders_, WrapInHome(p, home_, "%%ORDERPAGE%%", true));
  Status closed = priceFile_.Close();
  if (walk.ok() && !closed.ok()) walk = closed;
  if (!walk) {
    ++out_.counts.failures;
    ctx_.prompter.Show(walk.message(), "Error", MessageIcon::Error);
    return false;
  }
  return true;
}

void Build::ShowAfterBuild() {
  const ShopProject& p = project_;
  const bool show = ctx_.showAfter ? *ctx_.showAfter : p.AutoShowCheck;
  if (show && ctx_.opener) {
    if (ctx_.outputFolder)
      ShowBtnClick(*ctx_.outputFolder, false, *ctx_.opener);
    else
      ShowBtnClick(p, *ctx_.opener);
  }
}

bool Build::OrderPages() {
  const ShopProject& p = project_;
  // The costs go into the page as numbers; the choices show them as the
  // shop's language writes amounts.
  const char mark = state_.PageTemplates.size() >= 3 &&
                            state_.PageTemplates.compare(state_.PageTemplates.size() - 3, 3, "de_") == 0
                        ? ','
                        : '.';
  state_.shipCents = OptionCents(p.ordership, "shipping kind", out_);
  state_.payCents = OptionCents(p.orderpay, "payment option", out_);
  ReplacementList list;
  AddCommonPairs(list, p, true);
  AddPageNamePairs(list, p, "Order");
  std::string hints;
  for (const std::string& line : MemoLines(p.orderhint)) hints += line + "<BR>";
  list.Add("%%HINTS%%", hints);
  list.Add("%%OEMAIL%%", p.ordermail);
  list.Add("%%ZahlungsKosten%%", CostsJson(state_.payCents));
  list.Add("%%PAYMENT%%", OptionTags(p.orderpay, state_.payCents, p.WaehrED, mark));
  list.Add("%%SIZE2%%", std::to_string(p.orderpay.size()));
  list.Add("%%VersandKosten%%", CostsJson(state_.shipCents));
  list.Add("%%SHIPING%%", OptionTags(p.ordership, state_.shipCents, p.WaehrED, mark));
  list.Add("%%SIZE1%%", std::to_string(p.ordership.size()));
  std::string snippet;
  if (p.NewsCheck) {
    if (!ReadWhole("bestnews.htm", snippet)) return false;
    list.Add("%%NEWS%%", FillText(snippet, list));
  } else {
    list.Add("%%NEWS%%", "");
  }
  // The card and bank blocks only when a payment option uses them: a shop
  // without a card payment asks for no card, one without direct debit for
  // no bank account.
  auto offers = [&](PaymentKind kind) {
    for (const OptionEntry& o : p.orderpay)
      if (PaymentKindOf(o.Name) == kind) return true;
    return false;
  };
  const bool cardBlock = p.kreditcheck && offers(PaymentKind::kCard);
  const bool bankBlock = p.bankcheck && offers(PaymentKind::kDebit);
  if (cardBlock) {
    const std::vector<std::string> cards = MemoLines(p.cards);
    std::string tags;
    for (size_t i = 0; i < cards.size(); ++i) tags += (i == 0 ? "<option selected>" : "<option>") + cards[i] + "</option>";
    list.Add("%%CARDS%%", tags);
    list.Add("%%SIZE3%%", std::to_string(cards.size()));
    if (!ReadWhole("bestcards.htm", snippet)) return false;
    list.Add("%%CARDINFOS%%", FillText(snippet, list));
  } else {
    list.Add("%%CARDINFOS%%", "");
  }
  if (bankBlock) {
    if (!ReadWhole("bestbank.htm", snippet)) return false;
    list.Add("%%BANK%%", FillText(snippet, list));
  } else {
    list.Add("%%BANK%%", "");
  }
  std::string fields;
  if (cardBlock) fields += ",cardname,cardkind,cardnumber,cardcode,carddate";
  if (bankBlock) fields += ",bank,konto,blz";
  if (p.NewsCheck) fields += ",newsletter";
  list.Add("%%ADDFIELDS%%", fields);
  for (const auto& [placeholder, file] : {std::pair{"%%BESTOK%%", "bestok.htm"},
                                          std::pair{"%%BESTNOTOK%%", "bestnotok.htm"},
                                          std::pair{"%%BESTBADEMAIL%%", "bestbademail.htm"}}) {
    if (!ReadWhole(file, snippet)) return false;
    list.Add(placeholder, WrapInHome(p, home_, snippet));
  }
  // Where orders go and what "Pay now" pays; with the receiver on, order.php
  // answers in the same frame as the pages above.
  orders_ = CheckOrderSetup(p, out_);
  AddOrderPairs(list, orders_);
  // Which payment options ask for the card type or the bank details.
  list.Add("%%PAYKINDS%%", PaymentKindList(p.orderpay));
  const std::string& t = state_.PageTemplates;
  FillTemplate(out_, t + kOrderPage, state_.OutputFolder + kOrderPage, list);
  FillTemplate(out_, t + kBasketPage, state_.OutputFolder + kBasketPage, list);
  return true;
}

void Build::WritePriceList() {
  WriteGeneratedFile(out_, state_.OutputFolder + kPriceListFile, PriceListScript(state_.prices));
}

void Build::ContentPages() {
  const ShopProject& p = project_;
  const std::string& t = state_.PageTemplates;
  const std::string& o = state_.OutputFolder;
  ReplacementList list;
  AddCommonPairs(list, p, false);
  AddPageNamePairs(list, p, "About this shop");
  list.Add("%%SLOGAN%%", p.SloganEd);
  FillTemplate(out_, t + kCaptionPage, o + kCaptionPage, list);
  state_.VisitorPages.push_back(kCaptionPage);

  auto contentPage = [&](const std::string& content, const char* file, const char* name) {
    list.Clear();
    AddCommonPairs(list, p, false);
    AddPageNamePairs(list, p, name, HasOwnHeading(content));
    list.Add("%%CONTENT%%", content);
    list.Add("%%MENU%%", "");
    list.Add("%%PATH%%", "");
    list.Add("%%PAGEMETA%%", HeadTags({file, p.CaptionEd, p.DescEd, kLogoFile, false}, state_.ShopAddress));
    state_.VisitorPages.push_back(file);
    FillTemplate(out_, t + kHomePage, o + file, list);
  };
  if (p.UseAGBSCheck) contentPage(p.Memo3, kConditionsPage, "General trading conditions");
  contentPage(p.Memo1, kWelcomePage, "Welcome");

  ReplacementList contact;
  contact.Add("%%EMAIL%%", p.mailed);
  contact.Add("%%WEBSITE%%", p.webed);
  contact.Add("%%TEL%%", p.teled);
  contact.Add("%%FAX%%", p.faxed);
  contact.Add("%%FIRMA%%", p.comped);
  contact.Add("%%STRASSE%%", p.stred);
  contact.Add("%%PLZORT%%", p.plzorted);
  contact.Add("%%UID%%", p.VatId);
  // The contact text as File/New gave it is the English one: a German
  // shop shows its German counterpart, with the same placeholders.
  std::string contactText = p.Memo2;
  if (!t.empty() && t.size() >= 3 && t.compare(t.size() - 3, 3, "de_") == 0 &&
      contactText == LoadTemplateText(state_.TemplateFolder + kContactPage)) {
    const std::string german = LoadTemplateText(state_.TemplateFolder + "de_" + kContactPage);
    if (!german.empty()) contactText = german;
  }
  contentPage(FillText(contactText, contact), kContactPage, "Contact");
}

// Apache's own character set (an AddDefaultCharset of the host or of an
// older .htaccess) would override the pages' <meta charset>. A .htaccess
// that is not ours stays as it is.
void Build::WriteCharsetFile() {
  static constexpr std::string_view kFirstLine = "# Marlevo: the shop's pages are UTF-8";
  const std::string file = state_.OutputFolder + kCharsetFile;
  std::string old;
  if (FileExists(file) && (!ReadWholeFile(file, old).ok() || old.compare(0, kFirstLine.size(), kFirstLine) != 0)) {
    out_.ReportFailure("The output folder holds a .htaccess of its own; it was left as it is. Add the line "
                       "\"AddDefaultCharset UTF-8\" to it, so the web server sends the pages as UTF-8.");
    return;
  }
  WriteGeneratedFile(out_, file,
                     std::string(kFirstLine) + ", whatever the web server's default.\n"
                     "AddDefaultCharset UTF-8\n"
                     "<IfModule mod_mime.c>\n"
                     "AddCharset UTF-8 .htm .html .js .css .xml .txt\n"
                     "</IfModule>\n");
}

void Build::SearchFiles() {
  const std::string& base = state_.ShopAddress;
  const std::string& o = state_.OutputFolder;
  if (base.empty()) return;  // without the shop's address a sitemap cannot name its pages
  std::vector<SitemapEntry> pages;
  for (const std::string& page : state_.VisitorPages) {
    struct stat st {};
    pages.push_back({page, ::stat((o + page).c_str(), &st) == 0 ? st.st_mtime : 0});
  }
  WriteGeneratedFile(out_, o + kSitemapFile, SitemapXml(pages, base));
  // robots.txt is read at the host's root only: a shop in a folder leaves
  // it to the host (the Create shop page gives the line to put there).
  if (!AddressHasPath(base)) WriteGeneratedFile(out_, o + kRobotsFile, RobotsTxt(base));
  if (project_.Extensions.GetBool(extkey::FeedMerchant)) {
    const std::string currency = CurrencyCode(project_.WaehrED);
    if (currency.empty())
      out_.ReportFailure("The product feed feed.xml was not written: the currency \"" + Cp1252ToUtf8(project_.WaehrED) +
                         "\" is no currency code such as EUR.");
    else
      WriteGeneratedFile(out_, o + kFeedFile, MerchantFeedXml(project_, state_.Products, base, currency));
  }
}

}  // namespace

void ShowBtnClick(const std::string& folderText, bool folderIsCp1252, ShellOpener& opener) {
  const std::string folder = PrepareFolder(folderText, folderIsCp1252);
  if (folder.empty()) return;
  opener.Open(folder + kIndexPage);
}

void ShowBtnClick(const ShopProject& project, ShellOpener& opener) {
  ShowBtnClick(project.DirectoryEdit1, true, opener);
}

std::string WrapInHome(const ShopProject& project, const std::string& homeText, const std::string& content,
                       bool ownHeading) {
  ReplacementList list;
  AddCommonPairs(list, project, false);
  AddPageNamePairs(list, project, "Order", ownHeading || HasOwnHeading(content));
  list.Add("%%CONTENT%%", content);
  list.Add("%%MENU%%", "");
  list.Add("%%PATH%%", project.PathEd);
  list.Add("%%PAGEMETA%%", "");
  return FillText(homeText, list);
}

ShopBuildResult CreateShopBtnClick(ShopProject& project, const ShopBuildContext& context) {
  Build build(project, context);
  return build.Run();
}

}  // namespace marlevo
