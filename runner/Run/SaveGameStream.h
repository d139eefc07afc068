#pragma once
// The typed fields of the saved-game stream over a value stream: 32-bit floats and unsigned words
// travel as their bit patterns in a 32-bit field (the same little-endian bytes), texts end in a
// NUL. The reader checks every read and every count against the bytes left, and keeps the first
// failure's reason.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "runner/Code/ValueBytes.h"

struct SaveWriter {
  IValueStream* s;
  void S32(int32_t v) { s->WriteS32(v); }
  void U32(uint32_t v) { s->WriteS32(static_cast<int32_t>(v)); }
  void F32(float v) { s->WriteS32(std::bit_cast<int32_t>(v)); }
  void F64(double v) { s->WriteF64(v); }
  void Bool(bool v) { s->WriteS32(v ? 1 : 0); }
  void Str(const char* text) { s->WriteString(text); }
};

struct SaveReader {
  IValueStream* s;
  bool apply;                 // false: the checking pass, nothing is changed
  const char* error = nullptr;

  bool Fail(const char* why) {
    if (error == nullptr) error = why;
    return false;
  }
  bool S32(int32_t* v) { return s->ReadS32(v) || Fail("the save ends early"); }
  bool U32(uint32_t* v) {
    int32_t n = 0;
    if (!S32(&n)) return false;
    *v = static_cast<uint32_t>(n);
    return true;
  }
  bool F32(float* v) {
    int32_t n = 0;
    if (!S32(&n)) return false;
    *v = std::bit_cast<float>(n);
    return true;
  }
  bool F64(double* v) { return s->ReadF64(v) || Fail("the save ends early"); }
  // Booleans are true above 0.5.
  bool Bool(bool* v) {
    int32_t n = 0;
    if (!S32(&n)) return false;
    *v = n > 0;
    return true;
  }
  // Every element of the array in turn.
  template <size_t N>
  bool S32s(int32_t (&v)[N]) {
    for (int32_t& x : v) {
      if (!S32(&x)) return false;
    }
    return true;
  }
  template <size_t N>
  bool F32s(float (&v)[N]) {
    for (float& x : v) {
      if (!F32(&x)) return false;
    }
    return true;
  }
  // A text read empty becomes none (*present false), and so does the one-character text of byte
  // value 4, which is how a missing text is written: none comes back as none, not as that byte.
  bool Str(std::string* text, bool* present = nullptr) {
    const char* t = nullptr;
    if (!s->ReadString(&t)) return Fail("the save ends early");
    *text = t;
    if (present != nullptr) *present = !text->empty() && *text != "\x04";
    return true;
  }
  // A count of records of at least minBytes each: never more than the bytes left can hold.
  bool Count(int32_t* n, size_t minBytes, const char* what) {
    if (!S32(n)) return false;
    if (*n < 0 || static_cast<size_t>(*n) > s->Remaining() / (minBytes > 0 ? minBytes : 1)) return Fail(what);
    return true;
  }
};
