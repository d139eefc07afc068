#pragma once
// Networking: the socket table shared by script sockets, servers and the clients servers accept,
// the step poll, the networking events (Other event 68) and the shut-down.
#include <cstdint>

class tbSocket;
class tbServer;

constexpr int32_t kNet_SocketTableSize = 1024;

struct SocketEntry {
  bool inUse = false;
  bool serverClient = false;  // a client that a server accepted
  tbSocket* socket = nullptr;
  tbServer* server = nullptr;
};

// The entry at index, or null outside 0 to 1023.
SocketEntry* SocketTable_Get(int32_t index);
// The entry's socket, or its server's listening socket; null when neither.
tbSocket* SocketTable_SocketOf(int32_t index);
// The same for an entry in use; null for any other.
tbSocket* SocketTable_UsableSocket(int32_t index);
// The first entry not in use, marked in use and empty; -1 when all are in use.
int32_t SocketTable_Alloc();
// Every entry emptied (nothing destroyed).
void SocketTable_Clear();
// Empties the entry holding the socket and destroys its socket and server; its index or -1.
int32_t SocketTable_FreeBySocket(tbSocket* socket);

// network_destroy: an index outside the table or not in use does nothing.
void Network_Destroy(int32_t index);
// Once per step, after the Begin Step events.
void Network_Poll();
// Every server's poll once.
void Network_PollServers();
// The game's end: every entry in use destroyed.
void Network_ShutdownAll();
// Shut-down: everything, then the event map and the reliable-UDP records.
void Network_FreeSockets();
// What a send from a buffer takes: the usable socket of an entry and the buffer's first size
// bytes (never past its end).
struct NetSendSource {
  tbSocket* socket = nullptr;
  const uint8_t* data = nullptr;
  int32_t size = 0;
};
// False without a usable socket or the buffer, or for a negative size.
bool Network_GetSendSource(int32_t index, int32_t bufferIndex, int32_t size, NetSendSource* out);
// The body of network_send_udp (framed) and network_send_udp_raw.
int32_t Network_SendUdp(int32_t index, const char* host, int32_t port, int32_t bufferIndex, int32_t size, bool framed);

// The networking events: fill the event map and run Other event 68 (every instance of the objects
// with it, async_load set to the map) at once.
void Network_PostConnectEvent(int32_t serverIndex, int32_t clientIndex, int32_t port, int32_t otherPort,
                              const char* address, bool connected);
void Network_PostDataEvent(int32_t socketIndex, int32_t bufferIndex, int32_t size);
void Network_PostConnectResult(int32_t socketIndex, bool succeeded);
// The map of the running networking event (-1 outside one).
int32_t Network_EventMap();
