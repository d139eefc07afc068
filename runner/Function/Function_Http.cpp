// http_get, http_get_file, http_post_string, http_request and the cross-origin pair; the process
// routines that turn a finished request into its event-62 map.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Data.h"
#include "runner/Networking/HttpRequests.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/CDS_Map.h"
#include "runner/Support/DS_Registry.h"

namespace {

constexpr int32_t kHttpEvent = 62;
constexpr size_t kPathCapacity = 1024;

bool UrlAllowed(const char* url) {
  return url != nullptr && (std::strncmp(url, "http://", 7) == 0 || std::strncmp(url, "https://", 8) == 0);
}

// Event "status": 0 when bytes arrived, -1 when none arrived or the transfer failed part-way (its
// "result" then holds what did arrive).
double OutcomeStatus(const HTTP_REQ_CONTEXT* record) {
  return record->received > 0 && !Http_RequestFailed(record) ? 0.0 : -1.0;
}

int32_t Http_ProcessToString(HTTP_REQ_CONTEXT* record, void*, int32_t* mapIndex) {
  std::string text(reinterpret_cast<const char*>(record->data), record->data != nullptr ? static_cast<size_t>(record->received) : 0);
  text = text.c_str();  // the text ends at the first zero byte, as a string does
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(record->id), nullptr},
      {"url", 0.0, record->url != nullptr ? record->url : ""},
      {"result", 0.0, text.c_str()},
      {"http_status", static_cast<double>(record->httpStatus), nullptr},
      {"response_headers", static_cast<double>(record->responseHeaders), nullptr},
      {"status", OutcomeStatus(record), nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(6, pairs);
  return kHttpEvent;
}

void FreeUserData(HTTP_REQ_CONTEXT* record) {
  if (record->userData != nullptr) MemFree(record->userData);
  record->userData = nullptr;
}

// A failed transfer writes no file: what arrived is not the file that was asked for.
int32_t Http_ProcessToFile(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  const char* path = static_cast<const char*>(userData);
  const bool written = !Http_RequestFailed(record) && path != nullptr &&
                       File_WriteSaveFile(path, record->data, record->data != nullptr ? record->received : 0);
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(record->id), nullptr},
      {"url", 0.0, record->url != nullptr ? record->url : ""},
      {"result", 0.0, path != nullptr ? path : ""},
      {"http_status", static_cast<double>(record->httpStatus), nullptr},
      {"response_headers", static_cast<double>(record->responseHeaders), nullptr},
      {"status", written ? 0.0 : -1.0, nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(6, pairs);
  return kHttpEvent;
}

// The buffer a response goes into, looked up again at the end: the game may have deleted it, and
// a buffer made since in its slot is not the one that asked.
struct ReceiveTarget {
  int32_t index;
  uint64_t serial;
};

int32_t Http_ProcessToBuffer(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapIndex) {
  const auto* target = static_cast<const ReceiveTarget*>(userData);
  IBuffer* buffer = target != nullptr ? Buffer_Get(target->index) : nullptr;
  if (buffer != nullptr && buffer->m_Serial != target->serial) buffer = nullptr;
  double position = -1;
  if (buffer != nullptr) {
    if (record->data != nullptr && record->received > 0) {
      const int32_t end = Buffer_CopyMemoryIn(buffer, record->data, record->received, 0, record->received,
                                              buffer->m_Position, true, buffer->Wraps(), false);
      if (end >= 0) buffer->Seek(eBuffer_SeekStart, end);
    }
    position = buffer->m_Position;
  }
  const DsMapPair pairs[] = {
      {"id", static_cast<double>(record->id), nullptr},
      {"url", 0.0, record->url != nullptr ? record->url : ""},
      {"result", position, nullptr},
      {"http_status", static_cast<double>(record->httpStatus), nullptr},
      {"response_headers", static_cast<double>(record->responseHeaders), nullptr},
      {"contentLength", static_cast<double>(record->received), nullptr},
      {"sizeDownloaded", static_cast<double>(record->received), nullptr},
      {"status", OutcomeStatus(record), nullptr},
  };
  *mapIndex = DsMap_CreateFromPairs(8, pairs);
  return kHttpEvent;
}

std::string TextOf(const RValue* v) {
  const char* text = Arg_GetString(const_cast<RValue*>(v), 0);
  return text != nullptr ? text : "";
}

// Header lines of the map ("key: value\r\n" each); "Content-Length" states the body size, which it
// may shorten. False when a name or value holds a line break (it would start a header of its own).
bool Http_BuildHeaderText(int32_t mapIndex, int64_t* bodySize, std::string* text) {
  text->clear();
  // The entries are copied before any becomes text: an object's toString is script code that may
  // change or destroy the map, and it runs without the ds lock, since a request it starts takes the
  // request lock, which comes first. The first/next walk's order (buckets in turn, each in
  // insertion order), node by node.
  std::vector<RValue> entries;
  {
    DsLockGuard ds;
    const CDS_Map* map = DsMap_Lookup(mapIndex);
    if (map == nullptr) return true;
    for (int32_t b = 0; b <= map->table->mask; ++b) {
      for (const DsHashNode* node = map->table->buckets[b].first; node != nullptr; node = node->next) {
        for (const RValue* part : {&node->entry.key, &node->entry.value}) {
          entries.emplace_back();
          RValue_CopyConstruct(&entries.back(), part);
        }
      }
    }
  }
  bool clean = true;
  for (size_t i = 0; clean && i < entries.size(); i += 2) {
    const std::string key = TextOf(&entries[i]);
    const std::string value = TextOf(&entries[i + 1]);
    if (key.find_first_of("\r\n") != std::string::npos || value.find_first_of("\r\n") != std::string::npos) {
      clean = false;
    } else if (key == "Content-Length") {
      const int64_t n = std::strtoll(value.c_str(), nullptr, 10);
      if (*bodySize < 0 || *bodySize > n) *bodySize = n < 0 ? 0 : n;
      *text += key + ": " + std::to_string(*bodySize) + "\r\n";
    } else {
      *text += key + ": " + value + "\r\n";
    }
  }
  for (RValue& entry : entries) RValue_Free(&entry);
  return clean;
}

// A method goes on the request line as it is: a space, line break or other control character in it
// would change that line or start header lines of its own, and an empty one would start the line
// with a space.
bool Http_MethodAllowed(const std::string& method) {
  if (method.empty()) return false;
  for (const char c : method) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 0x7f) return false;
  }
  return true;
}

