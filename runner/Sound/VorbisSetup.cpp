// Reads the setup header of every Vorbis stream in an Ogg image up to its residues, checking
// what the reference decoder checks and the integer decoder does not: codebooks whose lengths
// make a whole code tree, and residues whose phrase book can number their partitions. The
// integer decoder takes such a header and later divides by zero, which ends the process.
#include "runner/Sound/VorbisSetup.h"

#include <ogg/ogg.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Bits past the end of the packet read as -1 (the packer's own answer) and mark the header
// malformed.
struct Bits {
  oggpack_buffer pack;
  bool past = false;
  long Read(int n) {
    const long v = oggpack_read(&pack, n);
    if (v < 0) past = true;
    return v;
  }
};

int ILog(uint32_t v) {
  int bits = 0;
  while (v != 0) {
    ++bits;
    v >>= 1;
  }
  return bits;
}

// The largest r with r^dim <= entries.
long Lookup1Values(long entries, long dim) {
  long r = 0;
  for (;;) {
    long power = 1;
    for (long i = 0; i < dim && power <= entries; ++i) power *= r + 1;
    if (power > entries) return r;
    ++r;
  }
}

struct Book {
  long dim;
  long entries;
};

// The code lengths must make a whole prefix tree (any one used entry is a tree of its own), as
// the reference decoder requires: the integer decoder clears a book whose tree it cannot build
// and later divides by the cleared dimension.
class CodeTree {
 public:
  // False for a length no code can have.
  bool Add(long length, long count) {
    if (length < 1 || length > 32) return false;
    used_ += count;
    const uint64_t share = uint64_t{1} << (32 - length);
    if (count > 0 && share > (kWhole - kraft_) / static_cast<uint64_t>(count)) return false;  // over full
    kraft_ += share * static_cast<uint64_t>(count);
    return true;
  }
  bool Whole() const { return used_ <= 1 || kraft_ == kWhole; }

 private:
  static constexpr uint64_t kWhole = uint64_t{1} << 32;
  uint64_t kraft_ = 0;
  long used_ = 0;
};

bool ReadBook(Bits& b, Book* book) {
  if (b.Read(24) != 0x564342) return false;
  book->dim = b.Read(16);
  book->entries = b.Read(24);
  if (book->dim < 0 || book->entries < 0) return false;
  CodeTree tree;
  if (b.Read(1) == 0) {  // unordered lengths
    const long sparse = b.Read(1);
    if (sparse < 0) return false;
    for (long i = 0; i < book->entries; ++i) {
      if (sparse != 0) {
        const long used = b.Read(1);
        if (used < 0) return false;
        if (used == 0) continue;
      }
      if (!tree.Add(b.Read(5) + 1, 1)) return false;
    }
  } else {
    long length = b.Read(5) + 1;
    for (long entry = 0; entry < book->entries; ++length) {
      const long number = b.Read(ILog(static_cast<uint32_t>(book->entries - entry)));
      if (number < 0 || !tree.Add(length, number)) return false;
      entry += number;
      if (entry > book->entries) return false;
    }
  }
  if (!tree.Whole()) return false;
  const long lookup = b.Read(4);
  if (lookup == 0) return !b.past;
  if (lookup != 1 && lookup != 2) return false;
  b.Read(32);
  b.Read(32);
  const long valueBits = b.Read(4) + 1;
  if (b.Read(1) < 0 || valueBits <= 0) return false;
  long values = 0;
  if (lookup == 1) {
    if (book->dim == 0) return false;
    values = Lookup1Values(book->entries, book->dim);
  } else {
    values = book->entries * book->dim;
  }
  for (long i = 0; i < values; ++i) {
    if (b.Read(static_cast<int>(valueBits)) < 0) return false;
  }
  return !b.past;
}

bool SkipFloor(Bits& b) {
  const long type = b.Read(16);
  if (type == 0) {
    b.Read(8);
    b.Read(16);
    b.Read(16);
    b.Read(6);
    b.Read(8);
    const long books = b.Read(4) + 1;
    for (long i = 0; i < books; ++i) b.Read(8);
    return !b.past;
  }
  if (type != 1) return false;
  const long partitions = b.Read(5);
  if (partitions < 0) return false;
  long classes[32];
  long maximum = -1;
  for (long i = 0; i < partitions; ++i) {
    classes[i] = b.Read(4);
    if (classes[i] < 0) return false;
    if (classes[i] > maximum) maximum = classes[i];
  }
  long dims[16];
  for (long c = 0; c <= maximum; ++c) {
    dims[c] = b.Read(3) + 1;
    const long subclasses = b.Read(2);
    if (dims[c] <= 0 || subclasses < 0) return false;
    if (subclasses != 0) b.Read(8);
    for (long j = 0; j < (1L << subclasses); ++j) b.Read(8);
  }
  b.Read(2);
  const long rangeBits = b.Read(4);
  if (rangeBits < 0) return false;
  for (long i = 0; i < partitions; ++i) {
    for (long j = 0; j < dims[classes[i]]; ++j) b.Read(static_cast<int>(rangeBits));
  }
  return !b.past;
}

