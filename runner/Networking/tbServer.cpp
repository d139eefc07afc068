#include "runner/Networking/tbServer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Networking/DebugLinkHooks.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/Rely.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Networking/tbSocketM.h"

namespace {

// An upgrade request longer than this without its end is refused.
constexpr int32_t kUpgradeRequestLimit = 8192;

uint64_t g_nextServerSerial = 1;
std::unordered_set<uint64_t>& LiveServers() {
  static std::unordered_set<uint64_t> live;
  return live;
}

class CollectRely : public RelySink {
 public:
  std::vector<std::vector<uint8_t>> payloads;
  void OnPayload(const uint8_t* data, int32_t length) override { payloads.emplace_back(data, data + length); }
};

// True when the bytes (fewer than a whole reply) agree with the start of the handshake reply.
bool IsReplyStart(const uint8_t* data, int32_t length) {
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  const int32_t fixed = length < 12 ? length : 12;  // the last 4 bytes carry no meaning
  return length >= 0 && std::memcmp(data, reply, static_cast<size_t>(fixed)) == 0;
}

}  // namespace

bool ClientTable_Add(ClientTable* table, tbSocket* socket) {
  for (int32_t i = 0; i < table->capacity; ++i) {
    if (table->slots[i] != nullptr) continue;
    table->slots[i] = socket;
    if (!host::WsSet_Has(&table->set, socket->m_socket) && table->set.count < host::WS_SET_SIZE) {
      table->set.sockets[table->set.count++] = socket->m_socket;
    }
    return true;
  }
  return false;
}

bool ClientTable_Remove(ClientTable* table, tbSocket* socket) {
  bool found = false;
  for (int32_t i = 0; i < table->capacity; ++i) {
    if (table->slots[i] == socket) {
      table->slots[i] = nullptr;
      found = true;
      break;
    }
  }
  if (!found) return false;
  for (uint32_t i = 0; i < table->set.count; ++i) {
    if (table->set.sockets[i] != socket->m_socket) continue;
    for (uint32_t j = i + 1; j < table->set.count; ++j) table->set.sockets[j - 1] = table->set.sockets[j];
    --table->set.count;
    break;
  }
  return true;
}

tbServer::tbServer(bool raw) : m_raw(raw) {
  m_serial = g_nextServerSerial++;
  LiveServers().insert(m_serial);
  Net_Startup();
  m_receive.resize(65536);
}

tbServer::~tbServer() {
  LiveServers().erase(m_serial);
  Destroy();
}

bool tbServer::IsLive(uint64_t serial) { return LiveServers().count(serial) != 0; }

int32_t tbServer::Create(int32_t type, int32_t port, int32_t maximum, bool debugger) {
  m_type = type;
  m_maxClients = maximum;
  if (type != eSocket_TCP && type != eSocket_UDP && type != eSocket_TCPStream3 && type != eSocket_TCPDatagram4 &&
      type != eSocket_TCPDatagram5 && type != eSocket_WebSocket) {
    return -1;
  }
  tbSocket* listen = new tbSocket(type);
  listen->m_receive.clear();
  listen->m_debugger = debugger;
  listen->OpenListen();
  if (listen->m_socket == host::INVALID_SOCKET) {
    DebugConsole->Output("Error: Can't open main server socket\n");
    delete listen;
    return -1;
  }
  int32_t rc = listen->Bind(port);
  if (rc != 0) {
    DebugConsole->Output("cannot bind port ");
    delete listen;
    return rc;
  }
  if (type == eSocket_TCP || type == eSocket_TCPStream3 || type == eSocket_WebSocket) {
    rc = listen->Listen(5);
    if (rc != 0) {
      DebugConsole->Output("cannot listen on selected port");
      delete listen;
      return rc;
    }
  } else {
    listen->m_datagramBuffer = new Buffer_Standard(m_clientBufferSize, eBuffer_Grow, 1);
  }
  m_listen = listen;
  // Port 0 asks the system for one; the server then knows which.
  host::WsAddressIn bound{};
  m_port = host::WsGetSockName(listen->m_socket, &bound) == 0 ? host::WsNetToHostShort(bound.port) : port;
  listen->m_port = m_port;
  m_clients = new ClientTable;
  ClientTable_Add(m_clients, listen);
  return 0;
}

