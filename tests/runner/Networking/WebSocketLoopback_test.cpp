// WebSocket over loopback: the runner's own client and server with and without the engine
// handshake, upgrade failures, a request split over two reads and peers that leave before their
// upgrade or greeting, a server destroyed in the event of its client's packet (the rest of the
// read goes to the client), pings answered only when short and only while the socket has room (the
// poll never waits on a peer that does not read), a short message that begins like an engine header,
// a ping, a refused frame or several packets in the same read as the upgrade reply, an upgrade
// reply that is no switch or never ends, pings during the engine handshake, and a real peer written
// by others (Python's websockets package, the Debian package python3-websockets) as client and as
// server: handshake, masking, fragmentation, ping and pong, the 127 length form and close.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "runner/Networking/WebSocket.h"
#include "testkit/ScratchDir.h"

extern char** environ;

namespace web_socket_loopback_test {

TEST_F(NetTest, OwnWebSocketClientAndServerWithTheEngineHandshake) {
  const int32_t server = Num(Call("network_create_server", {6, 0, 4}));
  ASSERT_GE(server, 0);
  const int32_t client = Num(Call("network_create_socket", {6}));
  ASSERT_EQ(Num(Call("network_connect", {client, "127.0.0.1", ServerPort(server)})), 0) << console.Debug();
  const std::string out = console.Debug();
  EXPECT_NE(out.find("WebSocket handshake completed, switching to WS protocol.\n"), std::string::npos);
  EXPECT_NE(out.find("Socket(" + std::to_string(client) + "): synchronous WebSocket handshake completed.\n"),
            std::string::npos);
  ASSERT_EQ(OfType(1).size(), 1u);
  const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));

  // A framed packet inside a masked frame: 2 + 4 + 12 + 5 bytes on the wire.
  const int32_t buffer = BufferOf("hello");
  EXPECT_EQ(Num(Call("network_send_packet", {client, buffer, 5})), 23);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Num("id"), accepted);
  EXPECT_EQ(OfType(3)[0].Data(), "hello");
  // The server's frames are not masked: 2 + 12 + 5.
  EXPECT_EQ(Num(Call("network_send_packet", {accepted, buffer, 5})), 19);
  const int32_t big = BufferOf(std::string(70000, 'w'));
  EXPECT_EQ(Num(Call("network_send_raw", {accepted, big, 70000})), 70010);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 3; }));
  EXPECT_EQ(OfType(3)[1].Num("id"), client);
  EXPECT_EQ(OfType(3)[1].Data(), "hello");
  EXPECT_EQ(OfType(3)[2].Num("size"), 70000);
}

TEST_F(NetTest, RawWebSocketServerAndNonBlockingClient) {
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  Call("network_set_config", {1, 1});
  const int32_t client = Num(Call("network_create_socket", {6}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", ServerPort(server)})), 0);
  ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); }));
  EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1);
  ASSERT_EQ(OfType(1).size(), 1u);  // a raw server reports the client once upgraded
  EXPECT_NE(console.Debug().find("Socket(" + std::to_string(client) + "): WebSocket handshake completed.\n"),
            std::string::npos);
  const int32_t buffer = BufferOf("raw over ws");
  EXPECT_EQ(Num(Call("network_send_raw", {client, buffer, 11})), 17);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Data(), "raw over ws");
}

