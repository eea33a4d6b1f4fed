// FTP and FTPS (explicit TLS) through libcurl, one connection kept open for
// the whole publish. FTPS certificates are verified against the system's
// authorities; a certificate they do not vouch for (a self-signed one) is
// used only when the user accepts its key's fingerprint, which is then
// pinned: a later change of the key is refused.
#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Files.h"
#include "publish/CertificatePins.h"
#include "platform/Paths.h"
#include "publish/Transport.h"

namespace marlevo {
namespace {

// "SHA256:" and the unpadded base64 of the SHA-256 of the certificate's
// public key (DER), the form SSH shows its fingerprints in; "" on failure.
std::string KeyFingerprint(X509* cert) {
  if (!cert) return "";
  std::string out;
  unsigned char* der = nullptr;
  const int len = i2d_PUBKEY(X509_get0_pubkey(cert), &der);
  if (len > 0) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int dlen = 0;
    EVP_Digest(der, static_cast<size_t>(len), digest, &dlen, EVP_sha256(), nullptr);
    unsigned char b64[4 * EVP_MAX_MD_SIZE];
    const int n = EVP_EncodeBlock(b64, digest, static_cast<int>(dlen));
    out.assign(reinterpret_cast<char*>(b64), static_cast<size_t>(n));
    while (!out.empty() && out.back() == '=') out.pop_back();
    out = "SHA256:" + out;
  }
  OPENSSL_free(der);
  return out;
}

// curl's form of a pinned key: "sha256//" and the padded base64.
std::string CurlPin(const std::string& fingerprint) {
  std::string b64 = fingerprint.substr(fingerprint.find(':') + 1);
  while (b64.size() % 4) b64 += '=';
  return "sha256//" + b64;
}

bool ReplySaysMissing(std::string reply) {
  for (char& c : reply) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return reply.compare(0, 3, "550") == 0 &&
         (reply.find("no such file") != std::string::npos || reply.find("not found") != std::string::npos ||
          reply.find("does not exist") != std::string::npos);
}

// A request without a download of ours still gets bytes from curl: the
// size and "Accept-ranges" lines it makes up for a request without a body
// (FTP has no headers). They go nowhere; curl's default would print them.
size_t DiscardDownload(char*, size_t size, size_t count, void*) { return size * count; }

struct Slist {
  curl_slist* list = nullptr;
  ~Slist() { curl_slist_free_all(list); }
  void Add(const std::string& s) { list = curl_slist_append(list, s.c_str()); }
};

class FtpTransport : public Transport {
 public:
  FtpTransport(const PublishTarget& t, ConnectOptions o) : target_(t), options_(std::move(o)) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_ = curl_easy_init();
    pinned_ = options_.pinnedKey;
    std::string host = target_.host.find(':') != std::string::npos ? "[" + target_.host + "]" : target_.host;
    folderUrl_ = "ftp://" + host + ":" + std::to_string(target_.port) + UrlEncodePath(target_.folder);
  }
  ~FtpTransport() override {
    if (curl_) curl_easy_cleanup(curl_);
    if (multi_) curl_multi_cleanup(multi_);
  }

  Status Connect() override;
  Status Put(const std::string& localPath, const std::string& name,
             const std::function<void(uint64_t)>& sent) override;
  Status Remove(const std::string& name) override;
  Status List(const std::string& folder, std::vector<std::string>& names, bool& missing) override;
  Status Get(const std::string& path, size_t limit, std::string& bytes) override;
  std::string AcceptedKey() const override { return accepted_; }
  bool Dropped() const override { return dropped_; }

 private:
  // Resets the handle (its connection stays open) and sets what every request shares.
  void Prepare();
  // Runs the request; the reason of a failure names curl's error and the server's last reply.
  CURLcode Perform();
  std::string Reason(CURLcode rc) const;
  bool Secure() const { return target_.protocol == PublishProtocol::Ftps; }
  // Keeps the fingerprint of the server's certificate as the TLS handshake
  // sees it, before any name or password is sent, then verifies as usual.
  static int OnVerify(X509_STORE_CTX* store, void* self) {
    static_cast<FtpTransport*>(self)->seenKey_ = KeyFingerprint(X509_STORE_CTX_get0_cert(store));
    return X509_verify_cert(store);
  }
  static CURLcode OnSslContext(CURL*, void* ctx, void* self) {
    SSL_CTX_set_cert_verify_callback(static_cast<SSL_CTX*>(ctx), &FtpTransport::OnVerify, self);
    return CURLE_OK;
  }