void tbServer::SetIndex(int32_t index) {
  m_index = index;
  if (m_listen != nullptr) m_listen->m_index = index;
}

bool tbServer::HasClient(const tbSocket* client) const {
  if (m_clients == nullptr) return false;
  for (int32_t i = 0; i < m_clients->capacity; ++i) {
    if (m_clients->slots[i] == client) return true;
  }
  return false;
}

bool tbServer::RemoveClient(tbSocket* client) {
  if (m_clients == nullptr || client == m_listen || !ClientTable_Remove(m_clients, client)) return false;
  --m_clientCount;
  return true;
}

void tbServer::Destroy() {
  delete m_listen;
  m_listen = nullptr;
  delete m_clients;
  m_clients = nullptr;
  m_receive.clear();
  m_receive.shrink_to_fit();
}

void tbServer::Poll() {
  if (m_listen == nullptr || m_clients == nullptr) return;
  if (m_type != eSocket_TCP && m_type != eSocket_TCPStream3 && m_type != eSocket_WebSocket) {
    PollUdp();
    return;
  }
  host::WsSocketSet ready = m_clients->set;
  if (host::WsSelect(&ready, nullptr, nullptr, 0) < 0) {
    Net_PrintWsaError();
    return;
  }
  const uint64_t serial = m_serial;
  for (uint32_t r = 0; r < ready.count; ++r) {
    if (!IsLive(serial) || m_clients == nullptr) return;
    const host::SOCKET s = ready.sockets[r];
    if (m_listen != nullptr && s == m_listen->m_socket) {
      Accept();
      continue;
    }
    tbSocket* client = nullptr;
    for (int32_t i = 1; i < m_clients->capacity && client == nullptr; ++i) {
      if (m_clients->slots[i] != nullptr && m_clients->slots[i]->m_socket == s) client = m_clients->slots[i];
    }
    if (client == nullptr) continue;
    // An event run earlier in this pass may have polled this server again (a synchronous connect
    // waits that way) and read this client already: finding nothing then is no disconnection.
    if (!client->WaitReadable(0)) continue;
    const uint64_t clientSerial = client->Serial();
    const bool stillThere = client->ReadAndDispatch(this);
    if (!IsLive(serial)) return;
    if (!tbSocket::IsLive(clientSerial) || stillThere || !HasClient(client)) continue;
    DropClient(client);
  }
}

void tbServer::DropClient(tbSocket* client) {
  DebugConsole->Output("Client(%d) Disconnected: %s\n", client->m_index, client->m_address);
  const int32_t port = client->m_port, otherPort = client->m_otherPort, index = client->m_index;
  char address[64];
  std::snprintf(address, sizeof address, "%s", client->m_address);
  RemoveClient(client);
  client->Close();
  const int32_t previous = client->m_state;
  client->m_state = eConn_Closed;
  if (client->m_debugger) {
    if (m_debugHooks != nullptr) m_debugHooks->OnDisconnect(client);
    delete client;
    return;
  }
  SocketTable_FreeBySocket(client);
  // A WebSocket client that goes before its upgrade is reported too, though it was never connected.
  if (previous > eConn_AwaitReply) {
    Network_PostConnectEvent(m_index, index, port, otherPort, address, false);
  }
}

void tbServer::Refuse(tbSocket* client) {
  client->GetPeerName();
  DebugConsole->Output("Client Refused: %s\n", client->m_address);
  if (client->Send(reinterpret_cast<const uint8_t*>(kNet_RefusalNotice), 6) < 6) DebugConsole->Output("send error");
  client->Close();
  tbSocket::Delete(client);
}

