// The catalogue as a text file of semicolon-separated records, one record
// per line: "Group";name opens a category, "Product";name;... is a product,
// "GroupUP" closes the innermost open category. Texts are Windows-1252 with
// every double quote masked as the byte 0xFF. Writing quotes every field;
// reading takes the quoted form (a field runs from a quote to the next quote,
// across line ends) and the plain form (fields between semicolons).
//
// Reading is a push parser: memory grows with what the file holds, never
// with how it is cut into pieces, and every byte is looked at once.
//
// The catalogue page's buttons: Export shows its save dialog, then calls
// ExportCatalogCsv. Import calls ConfirmCatalogImport, shows its open dialog,
// calls ImportCatalogCsv and then expands the whole tree.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Prompter.h"
#include "platform/Status.h"
#include "project/ShopProject.h"

namespace marlevo {

inline constexpr const char* kCsvCreateError = "Error: could not create file!";
inline constexpr const char* kCsvOpenError = "Error: could not open file!";
inline constexpr const char* kCsvImportWarning =
    "You will lose all product informations that are not already stored on hard disk!";
inline constexpr const char* kCsvImportCaption = "File/import";
// The caption of a message box that names none of its own.
inline constexpr const char* kSystemCaption = "Error";

// Reads a number written with `decimalSeparator` ("12,50" for ','): an
// optional sign, digits with at most one separator, an optional exponent,
// blanks around it. Anything else is unreadable and gives false.
bool ParseLocaleNumber(std::string_view text, char decimalSeparator, double& value);

// Writes the catalogue below the root, depth first, each record ending in
// CR LF, and after it one "GroupUP" for the root when it has children. The
// bytes go to `write` in pieces; its first failure ends the walk and is returned.
Status WriteCatalogCsv(const Catalog& catalog, char decimalSeparator,
                       const std::function<Status(std::string_view)>& write);

// The same into one string.
std::string CatalogToCsv(const Catalog& catalog, char decimalSeparator);

// Builds a catalogue from bytes handed over in pieces of any size. Creating
// the reader replaces the project's catalogue by a single root "Products";
// records are added as they are complete, every product active.
//
// A quoted field that is still open at the end of the file was no field: its
// record is dropped and the file is read again from the line where the field
// opened, now line by line (a quote without a partner on its line is
// dropped with the rest of that line's field), and unmatchedQuoteLine() names that line.
class CatalogCsvReader {
 public:
  CatalogCsvReader(ShopProject& project, char decimalSeparator);
  // A reader that builds nothing and only tells whether a record is there.
  explicit CatalogCsvReader(char decimalSeparator);
  ~CatalogCsvReader();
  CatalogCsvReader(const CatalogCsvReader&) = delete;
  CatalogCsvReader& operator=(const CatalogCsvReader&) = delete;

  // Takes the next bytes of the file; nothing after a byte 0x1A is read.
  void Feed(std::string_view bytes);
  // The end of the file: completes the last record and selects the root.
  void Finish();
  // Whether a byte 0x1A has ended the file.
  bool ended() const;
  // Whether a line so far began with "Group", "Product" or "GroupUP".
  bool sawRecord() const;
  // The line (from 1) of a quote left open at the end of the file, else 0.
  size_t unmatchedQuoteLine() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Replaces the project's catalogue from bytes held in memory.
void ReadCatalogCsv(ShopProject& project, std::string_view bytes, char decimalSeparator);

// The warning before an import, OK and Cancel: true when the user chose OK.
bool ConfirmCatalogImport(Prompter& prompter);

// Writes the project's catalogue to `path` (through a temporary file, so an
// older file stays whole on failure; through a symbolic link to its target).
// A pipe, a character device or a named descriptor such as /dev/stdout is
// written into directly: the user named it. A file that cannot be created or
// written, a read-only file, a socket or a folder gets kCsvCreateError
// through the prompter and an error status.
Status ExportCatalogCsv(const ShopProject& project, const std::string& path, char decimalSeparator,
                        Prompter& prompter);

// Replaces the project's catalogue from the file at `path` and selects the
// root; the window then expands the tree. A file that cannot be opened, or
// in which no line is a record, gets kCsvOpenError and leaves the catalogue
// as it was. A quote left open to the end of the file gets one warning
// (kCsvImportCaption) naming its line; the import itself is done.
Status ImportCatalogCsv(ShopProject& project, const std::string& path, char decimalSeparator,
                        Prompter& prompter);

}  // namespace marlevo
