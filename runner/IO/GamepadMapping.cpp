/*
 * Turns controller mapping texts into records and finds the record for a controller's GUID. A text
 * is cut into lines, each line becomes a heap record with one binding per named control, and good
 * records go to the head of a single global list. Lookup walks that list from the head, so the
 * newest record for a GUID wins. Listed records belong to the list; a record from
 * GamepadMapping_ParseOne belongs to its caller until it is added. ToText writes a record back out
 * as one line.
 */
#include "runner/IO/GamepadMapping.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/Base/Utf8.h"
#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/TextHelpers.h"

namespace {

// The platform the mappings are chosen for: the one `os_type` reports (the desktop, 0).
constexpr int32_t kRunningPlatform = 0;


// The position of a name is its index in GamepadMapping::bindings, so reordering the names changes
// which control a stored binding belongs to.
constexpr const char* kSlotNames[kGamepadBindingCount + 1] = {
    "a",        "b",     "x",         "y",          "leftshoulder", "rightshoulder", "lefttrigger", "righttrigger",
    "guide",    "start", "leftstick", "rightstick", "dpup",         "dpdown",        "dpleft",      "dpright",
    "leftx",    "lefty", "rightx",    "righty",     "back",         nullptr};

// Owns the records linked through it; they are freed by GamepadMapping_ClearList.
GamepadMapping* g_list = nullptr;

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
  }
  // Equal only if both texts end together, so "linux" does not match "linux2".
  return *a == *b;
}

// A decimal integer as the C library reads one (leading digits only, 0 without any), kept in range.
int32_t Decimal(const char* text) {
  const long v = std::strtol(text, nullptr, 10);
  // Clamping matters where long has 64 bits; with a 32-bit long, strtol itself stops at the
  // limits.
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

// An unknown platform word gives 0, the same code as "windows", so such a line counts for the
// running platform.
int32_t PlatformCode(const char* word) {
  if (EqualNoCase(word, "windows")) return 0;
  if (EqualNoCase(word, "mac os x")) return 1;
  if (EqualNoCase(word, "linux")) return 6;
  if (EqualNoCase(word, "android")) return 4;
  return 0;
}

const char* PlatformWord(int32_t code) {
  switch (code) {
    case 1: return "Mac OS X";
    case 4: return "android";
    case 6: return "linux";
    default: return "Windows";
  }
}

// Keys match exactly: "A:b5" is not the a binding (only the GUID and the platform word ignore case).
int SlotOf(const char* key) {
  // The bound keeps strcmp away from the null entry that ends the table.
  for (int i = 0; i < kGamepadBindingCount; ++i) {
    if (std::strcmp(key, kSlotNames[i]) == 0) return i;
  }
  return -1;
}

int CountCommas(const char* line) {
  int n = 0;
  for (; *line != 0; ++line) n += *line == ',' ? 1 : 0;
  return n;
}

// Parses one line (changed in place) into a new record; null with fewer than two commas.
GamepadMapping* ParseLine(char* line) {
  // Two commas guarantee that both strchr calls below find one, so neither name nor field is null
  // when it is first used.
  if (CountCommas(line) < 2) return nullptr;
  char* name = std::strchr(line, ',');
  *name++ = 0;
  char* field = std::strchr(name, ',');
  *field++ = 0;
  GamepadMapping* record = GamepadMapping_New(line, name);
  while (field != nullptr) {
    char* next = std::strchr(field, ',');
    if (next != nullptr) *next++ = 0;
    char* colon = std::strchr(field, ':');
    if (colon == nullptr) break;  // how the customary trailing comma ends a line
    *colon = 0;
    const char* value = colon + 1;
    if (std::strcmp(field, "platform") == 0) {
      record->platform = PlatformCode(value);
    } else {
      const int slot = SlotOf(field);
      // Unknown keys and empty values are passed over without ending the line. If a key is
      // repeated, the later parsable value overwrites the earlier one.
      if (slot >= 0 && value[0] != 0) GamepadBinding_Parse(&record->bindings[slot], value);
    }
    field = next;
  }
  return record;
}

void AppendText(StringBuilder* b, const char* text) {
  if (text != nullptr) StringBuilder_Append(b, text, static_cast<int>(std::strlen(text)));
}

}  // namespace

