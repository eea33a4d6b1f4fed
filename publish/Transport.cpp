/*
 * Builds the transport that fits a target's protocol and supplies what the transports share: the
 * naming of temporary uploads and refusals for the optional operations. A transport that overrides
 * none of these answers with an error Status, so a caller can tell an unsupported operation from
 * an empty result.
 */
#include "publish/Transport.h"

namespace marlevo {

std::string TemporaryRemoteName(const std::string& name) { return "." + name + kTemporarySuffix; }

bool IsTemporaryRemoteName(const std::string& name) {
  const size_t n = std::char_traits<char>::length(kTemporarySuffix);
  // The length test comes first so that the subtraction cannot wrap, and it demands a character
  // between dot and suffix: with the 13-character suffix, 14 characters fail and ".a.marlevo-part"
  // (15) passes.
  return name.size() > n + 1 && name[0] == '.' && name.compare(name.size() - n, n, kTemporarySuffix) == 0;
}

Status Transport::List(const std::string&, std::vector<std::string>&, bool&) {
  return Status::Error("this connection cannot list files.");
}

Status Transport::Get(const std::string&, size_t, std::string&) {
  return Status::Error("this connection cannot download files.");
}

Status Transport::Stage(const std::string&, const std::string&, const std::function<void(uint64_t)>&) {
  return Status::Error("this connection cannot upload a file apart from putting it in place.");
}

Status Transport::Place(const std::string&) {
  return Status::Error("this connection cannot upload a file apart from putting it in place.");
}

std::unique_ptr<Transport> MakeTransport(const PublishTarget& target, ConnectOptions options) {
  switch (target.protocol) {
    case PublishProtocol::Sftp: return MakeSftpTransport(target, std::move(options));
    case PublishProtocol::Ftps: return MakeFtpTransport(target, std::move(options));
    case PublishProtocol::Ftp: return MakeFtpTransport(target, std::move(options));
  }
  return nullptr;
}

}  // namespace marlevo
