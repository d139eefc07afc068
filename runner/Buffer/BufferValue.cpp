/*
 * Turns script values into the raw bytes of a buffer data type and back. Encoding fills a
 * BufferEncoded, either its small byte array or a borrowed pointer to text, and the caller then
 * copies Data() for length bytes. Decoding reads a fixed number of bytes, which Buffer_TypeSize
 * gives, so strings and texts are left to the caller. Bytes are copied in the machine's own order,
 * and no state is kept between calls.
 */
#include "runner/Buffer/BufferValue.h"

#include <cstring>

#include "runner/Buffer/Half.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"

namespace {

// The stored length follows T, so the cast at each call decides how many bytes are written.
template <typename T>
void Put(BufferEncoded* out, T v) {
  std::memcpy(out->bytes, &v, sizeof v);
  out->length = static_cast<int32_t>(sizeof v);
}

// memcpy lets bytes sit at any address; a direct cast would need alignment.
template <typename T>
T Get(const uint8_t* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return v;
}

}  // namespace

int32_t Buffer_TypeSize(int32_t type) {
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
    case eBuffer_Bool:
      return 1;
    case eBuffer_U16:
    case eBuffer_S16:
    case eBuffer_F16:
      return 2;
    case eBuffer_U32:
    case eBuffer_S32:
    case eBuffer_F32:
      return 4;
    case eBuffer_F64:
    case eBuffer_U64:
      return 8;
    // Strings, texts and unknown types have no fixed size; callers test for this 0.
    default:
      return 0;
  }
}

int32_t Buffer_AlignmentFor(int32_t requested) {
  // Only the low nine bits count, and the result is a power of two from 1 to 512: 3 gives 4, 511
  // gives 512, while 512 masks to 0 and gives 1.
  const int32_t low = requested & 0x1FF;
  int32_t a = 1;
  while (a < low) a <<= 1;
  return a;
}

bool BufferValue_Encode(int32_t type, RValue* value, bool signedIntegers, BufferEncoded* out) {
  // Data() picks text over bytes whenever text is set, so it must be null for fixed types.
  out->text = nullptr;
  out->missingText = false;
  switch (type) {
    case eBuffer_U8:
    case eBuffer_S8:
      // Keeps the low eight bits: 300 is stored as 44 and -1 as 255, the same byte for both types.
      Put(out, static_cast<uint8_t>(Arg_GetInt32(value, 0)));
      return true;
    case eBuffer_U16:
      Put(out, static_cast<uint16_t>(signedIntegers ? static_cast<uint32_t>(Arg_GetInt32(value, 0))
                                                    : Arg_GetUInt32(value, 0)));
      return true;
    case eBuffer_S16:
      Put(out, static_cast<uint16_t>(Arg_GetInt32(value, 0)));
      return true;
    case eBuffer_U32:
      Put(out, signedIntegers ? static_cast<uint32_t>(Arg_GetInt32(value, 0)) : Arg_GetUInt32(value, 0));
      return true;
    case eBuffer_S32:
      Put(out, Arg_GetInt32(value, 0));
      return true;
    case eBuffer_F16: {
      const float f = static_cast<float>(Arg_GetReal(value, 0));
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      Put(out, Half_FromFloat(bits));
      return true;
    }
    case eBuffer_F32:
      Put(out, Arg_GetFloat(value, 0));
      return true;
    case eBuffer_F64:
      Put(out, Arg_GetReal(value, 0));
      return true;
    case eBuffer_Bool:
      Put(out, static_cast<uint8_t>(Arg_GetBool(value, 0) ? 1 : 0));
      return true;
    case eBuffer_U64:
      Put(out, RValue_ToInt64(value));
      return true;
    case eBuffer_String:
    case eBuffer_Text: {
      const char* text = Arg_GetString(value, 0);
      if (text == nullptr) {
        out->missingText = true;
        out->text = reinterpret_cast<const uint8_t*>("");
        out->length = type == eBuffer_String ? 1 : 0;
        return true;
      }
      out->text = reinterpret_cast<const uint8_t*>(text);
      // The text is borrowed, not copied. "abc" has length 4 as a string, terminator included, and
      // 3 as a text.
      out->length = static_cast<int32_t>(std::strlen(text)) + (type == eBuffer_String ? 1 : 0);
      return true;
    }
    default:
      return false;
  }
}

void BufferValue_Decode(int32_t type, const uint8_t* bytes, RValue* result) {
  switch (type) {
    case eBuffer_U8:
      RValue_SetInt32(result, bytes[0]);
      return;
    case eBuffer_S8:
      RValue_SetInt32(result, static_cast<int8_t>(bytes[0]));
      return;
    case eBuffer_U16:
      RValue_SetInt32(result, Get<uint16_t>(bytes));
      return;
    case eBuffer_S16:
      RValue_SetInt32(result, Get<int16_t>(bytes));
      return;
    case eBuffer_U32:
      // Needs 64 bits, since values from 2147483648 up do not fit a signed 32-bit result.
      RValue_SetInt64(result, Get<uint32_t>(bytes));
      return;
    case eBuffer_S32:
      RValue_SetInt32(result, Get<int32_t>(bytes));
      return;
    case eBuffer_F16: {
      const uint32_t bits = Half_ToFloat(Get<uint16_t>(bytes));
      float f;
      std::memcpy(&f, &bits, sizeof f);
      RValue_SetReal(result, f);
      return;
    }
    case eBuffer_F32:
      RValue_SetReal(result, Get<float>(bytes));
      return;
    case eBuffer_F64:
      RValue_SetReal(result, Get<double>(bytes));
      return;
    case eBuffer_Bool:
      RValue_SetInt32(result, bytes[0]);
      return;
    case eBuffer_U64:
      RValue_SetInt64(result, Get<int64_t>(bytes));
      return;
    default:
      RValue_SetReal(result, 0.0);
      return;
  }
}
