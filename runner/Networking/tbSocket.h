#pragma once
// The runner's socket object over the Winsock layer: connection and handshake state, the engine
// framing on streams and datagrams, the WebSocket client and framing, the receive path that turns
// bytes into packets for the scripts, and the sends.
#include <cstdint>
#include <string>
#include <vector>

#include "host/net/Winsock.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Networking/WebSocket.h"

class IBuffer;
class tbServer;

// Socket types as scripts pass them.
enum : int32_t {
  eSocket_TCP = 0,
  eSocket_UDP = 1,
  eSocket_Bluetooth = 2,
  eSocket_TCPStream3 = 3,
  eSocket_TCPDatagram4 = 4,
  eSocket_TCPDatagram5 = 5,
  eSocket_WebSocket = 6,
};

// Connection states.
enum : int32_t {
  eConn_New = 0,
  eConn_AwaitReply = 1,
  eConn_Connected = 2,
  eConn_Closed = 3,
  eConn_AwaitUpgrade = 4,
};

// The engine handshake: the server's 18-byte greeting, the client's 16-byte reply, the server's
// 12-byte acknowledgement and the 6-byte refusal notice.
constexpr int32_t kNet_GreetingSize = 18;
constexpr int32_t kNet_ReplySize = 16;
constexpr int32_t kNet_AckSize = 12;
void Net_Greeting(uint8_t out[kNet_GreetingSize]);
void Net_Reply(uint8_t out[kNet_ReplySize]);
void Net_Acknowledgement(uint8_t out[kNet_AckSize]);
bool Net_IsReply(const uint8_t* data, int32_t length);
constexpr const char* kNet_RefusalNotice = "LW:BYE";

// Program-wide network options (network_set_config 0 and 1).
extern int32_t g_NetConnectTimeoutMs;
extern bool g_NetNonBlockingConnect;

class tbSocket {
 public:
  // A script's socket or a listening socket.
  explicit tbSocket(int32_t type);
  // An accepted client, with a 4096-byte receive area.
  tbSocket(host::SOCKET s, int32_t type, bool withReceiveArea);
  ~tbSocket();
  tbSocket(const tbSocket&) = delete;
  tbSocket& operator=(const tbSocket&) = delete;

  // False once the socket at this serial has been destroyed (events may destroy sockets).
  static bool IsLive(uint64_t serial);
  uint64_t Serial() const { return m_serial; }
  // Destroys the socket, or, while one of its own operations runs (a connect or handshake whose
  // events may destroy it), retires it at once and frees it when that operation ends.
  static void Delete(tbSocket* socket);

  // ---- the Winsock layer --------------------------------------------------------------
  bool CreateOsSocket();
  int32_t Available();
  int32_t Recv(uint8_t* area, int32_t size, int32_t flags);
  // Sends everything: a send the socket cannot take at once waits for room up to the send
  // time-out. The bytes sent, or -1.
  int32_t Send(const uint8_t* data, int32_t length);
  // Whether the socket takes more bytes within the time (0: right now); false without a socket.
  bool WaitWritable(int32_t timeoutMs);
  // Whether the socket has something to read (bytes, an empty datagram or the peer's end) within
  // the time; false without a socket.
  bool WaitReadable(int32_t timeoutMs);
  // A stream whose peer has ended it (or that broke): readable, and nothing to read.
  bool StreamEnded();
  int32_t RecvFrom(uint8_t* area, int32_t size, int32_t flags, char* addressText, int32_t* port);
  int32_t SendTo(const char* host, int32_t port, const uint8_t* data, int32_t length);
  int32_t SendBroadcast(int32_t port, const uint8_t* data, int32_t length);
  int32_t SetTimeouts(int32_t receiveMs, int32_t sendMs);
  int32_t SetHardClose();
  // Any local address, or 127.0.0.1 only for a debugger socket.
  int32_t Bind(int32_t port);
  int32_t Listen(int32_t backlog);
  host::SOCKET Accept();
  void GetPeerName();
  void Close();
  bool OpenListen();

  // ---- connecting -----------------------------------------------------------------------
  int32_t Connect(const char* host, int32_t port);
  int32_t ConnectAndHandshake(const char* host, int32_t port, bool wanted);
  void PollConnect();
  // The bytes a handshake message of this payload takes on the wire, and those of it already here.
  int32_t HandshakeBytesNeeded(int32_t payload) const;
  int32_t HandshakeBytesHeld();
  // 0 failed (socket closed), 1 still running, 2 done.
  int32_t StepHandshake();
  bool CheckGreeting(int32_t timeoutMs, const uint8_t* data);
  bool CheckAcknowledgement(int32_t timeoutMs);
  // 0 failed, 1 upgraded, 2 upgraded and the engine greeting answered.
  int32_t CheckWsResponse(int32_t timeoutMs, bool wanted);
  void SendWsRequest();

