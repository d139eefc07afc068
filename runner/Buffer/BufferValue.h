#pragma once
// Conversion of script values to the bytes of a buffer data type and back (module-internal).
#include <cstdint>

struct RValue;

// A value converted for one data type: fixed types fill `bytes`; strings and texts point at the
// text (length excludes the terminator, which `withTerminator` asks to store).
struct BufferEncoded {
  uint8_t bytes[8];
  const uint8_t* text = nullptr;
  int32_t length = 0;  // bytes to store
  bool missingText = false;
  const uint8_t* Data() const { return text != nullptr ? text : bytes; }
};

// False for an unknown type. `signedIntegers` converts u16 and u32 through the signed 32-bit
// conversion (as Fill does). The conversions report wrong kinds themselves.
bool BufferValue_Encode(int32_t type, RValue* value, bool signedIntegers, BufferEncoded* out);
// Decodes Buffer_TypeSize(type) bytes into result; strings, texts and unknown types give the number 0.
void BufferValue_Decode(int32_t type, const uint8_t* bytes, RValue* result);
