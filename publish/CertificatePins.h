// The FTPS certificate keys this user accepted, kept with the user and never
// beside a project (a project folder may come from someone else):
// $XDG_DATA_HOME/marlevo/ftps-certificates (default ~/.local/share/...),
// mode 0600, one "HOST:PORT SHA256:..." a line after the line
// "# marlevo ftps certificates 1". A server with a key here is trusted by
// that key alone; any other server is verified against the system's
// certificate authorities. A key is written only when the user accepts it.
#pragma once

#include <string>

#include "platform/Status.h"
#include "publish/PublishTarget.h"

namespace marlevo {

// The store's path for the current user.
std::string CertificatePinsPath();

// The key accepted for the target's server ("" when none). A store that
// cannot be read or is damaged is an error: a pin must not be lost quietly.
Status LoadCertificatePin(const PublishTarget& target, std::string& key, const std::string& path = CertificatePinsPath());

// Keeps `key` as the one accepted for the target's server, replacing an
// earlier one, by a safe save with mode 0600.
Status SaveCertificatePin(const PublishTarget& target, const std::string& key,
                          const std::string& path = CertificatePinsPath());

}  // namespace marlevo