TEST_F(NetTest, UpgradeRequestsFailingAndArrivingInPieces) {
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  {
    RawPeer peer(ServerPort(server));
    peer.Send(std::string(
        "GET / HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
    ASSERT_TRUE(PollUntil([this] { return console.Debug().find("WS handshake failed") != std::string::npos; }));
    EXPECT_NE(console.Debug().find("): WS handshake failed ('Upgrade' is not 'websocket').\n"), std::string::npos);
    peer.Receive(300);
    EXPECT_TRUE(peer.ClosedByPeer());
  }
  {
    RawPeer peer(ServerPort(server));
    peer.Send(std::string("\x16\x03\x01", 3) + std::string("hello"));
    ASSERT_TRUE(PollUntil([this] { return console.Debug().find("Request data:") != std::string::npos; }));
    EXPECT_NE(console.Debug().find("Request data: 16 03 01 h e l l o\n"), std::string::npos);
    EXPECT_NE(console.Debug().find("(first packet isn't a HTTP request).\n"), std::string::npos);
  }
  EXPECT_TRUE(OfType(1).empty());
  RawPeer peer(ServerPort(server));
  peer.Send(std::string("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Up"));
  PollFor(50);
  peer.Send(std::string("grade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  const std::string reply = peer.Receive(3000, 129);
  EXPECT_EQ(reply,
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST_F(NetTest, APeerThatLeavesBeforeItsUpgradeIsReportedGone) {
  for (const char* builtin : {"network_create_server", "network_create_server_raw"}) {
    SCOPED_TRACE(builtin);
    events.clear();
    const int32_t server = Num(Call(builtin, {6, 0, 4}));
    ASSERT_GE(server, 0);
    const int32_t port = ServerPort(server);
    {
      RawPeer peer(port);
      ASSERT_TRUE(peer.Connected());
      ASSERT_TRUE(PollUntil([&] { return SocketTable_Get(server)->server->ClientCount() == 1; }));
    }
    // Never upgraded, so never connected, yet its going is an event with the kept values.
    ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
    EXPECT_TRUE(OfType(1).empty());
    ASSERT_EQ(OfType(2).size(), 1u);
    const NetEvent gone = OfType(2)[0];
    EXPECT_EQ(gone.Num("id"), server);
    EXPECT_GE(gone.Num("socket"), 0);
    EXPECT_EQ(gone.Num("port"), port);
    EXPECT_GT(gone.Num("other_port"), 0);
    EXPECT_EQ(gone.Text("ip"), "127.0.0.1");
    EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
    Call("network_destroy", {server});
  }
}

TEST_F(NetTest, APeerThatLeavesDuringTheGreetingIsNoEvent) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  {
    RawPeer peer(ServerPort(server));
    PollFor(30);
    ASSERT_EQ(peer.Receive(2000, 18).size(), 18u);
  }
  ASSERT_TRUE(PollUntil([this] { return console.Debug().find("Disconnected: 127.0.0.1\n") != std::string::npos; }));
  PollFor(30);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
}

constexpr const char* kUpgradeRequest =
    "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
    "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(NetTest, PingsWithinTheControlFrameLimitAreAnsweredLongerOnesSkippedWhole) {
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  RawPeer peer(ServerPort(server));
  peer.Send(std::string(kUpgradeRequest));
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  ASSERT_EQ(peer.Receive(3000, 129).size(), 129u);
  const uint8_t mark[] = {'m'};
  const std::string markPong = Text(Ws_EncodeFrame(mark, 1, false, kWs_OpPong, false, 0));
  struct Case {
    int32_t length;
    bool answered;
  };
  const Case cases[] = {{0, true}, {1, true}, {125, true}, {126, false}, {1000, false}, {70000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const std::vector<uint8_t> body(static_cast<size_t>(c.length), 'q');
    peer.Send(Ws_EncodeFrame(body.data(), c.length, false, kWs_OpPing, true, 0x01234567u));
    // A short ping after it: its pong shows the stream is still read frame by frame.
    peer.Send(Ws_EncodeFrame(mark, 1, false, kWs_OpPing, true, 0x89abcdefu));
    const std::string expected =
        (c.answered ? Text(Ws_EncodeFrame(body.data(), c.length, false, kWs_OpPong, false, 0)) : "") + markPong;
    std::string got;
    PollUntil([&] {
      got += peer.Receive(1);
      return got.size() >= expected.size();
    });
    EXPECT_EQ(got, expected);
  }
  EXPECT_TRUE(OfType(2).empty());
}

TEST_F(NetTest, APeerThatDoesNotReadGetsNoPongAndTheStreamStaysWhole) {
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  int small = 4096;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(0x7F000001);
  to.sin_port = htons(static_cast<uint16_t>(ServerPort(server)));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  auto sendBytes = [fd](const std::vector<uint8_t>& bytes) { ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); };
  // Reads exactly n bytes (the wall-clock limit only ends a failing test).
  auto readExactly = [fd](size_t n) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    char buffer[65536];
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      const ssize_t k = ::recv(fd, buffer, std::min(sizeof buffer, n - got.size()), MSG_DONTWAIT);
      if (k > 0) got.append(buffer, static_cast<size_t>(k));
      if (k <= 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return got;
  };
  ::send(fd, kUpgradeRequest, std::strlen(kUpgradeRequest), MSG_NOSIGNAL);
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  ASSERT_EQ(readExactly(129).size(), 129u);
  tbSocket* accepted = SocketTable_Get(static_cast<int32_t>(OfType(1)[0].Num("socket")))->socket;
  // The server's side is filled, in whole frames, until it has no room and gets none back while
  // what is in flight lands in the peer's full receive buffer.
  const std::vector<uint8_t> filler(1000, 'f');
  const std::vector<uint8_t> frame = Ws_EncodeFrame(filler.data(), 1000, false, kWs_OpBinary, false, 0);
  const int size = static_cast<int>(frame.size());
  size_t frames = 0;
  while (accepted->WaitWritable(200)) {
    while (accepted->WaitWritable(0)) {
      ASSERT_EQ(host::WsSend(accepted->m_socket, frame.data(), size, MSG_DONTWAIT), size);
      ++frames;
    }
  }
  ASSERT_GT(frames, 0u);
  // Pings find no room: none is answered, and the poll goes on to the data after them. (The kernel
  // may give the full socket room again a moment later, a window probe that finds the peer's
  // queue collapsed; a ping read then is answered, whole, after the filler.)
  const uint8_t ping[10] = {'p', 'i', 'n', 'g'};
  for (int i = 0; i < 20; ++i) sendBytes(Ws_EncodeFrame(ping, 10, false, kWs_OpPing, true, 0x01020304u + i));
  const uint8_t after[] = {'a', 'f', 't', 'e', 'r'};
  sendBytes(Ws_EncodeFrame(after, 5, false, kWs_OpBinary, true, 0x0a0b0c0du));
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Data(), "after");
  // Drained, the stream holds the filler frames and nothing else; then pongs go out again.
  std::string expected;
  for (size_t i = 0; i < frames; ++i) expected += Text(frame);
  EXPECT_TRUE(readExactly(expected.size()) == expected);
  const uint8_t mark[] = {'m'};
  sendBytes(Ws_EncodeFrame(mark, 1, false, kWs_OpPing, true, 0x11223344u));
  const std::string markPong = Text(Ws_EncodeFrame(mark, 1, false, kWs_OpPong, false, 0));
  const std::string pingPong = Text(Ws_EncodeFrame(ping, 10, false, kWs_OpPong, false, 0));
  std::string got;
  PollUntil([&] {
    char buffer[64];
    const ssize_t k = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (k > 0) got.append(buffer, static_cast<size_t>(k));
    return got.size() >= markPong.size() && got.compare(got.size() - markPong.size(), markPong.size(), markPong) == 0;
  });
  size_t answered = 0;
  while (got.compare(answered * pingPong.size(), pingPong.size(), pingPong) == 0) ++answered;
  EXPECT_LE(answered, 20u);
  EXPECT_EQ(got.substr(answered * pingPong.size()), markPong);
  EXPECT_TRUE(OfType(2).empty());
  ::close(fd);
}

std::string WsLoopMaskedFrame(const std::string& payload, uint32_t key) {
  return Text(Ws_EncodeFrame(reinterpret_cast<const uint8_t*>(payload.data()), static_cast<int32_t>(payload.size()),
                             false, kWs_OpBinary, true, key));
}

// A server destroyed by the event of one of its client's packets leaves the client with the rest of
// what arrived in the same read: it reaches the scripts as the client's own data.
TEST_F(NetTest, AServerDestroyedInAnEventLeavesTheRestOfTheReadToItsClient) {
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  const std::string replyText(reinterpret_cast<const char*>(reply), kNet_ReplySize);
  struct Case {
    const char* what;
    const char* builtin;
    int32_t type;
    bool upgradeFirst;      // a WebSocket peer that upgrades before the bytes go
    std::string bytes;      // sent in one piece; the first event they cause destroys the server
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"two framed packets", "network_create_server_raw", 0, false, FramedText("one") + FramedText("two"),
       {"one", "two"}},
      {"a packet behind the handshake reply", "network_create_server", 0, false, replyText + FramedText("two"),
       {"two"}},
      {"a message behind the upgrade request", "network_create_server_raw", 6, false,
       std::string(kUpgradeRequest) + WsLoopMaskedFrame("one", 0x0a0b0c0du), {"one"}},
      {"two WebSocket messages", "network_create_server_raw", 6, true,
       WsLoopMaskedFrame("one", 0x01020304u) + WsLoopMaskedFrame("two", 0x05060708u), {"one", "two"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    onEvent = nullptr;
    const int32_t server = Num(Call(c.builtin, {c.type, 0, 4}));
    ASSERT_GE(server, 0);
    tbServer* listening = SocketTable_Get(server)->server;
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    if (c.upgradeFirst) {
      peer.Send(std::string(kUpgradeRequest));
      ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
      ASSERT_EQ(peer.Receive(3000, 129).size(), 129u);
    } else if (c.type == 0 && std::string(c.builtin) == "network_create_server") {
      ASSERT_TRUE(PollUntil([&] { return listening->ClientCount() == 1; }));
      ASSERT_EQ(peer.Receive(3000, kNet_GreetingSize).size(), static_cast<size_t>(kNet_GreetingSize));
    } else {
      ASSERT_TRUE(PollUntil([&] { return listening->ClientCount() == 1; }));
    }
    events.clear();
    onEvent = [server, listening](const NetEvent&) {
      if (SocketTable_Get(server)->server == listening) Call("network_destroy", {server});
    };
    peer.Send(c.bytes);
    ASSERT_TRUE(PollUntil([&] { return OfType(3).size() == c.expected.size(); })) << console.Debug();
    PollFor(30);
    EXPECT_FALSE(SocketTable_Get(server)->inUse);
    const std::vector<NetEvent> data = OfType(3);
    ASSERT_EQ(data.size(), c.expected.size());
    for (size_t i = 0; i < data.size(); ++i) EXPECT_EQ(data[i].Data(), c.expected[i]);
    onEvent = nullptr;
  }
}

// A WebSocket message is whole: a short one that happens to begin like an engine header is
// delivered as it is, not held back to be joined with the next message.
TEST_F(NetTest, AShortWebSocketMessageLikeAHeaderStartIsDeliveredAlone) {
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  const int32_t client = Num(Call("network_create_socket", {6}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", ServerPort(server)})), 0) << console.Debug();
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));
  const std::string shortStart("\xDE\xC0", 2);
  const int32_t first = BufferOf(shortStart), second = BufferOf("hi");
  for (const int32_t from : {client, accepted}) {
    SCOPED_TRACE(from == client ? "client to server" : "server to client");
    events.clear();
    Call("network_send_raw", {from, first, 2});
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
    Call("network_send_raw", {from, second, 2});
    ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 2; })) << console.Debug();
    EXPECT_EQ(OfType(3)[0].Data(), shortStart);
    EXPECT_EQ(OfType(3)[1].Data(), "hi");
    EXPECT_EQ(OfType(3)[1].Num("id"), from == client ? accepted : client);
  }
}

// A non-blocking WebSocket socket of the script's, talking to a plain socket of the test's.
class NetRawPeerTest : public NetTest {
 protected:
  // The script's new socket connected through `connect` (a network_connect name) to a listening
  // loopback socket; the peer's end of the connection, or -1.
  int ConnectScriptSocket(const char* connect) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
      ::close(listener);
      return -1;
    }
    Call("network_set_config", {1, 1});
    const int32_t client = Num(Call("network_create_socket", {6}));
    EXPECT_EQ(Num(Call(connect, {client, "127.0.0.1", ntohs(at.sin_port)})), 0);
    const int peer = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    return peer;
  }
  // The peer's bytes added to `got` until it holds at least `atLeast` (or the poll gives up).
  void Receive(int peer, std::string* got, size_t atLeast) {
    PollUntil([&] {
      char bytes[4096];
      const ssize_t n = ::recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
      if (n > 0) got->append(bytes, static_cast<size_t>(n));
      return got->size() >= atLeast;
    });
  }
  // The client's upgrade request: its "Sec-WebSocket-Key" value ("" when it has none).
  std::string ReceiveUpgradeKey(int peer) {
    std::string request;
    Receive(peer, &request, 4);
    const size_t keyAt = request.find("Sec-WebSocket-Key: ");
    if (keyAt == std::string::npos) return "";
    return request.substr(keyAt + 19, request.find("\r\n", keyAt) - keyAt - 19);
  }
};

