#include "host/net/Http.h"

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace host {

namespace {

std::atomic<int32_t> g_StallSeconds{60};
constexpr int32_t kMaxRedirects = 10;

bool GlobalInit() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
  return ready;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) return false;
  }
  return true;
}

struct Transfer {
  const HttpExchange* exchange = nullptr;
  std::string headers;   // the response being received
  int32_t status = 0;
  bool hasLocation = false;
  std::string location;  // the first non-empty Location value of the response
  int64_t contentLength = -1;
  bool transferCoded = false;  // the body's length is given by its coding, not by Content-Length
  bool delivered = false;  // the final response's headers went to the caller
  bool refused = false;    // the caller ended the exchange
  bool headWithBody = false;  // a HEAD that sends a body: the answer ends with its headers
  bool headEnded = false;     // ... and they came whole
  bool atBlockStart = true;   // the next header line is a response's status line
  bool followsByHand = false;  // redirects are followed here, not by the library
};

// The library follows every 3xx answer that names a place to go (300 and unknown ones too): its
// headers are not the answer, the ones of the response it fetches next are.
bool IsFollowedRedirect(const Transfer& t) { return t.hasLocation && t.status >= 300 && t.status <= 399; }

void Deliver(Transfer& t) {
  if (t.delivered) return;
  t.delivered = true;
  const HttpExchange& e = *t.exchange;
  if (e.onResponse != nullptr) e.onResponse(e.context, t.status, t.headers.c_str());
  if (t.contentLength >= 0 && !t.transferCoded && e.onContentLength != nullptr) {
    e.onContentLength(e.context, t.contentLength);
  }
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  const std::string line(data, n);
  const bool statusLine = t.atBlockStart;
  t.atBlockStart = line == "\r\n" || line == "\n";
  // Only the first line of a block is a status line: a header named "HTTP/..." is no new response.
  if (statusLine && line.compare(0, 5, "HTTP/") == 0) {
    // A new response (after an interim answer or a redirect) starts its header block afresh.
    t.headers.clear();
    t.hasLocation = false;
    t.location.clear();
    t.contentLength = -1;
    t.transferCoded = false;
    const size_t space = line.find(' ');
    t.status = space != std::string::npos ? std::atoi(line.c_str() + space + 1) : 0;
  } else if (line == "\r\n" || line == "\n") {
    if (t.status >= 200 && !IsFollowedRedirect(t)) Deliver(t);
    // The library's own HEAD (NOBODY) sends no body; with CUSTOMREQUEST it would wait for the
    // body that the announced length promises and that a HEAD answer never brings, a redirect's
    // as well as the final one's.
    if (t.status >= 200 && t.headWithBody) {
      t.headEnded = true;
      return 0;
    }
  } else if (StartsWithNoCase(line, "location:")) {
    // An empty value sends the library nowhere.
    const size_t from = line.find_first_not_of(" \t\r\n", 9);
    if (!t.hasLocation && from != std::string::npos) {
      t.hasLocation = true;
      t.location = line.substr(from, line.find_last_not_of(" \t\r\n") + 1 - from);
    }
  } else if (StartsWithNoCase(line, "transfer-encoding:")) {
    t.transferCoded = true;
  } else if (StartsWithNoCase(line, "content-length:")) {
    char* end = nullptr;
    const long long length = std::strtoll(line.c_str() + 15, &end, 10);
    if (end != line.c_str() + 15 && length >= 0) t.contentLength = length;
  }
  if (t.headers.size() < (size_t{1} << 20)) t.headers.append(line);
  return n;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  // The page of a redirect about to be followed is not the answer.
  if (t.followsByHand && IsFollowedRedirect(t)) return n;
  Deliver(t);
  const HttpExchange& e = *t.exchange;
  if (e.onData != nullptr && !e.onData(e.context, reinterpret_cast<const uint8_t*>(data), n)) {
    t.refused = true;
    return 0;  // the library ends the transfer with a write error
  }
  return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto& t = *static_cast<Transfer*>(user);
  const HttpExchange& e = *t.exchange;
  return e.shouldStop != nullptr && e.shouldStop(e.context) ? 1 : 0;
}

const char* OperationOf(CURLcode code, bool responded) {
  if (responded) return "InternetReadFile";
  switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return "InternetConnect";
    default:
      return "HttpSendRequest";
  }
}

