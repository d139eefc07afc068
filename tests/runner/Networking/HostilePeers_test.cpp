// Servers against peers written by hand: every frame form a WebSocket peer may send (text and
// binary, fragments with control frames between them, masked or not, each length form, also the
// longer forms for short payloads), empty and large packets behind an engine handshake that comes
// in pieces, and streams of bytes that only look like headers and frames. Reads never line up with
// the peer's sends; what is left behind must not outlive the peer.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "NetTestSupport.h"

namespace hostile_peers_test {

constexpr const char* kUpgradeRequest =
    "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";

// A frame as a peer may write it: lengthForm 0 takes the shortest form, 1 at least the 16-bit one,
// 2 the 64-bit one.
std::string Frame(int opcode, bool fin, const std::string& payload, bool masked, uint32_t key, int lengthForm) {
  std::string f(1, static_cast<char>((fin ? 0x80 : 0) | opcode));
  const char mask = masked ? static_cast<char>(0x80) : 0;
  const uint64_t n = payload.size();
  if (lengthForm == 0 && n <= 125) {
    f += static_cast<char>(mask | static_cast<char>(n));
  } else if (lengthForm <= 1 && n <= 65535) {
    f += static_cast<char>(mask | 126);
    f += static_cast<char>(n >> 8);
    f += static_cast<char>(n);
  } else {
    f += static_cast<char>(mask | 127);
    for (int shift = 56; shift >= 0; shift -= 8) f += static_cast<char>(n >> shift);
  }
  const char k[4] = {static_cast<char>(key), static_cast<char>(key >> 8), static_cast<char>(key >> 16),
                     static_cast<char>(key >> 24)};
  if (masked) f.append(k, 4);
  for (size_t i = 0; i < payload.size(); ++i) f += masked ? static_cast<char>(payload[i] ^ k[i & 3]) : payload[i];
  return f;
}

std::string Letters(std::mt19937* rng, size_t n) {
  std::string s(n, 'a');
  for (char& c : s) c = static_cast<char>('a' + (*rng)() % 26);
  return s;
}

// Bytes with engine and debugger header words and frame-like bytes strewn among them.
std::string LookAlikes(std::mt19937* rng, size_t n) {
  static const char kWords[][4] = {{'\xDE', '\xC0', '\xAD', '\xDE'},
                                   {'\x0C', 0, 0, 0},
                                   {'\xDE', '\xC0', '\x11', '\xBE'},
                                   {'\x2C', 0, 0, 0}};
  std::string s;
  while (s.size() < n) {
    if ((*rng)() % 3 == 0) {
      s.append(kWords[(*rng)() % 4], 4);
    } else {
      s += static_cast<char>((*rng)() % 4 == 0 ? (*rng)() % 40 : (*rng)());
    }
  }
  s.resize(n);
  return s;
}

// Sends the bytes in pieces of random size, polling now and then between them.
void SendInPieces(RawPeer* peer, const std::string& wire, size_t largest, std::mt19937* rng,
                  const std::function<void(int)>& pollFor) {
  for (size_t at = 0; at < wire.size();) {
    const size_t n = std::min(wire.size() - at, static_cast<size_t>(1 + (*rng)() % largest));
    peer->Send(wire.substr(at, n));
    at += n;
    if ((*rng)() % 3 == 0) pollFor(1);
  }
}

TEST_F(NetTest, ARawWebSocketServerTakesEveryFrameFormAPeerMaySend) {
  std::mt19937 rng(1234);
  const int32_t server = Num(Call("network_create_server_raw", {6, 0, 4}));
  ASSERT_GE(server, 0);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    events.clear();
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    peer.Send(std::string(kUpgradeRequest));
    ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
    ASSERT_EQ(peer.Receive(2000, 12).compare(0, 12, "HTTP/1.1 101"), 0);
    std::string wire;
    std::vector<std::string> sent;
    for (int m = 0, messages = 1 + static_cast<int>(rng() % 10); m < messages; ++m) {
      const int parts = rng() % 3 == 0 ? 2 + static_cast<int>(rng() % 3) : 1;
      std::string whole;
      for (int p = 0; p < parts; ++p) {
        const std::string piece = Letters(&rng, 1 + rng() % (rng() % 6 == 0 ? 70000 : 300));
        whole += piece;
        const int opcode = p > 0 ? 0 : rng() % 2 == 0 ? 1 : 2;
        wire += Frame(opcode, p == parts - 1, piece, rng() % 2 == 0, rng(), static_cast<int>(rng() % 3));
        // Pings and pongs may come between the fragments of a message.
        if (rng() % 3 == 0) wire += Frame(rng() % 2 == 0 ? 9 : 10, true, Letters(&rng, rng() % 20), rng() % 2 == 0, rng(), 0);
      }
      sent.push_back(whole);
    }
    SendInPieces(&peer, wire, 3000, &rng, [this](int ms) { PollFor(ms); });
    ASSERT_TRUE(PollUntil([&] { return OfType(3).size() >= sent.size(); }, 10000)) << console.Debug();
    const std::vector<NetEvent> got = OfType(3);
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(got[i].Num("size"), static_cast<double>(sent[i].size())) << "message " << i;
      EXPECT_TRUE(got[i].Data() == sent[i]) << "message " << i;
    }
    peer.Close();
    ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
  }
}

