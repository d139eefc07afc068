// The socket object: construction, the Winsock calls with the socket's own settings, listening,
// and the sends.
#include "runner/Networking/tbSocket.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Networking/tbSocketM.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

// Milliseconds, while the clock behind Net_Now counts microseconds: the step polls multiply by
// 1000 before they compare, so 50000 here means 50,000,000 ticks there.
int32_t g_NetConnectTimeoutMs = 50000;
// When set, Connect returns 0 as soon as the attempt is under way, so 0 means started, not
// connected; PollConnect finds out the result later.
bool g_NetNonBlockingConnect = false;

namespace {

constexpr int32_t kBuiltinReceiveArea = 65536;
constexpr int32_t kClientReceiveArea = 4096;

// The engine handshake's identification text (17 characters and a zero byte) and constants.
constexpr char kGreetingText[kNet_GreetingSize] = "LoamwrightNetwork";
constexpr uint32_t kHandshake1 = 0xC0FFEE01u;
constexpr uint32_t kHandshake2 = 0x5E55104Eu;
constexpr uint32_t kHandshake3 = 0xACC0EDEDu;
constexpr uint32_t kHandshake4 = 0x0B1E55EDu;

uint64_t g_nextSerial = 1;
// A function-local static is built on first use, so the set exists however early the first socket
// is made.
std::unordered_set<uint64_t>& LiveSerials() {
  static std::unordered_set<uint64_t> live;
  return live;
}

// Resets the caller's handle as well, so closing twice does nothing and later calls see that there
// is no socket.
void CloseOs(host::SOCKET* s) {
  if (*s == host::INVALID_SOCKET) return;
  host::WsShutdown(*s, host::WS_SD_BOTH);
  host::closesocket(*s);
  *s = host::INVALID_SOCKET;
}

}  // namespace

void Net_Greeting(uint8_t out[kNet_GreetingSize]) { std::memcpy(out, kGreetingText, kNet_GreetingSize); }

// The third word holds the message's own size, 16, and the last word is zero. Net_IsReply builds
// its pattern here, so the two sides of the handshake cannot drift apart.
void Net_Reply(uint8_t out[kNet_ReplySize]) {
  Net_WriteU32(out, kHandshake1);
  Net_WriteU32(out + 4, kHandshake2);
  Net_WriteU32(out + 8, static_cast<uint32_t>(kNet_ReplySize));
  Net_WriteU32(out + 12, 0);
}

void Net_Acknowledgement(uint8_t out[kNet_AckSize]) {
  Net_WriteU32(out, kHandshake3);
  Net_WriteU32(out + 4, kHandshake4);
  Net_WriteU32(out + 8, static_cast<uint32_t>(kNet_AckSize));
}

// All 16 bytes must be present, but only the first 12 are compared: the last word may hold any
// value. A shorter piece gives false, even when it is a correct start.
bool Net_IsReply(const uint8_t* data, int32_t length) {
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  return length >= kNet_ReplySize && std::memcmp(data, reply, 12) == 0;
}

int64_t Net_Now() { return static_cast<int64_t>(Timing_GetMicroseconds()); }

// Serials only count up and start at 1, so the default 0 never names a live socket. An index or a
// memory address can be taken over by another socket; a serial saved before running events cannot.
void tbSocket::Init(int32_t type) {
  m_type = type;
  m_serial = g_nextSerial++;
  LiveSerials().insert(m_serial);
  host::WSASetLastError(0);
}

tbSocket::tbSocket(int32_t type) {
  Init(type);
  m_receive.resize(kBuiltinReceiveArea);
}

tbSocket::tbSocket(host::SOCKET s, int32_t type, bool withReceiveArea) {
  Init(type);
  m_socket = s;
  if (withReceiveArea) m_receive.resize(kClientReceiveArea);
}

tbSocket::~tbSocket() {
  // A socket retired by Delete has left the set already; erasing an absent serial does nothing.
  LiveSerials().erase(m_serial);
  CloseOs(&m_socket);
  CloseOs(&m_broadcast);
  delete m_datagramBuffer;
}

bool tbSocket::IsLive(uint64_t serial) { return LiveSerials().count(serial) != 0; }

// With an operation still on the stack, only the serial and the main handle go now: IsLive turns
// false and further calls on the handle find no socket. The memory and the broadcast socket stay
// until the last BusyScope ends.
void tbSocket::Delete(tbSocket* socket) {
  if (socket == nullptr) return;
  if (socket->m_busy == 0) {
    delete socket;
    return;
  }
  LiveSerials().erase(socket->m_serial);
  CloseOs(&socket->m_socket);
  socket->m_destroyLater = true;
}

