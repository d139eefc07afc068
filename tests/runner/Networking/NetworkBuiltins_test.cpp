// The network built-ins over loopback: the socket table and its limits, the argument errors, TCP
// servers with and without the engine handshake (its reply arriving in pieces, packets sent right
// behind its acknowledgement), refusals, a client gone before its greeting, a packet refused behind
// the handshake or behind whole packets, disconnections (and a client read by a nested poll, which is
// none), non-blocking connects and their events, a blocking connect that never completes, a socket
// connected again, a send to a peer that reads nothing, UDP, and the event map's life.
#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "NetTestSupport.h"
#include "runner/Support/RunState.h"

namespace network_builtins_test {

TEST_F(NetTest, TheTableHolds1024SocketsAndThenRefuses) {
  for (int i = 0; i < kNet_SocketTableSize; ++i) ASSERT_EQ(Num(Call("network_create_socket", {0})), i);
  EXPECT_FALSE(Reported("Cannot allocate any more sockets"));
  EXPECT_EQ(Num(Call("network_create_socket", {0})), -1);
  EXPECT_TRUE(Reported("Cannot allocate any more sockets"));
  console.Clear();
  EXPECT_EQ(Num(Call("network_create_server", {0, 0, 4})), -1);
  EXPECT_TRUE(Reported("Cannot allocate anymore sockets"));
  Call("network_destroy", {517});
  EXPECT_EQ(Num(Call("network_create_socket", {1})), 517);
  // Destroying what is not there does nothing.
  Call("network_destroy", {-1});
  Call("network_destroy", {1024});
}

TEST_F(NetTest, ArgumentErrorsAndTheirResults) {
  const int32_t buffer = BufferOf("x");
  struct Case {
    const char* what;
    std::function<Val()> call;
    double result;
    const char* error;
  };
  const Case cases[] = {
      {"bluetooth socket", [] { return Call("network_create_socket", {2}); }, -1,
       "Error: Bluetooth not yet implemented"},
      {"bluetooth server", [] { return Call("network_create_server", {2, 0, 4}); }, -1,
       "Error: Bluetooth not yet implemented"},
      {"too many clients", [] { return Call("network_create_server", {0, 0, 1015}); }, -1,
       "Maximum number of clients for server must be less than 1014 on this platform"},
      {"no clients", [] { return Call("network_create_server", {0, 0, 0}); }, -1,
       "Maximum number of clients for server cannot be less than 1"},
      {"unknown option", [] { return Call("network_set_config", {7, 0}); }, -1,
       "network_set_config : unknown parameter"},
      {"broadcast without a buffer", [] { return Call("network_send_broadcast", {0, 6510, 99, 1}); }, -1,
       "Illegal Buffer ID"},
      {"connect on a socket that is not there", [] { return Call("network_connect", {3, "127.0.0.1", 1}); }, 0,
       "Illegal socket index"},
      {"send on a socket that is not there", [buffer] { return Call("network_send_packet", {3, buffer, 1}); }, -1,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.Clear();
    EXPECT_EQ(c.call().num(), c.result);
    if (c.error != nullptr) {
      EXPECT_TRUE(Reported(c.error)) << console.Main();
    }
  }
  const int32_t server = Num(Call("network_create_server", {0, 0, 1014}));
  EXPECT_GE(server, 0);
  // A destroyed socket's index is refused.
  const int32_t socket = Num(Call("network_create_socket", {0}));
  Call("network_destroy", {socket});
  console.Clear();
  Call("network_connect", {socket, "127.0.0.1", ServerPort(server)});
  EXPECT_TRUE(Reported("Illegal socket index"));
}

TEST_F(NetTest, EngineHandshakeDataBothWaysAndDisconnection) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  ASSERT_GE(server, 0);
  const int32_t port = ServerPort(server);
  const int32_t client = Num(Call("network_create_socket", {0}));
  // The synchronous handshake polls the server of this program while it waits.
  ASSERT_EQ(Num(Call("network_connect", {client, "localhost", port})), 0);
  EXPECT_NE(console.Debug().find("Socket(" + std::to_string(client) + "): synchronous handshake step 2 completed."),
            std::string::npos);
  std::vector<NetEvent> connects = OfType(1);
  ASSERT_EQ(connects.size(), 1u);
  const int32_t accepted = static_cast<int32_t>(connects[0].Num("socket"));
  EXPECT_EQ(connects[0].Num("id"), server);
  EXPECT_EQ(connects[0].Num("port"), port);
  EXPECT_EQ(connects[0].Text("ip"), "127.0.0.1");
  EXPECT_GT(connects[0].Num("other_port"), 0);
  EXPECT_TRUE(SocketTable_Get(accepted)->serverClient);

  const int32_t buffer = BufferOf("ping");
  EXPECT_EQ(Num(Call("network_send_packet", {client, buffer, 4})), 16);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  NetEvent data = OfType(3)[0];
  EXPECT_EQ(data.Num("id"), accepted);
  EXPECT_EQ(data.Num("size"), 4);
  EXPECT_EQ(data.bufferSize, 4);  // exactly the payload
  EXPECT_EQ(data.Data(), "ping");
  EXPECT_EQ(Buffer_Get(static_cast<int32_t>(data.Num("buffer"))), nullptr);  // gone after the event

  // A size beyond the buffer sends only the buffer's bytes.
  EXPECT_EQ(Num(Call("network_send_packet", {accepted, buffer, 400})), 16);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 2; }));
  EXPECT_EQ(OfType(3)[1].Num("id"), client);
  EXPECT_EQ(OfType(3)[1].Data(), "ping");

  const int32_t otherPort = static_cast<int32_t>(connects[0].Num("other_port"));
  Call("network_destroy", {client});
  ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
  const NetEvent gone = OfType(2)[0];
  EXPECT_EQ(gone.Num("id"), server);
  EXPECT_EQ(gone.Num("socket"), accepted);
  EXPECT_EQ(gone.Num("port"), port);
  EXPECT_EQ(gone.Num("other_port"), otherPort);
  EXPECT_EQ(gone.Text("ip"), "127.0.0.1");
  EXPECT_FALSE(SocketTable_Get(accepted)->inUse);
}