// A non-blocking client with the engine handshake over WebSocket waits for the whole frame of the
// greeting and of the acknowledgement (payload and frame head), however the peer's bytes arrive.
TEST_F(NetRawPeerTest, ANonBlockingHandshakeWaitsForWholeFramesSentInPieces) {
  const int peer = ConnectScriptSocket("network_connect");
  ASSERT_GE(peer, 0);
  const auto sendBytes = [&](const std::string& bytes) { ::send(peer, bytes.data(), bytes.size(), 0); };

  const std::string key = ReceiveUpgradeKey(peer);
  ASSERT_NE(key, "");
  sendBytes(Ws_BuildUpgradeReply(Ws_AcceptValue(key)));

  uint8_t greeting[kNet_GreetingSize];
  Net_Greeting(greeting);
  const std::string greetingFrame = std::string("\x82") + char(kNet_GreetingSize) +
                                    std::string(reinterpret_cast<const char*>(greeting), kNet_GreetingSize);
  sendBytes(greetingFrame.substr(0, kNet_GreetingSize));  // as many bytes as the greeting, not the frame
  PollFor(50);
  sendBytes(greetingFrame.substr(kNet_GreetingSize));
  // The client's reply, in a masked frame.
  std::string reply;
  Receive(peer, &reply, 2 + 4 + kNet_ReplySize);
  ASSERT_EQ(reply.size(), static_cast<size_t>(2 + 4 + kNet_ReplySize)) << console.Debug();

  uint8_t ack[kNet_AckSize];
  Net_Acknowledgement(ack);
  const std::string ackFrame =
      std::string("\x82") + char(kNet_AckSize) + std::string(reinterpret_cast<const char*>(ack), kNet_AckSize);
  sendBytes(ackFrame.substr(0, kNet_AckSize));
  PollFor(50);
  sendBytes(ackFrame.substr(kNet_AckSize));
  ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); })) << console.Debug();
  EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1) << console.Debug();
  ::close(peer);
}

