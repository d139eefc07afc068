// Reliable UDP on loopback, on a fake clock: the checksum, duplicates and damaged or short
// datagrams, the resend timer, acknowledgements gathered for a second or sent at once when the
// window fills, acknowledgements that are not themselves acknowledged, the bounded peer table
// (records that make room, records that may not), gaps given up after a while (also for a peer
// that falls silent), the bound on held bytes, a sender's socket made again on its port, and a
// lossy, reordering proxy between two sockets through which every message arrives once and in
// order.
#include <string>
#include <utility>

#include "NetTestSupport.h"
#include "host/os/FakeClock.h"
#include "runner/Support/Timing.h"

namespace rely_test {

class RelyTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    clock.counter = 1000000;
    host::FakeClock_Install(&clock);
    Timing_Init();
    Rely_FreeAll();
  }
  void TearDown() override {
    NetTest::TearDown();
    host::FakeClock_Install(nullptr);
    Timing_Init();
  }
  void Advance(int64_t microseconds) { clock.counter += microseconds; }
  int32_t Udp() { return Num(Call("network_create_socket_ext", {1, 0})); }
  int32_t PortOf(int32_t socket) const { return SocketTable_Get(socket)->socket->m_port; }
  // Polls until nothing more arrives for a few milliseconds of wall time.
  void Settle() {
    size_t seen = events.size();
    for (int quiet = 0; quiet < 5;) {
      PollFor(2);
      quiet = events.size() == seen ? quiet + 1 : 0;
      seen = events.size();
    }
  }
  void SendRaw(int32_t from, int32_t to, const std::vector<uint8_t>& datagram) {
    const int32_t b = Buffer_Create(static_cast<int32_t>(datagram.size()), eBuffer_Fixed, 1);
    std::memcpy(Buffer_Get(b)->m_pData, datagram.data(), datagram.size());
    Call("network_send_udp_raw", {from, "127.0.0.1", PortOf(to), b, static_cast<int>(datagram.size())});
    Buffer_DeleteByIndex(b);
  }
  static std::vector<uint8_t> Packet(int32_t kind, uint32_t sequence, const std::string& payload) {
    std::vector<uint8_t> out(payload.size() + 12);
    Rely_BuildPacket(kind, sequence, reinterpret_cast<const uint8_t*>(payload.data()),
                     static_cast<int32_t>(payload.size()), out.data());
    if (kind == 0) out.resize(out.size() - 4);
    return out;
  }
  // A data packet straight into the layer, as from address:port to the socket.
  static void Arrive(int32_t socket, const char* address, int32_t port, uint32_t sequence, const std::string& payload,
                     RelySink* sink) {
    const std::vector<uint8_t> d = Packet(1, sequence, payload);
    Rely_Receive(socket, d.data(), static_cast<int32_t>(d.size()), address, port, sink);
  }
  // Fills the rest of the peer table with one-packet senders and lets them all go idle, their
  // acknowledgements sent.
  void FillWithIdlePeers() {
    class Ignore : public RelySink {
     public:
      void OnPayload(const uint8_t*, int32_t) override {}
    } ignore;
    for (int port = 1; Rely_PeerCount() < kRely_MaxPeers; ++port) Arrive(-1, "10.0.0.1", port, 1, "o", &ignore);
    Advance(2000000);
    Rely_PollTimers();
    Advance(kRely_PeerIdleUs + 1000000);
  }
  size_t Count(const std::string& text) const {
    const std::string& out = console.Debug();
    size_t n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  }
  host::FakeClock clock;
};

// Collects the payloads the layer hands on.
class RelyCollect : public RelySink {
 public:
  std::vector<std::string> got;
  void OnPayload(const uint8_t* d, int32_t n) override { got.emplace_back(d, d + n); }
};

TEST_F(RelyTest, SendReportsThePayloadBytesAndTheDatagramCarriesTheHeader) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, a});
  const int32_t buffer = BufferOf(std::string(100, 'r'));
  EXPECT_EQ(Num(Call("network_send_udp", {a, "localhost", PortOf(b), buffer, 100})), 100);
  Settle();
  // b is not reliable: it sees the whole 112-byte datagram, checksum first.
  ASSERT_EQ(OfType(3).size(), 1u);
  const NetEvent e = OfType(3)[0];
  ASSERT_EQ(e.Num("size"), 112);
  const std::vector<uint8_t> expected = Packet(1, 1, std::string(100, 'r'));
  EXPECT_EQ(e.data, expected);
  EXPECT_EQ(Rely_PendingCount(), 1);
}

// A send that fails (here a datagram too large to go) leaves no gap in the numbering: the next
// message reaches the peer at once, not after the peer has given up waiting for the failed one.
TEST_F(RelyTest, AFailedSendLeavesNoGapForTheNextOne) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, a});
  Call("network_set_config", {2, b});
  const int32_t tooLarge = Buffer_Create(70000, eBuffer_Fixed, 1);
  EXPECT_LT(Num(Call("network_send_udp", {a, "127.0.0.1", PortOf(b), tooLarge, 70000})), 0);
  EXPECT_EQ(Rely_PendingCount(), 0);
  const int32_t next = BufferOf("next");
  EXPECT_EQ(Num(Call("network_send_udp", {a, "127.0.0.1", PortOf(b), next, 4})), 4);
  Settle();
  ASSERT_EQ(OfType(3).size(), 1u) << console.Debug();
  EXPECT_EQ(OfType(3)[0].Data(), "next");
  EXPECT_EQ(console.Debug().find("never came"), std::string::npos) << console.Debug();
}