TEST_F(NetTest, RawServerFramingOverTheStream) {
  const int32_t server = Num(Call("network_create_server_raw", {0, 0, 4}));
  RawPeer peer(ServerPort(server));
  ASSERT_TRUE(peer.Connected());
  // A raw server reports the client as soon as it is accepted.
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));

  const std::string first = FramedText("first packet"), second = FramedText("second");
  peer.Send(first.substr(0, 7));  // inside the header
  PollFor(50);
  EXPECT_TRUE(OfType(3).empty());
  peer.Send(first.substr(7) + second);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 2; }));
  EXPECT_EQ(OfType(3)[0].Data(), "first packet");
  EXPECT_EQ(OfType(3)[1].Data(), "second");
  peer.Send(std::string("hello"));
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 3; }));
  EXPECT_EQ(OfType(3)[2].Data(), "hello");
  EXPECT_EQ(OfType(3)[2].Num("size"), 5);

  // Raw sends from the server side arrive unframed.
  const int32_t buffer = BufferOf("raw bytes");
  EXPECT_EQ(Num(Call("network_send_raw", {accepted, buffer, 9})), 9);
  EXPECT_EQ(peer.Receive(2000, 9), "raw bytes");

  // A header claiming more than the limit ends the connection instead of being buffered.
  std::string huge(12, '\0');
  Net_WritePacketHeader(reinterpret_cast<uint8_t*>(huge.data()), 0x7FFFFFF0u);
  peer.Send(huge + "tail");
  ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
  EXPECT_NE(console.Debug().find("oversized packet refused, connection dropped."), std::string::npos);
  EXPECT_EQ(OfType(3).size(), 3u);
  peer.Receive(500);
  EXPECT_TRUE(peer.ClosedByPeer());
}

TEST_F(NetTest, SendsLargerThanTheSocketBufferGoOutWhole) {
  const int32_t server = Num(Call("network_create_server_raw", {0, 0, 4}));
  RawPeer peer(ServerPort(server));
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));
  constexpr int kSize = 6 * 1024 * 1024;
  std::string payload(kSize, '\0');
  for (int i = 0; i < kSize; ++i) payload[i] = static_cast<char>(i * 7 + (i >> 13));
  // The peer reads on its own thread while the runner's send waits for room.
  std::string got;
  std::thread reader([&] { got = peer.Receive(20000, kSize + 12); });
  const int32_t buffer = BufferOf(payload);
  Call("network_set_timeout", {accepted, 20000, 20000});  // a loaded machine may keep the reader waiting
  EXPECT_EQ(Num(Call("network_send_packet", {accepted, buffer, kSize})), kSize + 12);
  reader.join();
  ASSERT_EQ(got.size(), static_cast<size_t>(kSize) + 12);
  EXPECT_TRUE(got == FramedText(payload));
}

TEST_F(NetTest, AServerOfOneRefusesTheSecondClient) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 1}));
  const int32_t port = ServerPort(server);
  const int32_t first = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect", {first, "127.0.0.1", port})), 0);
  RawPeer second(port);
  ASSERT_TRUE(second.Connected());
  PollFor(50);
  EXPECT_EQ(second.Receive(2000, 6), "LW:BYE");
  second.Receive(200);
  EXPECT_TRUE(second.ClosedByPeer());
  EXPECT_NE(console.Debug().find("Client Refused: 127.0.0.1\n"), std::string::npos);
  // The first stays connected.
  const int32_t buffer = BufferOf("still here");
  Call("network_send_packet", {first, buffer, 10});
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Data(), "still here");
  EXPECT_EQ(OfType(1).size(), 1u);
}

// Packets a server sends in its connect event leave right behind the acknowledgement, so the client
// usually finds both in one read: its handshake takes the acknowledgement alone and the packets come
// as data, in order, over TCP and WebSocket, connected synchronously or step by step.
TEST_F(NetTest, PacketsSentInTheServersConnectEventFollowTheHandshake) {
  struct Case {
    int32_t type;
    bool nonBlocking;
  };
  for (const Case& c : {Case{0, false}, Case{0, true}, Case{6, false}, Case{6, true}}) {
    SCOPED_TRACE(std::to_string(c.type) + (c.nonBlocking ? " step by step" : " synchronous"));
    events.clear();
    const int32_t server = Num(Call("network_create_server", {c.type, 0, 4}));
    ASSERT_GE(server, 0);
    const int32_t welcome = BufferOf("welcome");
    onEvent = [welcome](const NetEvent& e) {
      if (e.Num("type") != 1) return;
      Call("network_send_packet", {static_cast<int32_t>(e.Num("socket")), welcome, 7});
      Call("network_send_raw", {static_cast<int32_t>(e.Num("socket")), welcome, 3});
    };
    Call("network_set_config", {1, c.nonBlocking ? 1 : 0});
    const int32_t client = Num(Call("network_create_socket", {c.type}));
    ASSERT_EQ(Num(Call("network_connect", {client, "127.0.0.1", ServerPort(server)})), 0) << console.Debug();
    if (c.nonBlocking) {
      ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); }));
      EXPECT_EQ(OfType(4)[0].Num("succeeded"), 1) << console.Debug();
    }
    ASSERT_TRUE(PollUntil([this] { return OfType(3).size() >= 2; }));
    PollFor(50);
    std::vector<std::string> got;
    for (const NetEvent& e : OfType(3)) {
      EXPECT_EQ(e.Num("id"), client);
      got.push_back(e.Data());
    }
    EXPECT_EQ(got, (std::vector<std::string>{"welcome", "wel"}));
    onEvent = nullptr;
    Call("network_destroy", {client});
    Call("network_destroy", {server});
  }
}