// Pings from the server during the engine handshake over WebSocket are answered and skipped: they
// are no part of the greeting or of the acknowledgement, whether they come alone before it or in
// the same read.
TEST_F(NetRawPeerTest, PingsDuringTheNonBlockingHandshakeAreNoPartOfIt) {
  uint8_t greeting[kNet_GreetingSize], ack[kNet_AckSize];
  Net_Greeting(greeting);
  Net_Acknowledgement(ack);
  const std::string greetingFrame = Text(Ws_EncodeFrame(greeting, kNet_GreetingSize, false, kWs_OpBinary, false, 0));
  const std::string ackFrame = Text(Ws_EncodeFrame(ack, kNet_AckSize, false, kWs_OpBinary, false, 0));
  const uint8_t shortPing[] = {'p', 'i', 'n', 'g'};
  const std::vector<uint8_t> longBody(100, 'l');
  const std::string pingFrame = Text(Ws_EncodeFrame(shortPing, 4, false, kWs_OpPing, false, 0));
  const std::string longPing = Text(Ws_EncodeFrame(longBody.data(), 100, false, kWs_OpPing, false, 0));
  const std::string hello = Text(Ws_EncodeFrame(reinterpret_cast<const uint8_t*>("hello"), 5, false, kWs_OpBinary,
                                                false, 0));
  struct Case {
    const char* what;
    std::vector<std::string> greetingPieces;  // sent one poll apart
    std::vector<std::string> ackPieces;
  };
  const Case cases[] = {
      {"a ping in the greeting's read", {pingFrame + greetingFrame}, {pingFrame + ackFrame + hello}},
      {"a long ping alone first", {longPing, greetingFrame}, {longPing, ackFrame + hello}},
      {"a ping behind half a greeting", {greetingFrame.substr(0, 7), greetingFrame.substr(7) + pingFrame},
       {ackFrame.substr(0, 5), ackFrame.substr(5) + pingFrame + hello}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int peer = ConnectScriptSocket("network_connect");
    ASSERT_GE(peer, 0);
    const auto sendBytes = [&](const std::string& bytes) { ::send(peer, bytes.data(), bytes.size(), 0); };
    const std::string key = ReceiveUpgradeKey(peer);
    ASSERT_NE(key, "");
    sendBytes(Ws_BuildUpgradeReply(Ws_AcceptValue(key)));
    PollFor(30);
    for (const std::string& piece : c.greetingPieces) {
      sendBytes(piece);
      PollFor(30);
    }
    // Pongs for the pings, then the reply in a masked frame.
    std::string got;
    Receive(peer, &got, 2 + 4 + kNet_ReplySize);
    ASSERT_GE(got.size(), static_cast<size_t>(2 + 4 + kNet_ReplySize)) << console.Debug();
    EXPECT_EQ(static_cast<uint8_t>(got[got.size() - 2 - 4 - kNet_ReplySize]), 0x80 | kWs_OpBinary);
    for (const std::string& piece : c.ackPieces) {
      sendBytes(piece);
      PollFor(30);
    }
    ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); })) << console.Debug();
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1) << console.Debug();
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
    EXPECT_EQ(OfType(3)[0].Data(), "hello");
    ::close(peer);
    Call("network_destroy", {static_cast<int>(OfType(4)[0].Num("id"))});
  }
}