TEST_F(RelyTest, DuplicatesDamagedShortAndUnknownDatagramsNeverReachTheScripts) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, b});
  const std::string from = "127.0.0.1:" + std::to_string(PortOf(a));
  SendRaw(a, b, Packet(1, 1, "first"));
  SendRaw(a, b, Packet(1, 1, "first"));
  std::vector<uint8_t> damaged = Packet(1, 2, "second");
  damaged[14] ^= 0x01;
  SendRaw(a, b, damaged);
  SendRaw(a, b, {1, 2, 3});
  std::vector<uint8_t> shortData = Packet(1, 3, "");
  shortData.resize(10);
  SendRaw(a, b, shortData);
  SendRaw(a, b, Packet(7, 3, "odd"));
  SendRaw(a, b, Packet(0, 0, "plain"));
  Settle();
  ASSERT_EQ(OfType(3).size(), 2u);
  EXPECT_EQ(OfType(3)[0].Data(), "first");
  EXPECT_EQ(OfType(3)[1].Data(), "plain");
  const std::string& out = console.Debug();
  EXPECT_NE(out.find("Already received packet 1 from " + from + "\n"), std::string::npos);
  EXPECT_NE(out.find("RELY: crc on incoming packet from " + from + " does not match, discarding!\n"),
            std::string::npos);
  EXPECT_NE(out.find("RELY: malformed packet from " + from + " (too short).  discarding!\n"), std::string::npos);
  EXPECT_NE(out.find("RELY: malformed packet from " + from + " (unknown type).  discarding!\n"), std::string::npos);
}

TEST_F(RelyTest, ResendsEveryThreeSecondsUntilAcknowledged) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, a});
  const int32_t buffer = BufferOf("again");
  Call("network_send_udp", {a, "127.0.0.1", PortOf(b), buffer, 5});
  Settle();
  ASSERT_EQ(OfType(3).size(), 1u);
  Advance(2900000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 1u);
  Advance(200000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 2u);
  Advance(3100000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 3u);
  // One acknowledgement from b ends it.
  uint8_t list[4];
  Net_WriteU32(list, 1);
  SendRaw(b, a, Packet(2, 0, std::string(reinterpret_cast<char*>(list), 4)));
  Settle();
  EXPECT_EQ(Rely_PendingCount(), 0);
  Advance(10000000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 3u);
}

TEST_F(RelyTest, AcknowledgementsAreGatheredForASecondOrSentWhenTheWindowFills) {
  const int32_t a = Udp(), b = Udp();
  // A socket's port becomes that of the last sender it heard: b's own port is taken now.
  const int32_t portB = PortOf(b);
  Call("network_set_config", {2, b});
  const int32_t buffer = BufferOf("m");
  // a is not reliable, so the acknowledgement packets reach it as plain data.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Rely_SendData(a, "127.0.0.1", portB, buffer, 1), 1);
  Settle();
  EXPECT_EQ(OfType(3).size(), 10u);
  Advance(900000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 10u);  // not yet
  Advance(200000);
  Settle();
  ASSERT_EQ(OfType(3).size(), 11u);
  const NetEvent ack = OfType(3)[10];
  EXPECT_EQ(ack.Num("id"), a);
  ASSERT_EQ(ack.data.size(), 12u + 40u);
  EXPECT_EQ(ack.data[4], 2);
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(Net_ReadU32(ack.data.data() + 12 + i * 4), i + 1);

  // 254 unacknowledged packets are acknowledged at once, with no time passing.
  events.clear();
  for (int i = 0; i < 254; ++i) {
    Rely_SendData(a, "127.0.0.1", portB, buffer, 1);
    if (i % 40 == 39) PollFor(2);  // within the socket's receive buffer
  }
  Settle();
  ASSERT_EQ(OfType(3).size(), 255u);
  const NetEvent full = OfType(3)[254];
  ASSERT_EQ(full.data.size(), 12u + 254u * 4u);
  EXPECT_EQ(Net_ReadU32(full.data.data() + 12), 11u);
  EXPECT_EQ(Net_ReadU32(full.data.data() + 12 + 253 * 4), 264u);
}

TEST_F(RelyTest, AcknowledgementsAreNotThemselvesAcknowledged) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, a});
  Call("network_set_config", {2, b});
  const int32_t buffer = BufferOf("x");
  for (int i = 0; i < 3; ++i) Call("network_send_udp", {a, "127.0.0.1", PortOf(b), buffer, 1});
  Settle();
  EXPECT_EQ(OfType(3).size(), 3u);
  for (int i = 0; i < 20; ++i) {
    Advance(700000);
    Settle();
  }
  EXPECT_EQ(Rely_PendingCount(), 0);
  EXPECT_EQ(OfType(3).size(), 3u);
  // Nothing is left to say: no acknowledgement of an acknowledgement goes back and forth.
  const std::string before = console.Debug();
  Advance(5000000);
  Settle();
  EXPECT_EQ(console.Debug(), before);
}

