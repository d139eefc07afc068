#pragma once
// What the fuzz targets share: consoles that print nothing, script error reports that show no
// dialog and do not end the process, and calls of registered built-ins with plain arguments.
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/Code/Console.h"
#include "runner/Code/ErrorState.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"

namespace fuzz {

inline void QuietConsoles() {
  struct Quiet : tagIConsole {
    void Output(const char*, ...) override {}
  };
  static Quiet quiet;
  DebugConsole = MainConsole = SilentConsole = &quiet;
}

// Reports as under "-headless": on the console only, and an abort ends nothing.
inline void QuietErrors() {
  ErrorSink_Seams() = ErrorSink{[](int) {}, [](ErrorDialogRecord*) { return 0; }};
  g_ErrorState.headless = true;
}

// What a built-in gave: its text, or its number (-1 when it gave none).
struct CallResult {
  std::string text;
  double number = -1;
};

// Calls a registered built-in with numbers and, at `textAt`, the text; everything is released.
inline CallResult CallBuiltin(const char* name, const std::vector<double>& numbers, const char* text = nullptr,
                              int textAt = -1) {
  int index = -1;
  if (!Code_Function_Find(name, &index)) std::abort();
  std::vector<RValue> values(numbers.size());
  std::vector<RValue*> args;
  for (size_t i = 0; i < values.size(); ++i) {
    RValue_InitUnset(&values[i]);
    if (static_cast<int>(i) == textAt) {
      RValue_SetString(&values[i], text);
    } else {
      RValue_SetReal(&values[i], numbers[i]);
    }
    args.push_back(&values[i]);
  }
  RValue result;
  RValue_InitUnset(&result);
  CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(args.size()), index, args.data());
  CallResult out;
  if (RValue_Kind(&result) == VALUE_STRING && RValue_GetText(&result) != nullptr) out.text = RValue_GetText(&result);
  if (RValue_Kind(&result) == VALUE_REAL) out.number = result.val;
  RValue_Free(&result);
  for (RValue& v : values) RValue_Free(&v);
  return out;
}

}  // namespace fuzz