// Every http built-in: the flag, the result -1 and the scheme check.
const char* BeginRequest(RValue* result, RValue* args) {
  HttpRequestsUsed = true;
  RValue_SetReal(result, -1);
  const char* url = Arg_GetString(args, 0);
  return UrlAllowed(url) ? url : nullptr;
}

KW_BUILTIN(F_http_get) {
  KW_NEED_ARGS(1);
  const char* url = BeginRequest(result, args);
  if (url == nullptr) return;
  const int32_t id = Http_NextRequestId();
  Http_StartRequestWin32(url, Http_ProcessToString, nullptr, nullptr);
  RValue_SetReal(result, id);
}

KW_BUILTIN(F_http_post_string) {
  KW_NEED_ARGS(2);
  const char* url = BeginRequest(result, args);
  if (url == nullptr) return;
  const std::string text = Arg_GetString(args, 1) != nullptr ? Arg_GetString(args, 1) : "";
  const int32_t id = Http_NextRequestId();
  Http_StartPostWin32(url, text.c_str(), Http_ProcessToString, nullptr, nullptr);
  RValue_SetReal(result, id);
}

KW_BUILTIN(F_http_get_file) {
  KW_NEED_ARGS(2);
  const char* url = BeginRequest(result, args);
  if (url == nullptr) return;
  const std::string urlText = url;
  std::string path;
  File_ResolveSavePath(path, Arg_GetString(args, 1));
  // A name the sandbox refuses, or one too long for the platform's path, fetches nothing.
  if (path.empty() || path.size() >= kPathCapacity) return;
  File_CreateParentDirectories(path.c_str());
  auto* copy = static_cast<char*>(MemAlloc(path.size() + 1));
  std::memcpy(copy, path.c_str(), path.size() + 1);
  const int32_t id = Http_NextRequestId();
  // The path is freed by the clean-up routine: a request whose thread cannot be made is dropped
  // without its event.
  Http_StartRequestWin32(urlText.c_str(), Http_ProcessToFile, FreeUserData, copy);
  RValue_SetReal(result, id);
}

