#include "runner/Networking/WebSocket.h"

#include <cstring>

#include "runner/Base/Base64.h"
#include "runner/Base/Sha1.h"

namespace {

constexpr const char* kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

}  // namespace

int32_t Ws_HeaderSize(int64_t payloadLength, bool masked) {
  const int32_t base = payloadLength <= 125 ? 2 : payloadLength <= 65535 ? 4 : 10;
  return base + (masked ? 4 : 0);
}

int64_t Ws_PendingFrameMissing(const WsDecoder& decoder) {
  const std::vector<uint8_t>& frame = decoder.pending.bytes;
  const int64_t have = static_cast<int64_t>(frame.size());
  if (have == 0) return 0;
  if (have < 2) return -1;
  int64_t payloadLength = frame[1] & 0x7F;
  int64_t headerSize = 2;
  if (payloadLength == 126) {
    headerSize = 4;
    if (have < headerSize) return -1;
    payloadLength = (int64_t{frame[2]} << 8) | frame[3];
  } else if (payloadLength == 127) {
    headerSize = 10;
    if (have < headerSize) return -1;
    uint64_t wide = 0;
    for (int i = 0; i < 8; ++i) wide = (wide << 8) | frame[2 + i];
    // Longer than any frame taken: the decoder refuses it once more bytes come.
    payloadLength = wide > static_cast<uint64_t>(kNet_MaxPacket) ? kNet_MaxPacket : static_cast<int64_t>(wide);
  }
  if ((frame[1] & 0x80) != 0) headerSize += 4;
  const int64_t missing = headerSize + payloadLength - have;
  return missing > 0 ? missing : 1;
}

std::vector<uint8_t> Ws_EncodeFrame(const uint8_t* data, int32_t length, bool withHeader, int32_t opcode, bool masked,
                                    uint32_t maskKey) {
  if (length < 0) length = 0;
  const int64_t payload = int64_t{length} + (withHeader ? kNet_PacketHeaderSize : 0);
  std::vector<uint8_t> frame;
  frame.reserve(static_cast<size_t>(payload + Ws_HeaderSize(payload, masked)));
  frame.push_back(static_cast<uint8_t>(0x80 | (opcode & 0x0F)));
  const uint8_t maskBit = masked ? 0x80 : 0x00;
  if (payload <= 125) {
    frame.push_back(static_cast<uint8_t>(maskBit | payload));
  } else if (payload <= 65535) {
    frame.push_back(static_cast<uint8_t>(maskBit | 126));
    frame.push_back(static_cast<uint8_t>(payload >> 8));
    frame.push_back(static_cast<uint8_t>(payload));
  } else {
    frame.push_back(static_cast<uint8_t>(maskBit | 127));
    for (int shift = 56; shift >= 0; shift -= 8) frame.push_back(static_cast<uint8_t>(payload >> shift));
  }
  uint8_t key[4] = {static_cast<uint8_t>(maskKey), static_cast<uint8_t>(maskKey >> 8),
                    static_cast<uint8_t>(maskKey >> 16), static_cast<uint8_t>(maskKey >> 24)};
  if (masked) frame.insert(frame.end(), key, key + 4);
  const size_t start = frame.size();
  if (withHeader) {
    uint8_t header[kNet_PacketHeaderSize];
    Net_WritePacketHeader(header, static_cast<uint32_t>(length));
    frame.insert(frame.end(), header, header + kNet_PacketHeaderSize);
  }
  if (length > 0 && data != nullptr) frame.insert(frame.end(), data, data + length);
  if (masked) {
    for (size_t i = start; i < frame.size(); ++i) frame[i] ^= key[(i - start) & 3];
  }
  return frame;
}