  static int OnDebug(CURL*, curl_infotype type, char* data, size_t size, void* self) {
    if (type != CURLINFO_HEADER_IN) return 0;
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    auto* t = static_cast<FtpTransport*>(self);
    if (!line.empty()) t->lastReply_ = line;
    if (line.compare(0, 4, "213 ") == 0) t->sizeReply_ = line;
    return 0;
  }

  PublishTarget target_;
  ConnectOptions options_;
  CURL* curl_ = nullptr;
  CURLM* multi_ = nullptr;
  std::string folderUrl_;
  std::string pinned_, accepted_, seenKey_;
  std::string lastReply_;
  std::string sizeReply_;  // the last "213 SIZE" answer
  // The server ended the connection during the last request with a 421
  // answer, or it broke; the next request makes a new one.
  bool dropped_ = false;
  char error_[CURL_ERROR_SIZE] = {};
};

void FtpTransport::Prepare() {
  // The options that differ between requests go back to their defaults.
  curl_easy_setopt(curl_, CURLOPT_UPLOAD, 0L);
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 0L);
  curl_easy_setopt(curl_, CURLOPT_QUOTE, nullptr);
  curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, nullptr);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 1L);
  curl_easy_setopt(curl_, CURLOPT_READFUNCTION, nullptr);
  curl_easy_setopt(curl_, CURLOPT_READDATA, nullptr);
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &DiscardDownload);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, nullptr);
  curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, nullptr);
  curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
  curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
  error_[0] = '\0';
  lastReply_.clear();
  sizeReply_.clear();
  curl_easy_setopt(curl_, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl_, CURLOPT_VERBOSE, 1L);  // the replies reach OnDebug, nothing is printed
  curl_easy_setopt(curl_, CURLOPT_DEBUGFUNCTION, &FtpTransport::OnDebug);
  curl_easy_setopt(curl_, CURLOPT_DEBUGDATA, this);
  curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(curl_, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
  // A connection that carries nothing for a minute is taken as lost.
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl_, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(curl_, CURLOPT_USERNAME, target_.user.empty() ? "anonymous" : target_.user.c_str());
  curl_easy_setopt(curl_, CURLOPT_PASSWORD, options_.password ? options_.password->c_str() : "");
  if (Secure()) {
    curl_easy_setopt(curl_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // TLS 1.2 at most. FTP servers commonly refuse a data connection that
    // does not resume the control connection's TLS session. Under TLS 1.3
    // the session ticket comes after the handshake, and curl (7.88 with
    // OpenSSL) often has none yet when it opens the next data connection,
    // or a data connection ends before the server's last records are read:
    // uploads are refused ("522 ... session reuse required") or arrive cut
    // short. TLS 1.2 hands the session over within the handshake.
    curl_easy_setopt(curl_, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2 | CURL_SSLVERSION_MAX_TLSv1_2));
    if (pinned_.empty()) {
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_FUNCTION, &FtpTransport::OnSslContext);
      curl_easy_setopt(curl_, CURLOPT_SSL_CTX_DATA, this);
    } else {
      // The accepted key stands in for the authorities: curl compares it
      // during the handshake and refuses any other.
      curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYPEER, 0L);
      curl_easy_setopt(curl_, CURLOPT_SSL_VERIFYHOST, 0L);
      curl_easy_setopt(curl_, CURLOPT_PINNEDPUBLICKEY, CurlPin(pinned_).c_str());
    }
  }
}

// The request runs on a multi handle that keeps the connection between
// requests, polled in short steps: curl's own blocking loop can sit a whole
// second between the passive-mode reply and opening the data connection,
// once per file.
CURLcode FtpTransport::Perform() {
  if (!multi_) multi_ = curl_multi_init();
  if (!multi_) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi_, curl_);
  int running = 1;
  CURLMcode mc = CURLM_OK;
  while (running && mc == CURLM_OK) {
    mc = curl_multi_perform(multi_, &running);
    if (running && mc == CURLM_OK) mc = curl_multi_poll(multi_, nullptr, 0, 10, nullptr);
  }
  CURLcode result = mc == CURLM_OK ? CURLE_OK : CURLE_RECV_ERROR;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl_) result = msg->data.result;
  curl_multi_remove_handle(multi_, curl_);
  // "421": the server takes no more on this connection (too many at once,
  // shutting down); or the connection broke (a server's session process
  // that died answers in plain text on a TLS connection). curl makes a new
  // connection for the next request.
  bool lost = false;
  switch (result) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
      lost = true;
      break;
    default:
      break;
  }
  dropped_ = result != CURLE_OK && (lost || lastReply_.compare(0, 3, "421") == 0);
  return result;
}

