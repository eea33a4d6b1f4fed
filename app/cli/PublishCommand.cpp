// marlevo --publish: uploads what changed in the created shop to the
// project's web space (or the --to address) without a window. The password
// comes from MARLEVO_PUBLISH_PASSWORD or, for SFTP, the SSH agent and keys;
// an unknown server key is accepted only when --accept-host-key names it.
// The project file is not changed.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "app/cli/CommandLine.h"
#include "app/cli/ConsoleIO.h"
#include "project/StoredPaths.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "project/NewShop.h"
#include "project/ProjectFile.h"
#include "project/ShopProject.h"
#include "generator/SearchData.h"
#include "publish/ReceiverCheck.h"
#include "publish/Publisher.h"

namespace marlevo::cli {
namespace {

// The singular is used for exactly 1, so a count of 0 reads "0 files".
std::string Files(size_t n) { return std::to_string(n) + (n == 1 ? " file" : " files"); }

std::string Size(uint64_t bytes) {
  char buf[32];
  if (bytes < 1024 * 1024) std::snprintf(buf, sizeof buf, "%.1f kB", bytes / 1024.0);
  else std::snprintf(buf, sizeof buf, "%.1f MB", bytes / (1024.0 * 1024.0));
  return buf;
}

// Files and bytes on the terminal's bar, at most one drawing per 50 ms.
class PublishBar : public PublishProgress {
 public:
  explicit PublishBar(ConsoleProgress& bar) : bar_(bar) {}
  // An update with an empty `current` passes the time limit and is drawn whenever it comes. One
  // that names a file is dropped within 50 ms of the last drawing, and last_ moves only when
  // something is drawn.
  void Update(const PublishCounts& c, const std::string& current) override {
    const auto now = std::chrono::steady_clock::now();
    if (!current.empty() && now - last_ < std::chrono::milliseconds(50)) return;
    last_ = now;
    // A total of 0 bytes counts as 100 percent, which also avoids dividing by zero. With 300 of
    // 1200 bytes the result is 25, so the bar gets 25 * 20 / 100 = 5 '#' and the resize below adds
    // 15 '-'. The resize would also cut a bar that ran past 100 percent back to 20 characters.
    const int percent = c.bytesTotal ? static_cast<int>(c.bytes * 100 / c.bytesTotal) : 100;
    constexpr int kWidth = 20;
    std::string bar(static_cast<size_t>(percent * kWidth / 100), '#');
    bar.resize(kWidth, '-');
    bar_.ShowLine("[" + bar + "] " + std::to_string(c.files) + "/" + std::to_string(c.filesTotal) + " files, " +
                  Size(c.bytes) + " of " + Size(c.bytesTotal) + "  " + current);
  }