// The reply comes in pieces among the packets behind it; packets of no bytes are packets too.
TEST_F(NetTest, AnEngineServerTakesEmptyAndLargePacketsBehindAHandshakeInPieces) {
  std::mt19937 rng(99);
  const int32_t server = Num(Call("network_create_server", {0, 0, 4}));
  ASSERT_GE(server, 0);
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    events.clear();
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    PollFor(20);
    ASSERT_EQ(peer.Receive(2000, kNet_GreetingSize).size(), static_cast<size_t>(kNet_GreetingSize));
    std::string wire(reinterpret_cast<const char*>(reply), kNet_ReplySize);
    std::vector<std::string> sent;
    for (int i = 0, n = 1 + static_cast<int>(rng() % 16); i < n; ++i) {
      sent.push_back(rng() % 4 == 0 ? "" : Letters(&rng, rng() % (rng() % 5 == 0 ? 100000 : 40)));
      wire += FramedText(sent.back());
    }
    SendInPieces(&peer, wire, 2000, &rng, [this](int ms) { PollFor(ms); });
    ASSERT_TRUE(PollUntil([&] { return OfType(3).size() >= sent.size(); }, 10000)) << console.Debug();
    ASSERT_EQ(OfType(1).size(), 1u);
    const std::vector<NetEvent> got = OfType(3);
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(got[i].bufferSize, static_cast<int32_t>(sent[i].size())) << "packet " << i;
      EXPECT_TRUE(got[i].Data() == sent[i]) << "packet " << i;
    }
    peer.Close();
    ASSERT_TRUE(PollUntil([this] { return !OfType(2).empty(); }));
  }
}

// Peers that send bytes made to look like headers and frames, then leave (some with a reset): every
// client they were goes with them, one that never finished its handshake without a word to the
// scripts, and each server still serves the next client as before.
TEST_F(NetTest, ServersOutliveStreamsOfLookAlikeBytes) {
  struct Kind {
    const char* what;
    const char* create;
    int32_t type;
  };
  const Kind kinds[] = {
      {"engine tcp", "network_create_server", 0},
      {"raw tcp", "network_create_server_raw", 0},
      {"raw websocket", "network_create_server_raw", 6},
      {"engine websocket", "network_create_server", 6},
  };
  std::mt19937 rng(7);
  uint8_t reply[kNet_ReplySize];
  Net_Reply(reply);
  const std::string replyBytes(reinterpret_cast<const char*>(reply), kNet_ReplySize);
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const bool engine = std::string(kind.create) == "network_create_server";
    const int32_t server = Num(Call(kind.create, {kind.type, 0, 4}));
    ASSERT_GE(server, 0);
    for (int round = 0; round < 12; ++round) {
      SCOPED_TRACE(round);
      events.clear();
      RawPeer peer(ServerPort(server));
      ASSERT_TRUE(peer.Connected());
      PollFor(5);
      std::string wire;
      bool greeted = false;  // the peer sends what completes its handshake first
      if (kind.type == 6 && rng() % 3 != 0) {
        wire = kUpgradeRequest;
        greeted = !engine;
        if (engine && rng() % 2 == 0) {
          wire += Frame(2, true, replyBytes, true, rng(), 0);
          greeted = true;
        }
        for (int f = 0; f < 5; ++f) {
          wire += Frame(static_cast<int>(rng() % 11), rng() % 2 == 0, LookAlikes(&rng, rng() % 200), rng() % 2 == 0,
                        rng(), static_cast<int>(rng() % 3));
        }
      } else if (kind.type == 0) {
        greeted = !engine;
        if (engine && rng() % 2 == 0) {
          wire = replyBytes;
          greeted = true;
        }
      }
      wire += LookAlikes(&rng, rng() % 5000);
      SendInPieces(&peer, wire, 700, &rng, [this](int ms) { PollFor(ms); });
      PollFor(10);
      if (rng() % 2 == 0) {
        peer.Reset();
      } else {
        peer.Close();
      }
      PollFor(20);
      for (int32_t i = 0; i < kNet_SocketTableSize; ++i) {
        EXPECT_EQ(SocketTable_Get(i)->inUse, i == server) << "entry " << i;
      }
      EXPECT_EQ(SocketTable_Get(server)->server->ClientCount(), 0);
      if (!greeted) {
        EXPECT_TRUE(OfType(1).empty());
        EXPECT_TRUE(OfType(3).empty());
      }
    }
    // The next client is served as the first would have been.
    events.clear();
    const int32_t client = Num(Call("network_create_socket", {kind.type}));
    const char* connect = engine ? "network_connect" : "network_connect_raw";
    ASSERT_EQ(Num(Call(connect, {client, "127.0.0.1", ServerPort(server)})), 0) << console.Debug();
    ASSERT_TRUE(PollUntil([this] { return !OfType(1).empty(); }));
    const int32_t buffer = BufferOf("after the storm");
    Call("network_send_packet", {client, buffer, 15});
    ASSERT_TRUE(PollUntil([this] { return !OfType(3).empty(); }));
    EXPECT_EQ(OfType(3)[0].Num("id"), OfType(1)[0].Num("socket"));
    EXPECT_EQ(OfType(3)[0].Data(), "after the storm");
    Call("network_destroy", {client});
    Call("network_destroy", {static_cast<int>(OfType(1)[0].Num("socket"))});
    Call("network_destroy", {server});
  }
}

}  // namespace hostile_peers_test