std::string FtpTransport::Reason(CURLcode rc) const {
  std::string text = error_[0] ? error_ : curl_easy_strerror(rc);
  if (!lastReply_.empty() && lastReply_[0] >= '4' && lastReply_[0] <= '5') text += " (the server said: " + lastReply_ + ")";
  return text;
}

Status FtpTransport::Connect() {
  if (!curl_) return Status::Error("the FTP library could not start.");
  const std::string server = target_.HostAndPort();
  for (int attempt = 0; attempt < 2; ++attempt) {
    Prepare();
    curl_easy_setopt(curl_, CURLOPT_URL, folderUrl_.c_str());
    curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    const CURLcode rc = Perform();
    if (rc == CURLE_OK) return Status::Ok();
    if (rc == CURLE_LOGIN_DENIED)
      return Status::Error("the server " + server + " refused the user name or the password (" +
                           (lastReply_.empty() ? Reason(rc) : lastReply_) + ").");
    if (rc == CURLE_SSL_PINNEDPUBKEYNOTMATCH)
      return Status::Error("the certificate of " + server + " has CHANGED since its key " + pinned_ +
                           " was accepted. Someone may be listening in. Publishing is refused; if the certificate "
                           "was really replaced, remove the line of " + server + " from " +
                           CertificatePinsPath() + ".");
    if (rc != CURLE_PEER_FAILED_VERIFICATION || attempt > 0 || !pinned_.empty())
      return Status::Error("could not connect to " + server + ": " + Reason(rc));
    // A certificate that no authority vouches for: the user may accept its key.
    const std::string why = Reason(rc);
    const std::string fingerprint = seenKey_;
    if (fingerprint.empty()) return Status::Error("could not connect to " + server + ": " + why);
    if (!options_.acceptUnknownKey || !options_.acceptUnknownKey("certificate", server, fingerprint))
      return Status::Error("the certificate of " + server + " is not trusted (" + why +
                           "); the fingerprint of its key is " + fingerprint + ".");
    pinned_ = accepted_ = fingerprint;
  }
  return Status::Error("could not connect to " + server + ".");
}

struct UploadSource {
  std::FILE* file;
  const std::function<void(uint64_t)>* sent;
};

size_t ReadUpload(char* buffer, size_t size, size_t count, void* data) {
  return std::fread(buffer, size, count, static_cast<UploadSource*>(data)->file);
}

int UploadProgress(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
  (*static_cast<UploadSource*>(data)->sent)(static_cast<uint64_t>(ulnow));
  return 0;
}

Status FtpTransport::Put(const std::string& localPath, const std::string& name,
                         const std::function<void(uint64_t)>& sent) {
  std::FILE* file = std::fopen(localPath.c_str(), "rbe");
  if (!file) return Status::Error("it could not be read here: " + SystemErrorText(errno));
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  UploadSource source{file, &sent};
  const std::string temp = TemporaryRemoteName(name);
  // The server must hold every byte before the file takes its place: a
  // data connection that ends badly can leave a short file behind a
  // "transfer complete". The size is asked right behind the upload, in the
  // same request (without the "REST 0" that curl sends after a size of its
  // own asking); a server without SIZE leaves it unknown.
  Slist askSize;
  askSize.Add("*SIZE " + temp);
  Prepare();
  const std::string url = folderUrl_ + UrlEncode(temp, false);
  curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl_, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl_, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl_easy_setopt(curl_, CURLOPT_READFUNCTION, &ReadUpload);
  curl_easy_setopt(curl_, CURLOPT_READDATA, &source);
  curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, &UploadProgress);
  curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, &source);
  curl_easy_setopt(curl_, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
  curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, askSize.list);
  CURLcode rc = Perform();
  const bool readFailed = std::ferror(file) != 0;
  std::fclose(file);
  // What a failed upload left under the temporary name goes, while the
  // connection still answers (the next publish removes it otherwise, or
  // the file is sent again over another connection).
  auto dropTemp = [&](Status failure) {
    if (!dropped_) Remove(temp);
    return failure;
  };
  if (readFailed) return dropTemp(Status::Error("it could not be read here."));
  if (rc != CURLE_OK) return dropTemp(Status::Error(Reason(rc) + "."));
  const std::string sizeReply = sizeReply_;
  if (!sizeReply.empty()) {
    const long long arrived = std::atoll(sizeReply.c_str() + 4);
    if (arrived != static_cast<long long>(size))
      return dropTemp(Status::Error("only " + std::to_string(arrived) + " of its " + std::to_string(size) +
                                    " bytes arrived on the server."));
  }

  Slist rename;
  rename.Add("RNFR " + temp);
  rename.Add("RNTO " + name);
  Prepare();
  curl_easy_setopt(curl_, CURLOPT_URL, folderUrl_.c_str());
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, rename.list);
  rc = Perform();
  if (rc == CURLE_OK) return Status::Ok();
  if (rc == CURLE_QUOTE_ERROR) return dropTemp(Status::Error("it could not be renamed into place: " + Reason(rc) + "."));
  return Status::Error(Reason(rc) + ".");
}

