// Connecting: the blocking and non-blocking connect, the client side of the engine handshake and
// of the WebSocket upgrade, synchronous and step by step.
#include <cstdint>
#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Networking/tbSocketM.h"
#include "runner/Support/Timing.h"

namespace {

constexpr int32_t kSyncHandshakeMs = 5000;
constexpr int32_t kWsReplyLimit = 65536;

// True when the socket reports an error of its own (a refused or failed connect).
int32_t SocketError(host::SOCKET s) {
  int32_t error = 0;
  int length = sizeof error;
  if (host::WsGetSockOpt(s, host::WS_SOL_SOCKET, host::WS_SO_ERROR, &error, &length) != 0) return -1;
  return error;
}

bool IsAcknowledgement(const std::vector<uint8_t>& got) {
  if (got.size() < static_cast<size_t>(kNet_AckSize)) return false;
  uint8_t ack[kNet_AckSize];
  Net_Acknowledgement(ack);
  return std::memcmp(got.data(), ack, kNet_AckSize) == 0;
}

}  // namespace

int32_t tbSocket::Connect(const char* host, int32_t port) {
  host::WsAddressIn to{};
  if (!Net_Resolve(host, &to)) return -1;
  Net_AddressText(to, m_address);
  m_port = port;
  to.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
  if (m_socket == host::INVALID_SOCKET) {
    // A new connection: what the old one left half received is no start of this one's bytes.
    m_packets.clear();
    m_ws.Reset();
    m_wsReply.clear();
    m_greetingAnswered = false;
    m_socket = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
    if (m_socket == host::INVALID_SOCKET) return -1;
  }
  const uint32_t on = 1;
  host::WsSetSockOpt(m_socket, host::WS_IPPROTO_TCP, host::WS_TCP_NODELAY, &on, sizeof on);
  uint32_t nonBlocking = 1;
  if (host::ioctlsocket(m_socket, host::WS_FIONBIO, &nonBlocking) != 0) {
    DebugConsole->Output("ioctlsocket failed with error: %ld\n", static_cast<long>(host::WSAGetLastError()));
  }
  m_blocking = false;
  const int32_t rc = host::WsConnect(m_socket, &to);
  if (rc != 0) {
    if (host::WSAGetLastError() != host::WSAEWOULDBLOCK) {
      DebugConsole->Output("Error (0x%8x): Could not set socket option\n", host::WSAGetLastError());
      Close();
      return rc;
    }
  }
  if (g_NetNonBlockingConnect) {
    m_connectError = 0;
    m_connecting = true;
    m_connectStart = Net_Now();
    return 0;
  }
  // A time-out below zero waits not at all, as the step poll's does: never without end.
  if (!WaitWritable(g_NetConnectTimeoutMs > 0 ? g_NetConnectTimeoutMs : 0)) {
    DebugConsole->Output("Socket timeout connecting\n");
    Close();
    return -1;
  }
  // A refused connect is reported as a failure, not as a connected socket.
  const int32_t error = SocketError(m_socket);
  if (error != 0) {
    host::WSASetLastError(error);
    Net_PrintWsaError();
    Close();
    return -1;
  }
  uint32_t blocking = 0;
  m_blocking = host::ioctlsocket(m_socket, host::WS_FIONBIO, &blocking) == 0;
  return 0;
}

