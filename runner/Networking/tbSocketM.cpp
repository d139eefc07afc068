/*
 * Starts Winsock at most once per process run or reset, turns host names into IPv4 addresses and
 * back into text, and prints socket errors and byte dumps to a console. Resolving tries the dotted
 * form first and asks the resolver only when that fails. A resolver failure is stored as the last
 * Winsock error, which the error printer reads later, so it must run before another call replaces
 * it.
 */
#include "runner/Networking/tbSocketM.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "runner/Code/Console.h"

namespace {
bool g_started = false;

// A dotted quad of four numbers 0 to 255, nothing else.
bool ParseDotted(const char* text, uint32_t* address) {
  uint32_t parts[4];
  int count = 0;
  const char* p = text;
  while (count < 4) {
    // Each part needs at least one digit, so an empty string or "1..2.3" fails here.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    uint32_t value = 0;
    int digits = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      value = value * 10 + static_cast<uint32_t>(*p - '0');
      // Checked after each digit, so value cannot overflow: "256" fails at its third digit, "0001"
      // at its fourth, while "007" passes as 7.
      if (++digits > 3 || value > 255) return false;
      ++p;
    }
    parts[count++] = value;
    if (count < 4) {
      if (*p != '.') return false;
      ++p;
    }
  }
  if (*p != 0) return false;
  const uint8_t bytes[4] = {static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]),
                            static_cast<uint8_t>(parts[2]), static_cast<uint8_t>(parts[3])};
  // The output is written only once the whole text has passed.
  std::memcpy(address, bytes, 4);  // network byte order: first part first
  return true;
}
}  // namespace

void Net_Startup() {
  if (g_started) return;
  // Set before the attempt, so a failed start is not tried again until Net_ResetStartup.
  g_started = true;
  host::WSADATA data{};
  if (host::WSAStartup(0x0202, &data) != 0 || data.version != 0x0202) {
    DebugConsole->Output("Error: Cant init winsock\n");
  }
}

void Net_ResetStartup() { g_started = false; }

bool Net_Resolve(const char* host, host::WsAddressIn* out) {
  if (host == nullptr || out == nullptr) return false;
  // Cleared first, so a failed lookup leaves a zero address with only the family set.
  std::memset(out, 0, sizeof *out);
  out->family = host::WS_AF_INET;
  // The match is case-sensitive: "LocalHost" goes to the resolver.
  const char* name = std::strcmp(host, "localhost") == 0 ? "127.0.0.1" : host;
  if (ParseDotted(name, &out->address)) return true;
  uint32_t address = 0;
  const int error = host::WsResolveIPv4(name, &address);
  if (error != 0) {
    host::WSASetLastError(error);
    return false;
  }
  out->address = address;
  return true;
}

void Net_AddressText(const host::WsAddressIn& address, char out[16]) {
  uint8_t b[4];
  // Memory order is already first part first, as ParseDotted stores it, so no byte swap is needed.
  std::memcpy(b, &address.address, 4);
  std::snprintf(out, 16, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

bool Net_ResolveToText(const char* host, char out[16]) {
  host::WsAddressIn address{};
  // On failure out is left untouched.
  if (!Net_Resolve(host, &address)) return false;
  Net_AddressText(address, out);
  return true;
}

void Net_PrintWsaError() {
  const char* text = nullptr;
  switch (host::WSAGetLastError()) {
    case 10004: text = "Error (WSAEINTR): interrupted system call\n"; break;
    case 10009: text = "Error (WSAEBADF): bad file number\n"; break;
    case 10013: text = "Error (WSAEACCES): permission denied\n"; break;
    case 10014: text = "Error (WSAEFAULT): bad address\n"; break;
    case 10022: text = "Error (WSAEINVAL): invalid argument\n"; break;
    case 10024: text = "Error (WSAEMFILE): too many open files\n"; break;
    case 10035: text = "Error (WSAEWOULDBLOCK): operation would block\n"; break;
    case 10036: text = "Error (WSAEINPROGRESS): operation now in progress\n"; break;
    case 10037: text = "Error (WSAEALREADY): operation already in progress\n"; break;
    case 10038: text = "Error (WSAENOTSOCK): socket operation on non-socket\n"; break;
    case 10039: text = "Error (WSAEDESTADDRREQ): destination address required\n"; break;
    case 10041: text = "Error (WSAEPROTOTYPE): protocol wrong type for socket\n"; break;
    case 10043: text = "Error (WSAEPROTONOSUPPORT): protocol not suppported\n"; break;
    case 10045: text = "Error (WSAEOPNOTSUPP): operation not supported on socket\n"; break;
    case 10060: text = "Error (WSAETIMEDOUT): Connection timed out.\n"; break;
    case 10061: text = "Error (WSAECONNREFUSED): Connection refused.\n"; break;
    case 10108: text = "Error (WSASERVICE_NOT_FOUND): (Winsock2)\n"; break;
    default: break;
  }
  if (text != nullptr) DebugConsole->Output("%s", text);
}

void Net_HexDump(tagIConsole* console, const uint8_t* data, int32_t length) {
  if (console == nullptr || data == nullptr) return;
  for (int32_t offset = 0; offset < length; offset += 16) {
    const int32_t n = length - offset < 16 ? length - offset : 16;
    // Holds 128 bytes; a full line takes 12 + 48 + 1 + 32 = 93 and the terminator, so nothing is
    // cut and used stays the true length.
    char line[16 * 3 * 2 + 32];
    int used = std::snprintf(line, sizeof line, "%08x :: ", static_cast<unsigned>(offset));
    for (int32_t i = 0; i < n; ++i) used += std::snprintf(line + used, sizeof line - used, " %02x", data[offset + i]);
    used += std::snprintf(line + used, sizeof line - used, "\t");
    for (int32_t i = 0; i < n; ++i) {
      const unsigned char c = data[offset + i];
      used += std::snprintf(line + used, sizeof line - used, " %c", std::isalnum(c) ? c : '.');
    }
    console->Output("%s\n", line);
  }
}