Status FtpTransport::Remove(const std::string& name) {
  // After the request curl stands in the target folder (as for an upload),
  // so the name is given bare.
  Slist remove;
  remove.Add("DELE " + name);
  Prepare();
  curl_easy_setopt(curl_, CURLOPT_URL, folderUrl_.c_str());
  curl_easy_setopt(curl_, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(curl_, CURLOPT_POSTQUOTE, remove.list);
  const CURLcode rc = Perform();
  if (rc == CURLE_OK) return Status::Ok();
  if (rc == CURLE_QUOTE_ERROR && ReplySaysMissing(lastReply_)) return Status::Ok();
  return Status::Error(Reason(rc) + ".");
}

struct Download {
  std::string* bytes;
  size_t limit;
  bool tooLarge = false;
};

size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
  auto* d = static_cast<Download*>(user);
  const size_t n = size * count;
  if (d->bytes->size() + n > d->limit) {
    d->tooLarge = true;
    return 0;  // curl ends the transfer
  }
  d->bytes->append(data, n);
  return n;
}

Status FtpTransport::List(const std::string& folder, std::vector<std::string>& names, bool& missing) {
  names.clear();
  missing = false;
  std::string listing;
  Download d{&listing, 4 * 1024 * 1024};
  const std::string url = folderUrl_ + UrlEncodePath(WithTrailingSlash(folder));
  // "NLST -a" names hidden files too (temporary ones among them); a server
  // that takes no option gets the plain request.
  CURLcode rc = CURLE_OK;
  for (const char* request : {"NLST -a", "NLST"}) {
    listing.clear();
    d.tooLarge = false;
    Prepare();
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, request);
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &WriteDownload);
    curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &d);
    rc = Perform();
    curl_easy_setopt(curl_, CURLOPT_DIRLISTONLY, 0L);
    if (rc != CURLE_FTP_COULDNT_RETR_FILE && rc != CURLE_REMOTE_FILE_NOT_FOUND && rc != CURLE_QUOTE_ERROR) break;
  }
  if (rc == CURLE_REMOTE_ACCESS_DENIED || rc == CURLE_REMOTE_FILE_NOT_FOUND) {
    missing = true;
    return Status::Ok();
  }
  if (rc != CURLE_OK) return Status::Error(Reason(rc) + ".");
  // NLST names one entry a line; some servers prefix the folder.
  size_t start = 0;
  while (start < listing.size()) {
    size_t end = listing.find('\n', start);
    if (end == std::string::npos) end = listing.size();
    std::string name = listing.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (!name.empty() && name != "." && name != "..") names.push_back(std::move(name));
    start = end + 1;
  }
  return Status::Ok();
}

Status FtpTransport::Get(const std::string& path, size_t limit, std::string& bytes) {
  bytes.clear();
  Download d{&bytes, limit};
  Prepare();
  const std::string url = folderUrl_ + UrlEncodePath(path);
  curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, &WriteDownload);
  curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &d);
  const CURLcode rc = Perform();
  if (d.tooLarge) return Status::Error("it is larger than " + std::to_string(limit) + " bytes.");
  if (rc != CURLE_OK) return Status::Error(Reason(rc) + ".");
  return Status::Ok();
}

}  // namespace

std::unique_ptr<Transport> MakeFtpTransport(const PublishTarget& target, ConnectOptions options) {
  return std::make_unique<FtpTransport>(target, std::move(options));
}

}  // namespace marlevo
