/*
 * Builds a quoted, comma-separated product list in memory and puts it on disk in one go. Create
 * opens the target, WriteLine only adds to the buffer, and Close compares the buffer with the file
 * and writes when they differ. An open descriptor is what marks a list in progress.
 */
#include "generator/PricePortal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "generator/FileCopy.h"
#include "project/TextConversions.h"
#include "platform/Files.h"
#include "project/ShopProject.h"

namespace marlevo {

std::string PriceLine(const CatalogNode& node, const std::string& pageFile, const std::string& webAddress,
                      char sep) {
  // A node without a product record still gives all seven fields, with empty texts and the
  // record's default numbers.
  static const ProductRecord kEmpty;
  const ProductRecord& p = node.Product ? *node.Product : kEmpty;
  auto field = [](const std::string& text) { return "\"" + text + "\""; };
  std::string line;
  line += field(webAddress + pageFile) + ",";
  line += field(MaskQuotes(node.Text)) + ",";
  line += field(MaskQuotes(p.Description)) + ",";
  line += field(MaskQuotes(p.ShortDescription)) + ",";
  line += field(MaskQuotes(p.ArticleNumber)) + ",";
  // The quotes keep a decimal comma from splitting the field.
  line += field(MaskQuotes(TwoDecimals(p.Price, sep))) + ",";
  line += field(MaskQuotes(TwoDecimals(p.Vat, sep)));
  return line;
}

// The result is lost here, so a caller that must report a failed write has to call Close itself.
PriceFile::~PriceFile() { (void)Close(); }

Status PriceFile::Create(const std::string& path) {
  // A list still open is finished first, while path_ and buffer_ still belong to it.
  if (fd_ >= 0) Close();
  path_ = path;
  buffer_.clear();
  // As every output: a link at the name is replaced, a pipe or device
  // refused. The file is opened now but written only at Close, and only
  // when its lines differ from what it holds.
  fd_ = OpenForReplacing(path, before_);
  if (fd_ < 0) return Status::Error("Cannot create file " + path + ": " + SystemErrorText(errno));
  return Status::Ok();
}

Status PriceFile::WriteLine(const CatalogNode& product, const std::string& pageFile, const std::string& webAddress,
                            char sep) {
  if (fd_ < 0) return Status::Error("Cannot write file " + path_ + ": not open");
  buffer_ += PriceLine(product, pageFile, webAddress, sep);
  buffer_ += "\r\n";
  return Status::Ok();
}

Status PriceFile::Close() {
  if (fd_ < 0) return Status::Ok();
  Status s = Status::Ok();
  if (!HoldsExactly(path_, buffer_)) {
    // The descriptor stands at the start: nothing was written through it.
    std::string_view data(buffer_);
    while (!data.empty() && s.ok()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      // An interrupted write has taken nothing, so the same data is tried again; a short write
      // continues with the rest.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        s = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(n < 0 ? errno : EIO));
        break;
      }
      data.remove_prefix(static_cast<size_t>(n));
    }
    if (s.ok() && !FinishReplacing(fd_, buffer_.size(), before_))
      s = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  }
  buffer_.clear();
  // The first failure is the one reported. Resetting fd_ makes a second Close, such as the
  // destructor's, do nothing.
  if (::close(fd_) != 0 && s.ok()) s = Status::Error("Cannot write file " + path_ + ": " + SystemErrorText(errno));
  fd_ = -1;
  return s;
}

}  // namespace marlevo