// A synchronous connect to a full server reads the refusal and the server's end of the connection:
// it fails then, without waiting out its time for bytes that can no longer come.
TEST_F(NetTest, ASynchronousConnectToAFullServerFailsOnItsRefusal) {
  struct Case {
    int32_t type;
    const char* failure;
  };
  const Case cases[] = {
      {0, "synchronous handshake step 1 failed.\n"},
      {6, "synchronous WebSocket handshake failed.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    console.Clear();
    const int32_t server = Num(Call("network_create_server", {c.type, 0, 1}));
    const int32_t port = ServerPort(server);
    const int32_t first = Num(Call("network_create_socket", {c.type}));
    ASSERT_EQ(Num(Call("network_connect", {first, "127.0.0.1", port})), 0) << console.Debug();
    const int32_t second = Num(Call("network_create_socket", {c.type}));
    EXPECT_EQ(Num(Call("network_connect", {second, "127.0.0.1", port})), -1);
    const std::string log = console.Debug();
    EXPECT_NE(log.find("Client Refused: 127.0.0.1\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Socket(" + std::to_string(second) + "): " + c.failure), std::string::npos) << log;
    EXPECT_EQ(log.find("Synchronous read timed out"), std::string::npos) << log;
    for (const int32_t index : {first, second, server}) Call("network_destroy", {index});
  }
}

TEST_F(NetTest, AClientWithoutTheReplyIsDroppedWithoutAnEvent) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  RawPeer peer(ServerPort(server));
  PollFor(30);
  const std::string greeting = peer.Receive(2000, 18);
  ASSERT_EQ(greeting.size(), 18u);
  EXPECT_EQ(greeting, std::string("LoamwrightNetwork") + '\0');
  peer.Send(std::string(16, 'z'));
  ASSERT_TRUE(PollUntil([this] { return console.Debug().find("ERROR: login failed\n") != std::string::npos; }));
  PollFor(30);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
  peer.Receive(300);
  EXPECT_TRUE(peer.ClosedByPeer());
}

// A client whose connection was reset before the server took it cannot be greeted: it goes with its
// table entry, and the entry is there for the next client.
TEST_F(NetTest, AClientGoneBeforeItsGreetingLeavesNoEntryBehind) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  const auto entriesInUse = [] {
    int32_t n = 0;
    for (int32_t i = 0; i < kNet_SocketTableSize; ++i) n += SocketTable_Get(i)->inUse ? 1 : 0;
    return n;
  };
  for (int i = 0; i < 3; ++i) {
    RawPeer gone(ServerPort(server));
    ASSERT_TRUE(gone.Connected());
    gone.Reset();
    ASSERT_TRUE(PollUntil([&] { return console.Debug().find("send error") != std::string::npos; }));
    console.Clear();
  }
  EXPECT_EQ(entriesInUse(), 1);
  EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
  EXPECT_TRUE(events.empty());
  RawPeer next(ServerPort(server));
  ASSERT_TRUE(PollUntil([&] { return console.Debug().find("Client(1) Connected") != std::string::npos; }));
  EXPECT_EQ(next.Receive(2000, 18).size(), 18u);
}

