// The receive path: reading what arrived, WebSocket decoding, cutting the stream into packets and
// handing each packet to the scripts (or to the server that accepted the socket). Events run
// scripts that may destroy the socket, so every batch is decoded and cut first, then delivered,
// with the socket's life checked after each delivery.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Console.h"
#include "runner/Networking/Networking.h"
#include "runner/Networking/Rely.h"
#include "runner/Networking/tbServer.h"
#include "runner/Networking/tbSocket.h"
#include "runner/Networking/tbSocketM.h"
#include "runner/Support/RunState.h"

namespace {

// What one read may take at most, so that a peer sending without pause cannot hold the step.
constexpr int32_t kReadBatchLimit = 4 * 1024 * 1024;
// Datagrams taken from one socket per poll.
constexpr int32_t kDatagramsPerPoll = 1024;
// The longest payload a control frame may carry; a longer ping is not answered.
constexpr int32_t kPingPayloadLimit = 125;

class CollectPackets : public NetPacketSink {
 public:
  std::vector<std::vector<uint8_t>>* out;
  explicit CollectPackets(std::vector<std::vector<uint8_t>>* o) : out(o) {}
  void OnPacket(const uint8_t* data, int32_t length) override { out->emplace_back(data, data + length); }
};

// A WebSocket batch: pings are answered and close notices printed at once (no script runs),
// payloads are kept for delivery.
class SocketFrames : public WsFrameSink {
 public:
  explicit SocketFrames(tbSocket* s) : socket(s) {}
  tbSocket* socket;
  std::vector<std::vector<uint8_t>> payloads;
  void OnPayload(const uint8_t* data, int32_t length) override { payloads.emplace_back(data, data + length); }
  // The poll never waits on a pong: it goes out only while the socket has room now (a writable
  // socket takes a frame this small whole), so a peer that does not read gets none.
  void OnPing(const uint8_t* data, int32_t length) override {
    if (length > kPingPayloadLimit || !socket->WaitWritable(0)) return;
    socket->SendWsFrame(data, length, false, kWs_OpPong);
  }
  void OnClose(int32_t code) override {
    if (code < 0) {
      DebugConsole->Output("Socket(%d): Connection closed, no error.\n", socket->m_index);
    } else {
      DebugConsole->Output("Socket(%d): Connection closed, error code %d.\n", socket->m_index, code);
    }
  }
  void OnUnknownOpcode(int32_t opcode, int32_t firstByte, int32_t bytesLeft) override {
    DebugConsole->Output("Socket(%d): Unknown WebSocket opcode %d (header is 0x%x, length is %d)\n", socket->m_index,
                         opcode, firstByte, bytesLeft);
  }
};

class CollectRely : public RelySink {
 public:
  std::vector<std::vector<uint8_t>> payloads;
  void OnPayload(const uint8_t* data, int32_t length) override { payloads.emplace_back(data, data + length); }
};

}  // namespace

WsDecodeResult tbSocket::DecodeFrames(const uint8_t* data, int32_t length,
                                      std::vector<std::vector<uint8_t>>* payloads) {
  SocketFrames frames(this);
  const WsDecodeResult result = Ws_Decode(&m_ws, data, length, &frames);
  payloads->swap(frames.payloads);
  return result;
}

bool tbSocket::DecodesFrames() const {
  if (m_type != eSocket_WebSocket) return false;
  return m_serverSide ? m_state != eConn_AwaitUpgrade : m_handshakeState != 4;
}

