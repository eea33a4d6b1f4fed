// links: marlevo_exchange
// Reads arbitrary bytes as a catalogue file. Checks beyond "no crash":
// the tree must not depend on how the bytes are cut into pieces, and the
// export of what was read must read back to the same export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/CatalogCsv.h"

using namespace marlevo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const char separator = size > 0 && (data[0] & 1) ? ',' : '.';

  ShopProject whole;
  ReadCatalogCsv(whole, bytes, separator);
  const std::string exported = CatalogToCsv(whole.TreeView1, separator);

  // The same bytes in pieces of 1, 2, 3, ... bytes.
  ShopProject pieces;
  {
    CatalogCsvReader reader(pieces, separator);
    size_t at = 0;
    for (size_t step = 1; at < size; ++step) {
      const size_t n = step < size - at ? step : size - at;
      reader.Feed(bytes.substr(at, n));
      at += n;
    }
    reader.Finish();
  }
  if (CatalogToCsv(pieces.TreeView1, separator) != exported) std::abort();

  ShopProject again;
  ReadCatalogCsv(again, exported, separator);
  if (CatalogToCsv(again.TreeView1, separator) != exported) std::abort();
  return 0;
}