void tbServer::Accept() {
  const host::SOCKET s = m_listen->Accept();
  if (s == host::INVALID_SOCKET) return;
  // Accepted sockets stay non-blocking, like the listening socket.
  uint32_t nonBlocking = 1;
  host::ioctlsocket(s, host::WS_FIONBIO, &nonBlocking);
  tbSocket* client = new tbSocket(s, m_type, true);
  client->m_server = this;
  client->m_serverSide = true;
  if (m_clientCount >= m_maxClients) {
    Refuse(client);
    return;
  }
  int32_t index = -1;
  if (m_listen->m_debugger) {
    client->m_debugger = true;
  } else {
    index = SocketTable_Alloc();
    if (index < 0) {
      Refuse(client);
      return;
    }
    SocketEntry* entry = SocketTable_Get(index);
    entry->serverClient = true;
    entry->socket = client;
  }
  ++m_clientCount;
  ClientTable_Add(m_clients, client);
  client->GetPeerName();
  DebugConsole->Output("Client(%d) Connected: %s\n", index, client->m_address);
  client->m_port = m_port;
  if (!m_raw && m_type != eSocket_WebSocket) {
    client->m_state = eConn_AwaitReply;
    uint8_t greeting[kNet_GreetingSize];
    Net_Greeting(greeting);
    if (client->Send(greeting, kNet_GreetingSize) < kNet_GreetingSize) {
      RemoveClient(client);
      DebugConsole->Output("send error");
      // Out of the client table nothing reads or frees the client again: it goes now, with its
      // table entry, as a client that fails its login does.
      if (client->m_debugger) {
        client->Close();
        tbSocket::Delete(client);
      } else {
        SocketTable_FreeBySocket(client);
      }
      return;
    }
  }
  if (client->m_debugger) client->m_datagramBuffer = new Buffer_Standard(m_clientBufferSize, eBuffer_Grow, 1);
  client->m_index = index;
  if (m_type == eSocket_WebSocket) {
    client->m_state = eConn_AwaitUpgrade;
  } else if (m_raw) {
    client->m_state = eConn_Connected;
    Network_PostConnectEvent(m_index, index, client->m_port, client->m_otherPort, client->m_address, true);
  }
}

void tbServer::PollUdp() {
  host::WsSocketSet ready = m_clients->set;
  if (host::WsSelect(&ready, nullptr, nullptr, 0) <= 0) return;
  tbSocket* listen = m_listen;
  const uint64_t serial = m_serial;
  for (int32_t taken = 0; taken < 1024; ++taken) {
    const int32_t available = listen->Available();
    if (available > static_cast<int32_t>(m_receive.size())) m_receive.resize(static_cast<size_t>(available) + 32768);
    char address[64];
    int32_t port = 0;
    const int32_t n = listen->RecvFrom(m_receive.data(), static_cast<int32_t>(m_receive.size()), 0, address, &port);
    if (n < 0 && host::WSAGetLastError() == host::WSAEMSGSIZE) {
      DebugConsole->Output("Socket(%d): datagram larger than %d bytes dropped.\n", m_index,
                           static_cast<int32_t>(m_receive.size()));
      continue;
    }
    if (n < 0) break;
    if (n == 0) continue;
    const auto fromSender = [listen, &address, port] {
      std::snprintf(listen->m_address, sizeof listen->m_address, "%s", address);
      listen->m_port = port;
      listen->m_otherPort = port;
    };
    fromSender();
    const std::vector<uint8_t> datagram(m_receive.begin(), m_receive.begin() + n);
    if (listen->m_reliable) {
      CollectRely rely;
      Rely_Receive(m_index, datagram.data(), n, address, port, &rely);
      for (const std::vector<uint8_t>& p : rely.payloads) {
        // An event's synchronous read may have polled this server and taken another sender's.
        fromSender();
        OnData(listen, p.data(), static_cast<int32_t>(p.size()));
        if (!IsLive(serial)) return;
      }
    } else {
      OnData(listen, datagram.data(), n);
      if (!IsLive(serial)) return;
    }
  }
}

