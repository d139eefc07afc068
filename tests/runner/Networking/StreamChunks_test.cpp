// A peer's stream cut into arbitrary chunks reaches a server's scripts packet by packet: over TCP
// the engine headers give the boundaries, over WebSocket the frames do, a message may come in
// fragments with pings between them, and reads never line up with either.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "runner/Networking/WebSocket.h"

namespace stream_chunks_test {

using Frame = std::vector<uint8_t>;

Frame ClientFrame(const std::string& bytes, size_t from, size_t count, int32_t opcode, bool fin, uint32_t key) {
  Frame f = Ws_EncodeFrame(reinterpret_cast<const uint8_t*>(bytes.data()) + from, static_cast<int32_t>(count), false,
                           opcode, true, key);
  if (!fin) f[0] &= 0x7F;
  return f;
}

// What a client sends for the packets: framed, and on WebSocket some split over two fragments.
std::string Wire(const std::vector<std::string>& payloads, bool webSocket, std::mt19937* rng) {
  std::string wire;
  for (const std::string& p : payloads) {
    const std::string framed = FramedText(p);
    if (!webSocket) {
      wire += framed;
      continue;
    }
    std::vector<Frame> frames;
    if ((*rng)() % 3 == 0) {
      const size_t cut = (*rng)() % framed.size();
      frames.push_back(ClientFrame(framed, 0, cut, kWs_OpBinary, false, (*rng)()));
      frames.push_back(ClientFrame("ping", 0, 4, kWs_OpPing, true, (*rng)()));
      frames.push_back(ClientFrame(framed, cut, framed.size() - cut, kWs_OpContinuation, true, (*rng)()));
    } else {
      frames.push_back(ClientFrame(framed, 0, framed.size(), kWs_OpBinary, true, (*rng)()));
    }
    for (const Frame& f : frames) wire.append(f.begin(), f.end());
  }
  return wire;
}

TEST_F(NetTest, AStreamInRandomChunksReachesTheServerPacketByPacket) {
  std::mt19937 rng(56);
  for (const int type : {0, 6}) {
    SCOPED_TRACE(type == 0 ? "tcp" : "websocket");
    events.clear();
    const int32_t server = Num(Call("network_create_server_raw", {type, 0, 4}));
    ASSERT_GE(server, 0);
    RawPeer peer(ServerPort(server));
    ASSERT_TRUE(peer.Connected());
    if (type == 6) {
      peer.Send(std::string("GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"));
    }
    ASSERT_TRUE(PollUntil([this] { return OfType(1).size() == 1; }));
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
      std::string p(1 + rng() % 3000, '\0');
      for (char& c : p) c = static_cast<char>('a' + rng() % 26);
      sent.push_back(p);
    }
    const std::string wire = Wire(sent, type == 6, &rng);
    for (size_t pos = 0; pos < wire.size();) {
      const size_t n = std::min(wire.size() - pos, static_cast<size_t>(1 + rng() % 700));
      peer.Send(wire.substr(pos, n));
      pos += n;
      if (rng() % 2 != 0) PollFor(2);
    }
    ASSERT_TRUE(PollUntil([&] { return OfType(3).size() >= sent.size(); }, 8000)) << OfType(3).size();
    const std::vector<NetEvent> got = OfType(3);
    ASSERT_EQ(got.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(got[i].Data(), sent[i]) << "packet " << i;
    Call("network_destroy", {server});
  }
}

}  // namespace stream_chunks_test
