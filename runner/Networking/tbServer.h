#pragma once
// A listening server: accepts clients up to a limit, runs the server side of the engine
// handshake and of the WebSocket upgrade, and reports connections, disconnections and data.
#include <cstdint>
#include <vector>

#include "host/net/Winsock.h"

class tbSocket;
class DebugLinkHooks;

constexpr int32_t kNet_MaxServerClients = 1014;
constexpr int32_t kNet_ClientTableSize = 1024;
constexpr int32_t kNet_ClientBufferSize = 131072;

// The sockets a server polls: the listening socket first, then its clients.
struct ClientTable {
  int32_t capacity = kNet_ClientTableSize;
  host::WsSocketSet set{};
  tbSocket* slots[kNet_ClientTableSize] = {};
};
// Puts the socket in the first free slot and its operating-system socket in the set; false when full.
bool ClientTable_Add(ClientTable* table, tbSocket* socket);
// Clears the socket's slot and takes its operating-system socket out of the set; false when absent.
bool ClientTable_Remove(ClientTable* table, tbSocket* socket);

class tbServer {
 public:
  explicit tbServer(bool raw);
  ~tbServer();
  tbServer(const tbServer&) = delete;
  tbServer& operator=(const tbServer&) = delete;

  static bool IsLive(uint64_t serial);
  uint64_t Serial() const { return m_serial; }

  // 0, or a negative result with the reason on the debug console.
  int32_t Create(int32_t type, int32_t port, int32_t maximum, bool debugger);
  void Poll();
  // False when the client's stream cannot be followed past this packet (a packet that came behind
  // its handshake reply or upgrade request was refused).
  bool OnData(tbSocket* client, const uint8_t* data, int32_t length);
  bool RemoveClient(tbSocket* client);
  void Destroy();
  void SetIndex(int32_t index);
  int32_t ClientCount() const { return m_clientCount; }
  bool HasClient(const tbSocket* client) const;

  tbSocket* m_listen = nullptr;
  ClientTable* m_clients = nullptr;
  std::vector<uint8_t> m_receive;
  int32_t m_clientBufferSize = kNet_ClientBufferSize;
  int32_t m_index = -1;
  bool m_raw = false;
  int32_t m_type = 0;
  int32_t m_maxClients = kNet_MaxServerClients;
  int32_t m_clientCount = 0;
  int32_t m_port = 0;
  // A debugger server: the link that takes its clients' logins, packets and departures.
  DebugLinkHooks* m_debugHooks = nullptr;

 private:
  void PollUdp();
  void Accept();
  void Refuse(tbSocket* client);
  bool UpgradeWebSocket(tbSocket* client, const uint8_t* data, int32_t length);
  void DropClient(tbSocket* client);
  uint64_t m_serial = 0;
};
