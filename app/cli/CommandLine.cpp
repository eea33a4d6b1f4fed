/*
 * Turns the argument list into an Options value and hands that value to the function of the chosen
 * command. ParseCommandLine walks the arguments once, collecting the mode, the options and the
 * bare words. It then checks that the options suit the mode, and only after that deals the bare
 * words out to the project, CSV, order and date fields. RunCommand switches on the mode alone and
 * passes the same Options on, so it relies on a parse that returned true. No path, address or date
 * is checked here beyond being present; that is left to the commands.
 */
#include "app/cli/CommandLine.h"

#include <cstdio>

#include "app/Version.h"
#include "platform/Locale.h"

namespace marlevo::cli {

namespace {

// The usage in the two languages of the program; the message lines keep
// their English captions in both, so that scripts can read them.
constexpr const char* kUsageEnglish =
"Usage:\n"
         "  marlevo [PROJECT.shp]                       open the window; a project file is opened once shown\n"
         "  marlevo --new PROJECT.shp [--force]         write a new shop with the defaults of File/New\n"
         "                                              (--force: replace an existing file)\n"
         "  marlevo --create-shop PROJECT.shp [--output DIR] [--changed-files DIR] [--show]\n"
         "                                              create the shop of a project without a window\n"
         "                                              (--output, --changed-files: instead of the project's folders;\n"
         "                                              --show: open the shop's index.htm afterwards)\n"
         "  marlevo --export-csv PROJECT.shp FILE.csv   write the catalogue to a CSV file\n"
         "  marlevo --import-csv FILE.csv PROJECT.shp   replace the catalogue from FILE.csv and save\n"
         "  marlevo --publish PROJECT.shp [--to URL] [--output DIR] [--dry-run] [--accept-host-key SHA256:...]\n"
         "                                              upload what changed in the created shop to the web space\n"
         "                                              (sftp://, ftps:// or ftp://user@host[:port]/folder/); the\n"
         "                                              password comes from MARLEVO_PUBLISH_PASSWORD or, for SFTP,\n"
         "                                              the SSH agent and keys\n"
         "  marlevo --order-key PROJECT.shp             turn the order book on: make the order key when the project\n"
         "                                              has none; print its fingerprint and its secret key's file\n"
         "  marlevo --fetch-orders PROJECT.shp [--to URL] [--accept-host-key SHA256:...]\n"
         "                                              take the sealed orders from the web space into the order\n"
         "                                              book PROJECT.shp.orders (same address and password as\n"
         "                                              --publish); they leave the server once they are stored\n"
         "  marlevo --invoice PROJECT.shp ORDER         write the invoice of order ORDER as PDF beside the project\n"
         "                                              (its number is given at the first invoice of the order)\n"
         "  marlevo --delivery-note PROJECT.shp ORDER   write the delivery note of order ORDER as PDF beside it\n"
         "  marlevo --export-orders PROJECT.shp FROM TO FILE.csv\n"
         "                                              write the orders of the days FROM to TO (YYYY-MM-DD)\n"
         "                                              as CSV, one line per order line\n"
         "  marlevo --help | --version\n"
         "Any command takes --templates DIR to use DIR as the template folder.\n"
         "\n"
         "With \"Receive orders on my web space (PHP)\" on (Order form page), --create-shop also\n"
         "writes order.php and orderdata.php. Upload them with the pages: the web space needs\n"
         "PHP 7.4 or later with its standard functions and a working mail() (no extensions beyond\n"
         "those, no Composer), and a writable temporary folder. Without PHP the order page sends\n"
         "orders with the shopper's e-mail program, as without the option.\n";

// Lists the same commands and options as the English text, so a change to one belongs in both. The
// closing line about messages on standard error is extra: it tells German readers why the titles
// they see there are English.
constexpr const char* kUsageGerman =
    "Aufruf:\n"
    "  marlevo [PROJEKT.shp]                       das Fenster; eine Projektdatei wird nach dem Anzeigen geöffnet\n"
    "  marlevo --new PROJEKT.shp [--force]         einen neuen Shop mit den Vorgaben von Datei/Neu schreiben\n"
    "                                              (--force: eine vorhandene Datei ersetzen)\n"
    "  marlevo --create-shop PROJEKT.shp [--output ORDNER] [--changed-files ORDNER] [--show]\n"
    "                                              den Shop eines Projekts ohne Fenster erstellen\n"
    "                                              (--output, --changed-files: statt der Ordner des Projekts;\n"
    "                                              --show: danach die index.htm des Shops öffnen)\n"
    "  marlevo --export-csv PROJEKT.shp DATEI.csv  den Katalog in eine CSV-Datei schreiben\n"
    "  marlevo --import-csv DATEI.csv PROJEKT.shp  den Katalog durch DATEI.csv ersetzen und speichern\n"
    "  marlevo --publish PROJEKT.shp [--to URL] [--output ORDNER] [--dry-run] [--accept-host-key SHA256:...]\n"
    "                                              hochladen, was sich am erstellten Shop geändert hat\n"
    "                                              (sftp://, ftps:// oder ftp://benutzer@server[:port]/ordner/);\n"
    "                                              das Passwort kommt aus MARLEVO_PUBLISH_PASSWORD oder, bei SFTP,\n"
    "                                              vom SSH-Agenten und den Schlüsseln\n"
    "  marlevo --order-key PROJEKT.shp             das Bestellbuch einschalten: den Bestellschlüssel machen, wenn das\n"
    "                                              Projekt keinen hat; Fingerabdruck und Datei des geheimen Schlüssels zeigen\n"
    "  marlevo --fetch-orders PROJEKT.shp [--to URL] [--accept-host-key SHA256:...]\n"
    "                                              die versiegelten Bestellungen vom Webspace ins Bestellbuch\n"
    "                                              PROJEKT.shp.orders holen (Adresse und Passwort wie bei\n"
    "                                              --publish); sie verlassen den Server, sobald sie gespeichert sind\n"
    "  marlevo --invoice PROJEKT.shp BESTELLUNG    die Rechnung der Bestellung als PDF neben das Projekt schreiben\n"
    "                                              (ihre Nummer bekommt sie bei der ersten Rechnung der Bestellung)\n"
    "  marlevo --delivery-note PROJEKT.shp BESTELLUNG\n"
    "                                              den Lieferschein der Bestellung als PDF daneben schreiben\n"
    "  marlevo --export-orders PROJEKT.shp VON BIS DATEI.csv\n"
    "                                              die Bestellungen der Tage VON bis BIS (JJJJ-MM-TT) als CSV\n"
    "                                              schreiben, eine Zeile je Bestellposten\n"
    "  marlevo --help | --version\n"
    "Jeder Befehl nimmt --templates ORDNER, um ORDNER als Vorlagenordner zu verwenden.\n"
    "\n"
    "Ist \"Bestellungen auf meinem Webspace empfangen (PHP)\" eingeschaltet (Seite Bestellformular),\n"
    "schreibt --create-shop auch order.php und orderdata.php. Laden Sie sie mit den Seiten hoch:\n"
    "der Webspace braucht PHP 7.4 oder neuer mit seinen Standardfunktionen und einem funktionierenden\n"
    "mail() (keine weiteren Erweiterungen, kein Composer) sowie einen beschreibbaren temporären Ordner.\n"
    "Ohne PHP sendet die Bestellseite Bestellungen mit dem E-Mail-Programm des Kunden, wie ohne die Option.\n"
    "\n"
    "Meldungen erscheinen auf der Standardfehlerausgabe als \"marlevo: TITEL: TEXT\" mit englischen Titeln.\n";

}  // namespace

// Only the exact text "de" selects the German usage; any other result gives the English one.
std::string UsageText() {
  // German for a German locale (LC_ALL, LC_MESSAGES, LANG), English otherwise.
  return std::string(MessageLanguageFromEnvironment()) == "de" ? kUsageGerman : kUsageEnglish;
}

// Options may stand before or after their command, so "--force --new a.shp" parses like "--new
// a.shp --force"; for that reason the checks between option and mode wait until the loop is done.
// Fields are set but never cleared, so `o` must come in freshly constructed. When the result is
// false, `o` may be half filled and only `error` is of use.
bool ParseCommandLine(const std::vector<std::string>& args, Options& o, std::string& error) {
  // The bare words keep their order, because what each one means is known only once the mode is:
  // the first is the project for --export-csv but the CSV file for --import-csv.
  std::vector<std::string> positional;
  bool modeSet = false;
  // Refuses the second command on the line, even when it repeats the first: "--new --new" fails.
  // --help and --version count as commands too. The separate flag is needed by the message only in
  // so far as a command was seen; the default Mode::Window has no flag of its own.
  auto setMode = [&](Mode m, const std::string& flag) {
    if (modeSet) {
      error = "only one command may be given (" + flag + ")";
      return false;
    }
    o.mode = m;
    modeSet = true;
    return true;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    // The reference keeps naming the option after `value` has moved `i` on, which the error texts
    // below depend on.
    const std::string& a = args[i];
    // A folder option needs a folder: an empty text would quietly mean
    // "the one stored in the project" or "the default".
    auto value = [&](std::string& into) {
      // With the arguments --new, a.shp, --output, `i` is 2 at the last one and i + 1 equals the
      // size 3, so there is nothing left to take.
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Moving `i` here consumes the value, so the loop does not meet it again as an option or a
      // bare word. The text is taken as it stands, even when it begins with a dash.
      into = args[++i];
      if (into.empty()) {
        error = a + " needs a folder, not an empty text";
        return false;
      }
      return true;
    };
    // Help does not end the parse: the loop goes on, so "--help --bogus" is still a usage error.
    if (a == "--help" || a == "-h") {
      if (!setMode(Mode::Help, a)) return false;
    } else if (a == "--version") {
      if (!setMode(Mode::Version, a)) return false;
    } else if (a == "--new") {
      if (!setMode(Mode::New, a)) return false;
    } else if (a == "--create-shop") {
      if (!setMode(Mode::CreateShop, a)) return false;
    } else if (a == "--export-csv") {
      if (!setMode(Mode::ExportCsv, a)) return false;
    } else if (a == "--import-csv") {
      if (!setMode(Mode::ImportCsv, a)) return false;
    } else if (a == "--publish") {
      if (!setMode(Mode::Publish, a)) return false;
    } else if (a == "--order-key") {
      if (!setMode(Mode::OrderKey, a)) return false;
    } else if (a == "--fetch-orders") {
      if (!setMode(Mode::FetchOrders, a)) return false;
    } else if (a == "--invoice") {
      if (!setMode(Mode::Invoice, a)) return false;
    } else if (a == "--delivery-note") {
      if (!setMode(Mode::DeliveryNote, a)) return false;
    } else if (a == "--export-orders") {
      if (!setMode(Mode::ExportOrders, a)) return false;
    } else if (a == "--to") {
      // An option with a value may be repeated, unlike a command; the last value wins.
      if (!value(o.to)) return false;
    } else if (a == "--accept-host-key") {
      if (!value(o.acceptHostKey)) return false;
    } else if (a == "--dry-run") {
      o.dryRun = true;
    } else if (a == "--output") {
      if (!value(o.output)) return false;
    } else if (a == "--changed-files") {
      if (!value(o.changedFiles)) return false;
    } else if (a == "--templates") {
      if (!value(o.templates)) return false;
    } else if (a == "--show") {
      o.show = true;
    } else if (a == "--force") {
      o.force = true;
    } else if (a.size() > 1 && a[0] == '-' && a != "-") {
      // Two or more characters with a leading dash end here, "--" included, so there is no marker
      // that ends the options. A file whose name starts with a dash has to be given with a folder,
      // as ./-name. A lone "-" goes to the bare words.
      error = "unknown option " + a;
      return false;
    } else {
      positional.push_back(a);
    }
  }
  // A text option counts as given when its field is not empty. That works because `value` refuses
  // empty texts; otherwise an empty --changed-files would slip past this check unnoticed.
  if ((!o.changedFiles.empty() || o.show) && o.mode != Mode::CreateShop) {
    error = "--changed-files and --show belong to --create-shop";
    return false;
  }
  // Two modes share --output, so both have to be ruled out before it is an error. In the window
  // mode it is refused as well.
  if (!o.output.empty() && o.mode != Mode::CreateShop && o.mode != Mode::Publish) {
    error = "--output belongs to --create-shop and --publish";
    return false;
  }
  if (o.dryRun && o.mode != Mode::Publish) {
    error = "--dry-run belongs to --publish";
    return false;
  }
  // The address and the host key matter only to the two commands that talk to a server, so either
  // option with another mode is refused instead of being ignored.
  if ((!o.to.empty() || !o.acceptHostKey.empty()) && o.mode != Mode::Publish && o.mode != Mode::FetchOrders) {
    error = "--to and --accept-host-key belong to --publish and --fetch-orders";
    return false;
  }
  // This is the last of the option checks. --templates has none, because it is accepted with each
  // mode.
  if (o.force && o.mode != Mode::New) {
    error = "--force belongs to --new";
    return false;
  }
  // Each mode is named and there is no default, so a compiler that checks enum switches can point
  // out a newly added mode. Without a case of its own, such a mode would be accepted with its bare
  // words unchecked and its fields left empty.
  switch (o.mode) {
    // Bare words are ignored here: "--help a.shp" succeeds, while "--help --force" has already
    // failed above.
    case Mode::Help:
    case Mode::Version:
      return true;
    // The mode when no command was given. Without a bare word the project stays empty, which is
    // valid here and in no other mode that works on a project.
    case Mode::Window:
      if (positional.size() > 1) {
        error = "the window takes at most one project file";
        return false;
      }
      if (!positional.empty()) o.project = positional[0];
      return true;
    case Mode::New:
    case Mode::CreateShop:
    case Mode::Publish:
    case Mode::OrderKey:
    case Mode::FetchOrders:
      // None and several are both refused. An unquoted path with a space, such as my shop.shp,
      // arrives as two words and stops here instead of naming the wrong file.
      if (positional.size() != 1) {
        error = "expected one project file";
        return false;
      }
      o.project = positional[0];
      return true;
    case Mode::ExportCsv:
      if (positional.size() != 2) {
        error = "expected PROJECT.shp FILE.csv";
        return false;
      }
      o.project = positional[0];
      o.csv = positional[1];
      return true;
    // The order is the reverse of the export: source first, target second. Reading it in the
    // export's order would make the CSV file the project that the import loads and saves.
    case Mode::ImportCsv:
      if (positional.size() != 2) {
        error = "expected FILE.csv PROJECT.shp";
        return false;
      }
      o.csv = positional[0];
      o.project = positional[1];
      return true;
    // ORDER stays a text; whether the book holds such an order is found out only when the command
    // looks it up.
    case Mode::Invoice:
    case Mode::DeliveryNote:
      if (positional.size() != 2) {
        error = "expected PROJECT.shp ORDER";
        return false;
      }
      o.project = positional[0];
      o.order = positional[1];
      return true;
    // The two days are passed on unchecked. RunExportOrdersCommand tests their form and their
    // order before it opens the book.
    case Mode::ExportOrders:
      if (positional.size() != 4) {
        error = "expected PROJECT.shp FROM TO FILE.csv";
        return false;
      }
      o.project = positional[0];
      o.from = positional[1];
      o.until = positional[2];
      o.csv = positional[3];
      return true;
  }
  // No named mode gets here; the line gives the function a result for a value outside the enum's
  // names.
  return true;
}

// The commands' own exit statuses are handed through unchanged. A new mode needs a case here as
// well as in ParseCommandLine, or it ends as a usage error.
int RunCommand(const Options& options) {
  switch (options.mode) {
    case Mode::Help:
      // fputs prints the text as it is, so a percent sign in the usage would need no escaping. It
      // adds no newline, and both texts end with their own.
      std::fputs(UsageText().c_str(), stdout);
      return kExitOk;
    case Mode::Version:
      std::printf("%s %s\n", kProgramName, kVersionText);
      return kExitOk;
    case Mode::New:
      return RunNewCommand(options);
    case Mode::CreateShop:
      return RunCreateShopCommand(options);
    case Mode::ExportCsv:
      return RunExportCsvCommand(options);
    case Mode::ImportCsv:
      return RunImportCsvCommand(options);
    case Mode::Publish:
      return RunPublishCommand(options);
    case Mode::OrderKey:
      return RunOrderKeyCommand(options);
    case Mode::FetchOrders:
      return RunFetchOrdersCommand(options);
    // One function serves both documents and tells them apart by options.mode, so the options must
    // reach it unaltered.
    case Mode::Invoice:
    case Mode::DeliveryNote:
      return RunInvoiceCommand(options);
    case Mode::ExportOrders:
      return RunExportOrdersCommand(options);
    // The window is not run from here, so a caller has to handle this mode first; otherwise it
    // gets kExitUsage.
    case Mode::Window:
      break;
  }
  return kExitUsage;
}

}  // namespace marlevo::cli
