// The socket table, network_destroy, the step poll and the shut-down.
#include <algorithm>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/Rely.h"
#include "runner/Networking/tbServer.h"
#include "runner/Networking/tbSocket.h"

namespace {

// A freed entry is reset in place, so a reference to an entry stays valid across calls that
// destroy its socket. What must be checked again after such a call is inUse.
SocketEntry g_table[kNet_SocketTableSize];

bool IsStreamType(int32_t type) {
  return type == eSocket_TCP || type == eSocket_TCPStream3 || type == eSocket_WebSocket;
}

bool IsDatagramType(int32_t type) {
  return type == eSocket_UDP || type == eSocket_TCPDatagram4 || type == eSocket_TCPDatagram5;
}

// Takes a socket out of every server's client table.
void RemoveFromServers(tbSocket* socket) {
  for (SocketEntry& e : g_table) {
    if (e.server != nullptr) e.server->RemoveClient(socket);
  }
}

}  // namespace

SocketEntry* SocketTable_Get(int32_t index) {
  if (index < 0 || index >= kNet_SocketTableSize) return nullptr;
  return &g_table[index];
}

tbSocket* SocketTable_SocketOf(int32_t index) {
  SocketEntry* e = SocketTable_Get(index);
  if (e == nullptr) return nullptr;
  // An entry's own socket wins over its server's listening one. The inUse flag plays no part here,
  // which is why SocketTable_UsableSocket tests it first.
  if (e->socket != nullptr) return e->socket;
  return e->server != nullptr ? e->server->m_listen : nullptr;
}

tbSocket* SocketTable_UsableSocket(int32_t index) {
  const SocketEntry* e = SocketTable_Get(index);
  return e != nullptr && e->inUse ? SocketTable_SocketOf(index) : nullptr;
}

int32_t SocketTable_Alloc() {
  for (int32_t i = 0; i < kNet_SocketTableSize; ++i) {
    if (g_table[i].inUse) continue;
    // The lowest free index is handed out again at once: with 0 to 4 in use, destroying 2 makes
    // the next call return 2. An index kept from earlier may therefore name a different socket.
    g_table[i] = SocketEntry{};
    g_table[i].inUse = true;
    return i;
  }
  return -1;
}

void SocketTable_Clear() {
  for (SocketEntry& e : g_table) e = SocketEntry{};
}

int32_t SocketTable_FreeBySocket(tbSocket* socket) {
  // Without this check null would match the first entry that has no socket, and that entry's
  // server would be deleted.
  if (socket == nullptr) return -1;
  for (int32_t i = 0; i < kNet_SocketTableSize; ++i) {
    SocketEntry& e = g_table[i];
    if (e.socket != socket) continue;
    tbServer* server = e.server;
    e = SocketEntry{};
    Rely_ForgetSocket(i);
    tbSocket::Delete(socket);
    delete server;
    return i;
  }
  return -1;
}

void Network_Destroy(int32_t index) {
  SocketEntry* e = SocketTable_Get(index);
  if (e == nullptr || !e->inUse) return;
  // Cleared before any teardown, so a second call for this index returns at the check above and
  // Network_Poll sees that the entry has gone.
  e->inUse = false;
  tbServer* server = e->server;
  tbSocket* socket = e->socket;
  e->server = nullptr;
  e->socket = nullptr;
  e->serverClient = false;
  // Reliable-UDP records are keyed by index, so they must go before the index is given to another
  // socket.
  Rely_ForgetSocket(index);
  if (server != nullptr) {
    for (SocketEntry& client : g_table) {
      if (!client.serverClient || client.socket == nullptr || !server->RemoveClient(client.socket)) continue;
      // Accepted clients outlive their server. Their entries stay in use and, with the flag
      // cleared, Network_Poll reads them directly; m_server is nulled because the server is
      // deleted below.
      client.serverClient = false;
      client.socket->m_server = nullptr;
    }
    delete server;
  }
  if (socket != nullptr) {
    RemoveFromServers(socket);
    socket->Close();
    socket->m_state = eConn_Closed;
    tbSocket::Delete(socket);
  }
}

void Network_PollServers() {
  for (SocketEntry& e : g_table) {
    if (e.inUse && e.server != nullptr) e.server->Poll();
  }
}

void Network_Poll() {
  for (int32_t i = 0; i < kNet_SocketTableSize; ++i) {
    SocketEntry& e = g_table[i];
    if (!e.inUse) continue;
    if (e.socket != nullptr) {
      e.socket->PollConnect();
      if (!e.inUse) continue;  // the connect event destroyed it
    }
    if (e.server != nullptr) {
      e.server->Poll();
      continue;
    }
    tbSocket* s = e.socket;
    if (s == nullptr || s->m_receive.empty() || e.serverClient || s->m_connecting || s->m_handshakeInProgress) continue;
    if (IsStreamType(s->m_type)) {
      s->ReadAndDispatch(nullptr);
    } else if (IsDatagramType(s->m_type)) {
      s->ReceiveUdp();
    }
  }
  Rely_PollTimers();
}

void Network_ShutdownAll() {
  for (int32_t i = 0; i < kNet_SocketTableSize; ++i) {
    // A server's clients at higher indices are detached here, then destroyed when the loop reaches
    // them.
    if (g_table[i].inUse) Network_Destroy(i);
  }
}

void Network_FreeSockets() {
  Network_ShutdownAll();
  Rely_FreeAll();
}

bool Network_GetSendSource(int32_t index, int32_t bufferIndex, int32_t size, NetSendSource* out) {
  const IBuffer* buffer = Buffer_Get(bufferIndex);
  out->socket = SocketTable_UsableSocket(index);
  if (out->socket == nullptr || buffer == nullptr || size < 0) return false;
  out->data = buffer->m_pData;
  // A size of 100 on a 64-byte buffer becomes 64. The data pointer is borrowed from the buffer,
  // not copied.
  out->size = std::min(size, buffer->m_Size);
  return true;
}

int32_t Network_SendUdp(int32_t index, const char* host, int32_t port, int32_t bufferIndex, int32_t size, bool framed) {
  NetSendSource source;
  if (!Network_GetSendSource(index, bufferIndex, size, &source)) return -1;
  // The reliable path looks the buffer up again by index and returns payload bytes without the
  // 12-byte header, so an empty payload that goes out gives -4.
  if (framed && source.socket->m_reliable) return Rely_SendData(index, host, port, bufferIndex, source.size);
  return source.socket->SendUdp(host, port, source.data, source.size, framed);
}