// Over a stream the client's reply to the greeting may arrive in pieces: the client is connected
// once the whole reply is there, and what follows it in the last piece is its first packet.
TEST_F(NetTest, AReplyArrivingInPiecesConnectsTheClient) {
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  const std::string replyText(reinterpret_cast<const char*>(reply), kNet_ReplySize);
  const std::string behind = FramedText("after");
  struct Case {
    const char* what;
    std::vector<std::string> pieces;
  };
  std::vector<std::string> bytes;
  for (char c : replyText) bytes.emplace_back(1, c);
  bytes.push_back(behind);
  const Case cases[] = {
      {"one byte at a time", bytes},
      {"inside the constants", {replyText.substr(0, 5), replyText.substr(5) + behind}},
      {"inside the last word", {replyText.substr(0, 13), replyText.substr(13) + behind}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
    RawPeer peer(ServerPort(server));
    PollFor(30);
    ASSERT_EQ(peer.Receive(2000, kNet_GreetingSize).size(), static_cast<size_t>(kNet_GreetingSize));
    size_t sent = 0;
    for (const std::string& piece : c.pieces) {
      peer.Send(piece);
      sent += piece.size();
      PollFor(20);
      EXPECT_EQ(OfType(1).size(), sent < replyText.size() ? 0u : 1u);
    }
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
    EXPECT_EQ(OfType(1).size(), 1u);
    EXPECT_EQ(OfType(3)[0].Data(), "after");
    EXPECT_EQ(console.Debug().find("ERROR: login failed"), std::string::npos);
    Call("network_destroy", {server});
  }
  // A start that differs from the reply is refused at once.
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  RawPeer peer(ServerPort(server));
  PollFor(30);
  ASSERT_EQ(peer.Receive(2000, kNet_GreetingSize).size(), static_cast<size_t>(kNet_GreetingSize));
  peer.Send(replyText.substr(0, 3) + "x");
  ASSERT_TRUE(PollUntil([this] { return console.Debug().find("ERROR: login failed\n") != std::string::npos; }));
}

// A packet refused in the same read as the handshake reply or the upgrade request ends the client,
// as a refused packet in any later read does: the bytes behind it are no packet boundary.
TEST_F(NetTest, APacketRefusedBehindTheHandshakeDropsTheClient) {
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  std::string lyingPacket = FramedText("xyz");
  Net_WriteU32(reinterpret_cast<uint8_t*>(lyingPacket.data()) + 8, 0xFFFFFFFFu);
  const uint8_t nonce[16] = {};
  // A final binary frame claiming 2^40 bytes, masked with a zero key.
  const std::string lyingFrame = std::string("\x82\xff\0\0\x01\0\0\0\0\0", 10) + std::string(4, '\0') + "abc";
  struct Case {
    const char* what;
    const char* create;
    int32_t type;
    std::string opening;
  };
  const Case cases[] = {
      {"engine reply", "network_create_server", 0,
       std::string(reinterpret_cast<const char*>(reply), kNet_ReplySize) + lyingPacket},
      {"upgrade request", "network_create_server_raw", 6, Ws_BuildUpgradeRequest(nonce) + lyingFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int32_t server = Num(Call(c.create, {c.type, 0, 4}));
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    peer.Send(c.opening);
    ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
    EXPECT_EQ(OfType(1).size(), 1u);
    EXPECT_EQ(OfType(2)[0].Num("socket"), OfType(1)[0].Num("socket"));
    peer.Receive(2000, 1 << 20);
    EXPECT_TRUE(peer.ClosedByPeer());
    EXPECT_TRUE(OfType(3).empty());
    EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
    Call("network_destroy", {server});
  }
}

// Packets whole before a refused one in the same read came as they were sent: they are delivered,
// and the connection ends behind them, on a server's client and on a script's socket alike.
TEST_F(NetTest, PacketsBeforeARefusedOneInTheSameReadAreDelivered) {
  std::string lyingPacket = FramedText("xyz");
  Net_WriteU32(reinterpret_cast<uint8_t*>(lyingPacket.data()) + 8, 0xFFFFFFFFu);
  const uint8_t nonce[16] = {};
  const std::vector<uint8_t> kept = Ws_EncodeFrame(reinterpret_cast<const uint8_t*>("kept"), 4, false, kWs_OpBinary,
                                                   true, 0x12345678u);
  // A final binary frame claiming 2^40 bytes, masked with a zero key.
  const std::string lyingFrame = std::string("\x82\xff\0\0\x01\0\0\0\0\0", 10) + std::string(4, '\0') + "abc";
  struct Case {
    const char* what;
    int32_t type;
    std::string sent;
  };
  const Case cases[] = {
      {"framed packet", 0, FramedText("kept") + lyingPacket},
      {"WebSocket message", 6, Ws_BuildUpgradeRequest(nonce) + std::string(kept.begin(), kept.end()) + lyingFrame},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    const int32_t server = Num(Call("network_create_server_raw", {c.type, 0, 4}));
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    peer.Send(c.sent);
    ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
    const std::vector<NetEvent> data = OfType(3);
    EXPECT_EQ(data.size(), 1u);
    if (!data.empty()) {
      EXPECT_EQ(data[0].Data(), "kept");
      EXPECT_EQ(data[0].Num("id"), OfType(1)[0].Num("socket"));
    }
    peer.Receive(2000, 1 << 20);
    EXPECT_TRUE(peer.ClosedByPeer());
    Call("network_destroy", {server});
  }
  // A script's socket reading from a server that sends the two.
  events.clear();
  const int32_t server = Num(Call("network_create_server_raw", {0, 0, 4}));
  const int32_t client = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", ServerPort(server)})), 0);
  ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
  const std::string sent = FramedText("kept") + lyingPacket;
  const int32_t bytes = BufferOf(sent);
  ASSERT_EQ(Num(Call("network_send_raw", {static_cast<int>(OfType(1)[0].Num("socket")), bytes,
                                          static_cast<int>(sent.size())})),
            static_cast<int>(sent.size()));
  EXPECT_TRUE(PollUntil([client] { return SocketTable_Get(client)->socket->m_socket == host::INVALID_SOCKET; }));
  const std::vector<NetEvent> data = OfType(3);
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].Data(), "kept");
  EXPECT_EQ(data[0].Num("id"), client);
}