BusyScope::~BusyScope() {
  // Scopes can nest, so only the one that brings the count back to 0 may free the socket. Code
  // that holds a scope must not touch the socket after the scope ends.
  if (--socket_->m_busy == 0 && socket_->m_destroyLater) delete socket_;
}

bool tbSocket::CreateOsSocket() {
  if (m_type == eSocket_UDP) {
    m_socket = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_DGRAM, host::WS_IPPROTO_UDP);
  } else {
    m_socket = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
  }
  return m_socket != host::INVALID_SOCKET;
}

int32_t tbSocket::Available() {
  if (m_socket == host::INVALID_SOCKET) return 0;
  uint32_t count = 0;
  if (host::ioctlsocket(m_socket, host::WS_FIONREAD, &count) != 0) return 0;
  // The count is unsigned 32-bit; one above 0x7fffffff would turn negative in the cast and read as
  // nothing waiting.
  return count > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(count);
}

int32_t tbSocket::Recv(uint8_t* area, int32_t size, int32_t flags) {
  ++m_receiveCalls;
  return host::WsRecv(m_socket, area, size, flags | m_flags);
}

bool tbSocket::WaitWritable(int32_t timeoutMs) {
  if (m_socket == host::INVALID_SOCKET) return false;
  host::WsSocketSet set{};
  set.count = 1;
  set.sockets[0] = m_socket;
  // Both a time-out and a failed select give false, so the caller cannot tell them apart from the
  // result.
  return host::WsSelect(nullptr, &set, nullptr, timeoutMs) > 0;
}

bool tbSocket::WaitReadable(int32_t timeoutMs) {
  if (m_socket == host::INVALID_SOCKET) return false;
  host::WsSocketSet set{};
  set.count = 1;
  set.sockets[0] = m_socket;
  return host::WsSelect(&set, nullptr, nullptr, timeoutMs) > 0;
}

// The order matters: if the bytes were counted first, data arriving between the two calls would
// look like the end of the stream. It fits streams only, since an empty datagram is readable with
// nothing to count too.
bool tbSocket::StreamEnded() { return WaitReadable(0) && Available() <= 0; }

int32_t tbSocket::Send(const uint8_t* data, int32_t length) {
  if (m_socket == host::INVALID_SOCKET) return -1;
  // A socket a synchronous connect left blocking would wait inside the send for as long as its
  // peer reads nothing, holding the game: for the send it takes what fits now, as the others do.
  uint32_t mode = 1;
  // True only if this call switched the mode, so the end of the send restores blocking mode for
  // just those sockets. m_blocking itself stays set throughout.
  const bool madeNonBlocking = m_blocking && host::ioctlsocket(m_socket, host::WS_FIONBIO, &mode) == 0;
  // A send larger than the socket takes at once goes out in pieces; a partial send would
  // otherwise cut a framed packet in two and break the stream for good.
  // A stall waits for the send time-out, but never less than two seconds: a peer that reads a
  // moment late must not cost the stream.
  int32_t sent = 0;
  // The default of 120 gives a wait of 2000 ms, a setting of 5000 gives 5000. Each stall gets the
  // full wait again, so a slow peer can hold the whole send longer than this.
  const int32_t wait = m_sendTimeout > 2000 ? m_sendTimeout : 2000;
  // For 10000 bytes of which 6000 fit, sent becomes 6000, the next call would block, and after the
  // wait the loop offers the remaining 4000 from data + 6000. A length of 0 skips the loop and
  // returns 0.
  while (sent < length) {
    const int32_t n = host::WsSend(m_socket, data + sent, length - sent, m_flags);
    if (n > 0) {
      sent += n;
      continue;
    }
    if (n < 0 && host::WSAGetLastError() == host::WSAEWOULDBLOCK && WaitWritable(wait)) continue;
    if (sent > 0) {
      DebugConsole->Output("Socket(%d): send stopped after %d of %d bytes.\n", m_index, sent, length);
    }
    // The result is -1 even when part of the data went out, so the caller cannot resume from a
    // count; on a framed stream the peer may now hold half a packet.
    sent = -1;
    break;
  }
  if (madeNonBlocking) {
    mode = 0;
    host::ioctlsocket(m_socket, host::WS_FIONBIO, &mode);
  }
  return sent;
}

// addressText needs room for 64 characters. The address and port are written whatever the receive
// returned, so check the result before using them.
int32_t tbSocket::RecvFrom(uint8_t* area, int32_t size, int32_t flags, char* addressText, int32_t* port) {
  host::WsAddressIn from{};
  ++m_receiveCalls;
  const int32_t n = host::WsRecvFrom(m_socket, area, size, flags | m_flags, &from);
  if (addressText != nullptr) {
    char text[16];
    Net_AddressText(from, text);
    std::snprintf(addressText, 64, "%s", text);
  }
  if (port != nullptr) *port = host::WsNetToHostShort(from.port);
  return n;
}