TEST_F(RelyTest, ThePeerTableIsBounded) {
  class Sink : public RelySink {
   public:
    int count = 0;
    void OnPayload(const uint8_t*, int32_t) override { ++count; }
  } sink;
  const std::vector<uint8_t> packet = Packet(1, 1, "p");
  for (int port = 1; port <= kRely_MaxPeers + 50; ++port) {
    Rely_Receive(-1, packet.data(), static_cast<int32_t>(packet.size()), "10.0.0.1", port, &sink);
  }
  EXPECT_EQ(Rely_PeerCount(), kRely_MaxPeers);
  EXPECT_EQ(sink.count, kRely_MaxPeers);
  EXPECT_NE(console.Debug().find("RELY: too many peers, packet from 10.0.0.1:257 discarded!\n"), std::string::npos);
  // Peers long idle (and fully acknowledged) make room.
  Rely_PollTimers();
  Advance(2000000);
  Rely_PollTimers();  // their acknowledgements go out (to nowhere: socket -1)
  Advance(kRely_PeerIdleUs);
  Rely_Receive(-1, packet.data(), static_cast<int32_t>(packet.size()), "10.0.0.2", 1, &sink);
  EXPECT_EQ(sink.count, kRely_MaxPeers + 1);
  EXPECT_EQ(Rely_PeerCount(), kRely_MaxPeers);
}

TEST_F(RelyTest, APeerWhoseRecordMadeRoomCarriesOnWithItsLaterNumbers) {
  RelyCollect sink;
  for (uint32_t s = 1; s <= 3; ++s) Arrive(-1, "10.0.0.9", 9, s, "x" + std::to_string(s), &sink);
  ASSERT_EQ(sink.got.size(), 3u);
  FillWithIdlePeers();
  // A new sender takes the record of the idlest peer, the first one.
  Arrive(-1, "10.0.0.2", 1, 1, "new", &sink);
  ASSERT_EQ(sink.got.size(), 4u);
  // The first goes on from 4 to a fresh record: held while 1 to 3 seem missing.
  Arrive(-1, "10.0.0.9", 9, 4, "x4", &sink);
  Arrive(-1, "10.0.0.9", 9, 5, "x5", &sink);
  EXPECT_EQ(sink.got.size(), 4u);
  // Long after, its next packet finds the gap given up: everything goes on in order.
  Advance(kRely_GapGiveUpUs + 1000000);
  Arrive(-1, "10.0.0.9", 9, 6, "x6", &sink);
  ASSERT_EQ(sink.got.size(), 7u);
  EXPECT_EQ(sink.got[4], "x4");
  EXPECT_EQ(sink.got[5], "x5");
  EXPECT_EQ(sink.got[6], "x6");
  EXPECT_EQ(Count("RELY: packets 1 to 3 from 10.0.0.9:9 never came, skipped.\n"), 1u);
  Arrive(-1, "10.0.0.9", 9, 7, "x7", &sink);
  ASSERT_EQ(sink.got.size(), 8u);
  EXPECT_EQ(sink.got[7], "x7");
}

// The same when the peer's numbers have run far past a ring's worth before its record made room:
// a fresh record holds them (and acknowledges them, so the repeats stop) until the gap is given up.
TEST_F(RelyTest, APeerWhoseRecordMadeRoomCarriesOnFarAheadOfAFreshRecord) {
  RelyCollect sink;
  constexpr uint32_t kBefore = 300;
  for (uint32_t s = 1; s <= kBefore; ++s) Arrive(-1, "10.0.0.9", 9, s, "x" + std::to_string(s), &sink);
  ASSERT_EQ(sink.got.size(), kBefore);
  FillWithIdlePeers();
  Arrive(-1, "10.0.0.2", 1, 1, "new", &sink);
  ASSERT_EQ(sink.got.size(), kBefore + 1);
  sink.got.clear();
  // Sent, then repeated every resend period while unacknowledged.
  for (int repeat = 0; repeat < 3; ++repeat) {
    Arrive(-1, "10.0.0.9", 9, kBefore + 1, "x301", &sink);
    Arrive(-1, "10.0.0.9", 9, kBefore + 2, "x302", &sink);
    Advance(kRely_ResendUs);
  }
  EXPECT_TRUE(sink.got.empty());
  EXPECT_EQ(Count("Already received packet 301 from 10.0.0.9:9\n"), 2u);
  Advance(kRely_GapGiveUpUs);
  Arrive(-1, "10.0.0.9", 9, kBefore + 3, "x303", &sink);
  const std::vector<std::string> expected = {"x301", "x302", "x303"};
  EXPECT_EQ(sink.got, expected);
  Arrive(-1, "10.0.0.9", 9, kBefore + 4, "x304", &sink);
  ASSERT_EQ(sink.got.size(), 4u);
  EXPECT_EQ(sink.got[3], "x304");
}