TEST_F(NetTest, NonBlockingConnectReportsItsEnd) {
  Call("network_set_config", {1, 1});
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  const int32_t client = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect", {client, "127.0.0.1", ServerPort(server)})), 0);
  EXPECT_TRUE(events.empty());
  ASSERT_TRUE(PollUntil([this] { return !OfType(4).empty(); }));
  const NetEvent done = OfType(4)[0];
  EXPECT_EQ(done.Num("socket"), client);
  EXPECT_EQ(done.Num("id"), client);
  EXPECT_EQ(done.Num("succeeded"), 1);
  EXPECT_EQ(done.Text("ip"), "127.0.0.1");
  EXPECT_EQ(done.Num("port"), ServerPort(server));
  EXPECT_NE(console.Debug().find("Socket(" + std::to_string(client) + "): Handshake completed.\n"), std::string::npos);
  EXPECT_EQ(OfType(1).size(), 1u);  // the server saw the handshake too

  // A refused connect is reported as a failure once the time-out has passed. Port 1 is outside
  // the range the system gives out, so the connect cannot meet itself.
  const int32_t closedPort = 1;
  Call("network_set_config", {0, 300});
  const int32_t other = Num(Call("network_create_socket", {0}));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Num(Call("network_connect_raw", {other, "127.0.0.1", closedPort})), 0);
  ASSERT_TRUE(PollUntil([this] { return OfType(4).size() == 2; }, 3000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
  EXPECT_EQ(OfType(4)[1].Num("succeeded"), 0) << console.Debug();
  EXPECT_EQ(OfType(4)[1].Num("socket"), other) << console.Debug();
}

TEST_F(NetTest, BlockingConnectToAClosedPortFails) {
  const int32_t client = Num(Call("network_create_socket", {0}));
  EXPECT_LT(Num(Call("network_connect_raw", {client, "127.0.0.1", 1})), 0);
  EXPECT_NE(console.Debug().find("Error (WSAECONNREFUSED): Connection refused.\n"), std::string::npos);
  EXPECT_EQ(SocketTable_Get(client)->socket->m_socket, host::INVALID_SOCKET);
}

// A listener whose queue is full and that never accepts: a connect to it stays pending.
class FullListener {
 public:
  FullListener() {
    s_ = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
    host::WsAddressIn at{};
    at.family = host::WS_AF_INET;
    at.address = 0x0100007Fu;
    host::WsBind(s_, &at);
    host::WsListen(s_, 0);
    host::WsAddressIn bound{};
    host::WsGetSockName(s_, &bound);
    port_ = host::WsNetToHostShort(bound.port);
    queued_ = std::make_unique<RawPeer>(port_);  // takes the only place in the queue
  }
  ~FullListener() { host::closesocket(s_); }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  int32_t Port() const { return port_; }

 private:
  host::SOCKET s_ = host::INVALID_SOCKET;
  int32_t port_ = 0;
  std::unique_ptr<RawPeer> queued_;
};

TEST_F(NetTest, ABlockingConnectThatNeverCompletesGivesUpAtItsTimeOut) {
  FullListener listener;
  // A time-out below zero is none at all, as it is for the non-blocking connect: no endless wait.
  for (const int32_t timeoutMs : {300, 0, -1}) {
    SCOPED_TRACE(timeoutMs);
    console.Clear();
    Call("network_set_config", {0, timeoutMs});
    const int32_t client = Num(Call("network_create_socket", {0}));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", listener.Port()})), -1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(std::max(timeoutMs, 0)));
    EXPECT_NE(console.Debug().find("Socket timeout connecting\n"), std::string::npos) << console.Debug();
    EXPECT_EQ(SocketTable_Get(client)->socket->m_socket, host::INVALID_SOCKET);
    Call("network_destroy", {client});
  }
}

TEST_F(NetTest, UdpFramedRawAndShortHeaders) {
  const int32_t a = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t b = Num(Call("network_create_socket_ext", {1, 0}));
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  const int32_t portA = SocketTable_Get(a)->socket->m_port;
  const int32_t portB = SocketTable_Get(b)->socket->m_port;
  const int32_t buffer = BufferOf("datagram");
  EXPECT_EQ(Num(Call("network_send_udp", {a, "127.0.0.1", portB, buffer, 8})), 20);
  EXPECT_EQ(Num(Call("network_send_udp_raw", {a, "127.0.0.1", portB, buffer, 4})), 4);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 2; }));
  EXPECT_EQ(OfType(3)[0].Data(), "datagram");
  EXPECT_EQ(OfType(3)[0].Num("id"), b);
  EXPECT_EQ(OfType(3)[0].Num("port"), portA);
  EXPECT_EQ(OfType(3)[0].Text("ip"), "127.0.0.1");
  EXPECT_EQ(OfType(3)[1].Data(), "data");

  // A datagram whose header claims more than it holds is dropped, not read past.
  std::string lying = FramedText("abc");
  Net_WriteU32(reinterpret_cast<uint8_t*>(lying.data()) + 8, 5000);
  const int32_t lie = BufferOf(lying);
  EXPECT_EQ(Num(Call("network_send_udp_raw", {a, "127.0.0.1", portB, lie, static_cast<int>(lying.size())})), 15);
  // A large datagram (beyond the first receive area growth) arrives whole.
  const int32_t big = BufferOf(std::string(60000, 'B'));
  EXPECT_EQ(Num(Call("network_send_udp", {a, "127.0.0.1", portB, big, 60000})), 60012);
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 3; }));
  EXPECT_EQ(OfType(3)[2].Num("size"), 60000);
  EXPECT_NE(console.Debug().find("packet claims 5000 bytes but holds 3; dropped."), std::string::npos);
  // A datagram too big for UDP is an error result, and an unknown host sends nothing.
  const int32_t tooBig = BufferOf(std::string(70000, 'T'));
  EXPECT_EQ(Num(Call("network_send_udp_raw", {a, "127.0.0.1", portB, tooBig, 70000})), -2);
  EXPECT_EQ(Num(Call("network_send_udp", {a, "no.such.host.invalid", portB, buffer, 8})), -1);
}