// Returns 0 for success, not a byte count: -1 when the host does not resolve, -2 when the send
// fails, -3 when only part was taken.
int32_t tbSocket::SendTo(const char* host, int32_t port, const uint8_t* data, int32_t length) {
  host::WsAddressIn to{};
  if (!Net_Resolve(host, &to)) return -1;
  to.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
  const int32_t n = host::WsSendTo(m_socket, data, length, m_flags, &to);
  if (n < 0) return -2;
  if (n < length) return -3;
  return 0;
}

int32_t tbSocket::SendBroadcast(int32_t port, const uint8_t* data, int32_t length) {
  // Broadcasts use a datagram socket of their own, so they work beside a stream connection. It is
  // made on first use and kept until the destructor, as Close leaves it open.
  if (m_broadcast == host::INVALID_SOCKET) {
    m_broadcast = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_DGRAM, host::WS_IPPROTO_UDP);
    if (m_broadcast == host::INVALID_SOCKET) return -2;
    const uint32_t on = 1;
    host::WsSetSockOpt(m_broadcast, host::WS_SOL_SOCKET, host::WS_SO_BROADCAST, &on, sizeof on);
  }
  host::WsAddressIn to{};
  to.family = host::WS_AF_INET;
  to.address = 0xffffffffu;
  to.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
  const int32_t n = host::WsSendTo(m_broadcast, data, length, m_flags, &to);
  if (n < 0) return -2;
  if (n < length) return -3;
  return 0;
}

int32_t tbSocket::SetTimeouts(int32_t receiveMs, int32_t sendMs) {
  // Stored before the calls, so the values survive a failure: OpenListen applies them to the
  // socket it makes, and Send takes its stall wait from m_sendTimeout.
  m_receiveTimeout = receiveMs;
  m_sendTimeout = sendMs;
  // A socket not made yet takes nothing: the call fails, and a later connect does not apply them.
  const uint32_t r = static_cast<uint32_t>(receiveMs), s = static_cast<uint32_t>(sendMs);
  const int32_t a = host::WsSetSockOpt(m_socket, host::WS_SOL_SOCKET, host::WS_SO_RCVTIMEO, &r, sizeof r);
  const int32_t b = host::WsSetSockOpt(m_socket, host::WS_SOL_SOCKET, host::WS_SO_SNDTIMEO, &s, sizeof s);
  return a != 0 ? a : b;
}

int32_t tbSocket::SetHardClose() {
  // Linger on with zero seconds asks for closing to drop unsent data and reset the connection
  // rather than finish sending in the background.
  const host::WsLinger linger{1, 0};
  const int32_t rc = host::WsSetSockOpt(m_socket, host::WS_SOL_SOCKET, host::WS_SO_LINGER, &linger, sizeof linger);
  if (rc != 0) DebugConsole->Output("Error (0x%08x): Could not set socket option\n", host::WSAGetLastError());
  return rc;
}

int32_t tbSocket::Bind(int32_t port) {
  host::WsAddressIn any{};
  any.family = host::WS_AF_INET;
  any.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
  // The debugger drives the whole game: it is reachable from this machine only.
  if (m_debugger) {
    const uint8_t loopback[4] = {127, 0, 0, 1};
    // Copied as bytes because the address field is in network order, whatever the machine's own
    // order.
    std::memcpy(&any.address, loopback, sizeof loopback);
  }
  int32_t rc = host::WsBind(m_socket, &any);
  if (rc == 0) return 0;
  DebugConsole->Output("Error (0x%8x): Can't bind port\n", host::WSAGetLastError());
  DebugConsole->Output("Setting SO_REUSEADDR and retrying...");
  const uint32_t on = 1;
  // Address reuse is set only after a plain bind failed, as on Windows it can let two sockets
  // share a port. The second bind decides the result, so 0 can follow a printed error.
  host::WsSetSockOpt(m_socket, host::WS_SOL_SOCKET, host::WS_SO_REUSEADDR, &on, sizeof on);
  rc = host::WsBind(m_socket, &any);
  if (rc != 0) DebugConsole->Output("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", host::WSAGetLastError());
  return rc;
}

int32_t tbSocket::Listen(int32_t backlog) {
  const int32_t rc = host::WsListen(m_socket, backlog);
  if (rc != 0) DebugConsole->Output("Error: Can't listen to socket\n");
  return rc;
}

host::SOCKET tbSocket::Accept() {
  const host::SOCKET s = host::WsAccept(m_socket, nullptr);
  if (s == host::INVALID_SOCKET) Net_PrintWsaError();
  return s;
}

