#include "publish/Transport.h"

namespace marlevo {

std::string TemporaryRemoteName(const std::string& name) { return "." + name + ".marlevo-part"; }

std::unique_ptr<Transport> MakeTransport(const PublishTarget& target, ConnectOptions options) {
  if (target.protocol == PublishProtocol::Sftp) return MakeSftpTransport(target, std::move(options));
  return MakeFtpTransport(target, std::move(options));
}

}  // namespace marlevo