TEST_F(NetTest, UdpServersAndTheServerTypesThatCannotListen) {
  const int32_t server = Num(Call("network_create_server", {1, 0, 4}));
  ASSERT_GE(server, 0);
  const int32_t sender = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t buffer = BufferOf("to the server");
  Call("network_send_udp", {sender, "127.0.0.1", ServerPort(server), buffer, 13});
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Num("id"), server);
  EXPECT_EQ(OfType(3)[0].Data(), "to the server");
  EXPECT_EQ(OfType(3)[0].Num("port"), SocketTable_Get(sender)->socket->m_port);
  for (int type : {3, 4, 5}) {
    SCOPED_TRACE(type);
    console.Clear();
    EXPECT_EQ(Num(Call("network_create_server", {type, 0, 4})), -1);
    EXPECT_NE(console.Debug().find("Error: Can't open main server socket\n"), std::string::npos);
  }
}

// Sockets of types 4 and 5 take their stream read by read, each from the peer; once the peer has
// ended the connection, a poll finds that with one receive instead of trying again and again.
TEST_F(NetTest, AnEndedStreamOfTheDatagramTypesCostsAPollOneReceive) {
  const int32_t server = Num(Call("network_create_server_raw", {0, 0, 4}));
  ASSERT_GE(server, 0);
  for (int type : {4, 5}) {
    SCOPED_TRACE(type);
    events.clear();
    const int32_t client = Num(Call("network_create_socket", {type}));
    ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", ServerPort(server)})), 0);
    ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
    const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));
    const int32_t buffer = BufferOf("hello");
    Call("network_send_raw", {accepted, buffer, 5});
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
    EXPECT_EQ(OfType(3)[0].Num("id"), client);
    EXPECT_EQ(OfType(3)[0].Data(), "hello");
    // The sender is the peer at the other end of the stream.
    EXPECT_EQ(OfType(3)[0].Text("ip"), "127.0.0.1");
    EXPECT_EQ(OfType(3)[0].Num("port"), ServerPort(server));
    Call("network_destroy", {accepted});
    tbSocket* socket = SocketTable_Get(client)->socket;
    ASSERT_TRUE(PollUntil([socket] { return socket->StreamEnded(); }));
    const uint64_t before = socket->m_receiveCalls;
    Network_Poll();
    EXPECT_LE(socket->m_receiveCalls - before, 1u);
    EXPECT_EQ(OfType(3).size(), 1u);
    Call("network_destroy", {client});
  }
}

TEST_F(NetTest, NetworkDebugDumpsWhatIsSentAndReceived) {
  g_CommandLine.networkDebug = true;
  const int32_t a = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t b = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t buffer = BufferOf("Hi!");
  Call("network_send_udp_raw", {a, "127.0.0.1", SocketTable_Get(b)->socket->m_port, buffer, 3});
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  g_CommandLine.networkDebug = false;
  EXPECT_NE(console.Debug().find("RCV : 00000000 ::  48 69 21\t H i .\n"), std::string::npos) << console.Debug();
}

TEST_F(NetTest, AnEventInsideAnEventLeavesTheOuterMapAlone) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  const int32_t receiver = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t sender = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t client = Num(Call("network_create_socket", {0}));
  const int32_t port = ServerPort(server);
  NetEvent after;
  bool ran = false;
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") != 3 || ran) return;
    ran = true;
    // The connect's handshake runs the server's connect event inside this data event.
    Call("network_connect", {client, "127.0.0.1", port});
    after = NetSnapshot();
  };
  const int32_t buffer = BufferOf("outer");
  Call("network_send_udp", {sender, "127.0.0.1", SocketTable_Get(receiver)->socket->m_port, buffer, 5});
  ASSERT_TRUE(PollUntil([&] { return ran; }));
  ASSERT_EQ(OfType(1).size(), 1u);
  EXPECT_NE(OfType(1)[0].map, events[0].map);  // the nested event had a map of its own
  EXPECT_EQ(after.map, events[0].map);
  EXPECT_EQ(after.Num("type"), 3);
  EXPECT_EQ(after.Data(), "outer");
  EXPECT_EQ(Async_GetLoadMap(), -1);
  EXPECT_EQ(DsMap_Get(OfType(1)[0].map), nullptr);  // and it is gone
}

// A script that destroys the event map and makes its own keeps it, even when the new map has the old
// one's address (as the allocator may give): the next event takes a map of its own.
TEST_F(NetTest, AMapMadeInTheEventMapsSlotIsTheScripts) {
  int32_t mine = -1;
  onEvent = [&](const NetEvent&) {
    if (mine >= 0) return;
    mine = Async_GetLoadMap();
    CDS_Map* old = DsMap_Get(mine);
    DS_SetSlot(DS_KIND_MAP, mine, nullptr);
    old->~CDS_Map();
    DS_SetSlot(DS_KIND_MAP, mine, new (old) CDS_Map);
    DsMap_InsertReal(mine, "mine", 1);
  };
  Network_PostConnectEvent(0, 1, 6510, 6511, "127.0.0.1", true);
  Network_PostConnectEvent(0, 1, 6510, 6511, "127.0.0.1", false);
  ASSERT_GE(mine, 0);
  EXPECT_NE(Network_EventMap(), mine);
  ASSERT_NE(DsMap_Get(mine), nullptr);
  EXPECT_EQ(DsMap_Get(mine)->Size(), 1);
  EXPECT_EQ(events.size(), 2u);
  DsMap_DestroyIndex(mine);
}

