// Fetching orders: the receiver on the web space keeps each accepted order
// as one sealed file in the folder "orders/" of the shop
// ("20261231-ABC234.order"). A fetch takes them over the publish connection,
// opens and checks each, stores the good ones in the book in one
// transaction, and only after that transaction is committed removes them
// from the server. A fetch that stops anywhere loses nothing: what was not
// stored stays on the server, and what was stored but not yet removed is
// known by its number next time and only removed then.
// A file that cannot be opened, is no order, or does not belong in the
// folder is left on the server and named in one message.
// Messages go through the prompter (caption "Fetch orders").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "orders/OrderBook.h"
#include "orders/OrderKeys.h"
#include "platform/Prompter.h"
#include "publish/Transport.h"

namespace marlevo {

// The receiver's folder below the shop's folder, its order files' ending,
// and the note it leaves there when it cannot store orders.
constexpr const char* kOrderFolder = "orders";
constexpr const char* kOrderFileSuffix = ".order";
constexpr const char* kReceiverNoteName = "not-storing.txt";
// The largest order file taken.
constexpr size_t kMaxOrderFileBytes = 256 * 1024;

struct FetchResult {
  bool ok = false;         // the fetch ran to its end (refused files do not change this)
  bool connected = false;
  int files = 0;           // order files found
  int added = 0;           // new in the book
  int known = 0;           // the book held them already (an earlier fetch stopped before removing)
  int removed = 0;         // removed from the server
  std::vector<std::string> refused;  // "NAME (why)", left on the server
  bool storesNoOrders = false;       // the web space has no order folder, or its receiver left a note
};

// Fetches over `transport` (not yet connected) into `book`. `where` names
// the web space in messages. `progress` (may be empty) is called with the
// files fetched so far and the files found.
FetchResult FetchOrders(Transport& transport, const std::string& where, const OrderKeyPair& keys,
                        OrderBook& book, Prompter& prompter,
                        const std::function<void(int done, int total)>& progress = {});

// The one message that names the refused files.
std::string RefusedFilesMessage(const std::vector<std::string>& refused);

}  // namespace marlevo
