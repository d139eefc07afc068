#include "runner/IO/IO_Record.h"

#include <cstring>

#include "runner/IO/IO_Input.h"

namespace {

struct Writer {
  uint8_t* p;
  void I32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) *p++ = static_cast<uint8_t>(u >> (8 * i));
  }
  void Bytes(const uint8_t* b, size_t n) {
    std::memcpy(p, b, n);
    p += n;
  }
};

struct Reader {
  const uint8_t* p;
  int32_t I32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(*p++) << (8 * i);
    return static_cast<int32_t>(u);
  }
  void Bytes(uint8_t* b, size_t n) {
    std::memcpy(b, p, n);
    p += n;
  }
};

}  // namespace

void IO_EncodeRecord(const InputTables& t, uint8_t* out) {
  Writer w{out};
  w.I32(t.lastChar);
  for (int32_t c : t.keyboardString) w.I32(c);
  w.I32(t.lastKey);
  w.I32(t.currentKey);
  w.Bytes(t.keyDown, kIO_Keys);
  w.Bytes(t.keyReleased, kIO_Keys);
  w.Bytes(t.keyPressed, kIO_Keys);
  for (int32_t b : t.mouseLastButton) w.I32(b);
  for (int32_t b : t.mouseButton) w.I32(b);
  w.Bytes(&t.mouseDown[0][0], sizeof t.mouseDown);
  w.Bytes(&t.mouseReleased[0][0], sizeof t.mouseReleased);
  w.Bytes(&t.mousePressed[0][0], sizeof t.mousePressed);
  w.Bytes(t.wheelUp, kIO_MouseDevices);
  w.Bytes(t.wheelDown, kIO_MouseDevices);
  w.I32(t.cursorScreen[0]);
  w.I32(t.cursorScreen[1]);
  w.I32(t.mouseX);
  w.I32(t.mouseY);
}

bool IO_DecodeRecord(const uint8_t* data, size_t size, InputTables* t) {
  if (data == nullptr || t == nullptr || size != kIO_RecordSize) return false;
  Reader r{data};
  t->lastChar = r.I32();
  for (int32_t& c : t->keyboardString) {
    c = r.I32();
    if (c < 0 || c > 0x10FFFF) c = 0;
  }
  t->keyboardString[kIO_KeyboardStringMax] = 0;
  t->lastKey = r.I32();
  t->currentKey = r.I32();
  r.Bytes(t->keyDown, kIO_Keys);
  r.Bytes(t->keyReleased, kIO_Keys);
  r.Bytes(t->keyPressed, kIO_Keys);
  for (int32_t& b : t->mouseLastButton) b = r.I32();
  for (int32_t& b : t->mouseButton) b = r.I32();
  r.Bytes(&t->mouseDown[0][0], sizeof t->mouseDown);
  r.Bytes(&t->mouseReleased[0][0], sizeof t->mouseReleased);
  r.Bytes(&t->mousePressed[0][0], sizeof t->mousePressed);
  r.Bytes(t->wheelUp, kIO_MouseDevices);
  r.Bytes(t->wheelDown, kIO_MouseDevices);
  t->cursorScreen[0] = r.I32();
  t->cursorScreen[1] = r.I32();
  t->mouseX = r.I32();
  t->mouseY = r.I32();
  return true;
}

bool IO_WriteRecord(FILE* file, const InputTables& tables) {
  if (file == nullptr) return false;
  uint8_t bytes[kIO_RecordSize];
  IO_EncodeRecord(tables, bytes);
  return std::fwrite(bytes, 1, kIO_RecordSize, file) == kIO_RecordSize;
}

bool IO_ReadPlaybackRecord(FILE* file, InputTables* tables) {
  if (file == nullptr) return false;
  uint8_t bytes[kIO_RecordSize];
  const size_t got = std::fread(bytes, 1, kIO_RecordSize, file);
  return IO_DecodeRecord(bytes, got, tables);
}
