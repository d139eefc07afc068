#pragma once
// Calls a native function whose parameters are 64-bit floats and NUL-terminated texts and whose
// result is a float or a text, built at run time from the declared signature.
#include <cstdint>

namespace host {

constexpr int kForeignCallMaxArgs = 16;

struct ForeignCallResult {
  double number = 0;
  const char* text = nullptr;  // the callee's own text; copy it before the next call
};

// types[i]: 0 number (numbers[i]), 1 text (texts[i]); resultIsText picks the result kind.
// False when the signature cannot be prepared (nothing is called).
bool ForeignCall(void* entry, int count, const int32_t* types, const double* numbers,
                 const char* const* texts, bool resultIsText, ForeignCallResult* result);

}  // namespace host