int32_t tbSocket::ReadUpTo(int32_t count) {
  int32_t got = 0;
  if (count > kReadBatchLimit) count = kReadBatchLimit;
  for (int32_t available = Available(); available > 0 && got < count; available = Available()) {
    const int64_t needed = int64_t{got} + available;
    if (needed > static_cast<int64_t>(m_receive.size())) {
      m_receive.resize(static_cast<size_t>(std::min<int64_t>(needed + 16384, int64_t{kReadBatchLimit} + 16384)));
    }
    const int32_t space = static_cast<int32_t>(m_receive.size()) - got;
    const int32_t n = Recv(m_receive.data() + got, std::min(count - got, space), 0);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

int32_t tbSocket::SyncRead(int32_t timeoutMs, int32_t count, std::vector<uint8_t>* out, bool decodeFrames,
                           bool whole) {
  const int64_t start = Net_Now();
  const size_t first = out->size();
  // Without a time-out only the bytes here now are read, but all of them that the count needs: a
  // ping or the start of a frame may take the first read.
  int64_t unread = timeoutMs <= 0 && m_socket != host::INVALID_SOCKET ? Available() : 0;
  for (;;) {
    const int32_t wanted = count - static_cast<int32_t>(out->size() - first);
    int32_t ask = wanted;
    if (decodeFrames) {
      // Never past the frame that has begun, nor past the wanted payload's own frame: what follows
      // is the stream's, not this read's.
      const int64_t missing = Ws_PendingFrameMissing(m_ws);
      const int64_t rest = missing > 0 ? missing
                                       : int64_t{wanted} + Ws_HeaderSize(wanted, false) - m_ws.pending.length();
      ask = static_cast<int32_t>(std::clamp<int64_t>(rest, 1, kReadBatchLimit));
    }
    const int32_t n = wanted > 0 && m_socket != host::INVALID_SOCKET ? ReadUpTo(ask) : 0;
    unread -= n;
    if (n > 0) {
      if (decodeFrames) {
        std::vector<std::vector<uint8_t>> payloads;
        DecodeFrames(m_receive.data(), n, &payloads);
        for (const std::vector<uint8_t>& p : payloads) out->insert(out->end(), p.begin(), p.end());
      } else {
        out->insert(out->end(), m_receive.data(), m_receive.data() + n);
      }
    } else {
      Network_PollServers();
    }
    const int32_t have = static_cast<int32_t>(out->size() - first);
    if (whole ? have >= count : have > 0) break;
    if (n > 0 && unread > 0) continue;
    // A peer that has gone sends nothing more: waiting out the time would only delay the failure.
    if (n <= 0 && StreamEnded()) break;
    if (m_socket == host::INVALID_SOCKET || Net_Now() - start >= int64_t{timeoutMs} * 1000) {
      if (timeoutMs > 0) DebugConsole->Output("Socket(%d): Synchronous read timed out.\n", m_index);
      break;
    }
    WaitReadable(1);
  }
  return static_cast<int32_t>(out->size() - first);
}

bool tbSocket::DispatchBytes(const uint8_t* data, int32_t length, tbServer* server) {
  std::vector<std::vector<uint8_t>> payloads;
  bool refused = false;
  if (DecodesFrames()) {
    // The messages whole before a refused frame came as sent: they are handed on, the rest is not.
    refused = DecodeFrames(data, length, &payloads) == eWsDecode_Oversized;
    if (refused) {
      DebugConsole->Output("Socket(%d): WebSocket frame of more than %d bytes refused, connection dropped.\n", m_index,
                           kNet_MaxPacket);
    }
  } else if (length > 0) {
    payloads.emplace_back(data, data + length);
  }
  const uint64_t serial = m_serial;
  const uint64_t serverSerial = server != nullptr ? server->Serial() : 0;
  for (const std::vector<uint8_t>& p : payloads) {
    // A server destroyed by an event leaves its client: the rest of the read is the client's own.
    if (server != nullptr && !tbServer::IsLive(serverSerial)) server = nullptr;
    if (!DispatchPackets(p.data(), static_cast<int32_t>(p.size()), server)) return IsLive(serial) ? false : true;
    if (!IsLive(serial)) return true;
  }
  return !refused;
}

bool tbSocket::DispatchPackets(const uint8_t* data, int32_t length, tbServer* server) {
  std::vector<std::vector<uint8_t>> packets;
  CollectPackets collect(&packets);
  // A WebSocket payload is a whole message: no header can go on in the next one.
  const NetSplitResult split = Net_SplitPackets(&m_packets, data, length, &collect, DecodesFrames());
  // The packets whole before a refused one are delivered; the stream ends behind them.
  if (split != eNetSplit_Ok) {
    DebugConsole->Output("Socket(%d): %s packet refused, connection dropped.\n", m_index,
                         split == eNetSplit_Oversized ? "oversized" : "malformed");
  }
  const uint64_t serial = m_serial;
  const uint64_t serverSerial = server != nullptr ? server->Serial() : 0;
  for (const std::vector<uint8_t>& packet : packets) {
    if (server != nullptr && !tbServer::IsLive(serverSerial)) server = nullptr;
    bool followed = true;
    if (server != nullptr) {
      followed = server->OnData(this, packet.data(), static_cast<int32_t>(packet.size()));
    } else {
      Deliver(static_cast<int32_t>(packet.size()), packet.data());
    }
    if (!IsLive(serial)) return true;
    if (!followed) return false;
  }
  return split == eNetSplit_Ok;
}

bool tbSocket::ReadAndDispatch(tbServer* server) {
  // An event of this socket's own batch that polls the servers again (a synchronous connect waits
  // so) leaves what came since for the next poll: read now, it would overtake the rest of the batch.
  if (m_dispatching) return true;
  if (m_socket == host::INVALID_SOCKET || Available() <= 0) return false;
  const int32_t n = ReadUpTo(kReadBatchLimit);
  if (n <= 0) return false;
  const std::vector<uint8_t> batch(m_receive.begin(), m_receive.begin() + n);
  const uint64_t serial = m_serial;
  m_dispatching = true;
  const bool followed = DispatchBytes(batch.data(), n, server);
  if (IsLive(serial)) m_dispatching = false;
  if (!followed) {
    // The stream cannot be followed past a refused packet. A server's client is dropped by its
    // server; a script's socket is closed.
    if (!IsLive(serial)) return true;
    if (server != nullptr) return false;
    Close();
    m_packets.clear();
    m_ws.Reset();
  }
  return true;
}

void tbSocket::ReceiveUdp() {
  const uint64_t serial = m_serial;
  for (int32_t taken = 0; taken < kDatagramsPerPoll && m_socket != host::INVALID_SOCKET; ++taken) {
    const int32_t available = Available();
    // An empty datagram reports 0 bytes but still waits in the queue: readability decides.
    if (available <= 0 && !WaitReadable(0)) break;
    if (available > static_cast<int32_t>(m_receive.size())) {
      m_receive.resize(static_cast<size_t>(available) + 32768);
    }
    char address[64];
    int32_t port = 0;
    const int32_t n = RecvFrom(m_receive.data(), static_cast<int32_t>(m_receive.size()), 0, address, &port);
    if (n < 0) {
      if (host::WSAGetLastError() == host::WSAEMSGSIZE) {
        DebugConsole->Output("Socket(%d): datagram larger than %d bytes dropped.\n", m_index,
                             static_cast<int32_t>(m_receive.size()));
        continue;
      }
      break;
    }
    if (n == 0) {
      // An empty datagram is taken; on a stream (types 4 and 5) 0 is the peer's end, found
      // again by every further try.
      if (m_type != eSocket_UDP) break;
      continue;
    }
    std::snprintf(m_address, sizeof m_address, "%s", address);
    m_port = port;
    const std::vector<uint8_t> datagram(m_receive.begin(), m_receive.begin() + n);
    if (m_reliable) {
      CollectRely rely;
      Rely_Receive(m_index, datagram.data(), n, address, port, &rely);
      for (const std::vector<uint8_t>& p : rely.payloads) {
        Deliver(static_cast<int32_t>(p.size()), p.data());
        if (!IsLive(serial)) return;
      }
    } else {
      Deliver(n, datagram.data());
      if (!IsLive(serial)) return;
    }
  }
}

void tbSocket::Deliver(int32_t length, const uint8_t* data) {
  if (length < 0) return;
  if (g_CommandLine.networkDebug) {
    DebugConsole->Output("RCV : ");
    Net_HexDump(DebugConsole, data, length);
  }
  m_packetCopy.assign(data, data + length);
  const uint8_t* payload = m_packetCopy.data();
  int32_t size = length;
  if (Net_HasPacketHeader(payload, length)) {
    const uint32_t claimed = Net_ReadU32(payload + 8);
    // A header claiming more than the packet holds (a short datagram) is refused, not read past.
    if (claimed > static_cast<uint32_t>(length - kNet_PacketHeaderSize)) {
      DebugConsole->Output("Socket(%d): packet claims %u bytes but holds %d; dropped.\n", m_index, claimed,
                           length - kNet_PacketHeaderSize);
      return;
    }
    payload += kNet_PacketHeaderSize;
    size = static_cast<int32_t>(claimed);
  }
  const int32_t index = Buffer_Create(size, eBuffer_Fixed, 1);
  IBuffer* buffer = Buffer_Get(index);
  if (buffer == nullptr) return;
  if (size > 0) std::memcpy(buffer->m_pData, payload, static_cast<size_t>(size));
  buffer->m_Position = 0;
  buffer->m_UsedSize = 0;
  const uint64_t serial = buffer->m_Serial;
  Network_PostDataEvent(m_index, index, size);
  // The script may have deleted the buffer itself, and the slot may hold another buffer now (even
  // at the same address, so it is told by its serial); one still in use by an asynchronous
  // request stays with it.
  const IBuffer* after = Buffer_Get(index);
  if (after != nullptr && after->m_Serial == serial && after->m_UseCount <= 0) Buffer_DeleteByIndex(index);
}