int32_t tbSocket::ConnectAndHandshake(const char* host, int32_t port, bool wanted) {
  // The waits poll this program's servers, whose events may destroy this socket.
  BusyScope busy(this);
  const int32_t rc = Connect(host, port);
  if (rc != 0) return rc;
  m_handshakeWanted = wanted;
  if (g_NetNonBlockingConnect) {
    m_handshakeAfterConnect = true;
    return 0;
  }
  int32_t ws = 0;
  if (m_type == eSocket_WebSocket) {
    m_handshakeState = 4;
    SendWsRequest();
    ws = CheckWsResponse(kSyncHandshakeMs, wanted);
    if (ws < 1) {
      DebugConsole->Output("Socket(%d): synchronous WebSocket handshake failed.\n", m_index);
      Close();
      return -1;
    }
    m_handshakeState = 0;
    DebugConsole->Output("Socket(%d): synchronous WebSocket handshake completed.\n", m_index);
  }
  if (!wanted) return 0;
  if (ws != 2) {
    if (!CheckGreeting(kSyncHandshakeMs, nullptr)) {
      DebugConsole->Output("Socket(%d): synchronous handshake step 1 failed.\n", m_index);
      Close();
      return -1;
    }
    DebugConsole->Output("Socket(%d): synchronous handshake step 1 completed.\n", m_index);
  }
  if (!CheckAcknowledgement(kSyncHandshakeMs)) {
    DebugConsole->Output("Socket(%d): synchronous handshake step 2 failed.\n", m_index);
    Close();
    return -1;
  }
  DebugConsole->Output("Socket(%d): synchronous handshake step 2 completed.\n", m_index);
  m_state = eConn_Connected;
  return 0;
}

bool tbSocket::CheckGreeting(int32_t timeoutMs, const uint8_t* data) {
  std::vector<uint8_t> got;
  if (data == nullptr) {
    if (SyncRead(timeoutMs, kNet_GreetingSize, &got, DecodesFrames(), true) < kNet_GreetingSize) return false;
    data = got.data();
  }
  uint8_t greeting[kNet_GreetingSize];
  Net_Greeting(greeting);
  if (std::memcmp(data, greeting, kNet_GreetingSize) != 0) return false;
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  if (m_type == eSocket_WebSocket) {
    SendWsFrame(reply, kNet_ReplySize, false);
  } else {
    Send(reply, kNet_ReplySize);
  }
  return true;
}

bool tbSocket::CheckAcknowledgement(int32_t timeoutMs) {
  std::vector<uint8_t> got;
  SyncRead(timeoutMs, kNet_AckSize, &got, DecodesFrames(), true);
  return IsAcknowledgement(got);
}

void tbSocket::SendWsRequest() {
  uint8_t nonce[16];
  const uint64_t a = Timing_GetMicroseconds();
  const uint64_t b = Timing_GetMicroseconds();
  std::memcpy(nonce, &a, 8);
  std::memcpy(nonce + 8, &b, 8);
  const std::string request = Ws_BuildUpgradeRequest(nonce);
  m_wsReply.clear();
  Send(reinterpret_cast<const uint8_t*>(request.data()), static_cast<int32_t>(request.size()));
}

int32_t tbSocket::CheckWsResponse(int32_t timeoutMs, bool wanted) {
  // The reply may come in pieces: it is gathered until its head is whole (or the time is up).
  const int64_t start = Net_Now();
  int32_t headEnd = -1;
  for (;;) {
    std::vector<uint8_t> got;
    const int32_t room = kWsReplyLimit - static_cast<int32_t>(m_wsReply.size());
    const bool came = room > 0 && SyncRead(timeoutMs, room, &got, false) > 0;
    if (came) m_wsReply.insert(m_wsReply.end(), got.begin(), got.end());
    headEnd = Ws_HeadEnd(m_wsReply.data(), static_cast<int32_t>(m_wsReply.size()));
    if (headEnd >= 0 || room <= 0) break;
    if (timeoutMs > 0 && !came && StreamEnded()) break;
    if (timeoutMs <= 0) {
      // The step-by-step handshake asks again next step, unless the reply is plainly wrong.
      if (m_wsReply.size() >= 12 && std::memcmp(m_wsReply.data(), "HTTP/1.1 101", 12) != 0) break;
      return -1;
    }
    if (Net_Now() - start > int64_t{timeoutMs} * 1000) break;
  }
  if (m_wsReply.size() <= 11 || std::memcmp(m_wsReply.data(), "HTTP/1.1 101", 12) != 0 || headEnd < 0) {
    m_wsReply.clear();
    Close();
    return 0;
  }
  std::vector<uint8_t> rest(m_wsReply.begin() + headEnd, m_wsReply.end());
  m_wsReply.clear();
  m_handshakeState = 0;
  if (rest.empty()) return 1;
  // Frames that came with the reply are this connection's first: a ping among them is answered.
  // One refused for its length leaves no frame boundary to go on from: the connection fails.
  std::vector<std::vector<uint8_t>> payloads;
  if (DecodeFrames(rest.data(), static_cast<int32_t>(rest.size()), &payloads) == eWsDecode_Oversized) {
    DebugConsole->Output("Socket(%d): WebSocket frame of more than %d bytes refused, connection dropped.\n", m_index,
                         kNet_MaxPacket);
    Close();
    return 0;
  }
  if (wanted) {
    for (const std::vector<uint8_t>& p : payloads) {
      if (p.size() >= static_cast<size_t>(kNet_GreetingSize) && CheckGreeting(0, p.data())) {
        m_greetingAnswered = true;
        return 2;
      }
    }
    return 1;
  }
  // Cut into packets as every later read is: a message may hold several, or the start of one.
  const uint64_t serial = m_serial;
  for (const std::vector<uint8_t>& p : payloads) {
    if (!DispatchPackets(p.data(), static_cast<int32_t>(p.size()), nullptr)) {
      Close();
      return 0;
    }
    if (!IsLive(serial)) break;
  }
  return 1;
}

