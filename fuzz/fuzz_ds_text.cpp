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

#include "fuzz/FuzzSupport.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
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

// A new container of the kind read from `text`, written back.
std::string ReadAndWrite(const std::string& kind, const char* text) {
  const std::vector<double> size = kind == "grid" ? std::vector<double>{1, 1} : std::vector<double>{};
  const double id = fuzz::CallBuiltin(("ds_" + kind + "_create").c_str(), size).number;
  fuzz::CallBuiltin(("ds_" + kind + "_read").c_str(), {id, 0}, text, 1);
  return fuzz::CallBuiltin(("ds_" + kind + "_write").c_str(), {id}).text;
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