// A script that deletes the packet's buffer in its event and makes one of its own gets the same
// slot and, as the allocator may give, the same address: that buffer is the script's to keep.
TEST_F(NetTest, ABufferMadeInTheDataBuffersSlotIsTheScripts) {
  const int32_t socket = Num(Call("network_create_socket_ext", {1, 0}));
  int32_t mine = -1;
  IBuffer* made = nullptr;
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") != 3 || mine >= 0) return;
    const int32_t packet = static_cast<int32_t>(e.Num("buffer"));
    IBuffer* old = Buffer_Get(packet);
    g_BufferSlots[packet] = nullptr;
    old->~IBuffer();
    made = new (old) Buffer_Standard(8, eBuffer_Grow, 1);
    mine = Buffer_Adopt(made);
    EXPECT_EQ(mine, packet);
  };
  const int32_t bytes = BufferOf("x");
  Call("network_send_udp_raw", {socket, "127.0.0.1", SocketTable_Get(socket)->socket->m_port, bytes, 1});
  ASSERT_TRUE(PollUntil([&] { return mine >= 0; }));
  EXPECT_EQ(Buffer_Get(mine), made);
}

TEST_F(NetTest, AScriptMayDestroyTheSocketInsideItsEvent) {
  const int32_t a = Num(Call("network_create_socket_ext", {1, 0}));
  const int32_t b = Num(Call("network_create_socket_ext", {1, 0}));
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") == 3) Call("network_destroy", {b});
  };
  const int32_t buffer = BufferOf("x");
  for (int i = 0; i < 3; ++i) Call("network_send_udp", {a, "127.0.0.1", SocketTable_Get(b)->socket->m_port, buffer, 1});
  PollFor(100);
  EXPECT_EQ(OfType(3).size(), 1u);
  EXPECT_FALSE(SocketTable_Get(b)->inUse);
}

TEST_F(NetTest, DestroyingAServerLeavesItsClients) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  const int32_t client = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect", {client, "127.0.0.1", ServerPort(server)})), 0);
  const int32_t accepted = static_cast<int32_t>(OfType(1)[0].Num("socket"));
  Call("network_destroy", {server});
  EXPECT_TRUE(SocketTable_Get(accepted)->inUse);
  EXPECT_FALSE(SocketTable_Get(accepted)->serverClient);
  // The client still talks to the accepted socket, now polled as a socket of its own.
  const int32_t buffer = BufferOf("orphan");
  Call("network_send_packet", {client, buffer, 6});
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
  EXPECT_EQ(OfType(3)[0].Num("id"), accepted);
  Call("network_destroy", {accepted});
  EXPECT_FALSE(SocketTable_Get(accepted)->inUse);
}

TEST_F(NetTest, ResolveAndTimeouts) {
  EXPECT_EQ(Call("network_resolve", {"localhost"}).str(), "127.0.0.1");
  EXPECT_EQ(Call("network_resolve", {"10.1.2.3"}).str(), "10.1.2.3");
  EXPECT_EQ(Call("network_resolve", {"no.such.host.invalid"}).str(), "");
  const int32_t s = Num(Call("network_create_socket_ext", {1, 0}));
  EXPECT_EQ(Num(Call("network_set_timeout", {s, 250, 300})), 0);
  EXPECT_EQ(SocketTable_Get(s)->socket->m_receiveTimeout, 250);
  EXPECT_EQ(Num(Call("network_set_timeout", {900, 1, 1})), 0);
  // A TCP socket has no operating-system socket before it connects: nothing takes the time-outs.
  const int32_t unconnected = Num(Call("network_create_socket", {0}));
  EXPECT_LT(Num(Call("network_set_timeout", {unconnected, 250, 300})), 0);
  EXPECT_EQ(SocketTable_Get(unconnected)->socket->m_sendTimeout, 300);
  EXPECT_EQ(Num(Call("network_set_config", {4, s})), 0);
}

// A synchronous connect inside a networking event polls the servers while it waits, and so may
// read what a client of the server being polled sent meanwhile: that client is still connected.
// A script socket connected again starts clean: a packet the old connection left unfinished does
// not swallow the new connection's bytes.
TEST_F(NetTest, AReconnectedSocketForgetsThePartOfAPacketItsOldConnectionLeft) {
  const int32_t server = Num(Call("network_create_server_raw", {0, 0, 4}));
  const int32_t port = ServerPort(server);
  const int32_t client = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", port})), 0);
  ASSERT_TRUE(PollUntil([this] { return OfType(1).size() == 1; }));
  // The first 20 bytes of a 112-byte packet, then the server lets the connection go.
  const std::string partial = FramedText(std::string(100, 'p')).substr(0, 20);
  const int32_t partialBuffer = BufferOf(partial);
  ASSERT_EQ(Num(Call("network_send_raw", {static_cast<int>(OfType(1)[0].Num("socket")), partialBuffer, 20})), 20);
  PollFor(100);
  EXPECT_TRUE(OfType(3).empty());
  Call("network_destroy", {static_cast<int>(OfType(1)[0].Num("socket"))});
  PollFor(50);
  // Connecting the old socket again fails at last and closes it; the next connect makes a new one.
  for (int attempt = 0; attempt < 4 && OfType(1).size() < 2; ++attempt) {
    Call("network_connect_raw", {client, "127.0.0.1", port});
    PollUntil([this] { return OfType(1).size() == 2; }, 500);
  }
  ASSERT_EQ(OfType(1).size(), 2u) << console.Debug();
  const int32_t hello = BufferOf("hello");
  ASSERT_EQ(Num(Call("network_send_packet", {static_cast<int>(OfType(1)[1].Num("socket")), hello, 5})), 17);
  ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); })) << console.Debug();
  EXPECT_EQ(OfType(3)[0].Data(), "hello");
  EXPECT_EQ(OfType(3)[0].Num("id"), client);
}