// A synchronous read in a script polls the servers from inside a data event; the payloads still
// due from the datagram being handed on keep their own sender.
TEST_F(RelyTest, PayloadsHandedOnTogetherKeepTheirSenderThroughANestedPoll) {
  const int32_t server = Num(Call("network_create_server", {1, 0, 4}));
  ASSERT_GE(server, 0);
  Call("network_set_config", {2, server});
  const int32_t a = Udp(), b = Udp();
  auto sendToServer = [&](int32_t from, const std::vector<uint8_t>& datagram) {
    const int32_t buffer = BufferOf(std::string(datagram.begin(), datagram.end()));
    Call("network_send_udp_raw",
         {from, "127.0.0.1", ServerPort(server), buffer, static_cast<int>(datagram.size())});
    Buffer_DeleteByIndex(buffer);
  };
  sendToServer(a, Packet(1, 2, "a2"));
  Settle();
  ASSERT_TRUE(OfType(3).empty());
  // The missing first brings the held second with it; another sender's datagram waits behind it.
  sendToServer(a, Packet(1, 1, "a1"));
  sendToServer(b, Packet(0, 0, "b"));
  bool nested = false;
  onEvent = [&nested](const NetEvent&) {
    if (nested) return;
    nested = true;
    Network_PollServers();
  };
  Settle();
  const std::vector<NetEvent> got = OfType(3);
  ASSERT_EQ(got.size(), 3u);
  const std::pair<std::string, int32_t> expected[] = {{"a1", PortOf(a)}, {"b", PortOf(b)}, {"a2", PortOf(a)}};
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].Data(), expected[i].first);
    EXPECT_EQ(got[i].Num("id"), server);
    EXPECT_EQ(got[i].Num("port"), expected[i].second);
    EXPECT_EQ(got[i].Text("ip"), "127.0.0.1");
  }
}

TEST_F(RelyTest, HeldPacketsDoNotPinThePeerTable) {
  RelyCollect sink;
  // Every record holds one packet, waiting for a first that never comes.
  for (int port = 1; port <= kRely_MaxPeers; ++port) Arrive(-1, "10.0.0.66", port, 2, "h", &sink);
  EXPECT_TRUE(sink.got.empty());
  Advance(2000000);
  Rely_PollTimers();
  Advance(600LL * 1000000);
  Rely_PollTimers();
  console.Clear();
  Arrive(-1, "10.0.0.7", 5000, 1, "honest", &sink);
  ASSERT_EQ(sink.got.size(), 1u);
  EXPECT_EQ(sink.got[0], "honest");
  EXPECT_EQ(Rely_PeerCount(), kRely_MaxPeers);
  EXPECT_EQ(Count("RELY: 1 held packets from 10.0.0.66:1 dropped with its idle record.\n"), 1u);
}

TEST_F(RelyTest, ARecordWeSentToKeepsOurNumbering) {
  const int32_t a = Udp(), b = Udp();
  const int32_t portA = PortOf(a), portB = PortOf(b);
  Call("network_set_config", {2, a});
  const int32_t buffer = BufferOf("s");
  ASSERT_EQ(Rely_SendData(a, "127.0.0.1", portB, buffer, 1), 1);
  Settle();
  ASSERT_EQ(OfType(3).size(), 1u);
  EXPECT_EQ(Net_ReadU32(OfType(3)[0].data.data() + 8), 1u);
  // b acknowledges it: nothing of ours waits on that record any more.
  uint8_t list[4];
  Net_WriteU32(list, 1);
  const std::vector<uint8_t> ack = Packet(2, 0, std::string(reinterpret_cast<char*>(list), 4));
  Rely_Receive(a, ack.data(), static_cast<int32_t>(ack.size()), "127.0.0.1", portB, nullptr);
  ASSERT_EQ(Rely_PendingCount(), 0);
  FillWithIdlePeers();
  RelyCollect sink;
  Arrive(-1, "10.0.0.2", 1, 1, "new", &sink);
  ASSERT_EQ(sink.got.size(), 1u);
  ASSERT_EQ(Rely_SendData(a, "127.0.0.1", portB, buffer, 1), 1);
  Settle();
  ASSERT_EQ(OfType(3).size(), 2u);
  EXPECT_EQ(Net_ReadU32(OfType(3)[1].data.data() + 8), 2u);
  EXPECT_EQ(OfType(3)[1].Num("port"), portA);
}

