// WebSocket byte work: the accept value against RFC 6455's example, frames in the three length
// forms with and without masking, decoding of fragments, pings, close frames and bad lengths, and
// the server's reading of the upgrade request.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "runner/Networking/WebSocket.h"
#include "tests/runner/Networking/AccumulatorMoves.h"

namespace web_socket_test {

using Bytes = std::vector<uint8_t>;

// Records what the decoder reports, so a test can compare it once Ws_Decode has returned. The
// frame tests build bytes with Ws_EncodeFrame, or with Frame when the first byte matters, and pass
// them to Ws_Decode in stream order. The WsDecoder carries unfinished bytes and half-joined
// messages from call to call, so each case or round starts with a fresh decoder and a fresh
// record. The upgrade tests use neither: they pass text through the request, accept-value and
// reply functions.
class FrameRecord : public WsFrameSink {
 public:
  std::vector<Bytes> payloads, pings;
  std::vector<int32_t> closes;
  std::vector<std::string> unknown;
  // The bytes are copied out, so the record does not depend on the decoder's buffer after the
  // callback returns.
  void OnPayload(const uint8_t* data, int32_t length) override { payloads.emplace_back(data, data + length); }
  void OnPing(const uint8_t* data, int32_t length) override { pings.emplace_back(data, data + length); }
  void OnClose(int32_t code) override { closes.push_back(code); }
  // The three numbers go into one string, so a single comparison checks them all.
  void OnUnknownOpcode(int32_t opcode, int32_t first, int32_t left) override {
    unknown.push_back(std::to_string(opcode) + "/" + std::to_string(first) + "/" + std::to_string(left));
  }
};

Bytes Raw(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A frame with any first byte (FIN and opcode), unmasked.
Bytes Frame(uint8_t first, const Bytes& payload) {
  // The encoder works out the length bytes; the opcode given here does not matter because the
  // first byte is overwritten next. An empty payload passes length 0, and its data() may then be
  // null.
  Bytes f = Ws_EncodeFrame(payload.data(), static_cast<int32_t>(payload.size()), false, 0, false, 0);
  f[0] = first;
  return f;
}

TEST(WebSocket, AcceptValueOfTheRfcExample) {
  EXPECT_EQ(Ws_AcceptValue("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

TEST(WebSocket, MaskedClientFrameWithEngineHeader) {
  const Bytes data = Raw("0123456789");
  // All four key bytes differ, so a key written in the wrong byte order would show.
  const uint32_t key = 0xA1B2C3D4u;
  const Bytes frame = Ws_EncodeFrame(data.data(), 10, true, kWs_OpBinary, true, key);
  ASSERT_EQ(frame.size(), 2u + 4u + 12u + 10u);
  EXPECT_EQ(frame[0], 0x82);
  // The length covers the engine header as well as the data: 12 + 10 = 22. The top bit says that a
  // masking key follows.
  EXPECT_EQ(frame[1], 0x80 | 22);
  // The key is stored least significant byte first, and unmasking restores header and payload.
  const uint8_t k[4] = {0xD4, 0xC3, 0xB2, 0xA1};
  EXPECT_EQ(Bytes(frame.begin() + 2, frame.begin() + 6), Bytes(k, k + 4));
  Bytes clear(frame.begin() + 6, frame.end());
  // The key's cycle starts at the engine header's first byte, so data byte 0 is clear[12] and
  // meets k[0] again.
  for (size_t i = 0; i < clear.size(); ++i) clear[i] ^= k[i & 3];
  Bytes expected(12);
  // The engine header holds the data length, 10, and not the frame's 22.
  Net_WritePacketHeader(expected.data(), 10);
  expected.insert(expected.end(), data.begin(), data.end());
  EXPECT_EQ(clear, expected);
}

TEST(WebSocket, LengthForms) {
  struct Case {
    int32_t length;
    size_t header;
    uint8_t second;
  };
  // The lengths sit on both sides of each change of form: 125 is the last to fit in the second
  // byte, 65535 the last to fit in 16 bits. The header sizes are those without a masking key.
  const Case cases[] = {{0, 2, 0}, {125, 2, 125}, {126, 4, 126}, {200, 4, 126}, {65535, 4, 126}, {65536, 10, 127},
                        {70000, 10, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const Bytes payload(static_cast<size_t>(c.length), 0x5A);
    const Bytes frame = Ws_EncodeFrame(payload.data(), c.length, false, kWs_OpBinary, false, 0);
    ASSERT_EQ(frame.size(), c.header + static_cast<size_t>(c.length));
    EXPECT_EQ(frame[1], c.second);
    if (c.header == 4) {
      // The 16-bit length is stored high byte first: 200 is 0x00, 0xC8.
      EXPECT_EQ((frame[2] << 8) | frame[3], c.length);
    }
    if (c.header == 10) {
      uint64_t n = 0;
      // Eight bytes, high byte first: 65536 arrives as 0, 0, 0, 0, 0, 1, 0, 0.
      for (int i = 0; i < 8; ++i) n = (n << 8) | frame[2 + i];
      EXPECT_EQ(n, static_cast<uint64_t>(c.length));
    }
    // And back, masked or not, in one piece or byte by byte.
    for (bool masked : {false, true}) {
      const Bytes f = Ws_EncodeFrame(payload.data(), c.length, false, kWs_OpBinary, masked, 0x01020304u);
      WsDecoder decoder;
      FrameRecord sink;
      // Short frames go in one byte at a time, which cuts them at every place in the length, key
      // and payload. Long ones go in with one call. The step is never 0, since even an empty
      // payload has a 2-byte header.
      const size_t step = c.length < 300 ? 1 : f.size();
      for (size_t at = 0; at < f.size(); at += step) {
        const size_t n = std::min(step, f.size() - at);
        ASSERT_EQ(Ws_Decode(&decoder, f.data() + at, static_cast<int32_t>(n), &sink), eWsDecode_Ok);
      }
      // A frame of length 0 must still deliver one payload, an empty one.
      ASSERT_EQ(sink.payloads.size(), 1u);
      EXPECT_EQ(sink.payloads[0], payload);
    }
  }
}

TEST(WebSocket, FragmentsAreJoinedIntoOneMessage) {
  Bytes stream = Frame(0x02, Raw("frag-"));             // first, not final
  const Bytes middle = Frame(0x00, Raw("ment"));        // continuation, not final
  const Bytes last = Frame(0x80, Raw("ed"));            // final continuation
  const Bytes whole = Frame(0x82, Raw("whole"));        // a separate final frame
  stream.insert(stream.end(), middle.begin(), middle.end());
  const Bytes ping = Frame(0x89, Raw("ping!"));         // a control frame between fragments
  stream.insert(stream.end(), ping.begin(), ping.end());
  stream.insert(stream.end(), last.begin(), last.end());
  stream.insert(stream.end(), whole.begin(), whole.end());
  WsDecoder decoder;
  FrameRecord sink;
  // All five frames arrive in one call, so the decoder has to go on after each frame until the
  // buffer is used up.
  EXPECT_EQ(Ws_Decode(&decoder, stream.data(), static_cast<int32_t>(stream.size()), &sink), eWsDecode_Ok);
  ASSERT_EQ(sink.payloads.size(), 2u);
  EXPECT_EQ(sink.payloads[0], Raw("frag-mented"));
  EXPECT_EQ(sink.payloads[1], Raw("whole"));
  // The ping is reported by itself and neither ends nor joins the message that is half put
  // together around it.
  ASSERT_EQ(sink.pings.size(), 1u);
  EXPECT_EQ(sink.pings[0], Raw("ping!"));
}

TEST(WebSocket, CloseAndUnknownOpcodesStopTheBatch) {
  struct Case {
    const char* what;
    Bytes first;
    // The status is two bytes, high byte first: 0x03, 0xE8 is 3 * 256 + 232 = 1000. A close
    // without one is reported as -1; -2 marks a row that expects no close at all.
    int32_t close;
    std::string unknown;
  };
  const Case cases[] = {
      {"close without a status", Frame(0x88, {}), -1, ""},
      {"close with status 1000", Frame(0x88, {0x03, 0xE8, 'b', 'y', 'e'}), 1000, ""},
      {"reserved opcode 3", Frame(0x83, Raw("abc")), -2, "3/131/5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = c.first;
    const Bytes after = Frame(0x82, Raw("after"));
    // The valid frame behind the stopping one lies in the same buffer, so an empty payload list
    // proves that decoding did not go on to it.
    stream.insert(stream.end(), after.begin(), after.end());
    WsDecoder decoder;
    FrameRecord sink;
    EXPECT_EQ(Ws_Decode(&decoder, stream.data(), static_cast<int32_t>(stream.size()), &sink), eWsDecode_Stopped);
    EXPECT_TRUE(sink.payloads.empty());
    if (c.close != -2) {
      ASSERT_EQ(sink.closes.size(), 1u);
      EXPECT_EQ(sink.closes[0], c.close);
    } else {
      ASSERT_EQ(sink.unknown.size(), 1u);
      // opcode/first byte/bytes left: the reserved frame (5 bytes) plus the frame after it.
      EXPECT_EQ(sink.unknown[0], "3/131/" + std::to_string(5 + after.size()));
    }
  }
}

TEST(WebSocket, OversizedLengthsAreRefusedBeforeBuffering) {
  struct Case {
    const char* what;
    Bytes frame;
  };
  // 127 selects the 64-bit length form. Neither array holds any payload, so the refusal has to
  // come from the announced length alone.
  Bytes huge = {0x82, 127, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes over = {0x82, 127, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0x01};  // 16 MiB + 1
  const Case cases[] = {{"64-bit length with the top bit set", huge}, {"just over the limit", over}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WsDecoder decoder;
    FrameRecord sink;
    EXPECT_EQ(Ws_Decode(&decoder, c.frame.data(), static_cast<int32_t>(c.frame.size()), &sink), eWsDecode_Oversized);
    // Nothing of the refused frame stays behind in the decoder.
    EXPECT_EQ(decoder.pending.length(), 0);
  }
  // Fragments adding up past the limit are refused too.
  WsDecoder decoder;
  FrameRecord sink;
  const Bytes chunk(1 << 20, 1);
  // Neither this frame nor the continuations have the FIN bit, so the message never ends and the
  // decoder has to keep adding to it.
  Bytes first = Frame(0x02, chunk);
  EXPECT_EQ(Ws_Decode(&decoder, first.data(), static_cast<int32_t>(first.size()), &sink), eWsDecode_Ok);
  const Bytes more = Frame(0x00, chunk);
  WsDecodeResult r = eWsDecode_Ok;
  // Each round adds 1 MiB. After the first frame, the sixteenth continuation makes 17 MiB, so the
  // limit is passed well within 20 rounds; the cap only keeps a failing test from running on.
  for (int i = 0; i < 20 && r == eWsDecode_Ok; ++i) {
    r = Ws_Decode(&decoder, more.data(), static_cast<int32_t>(more.size()), &sink);
  }
  EXPECT_EQ(r, eWsDecode_Oversized);
  EXPECT_TRUE(sink.payloads.empty());
}

TEST(WebSocket, UpgradeRequestReading) {
  const std::string good =
      "GET /chat HTTP/1.1\r\nHost: server.example.com\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n"
      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
  struct Case {
    const char* what;
    std::string request;
    const char* reason;  // null: accepted
  };
  // The POST row also lacks every header, yet the reason names the request line: that check comes
  // first. The value of 'Upgrade' is compared with regard to case, while 'Connection' may be a
  // list such as "keep-alive, Upgrade". The row with LF endings has no version header and is still
  // accepted.
  const Case cases[] = {
      {"the RFC's example", good, nullptr},
      {"lines ending in LF only", "GET / HTTP/1.1\nUpgrade: websocket\nConnection: Upgrade\nSec-WebSocket-Key: k\n\n",
       nullptr},
      {"not HTTP", "POST / HTTP/1.1\r\n\r\n", "first packet isn't a HTTP request"},
      {"too short", "GE", "first packet isn't a HTTP request"},
      {"capital S in the upgrade value",
       "GET / HTTP/1.1\r\nUpgrade: WebSocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: k\r\n\r\n",
       "'Upgrade' is not 'websocket'"},
      {"connection without upgrade",
       "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: close\r\nSec-WebSocket-Key: k\r\n\r\n",
       "'Connection' does not contain 'Upgrade'"},
      {"no key", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
       "'Sec-WebSocket-Key' was not sent"},
      {"no connection", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: k\r\n\r\n",
       "'Connection' was not sent"},
      {"no upgrade", "GET / HTTP/1.1\r\nConnection: Upgrade\r\nSec-WebSocket-Key: k\r\n\r\n",
       "'Upgrade' was not sent"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string key, reason;
    // The request goes in as a pointer and a length, as received bytes would, without counting on
    // a closing zero.
    const bool ok = Ws_ParseUpgradeRequest(reinterpret_cast<const uint8_t*>(c.request.data()),
                                           static_cast<int32_t>(c.request.size()), &key, &reason);
    if (c.reason == nullptr) {
      EXPECT_TRUE(ok) << reason;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(reason, c.reason);
    }
  }
  std::string key, reason;
  ASSERT_TRUE(Ws_ParseUpgradeRequest(reinterpret_cast<const uint8_t*>(good.data()), static_cast<int32_t>(good.size()),
                                     &key, &reason));
  EXPECT_EQ(key, "dGhlIHNhbXBsZSBub25jZQ==");
  // Runs the server's side in order: the key read from the request gives the accept value, which
  // goes into the reply.
  EXPECT_EQ(Ws_BuildUpgradeReply(Ws_AcceptValue(key)),
            "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
            "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
}

TEST(WebSocket, ClientRequestCarriesTheNonceInBase64) {
  // 16 bytes become 24 Base64 characters ending in "==", the same key that the accept-value test
  // uses.
  const uint8_t nonce[16] = {'t', 'h', 'e', ' ', 's', 'a', 'm', 'p', 'l', 'e', ' ', 'n', 'o', 'n', 'c', 'e'};
  EXPECT_EQ(Ws_BuildUpgradeRequest(nonce),
            "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
            "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
}

// A large frame arriving in small reads is kept where it is while it grows: the bytes held are not
// copied again on each read (counted as the bytes held each time they lie in a new place).
TEST(WebSocket, AFrameArrivingInSmallReadsIsNotCopiedAgainOnEachRead) {
  Bytes body(1 << 20);
  // The pattern repeats only after 256 bytes, so a small shift or gap in the joined payload would
  // show.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 7);
  struct Case {
    const char* what;
    bool masked;
  };
  for (const Case& c : {Case{"masked", true}, Case{"plain", false}}) {
    SCOPED_TRACE(c.what);
    const Bytes frame =
        Ws_EncodeFrame(body.data(), static_cast<int32_t>(body.size()), false, kWs_OpBinary, c.masked, 0x5a6b7c8du);
    WsDecoder decoder;
    FrameRecord record;
    nettest::AccumulatorMoves moves;
    // 1 MiB makes 1024 full reads, and the header's 10 bytes, or 14 with a key, spill into one
    // more short read.
    for (size_t from = 0; from < frame.size(); from += 1024) {
      const int32_t n = static_cast<int32_t>(std::min<size_t>(1024, frame.size() - from));
      ASSERT_EQ(Ws_Decode(&decoder, frame.data() + from, n, &record), eWsDecode_Ok);
      // Looked at after every read, because a move between two looks would otherwise be missed.
      moves.Look(decoder.pending);
    }
    ASSERT_EQ(record.payloads.size(), 1u);
    EXPECT_TRUE(record.payloads[0] == body);
    EXPECT_EQ(decoder.pending.length(), 0);
    // Copying everything held on each read would add up to about 512 MiB here; the bound is about
    // 4 MiB, which leaves room for a buffer that grows by doubling.
    EXPECT_LE(moves.moved, static_cast<int64_t>(4 * frame.size()));
  }
}

// Messages in all three length forms, masked or not, some in fragments with pings between, cut at
// random: each comes out whole and once, and what the decoder says is missing of a frame begun
// is exactly what is left of that frame (a synchronous read asks for no more).
TEST(WebSocket, MessagesInRandomReadsComeOutWholeAndTheMissingCountIsTheFramesRest) {
  std::mt19937 rng(9031);
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    Bytes wire;
    // The offset in wire just past each frame, pings included. It only grows, as the binary search
    // below requires.
    std::vector<size_t> frameEnds;
    std::vector<Bytes> messages;
    size_t pings = 0;
    const auto put = [&](const Bytes& frame) {
      wire.insert(wire.end(), frame.begin(), frame.end());
      frameEnds.push_back(wire.size());
    };
    for (int m = 0; m < 4; ++m) {
      const int pieces = 1 + static_cast<int>(rng() % 3);
      Bytes message;
      for (int f = 0; f < pieces; ++f) {
        const uint32_t form = rng() % 3;
        // One range for each length form: 0 to 125, 126 to 65535, and 65536 to 85535 bytes.
        Bytes part(form == 0 ? rng() % 126 : form == 1 ? 126 + rng() % 65410 : 65536 + rng() % 20000);
        for (uint8_t& b : part) b = static_cast<uint8_t>(rng());
        message.insert(message.end(), part.begin(), part.end());
        // The mask choice and the key are drawn within one argument list, whose order of
        // evaluation C++ leaves open, so another compiler may build other frames from the same
        // seed. The checks hold for either order.
        Bytes frame = Ws_EncodeFrame(part.data(), static_cast<int32_t>(part.size()), false,
                                     f == 0 ? kWs_OpBinary : kWs_OpContinuation, rng() % 2 == 0, rng());
        // The encoder sets FIN, so every piece but the last has it cleared: 0x82 becomes 0x02.
        if (f + 1 < pieces) frame[0] &= 0x7F;
        put(frame);
        if (f + 1 < pieces && rng() % 2 == 0) {
          const Bytes ping = Raw("are you there");
          put(Ws_EncodeFrame(ping.data(), static_cast<int32_t>(ping.size()), false, kWs_OpPing, rng() % 2 == 0, rng()));
          ++pings;
        }
      }
      messages.push_back(message);
    }
    WsDecoder decoder;
    FrameRecord record;
    for (size_t from = 0; from < wire.size();) {
      // About one read in four is 1 to 9 bytes long, to cut inside headers and keys; the others
      // may span several frames. A read is at least 1 byte, so the loop always advances.
      const size_t n = std::min<size_t>(wire.size() - from, rng() % 4 == 0 ? 1 + rng() % 9 : 1 + rng() % 40000);
      ASSERT_EQ(Ws_Decode(&decoder, wire.data() + from, static_cast<int32_t>(n), &record), eWsDecode_Ok);
      from += n;
      const int64_t missing = Ws_PendingFrameMissing(decoder);
      if (missing <= 0) continue;
      // Finds the first end strictly past the position, so a read stopping exactly at a frame's
      // end looks to the next frame. With ends at 100 and 250, position 180 gives 250 and 70 bytes
      // missing.
      const auto end = std::upper_bound(frameEnds.begin(), frameEnds.end(), from);
      ASSERT_NE(end, frameEnds.end()) << "bytes missing after the last frame";
      ASSERT_EQ(missing, static_cast<int64_t>(*end - from)) << "at byte " << from;
    }
    EXPECT_EQ(decoder.pending.length(), 0);
    EXPECT_EQ(record.pings.size(), pings);
    // The counts must match before the loop below indexes both lists.
    ASSERT_EQ(record.payloads.size(), messages.size());
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_TRUE(record.payloads[i] == messages[i]) << "message " << i;
  }
}

}  // namespace web_socket_test
