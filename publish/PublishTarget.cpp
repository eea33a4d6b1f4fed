/*
 * Turns a typed publish address into protocol, user, host, port and folder, and builds the address
 * text again from those parts. ParsePublishTarget splits off the scheme, then the path, then the
 * user, host and port, and decodes the user and folder. Url goes the other way: it encodes those
 * two again and leaves out a default port, so different spellings of one target can end up as the
 * same text. A failed parse may leave the target partly filled, so its status must be checked
 * first.
 */
#include "publish/PublishTarget.h"

#include <cctype>
#include <charconv>

namespace marlevo {
namespace {

int DefaultPort(PublishProtocol p) {
  switch (p) {
    case PublishProtocol::Sftp: return 22;
    case PublishProtocol::Ftps: return 21;  // explicit TLS starts on the FTP port
    case PublishProtocol::Ftp: return 21;
  }
  return 0;
}

const char* SchemeOf(PublishProtocol p) {
  switch (p) {
    case PublishProtocol::Sftp: return "sftp";
    case PublishProtocol::Ftps: return "ftps";
    case PublishProtocol::Ftp: return "ftp";
  }
  return "";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX; false for a broken escape or an encoded NUL, '/' or line break.
bool PercentDecode(std::string_view in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Two characters must follow the percent sign, so "%4" at the end is refused.
    if (i + 2 >= in.size()) return false;
    const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    // For "%7E" hi is 7 and lo is 14, giving 126, the character "~".
    const char c = static_cast<char>(hi * 16 + lo);
    // A decoded slash would turn into a folder separator that the address didn't show, and a
    // decoded line break would get in after ParsePublishTarget has checked the raw text for them.
    if (c == '\0' || c == '/' || c == '\n' || c == '\r') return false;
    out += c;
    i += 2;
  }
  return true;
}

}  // namespace

std::string UrlEncodePath(const std::string& path) { return UrlEncode(path, true); }

std::string UrlEncode(const std::string& text, bool keepSlash) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: isalnum isn't defined for negative values, and a signed byte above
  // 127 would give a negative index into hex. The UTF-8 bytes C3 A9 become "%C3%A9".
  for (unsigned char c : text) {
    if (std::isalnum(c) || (keepSlash && c == '/') || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string PublishTarget::HostAndPort() const {
  // A host with a colon is an IPv6 address and needs brackets, or its colons would be taken for
  // the one before the port.
  std::string h = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (port != DefaultPort(protocol)) h += ":" + std::to_string(port);
  return h;
}

std::string PublishTarget::Url() const {
  std::string u = std::string(SchemeOf(protocol)) + "://";
  // The slash is encoded here, unlike in the folder, because a bare one would end the host part.
  // An "@" in the name becomes "%40" and can't be mistaken for the separator.
  if (!user.empty()) u += UrlEncode(user, false) + "@";
  return u + HostAndPort() + UrlEncodePath(folder);
}

namespace {

// The URL as a message may show it: a password typed into it is masked.
std::string Shown(const std::string& url) {
  const size_t start = url.find("://");
  if (start == std::string::npos) return url;
  const size_t end = url.find('/', start + 3);
  const size_t at = url.rfind('@', end);
  if (at == std::string::npos || at < start) return url;
  const size_t colon = url.find(':', start + 3);
  if (colon == std::string::npos || colon > at) return url;
  return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace

Status ParsePublishTarget(const std::string& url, PublishTarget& t) {
  t = PublishTarget();
  auto bad = [&](const std::string& why) {
    return Status::Error("The address " + Shown(url) + " cannot be used: " + why);
  };
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string::npos) return bad("it must begin with sftp://, ftps:// or ftp://.");
  std::string scheme = url.substr(0, schemeEnd);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme == "sftp") t.protocol = PublishProtocol::Sftp;
  else if (scheme == "ftps") t.protocol = PublishProtocol::Ftps;
  else if (scheme == "ftp") t.protocol = PublishProtocol::Ftp;
  else return bad("it must begin with sftp://, ftps:// or ftp://.");
  if (url.find_first_of(" \t\r\n") != std::string::npos) return bad("it holds a space or a line break.");

  std::string_view rest = std::string_view(url).substr(schemeEnd + 3);
  const size_t pathStart = rest.find('/');
  std::string_view authority = rest.substr(0, pathStart);
  // Without a slash the whole rest is the authority and the folder is the root. Either way the
  // path begins with "/", which the loop over the folder parts relies on.
  std::string_view path = pathStart == std::string_view::npos ? std::string_view("/") : rest.substr(pathStart);
  if (path.find_first_of("?#") != std::string_view::npos) return bad("it holds a query or a fragment.");

  // The last "@" separates user and host, so "a@b@host" gives the user "a@b".
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    // Tested before decoding, so only a bare colon counts as the start of a password; a user name
    // that contains one can be given with "%3A", which is also how Url writes it.
    if (userInfo.find(':') != std::string_view::npos)
      return bad("it holds a password. Give the user name only; the password is asked for when publishing.");
    if (!PercentDecode(userInfo, t.user)) return bad("the user name is not encoded correctly.");
    authority = authority.substr(at + 1);
  }
  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return bad("the host name is not complete.");
    // Stored without the brackets, which HostAndPort puts back: "[::1]:2022" gives the host "::1"
    // and the port text "2022".
    t.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return bad("the host name is not complete.");
      portText = after.substr(1);
    }
  } else {
    const size_t colon = authority.find(':');
    t.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
  }
  if (t.host.empty()) return bad("it names no server.");
  t.port = DefaultPort(t.protocol);
  if (!portText.empty() || authority.find(':') != std::string_view::npos) {
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Comparing the end refuses trailing text such as "22x", and ec catches text without a number
    // or one too large for an int.
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
      return bad("the port must be a number from 1 to 65535.");
    t.port = port;
  }
  // Decoding comes before the check for "..", so "%2e%2e" is caught too.
  if (!PercentDecode(path, t.folder)) return bad("the folder is not encoded correctly.");
  // With a closing slash, "/shop" and "/shop/" become the same folder, and the loop below, which
  // needs a slash after each part, also sees the last one.
  if (t.folder.back() != '/') t.folder += '/';
  // A folder that climbs out with ".." is refused: the target must be plain.
  for (size_t i = 0; i < t.folder.size();) {
    const size_t next = t.folder.find('/', i + 1);
    if (next == std::string::npos) break;
    // For "/a/../" the first part runs from 0 to 2 and is "a"; the second runs from 2 to 5, has
    // length 2 and is refused. A folder named "..." has length 3 and passes.
    if (t.folder.compare(i + 1, next - i - 1, "..") == 0 && next - i - 1 == 2) return bad("the folder holds \"..\".");
    i = next;
  }
  return Status::Ok();
}

}  // namespace marlevo