 private:
  ConsoleProgress& bar_;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace

// Settles address, output folder and plan in that order, and makes a transport only after the dry
// run has had its chance to return. A project that does not load and a missing or unreadable
// address give kExitUsage; a failing folder, plan or publish gives kExitError.
int RunPublishCommand(const Options& options) {
  ConsolePrompter console;
  const std::string projectPath = AbsolutePath(options.project);
  const ProgramPaths paths = CurrentProgramPaths(options.templates);
  ShopProject project;
  if (!LoadCommandProject(project, paths, projectPath, console)) return kExitUsage;

  // --to wins over the project's address. The stored text is converted from Windows-1252 to UTF-8,
  // while the option is taken as it was given.
  const std::string url = !options.to.empty() ? options.to : Cp1252ToUtf8(project.Extensions.Get(extkey::PublishUrl));
  if (url.empty()) {
    console.Show("The project names no address to publish to. Give one with --to sftp://user@host/folder/ "
                 "(or ftps://, ftp://), or set it on the Create shop page.",
                 "Publish", MessageIcon::Error);
    return kExitUsage;
  }
  PublishTarget target;
  if (Status st = ParsePublishTarget(url, target); !st) {
    console.Show(st.message(), "Publish", MessageIcon::Error);
    return kExitUsage;
  }
  // --output wins over the project's own folder. An empty result from PrepareFolder means failure,
  // and the command stops before a plan is made from it.
  const std::string outputFolder = !options.output.empty() ? PrepareFolder(options.output, false)
                                                           : PrepareFolder(project.DirectoryEdit1, true);
  if (outputFolder.empty()) {
    console.Show("You have to select an output folder!", "Error", MessageIcon::Error);
    return kExitError;
  }
  PublishPlan plan;
  // The plan feeds everything below: its uploads and removals are listed by the dry run or carried
  // out by RunPublish, and its pinnedKey goes into the connection options.
  if (Status st = MakePublishPlan(projectPath, outputFolder, target, plan); !st) {
    console.Show(st.message(), "Publish", MessageIcon::Error);
    return kExitError;
  }
  const std::string where = target.Url();
  // Damage in the manifest is shown as a warning only, and the run goes on with the plan.
  if (!plan.manifest.damage.empty()) console.Show(plan.manifest.damage, "Publish", MessageIcon::Warning);
  if (target.protocol == PublishProtocol::Ftp)
    console.Show("The address " + where + " is plain FTP: the password travels in clear. Use ftps:// where the "
                 "web space offers it.",
                 "Publish", MessageIcon::Information);

  // Returns before the password is read and before a transport is made, so a dry run only prints
  // the plan's lists and totals.
  if (options.dryRun) {
    for (const LocalFile& f : plan.uploads) std::printf("upload %s (%llu bytes)\n", f.name.c_str(),
                                                        static_cast<unsigned long long>(f.entry.size));
    for (const std::string& name : plan.removals) std::printf("remove %s\n", name.c_str());
    std::printf("Dry run for %s: %s (%s) would be uploaded, %zu removed, %d unchanged.\n", where.c_str(),
                Files(plan.uploads.size()).c_str(), Size(plan.uploadBytes).c_str(), plan.removals.size(),
                plan.unchanged);
    return console.errorShown() ? kExitError : kExitOk;
  }
  // Even with nothing to send by the record, the server is asked: another
  // project may have published into the same folder since.
  ConnectOptions connect;
  // A variable that is set but empty counts as not set and leaves connect.password alone.
  if (const char* pw = std::getenv("MARLEVO_PUBLISH_PASSWORD"); pw && *pw) connect.password = pw;
  connect.pinnedKey = plan.pinnedKey;
  std::string refused;
  // Says yes only when --accept-host-key equals the fingerprint exactly; the check for an empty
  // option keeps it from matching an empty fingerprint. A refused fingerprint is kept for the hint
  // after the run. The lambda holds `refused` by reference, so that string is declared before the
  // transport and outlives it.
  connect.acceptUnknownKey = [&](const std::string&, const std::string&, const std::string& fingerprint) {
    if (!options.acceptHostKey.empty() && options.acceptHostKey == fingerprint) return true;
    refused = fingerprint;
    return false;
  };
  std::unique_ptr<Transport> transport = MakeTransport(target, connect);

  ConsoleProgress bar;
  PublishBar progress(bar);
  BarClearingPrompter prompter(console, bar);
  const auto start = std::chrono::steady_clock::now();
  // SFTP carries many files at once over its one connection (lanes); the
  // others use up to kMostConnections connections, the further ones
  // trusting only what the first did.
  const MoreTransports more = [&](const std::string& pinned) {
    if (transport->HasLanes()) return transport->Lane();
    ConnectOptions again = connect;
    again.pinnedKey = pinned;
    again.acceptUnknownKey = nullptr;
    return MakeTransport(target, again);
  };
  const int atOnce = target.protocol == PublishProtocol::Sftp ? kMostLanes : kMostConnections;
  // When the bar is not active, RunPublish gets a null progress and no bar line is drawn.
  const PublishResult result =
      RunPublish(plan, *transport, prompter, bar.active() ? &progress : nullptr, more, atOnce);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The bar has to go before the messages and the summary below are written to the terminal.
  bar.Clear();
  if (!refused.empty())
    console.Show("If " + refused + " is the server's key (ask its provider), publish again with --accept-host-key " +
                     refused + ".",
                 "Publish", MessageIcon::Information);
  // A result that is not ok prints neither summary; it shows only in the exit code and in the
  // messages given during the run.
  if (result.ok && result.uploaded == 0 && result.removed == 0)
    std::printf("Nothing to publish: %s already holds this shop (%s unchanged).\n", where.c_str(),
                Files(static_cast<size_t>(plan.unchanged)).c_str());
  else if (result.ok)
    std::printf("Published to %s: %s (%s) uploaded, %d removed, %d unchanged in %.2f s.\n", where.c_str(),
                Files(static_cast<size_t>(result.uploaded)).c_str(), Size(result.bytes).c_str(), result.removed,
                plan.unchanged, seconds);
  // With the receiver on and the shop's address known: does it answer?
  const std::string shop = ShopBaseAddress(project.PathEd);
  if (result.ok && project.Extensions.GetBool(extkey::OrdersReceiver) && !shop.empty()) {
    if (Status st = CheckOrderReceiver(shop); st)
      std::printf("The order receiver %sorder.php answers.\n", shop.c_str());
    else
      console.Show(st.message(), "Publish", MessageIcon::Warning);
  }
  std::fflush(stdout);
  // An error shown on the way gives kExitError even when result.ok is true.
  return console.errorShown() || !result.ok ? kExitError : kExitOk;
}

}  // namespace marlevo::cli
