// marlevo --order-key, --fetch-orders, --invoice, --delivery-note, --export-orders: the
// order book without a window.
// The fetch takes the project's publish address (or --to), the password
// from MARLEVO_PUBLISH_PASSWORD or, for SFTP, the SSH agent and keys, and
// the server keys the publish trusts; an unknown server key is accepted
// only when --accept-host-key names it. The project file is not changed.
#include <cstdio>
#include <cstdlib>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleIO.h"
#include "orders/OrderBook.h"
#include "orders/OrderCsv.h"
#include "orders/OrderFetch.h"
#include "orders/OrderKeys.h"
#include "orders/Invoice.h"
#include "platform/Cp1252.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "publish/CertificatePins.h"
#include "publish/Manifest.h"
#include "publish/PublishTarget.h"
#include "publish/Transport.h"

namespace marlevo::cli {
namespace {

constexpr const char* kFetchCaption = "Fetch orders";
constexpr const char* kBookCaption = "Order book";

// The project's order key pair: its public key and the secret key on this machine.
bool ProjectKeys(const ShopProject& project, ConsolePrompter& console, OrderKeyPair& keys) {
  // A local copy is enough, because FindSecretKey fills `keys` from it; the caller may use `keys`
  // only after a true result.
  std::array<unsigned char, 32> publicKey{};
  if (Status st = ParsePublicKey(project.Extensions.Get(extkey::OrdersKey), publicKey); !st) {
    console.Show(st.message() + " Turn on the order book in the window; it makes the key.", kFetchCaption,
                 MessageIcon::Error);
    return false;
  }
  if (Status st = FindSecretKey(publicKey, keys); !st) {
    console.Show(st.message(), kFetchCaption, MessageIcon::Error);
    return false;
  }
  return true;
}

// Gives "1 order" but "0 orders" and "2 orders".
std::string Orders(int n) { return std::to_string(n) + (n == 1 ? " order" : " orders"); }

}  // namespace

// Can be run again without harm to an existing key: a stored key is parsed and kept, and a new
// pair is made only when the project has none. A stored key that cannot be parsed is an error and
// is not replaced.
int RunOrderKeyCommand(const Options& options) {
  ConsolePrompter console;
  const std::string projectPath = AbsolutePath(options.project);
  ShopProject project;
  if (!LoadCommandProject(project, CurrentProgramPaths(options.templates), projectPath, console)) return kExitUsage;
  OrderKeyPair keys;
  const std::string stored = project.Extensions.Get("orders.key");
  if (stored.empty()) {
    if (Status st = MakeOrderKeyPair(keys); !st) {
      console.Show(st.message(), kBookCaption, MessageIcon::Error);
      return kExitError;
    }
    // The secret key is kept before the project names its public key.
    if (Status st = SaveOrderKeyFile(keys, OrderKeyPath(keys.publicKey)); !st) {
      console.Show(st.message(), kBookCaption, MessageIcon::Error);
      return kExitError;
    }
    // Reached only when the key file was written; a failure before this returns with the project
    // untouched.
    project.Extensions.Set("orders.key", PublicKeyText(keys.publicKey));
  } else if (Status st = ParsePublicKey(stored, keys.publicKey); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  // This must be worked out before the next line sets the flag. Otherwise a project with a key but
  // its book switched off would look unchanged, and the switch would never be saved.
  const bool changed = stored.empty() || !project.Extensions.GetBool("orders.book");
  project.Extensions.SetBool("orders.book", true);
  // With the key present and the book already on, the project file is not rewritten.
  if (changed) {
    const ProjectFileResult saved = savefile(project, projectPath, nullptr);
    if (!saved.ok()) {
      console.Show(saved.message, "Error", MessageIcon::Error);
      return kExitError;
    }
  }
  std::printf("Order key %s\n", KeyFingerprint(keys.publicKey).c_str());
  // The secret key is looked up even after a pair was just made, into a pair of its own. The
  // fingerprint is already printed by then, so a project whose secret key is not found still shows
  // which key it names, though the status is an error.
  OrderKeyPair secret;
  if (Status st = FindSecretKey(keys.publicKey, secret); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Warning);
    return kExitError;
  }
  std::printf("Secret key in %s\n", OrderKeyPath(keys.publicKey).c_str());
  return kExitOk;
}

// The address, the keys and the book are all settled before a transport is made. A missing or
// malformed address is a usage error; trouble with the keys, the book or the fetch gives
// kExitError.
int RunFetchOrdersCommand(const Options& options) {
  ConsolePrompter console;
  const std::string projectPath = AbsolutePath(options.project);
  ShopProject project;
  if (!LoadCommandProject(project, CurrentProgramPaths(options.templates), projectPath, console)) return kExitUsage;

  // The stored address is converted from the project's code page 1252 to UTF-8; one given with
  // --to wins and is used as typed.
  const std::string url = !options.to.empty() ? options.to : Cp1252ToUtf8(project.Extensions.Get(extkey::PublishUrl));
  if (url.empty()) {
    console.Show("The project names no web space to fetch from. Give one with --to sftp://user@host/folder/ "
                 "(or ftps://, ftp://), or set it on the Create shop page.",
                 kFetchCaption, MessageIcon::Error);
    return kExitUsage;
  }
  PublishTarget target;
  if (Status st = ParsePublishTarget(url, target); !st) {
    console.Show(st.message(), kFetchCaption, MessageIcon::Error);
    return kExitUsage;
  }
  OrderKeyPair keys;
  if (!ProjectKeys(project, console, keys)) return kExitError;
  OrderBook book;
  // Opening the book first means that a book which cannot be opened ends the command before any
  // order is fetched.
  if (Status st = book.Open(OrderBookPath(projectPath), true); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }

  ConnectOptions connect;
  // A variable that is set but empty counts as no password.
  if (const char* pw = std::getenv("MARLEVO_PUBLISH_PASSWORD"); pw && *pw) connect.password = pw;
  // The FTPS certificate key this user accepted for the server (never one
  // named beside the project).
  if (target.protocol == PublishProtocol::Ftps)
    if (Status st = LoadCertificatePin(target, connect.pinnedKey); !st) {
      // A pin that fails to load stops the command, so it does not go on to connect without one.
      console.Show(st.message(), kFetchCaption, MessageIcon::Error);
      return kExitError;
    }
  // Declared before the transport, and so destroyed after it, because the callback below writes to
  // it by reference.
  std::string refusedKey;
  connect.acceptUnknownKey = [&](const std::string&, const std::string&, const std::string& fingerprint) {
    // The match is exact, so the option needs the whole text as the hint below prints it. Without
    // the option, no unknown key is accepted, not even one with an empty fingerprint.
    if (!options.acceptHostKey.empty() && options.acceptHostKey == fingerprint) return true;
    refusedKey = fingerprint;
    return false;
  };
  std::unique_ptr<Transport> transport = MakeTransport(target, connect);
  const FetchResult r = FetchOrders(*transport, target.Url(), keys, book, console);
  if (!refusedKey.empty())
    console.Show("If " + refusedKey + " is the server's key (ask its provider), fetch again with --accept-host-key " +
                     refusedKey + ".",
                 kFetchCaption, MessageIcon::Information);
  // With 2 added, 1 known and 1 refused, the line ends "2 orders new in the book, 1 order already
  // there, 1 file left on the server." Counts of zero are left out, except for the new orders.
  if (r.ok) {
    std::printf("Fetched from %s: %s new in the book", target.Url().c_str(), Orders(r.added).c_str());
    if (r.known) std::printf(", %s already there", Orders(r.known).c_str());
    if (!r.refused.empty()) std::printf(", %zu %s left on the server", r.refused.size(),
                                        r.refused.size() == 1 ? "file" : "files");
    std::printf(".\n");
  }
  std::fflush(stdout);
  // A fetch that succeeded still gives kExitError when a warning or error was shown on the way.
  // The hint about the host key has the information icon and does not count.
  return console.errorShown() || !r.ok ? kExitError : kExitOk;
}

int RunInvoiceCommand(const Options& options) {
  ConsolePrompter console;
  const std::string projectPath = AbsolutePath(options.project);
  ShopProject project;
  if (!LoadCommandProject(project, CurrentProgramPaths(options.templates), projectPath, console)) return kExitUsage;
  OrderBook book;
  if (Status st = book.Open(OrderBookPath(projectPath), false); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  const bool invoice = options.mode == Mode::Invoice;
  const OrderDocumentKind kind = invoice ? OrderDocumentKind::Invoice : OrderDocumentKind::DeliveryNote;
  Order order;
  // One status runs through the next steps, and each is skipped once an earlier one has failed, so
  // a single check at the end reports the first failure.
  Status st = book.Get(options.order, order);
  // The number and date are filled in before the path and the PDF are made, since both are built
  // from `order`. A delivery note skips this and so uses up no invoice number.
  if (st && invoice) st = book.GiveInvoiceNumber(order.number, NowUtc(), order.invoiceNumber, order.invoiceDate);
  const std::string path = st ? OrderPdfPath(projectPath, order, kind) : "";
  if (st) st = WriteOrderPdf(order, TraderOf(project), kind, path);
  if (!st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  // The path stands alone on standard output, so a script can take the line as the file's name.
  std::printf("%s\n", path.c_str());
  return kExitOk;
}

// The project file is not loaded: its path serves only to find the book.
int RunExportOrdersCommand(const Options& options) {
  ConsolePrompter console;
  // Days written as YYYY-MM-DD sort as text in the order of the calendar, since month 09 comes
  // before 10. The comparison counts on that form, so ValidDay is asked first. The same day twice
  // is a valid period of one day.
  if (!ValidDay(options.from) || !ValidDay(options.until) || options.until < options.from) {
    console.Show("The period " + options.from + " to " + options.until +
                     " is no period of days: give two dates as YYYY-MM-DD, the first not after the second.",
                 kBookCaption, MessageIcon::Error);
    return kExitUsage;
  }
  const std::string projectPath = AbsolutePath(options.project);
  OrderBook book;
  if (Status st = book.Open(OrderBookPath(projectPath), false); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  std::vector<Order> orders;
  if (Status st = book.OrdersBetween(options.from, options.until, orders); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  // A period without orders is not treated as an error: the empty list goes to the writer too, and
  // the summary then says 0 orders.
  if (Status st = WriteOrdersCsv(orders, AbsolutePath(options.csv)); !st) {
    console.Show(st.message(), kBookCaption, MessageIcon::Error);
    return kExitError;
  }
  // Order lines are counted, not orders: two orders with 3 and 1 lines give 4.
  size_t lines = 0;
  for (const Order& o : orders) lines += o.lines.size();
  std::printf("Exported %s (%zu lines) of %s to %s into %s.\n", Orders(static_cast<int>(orders.size())).c_str(), lines,
              options.from.c_str(), options.until.c_str(), options.csv.c_str());
  return kExitOk;
}

}  // namespace marlevo::cli