void tbSocket::PollConnect() {
  if (!m_connecting && !m_handshakeInProgress) return;
  BusyScope busy(this);
  if (m_connecting) {
    const bool ready = WaitWritable(0);
    // Reading the socket's error clears it: a refusal seen once is remembered, or the next
    // step would take the refused socket for a connected one.
    if (ready && m_connectError == 0) m_connectError = SocketError(m_socket);
    if (ready && m_connectError == 0) {
      m_connecting = false;
      m_connectStart = 0;
      if (m_handshakeAfterConnect) {
        m_handshakeAfterConnect = false;
        m_handshakeState = 0;
        m_handshakeInProgress = true;
      } else {
        m_state = eConn_Connected;
        Network_PostConnectResult(m_index, true);
        return;
      }
    } else if (Net_Now() - m_connectStart > int64_t{g_NetConnectTimeoutMs} * 1000) {
      // A refused connect keeps waiting too: the failure comes after the time-out either way.
      m_connecting = false;
      m_handshakeAfterConnect = false;
      Close();
      Network_PostConnectResult(m_index, false);
      return;
    }
  }
  if (!m_handshakeInProgress) return;
  const uint64_t serial = m_serial;
  const int32_t step = StepHandshake();
  // A message delivered with the upgrade reply ran an event that may have destroyed this socket
  // (its index may be another socket's now): the connect has no one left to report to.
  if (!IsLive(serial)) return;
  if (step == 0) {
    Close();
    m_handshakeInProgress = false;
    Network_PostConnectResult(m_index, false);
  } else if (step == 2) {
    m_handshakeInProgress = false;
    m_state = eConn_Connected;
    Network_PostConnectResult(m_index, true);
  }
}

// Over WebSocket a handshake message comes in a frame with a head of its own, and the start of that
// frame may already sit in the decoder (it came with the upgrade reply).
int32_t tbSocket::HandshakeBytesNeeded(int32_t payload) const {
  return DecodesFrames() ? payload + Ws_HeaderSize(payload, false) : payload;
}

int32_t tbSocket::HandshakeBytesHeld() {
  const int64_t held = int64_t{Available()} + (DecodesFrames() ? m_ws.pending.length() : 0);
  return held > INT32_MAX ? INT32_MAX : static_cast<int32_t>(held);
}