// A long-running sender meets many peers that come and go: the records of those it sent to make
// room once idle like any other, and a peer it meets again still gets its next number.
TEST_F(RelyTest, RecordsWeSentToMakeRoomOnceIdleAndKeepOurNumbering) {
  const int32_t a = Udp(), b = Udp();
  const int32_t portB = PortOf(b);
  Call("network_set_config", {2, a});
  const int32_t buffer = BufferOf("s");
  ASSERT_EQ(Rely_SendData(a, "127.0.0.1", portB, buffer, 1), 1);
  Settle();
  ASSERT_EQ(OfType(3).size(), 1u);
  uint8_t list[4];
  Net_WriteU32(list, 1);
  const std::vector<uint8_t> ack = Packet(2, 0, std::string(reinterpret_cast<char*>(list), 4));
  Rely_Receive(a, ack.data(), static_cast<int32_t>(ack.size()), "127.0.0.1", portB, nullptr);
  for (int port = 1; Rely_PeerCount() < kRely_MaxPeers; ++port) {
    ASSERT_EQ(Rely_SendData(a, "127.0.0.2", port, buffer, 1), 1);
  }
  Advance(kRely_PeerIdleUs + 1000000);
  RelyCollect sink;
  Arrive(a, "10.0.0.3", 5, 1, "new", &sink);
  EXPECT_EQ(sink.got, std::vector<std::string>{"new"});
  EXPECT_EQ(Rely_SendData(a, "127.0.0.2", 60000, buffer, 1), 1);
  ASSERT_EQ(Rely_SendData(a, "127.0.0.1", portB, buffer, 1), 1);
  Settle();
  ASSERT_EQ(OfType(3).size(), 2u);
  EXPECT_EQ(Net_ReadU32(OfType(3)[1].data.data() + 8), 2u);
  EXPECT_EQ(console.Debug().find("too many peers"), std::string::npos);
}

// A sender's socket made again keeps the receiver's record of it: on the same port its numbering
// goes on, so that its first packets are not taken for repeats (acknowledged, then dropped); on
// another port it is a new peer and starts again at 1.
TEST_F(RelyTest, ASocketMadeAgainGoesOnWithItsNumberingOnTheSamePort) {
  const int32_t b = Udp();
  const int32_t portB = PortOf(b);  // (a socket's port turns into its last sender's once it receives)
  Call("network_set_config", {2, b});
  int32_t a = Udp();
  const int32_t portA = PortOf(a);
  Call("network_set_config", {2, a});
  const int32_t before = BufferOf("before");
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Num(Call("network_send_udp", {a, "127.0.0.1", portB, before, 6})), 6);
  Settle();
  ASSERT_EQ(OfType(3).size(), 3u);
  // On another port a number that went on would leave the packet held as one far ahead.
  struct Case {
    const char* payload;
    bool samePort;
  };
  for (const Case& c : {Case{"again", true}, Case{"other", false}}) {
    SCOPED_TRACE(c.payload);
    Call("network_destroy", {a});
    a = Num(Call("network_create_socket_ext", {1, c.samePort ? portA : 0}));
    ASSERT_GE(a, 0);
    ASSERT_EQ(PortOf(a) == portA, c.samePort);
    Call("network_set_config", {2, a});
    const int32_t buffer = BufferOf(c.payload);
    events.clear();
    ASSERT_EQ(Num(Call("network_send_udp", {a, "127.0.0.1", portB, buffer, 5})), 5);
    Settle();
    ASSERT_EQ(OfType(3).size(), 1u) << console.Debug();
    EXPECT_EQ(OfType(3)[0].Num("id"), b);
    EXPECT_EQ(OfType(3)[0].Data(), c.payload);
    EXPECT_EQ(Count("Already received packet"), 0u);
  }
}

// A sender whose program started again numbers from 1 on the same address and port; the record of
// its first run must not take the new packets for repeats (acknowledged, so never sent again).
TEST_F(RelyTest, ASenderStartedAgainOnItsPortIsHeardFromItsFirstPacket) {
  RelyCollect sink;
  constexpr uint32_t kFirstRun = 300;
  for (uint32_t s = 1; s <= kFirstRun; ++s) Arrive(-1, "10.0.0.9", 9, s, "x" + std::to_string(s), &sink);
  ASSERT_EQ(sink.got.size(), kFirstRun);
  sink.got.clear();
  // A repeat still among the numbers lately seen stays a repeat.
  Arrive(-1, "10.0.0.9", 9, kFirstRun - 10, "old", &sink);
  EXPECT_TRUE(sink.got.empty());
  // The first run's last packet came (acknowledged) behind a gap that run never filled: it goes on
  // before the new run's.
  Arrive(-1, "10.0.0.9", 9, kFirstRun + 2, "last", &sink);
  EXPECT_TRUE(sink.got.empty());
  for (uint32_t s = 1; s <= 3; ++s) Arrive(-1, "10.0.0.9", 9, s, "again" + std::to_string(s), &sink);
  const std::vector<std::string> again = {"last", "again1", "again2", "again3"};
  EXPECT_EQ(sink.got, again);
  // The new run's own repeats are repeats.
  Arrive(-1, "10.0.0.9", 9, 2, "again2", &sink);
  EXPECT_EQ(sink.got, again);
  EXPECT_EQ(Count("Already received packet 2 from 10.0.0.9:9\n"), 1u);
}

// A sender started again after a run shorter than the ring: its new packet 1 is not the old run's
// packet 1 (a repeat would be that packet bit for bit), so its run is heard from its first packet.
TEST_F(RelyTest, ASenderStartedAgainAfterAShortRunIsHeardToo) {
  RelyCollect sink;
  for (uint32_t s = 1; s <= 5; ++s) Arrive(-1, "10.0.0.9", 9, s, "x" + std::to_string(s), &sink);
  // The old run's own repeat of packet 1 stays a repeat.
  Arrive(-1, "10.0.0.9", 9, 1, "x1", &sink);
  ASSERT_EQ(sink.got.size(), 5u);
  sink.got.clear();
  for (uint32_t s = 1; s <= 3; ++s) Arrive(-1, "10.0.0.9", 9, s, "again" + std::to_string(s), &sink);
  EXPECT_EQ(sink.got, (std::vector<std::string>{"again1", "again2", "again3"}));
  EXPECT_EQ(Count("RELY: 10.0.0.9:9 numbers its packets from 1 again.\n"), 1u) << console.Debug();
}

