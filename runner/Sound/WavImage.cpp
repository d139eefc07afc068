// The WAV file image reader: RIFF WAVE images of PCM samples, read in place.
#include "runner/Sound/WavImage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runner/Sound/Mixer.h"
#include "runner/Support/DataView.h"

namespace {

// vsnprintf cuts a longer message to fit, so the text stays terminated at 159 characters or fewer.
thread_local char t_failure[160] = "";

// The first character lands in the lowest byte, the order in which WavReader_ReadU32 puts a word
// together, so an id read from the image compares directly: Tag("RIFF") is 0x46464952.
constexpr uint32_t Tag(const char (&text)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24;
}

// Returns 0, the id that stands for no buffer, so a reader can record its reason and leave in one
// statement. The attribute has the compiler check the arguments against the format.
ALint Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
ALint Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(t_failure, sizeof t_failure, format, args);
  va_end(args);
  return 0;
}

bool ReadU16(WavReader* reader, uint16_t* out) {
  if (reader->available < 2) return false;
  *out = static_cast<uint16_t>(reader->cursor[0] | reader->cursor[1] << 8);
  reader->cursor += 2;
  reader->available -= 2;
  return true;
}

// Moves cursor and available by the same amount, so their sum keeps marking the end of the image;
// a refused skip changes neither.
bool Skip(WavReader* reader, int64_t bytes) {
  if (bytes < 0 || reader->available < bytes) return false;
  reader->cursor += bytes;
  reader->available -= bytes;
  return true;
}

// A chunk id as printable text for the failure report.
void TagText(uint32_t tag, char out[5]) {
  // The lowest byte is the first character of the id. Bytes outside 0x20 to 0x7E become '?', so a
  // damaged id cannot put control characters into the report.
  for (int i = 0; i < 4; ++i) {
    const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
    out[i] = c >= 0x20 && c < 0x7F ? c : '?';
  }
  out[4] = '\0';
}

}  // namespace

bool WavReader_ReadU32(WavReader* reader, uint32_t* out) {
  if (reader->available < 4) return false;
  const uint8_t* p = reader->cursor;
  *out = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
  reader->cursor += 4;
  reader->available -= 4;
  return true;
}

const char* WavImage_FailureText() { return t_failure; }

