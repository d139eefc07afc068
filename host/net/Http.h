#pragma once
// Stand-in for the platform's internet requests: one blocking HTTP exchange over libcurl, run by a
// worker thread of the runner. Only http and https URLs are fetched (redirects included), the
// response is handed over piece by piece, and a stalled peer ends the exchange instead of holding
// the thread for ever.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host {

struct HttpExchange {
  const char* url = nullptr;
  const char* method = "GET";  // the caller has refused spaces and control characters in it
  // Extra request header lines, each ended by CR LF (the caller has refused line breaks inside
  // names and values); may be null.
  const char* headers = nullptr;
  const uint8_t* body = nullptr;  // sent when not null
  size_t bodySize = 0;
  const char* userAgent = nullptr;

  void* context = nullptr;
  // The status code and the raw header block (lines ended by CR LF) of the final response.
  void (*onResponse)(void* context, int32_t status, const char* rawHeaders) = nullptr;
  // The announced body length, when the response has one.
  void (*onContentLength)(void* context, int64_t length) = nullptr;
  // A piece of the body; false ends the exchange (a size bound, or the runner shutting down).
  bool (*onData)(void* context, const uint8_t* bytes, size_t size) = nullptr;
  // Asked now and then while the exchange waits; true ends it.
  bool (*shouldStop)(void* context) = nullptr;
};

struct HttpOutcome {
  bool ok = false;
  // On failure: the step that failed, as the platform names it ("InternetConnect",
  // "HttpSendRequest", "InternetReadFile", "InternetOpen"), and the library's message.
  std::string operation;
  std::string message;
};

// Runs the exchange to its end on the calling thread.
HttpOutcome PerformHttpExchange(const HttpExchange& exchange);

// Seconds without a single byte after which a transfer is given up (tests shorten it).
void SetHttpStallSeconds(int32_t seconds);

}  // namespace host