// A repeat of packet 1 (its acknowledgement was lost) that comes after more packets than the
// ring remembers is still a repeat of the running sender, not a sender started again: it is not
// handed on twice, and the packets after it go on at once.
TEST_F(RelyTest, ALateRepeatOfTheFirstPacketIsNoNewStart) {
  constexpr uint32_t kRun = 300;
  struct Case {
    int32_t port;
    int64_t silence;  // after the run, before packet 1 comes again
    std::vector<std::string> delivered;
    size_t newStarts;
  };
  // The same packet 1 after a silence longer than the sender repeats in is a new start.
  const Case cases[] = {
      {9, kRely_ResendUs, {"next"}, 0},
      {10, 3 * kRely_ResendUs, {"x1", "next"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    console.Clear();
    RelyCollect sink;
    for (uint32_t s = 1; s <= kRun; ++s) {
      Advance(10000);
      Arrive(-1, "10.0.0.9", c.port, s, "x" + std::to_string(s), &sink);
    }
    ASSERT_EQ(sink.got.size(), kRun);
    sink.got.clear();
    Advance(c.silence);
    Arrive(-1, "10.0.0.9", c.port, 1, "x1", &sink);
    Arrive(-1, "10.0.0.9", c.port, c.newStarts == 0 ? kRun + 1 : 2, "next", &sink);
    EXPECT_EQ(sink.got, c.delivered);
    EXPECT_EQ(Count("numbers its packets from 1 again"), c.newStarts) << console.Debug();
    EXPECT_EQ(Count("Already received packet 1 from"), 1 - c.newStarts);
  }
}

TEST_F(RelyTest, AGapOpenTooLongIsGivenUp) {
  constexpr int64_t kBound = kRely_GapGiveUpUs;
  struct Step {
    int64_t advance;
    uint32_t sequence;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> delivered;
    size_t givenUp;
  };
  const Case cases[] = {
      {"the missing one never comes; its late copy is a repeat",
       {{0, 1}, {0, 3}, {0, 4}, {kBound + 1000000, 5}, {0, 2}},
       {"1", "3", "4", "5"},
       1},
      {"at the bound the gap is still open", {{0, 1}, {0, 3}, {kBound, 4}, {0, 2}}, {"1", "2", "3", "4"}, 0},
      {"the missing one arriving late still fills its gap",
       {{0, 1}, {0, 3}, {kBound + 1000000, 2}},
       {"1", "2", "3"},
       0},
      {"a repeat of a held packet gives the gap up too", {{0, 1}, {0, 3}, {kBound + 1000000, 3}}, {"1", "3"}, 1},
      {"a later gap waits its own time",
       {{0, 1}, {0, 3}, {kBound - 10000000, 6}, {11000000, 7}, {0, 4}, {0, 5}},
       {"1", "3", "4", "5", "6", "7"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rely_FreeAll();
    console.Clear();
    RelyCollect sink;
    for (const Step& step : c.steps) {
      Advance(step.advance);
      Arrive(-1, "10.0.0.5", 7, step.sequence, std::to_string(step.sequence), &sink);
    }
    EXPECT_EQ(sink.got, c.delivered);
    EXPECT_EQ(Count(" never came, skipped.\n"), c.givenUp);
  }
}

// A peer that falls silent behind a gap still gets its held packets (acknowledged, so never sent
// again) to the scripts: the step's timers give the gap up once it is old enough.
TEST_F(RelyTest, HeldPacketsOfAPeerThatFallsSilentAreHandedOnOnceTheGapIsGivenUp) {
  struct Case {
    const char* name;
    std::vector<uint32_t> sent;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"a gap behind the first packet", {1, 3, 4}, {"1"}, {"1", "3", "4"}},
      {"a fresh record meeting a peer far into its numbering", {40}, {}, {"40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t a = Udp(), b = Udp();
    const int32_t portA = PortOf(a), portB = PortOf(b);
    Call("network_set_config", {2, b});
    events.clear();
    console.Clear();
    for (uint32_t sequence : c.sent) {
      const std::vector<uint8_t> d = Packet(1, sequence, std::to_string(sequence));
      const int32_t buffer = Buffer_Create(static_cast<int32_t>(d.size()), eBuffer_Fixed, 1);
      std::memcpy(Buffer_Get(buffer)->m_pData, d.data(), d.size());
      Call("network_send_udp_raw", {a, "127.0.0.1", portB, buffer, static_cast<int>(d.size())});
      Buffer_DeleteByIndex(buffer);
    }
    Settle();
    // (a, without the reliable layer, gets b's acknowledgements as data)
    const auto delivered = [this, b, portA] {
      std::vector<std::string> out;
      for (const NetEvent& e : OfType(3)) {
        if (e.Num("id") != b) continue;
        out.push_back(e.Data());
        EXPECT_EQ(e.Text("ip"), "127.0.0.1");
        EXPECT_EQ(e.Num("port"), portA);
      }
      return out;
    };
    EXPECT_EQ(delivered(), c.before);
    Advance(kRely_GapGiveUpUs - 1000000);
    Settle();
    EXPECT_EQ(delivered(), c.before);
    Advance(2000000);
    Settle();
    EXPECT_EQ(delivered(), c.after);
    EXPECT_EQ(Count(" never came, skipped.\n"), 1u);
    Call("network_destroy", {a});
    Call("network_destroy", {b});
  }
}

TEST_F(RelyTest, HeldBytesAreBoundedOverAllPeers) {
  const int32_t a = Udp(), b = Udp();
  const int32_t portB = PortOf(b);
  constexpr int32_t kPayload = 60000;
  const int32_t fit = static_cast<int32_t>(kRely_MaxHeldBytes / kPayload);
  auto payload = [](const std::string& tag) { return tag + std::string(kPayload - tag.size(), '.'); };
  RelyCollect first, second;
  // Peer one holds 200 packets, peer two (whose acknowledgements b sees) the rest that fit.
  for (uint32_t s = 2; s <= 201; ++s) Arrive(-1, "10.0.0.3", 1, s, payload("one " + std::to_string(s)), &first);
  const uint32_t last = static_cast<uint32_t>(fit - 200) + 1;
  for (uint32_t s = 2; s <= last; ++s) Arrive(a, "127.0.0.1", portB, s, payload("two " + std::to_string(s)), &second);
  // The next would pass the bound: neither held nor acknowledged, so not a repeat when sent again.
  Arrive(a, "127.0.0.1", portB, last + 1, payload("two " + std::to_string(last + 1)), &second);
  Arrive(a, "127.0.0.1", portB, last + 1, payload("two " + std::to_string(last + 1)), &second);
  EXPECT_EQ(Count("Already received packet"), 0u);
  Advance(kRely_AckDelayUs + 100000);
  Settle();
  std::vector<uint32_t> acked;
  for (const NetEvent& e : OfType(3)) {
    ASSERT_EQ(e.data[4], 2);
    for (size_t at = 12; at + 4 <= e.data.size(); at += 4) acked.push_back(Net_ReadU32(e.data.data() + at));
  }
  ASSERT_EQ(acked.size(), static_cast<size_t>(last - 1));
  for (uint32_t i = 0; i < acked.size(); ++i) EXPECT_EQ(acked[i], i + 2);
  // The missing first makes room; the repeat of the refused one is then taken.
  Arrive(a, "127.0.0.1", portB, 1, payload("two 1"), &second);
  Arrive(a, "127.0.0.1", portB, last + 1, payload("two " + std::to_string(last + 1)), &second);
  ASSERT_EQ(second.got.size(), static_cast<size_t>(last + 1));
  for (uint32_t s = 1; s <= last + 1; ++s) EXPECT_EQ(second.got[s - 1], payload("two " + std::to_string(s)));
  Arrive(-1, "10.0.0.3", 1, 1, payload("one 1"), &first);
  ASSERT_EQ(first.got.size(), 201u);
  for (uint32_t s = 1; s <= 201; ++s) EXPECT_EQ(first.got[s - 1], payload("one " + std::to_string(s)));
}

// A proxy between two sockets that drops and reorders datagrams in both directions.
class LossyProxy {
 public:
  LossyProxy() : towardsA_(Open()), towardsB_(Open()) {}
  ~LossyProxy() {
    host::closesocket(towardsA_.s);
    host::closesocket(towardsB_.s);
  }
  int32_t PortForA() const { return towardsA_.port; }
  void SetB(int32_t port) { bPort_ = port; }
  // Moves whatever waits, with losses and swaps decided by a fixed sequence.
  void Pump() {
    Move(towardsA_, towardsB_, bPort_, &aPort_, &heldToB_);
    Move(towardsB_, towardsA_, aPort_, nullptr, &heldToA_);
  }
  int dropped = 0, swapped = 0;

 private:
  struct End {
    host::SOCKET s;
    int32_t port;
  };
  static End Open() {
    End e{host::WsSocket(host::WS_AF_INET, host::WS_SOCK_DGRAM, host::WS_IPPROTO_UDP), 0};
    host::WsAddressIn any{};
    any.family = host::WS_AF_INET;
    any.address = 0x0100007Fu;
    host::WsBind(e.s, &any);
    uint32_t on = 1;
    host::ioctlsocket(e.s, host::WS_FIONBIO, &on);
    host::WsAddressIn bound{};
    host::WsGetSockName(e.s, &bound);
    e.port = host::WsNetToHostShort(bound.port);
    return e;
  }
  uint32_t Next() {
    seed_ = seed_ * 1103515245u + 12345u;
    return (seed_ >> 16) % 100;
  }
  void SendTo(const End& out, int32_t port, const std::vector<uint8_t>& d) {
    host::WsAddressIn to{};
    to.family = host::WS_AF_INET;
    to.address = 0x0100007Fu;
    to.port = host::WsHostToNetShort(static_cast<uint16_t>(port));
    host::WsSendTo(out.s, d.data(), static_cast<int>(d.size()), 0, &to);
  }
  void Move(const End& in, const End& out, int32_t toPort, int32_t* learnFrom, std::vector<std::vector<uint8_t>>* held) {
    uint8_t buffer[70000];
    for (;;) {
      host::WsAddressIn from{};
      const int n = host::WsRecvFrom(in.s, buffer, sizeof buffer, 0, &from);
      if (n <= 0) break;
      if (learnFrom != nullptr) *learnFrom = host::WsNetToHostShort(from.port);
      std::vector<uint8_t> d(buffer, buffer + n);
      const uint32_t roll = Next();
      if (roll < 30) {
        ++dropped;
        continue;
      }
      if (roll < 55 && held->size() < 3) {
        held->push_back(std::move(d));  // goes out after a later one
        ++swapped;
        continue;
      }
      SendTo(out, toPort, d);
      for (const std::vector<uint8_t>& h : *held) SendTo(out, toPort, h);
      held->clear();
    }
  }
  End towardsA_, towardsB_;
  int32_t aPort_ = 0, bPort_ = 0;
  std::vector<std::vector<uint8_t>> heldToB_, heldToA_;
  uint32_t seed_ = 20261217u;
};

TEST_F(RelyTest, ALossyReorderingLinkDeliversEveryMessageOnceInOrder) {
  const int32_t a = Udp(), b = Udp();
  Call("network_set_config", {2, a});
  Call("network_set_config", {2, b});
  LossyProxy proxy;
  proxy.SetB(PortOf(b));
  constexpr int kMessages = 60;
  int sent = 0;
  for (int round = 0; round < 400 && (OfType(3).size() < kMessages || Rely_PendingCount() > 0); ++round) {
    if (sent < kMessages) {
      // A few messages per step, as a game would send them.
      for (int k = 0; k < 3 && sent < kMessages; ++k, ++sent) {
        const int32_t buffer = BufferOf("message " + std::to_string(sent));
        Call("network_send_udp", {a, "127.0.0.1", proxy.PortForA(), buffer, 8 + (sent >= 10) + 1});
        Buffer_DeleteByIndex(buffer);
      }
    }
    for (int i = 0; i < 3; ++i) {
      PollFor(1);
      proxy.Pump();
    }
    Advance(250000);
  }
  EXPECT_GT(proxy.dropped, 0);
  EXPECT_GT(proxy.swapped, 0);
  const std::vector<NetEvent> got = OfType(3);
  ASSERT_EQ(got.size(), static_cast<size_t>(kMessages));
  for (int i = 0; i < kMessages; ++i) {
    EXPECT_EQ(got[i].Data(), "message " + std::to_string(i));
    EXPECT_EQ(got[i].Num("id"), b);
  }
  EXPECT_EQ(Rely_PendingCount(), 0);
  EXPECT_EQ(console.Debug().find(" never came, skipped.\n"), std::string::npos);
}

// A UDP server with reliable UDP on answers each client datagram from its data event: both ways
// the messages arrive once and in order, and once each side has acknowledged what it got (a second
// on) nothing waits to be sent again.
TEST_F(RelyTest, AReliableServerAndItsClientAcknowledgeEachOther) {
  const int32_t server = Num(Call("network_create_server", {1, 0, 4}));
  ASSERT_GE(server, 0);
  Call("network_set_config", {2, server});
  const int32_t client = Num(Call("network_create_socket", {1}));
  Call("network_set_config", {2, client});
  onEvent = [this, server](const NetEvent& e) {
    if (e.Num("type") != 3 || e.Num("id") != server) return;
    const std::string answer = "re:" + e.Data();
    const int32_t reply = BufferOf(answer);
    EXPECT_EQ(Num(Call("network_send_udp", {server, e.Text("ip").c_str(), static_cast<int>(e.Num("port")), reply,
                                            static_cast<int>(answer.size())})),
              static_cast<int>(answer.size()));
    Buffer_DeleteByIndex(reply);
  };
  for (int i = 0; i < 20; ++i) {
    const std::string message = "m" + std::to_string(i);
    const int32_t buffer = BufferOf(message);
    Call("network_send_udp", {client, "localhost", ServerPort(server), buffer, static_cast<int>(message.size())});
    Buffer_DeleteByIndex(buffer);
    if (i % 5 == 4) Settle();
  }
  Settle();
  EXPECT_EQ(Rely_PendingCount(), 40);
  Advance(kRely_AckDelayUs + 100000);
  Settle();
  std::vector<std::string> atServer, atClient;
  for (const NetEvent& e : OfType(3)) (e.Num("id") == server ? atServer : atClient).push_back(e.Data());
  ASSERT_EQ(atServer.size(), 20u);
  ASSERT_EQ(atClient.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(atServer[i], "m" + std::to_string(i));
    EXPECT_EQ(atClient[i], "re:m" + std::to_string(i));
  }
  EXPECT_EQ(Rely_PendingCount(), 0);
  // Nothing is repeated later either.
  Advance(kRely_ResendUs + 100000);
  Settle();
  EXPECT_EQ(OfType(3).size(), 40u);
}

}  // namespace rely_test