const char* GamepadMapping_SlotName(int slot) {
  // Slot 21 is let through on purpose: it yields the table's null end, so a caller can loop until
  // null.
  return slot >= 0 && slot <= kGamepadBindingCount ? kSlotNames[slot] : nullptr;
}

void GamepadMapping_Construct(GamepadMapping* record, const char* guid, const char* description) {
  record->next = nullptr;
  record->guid = guid != nullptr ? String_Duplicate(guid) : nullptr;
  record->description = description != nullptr ? String_Duplicate(description) : nullptr;
  // A line without a platform key therefore applies to the running platform.
  record->platform = kRunningPlatform;
  record->listed = false;
  for (GamepadBinding& b : record->bindings) {
    b.kind = kBindNone;
    b.index = -1;
    b.extra = -1;
    b.modifiers = 0;
  }
}

GamepadMapping* GamepadMapping_New(const char* guid, const char* description) {
  auto* record = static_cast<GamepadMapping*>(MemAlloc(sizeof(GamepadMapping)));
  GamepadMapping_Construct(record, guid, description);
  return record;
}

void GamepadMapping_Delete(GamepadMapping* record) {
  if (record == nullptr) return;
  if (record->guid != nullptr) MemFree(record->guid);
  if (record->description != nullptr) MemFree(record->description);
  MemFree(record);
}

// The sign is read first, then the letter picks the kind. "-a1" gives axis 1 with modifiers 2;
// "+a2~" gives axis 2 with modifiers 1 | 4 = 5; "b3" gives button 3 with modifiers 0.
void GamepadBinding_Parse(GamepadBinding* binding, const char* value) {
  const char* v = value;
  int32_t flags = 0;
  if (*v == '+') {
    flags = 1;
    ++v;
  } else if (*v == '-') {
    flags = 2;
    ++v;
  }
  switch (*v) {
    case 'a':
      binding->modifiers = flags;
      binding->kind = kBindAxis;
      binding->index = Decimal(v + 1);
      // Only a one-digit axis number may carry the inversion mark.
      if (v[1] != 0 && v[2] == '~') binding->modifiers |= 4;
      break;
    case 'b':
      binding->modifiers = flags;
      binding->kind = kBindButton;
      binding->index = Decimal(v + 1);
      break;
    case 'h':
      binding->modifiers = flags;
      binding->kind = kBindHat;
      binding->index = Decimal(v + 1);
      // The mask is read from the third character after 'h', which fits a one-digit hat number:
      // "h0.4" gives hat 0 and mask 4. A value that stops after the number, such as "h0", gets
      // mask 0.
      binding->extra = v[1] != 0 && v[2] != 0 ? Decimal(v + 3) : 0;
      break;
    default:
      // A refused value leaves the whole binding, its sign flags too, as it was.
      MainConsole->Output("Unable to parse gamepad mapping value - %s", value);
      break;
  }
}

int GamepadMapping_ParseText(const char* text, int length) {
  if (text == nullptr || length <= 0) return 0;
  // ParseLine writes terminators into its line, so it works on a copy. strnlen ends the text at a
  // zero byte that comes before the given length.
  std::string copy(text, strnlen(text, static_cast<size_t>(length)));
  char* p = copy.data();
  char* const end = p + copy.size();
  int added = 0;
  while (p < end) {
    char* lineEnd = p;
    while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n') ++lineEnd;
    // A whole run of line-end characters is consumed at once, so "\r\n" and blank lines between
    // records do not produce empty lines to parse.
    char* after = lineEnd;
    while (after < end && (*after == '\r' || *after == '\n')) *after++ = 0;
    *lineEnd = 0;
    if (p[0] != '#') {
      GamepadMapping* record = ParseLine(p);
      if (record == nullptr) {
        DebugConsole->Output("Unable to parse mapping string - %s\n", p);
      } else {
        GamepadMapping_AddToList(record);
        ++added;
      }
    }
    p = after;
  }
  return added;
}

