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
  const int count = testkit::CheckAgainstPython(scratch, script, [](const std::string& line) {
    std::vector<uint8_t> data;
    for (size_t i = 0; i + 1 < line.size(); i += 2) data.push_back(static_cast<uint8_t>(std::stoi(line.substr(i, 2), nullptr, 16)));
    const int n = static_cast<int>(data.size());
    std::vector<char> text(4 * ((data.size() + 2) / 3) + 1);
    Base64_Encode(data.data(), n, text.data());
    const int length = Base64_DecodedLength(text.data());
    std::vector<uint8_t> decoded(static_cast<size_t>(length) + 1);
    Base64_Decode(text.data(), length + 1, decoded.data(), true);
    Md5Context md5;
    Md5_Init(&md5);
    Sha1Context sha1;
    Sha1_Init(&sha1);
    for (size_t at = 0, piece = 1; at < data.size(); at += piece, piece = piece * 7 % 71 + 1) {
      const size_t take = std::min(piece, data.size() - at);
      Md5_Update(&md5, data.data() + at, take);
      Sha1_Update(&sha1, data.data() + at, take);
    }
    Md5_Final(&md5);
    Sha1_Final(&sha1);
    char words[64];
    std::snprintf(words, sizeof words, "%08x%08x%08x%08x%08x %08x", sha1.state[0], sha1.state[1], sha1.state[2],
                  sha1.state[3], sha1.state[4], Crc32_Bytes(data.data(), n));
    return std::string(text.data()) + " " + Hex(decoded.data(), static_cast<size_t>(length)) + " " +
           std::to_string(length) + " " + Hex(md5.digest, sizeof md5.digest) + " " + words;
  });
  EXPECT_EQ(count, 600);
}

}  // namespace codecs_against_python_test
