// "info.csv", the product list for price-comparison sites: one line per
// active product with the absolute address of its page, seven quoted fields,
// double quotes inside a text written as the byte 0xFF.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/Status.h"

namespace marlevo {

struct CatalogNode;

// One line of the file without its CR LF.
std::string PriceLine(const CatalogNode& product, const std::string& pageFile, const std::string& webAddress,
                      char decimalSeparator);

class PriceFile {
 public:
  PriceFile() = default;
  ~PriceFile();
  PriceFile(const PriceFile&) = delete;
  PriceFile& operator=(const PriceFile&) = delete;

  // Creates the file, replacing an older one.
  Status Create(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes the line of one product and CR LF.
  Status WriteLine(const CatalogNode& product, const std::string& pageFile, const std::string& webAddress,
                   char decimalSeparator);
  // Writes the lines, unless the file already holds exactly them.
  Status Close();

 private:
  std::string path_;
  int fd_ = -1;
  struct stat before_ {};
  std::string buffer_;  // every line of the file
};

}  // namespace marlevo
