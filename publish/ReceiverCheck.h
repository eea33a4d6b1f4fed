// After a publish: does the shop's order receiver answer on the web space?
// A receiver that cannot keep its folder, a web space without PHP or an
// order.php that never arrived all leave the orders to the shoppers' mail
// programs without a word, so the publish asks order.php for a ticket, as
// the order page does, and says what it got.
#pragma once

#include <string>

#include "platform/Status.h"

namespace marlevo {

// Asks `shopAddress` (ending in "/") + "order.php?ticket". Ok when the
// receiver answers with a ticket; otherwise the message says what came
// back and what that means.
Status CheckOrderReceiver(const std::string& shopAddress, long timeoutSeconds = 15);

}  // namespace marlevo