// The URL as a browser sends it: spaces and bytes above 127 percent-encoded (a "%XX" already there
// stays), dot segments resolved, no fragment; an http URL on port 443 goes over TLS all the same.
// Empty when the URL does not parse: the library then refuses it as given, as a connection failure.
std::string CanonicalUrl(const char* url) {
  std::string text;
  CURLU* parts = curl_url();
  if (parts == nullptr) return text;
  if (curl_url_set(parts, CURLUPART_URL, url, CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK &&
      curl_url_set(parts, CURLUPART_FRAGMENT, nullptr, 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* port = nullptr;
    bool ok = curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK;
    if (ok && curl_url_get(parts, CURLUPART_PORT, &port, 0) == CURLUE_OK && std::strcmp(scheme, "http") == 0 &&
        std::strcmp(port, "443") == 0) {
      ok = curl_url_set(parts, CURLUPART_SCHEME, "https", 0) == CURLUE_OK;
    }
    char* full = nullptr;
    if (ok && curl_url_get(parts, CURLUPART_URL, &full, 0) == CURLUE_OK) text = full;
    curl_free(full);
    curl_free(port);
    curl_free(scheme);
  }
  curl_url_cleanup(parts);
  return text;
}

// "scheme://host:port" of a URL, to tell whether a redirect leaves the server first asked.
std::string OriginOf(const char* url) {
  std::string origin;
  CURLU* parts = curl_url();
  if (parts == nullptr) return origin;
  char* scheme = nullptr;
  char* host = nullptr;
  char* port = nullptr;
  if (curl_url_set(parts, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_HOST, &host, 0) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK) {
    origin = std::string(scheme) + "://" + host + ":" + port;
  }
  curl_free(port);
  curl_free(host);
  curl_free(scheme);
  curl_url_cleanup(parts);
  return origin;
}

// A redirect's Location taken against the URL that was asked for, as the library takes it.
std::string ResolveLocation(const char* base, const std::string& location) {
  std::string resolved;
  CURLU* parts = curl_url();
  if (parts == nullptr) return resolved;
  char* full = nullptr;
  if (base != nullptr && curl_url_set(parts, CURLUPART_URL, base, 0) == CURLUE_OK &&
      curl_url_set(parts, CURLUPART_URL, location.c_str(), CURLU_URLENCODE | CURLU_ALLOW_SPACE) == CURLUE_OK &&
      curl_url_get(parts, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    resolved = full;
  }
  curl_free(full);
  curl_url_cleanup(parts);
  return resolved;
}

// Headers that describe a request's body: they go where the body goes.
bool DescribesBody(const std::string& name) {
  return StartsWithNoCase(name, "content-") || (StartsWithNoCase(name, "transfer-encoding") && name.size() == 17);
}

// The request header lines for the library; credentials stay behind when a redirect leaves the
// server first asked, as the library does on the redirects it follows itself, and the headers of
// the body stay behind when a redirect drops the body.
curl_slist* HeaderLines(const HttpExchange& exchange, bool withCredentials, bool withBody) {
  curl_slist* lines = nullptr;
  bool namesContentType = false;
  if (exchange.headers != nullptr) {
    const char* p = exchange.headers;
    while (*p != 0) {
      const char* end = std::strstr(p, "\r\n");
      const size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
      std::string line(p, length);
      // The library takes "Name:" with nothing after it as "drop this header"; "Name;" is how it
      // is told to send the header with an empty value.
      const size_t colon = line.find(':');
      if (colon != std::string::npos && colon > 0 && line.find_first_not_of(" \t", colon + 1) == std::string::npos) {
        line = line.substr(0, colon) + ";";
      }
      const std::string name = line.substr(0, line.find_first_of(":;"));
      const bool credential = (StartsWithNoCase(name, "authorization") && name.size() == 13) ||
                              (StartsWithNoCase(name, "cookie") && name.size() == 6);
      if (length > 0 && (withCredentials || !credential) && (withBody || !DescribesBody(name))) {
        lines = curl_slist_append(lines, line.c_str());
      }
      if (StartsWithNoCase(line, "content-type:") || StartsWithNoCase(line, "content-type;")) namesContentType = true;
      p += length + (end != nullptr ? 2 : 0);
    }
  }
  // A body goes with the content type the caller names, or with none: the library would label it
  // a form on its own.
  if (exchange.body != nullptr && withBody && !namesContentType) lines = curl_slist_append(lines, "Content-Type:");
  // No "Expect: 100-continue" round trip before a body.
  return curl_slist_append(lines, "Expect:");
}

// Whether a redirected request goes on as a GET without its body: after 303 every method but GET
// and HEAD does, after 301 and 302 a POST does; the others keep their method and body.
bool RedirectBecomesGet(int32_t status, const std::string& method) {
  if (status == 303) return method != "GET" && method != "HEAD";
  return (status == 301 || status == 302) && method == "POST";
}

}  // namespace

void SetHttpStallSeconds(int32_t seconds) { g_StallSeconds = seconds > 0 ? seconds : 1; }

HttpOutcome PerformHttpExchange(const HttpExchange& exchange) {
  HttpOutcome outcome;
  if (!GlobalInit()) {
    outcome.operation = "InternetOpen";
    outcome.message = "the HTTP library did not start";
    return outcome;
  }
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    outcome.operation = "InternetOpen";
    outcome.message = "no HTTP session";
    return outcome;
  }
  Transfer transfer;
  transfer.exchange = &exchange;
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* lines = HeaderLines(exchange, true, true);
  const int32_t stall = g_StallSeconds;
  const std::string url = exchange.url != nullptr ? CanonicalUrl(exchange.url) : std::string();

  curl_easy_setopt(curl, CURLOPT_URL, url.empty() ? exchange.url : url.c_str());
  // HTTP/1.1, as the platform's own layer speaks it: over HTTP/2 every header name would come in
  // lower case, and a game looking up "Content-Type" among the response headers would find nothing.
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, exchange.userAgent);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, lines);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(stall));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stall));
  // Through a proxy, its answer to the tunnel request would reach OnHeader as a response of its own
  // and be handed over in place of the server's.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  const std::string method = exchange.method != nullptr ? exchange.method : "GET";
  transfer.headWithBody = exchange.body != nullptr && method == "HEAD";
  if (exchange.body != nullptr) {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(exchange.bodySize));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, exchange.bodySize > 0 ? reinterpret_cast<const char*>(exchange.body) : "");
    if (method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }
  // The library keeps a method of the caller's own on every redirect, even where it drops the body
  // (a PUT went on as a PUT without its body) or where the answer asks for a GET (a DELETE answered
  // with 303 deleted the page it pointed to), and a POST it turns into a GET keeps the headers of
  // the body it dropped (a GET announcing a length waits for a body that never comes), as does a
  // GET with a body, whose body it drops on 301, 302 and 303: such requests follow their
  // redirects here.
  transfer.followsByHand = exchange.body != nullptr || (method != "GET" && method != "HEAD");
  if (transfer.followsByHand) curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  const std::string origin = OriginOf(url.empty() ? exchange.url : url.c_str());
  bool leftOrigin = false;
  bool bodyDropped = false;
  std::string current = method;

  // A HEAD with a body ends each answer after its head (OnHeader): that is the answer, whole.
  const auto perform = [curl, &transfer] {
    transfer.headEnded = false;
    const CURLcode result = curl_easy_perform(curl);
    return result == CURLE_WRITE_ERROR && transfer.headEnded ? CURLE_OK : result;
  };
  CURLcode code = perform();
  for (int32_t hops = 0; transfer.followsByHand && code == CURLE_OK && IsFollowedRedirect(transfer); ++hops) {
    char* next = nullptr;
    std::string target;
    if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next != nullptr) {
      target = next;  // the handle's own text, gone once the URL is set
    } else if (transfer.headEnded) {
      // Ended after its head, the answer left the library no place to go: it is taken here.
      char* asked = nullptr;
      curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &asked);
      target = ResolveLocation(asked, transfer.location);
    }
    if (target.empty()) break;
    if (hops == kMaxRedirects) {
      // The library's own words for the redirects it follows itself.
      std::snprintf(error, sizeof error, "Maximum (%d) redirects followed", static_cast<int>(kMaxRedirects));
      code = CURLE_TOO_MANY_REDIRECTS;
      break;
    }
    const bool dropsBody = RedirectBecomesGet(transfer.status, current);
    if (dropsBody) {
      current = "GET";
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      transfer.headWithBody = false;
    }
    const bool leaves = !leftOrigin && OriginOf(target.c_str()) != origin;
    if ((dropsBody && !bodyDropped) || leaves) {
      bodyDropped = bodyDropped || dropsBody;
      leftOrigin = leftOrigin || leaves;
      curl_slist* fewer = HeaderLines(exchange, !leftOrigin, !bodyDropped);
      curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fewer);
      curl_slist_free_all(lines);
      lines = fewer;
    }
    curl_easy_setopt(curl, CURLOPT_URL, target.c_str());
    code = perform();
  }
  // A response without a body still has its headers.
  if (code == CURLE_OK && transfer.status >= 200) Deliver(transfer);
  if (code == CURLE_OK) {
    outcome.ok = true;
  } else {
    outcome.operation = OperationOf(code, transfer.delivered);
    outcome.message = transfer.refused ? "the response was refused" : (error[0] != 0 ? error : curl_easy_strerror(code));
  }
  curl_easy_cleanup(curl);
  curl_slist_free_all(lines);
  return outcome;
}

}  // namespace host
