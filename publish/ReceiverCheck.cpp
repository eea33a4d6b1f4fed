/*
 * Requests the ticket URL once with curl, gathers the start of the answer through a callback, and
 * sorts the result into one Status; the tests run from the most specific to the catch-all, so
 * their order picks the message.
 */
#include "publish/ReceiverCheck.h"

#include <curl/curl.h>

namespace marlevo {
namespace {

// The cap is tested before appending, so the body can pass it by part of a chunk: 65535 bytes plus
// 16384 gives 81919, and later chunks are dropped. The full count is still returned, because curl
// takes any other as a write error and aborts.
size_t Collect(char* data, size_t size, size_t count, void* out) {
  std::string& body = *static_cast<std::string*>(out);
  if (body.size() < 65536) body.append(data, size * count);
  return size * count;
}

}  // namespace

Status CheckOrderReceiver(const std::string& shopAddress, long timeoutSeconds) {
  const std::string url = shopAddress + "order.php?ticket";
  CURL* curl = curl_easy_init();
  if (!curl) return Status::Error("The order receiver could not be checked: no HTTP client.");
  std::string body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect is judged as the answer itself, so a plain 301 ends at the last return with its
  // number.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  // Must come before the cleanup, which frees the handle.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  const std::string head = "The order receiver " + url;
  if (rc != CURLE_OK)
    return Status::Error(head + " could not be reached (" + curl_easy_strerror(rc) +
                         "); orders go by the shoppers' e-mail programs.");
  // Matches the exact bytes; a space after the colon would fail.
  const bool ours = body.find("\"receiver\":\"marlevo-order\"") != std::string::npos;
  if (ours && status == 200 && body.find("\"ticket\":\"") != std::string::npos) return Status::Ok();
  if (ours)
    return Status::Error(head + " answers, but cannot keep its folder for tickets (HTTP " + std::to_string(status) +
                         "): PHP's error log on the web space says why. Until then orders go by the shoppers' "
                         "e-mail programs.");
  if (status == 404)
    return Status::Error(head + " is not on the web space (HTTP 404); orders go by the shoppers' e-mail programs.");
  if (body.find("<?php") != std::string::npos)
    return Status::Error(head + " is sent as text: the web space runs no PHP there, and orders go by the shoppers' "
                         "e-mail programs.");
  return Status::Error(head + " does not answer as the receiver (HTTP " + std::to_string(status) +
                       "); orders go by the shoppers' e-mail programs.");
}

}  // namespace marlevo
