#pragma once
// WebSocket (RFC 6455) as the runner speaks it: binary frames out, frame decoding with
// fragments, ping answers and close notices in, the client's upgrade request, the server's
// reading of that request and the accept value. Pure byte work, no sockets: the socket layer
// feeds it what it read.
#include <cstdint>
#include <string>
#include <vector>

#include "runner/Networking/NetFraming.h"

constexpr int32_t kWs_OpContinuation = 0;
constexpr int32_t kWs_OpText = 1;
constexpr int32_t kWs_OpBinary = 2;
constexpr int32_t kWs_OpClose = 8;
constexpr int32_t kWs_OpPing = 9;
constexpr int32_t kWs_OpPong = 10;

// One frame: FIN set, the opcode, the length in its 7-, 16- or 64-bit form and, when masked, the
// key (least significant byte first) followed by the masked payload. With withHeader the payload
// is the 12-byte engine header followed by the data.
std::vector<uint8_t> Ws_EncodeFrame(const uint8_t* data, int32_t length, bool withHeader, int32_t opcode, bool masked,
                                    uint32_t maskKey);

// What the decoder hands on.
class WsFrameSink {
 public:
  virtual ~WsFrameSink() = default;
  // A whole message (a final data frame, or the joined fragments).
  virtual void OnPayload(const uint8_t* data, int32_t length) = 0;
  // A ping's payload, to be answered with a pong.
  virtual void OnPing(const uint8_t* data, int32_t length) = 0;
  // A close frame: the status code, or -1 when the frame carried none.
  virtual void OnClose(int32_t code) = 0;
  // An opcode the runner does not know; bytesLeft counts from the frame's first byte.
  virtual void OnUnknownOpcode(int32_t opcode, int32_t firstByte, int32_t bytesLeft) = 0;
};

enum WsDecodeResult : int32_t {
  eWsDecode_Ok = 0,         // every whole frame handled; the rest waits in the accumulator
  eWsDecode_Stopped = 1,    // a close frame or an unknown opcode ended this batch
  eWsDecode_Oversized = 2,  // a frame or a message longer than kNet_MaxPacket: refused
};

struct WsDecoder {
  NetAccumulator pending;          // an incomplete frame
  std::vector<uint8_t> fragments;  // a message being joined from fragments
  bool inFragments = false;
  void Reset() {
    pending.clear();
    fragments.clear();
    inFragments = false;
  }
};

// Joins the left-over bytes with the new ones and decodes every whole frame. Masked payloads are
// unmasked; pings and pongs are skipped whole after OnPing. An error empties the decoder.
WsDecodeResult Ws_Decode(WsDecoder* decoder, const uint8_t* data, int32_t length, WsFrameSink* sink);

// The bytes still to come for the frame whose start waits in the decoder: 0 when none waits, -1
// while its head is not whole.
int64_t Ws_PendingFrameMissing(const WsDecoder& decoder);

// The bytes a frame header takes before a payload of n bytes from this side (2, 4 or 10; plus 4
// when masked).
int32_t Ws_HeaderSize(int64_t payloadLength, bool masked);

// The client's upgrade request for a 16-byte nonce.
std::string Ws_BuildUpgradeRequest(const uint8_t nonce[16]);
// The accept value for a key: base64 of the SHA-1 of the key followed by the protocol's GUID.
std::string Ws_AcceptValue(const std::string& key);
// The server's 101 reply for an accept value.
std::string Ws_BuildUpgradeReply(const std::string& accept);

// Reads an upgrade request (the bytes the client sent first). True with the key; false with the
// reason text of the failure.
bool Ws_ParseUpgradeRequest(const uint8_t* data, int32_t length, std::string* key, std::string* reason);
// The end of an HTTP head: the offset just past the first "\r\n\r\n", or -1.
int32_t Ws_HeadEnd(const uint8_t* data, int32_t length);
