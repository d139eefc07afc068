#pragma once
// The table of named constants: the engine's built-ins, the platform constants, and the
// constants that the options and extension packages declare. Appends only; every lookup
// searches from the newest entry back, so the last definition of a name wins.
#include <cstdint>

struct RValue;

// ---- the table -------------------------------------------------------------------------
void Code_Constant_Define(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);

// Letters, digits and "_", not starting with a digit; not empty.
bool Code_Constant_IsValidName(const char* text);

// Defines a declared constant. The text is a name, optionally followed by "=" and a value
// text; both are trimmed. An invalid name shows "Constant name %s  is not valid." and gives
// false.
bool Code_Constant_DefineFromString(const char* text);
// The same with the name and the value text apart (null or blank value text: the number 0).
// A value text that reads fully as a number gives that number; a text in double quotes gives
// the string between them; an asset or constant name (Code_Constant_ResolveAssetName) gives
// its value; anything else gives the text as a string.
bool Code_Constant_DefineDeclared(const char* nameText, const char* valueText);

// One constant of the options chunk: both texts as the data file gives them.
struct ConstantDeclaration {
  const char* name;
  const char* value;
};
// The constants prepare step: brings the header-dependent built-ins in line with the loaded
// header (Code_Constant_FollowHeader), then defines the options' constants in order and stops
// with false at the first invalid name; true when all are defined or there are none.
bool Code_Constant_Prepare(const ConstantDeclaration* declarations, int32_t count);

// The newest constant whose name equals `name` ignoring letter case; null when none.
const RValue* Code_Constant_Find(const char* name);

// Asset kinds searched by Code_Constant_ResolveAssetName, in this order.
enum ConstantAssetKind {
  kConstantAsset_Sprite,
  kConstantAsset_LegacySound,
  kConstantAsset_Object,
  kConstantAsset_Sound,
  kConstantAsset_Background,
  kConstantAsset_Path,
  kConstantAsset_Font,
  kConstantAsset_TimeLine,
  kConstantAsset_Script,
  kConstantAsset_Room,
  kConstantAsset_Shader,
  kConstantAsset_KindCount
};

// `out` (which must hold a value it may release) becomes the index of the first asset whose
// name equals `name` exactly, else a copy of the newest constant of exactly that name; true
// when either was found. Otherwise false and `out` is the number -1.
bool Code_Constant_ResolveAssetName(const char* name, RValue* out);

// Defines the built-in constants, then the platform constants. Starts from an empty table so
// that a new start pass does not stack a second copy on the first. It runs before the data file
// is read: the entries that depend on the header follow the header known at that time.
void Code_Constant_RegisterBuiltins();
// The platform constants; run at the end of Code_Constant_RegisterBuiltins.
void Code_Constant_RegisterPlatform();
// Once the header is read: when the header-dependent entries registered by
// Code_Constant_RegisterBuiltins no longer match it, the built-ins are registered again in their
// place, before the constants defined after them. Nothing when they match or none were registered.
void Code_Constant_FollowHeader();

// Frees every name and value and both arrays; the count becomes 0.
void Code_Constant_Free();

// The table in definition order.
int32_t Code_Constant_Count();
const char* Code_Constant_NameAt(int32_t index);
const RValue* Code_Constant_ValueAt(int32_t index);

// ---- the data of the built-in and platform constants -----------------------------------
enum BuiltinConstantCondition : uint8_t {
  kConstantAlways,
  kConstantFormat2,           // header format value 2 or more
  kConstantFirstGeneration,   // first-generation game data only
  kConstantSecondGeneration,  // second-generation game data only
  kConstantExternalCalls,     // only while external calls are not locked out ("-steam", Steam flag)
};
struct BuiltinConstantEntry {
  const char* name;
  double value;
  BuiltinConstantCondition condition = kConstantAlways;
};
extern const BuiltinConstantEntry kBuiltinConstants[];
extern const int32_t kBuiltinConstantsCount;
extern const BuiltinConstantEntry kPlatformConstants[];
extern const int32_t kPlatformConstantsCount;