GamepadMapping* GamepadMapping_ParseOne(const char* text) {
  if (text == nullptr) return nullptr;
  std::string copy(text);
  // The record duplicates the GUID and name, so it may outlive this local copy. The text is not
  // split at line ends here.
  return ParseLine(copy.data());
}

int GamepadMapping_LoadFile(const char* name) {
  int64_t size = 0;
  uint8_t* bytes = nullptr;
  // A file in the save area hides a bundle file of the same name.
  if (File_SaveExists(name)) {
    bytes = File_ReadSaveFile(name, &size);
  } else if (File_BundleExists(name)) {
    bytes = File_ReadBundleFile(name, &size);
  }
  char* text = reinterpret_cast<char*>(bytes);
  const int length = size > INT32_MAX ? INT32_MAX : static_cast<int>(size);
  // When the file is in neither place, text is null and length 0, which ParseText answers with 0.
  const int added = GamepadMapping_ParseText(text, length);
  if (text != nullptr) MemFree(text);
  return added;
}

GamepadMapping* GamepadMapping_FindForGuid(const uint8_t guid[16]) {
  char hex[33];
  // Each call writes two digits and a terminator that the next call overwrites; the last one lands
  // in hex[32].
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", guid[i]);
  const int32_t platform = kRunningPlatform;
  for (GamepadMapping* m = g_list; m != nullptr; m = m->next) {
    if (m->platform == platform && m->guid != nullptr && EqualNoCase(m->guid, hex)) return m;
  }
  return nullptr;
}

// Unbound slots are left out. A record with only "a" bound to button 0 becomes
// "guid,name,platform:Windows,a:b0," with the trailing comma that ParseLine accepts.
char* GamepadMapping_ToText(const GamepadMapping* record) {
  StringBuilder b;
  AppendText(&b, record->guid);
  AppendText(&b, ",");
  AppendText(&b, record->description);
  AppendText(&b, ",platform:");
  AppendText(&b, PlatformWord(record->platform));
  AppendText(&b, ",");
  for (int slot = 0; slot < kGamepadBindingCount; ++slot) {
    const GamepadBinding& g = record->bindings[slot];
    if (g.kind == kBindNone) continue;
    AppendText(&b, kSlotNames[slot]);
    AppendText(&b, g.kind == kBindAxis ? ":a" : (g.kind == kBindButton ? ":b" : ":h"));
    StringBuilder_AppendInt(&b, g.index);
    if (g.kind == kBindHat) {
      AppendText(&b, ".");
      StringBuilder_AppendInt(&b, g.extra);
    }
    AppendText(&b, ",");
  }
  // The builder's block is a tracked allocation: it becomes the caller's text.
  if (b.data == nullptr) return String_Duplicate("");
  return b.data;
}

GamepadMapping* GamepadMapping_List() { return g_list; }

void GamepadMapping_AddToList(GamepadMapping* record) {
  if (record == nullptr) return;
  record->next = g_list;
  // Marks the list as owner: Gamepad::RemoveMapping deletes a record only while this flag is
  // false.
  record->listed = true;
  g_list = record;
}

// A pad may still point at a listed record, and its RemoveMapping reads the listed flag, so pads
// must drop their mappings before this runs.
void GamepadMapping_ClearList() {
  while (g_list != nullptr) {
    GamepadMapping* next = g_list->next;
    GamepadMapping_Delete(g_list);
    g_list = next;
  }
}