// Frames that come in the same read as the server's upgrade reply are handled like any later
// frames: a ping is answered, a message delivered.
TEST_F(NetRawPeerTest, APingRightBehindTheUpgradeReplyIsAnswered) {
  const int peer = ConnectScriptSocket("network_connect_raw");
  ASSERT_GE(peer, 0);
  const std::string key = ReceiveUpgradeKey(peer);
  ASSERT_NE(key, "");
  std::string got;
  const uint8_t ping[] = {'p', 'i', 'n', 'g'}, hi[] = {'h', 'i'};
  const std::string bytes = Ws_BuildUpgradeReply(Ws_AcceptValue(key)) +
                            Text(Ws_EncodeFrame(ping, 4, false, kWs_OpPing, false, 0)) +
                            Text(Ws_EncodeFrame(hi, 2, false, kWs_OpBinary, false, 0));
  ::send(peer, bytes.data(), bytes.size(), 0);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
  EXPECT_EQ(OfType(3)[0].Data(), "hi");
  // The pong, masked as every frame from the client side.
  Receive(peer, &got, 2 + 4 + 4);
  ASSERT_EQ(got.size(), 10u);
  EXPECT_EQ(static_cast<uint8_t>(got[0]), 0x80 | kWs_OpPong);
  EXPECT_EQ(static_cast<uint8_t>(got[1]), 0x80 | 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<uint8_t>(got[6 + i] ^ got[2 + i]), ping[i]);
  ::close(peer);
}

// A frame refused for its length in the same read as the upgrade reply fails the connect, as it
// would close the socket in any later read: nothing behind it can be followed.
TEST_F(NetRawPeerTest, AFrameRefusedRightBehindTheUpgradeReplyFailsTheConnect) {
  const int peer = ConnectScriptSocket("network_connect_raw");
  ASSERT_GE(peer, 0);
  const std::string key = ReceiveUpgradeKey(peer);
  ASSERT_NE(key, "");
  const uint8_t hi[] = {'h', 'i'};
  // A final binary frame claiming 2^40 bytes, then a whole one that lies inside its claim.
  const std::string lying("\x82\x7f\0\0\x01\0\0\0\0\0", 10);
  const std::string bytes = Ws_BuildUpgradeReply(Ws_AcceptValue(key)) + lying +
                            Text(Ws_EncodeFrame(hi, 2, false, kWs_OpBinary, false, 0));
  ::send(peer, bytes.data(), bytes.size(), 0);
  ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); })) << console.Debug();
  EXPECT_EQ(OfType(4)[0].Num("succeeded"), 0);
  EXPECT_TRUE(OfType(3).empty());
  const int32_t socket = static_cast<int32_t>(OfType(4)[0].Num("socket"));
  EXPECT_EQ(SocketTable_Get(socket)->socket->m_socket, host::INVALID_SOCKET);
  EXPECT_NE(console.Debug().find("refused, connection dropped"), std::string::npos) << console.Debug();
  ::close(peer);
}