WsDecodeResult Ws_Decode(WsDecoder* decoder, const uint8_t* data, int32_t length, WsFrameSink* sink) {
  if (length < 0) length = 0;
  // The new bytes join the held ones where they lie: a frame arriving in many reads is not copied
  // again on each (payloads are unmasked in place, so even a batch of whole frames is copied once).
  std::vector<uint8_t>& work = decoder->pending.bytes;
  if (length > 0) work.insert(work.end(), data, data + length);
  const int64_t size = static_cast<int64_t>(work.size());
  int64_t pos = 0;
  while (pos < size) {
    uint8_t* frame = work.data() + pos;
    const int64_t left = size - pos;
    const int32_t opcode = frame[0] & 0x0F;
    const bool fin = (frame[0] & 0x80) != 0;
    const bool known = opcode == kWs_OpContinuation || opcode == kWs_OpText || opcode == kWs_OpBinary ||
                       opcode == kWs_OpClose || opcode == kWs_OpPing || opcode == kWs_OpPong;
    if (!known) {
      sink->OnUnknownOpcode(opcode, frame[0], static_cast<int32_t>(left));
      decoder->Reset();
      return eWsDecode_Stopped;
    }
    if (left < 2) break;
    const bool masked = (frame[1] & 0x80) != 0;
    int64_t payloadLength = frame[1] & 0x7F;
    int64_t headerSize = 2;
    if (payloadLength == 126) {
      if (left < 4) break;
      payloadLength = (int64_t{frame[2]} << 8) | frame[3];
      headerSize = 4;
    } else if (payloadLength == 127) {
      if (left < 10) break;
      uint64_t wide = 0;
      for (int i = 0; i < 8; ++i) wide = (wide << 8) | frame[2 + i];
      if (wide > static_cast<uint64_t>(kNet_MaxPacket)) {
        decoder->Reset();
        return eWsDecode_Oversized;
      }
      payloadLength = static_cast<int64_t>(wide);
      headerSize = 10;
    }
    if (payloadLength > kNet_MaxPacket) {
      decoder->Reset();
      return eWsDecode_Oversized;
    }
    const int64_t keyOffset = headerSize;
    if (masked) headerSize += 4;
    if (left < headerSize + payloadLength) break;
    uint8_t* payload = frame + headerSize;
    if (masked) {
      const uint8_t* key = frame + keyOffset;
      for (int64_t i = 0; i < payloadLength; ++i) payload[i] ^= key[i & 3];
    }
    const int32_t n = static_cast<int32_t>(payloadLength);
    pos += headerSize + payloadLength;
    if (opcode == kWs_OpClose) {
      sink->OnClose(n >= 2 ? (payload[0] << 8) | payload[1] : -1);
      decoder->Reset();
      return eWsDecode_Stopped;
    }
    if (opcode == kWs_OpPing) {
      sink->OnPing(payload, n);
      continue;
    }
    if (opcode == kWs_OpPong) continue;
    if (fin && opcode != kWs_OpContinuation) {
      sink->OnPayload(payload, n);
      continue;
    }
    if (opcode != kWs_OpContinuation || !decoder->inFragments) decoder->fragments.clear();
    if (static_cast<int64_t>(decoder->fragments.size()) + n > kNet_MaxPacket) {
      decoder->Reset();
      return eWsDecode_Oversized;
    }
    decoder->fragments.insert(decoder->fragments.end(), payload, payload + n);
    decoder->inFragments = true;
    if (fin) {
      std::vector<uint8_t> message;
      message.swap(decoder->fragments);
      decoder->inFragments = false;
      sink->OnPayload(message.data(), static_cast<int32_t>(message.size()));
    }
  }
  decoder->pending.Consume(static_cast<size_t>(pos));
  return eWsDecode_Ok;
}

std::string Ws_BuildUpgradeRequest(const uint8_t nonce[16]) {
  char key[32];
  Base64_Encode(nonce, 16, key);
  std::string request = "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ";
  request += key;
  request += "\r\nSec-WebSocket-Version: 13\r\n\r\n";
  return request;
}

std::string Ws_AcceptValue(const std::string& key) {
  Sha1Context context;
  Sha1_Init(&context);
  Sha1_Update(&context, key.data(), key.size());
  Sha1_Update(&context, kGuid, std::strlen(kGuid));
  Sha1_Final(&context);
  uint8_t digest[20];
  for (int i = 0; i < 5; ++i) {
    digest[i * 4] = static_cast<uint8_t>(context.state[i] >> 24);
    digest[i * 4 + 1] = static_cast<uint8_t>(context.state[i] >> 16);
    digest[i * 4 + 2] = static_cast<uint8_t>(context.state[i] >> 8);
    digest[i * 4 + 3] = static_cast<uint8_t>(context.state[i]);
  }
  char text[32];
  Base64_Encode(digest, 20, text);
  return text;
}

std::string Ws_BuildUpgradeReply(const std::string& accept) {
  return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Accept: " +
         accept + "\r\n\r\n";
}

int32_t Ws_HeadEnd(const uint8_t* data, int32_t length) {
  for (int32_t i = 0; i + 3 < length; ++i) {
    if (data[i] == '\r' && data[i + 1] == '\n' && data[i + 2] == '\r' && data[i + 3] == '\n') return i + 4;
  }
  return -1;
}

bool Ws_ParseUpgradeRequest(const uint8_t* data, int32_t length, std::string* key, std::string* reason) {
  if (length < 4 || std::memcmp(data, "GET", 3) != 0) {
    *reason = "first packet isn't a HTTP request";
    return false;
  }
  bool haveUpgrade = false, haveConnection = false, haveKey = false;
  int32_t pos = 0;
  while (pos < length) {
    int32_t end = pos;
    while (end < length && data[end] != '\r' && data[end] != '\n') ++end;
    const std::string line(reinterpret_cast<const char*>(data + pos), static_cast<size_t>(end - pos));
    // A line ends at CR or LF; CR LF counts once.
    pos = end;
    if (pos < length && data[pos] == '\r') {
      ++pos;
      if (pos < length && data[pos] == '\n') ++pos;
    } else if (pos < length && data[pos] == '\n') {
      ++pos;
    }
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    if (colon == 7 && line.compare(0, 7, "Upgrade") == 0) {
      if (value.compare(0, 9, "websocket") != 0) {
        *reason = "'Upgrade' is not 'websocket'";
        return false;
      }
      haveUpgrade = true;
    } else if (colon == 10 && line.compare(0, 10, "Connection") == 0) {
      if (value.find("Upgrade") == std::string::npos) {
        *reason = "'Connection' does not contain 'Upgrade'";
        return false;
      }
      haveConnection = true;
    } else if (colon == 17 && line.compare(0, 17, "Sec-WebSocket-Key") == 0) {
      *key = value;
      haveKey = true;
    }
  }
  if (!haveKey) {
    *reason = "'Sec-WebSocket-Key' was not sent";
    return false;
  }
  if (!haveConnection) {
    *reason = "'Connection' was not sent";
    return false;
  }
  if (!haveUpgrade) {
    *reason = "'Upgrade' was not sent";
    return false;
  }
  return true;
}
