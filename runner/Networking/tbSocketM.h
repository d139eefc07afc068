#pragma once
// The runner's side of the Winsock layer: start-up, name resolution, error texts and hex dumps.
#include <cstdint>

#include "host/net/Winsock.h"

struct tagIConsole;

// Starts Winsock once ("Error: Cant init winsock\n" on failure); later calls do nothing.
void Net_Startup();
// Tests: the next Net_Startup starts again.
void Net_ResetStartup();
// The address of a host: "localhost" is 127.0.0.1, a dotted address is taken as it is, other
// names go through the resolver (its error becomes the last network error). False when none.
bool Net_Resolve(const char* host, host::WsAddressIn* out);
// The address as "%d.%d.%d.%d" (at most 15 characters) into out; false when it does not resolve.
bool Net_ResolveToText(const char* host, char out[16]);
void Net_AddressText(const host::WsAddressIn& address, char out[16]);
// The text of the current Winsock error on the debug console; unknown codes print nothing.
void Net_PrintWsaError();
// Lines of "%08x :: ", up to 16 bytes as " %02x", a tab, the same bytes as " %c" ('.' for
// anything but letters and digits) and "\n".
void Net_HexDump(tagIConsole* console, const uint8_t* data, int32_t length);