// A peer that answers the upgrade request with anything but a switch of protocols (a web server's
// plain answer), or whose answer never ends, fails the connect as soon as that shows, well before
// the connect time-out, and the socket is closed.
TEST_F(NetRawPeerTest, AnUpgradeReplyThatIsNoSwitchOrNeverEndsFailsTheConnectAtOnce) {
  std::string endless = "HTTP/1.1 101 Switching Protocols\r\n";
  while (endless.size() < 70000) endless += "X-Filler: " + std::string(100, 'f') + "\r\n";
  struct Case {
    const char* what;
    std::string answer;
  };
  const Case cases[] = {
      {"a refusal", "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"},
      {"a page without its end", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"},
      {"a head past 64 KiB", endless},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int peer = ConnectScriptSocket("network_connect_raw");
    ASSERT_GE(peer, 0);
    ASSERT_NE(ReceiveUpgradeKey(peer), "");
    ::send(peer, c.answer.data(), c.answer.size(), 0);
    ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); }, 3000)) << console.Debug();
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), 0);
    const int32_t socket = static_cast<int32_t>(OfType(4)[0].Num("socket"));
    EXPECT_EQ(SocketTable_Get(socket)->socket->m_socket, host::INVALID_SOCKET);
    EXPECT_TRUE(OfType(3).empty());
    ::close(peer);
    Call("network_destroy", {socket});
  }
}

// A script that destroys the socket in the event of a message that came with the upgrade reply
// (and takes its index for a new socket) hears nothing more of the old one's connect: no "succeeded"
// event reaches the new socket.
TEST_F(NetRawPeerTest, ASocketDestroyedByAMessageWithTheUpgradeReplyPostsNoConnectResult) {
  const int peer = ConnectScriptSocket("network_connect_raw");
  ASSERT_GE(peer, 0);
  const std::string key = ReceiveUpgradeKey(peer);
  ASSERT_NE(key, "");
  int32_t replacement = -1;
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") != 3 || replacement >= 0) return;
    const int32_t old = static_cast<int32_t>(e.Num("id"));
    Call("network_destroy", {old});
    replacement = Num(Call("network_create_socket", {0}));
    EXPECT_EQ(replacement, old);
  };
  const uint8_t hi[] = {'h', 'i'};
  const std::string bytes =
      Ws_BuildUpgradeReply(Ws_AcceptValue(key)) + Text(Ws_EncodeFrame(hi, 2, false, kWs_OpBinary, false, 0));
  ::send(peer, bytes.data(), bytes.size(), 0);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
  PollFor(50);
  EXPECT_TRUE(OfType(4).empty()) << console.Debug();
  ::close(peer);
}

// Messages in the same read as the upgrade reply are cut into engine packets as later ones are: one
// holding two packets gives two events, a packet begun in one message ends in the next, and a packet
// claiming more than any packet may hold fails the connect (nothing behind it can be followed).
TEST_F(NetRawPeerTest, MessagesWithTheUpgradeReplyAreCutIntoPacketsAsLaterOnes) {
  const auto frame = [](const std::string& payload) {
    return Text(Ws_EncodeFrame(reinterpret_cast<const uint8_t*>(payload.data()), static_cast<int32_t>(payload.size()),
                               false, kWs_OpBinary, false, 0));
  };
  const std::string split = FramedText("split across");
  std::string hostile(12, '\0');
  Net_WritePacketHeader(reinterpret_cast<uint8_t*>(hostile.data()), 0x7FFFFFF0u);
  struct Case {
    const char* what;
    bool withReply;
    std::string messages;
    std::vector<std::string> delivered;
    bool connected;
  };
  const Case cases[] = {
      {"after the reply", false, frame(FramedText("one") + FramedText("two")) + frame(split.substr(0, 14)) +
                                     frame(split.substr(14)),
       {"one", "two", "split across"}, true},
      {"with the reply", true, frame(FramedText("one") + FramedText("two")) + frame(split.substr(0, 14)) +
                                   frame(split.substr(14)),
       {"one", "two", "split across"}, true},
      {"a refused packet with the reply", true, frame(hostile + "x") + frame("after"), {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int peer = ConnectScriptSocket("network_connect_raw");
    ASSERT_GE(peer, 0);
    const std::string key = ReceiveUpgradeKey(peer);
    ASSERT_NE(key, "");
    const std::string reply = Ws_BuildUpgradeReply(Ws_AcceptValue(key)) + (c.withReply ? c.messages : "");
    ::send(peer, reply.data(), reply.size(), 0);
    ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); })) << console.Debug();
    EXPECT_EQ(OfType(4)[0].Num("succeeded"), c.connected ? 1 : 0) << console.Debug();
    if (!c.withReply) ::send(peer, c.messages.data(), c.messages.size(), 0);
    PollUntil([&] { return OfType(3).size() >= c.delivered.size(); });
    PollFor(30);
    std::vector<std::string> got;
    for (const NetEvent& e : OfType(3)) got.push_back(e.Data());
    EXPECT_EQ(got, c.delivered) << console.Debug();
    ::close(peer);
    Call("network_destroy", {static_cast<int>(OfType(4)[0].Num("id"))});
  }
}