// One residue: false when malformed or when its phrase book has no dimension (the decoder
// divides by it) or cannot hold every partition pattern, as the reference decoder checks.
bool CheckResidue(Bits& b, const std::vector<Book>& books) {
  const long type = b.Read(16);
  if (type < 0 || type > 2) return false;
  b.Read(24);
  b.Read(24);
  b.Read(24);
  const long partitions = b.Read(6) + 1;
  const long phrasebook = b.Read(8);
  if (partitions <= 0 || phrasebook < 0 || phrasebook >= static_cast<long>(books.size())) return false;
  // Every classification's cascade comes before the books they name.
  long cascades[64];
  for (long i = 0; i < partitions; ++i) {
    cascades[i] = b.Read(3);
    if (b.Read(1) > 0) cascades[i] |= b.Read(5) << 3;
  }
  if (b.past) return false;
  for (long i = 0; i < partitions; ++i) {
    for (int j = 0; j < 8; ++j) {
      if ((cascades[i] & (1L << j)) != 0) b.Read(8);
    }
  }
  const Book& book = books[static_cast<size_t>(phrasebook)];
  if (book.dim < 1) return false;
  long patterns = 1;
  for (long d = 0; d < book.dim; ++d) {
    patterns *= partitions;
    if (patterns > book.entries) return false;
  }
  return !b.past;
}

bool CheckSetupPacket(ogg_packet* packet) {
  Bits b;
  oggpack_readinit(&b.pack, packet->packet, static_cast<int>(packet->bytes));
  if (b.Read(8) != 5) return false;
  for (const char c : {'v', 'o', 'r', 'b', 'i', 's'}) {
    if (b.Read(8) != c) return false;
  }
  const long bookCount = b.Read(8) + 1;
  if (bookCount <= 0) return false;
  std::vector<Book> books(static_cast<size_t>(bookCount));
  for (Book& book : books) {
    if (!ReadBook(b, &book)) return false;
  }
  const long times = b.Read(6) + 1;
  if (times <= 0) return false;
  for (long i = 0; i < times; ++i) {
    if (b.Read(16) != 0) return false;
  }
  if (b.past) return false;
  const long floors = b.Read(6) + 1;
  if (floors <= 0) return false;
  for (long i = 0; i < floors; ++i) {
    if (!SkipFloor(b)) return false;
  }
  const long residues = b.Read(6) + 1;
  if (residues <= 0) return false;
  for (long i = 0; i < residues; ++i) {
    if (!CheckResidue(b, books)) return false;
  }
  return !b.past;
}

// Each logical stream: its packets so far, until its setup header has been read.
struct Stream {
  explicit Stream(int serial) { ogg_stream_init(&state, serial); }
  ~Stream() { ogg_stream_clear(&state); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;
  ogg_stream_state state;
  int packets = 0;
  bool done = false;
};

// The pages of an image fed in order; every stream's setup header is checked as it completes.
class SetupScan {
 public:
  SetupScan() { ogg_sync_init(&sync_); }
  ~SetupScan() { ogg_sync_clear(&sync_); }
  SetupScan(const SetupScan&) = delete;
  SetupScan& operator=(const SetupScan&) = delete;

  bool refused() const { return refused_; }

  void Feed(const uint8_t* data, size_t size) {
    if (refused_ || size == 0) return;
    char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(size));
    if (buffer == nullptr) return;
    std::memcpy(buffer, data, size);
    ogg_sync_wrote(&sync_, static_cast<long>(size));
    ogg_page page;
    while (!refused_) {
      // Bytes that are no page (a tag before the stream, damage) are skipped, as the decoder skips
      // them: the pages behind them are still the decoder's.
      const int found = ogg_sync_pageout(&sync_, &page);
      if (found == 0) break;
      if (found < 0) continue;
      const int serial = ogg_page_serialno(&page);
      std::unique_ptr<Stream>& stream = streams_[serial];
      // A chained link may reuse a serial: its headers are read afresh. A first-page flag on a
      // page amid a stream's headers starts nothing: the decoder reads on through it and takes
      // the setup header that follows.
      if (stream == nullptr || (ogg_page_bos(&page) != 0 && stream->done)) stream = std::make_unique<Stream>(serial);
      if (stream->done) continue;
      ogg_stream_pagein(&stream->state, &page);
      ogg_packet packet;
      while (!stream->done && ogg_stream_packetout(&stream->state, &packet) == 1) {
        ++stream->packets;
        if (stream->packets == 1) {
          // Only Vorbis streams are the decoder's.
          stream->done = packet.bytes < 7 || packet.packet[0] != 1 || std::memcmp(packet.packet + 1, "vorbis", 6) != 0;
        } else if (stream->packets == 3) {
          stream->done = true;
          refused_ = !CheckSetupPacket(&packet);
        }
      }
    }
  }

 private:
  ogg_sync_state sync_;
  std::map<int, std::unique_ptr<Stream>> streams_;
  bool refused_ = false;
};

constexpr size_t kChunk = 65536;

}  // namespace

bool VorbisSetup_CheckMemory(const uint8_t* data, int64_t size) {
  SetupScan scan;
  for (int64_t at = 0; data != nullptr && at < size; at += static_cast<int64_t>(kChunk)) {
    const int64_t left = size - at;
    scan.Feed(data + at, left < static_cast<int64_t>(kChunk) ? static_cast<size_t>(left) : kChunk);
  }
  return !scan.refused();
}

bool VorbisSetup_CheckFile(std::FILE* file) {
  SetupScan scan;
  std::vector<uint8_t> chunk(kChunk);
  size_t n = 0;
  while (!scan.refused() && (n = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) scan.Feed(chunk.data(), n);
  std::rewind(file);
  return !scan.refused();
}