bool tbServer::OnData(tbSocket* client, const uint8_t* data, int32_t length) {
  const bool udp = m_type == eSocket_UDP || m_type == eSocket_TCPDatagram4 || m_type == eSocket_TCPDatagram5;
  if (client->m_state == eConn_AwaitUpgrade && !udp) return UpgradeWebSocket(client, data, length);
  if (client->m_state == eConn_AwaitReply && !udp) {
    // A stream may bring the reply in pieces: a start that agrees with it waits for the rest.
    std::vector<uint8_t> joined;
    if (!client->m_replyStart.empty()) {
      joined.swap(client->m_replyStart);
      joined.insert(joined.end(), data, data + length);
      data = joined.data();
      length = static_cast<int32_t>(joined.size());
    }
    if (length < kNet_ReplySize && IsReplyStart(data, length)) {
      client->m_replyStart.assign(data, data + length);
      return true;
    }
    if (!Net_IsReply(data, length)) {
      DebugConsole->Output("ERROR: login failed\n");
      RemoveClient(client);
      if (client->m_debugger) {
        // A debugger client has no table entry that would free it.
        client->Close();
        client->m_state = eConn_Closed;
        tbSocket::Delete(client);
        return true;
      }
      SocketTable_FreeBySocket(client);
      return true;
    }
    uint8_t ack[kNet_AckSize];
    Net_Acknowledgement(ack);
    if (m_type == eSocket_WebSocket) {
      client->SendWsFrame(ack, kNet_AckSize, false);
    } else {
      client->Send(ack, kNet_AckSize);
    }
    client->m_state = eConn_Connected;
    const uint64_t serial = client->Serial(), self = m_serial;
    if (client->m_debugger) {
      if (m_debugHooks != nullptr) m_debugHooks->OnLogin(client);
    } else {
      Network_PostConnectEvent(m_index, client->m_index, client->m_port, client->m_otherPort, client->m_address, true);
    }
    // Packets that came in the same read as the reply follow it (as the client's own once the
    // event has destroyed this server).
    if (length > kNet_ReplySize && tbSocket::IsLive(serial)) {
      return client->DispatchPackets(data + kNet_ReplySize, length - kNet_ReplySize, IsLive(self) ? this : nullptr);
    }
    return true;
  }
  if (client->m_state == eConn_Connected && client->m_debugger && m_debugHooks != nullptr &&
      Net_HasDebugHeader(data, length)) {
    IBuffer* reply = client->m_datagramBuffer;
    reply->m_Position = 0;
    reply->m_UsedSize = 0;
    return m_debugHooks->OnPacket(client, reply, data, length);
  }
  if (client->m_state == eConn_Connected || udp) client->Deliver(length, data);
  return true;
}

bool tbServer::UpgradeWebSocket(tbSocket* client, const uint8_t* data, int32_t length) {
  std::vector<uint8_t>& request = client->m_wsReply;
  request.insert(request.end(), data, data + length);
  const int32_t size = static_cast<int32_t>(request.size());
  const bool notHttp = size >= 3 && std::memcmp(request.data(), "GET", 3) != 0;
  const int32_t headEnd = notHttp ? -1 : Ws_HeadEnd(request.data(), size);
  std::string key, reason;
  if (!notHttp && headEnd < 0) {
    // The rest of the request is still on its way.
    if (size <= kUpgradeRequestLimit) return true;
    reason = "request too large";
  } else if (!Ws_ParseUpgradeRequest(request.data(), notHttp ? size : headEnd, &key, &reason)) {
    if (notHttp || size < 4) {
      DebugConsole->Output("Request data:");
      for (int32_t i = 0; i < size; ++i) {
        const uint8_t c = request[i];
        if (c >= 0x20 && c <= 0x7F) {
          DebugConsole->Output(" %c", c);
        } else {
          DebugConsole->Output(" %02x", c);
        }
      }
      DebugConsole->Output("\n");
    }
  }
  if (!reason.empty()) {
    request.clear();
    DebugConsole->Output("Socket(%d): WS handshake failed (%s).\n", client->m_index, reason.c_str());
    RemoveClient(client);
    SocketTable_FreeBySocket(client);
    return true;
  }
  const std::vector<uint8_t> rest(request.begin() + headEnd, request.end());
  request.clear();
  const std::string reply = Ws_BuildUpgradeReply(Ws_AcceptValue(key));
  client->Send(reinterpret_cast<const uint8_t*>(reply.data()), static_cast<int32_t>(reply.size()));
  DebugConsole->Output("Socket(%d): WebSocket handshake completed, switching to WS protocol.\n", client->m_index);
  const uint64_t serial = client->Serial(), self = m_serial;
  if (!m_raw) {
    client->m_state = eConn_AwaitReply;
    uint8_t greeting[kNet_GreetingSize];
    Net_Greeting(greeting);
    client->SendWsFrame(greeting, kNet_GreetingSize, false);
  } else {
    client->m_state = eConn_Connected;
    Network_PostConnectEvent(m_index, client->m_index, client->m_port, client->m_otherPort, client->m_address, true);
  }
  // Frames sent right behind the request (the client's own once the event has destroyed this server).
  if (!rest.empty() && tbSocket::IsLive(serial)) {
    return client->DispatchBytes(rest.data(), static_cast<int32_t>(rest.size()), IsLive(self) ? this : nullptr);
  }
  return true;
}