ALint WavImage_Read(WavReader* reader) {
  // Emptied on entry so that a success does not leave the text of an earlier failure behind.
  t_failure[0] = '\0';
  uint32_t riff = 0;
  uint32_t riffSize = 0;
  uint32_t wave = 0;
  if (!WavReader_ReadU32(reader, &riff) || riff != Tag("RIFF")) return Fail("not a RIFF image");
  // The RIFF size is read only to step over it; the checks below measure against the bytes left in
  // the reader.
  if (!WavReader_ReadU32(reader, &riffSize) || !WavReader_ReadU32(reader, &wave)) return Fail("RIFF header cut off");
  if (wave != Tag("WAVE")) return Fail("RIFF image is not WAVE");

  bool haveFormat = false;
  uint16_t channels = 0;
  uint16_t bits = 0;
  uint32_t rate = 0;
  // Walks the chunks until "data" returns or a check fails. Each pass uses up at least the 8
  // header bytes, so the loop ends even on chunks of size 0.
  for (;;) {
    if (reader->available == 0) return Fail("no \"data\" chunk");
    uint32_t id = 0;
    uint32_t size = 0;
    if (!WavReader_ReadU32(reader, &id) || !WavReader_ReadU32(reader, &size)) return Fail("cut off inside a chunk header");
    char name[5];
    TagText(id, name);
    if (id == Tag("fmt ")) {
      if (size < 16) return Fail("\"fmt \" chunk of %u bytes is shorter than 16", size);
      uint16_t tag = 0;
      uint32_t byteRate = 0;
      uint16_t blockAlign = 0;
      // The fields are read in file order and take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes; Skip steps
      // over any extension, 2 bytes for a chunk of 18.
      if (!ReadU16(reader, &tag) || !ReadU16(reader, &channels) || !WavReader_ReadU32(reader, &rate) ||
          !WavReader_ReadU32(reader, &byteRate) || !ReadU16(reader, &blockAlign) || !ReadU16(reader, &bits) ||
          !Skip(reader, static_cast<int64_t>(size) - 16)) {
        return Fail("\"fmt \" chunk of %u bytes cut off", size);
      }
      if (tag != 1) return Fail("format tag %u is not PCM", tag);
      haveFormat = true;
    } else if (id == Tag("data")) {
      if (!haveFormat) return Fail("\"data\" chunk before the \"fmt \" chunk");
      if (static_cast<int64_t>(size) > reader->available) {
        return Fail("\"data\" chunk of %u bytes but only %lld bytes left", size, static_cast<long long>(reader->available));
      }
      if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) {
        return Fail("%u channels of %u bits are not supported", channels, bits);
      }
      if (rate == 0 || rate > kSound_MaxSampleRate) return Fail("sample rate %u is out of range", rate);
      // 2 channels of 16 bits make 4 bytes. The channel and bit checks above keep this from being
      // 0, which the remainder below would divide by.
      const uint32_t frameBytes = channels * (bits / 8u);
      if (size == 0) return Fail("empty \"data\" chunk");
      if (size % frameBytes != 0) {
        return Fail("\"data\" chunk of %u bytes is not a whole number of %u-byte frames", size, frameBytes);
      }
      // The buffer is given the cursor itself, so the image must stay in memory for as long as the
      // buffer is used.
      const ALint buffer =
          alutCreateBufferFromPCM(reader->cursor, static_cast<ALint>(size), channels, bits, static_cast<float>(rate));
      if (buffer == 0) return Fail("the mixer refused the samples");
      return buffer;
    } else if (!Skip(reader, size)) {
      return Fail("chunk \"%s\" of %u bytes but only %lld bytes left", name, size, static_cast<long long>(reader->available));
    }
    // A chunk of odd size is followed by a padding byte its size leaves out: 5 bytes of content
    // take 8 + 5 + 1 = 14 in the image.
    if ((size & 1u) != 0 && !Skip(reader, 1)) return Fail("padding byte of chunk \"%s\" missing", name);
  }
}

bool WaveTable_Open(WaveTable* table, const uint8_t* chunk, size_t size, const uint8_t* image, const uint8_t* imageEnd,
                    std::string* why) {
  *table = WaveTable{image, imageEnd, 0, 0};
  DataView view(image, imageEnd);
  if (!view.OffsetOf(chunk, &table->at) || !view.Contains(table->at, size) || size < 4) {
    *why = "AUDO chunk is too short";
    return false;
  }
  table->count = view.U32(table->at);
  // Dividing the space cannot overflow as multiplying the count could. A chunk of 20 bytes has
  // room for (20 - 4) / 4 = 4 entries.
  if (table->count > (size - 4) / 4) {
    *why = "AUDO: the entry count runs past the chunk";
    return false;
  }
  // Every entry must hold its whole byte count inside the image.
  for (uint32_t i = 0; i < table->count; ++i) {
    const uint32_t entry = view.U32(table->at + 4 + uint64_t{i} * 4);
    if (entry == 0) continue;
    // The first test makes the byte count itself readable before the second uses it. The 64-bit
    // sum keeps an entry close to 2^32 from wrapping round to the start of the image.
    if (!view.Contains(entry, 4) || !view.Contains(uint64_t{entry} + 4, view.U32(entry))) {
      *why = "AUDO: entry " + std::to_string(i) + " lies outside the file";
      return false;
    }
  }
  return true;
}

// Expects a table that WaveTable_Open accepted: the entry's offset is not checked against the
// image again here.
const uint8_t* WaveTable_Entry(const WaveTable& table, int32_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= table.count) return nullptr;
  DataView view(table.image, table.imageEnd);
  const uint32_t entry = view.U32(table.at + 4 + uint64_t{static_cast<uint32_t>(index)} * 4);
  return entry != 0 ? table.image + entry : nullptr;
}