int32_t tbSocket::StepHandshake() {
  const int64_t now = Net_Now();
  const bool expired = now - m_handshakeStart > int64_t{g_NetConnectTimeoutMs} * 1000;
  switch (m_handshakeState) {
    case 0:
      m_handshakeStart = now;
      if (m_type == eSocket_WebSocket) {
        DebugConsole->Output("Starting WebSocket handshake for socket(%d) at t=%lld\n", m_index,
                             static_cast<long long>(now));
        SendWsRequest();
        m_handshakeState = 4;
        return 1;
      }
      if (!m_handshakeWanted) return 2;
      DebugConsole->Output("Starting LWS handshake for socket(%d) at t=%lld\n", m_index, static_cast<long long>(now));
      m_handshakeState = 1;
      return 1;
    case 1: {
      const int32_t have = HandshakeBytesHeld();
      const int32_t need = HandshakeBytesNeeded(kNet_GreetingSize);
      DebugConsole->Output("Socket(%d): Waiting for handshake step 1 (have %d, need %d)\n", m_index, have, need);
      std::vector<uint8_t> got;
      // Over WebSocket the bytes held may be a ping's or a frame's start: no message yet.
      if (have >= need) SyncRead(0, kNet_GreetingSize, &got, DecodesFrames(), true);
      if (have < need || (got.empty() && DecodesFrames())) {
        if (!expired) return 1;
        DebugConsole->Output("Socket(%d): Handshake step 1 timed out (start=%lld, now=%lld).\n", m_index,
                             static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        Close();
        return 0;
      }
      if (got.size() < static_cast<size_t>(kNet_GreetingSize) || !CheckGreeting(0, got.data())) {
        DebugConsole->Output("Socket(%d): Handshake step 1 failed (format mismatch).\n", m_index);
        Close();
        return 0;
      }
      DebugConsole->Output("Socket(%d): Handshake step 1 completed.\n", m_index);
      m_handshakeStart = now;
      m_handshakeState = 3;
      return 1;
    }
    case 3: {
      const int32_t have = HandshakeBytesHeld();
      const int32_t need = HandshakeBytesNeeded(kNet_AckSize);
      DebugConsole->Output("Socket(%d): Waiting for handshake step 2 (have %d, need %d)\n", m_index, have, need);
      std::vector<uint8_t> got;
      // Over WebSocket the bytes held may be a ping's or a frame's start: no message yet.
      if (have >= need) SyncRead(0, kNet_AckSize, &got, DecodesFrames(), true);
      if (have < need || (got.empty() && DecodesFrames())) {
        if (!expired) return 1;
        DebugConsole->Output("Socket(%d): Handshake step 2 timed out (start=%lld, now=%lld).\n", m_index,
                             static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        Close();
        return 0;
      }
      if (!IsAcknowledgement(got)) {
        DebugConsole->Output("Socket(%d): Handshake step 2 failed (format mismatch).\n", m_index);
        Close();
        return 0;
      }
      DebugConsole->Output("Socket(%d): Handshake completed.\n", m_index);
      return 2;
    }
    case 4: {
      const int32_t have = Available() + static_cast<int32_t>(m_wsReply.size());
      DebugConsole->Output("Socket(%d): Waiting for websocket handshake (have %d, need %d)\n", m_index, have, 13);
      if (have < 13) {
        if (!expired) return 1;
        DebugConsole->Output("Socket(%d): WebSocket handshake expired (start=%lld, now=%lld).\n", m_index,
                             static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        Close();
        return 0;
      }
      const int32_t rc = CheckWsResponse(0, m_handshakeWanted);
      if (rc < 0) {
        if (!expired) return 1;
        DebugConsole->Output("Socket(%d): WebSocket handshake expired (start=%lld, now=%lld).\n", m_index,
                             static_cast<long long>(m_handshakeStart), static_cast<long long>(now));
        Close();
        return 0;
      }
      if (rc < 1) return 0;
      DebugConsole->Output("Socket(%d): WebSocket handshake completed.\n", m_index);
      if (!m_handshakeWanted) return 2;
      m_handshakeStart = now;
      if (rc == 2) {
        DebugConsole->Output("Socket(%d): Handshake step 1 completed (was after WS handshake).\n", m_index);
        m_handshakeState = 3;
      } else {
        m_handshakeState = 1;
      }
      return 1;
    }
    default:
      return 1;
  }
}
