// Feeds arbitrary bytes, cut into reads at arbitrary places, to the network's parsers: the
// engine framing, the WebSocket frame decoder, the server's reading of the upgrade request and
// the reliable-UDP receive path. Every length in the input is the peer's to choose.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "runner/Networking/NetFraming.h"
#include "runner/Networking/Rely.h"
#include "runner/Networking/WebSocket.h"

namespace {

class Packets : public NetPacketSink {
 public:
  size_t total = 0;
  void OnPacket(const uint8_t* data, int32_t length) override {
    if (length > 0) total += data[0] + data[length - 1];
  }
};

class Frames : public WsFrameSink {
 public:
  size_t total = 0;
  void OnPayload(const uint8_t* data, int32_t length) override {
    if (length > 0) total += data[0] + data[length - 1];
  }
  void OnPing(const uint8_t* data, int32_t length) override {
    if (length > 0) total += data[length - 1];
  }
  void OnClose(int32_t code) override { total += static_cast<size_t>(code); }
  void OnUnknownOpcode(int32_t, int32_t, int32_t) override {}
};

class Rely : public RelySink {
 public:
  size_t total = 0;
  void OnPayload(const uint8_t* data, int32_t length) override {
    if (length > 0) total += data[0] + data[length - 1];
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  if (size < 2 || size > (1u << 20)) return 0;
  // The first byte sets the read size: the same bytes arrive in reads of 1 to 256 bytes.
  const size_t step = static_cast<size_t>(data[0]) + 1;
  const uint8_t* body = data + 1;
  const size_t length = size - 1;

  NetAccumulator accumulator;
  Packets packets;
  WsDecoder decoder;
  Frames frames;
  bool framingOpen = true, wsOpen = true;
  for (size_t at = 0; at < length; at += step) {
    const int32_t n = static_cast<int32_t>(std::min(step, length - at));
    if (framingOpen && Net_SplitPackets(&accumulator, body + at, n, &packets) != eNetSplit_Ok) framingOpen = false;
    if (wsOpen && Ws_Decode(&decoder, body + at, n, &frames) == eWsDecode_Oversized) wsOpen = false;
  }

  std::string key, reason;
  const int32_t whole = static_cast<int32_t>(length);
  const int32_t head = Ws_HeadEnd(body, whole);
  Ws_ParseUpgradeRequest(body, head >= 0 ? head : whole, &key, &reason);
  if (!key.empty()) Ws_AcceptValue(key);

  // Socket index -1: nothing is sent back, the parsing and ordering still run.
  Rely rely;
  Rely_Receive(-1, body, whole, "127.0.0.1", 9, &rely);
  if (length >= 4) {
    // The same datagram with a correct checksum, so that the kinds and sequence numbers are reached.
    if (length >= 12) {
      const int32_t kind = body[4] % 3;
      const int32_t payload = static_cast<int32_t>(length - 12);
      std::vector<uint8_t> fixed(static_cast<size_t>(payload) + 12);
      Rely_BuildPacket(kind, Net_ReadU32(body + 8) % 512, body + 12, payload, fixed.data());
      if (kind == 0) fixed.resize(fixed.size() - 4);
      Rely_Receive(-1, fixed.data(), static_cast<int32_t>(fixed.size()), "127.0.0.1", 9, &rely);
    }
  }
  if (Rely_PeerCount() > 64) Rely_FreeAll();
  return static_cast<int>((packets.total + frames.total + rely.total) & 0);
}
