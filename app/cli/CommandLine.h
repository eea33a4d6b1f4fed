// marlevo's command line: what was asked for, parsed from argv. Every mode
// but the window runs without a display and without a QApplication.
#pragma once

#include <string>
#include <vector>

namespace marlevo::cli {

enum class Mode { Window, New, CreateShop, ExportCsv, ImportCsv, Publish, OrderKey, FetchOrders, Invoice, DeliveryNote,
                  ExportOrders, Help, Version };

struct Options {
  Mode mode = Mode::Window;
  std::string project;       // PROJECT.shp (UTF-8 path)
  std::string csv;           // FILE.csv
  std::string output;        // --output DIR (--create-shop, --publish)
  std::string changedFiles;  // --changed-files DIR
  bool show = false;         // --show
  bool force = false;        // --force: --new may replace an existing file
  std::string templates;     // --templates DIR
  std::string to;            // --to URL
  bool dryRun = false;       // --dry-run
  std::string acceptHostKey; // --accept-host-key SHA256:...
  std::string order;         // ORDER of --invoice and --delivery-note
  std::string from, until;   // FROM and TO of --export-orders (YYYY-MM-DD)
};

// Exit statuses of the command line.
constexpr int kExitOk = 0;      // done, no error shown
constexpr int kExitError = 1;   // the work ran, an error message was shown
constexpr int kExitUsage = 2;   // usage error or unreadable project file

// Parses the arguments after the program name. On a usage error returns
// false and fills `error`.
bool ParseCommandLine(const std::vector<std::string>& args, Options& options, std::string& error);

// The text of --help, in German for a German locale (LC_ALL, LC_MESSAGES,
// LANG) and in English otherwise.
std::string UsageText();

// Runs a command-line mode (everything but Mode::Window); returns the exit status.
int RunCommand(const Options& options);

// The modes, each in its own unit.
int RunNewCommand(const Options& options);
int RunCreateShopCommand(const Options& options);
int RunExportCsvCommand(const Options& options);
int RunImportCsvCommand(const Options& options);
int RunPublishCommand(const Options& options);
int RunOrderKeyCommand(const Options& options);
int RunFetchOrdersCommand(const Options& options);
int RunInvoiceCommand(const Options& options);

int RunExportOrdersCommand(const Options& options);

}  // namespace marlevo::cli