TEST_F(NetTest, ANestedPollThatReadsAClientFirstDoesNotDropIt) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 8}));
  const int32_t port = ServerPort(server);
  const int32_t a = Num(Call("network_create_socket", {0}));
  const int32_t b = Num(Call("network_create_socket", {0}));
  const int32_t c = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect", {a, "127.0.0.1", port})), 0);
  ASSERT_EQ(Num(Call("network_connect", {b, "127.0.0.1", port})), 0);
  ASSERT_EQ(OfType(1).size(), 2u);
  bool connected = false;
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") != 3 || connected) return;
    connected = true;
    EXPECT_EQ(Num(Call("network_connect", {c, "127.0.0.1", port})), 0);
  };
  const int32_t fromA = BufferOf("from a"), fromB = BufferOf("from b");
  Call("network_send_packet", {a, fromA, 6});
  Call("network_send_packet", {b, fromB, 6});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 2; })) << console.Debug();
  PollFor(50);
  EXPECT_TRUE(connected);
  EXPECT_TRUE(OfType(2).empty()) << console.Debug();
  EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 3);
}

// Packets of one read are delivered in order even when an event of the first polls the servers
// again (a synchronous connect waits that way) after more bytes came from the same client.
TEST_F(NetTest, ANestedPollKeepsAClientsPacketsInOrder) {
  const int32_t server = Num(Call("network_create_server", {0, 0, 8}));
  const int32_t port = ServerPort(server);
  const int32_t a = Num(Call("network_create_socket", {0}));
  const int32_t c = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect", {a, "127.0.0.1", port})), 0);
  const int32_t one = BufferOf("one"), two = BufferOf("two"), three = BufferOf("three");
  bool nested = false;
  onEvent = [&](const NetEvent& e) {
    if (e.Num("type") != 3 || nested) return;
    nested = true;
    Call("network_send_packet", {a, three, 5});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(Num(Call("network_connect", {c, "127.0.0.1", port})), 0);
  };
  Call("network_send_packet", {a, one, 3});
  Call("network_send_packet", {a, two, 3});
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(PollUntil([this] { return OfType(3).size() == 3; })) << console.Debug();
  EXPECT_TRUE(nested);
  EXPECT_EQ(OfType(3)[0].Data(), "one");
  EXPECT_EQ(OfType(3)[1].Data(), "two");
  EXPECT_EQ(OfType(3)[2].Data(), "three");
}


// A listener that takes its first connection only when released (or after a while) and then reads
// everything until the end.
class LateReader {
 public:
  explicit LateReader(int ms) {
    s_ = host::WsSocket(host::WS_AF_INET, host::WS_SOCK_STREAM, host::WS_IPPROTO_TCP);
    host::WsAddressIn at{};
    at.family = host::WS_AF_INET;
    at.address = 0x0100007Fu;
    host::WsBind(s_, &at);
    host::WsListen(s_, 1);
    host::WsAddressIn bound{};
    host::WsGetSockName(s_, &bound);
    port_ = host::WsNetToHostShort(bound.port);
    thread_ = std::thread([this, ms] {
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
      while (!released_ && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      const host::SOCKET c = host::WsAccept(s_, nullptr);
      if (c == host::INVALID_SOCKET) return;
      char area[65536];
      while (host::WsRecv(c, area, sizeof area, 0) > 0) {
      }
      host::closesocket(c);
    });
  }
  ~LateReader() {
    released_ = true;
    thread_.join();
    host::closesocket(s_);
  }
  LateReader(const LateReader&) = delete;
  LateReader& operator=(const LateReader&) = delete;
  int32_t Port() const { return port_; }
  void Release() { released_ = true; }

 private:
  host::SOCKET s_ = host::INVALID_SOCKET;
  int32_t port_ = 0;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

// A socket connected synchronously stays in blocking mode; a send to a peer that reads nothing
// still gives up after its stall time instead of holding the game until the peer reads.
TEST_F(NetTest, ASendToAPeerThatDoesNotReadGivesUpOnABlockingSocket) {
  LateReader peer(10000);
  const int32_t client = Num(Call("network_create_socket", {0}));
  ASSERT_EQ(Num(Call("network_connect_raw", {client, "127.0.0.1", peer.Port()})), 0);
  constexpr int32_t kSize = 64 * 1024 * 1024;  // more than both sides' socket buffers hold
  const int32_t buffer = Buffer_Create(kSize, eBuffer_Fixed, 1);
  const auto start = std::chrono::steady_clock::now();
  const int32_t sent = Num(Call("network_send_raw", {client, buffer, kSize}));
  const auto waited = std::chrono::steady_clock::now() - start;
  Call("network_destroy", {client});  // the peer reads until the end
  peer.Release();
  EXPECT_EQ(sent, -1);
  EXPECT_LT(waited, std::chrono::milliseconds(6000));
  EXPECT_NE(console.Debug().find("send stopped after"), std::string::npos) << console.Debug();
}

}  // namespace network_builtins_test