KW_BUILTIN(F_http_request) {
  KW_NEED_ARGS(4);
  const char* url = BeginRequest(result, args);
  if (url == nullptr) return;
  const std::string urlText = url;
  const std::string method = Arg_GetString(args, 1) != nullptr ? Arg_GetString(args, 1) : "GET";
  if (!Http_MethodAllowed(method)) return;
  const int32_t headerMap = Arg_GetInt32(args, 2);
  const RValue* bodyArg = &args[3];
  const char* bodyText = RValue_Kind(bodyArg) == VALUE_STRING ? RValue_GetText(bodyArg) : nullptr;
  std::string headers;
  // Each id is read once the header text is built: a header value's toString is script code that
  // may start requests of its own, which take the ids before this one.
  if (bodyText != nullptr && *bodyText != 0) {
    int64_t size = static_cast<int64_t>(std::strlen(bodyText));
    if (!Http_BuildHeaderText(headerMap, &size, &headers)) return;
    const int32_t id = Http_NextRequestId();
    // The bytes sent agree with the "Content-Length" line, whichever states less.
    Http_StartRequestFull(urlText.c_str(), method.c_str(), headers.c_str(), bodyText, size, Http_ProcessToString,
                          nullptr, nullptr);
    RValue_SetReal(result, id);
    return;
  }
  const int32_t bufferIndex = RValue_Kind(bodyArg) == VALUE_STRING ? -1 : Arg_GetInt32(args, 3);
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (buffer != nullptr && buffer->m_UsedSize > 0) {
    // The bytes are taken before the header values are turned into text: a value's toString is
    // script code that may delete or rewrite the buffer.
    const std::string body(reinterpret_cast<const char*>(buffer->m_pData), static_cast<size_t>(buffer->m_UsedSize));
    int64_t size = static_cast<int64_t>(body.size());
    if (!Http_BuildHeaderText(headerMap, &size, &headers)) return;
    const int32_t id = Http_NextRequestId();
    Http_StartRequestFull(urlText.c_str(), method.c_str(), headers.c_str(), body.data(), size,
                          Http_ProcessToString, nullptr, nullptr);
    RValue_SetReal(result, id);
    return;
  }
  // Taken before the header values become text, which may delete the buffer.
  const ReceiveTarget receiver{bufferIndex, buffer != nullptr ? buffer->m_Serial : 0};
  int64_t size = -1;
  if (!Http_BuildHeaderText(headerMap, &size, &headers)) return;
  const int32_t id = Http_NextRequestId();
  // No buffer to receive into: the response comes back as text, like http_get's.
  if (buffer == nullptr) {
    Http_StartRequestFull(urlText.c_str(), method.c_str(), headers.c_str(), nullptr, 0, Http_ProcessToString,
                          nullptr, nullptr);
  } else {
    auto* target = static_cast<ReceiveTarget*>(MemAlloc(sizeof(ReceiveTarget)));
    *target = receiver;
    Http_StartRequestFull(urlText.c_str(), method.c_str(), headers.c_str(), nullptr, 0, Http_ProcessToBuffer,
                          FreeUserData, target);
  }
  RValue_SetReal(result, id);
}

KW_BUILTIN(F_http_get_request_crossorigin) { RValue_SetString(result, ""); }
KW_BUILTIN(F_http_set_request_crossorigin) {}

const BuiltinRow kRows[] = {
    {"http_post_string", F_http_post_string, 2},
    {"http_get", F_http_get, 1},
    {"http_get_file", F_http_get_file, 2},
    {"http_request", F_http_request, 4},
    {"http_get_request_crossorigin", F_http_get_request_crossorigin, 0},
    {"http_set_request_crossorigin", F_http_set_request_crossorigin, 1},
};

}  // namespace

void Http_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