  // ---- receiving ------------------------------------------------------------------------
  // Reads up to count bytes (payload bytes with decodeFrames) into out until some came (all
  // count of them with whole) or the time-out passed; the bytes in out (0 on time-out).
  int32_t SyncRead(int32_t timeoutMs, int32_t count, std::vector<uint8_t>* out, bool decodeFrames,
                   bool whole = false);
  int32_t ReadUpTo(int32_t count);
  bool ReadAndDispatch(tbServer* server);
  void ReceiveUdp();
  void Deliver(int32_t length, const uint8_t* data);
  // Hands every payload of a received batch on: WebSocket decoding where it applies, then the
  // framing. False when the stream broke (an oversized or malformed packet).
  bool DispatchBytes(const uint8_t* data, int32_t length, tbServer* server);
  // The framing half of DispatchBytes, for bytes already taken out of their frames.
  bool DispatchPackets(const uint8_t* data, int32_t length, tbServer* server);
  bool DecodesFrames() const;
  // Decodes WebSocket frames as this socket does everywhere: pings answered, close notices and
  // unknown opcodes printed, the payloads kept.
  WsDecodeResult DecodeFrames(const uint8_t* data, int32_t length, std::vector<std::vector<uint8_t>>* payloads);

  // ---- sending --------------------------------------------------------------------------
  int32_t SendPacket(const uint8_t* data, int32_t length);
  int32_t SendUdp(const char* host, int32_t port, const uint8_t* data, int32_t length, bool framed);
  int32_t SendWsFrame(const uint8_t* data, int32_t length, bool framed, int32_t opcode = kWs_OpBinary);

  host::SOCKET m_socket = host::INVALID_SOCKET;
  host::SOCKET m_broadcast = host::INVALID_SOCKET;
  int32_t m_type = 0;
  int32_t m_flags = 0;
  int32_t m_peerLength = 0;
  host::WsAddressIn m_peerAddress{};
  int32_t m_state = eConn_New;
  bool m_debugger = false;
  bool m_connecting = false;
  bool m_handshakeAfterConnect = false;
  bool m_handshakeWanted = false;
  bool m_handshakeInProgress = false;
  bool m_reliable = false;
  int32_t m_handshakeState = 0;
  int64_t m_handshakeStart = 0;
  int64_t m_connectStart = 0;
  int32_t m_connectError = 0;  // the error a pending connect reported
  bool m_blocking = false;     // a synchronous connect left the socket in blocking mode
  IBuffer* m_datagramBuffer = nullptr;
  std::vector<uint8_t> m_receive;  // the receive area; empty for listening sockets
  std::vector<uint8_t> m_packetCopy;
  NetAccumulator m_packets;
  WsDecoder m_ws;
  int32_t m_index = -1;
  char m_address[64] = {};
  int32_t m_port = 0;
  int32_t m_otherPort = 0;
  // Recv and RecvFrom calls made: what reading this socket costs a poll.
  uint64_t m_receiveCalls = 0;
  int32_t m_receiveTimeout = 120;
  int32_t m_sendTimeout = 120;
  tbServer* m_server = nullptr;
  // Accepted by a server (stays so when the server is destroyed first): frames go out unmasked.
  bool m_serverSide = false;
  // The greeting came with the WebSocket reply and was answered.
  bool m_greetingAnswered = false;
  // The WebSocket upgrade reply gathered so far.
  std::vector<uint8_t> m_wsReply;
  // Server side: the start of the client's handshake reply, while the rest is on its way.
  std::vector<uint8_t> m_replyStart;

 private:
  friend class BusyScope;
  void Init(int32_t type);
  int32_t m_busy = 0;
  bool m_destroyLater = false;
  bool m_dispatching = false;  // ReadAndDispatch is handing a batch on
  uint64_t m_serial = 0;
};

// Keeps a socket's memory while one of its operations runs events.
class BusyScope {
 public:
  explicit BusyScope(tbSocket* s) : socket_(s) { ++socket_->m_busy; }
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  tbSocket* socket_;
};

// Microseconds of the runner clock.
int64_t Net_Now();
