// The engine framing on streams: packets cut whole whatever the read boundaries, unframed bytes
// passed on as they came, and lengths from the peer bounded before anything is buffered.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runner/Networking/NetFraming.h"
#include "tests/runner/Networking/AccumulatorMoves.h"

namespace net_framing_test {

using Bytes = std::vector<uint8_t>;

class Collect : public NetPacketSink {
 public:
  std::vector<Bytes> packets;
  void OnPacket(const uint8_t* data, int32_t length) override { packets.emplace_back(data, data + length); }
};

Bytes Framed(const std::string& payload) {
  Bytes out(kNet_PacketHeaderSize);
  Net_WritePacketHeader(out.data(), static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

Bytes Join(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Feeds the stream in reads cut at the given offsets.
std::vector<Bytes> Split(const Bytes& stream, const std::vector<size_t>& cuts, NetSplitResult* last = nullptr) {
  NetAccumulator accumulator;
  Collect sink;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(stream.size());
  for (size_t end : ends) {
    const NetSplitResult r = Net_SplitPackets(&accumulator, stream.data() + from, static_cast<int32_t>(end - from), &sink);
    if (last != nullptr) *last = r;
    from = end;
  }
  return sink.packets;
}

TEST(NetFraming, PacketsComeOutWholeWhateverTheReadBoundaries) {
  const Bytes one = Framed("hello");
  const Bytes two = Framed("second packet");
  const Bytes stream = Join(one, two);
  struct Case {
    const char* what;
    std::vector<size_t> cuts;
  };
  const Case cases[] = {
      {"one read", {}},
      {"split inside the first payload", {14}},
      {"split inside the first header", {5}},
      {"split at the packet boundary", {one.size()}},
      {"a byte at a time", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<size_t> cuts = c.cuts;
    if (std::string(c.what) == "a byte at a time") {
      for (size_t i = 1; i < stream.size(); ++i) cuts.push_back(i);
    }
    const std::vector<Bytes> packets = Split(stream, cuts);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0], one);
    EXPECT_EQ(packets[1], two);
  }
}

TEST(NetFraming, UnframedBytesArePassedOnAsTheyCame) {
  const Bytes five = {'a', 'b', 'c', 'd', 'e'};
  std::vector<Bytes> packets = Split(five, {});
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0], five);
  // A long unframed read is one packet too, and so is a framed packet's unframed tail.
  const Bytes text(40, 'x');
  packets = Split(Join(Framed("p"), text), {});
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[1], text);
  // A short tail that starts like a header waits on a stream, but not at the end of a message.
  const Bytes headerStart = {0xDE, 0xC0};
  for (const bool messageEnds : {false, true}) {
    NetAccumulator accumulator;
    Collect sink;
    EXPECT_EQ(Net_SplitPackets(&accumulator, headerStart.data(), 2, &sink, messageEnds), eNetSplit_Ok);
    EXPECT_EQ(sink.packets.size(), messageEnds ? 1u : 0u);
    EXPECT_EQ(accumulator.length(), messageEnds ? 0 : 2);
  }
}

TEST(NetFraming, DebuggerPacketsAreCutByTheirTotal) {
  Bytes debug(50, 0);
  Net_WriteU32(debug.data(), kNet_DebugMagic);
  Net_WriteU32(debug.data() + 4, kNet_DebugHeaderSize);
  Net_WriteU32(debug.data() + 8, 50);
  const std::vector<Bytes> packets = Split(Join(debug, Framed("after")), {20});
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_EQ(packets[0], debug);
  EXPECT_EQ(packets[1], Framed("after"));
}

TEST(NetFraming, LengthsFromThePeerAreBoundedBeforeUse) {
  struct Case {
    const char* what;
    uint32_t magic;
    uint32_t headerSize;
    uint32_t length;
    NetSplitResult expected;
  };
  const Case cases[] = {
      {"engine header claiming 4 GB", kNet_PacketMagic, 12, 0xFFFFFFF0u, eNetSplit_Oversized},
      {"engine header just over the limit", kNet_PacketMagic, 12, kNet_MaxPacket - 11, eNetSplit_Oversized},
      {"debugger total over the limit", kNet_DebugMagic, 44, kNet_MaxPacket + 1, eNetSplit_Oversized},
      {"debugger total below its own header", kNet_DebugMagic, 44, 10, eNetSplit_Malformed},
      {"debugger total of zero", kNet_DebugMagic, 44, 0, eNetSplit_Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream(12);
    Net_WriteU32(stream.data(), c.magic);
    Net_WriteU32(stream.data() + 4, c.headerSize);
    Net_WriteU32(stream.data() + 8, c.length);
    stream.resize(64, 7);
    NetAccumulator accumulator;
    Collect sink;
    EXPECT_EQ(Net_SplitPackets(&accumulator, stream.data(), static_cast<int32_t>(stream.size()), &sink), c.expected);
    EXPECT_TRUE(sink.packets.empty());
    EXPECT_EQ(accumulator.length(), 0);  // nothing kept from a refused stream
  }
}

TEST(NetFraming, AnIncompletePacketWaitsAtItsStatedSizeOnly) {
  const Bytes packet = Framed(std::string(1000, 'q'));
  NetAccumulator accumulator;
  Collect sink;
  EXPECT_EQ(Net_SplitPackets(&accumulator, packet.data(), 500, &sink), eNetSplit_Ok);
  EXPECT_TRUE(sink.packets.empty());
  EXPECT_EQ(accumulator.length(), 500);
  EXPECT_EQ(Net_SplitPackets(&accumulator, packet.data() + 500, static_cast<int32_t>(packet.size() - 500), &sink),
            eNetSplit_Ok);
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0], packet);
  EXPECT_EQ(accumulator.length(), 0);
}

// A large packet arriving in small reads is kept where it is while it grows: the bytes held are not
// copied again on each read (counted as the bytes held each time they lie in a new place).
TEST(NetFraming, APacketArrivingInSmallReadsIsNotCopiedAgainOnEachRead) {
  std::string payload(1 << 20, '\0');
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 13);
  const Bytes packet = Framed(payload);
  NetAccumulator accumulator;
  Collect sink;
  nettest::AccumulatorMoves moves;
  for (size_t from = 0; from < packet.size(); from += 1024) {
    const int32_t n = static_cast<int32_t>(std::min<size_t>(1024, packet.size() - from));
    ASSERT_EQ(Net_SplitPackets(&accumulator, packet.data() + from, n, &sink), eNetSplit_Ok);
    moves.Look(accumulator);
  }
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_TRUE(sink.packets[0] == packet);
  EXPECT_EQ(accumulator.length(), 0);
  EXPECT_LE(moves.moved, static_cast<int64_t>(4 * packet.size()));
}

}  // namespace net_framing_test
