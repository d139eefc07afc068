/*
 * Runs the codecs and digests on inputs that Python generates and lets Python judge the answers.
 * Each test hands a script and a per-line callback to CheckAgainstPython: in its write mode the
 * script puts one case on each line, the callback turns a line into one line of results, and the
 * script then compares the results with its own and exits with 1 on a difference. The two sides
 * share only text, so bytes travel as hex and the fields must be printed in the order in which the
 * script joins them. The seeds are fixed, so a failing case comes back on the next run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/Base/Base64.h"
#include "runner/Base/Crc32.h"
#include "runner/Base/MD5.h"
#include "runner/Base/Sha1.h"
#include "testkit/PythonReference.h"
#include "testkit/ScratchDir.h"

namespace codecs_against_python_test {

std::string Hex(const uint8_t* bytes, size_t count) {
  std::string text;
  // Two hex digits and the NUL that snprintf adds.
  char pair[3];
  for (size_t i = 0; i < count; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", bytes[i]);
    text += pair;
  }
  return text;
}

// Python writes random byte strings around the block and padding boundaries; the encoder, its
// decoder and length, both digests (fed in uneven pieces) and the CRC register must give what
// base64, hashlib and zlib give.
TEST(CodecsAgainstPython, RandomBytesAgreeWithPythonsLibraries) {
  testkit::ScratchDir scratch("codecs_python");
  const char* const script = R"PY(
import base64, hashlib, random, sys, zlib
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
rng = random.Random(20270104)
SIZES = [0, 1, 2, 3, 4, 55, 56, 57, 63, 64, 65, 119, 120, 128]
if mode == 'write':
    with open(docs_path, 'w') as f:
        for _ in range(600):
            n = rng.choice(SIZES) if rng.random() < 0.6 else rng.randint(0, 700)
            f.write(bytes(rng.getrandbits(8) for _ in range(n)).hex() + '\n')
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        data = bytes.fromhex(doc.strip())
        crc = (~zlib.crc32(data) & 0xFFFFFFFF) if data else 0xFFFFFFFF
        want = ' '.join([base64.b64encode(data).decode(), data.hex(), str(len(data)),
                         hashlib.md5(data).hexdigest(), hashlib.sha1(data).hexdigest(), '%08x' % crc])
        if mine.rstrip('\n') != want:
            bad += 1
            if bad < 5: print('differs:', doc.strip(), want, mine.strip())
sys.exit(1 if bad else 0)
)PY";
  // The fields returned here follow the order of the script's join: base64, decoded hex, length,
  // MD5, SHA-1, CRC. A new field has to be added on both sides at the same place.
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    std::vector<uint8_t> data;
    // An empty line, written for a document of zero bytes, gives an empty vector.
    for (size_t i = 0; i + 1 < line.size(); i += 2) data.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    const int n = static_cast<int>(data.size());
    // Each started group of three bytes takes four characters, and one more byte holds the NUL: 55
    // bytes need 4 * 19 + 1 = 77.
    std::vector<char> text(4 * ((data.size() + 2) / 3) + 1);
    Base64_Encode(data.data(), n, text.data());
    const int length = Base64_DecodedLength(text.data());
    // The extra byte takes the terminator that the decode below asks for. The size passed there
    // counts it too, or the last decoded byte would be lost to the NUL.
    std::vector<uint8_t> decoded(static_cast<size_t>(length) + 1);
    Base64_Decode(text.data(), length + 1, decoded.data(), true);
    Md5Context md5;
    Md5_Init(&md5);
    Sha1Context sha1;
    Sha1_Init(&sha1);
    // Piece sizes run 1, 8, 57, 45, 32 and so on, within 1 to 71, so the loop always advances. The
    // third piece ends at byte 66 and so crosses the first 64-byte block boundary inside one
    // update.
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 7 % 71 + 1) {
      // The last piece is cut to what is left, while the loop step still adds the full piece and
      // so ends the loop.
      const size_t take = std::min(piece, data.size() - at);
      Md5_Update(&md5, data.data() + at, take);
      Sha1_Update(&sha1, data.data() + at, take);
    }
    Md5_Final(&md5);
    Sha1_Final(&sha1);
    // Forty digits of SHA-1, a space, eight digits of CRC and the NUL make 50 characters.
    char words[64];
    std::snprintf(words, sizeof words, "%08x%08x%08x%08x%08x %08x", sha1.state[0], sha1.state[1], sha1.state[2],
                  sha1.state[3], sha1.state[4], Crc32_Bytes(data.data(), n));
    return std::string(text.data()) + " " + Hex(decoded.data(), static_cast<size_t>(length)) + " " +
           std::to_string(length) + " " + Hex(md5.digest, sizeof md5.digest) + " " + words;
  });
  // The script pairs cases and answers with zip, which stops at the shorter file, so the number of
  // cases is checked here.
  EXPECT_EQ(count, 600);
}

// Damaged texts: Python cuts valid encodings short, drops their padding, puts a stray character
// inside or writes junk, and models the decoder's stop at the first "=" or foreign character,
// its partial last group, its output bound with and without the terminator and the decoded
// length's count over the text's own bytes. The bytes past the output area must stay untouched.
TEST(CodecsAgainstPython, DamagedBase64AgreesWithAModelOfTheStopRule) {
  testkit::ScratchDir scratch("codecs_damaged_base64");
  // The decoded length is modelled apart from the decoding, because it looks for foreign
  // characters only in the last group. For "ab*dEFGH" it counts 3 + 3 = 6, although decoding stops
  // at the star after one byte. An empty text is written as "-" so that split() still finds three
  // fields.
  const char* const script = R"PY(
import base64, random, sys
mode, docs_path, ours_path = sys.argv[1], sys.argv[2], sys.argv[3]
AL = b'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
def decoded(text, size, terminate):
    values = []
    for b in text:
        if b not in AL: break
        values.append(AL.index(b))
    out = []
    whole = len(values) // 4 * 4
    for i in range(0, whole, 4):
        a, b, c, d = values[i:i + 4]
        out += [(a << 2 | b >> 4) & 255, ((b & 15) << 4 | c >> 2) & 255, ((c & 3) << 6 | d) & 255]
    g = values[whole:]
    if len(g) >= 2: out.append((g[0] << 2 | g[1] >> 4) & 255)
    if len(g) >= 3: out.append(((g[1] & 15) << 4 | g[2] >> 2) & 255)
    area = [0xEE] * (size + 4)
    if size > 0:
        limit = size - 1 if terminate else size
        area[:min(len(out), limit)] = out[:limit]
        if terminate: area[min(len(out), limit)] = 0
    return bytes(area).hex()
def length(text):
    n = len(text)
    if n == 0: return 0
    last = (n + 3) // 4 * 4 - 4
    count = 3 * last // 4
    for pos in (1, 2, 3):
        if last + pos >= n or text[last + pos] not in AL: break
        count += 1
    return count
if mode == 'write':
    rng = random.Random(20270107)
    with open(docs_path, 'w') as f:
        for _ in range(3000):
            raw = bytes(rng.getrandbits(8) for _ in range(rng.randint(0, 20)))
            text = base64.b64encode(raw)
            c = rng.random()
            if c < 0.25: text = text.rstrip(b'=')
            elif c < 0.45: text = text[:rng.randint(0, len(text))]
            elif c < 0.7:
                at = rng.randint(0, len(text))
                text = text[:at] + rng.choice([b' ', b'=', b'\n', b'*', b'-', b'_', b'\xc3\xa9']) + text[at:]
            elif c < 0.8: text = bytes(rng.choice(AL + b'= ') for _ in range(rng.randint(0, 12)))
            size = rng.choice([rng.randint(0, 20), len(raw), len(raw) + 1])
            f.write('%s %d %d\n' % (text.hex() or '-', size, rng.randint(0, 1)))
    sys.exit(0)
bad = 0
with open(docs_path) as d, open(ours_path) as o:
    for doc, mine in zip(d, o):
        hex_text, size, terminate = doc.split()
        text = b'' if hex_text == '-' else bytes.fromhex(hex_text)
        want = '%s %d' % (decoded(text, int(size), terminate == '1'), length(text))
        if mine.strip() != want:
            bad += 1
            if bad < 5: print('differs:', doc.strip(), want, mine.strip())
sys.exit(1 if bad else 0)
)PY";
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    const size_t space = line.find(' ');
    const std::string hex = line.substr(0, space);
    std::string text;
    // The "-" placeholder skips the loop and leaves the text empty.
    for (size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2)
      text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    int size = 0;
    int terminate = 0;
    std::sscanf(line.c_str() + space + 1, "%d %d", &size, &terminate);
    // Four guard bytes past the area show any write beyond it.
    std::vector<uint8_t> area(static_cast<size_t>(size) + 4, 0xEE);
    // The size may be 0, and then not even the terminator may be written, whatever the flag says.
    Base64_Decode(text.c_str(), size, area.data(), terminate != 0);
    // The whole area is printed, guard bytes included, so a write past the size changes the line
    // that Python compares.
    return Hex(area.data(), area.size()) + " " + std::to_string(Base64_DecodedLength(text.c_str()));
  });
  EXPECT_EQ(count, 3000);
}

}  // namespace codecs_against_python_test
