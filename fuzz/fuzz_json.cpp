// Reads the input as json_decode reads a settings or save file, writes the map it gives as
// json_encode does and reads that text back: the runner's conversion between JSON trees and ds
// containers, both ways. The text written from a map read back from our own text must come out the
// same: a second pass that changes it loses or alters what a save file holds. (Not for NaN and the
// infinities, which json_encode writes as "nan" and "inf", as the platform does: no JSON reader
// takes those back.)
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "runner/Code/ErrorState.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/Json.h"

namespace {


// The map's text, or "" for no map.
std::string Encode(int32_t map) {
  char* text = Json_EncodeMap(map);
  if (text == nullptr) return "";
  std::string out = text;
  MemFree(text);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietConsoles();
  fuzz::QuietErrors();
  g_ErrorState.suppressed = true;
  // Script text ends at its first NUL, as a string read from a file does.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int32_t map = Json_DecodeText(text.c_str());
  if (map >= 0) {
    const std::string once = Encode(map);
    const std::string twice = Encode(Json_DecodeText(once.c_str()));
    const bool nonFinite = once.find("inf") != std::string::npos || once.find("nan") != std::string::npos;
    if (!nonFinite && once != twice) {
      std::fprintf(stderr, "the written text changed when read back:\n%s\n%s\n", once.c_str(), twice.c_str());
      std::abort();
    }
  }
  DS_DestroyAll();
  return 0;
}