// ---- a real peer ------------------------------------------------------------------------------

constexpr const char* kPython = "/usr/bin/python3";

constexpr const char* kPeerScript = R"PY(
import asyncio, sys, websockets

async def as_client(port):
    async with websockets.connect("ws://127.0.0.1:%d/" % port, compression=None, close_timeout=0.5) as ws:
        await ws.send(b"hello from python")
        assert await ws.recv() == b"echo:hello from python"
        await ws.send([b"frag", b"mented"])
        assert await ws.recv() == b"echo:fragmented"
        pong = await ws.ping(b"are you there")
        await asyncio.wait_for(pong, 5)
        big = bytes(range(256)) * 300
        await ws.send(big)
        assert await ws.recv() == b"echo:" + big
        await ws.close(1000)
    print("client ok", flush=True)

async def as_server(port_file):
    done = asyncio.get_running_loop().create_future()
    async def handler(ws, *args):
        message = await ws.recv()
        await ws.send(b"echo:" + message)
        await ws.send([b"from ", b"server"])
        pong = await ws.ping(b"ping from server")
        await asyncio.wait_for(pong, 5)
        await ws.send(b"pong seen")
        assert await ws.recv() == b"last"
        await ws.close(4000, "bye")
        done.set_result(True)
    async with websockets.serve(handler, "127.0.0.1", 0, compression=None, close_timeout=0.5) as server:
        port = server.sockets[0].getsockname()[1]
        with open(port_file, "w") as f:
            f.write(str(port))
        await asyncio.wait_for(done, 20)
    print("server ok", flush=True)

async def as_engine_server(port_file, greeting, ack):
    done = asyncio.get_running_loop().create_future()
    async def handler(ws, *args):
        # A long ping alone first, then the greeting behind a short one.
        await ws.ping(b"x" * 100)
        await asyncio.sleep(0.2)
        await ws.ping(b"short")
        await ws.send(greeting)
        reply = await ws.recv()
        assert len(reply) == 16, reply
        await ws.ping(b"before the ack")
        await ws.send(ack)
        await ws.send(b"welcome")
        assert await ws.recv() == b"thanks"
        done.set_result(True)
    async with websockets.serve(handler, "127.0.0.1", 0, compression=None, close_timeout=0.5) as server:
        port = server.sockets[0].getsockname()[1]
        with open(port_file, "w") as f:
            f.write(str(port))
        await asyncio.wait_for(done, 20)
    print("engine server ok", flush=True)

if sys.argv[1] == "client":
    asyncio.run(as_client(int(sys.argv[2])))
elif sys.argv[1] == "engine":
    asyncio.run(as_engine_server(sys.argv[2], bytes.fromhex(sys.argv[3]), bytes.fromhex(sys.argv[4])))
else:
    asyncio.run(as_server(sys.argv[2]))
)PY";

