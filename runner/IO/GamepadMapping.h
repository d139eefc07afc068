#pragma once
// Controller mappings: for one controller model on one platform, which raw button, axis or hat
// stands for each control of the standard layout. Mapping texts hold one mapping a line:
// GUID,name,key:value,... in the record format of the SDL game controller database.
#include <cstdint>

struct GamepadBinding {
  int32_t kind;       // 0 unbound, 1 axis, 2 button, 3 hat
  int32_t index;      // raw number, -1 when unset
  int32_t extra;      // hat direction mask, -1 when unset
  int32_t modifiers;  // 1 leading '+', 2 leading '-', 4 '~' after a one-digit axis number
};

constexpr int kGamepadBindingCount = 21;
enum GamepadBindingKind : int32_t { kBindNone = 0, kBindAxis = 1, kBindButton = 2, kBindHat = 3 };

struct GamepadMapping {
  GamepadMapping* next;
  char* guid;         // tracked copy, or null
  char* description;  // tracked copy, or null
  int32_t platform;   // 0 Windows, 1 Mac OS X, 4 Android, 6 Linux
  bool listed;        // held by the list of hardware mappings for the rest of the run
  GamepadBinding bindings[kGamepadBindingCount];
};

// The key of each binding slot ("a" ... "back"); slot 21 is the end.
const char* GamepadMapping_SlotName(int slot);

// Fills caller-provided storage: own copies of both texts, every binding unbound, the running
// platform, not listed.
void GamepadMapping_Construct(GamepadMapping* record, const char* guid, const char* description);
// A heap record from GamepadMapping_ParseOne (or New) with its texts.
GamepadMapping* GamepadMapping_New(const char* guid, const char* description);
void GamepadMapping_Delete(GamepadMapping* record);

// Parses one binding value ("b3", "-a1", "a2~", "h0.4") into the binding.
void GamepadBinding_Parse(GamepadBinding* binding, const char* value);

// Parses a whole mapping text; each good line is pushed at the head of the list. Returns the
// number added; lines with fewer than two commas are reported and skipped.
int GamepadMapping_ParseText(const char* text, int length);
// One line into a new record outside the list; null when it holds fewer than two commas.
GamepadMapping* GamepadMapping_ParseOne(const char* text);
// Reads the file from the save area, else from the game bundle; the number added (0 when absent).
int GamepadMapping_LoadFile(const char* name);
// The first listed mapping of the running platform whose GUID is these bytes in hex (any case).
GamepadMapping* GamepadMapping_FindForGuid(const uint8_t guid[16]);
// One line for the record (no line end); a new tracked text (MemFree).
char* GamepadMapping_ToText(const GamepadMapping* record);
// Head of the list of hardware mappings (newest first).
GamepadMapping* GamepadMapping_List();
// Adds a record made by GamepadMapping_ParseOne at the head of the list.
void GamepadMapping_AddToList(GamepadMapping* record);
// Frees every listed mapping (process end and tests).
void GamepadMapping_ClearList();

// The runner's own table of known DirectInput controllers.
const char* GamepadMapping_BuiltinText();
int GamepadMapping_BuiltinTextLength();
