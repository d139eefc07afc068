// Reads the input as the text a ds_*_write gave (the hexadecimal records a save keeps) into a
// container of the kind its first byte picks, or as a CSV file into a grid. A container read back
// from the text it writes must write the same text again: a second pass that changes it loses or
// alters what a save holds. Not when the text holds a kind the writer reports as unsupported
// (records of an earlier version keep any kind without its payload, and the current reader reads
// such a kind back as undefined), nor for the map's oldest text form, which links a repeated key
// again where the versioned reader keeps its first entry. A map writes its entries in the order of
// its buckets, which a second reading may change: its two texts must hold the same characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzQuiet.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_DS.h"
#include "runner/Support/Csv.h"
#include "runner/Support/DS_Registry.h"

namespace {

// Notes whether a writer reported a kind it cannot write; prints nothing.
struct UnsupportedWatch : tagIConsole {
  void Output(const char* format, ...) override {
    if (std::strncmp(format, "Attempting to WriteValue for unsupported", 40) == 0) seen = true;
  }
  bool seen = false;
};
UnsupportedWatch g_Watch;

const char* const kKinds[] = {"list", "map", "grid", "stack", "queue", "priority"};

// A built-in called with numbers and, at `textAt`, the text; the result's text when it has one.
std::string Call(const std::string& name, std::vector<double> numbers, const char* text = nullptr, int textAt = -1,
                 double* number = nullptr) {
  int index = -1;
  if (!Code_Function_Find(name.c_str(), &index)) std::abort();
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
  const char* written = RValue_Kind(&result) == VALUE_STRING ? RValue_GetText(&result) : nullptr;
  std::string out = written != nullptr ? written : "";
  if (number != nullptr) *number = RValue_Kind(&result) == VALUE_REAL ? result.val : -1;
  RValue_Free(&result);
  for (RValue& v : values) RValue_Free(&v);
  return out;
}

// A new container of the kind read from `text`, written back.
std::string ReadAndWrite(const std::string& kind, const char* text) {
  double id = -1;
  Call("ds_" + kind + "_create", kind == "grid" ? std::vector<double>{1, 1} : std::vector<double>{}, nullptr, -1, &id);
  Call("ds_" + kind + "_read", {id, 0}, text, 1);
  return Call("ds_" + kind + "_write", {id});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  DebugConsole = &g_Watch;
  g_Watch.seen = false;
  fuzz::QuietErrors();
  g_ErrorState.suppressed = true;
  int index = -1;
  if (!Code_Function_Find("ds_exists", &index)) DS_RegisterBuiltins();
  if (size < 1) return 0;
  const uint8_t pick = data[0];
  // Script text ends at its first NUL, as a string read from a file does.
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (pick % 7 == 6) {
    Csv_LoadFromText(rest.data(), rest.size());
  } else {
    const std::string kind = kKinds[pick % 7];
    // Half the inputs are records spelled out, so the fuzzer changes the records themselves.
    std::string text = rest;
    if (pick & 0x80) {
      static const char kDigits[] = "0123456789ABCDEF";
      text.clear();
      for (unsigned char c : rest) {
        text.push_back(kDigits[c >> 4]);
        text.push_back(kDigits[c & 15]);
      }
    }
    const std::string once = ReadAndWrite(kind, text.c_str());
    const std::string twice = ReadAndWrite(kind, once.c_str());
    const bool oldestMap = kind == "map" && text.size() >= 2 && text[1] == ':';
    std::string onceSorted = once, twiceSorted = twice;
    if (kind == "map") {
      std::sort(onceSorted.begin(), onceSorted.end());
      std::sort(twiceSorted.begin(), twiceSorted.end());
    }
    if (!g_Watch.seen && !oldestMap && onceSorted != twiceSorted) {
      std::fprintf(stderr, "ds_%s_write changed when read back:\n%s\n%s\n", kind.c_str(), once.c_str(), twice.c_str());
      std::abort();
    }
  }
  DS_DestroyAll();
  return 0;
}