void tbSocket::GetPeerName() {
  host::WsAddressIn peer{};
  // On failure the address, port and length known so far stay as they were.
  if (host::WsGetPeerName(m_socket, &peer) != 0) return;
  m_peerAddress = peer;
  m_peerLength = sizeof peer;
  char text[16];
  Net_AddressText(peer, text);
  std::snprintf(m_address, sizeof m_address, "%s", text);
  m_otherPort = host::WsNetToHostShort(peer.port);
}

// Leaves the handshake and connection fields alone. The next Connect sees the missing handle,
// makes a new socket and clears the half-received data.
void tbSocket::Close() { CloseOs(&m_socket); }

bool tbSocket::OpenListen() {
  if (m_type == eSocket_TCP || m_type == eSocket_WebSocket) {
    m_socket = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
  } else if (m_type == eSocket_UDP) {
    m_socket = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_DGRAM, host::WS_IPPROTO_UDP);
  }
  if (m_socket == host::INVALID_SOCKET) {
    if (m_type == eSocket_TCP || m_type == eSocket_WebSocket || m_type == eSocket_UDP) {
      DebugConsole->Output("Error: Can't create socket\n");
    }
    // Types other than TCP, WebSocket and UDP get no socket made for them above, so they end here
    // without a message.
    return false;
  }
  if (m_type != eSocket_UDP) {
    const uint32_t on = 1;
    if (host::WsSetSockOpt(m_socket, host::WS_IPPROTO_TCP, host::WS_TCP_NODELAY, &on, sizeof on) != 0) {
      DebugConsole->Output("Error (0x%8x): Could not set socket option\n", host::WSAGetLastError());
    }
    // Only a debugger socket gets the hard close; for the others the zero switches lingering off.
    const host::WsLinger linger{static_cast<uint16_t>(m_debugger ? 1 : 0), 0};
    if (host::WsSetSockOpt(m_socket, host::WS_SOL_SOCKET, host::WS_SO_LINGER, &linger, sizeof linger) != 0) {
      DebugConsole->Output("Error (0x%08x): Could not set socket option\n", host::WSAGetLastError());
    }
  }
  uint32_t nonBlocking = 1;
  if (host::ioctlsocket(m_socket, host::WS_FIONBIO, &nonBlocking) != 0) {
    DebugConsole->Output("Error: Can't put socket into ASYNC mode\n");
  }
  // Timeouts chosen before the socket existed take effect here. Its result is ignored, as are the
  // option failures above: the socket still counts as open.
  SetTimeouts(m_receiveTimeout, m_sendTimeout);
  return true;
}

int32_t tbSocket::SendPacket(const uint8_t* data, int32_t length) {
  if (length < 0) return -1;
  if (g_CommandLine.networkDebug) {
    DebugConsole->Output("WRI : ");
    Net_HexDump(DebugConsole, data, length);
  }
  // Header and payload share one buffer, so a single Send carries both. The returned count
  // therefore includes the header.
  std::vector<uint8_t> packet(static_cast<size_t>(length) + kNet_PacketHeaderSize);
  Net_WritePacketHeader(packet.data(), static_cast<uint32_t>(length));
  if (length > 0) std::memcpy(packet.data() + kNet_PacketHeaderSize, data, static_cast<size_t>(length));
  return Send(packet.data(), static_cast<int32_t>(packet.size()));
}

int32_t tbSocket::SendUdp(const char* host, int32_t port, const uint8_t* data, int32_t length, bool framed) {
  if (length < 0) return -1;
  host::WsAddressIn check{};
  // Resolved here only as a check, so an unknown host returns -1 before any socket is made; SendTo
  // resolves it again for the actual address.
  if (!Net_Resolve(host, &check)) return -1;
  std::vector<uint8_t> datagram;
  if (framed) {
    datagram.resize(static_cast<size_t>(length) + kNet_PacketHeaderSize);
    Net_WritePacketHeader(datagram.data(), static_cast<uint32_t>(length));
    if (length > 0) std::memcpy(datagram.data() + kNet_PacketHeaderSize, data, static_cast<size_t>(length));
  } else {
    datagram.assign(data, data + length);
  }
  if (m_socket == host::INVALID_SOCKET && !CreateOsSocket()) return -2;
  const int32_t rc = SendTo(host, port, datagram.data(), static_cast<int32_t>(datagram.size()));
  // Turns SendTo's 0 into the datagram's size, header included when framed; negative codes pass
  // through unchanged.
  return rc < 0 ? rc : static_cast<int32_t>(datagram.size());
}

int32_t tbSocket::SendWsFrame(const uint8_t* data, int32_t length, bool framed, int32_t opcode) {
  // The client side masks with the low 32 bits of the clock.
  const bool masked = !m_serverSide;
  const std::vector<uint8_t> frame =
      Ws_EncodeFrame(data, length, framed, opcode, masked, static_cast<uint32_t>(Timing_GetMicroseconds()));
  return Send(frame.data(), static_cast<int32_t>(frame.size()));
}