class Peer {
 public:
  Peer(const testkit::ScratchDir& dir, const std::string& mode, const std::string& argument,
       const std::vector<std::string>& more = {})
      : output_(dir.File("peer.out")) {
    const std::string script = dir.File("peer.py");
    std::ofstream(script) << kPeerScript;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> args = {kPython, script, mode, argument};
    args.insert(args.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    started_ = posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Peer() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Started() const { return started_; }
  // True once the peer has ended; its exit code then.
  bool Ended(int* code) {
    if (!ended_ && pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    if (code != nullptr) *code = code_;
    return ended_;
  }
  std::string Output() const {
    std::ifstream in(output_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string output_;
  pid_t pid_ = -1;
  bool started_ = false;
  bool ended_ = false;
  int code_ = -1;
};

// The port a serving peer wrote into its port file; 0 when none came within ten seconds.
int PortWrittenTo(const std::string& portFile) {
  int port = 0;
  for (int i = 0; i < 2000 && port == 0; ++i) {
    std::ifstream in(portFile);
    if (!(in >> port)) port = 0;
    if (port == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return port;
}

bool PythonHasWebsockets() {
  const std::string command = std::string(kPython) + " -c 'import websockets' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

TEST_F(NetTest, PythonWebsocketsClientTalksToTheRunnersServer) {
  ASSERT_TRUE(PythonHasWebsockets()) << "python3-websockets is missing: scripts/install-deps installs it";
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  // Every message comes back with "echo:" before it.
  onEvent = [this](const NetEvent& e) {
    if (e.Num("type") != 3) return;
    const int32_t reply = BufferOf("echo:" + e.Data());
    Call("network_send_raw", {static_cast<int>(e.Num("id")), reply, static_cast<int>(e.Data().size()) + 5});
    Buffer_DeleteByIndex(reply);
  };
  testkit::ScratchDir dir("wsclient");
  Peer peer(dir, "client", std::to_string(ServerPort(server)));
  ASSERT_TRUE(peer.Started());
  int code = -1;
  ASSERT_TRUE(PollUntil([&] { return peer.Ended(&code) && !OfType(2).empty(); }, 20000)) << peer.Output();
  EXPECT_EQ(code, 0) << peer.Output();
  EXPECT_NE(peer.Output().find("client ok"), std::string::npos);
  ASSERT_EQ(OfType(3).size(), 3u);
  EXPECT_EQ(OfType(3)[0].Data(), "hello from python");
  EXPECT_EQ(OfType(3)[1].Data(), "fragmented");
  EXPECT_EQ(OfType(3)[2].Num("size"), 256 * 300);
  const std::string client = std::to_string(static_cast<int>(OfType(1)[0].Num("socket")));
  EXPECT_NE(console.Debug().find("Socket(" + client + "): Connection closed, error code 1000.\n"), std::string::npos);
  EXPECT_EQ(OfType(2)[0].Num("socket"), OfType(1)[0].Num("socket"));
}

TEST_F(NetTest, TheRunnersClientTalksToAPythonWebsocketsServer) {
  ASSERT_TRUE(PythonHasWebsockets()) << "python3-websockets is missing: scripts/install-deps installs it";
  testkit::ScratchDir dir("wsserver");
  Peer peer(dir, "server", dir.File("port"));
  ASSERT_TRUE(peer.Started());
  const int port = PortWrittenTo(dir.File("port"));
  ASSERT_GT(port, 0) << peer.Output();
  const int32_t client = Num(Call("network_create_socket", {6}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", port})), 0) << console.Debug();
  const int32_t hello = BufferOf("hello from the runner");
  EXPECT_GT(Num(Call("network_send_raw", {client, hello, 21})), 21);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() >= 3; }, 10000)) << peer.Output() << console.Debug();
  EXPECT_EQ(OfType(3)[0].Data(), "echo:hello from the runner");
  EXPECT_EQ(OfType(3)[1].Data(), "from server");
  EXPECT_EQ(OfType(3)[2].Data(), "pong seen");  // the server's ping got its pong
  const int32_t last = BufferOf("last");
  Call("network_send_raw", {client, last, 4});
  int code = -1;
  ASSERT_TRUE(PollUntil([&] { return peer.Ended(&code); }, 10000)) << peer.Output();
  EXPECT_EQ(code, 0) << peer.Output();
  EXPECT_NE(console.Debug().find("Socket(" + std::to_string(client) + "): Connection closed, error code 4000.\n"),
            std::string::npos)
      << console.Debug();
}

// The engine handshake over WebSocket with a server that pings before the greeting and before the
// acknowledgement: the pings are answered and the handshake completes.
TEST_F(NetTest, TheRunnersClientHandshakesWithAPythonServerThatPings) {
  ASSERT_TRUE(PythonHasWebsockets()) << "python3-websockets is missing: scripts/install-deps installs it";
  uint8_t greeting[kNet_GreetingSize], ack[kNet_AckSize];
  Net_Greeting(greeting);
  Net_Acknowledgement(ack);
  const auto hex = [](const uint8_t* bytes, int32_t n) {
    std::string out;
    char two[3];
    for (int32_t i = 0; i < n; ++i) {
      std::snprintf(two, sizeof two, "%02x", bytes[i]);
      out += two;
    }
    return out;
  };
  for (const bool nonBlocking : {true, false}) {
    SCOPED_TRACE(nonBlocking ? "non-blocking connect" : "synchronous connect");
    events.clear();
    testkit::ScratchDir dir("wsengine");
    Peer peer(dir, "engine", dir.File("port"), {hex(greeting, kNet_GreetingSize), hex(ack, kNet_AckSize)});
    ASSERT_TRUE(peer.Started());
    const int port = PortWrittenTo(dir.File("port"));
    ASSERT_GT(port, 0) << peer.Output();
    Call("network_set_config", {1, nonBlocking ? 1 : 0});
    const int32_t client = Num(Call("network_create_socket", {6}));
    ASSERT_EQ(Num(Call("network_connect", {client, "127.0.0.1", port})), 0) << peer.Output() << console.Debug();
    if (nonBlocking) {
      ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); }, 10000)) << peer.Output() << console.Debug();
      EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1) << peer.Output() << console.Debug();
    }
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }, 10000)) << peer.Output() << console.Debug();
    EXPECT_EQ(OfType(3)[0].Data(), "welcome");
    const int32_t thanks = BufferOf("thanks");
    Call("network_send_raw", {client, thanks, 6});
    int code = -1;
    ASSERT_TRUE(PollUntil([&] { return peer.Ended(&code); }, 10000)) << peer.Output();
    EXPECT_EQ(code, 0) << peer.Output();
    Call("network_destroy", {client});
  }
}

}  // namespace web_socket_loopback_test
