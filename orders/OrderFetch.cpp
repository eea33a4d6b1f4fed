/*
 * Takes orders from the web space into the order book in phases: list the folder, split the names
 * into skipped, refused and order files, download and check each order file, store the good orders
 * in one call, then delete their files. One list of checked orders feeds both the storing and the
 * deleting, so a file that failed a check is never deleted. Each early return leaves ok false,
 * except the one for a missing folder. Refused files are collected on the way and named together
 * at the end.
 */
#include "orders/OrderFetch.h"

#include <algorithm>

#include "orders/OrderDocument.h"

namespace marlevo {

namespace {

constexpr const char* kCaption = "Fetch orders";

// The length test comes first because size() is unsigned: for a name shorter than the tail the
// subtraction would wrap round.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Files of the folder that are no orders and belong there: the deny rules,
// the empty index, and the receiver's own temporary files (a leading dot)
// while it writes an order.
bool BelongsToFolder(const std::string& name) {
  return name[0] == '.' || name == "index.html" || name == "index.htm" || name == "web.config";
}

}  // namespace

// Entries arrive as "NAME (why)" and are joined by "; ", so two of them end as "a.txt (not an
// order file); b.order (damaged, or sealed to another key)." The list must not be empty: it would
// give the plural sentence with nothing after the colon.
std::string RefusedFilesMessage(const std::vector<std::string>& refused) {
  std::string text = refused.size() == 1 ? "This file in the folder orders/ on the web space is no order of this "
                                           "shop; it was left there: "
                                         : "These files in the folder orders/ on the web space are no orders of this "
                                           "shop; they were left there: ";
  for (size_t i = 0; i < refused.size(); ++i) text += (i ? "; " : "") + refused[i];
  return text + ".";
}

FetchResult FetchOrders(Transport& transport, const std::string& where, const OrderKeyPair& keys, OrderBook& book,
                        Prompter& prompter, const std::function<void(int, int)>& progress) {
  FetchResult r;
  if (Status st = transport.Connect(); !st) {
    prompter.Show("Could not fetch the orders from " + where + ": " + st.message(), kCaption, MessageIcon::Error);
    return r;
  }
  r.connected = true;

  std::vector<std::string> names;
  bool missing = false;
  if (Status st = transport.List(kOrderFolder, names, missing); !st) {
    prompter.Show("The folder orders/ on " + where + " could not be read: " + st.message(), kCaption,
                  MessageIcon::Error);
    return r;
  }
  // A missing folder is an answer, not a failure: ok becomes true and the counts stay at zero.
  if (missing) {
    r.storesNoOrders = true;
    prompter.Show("The web space " + where + " stores no orders: it has no folder orders/. Turn on \"Keep orders "
                  "in the order book\", create the shop and publish it; the orders that come in after that are "
                  "stored there for fetching.",
                  kCaption, MessageIcon::Warning);
    r.ok = true;
    return r;
  }
  // Order names begin with the date, so the files are downloaded and handed to the book oldest day
  // first.
  std::sort(names.begin(), names.end());
  if (std::find(names.begin(), names.end(), kReceiverNoteName) != names.end()) {
    // The receiver says why it stores nothing; the orders still came by mail.
    std::string note;
    const std::string path = std::string(kOrderFolder) + "/" + kReceiverNoteName;
    if (!transport.Get(path, 4096, note)) note.clear();
    // The cast matters where char is signed: the bytes of a UTF-8 "ü" (0xC3 0xBC) would compare as
    // negative and be dropped together with the line breaks.
    note.erase(std::remove_if(note.begin(), note.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
               note.end());
    // No return here: order files that lie beside the note are still fetched below.
    r.storesNoOrders = true;
    prompter.Show("The web space " + where + " stores no orders: " +
                      (note.empty() ? std::string("its order receiver cannot seal them.") : note) +
                      " The orders reach you by e-mail only.",
                  kCaption, MessageIcon::Warning);
  }

  // Download, open and check; nothing is removed yet.
  struct Fetched {
    std::string name;
    Order order;
  };
  std::vector<Fetched> good;
  std::vector<std::string> orderFiles;
  for (const std::string& name : names) {
    if (name == kReceiverNoteName || BelongsToFolder(name)) continue;
    if (!EndsWith(name, kOrderFileSuffix)) {
      r.refused.push_back(name + " (not an order file)");
      continue;
    }
    orderFiles.push_back(name);
  }
  // The names are collected before the first download so that progress knows the total: three
  // files report 0, 1, 2 and then 3 of 3.
  r.files = static_cast<int>(orderFiles.size());
  int done = 0;
  for (const std::string& name : orderFiles) {
    if (progress) progress(done, r.files);
    ++done;
    std::string sealed, plain;
    if (Status st = transport.Get(std::string(kOrderFolder) + "/" + name, kMaxOrderFileBytes, sealed); !st) {
      r.refused.push_back(name + " (could not be downloaded: " + st.message() + ")");
      continue;
    }
    if (Status st = OpenSealed(sealed, keys, plain); !st) {
      r.refused.push_back(name + " (" + st.message() + ")");
      continue;
    }
    Fetched f{name, {}};
    if (Status st = ReadOrderDocument(plain, f.order); !st) {
      r.refused.push_back(name + " (" + st.message() + ")");
      continue;
    }
    // The name is the number: a copy under another name is no order of its own.
    if (name != f.order.number + kOrderFileSuffix) {
      r.refused.push_back(name + " (it holds order " + f.order.number + ")");
      continue;
    }
    good.push_back(std::move(f));
  }
  if (progress) progress(done, r.files);

  // Store, committed, before anything leaves the server.
  std::vector<Order> orders;
  // Orders the book already holds are counted and not stored again, but they stay in the list, so
  // the last loop removes their files too.
  for (const Fetched& f : good) {
    bool found = false;
    if (Status st = book.Has(f.order.number, found); !st) {
      prompter.Show(st.message(), kCaption, MessageIcon::Error);
      return r;
    }
    if (found) ++r.known;
    else orders.push_back(f.order);
  }
  // If five orders are handed over and four are added, the fifth was already there and known grows
  // by one.
  int added = 0;
  if (Status st = book.AddAll(orders, added); !st) {
    prompter.Show(st.message() + " The orders stay on the web space.", kCaption, MessageIcon::Error);
    return r;
  }
  r.added = added;
  r.known += static_cast<int>(orders.size()) - added;  // stored by another fetch meanwhile

  std::vector<std::string> stayed;
  for (const Fetched& f : good) {
    if (transport.Remove(std::string(kOrderFolder) + "/" + f.name)) ++r.removed;
    else stayed.push_back(f.name);
  }
  if (!stayed.empty())
    prompter.Show("The orders are in the book, but " + std::to_string(stayed.size()) +
                      " of their files could not be removed from " + where +
                      "; the next fetch removes them without storing them twice.",
                  kCaption, MessageIcon::Warning);
  if (!r.refused.empty()) prompter.Show(RefusedFilesMessage(r.refused), kCaption, MessageIcon::Warning);
  r.ok = true;
  return r;
}

}  // namespace marlevo
