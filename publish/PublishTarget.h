// Where a shop is published: a URL of the form
//   sftp://user@host[:port]/folder/   (SSH file transfer; "/~/folder/" is below the login folder)
//   ftps://user@host[:port]/folder/   (FTP with explicit TLS)
//   ftp://user@host[:port]/folder/    (plain FTP: the password travels in clear)
// The FTP folders are seen from the login folder, as FTP servers show them.
// A URL never holds a password: one that does is refused, so that it cannot
// end up in a project file or a log.
#pragma once

#include <string>

#include "platform/Status.h"

namespace marlevo {

enum class PublishProtocol { Sftp, Ftps, Ftp };

struct PublishTarget {
  PublishProtocol protocol = PublishProtocol::Sftp;
  std::string user;    // decoded; may be empty (SFTP: the local user, FTP: anonymous)
  std::string host;    // without brackets for IPv6
  int port = 0;        // the protocol's default when the URL names none
  std::string folder;  // decoded, starts and ends with '/'

  // The URL in one normal form, used to name the target in messages and manifests.
  std::string Url() const;
  // "host" or "host:port" when the port is not the default.
  std::string HostAndPort() const;
};

// Parses a typed URL. The message says what is wrong with it.
Status ParsePublishTarget(const std::string& url, PublishTarget& target);

// Percent-encodes text for a URL: everything but letters, digits and "-_.~",
// and '/' too unless `keepSlash`.
std::string UrlEncode(const std::string& text, bool keepSlash);
std::string UrlEncodePath(const std::string& path);

}  // namespace marlevo
