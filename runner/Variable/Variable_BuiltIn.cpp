/*
 * Registers the built-in variables by walking three ordered name lists and looking up each name's
 * accessors in the families' tables. The lists fix the indices, while the tables supply only
 * behaviour, so the order inside a table does not matter. Start-up goes through
 * BuiltinVariables_RegisterAll, which resets the shared state and then hands the three groups to
 * the registry. The rest is what the accessors share: number conversions for setters, result
 * helpers for getters, and the working-directory text, which is built on demand and survives a
 * state reset.
 */
#include "runner/Variable/Variable_BuiltIn.h"

#include <cmath>
#include <cstring>

#include "runner/Code/Console.h"
#include "runner/Code/CountedString.h"
#include "runner/Code/RValue.h"
#include "runner/Code/ValueConvert.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Runner/GameClock.h"
#include "runner/Support/RunState.h"

// Owns the workingDirectory allocation, so assigning a fresh state over it without first saving
// the pointer would leak the text.
BuiltinVariableState g_BuiltinVariableState;

namespace {

// The index of a variable is its place in these lists; the loader binds compiled code by it.
const char* const kInstanceOrder[] = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction", "speed",
    "friction", "gravity", "gravity_direction", "in_collision_tree", "object_index", "id", "alarm", "solid",
    "visible", "persistent", "depth", "bbox_left", "bbox_right", "bbox_top", "bbox_bottom", "sprite_index",
    "image_index", "image_single", "image_number", "sprite_width", "sprite_height", "sprite_xoffset",
    "sprite_yoffset", "image_xscale", "image_yscale", "image_angle", "image_alpha", "image_blend",
    "image_speed", "mask_index", "path_index", "path_position", "path_positionprevious", "path_speed",
    "path_scale", "path_orientation", "path_endaction", "timeline_index", "timeline_position",
    "timeline_speed", "timeline_running", "timeline_loop", "async_load", "event_data", "iap_data",
    "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
    "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y",
    "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping", "phy_position_xprevious",
    "phy_position_yprevious", "phy_collision_points", "phy_collision_x", "phy_collision_y",
    "phy_col_normal_x", "phy_col_normal_y", "display_aa", "delta_time", "webgl_enabled", "layer",
};

// Place matters here as well: argument0 stands at place 2 of this list, so argumentN stands at N +
// 2. A name inserted in the middle would shift every later one.
const char* const kGlobalOrder[] = {
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3", "argument4",
    "argument5", "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12",
    "argument13", "argument14", "argument15", "argument_count", "debug_mode", "pointer_invalid",
    "pointer_null", "undefined", "NaN", "infinity", "room", "room_first", "room_last", "transition_kind",
    "transition_steps", "score", "lives", "health", "game_id", "game_guid", "game_display_name",
    "game_project_name", "game_save_id", "working_directory", "temp_directory", "program_directory",
    "instance_count", "instance_id", "room_width", "room_height", "room_caption", "room_speed",
    "room_persistent", "background_color", "background_showcolor", "background_colour",
    "background_showcolour", "background_visible", "background_foreground", "background_index",
    "background_x", "background_y", "background_width", "background_height", "background_htiled",
    "background_vtiled", "background_xscale", "background_yscale", "background_hspeed", "background_vspeed",
    "background_blend", "background_alpha", "view_enabled", "view_current", "view_visible", "view_xview",
    "view_yview", "view_wview", "view_hview", "view_xport", "view_yport", "view_wport", "view_hport",
    "view_angle", "view_hborder", "view_vborder", "view_hspeed", "view_vspeed", "view_object",
    "view_surface_id", "view_camera", "mouse_x", "mouse_y", "mouse_button", "mouse_lastbutton",
    "keyboard_key", "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "cursor_sprite",
    "show_score", "show_lives", "show_health", "caption_score", "caption_lives", "caption_health", "fps",
    "fps_real", "current_time", "current_year", "current_month", "current_day", "current_weekday",
    "current_hour", "current_minute", "current_second", "event_type", "event_number", "event_object",
    "event_action", "secure_mode", "error_occurred", "error_last", "application_surface",
    "font_texture_page_size",
};

// The accessors for these names sit in the table of BuiltinVariables_GameDefs, since a group here
// need not match a family.
const char* const kPlatformOrder[] = {
    "os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height",
};

// Takes the array by reference so that the compiler deduces its length. A plain pointer to names
// does not compile, which prevents a wrong size.
template <size_t N>
constexpr int32_t Count(const char* const (&)[N]) {
  return static_cast<int32_t>(N);
}

bool UndefinedGetter(CInstance*, int32_t, RValue* result) { return BuiltinVar_Undefined(result); }

// Linear search by exact, case-sensitive name. The result points into the family's own table, and
// the first of two equal names wins.
const BuiltinVariableDef* FindIn(BuiltinVariableDefList list, const char* name) {
  for (int32_t i = 0; i < list.count; ++i) {
    if (std::strcmp(list.items[i].name, name) == 0) return &list.items[i];
  }
  return nullptr;
}

// The accessors of a name; `anySelf` tells whether they serve a self that is no instance.
const BuiltinVariableDef* FindDef(const char* name, bool* anySelf) {
  *anySelf = true;
  // Searched before the other families, so a name that is also in the instance table gets these
  // accessors and is marked as serving any self.
  if (const BuiltinVariableDef* def = FindIn(BuiltinVariables_AnySelfDefs(), name)) return def;
  *anySelf = false;
  // Functions rather than finished lists, so a family's table is fetched only when the search
  // reaches it. Earlier families win over later ones.
  BuiltinVariableDefList (*const families[])() = {
      &BuiltinVariables_InstanceDefs, &BuiltinVariables_PhysicsDefs, &BuiltinVariables_ArgumentDefs,
      &BuiltinVariables_GameDefs,     &BuiltinVariables_RoomDefs,    &BuiltinVariables_ViewDefs,
      &BuiltinVariables_InputDefs,
  };
  for (auto family : families) {
    if (const BuiltinVariableDef* def = FindIn(family(), name)) return def;
  }
  return nullptr;
}

void RegisterInOrder(const char* const* names, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    bool anySelf = false;
    const BuiltinVariableDef* def = FindDef(names[i], &anySelf);
    // A name without accessors still takes its index so that every later index stays right.
    if (def == nullptr) {
      // Such a variable reads as undefined and, having no setter, is read-only.
      RegisterBuiltinVariable(names[i], &UndefinedGetter, nullptr);
    } else {
      RegisterBuiltinVariable(names[i], def->getter, def->setter, anySelf);
    }
  }
}

}  // namespace

void Variable_BuiltIn_RegisterInstance() { RegisterInOrder(kInstanceOrder, Count(kInstanceOrder)); }
void Variable_BuiltIn_RegisterGlobal() { RegisterInOrder(kGlobalOrder, Count(kGlobalOrder)); }
void Variable_BuiltIn_RegisterPlatform() { RegisterInOrder(kPlatformOrder, Count(kPlatformOrder)); }
// The sizes come from the same arrays that registration walks, so adding a name changes both
// together.
int32_t Variable_BuiltIn_InstanceGroupSize() { return Count(kInstanceOrder); }
int32_t Variable_BuiltIn_GlobalGroupSize() { return Count(kGlobalOrder); }
int32_t Variable_BuiltIn_PlatformGroupSize() { return Count(kPlatformOrder); }

namespace {

// The order of these calls is part of the index layout: swapping two groups would move the indices
// of both.
void RegisterGroups() {
  Variable_BuiltIn_RegisterInstance();
  Variable_BuiltIn_RegisterGlobal();
  Variable_BuiltIn_RegisterPlatform();
}

}  // namespace

void BuiltinVariables_RegisterAll() {
  BuiltinVariables_ResetState();
  Variable_BuiltIn_RegisterAll(RegisterGroups);
}

// ---- conversions ------------------------------------------------------------------------------

double BuiltinVar_Number(const RValue* value) {
  // Returns the payload unchanged, NaN and infinities included, which is why
  // BuiltinVar_RoundInteger has to screen them.
  if (RValue_Kind(value) == VALUE_REAL) return value->val;
  return RValue_ToReal(value);
}

float BuiltinVar_Single(const RValue* value) { return static_cast<float>(BuiltinVar_Number(value)); }

int32_t BuiltinVar_RoundInteger(double d) {
  if (!std::isfinite(d)) return 0;
  const double r = std::nearbyint(d);  // the default rounding mode: nearest, ties to even
  // Tested after rounding and before the cast, because casting a double that does not fit is
  // undefined behaviour. 2147483647.4 rounds to 2147483647 and passes; 2147483647.5 rounds to
  // 2147483648 and gives 0.
  if (r < -2147483648.0 || r > 2147483647.0) return 0;
  return static_cast<int32_t>(r);
}

int32_t BuiltinVar_Integer(const RValue* value) { return BuiltinVar_RoundInteger(BuiltinVar_Number(value)); }

// Goes through float first, which changes large values: 16777217 becomes 16777216, and 2147483647
// becomes 2147483648, which is out of range and gives 0.
int32_t BuiltinVar_SingleInteger(const RValue* value) {
  return BuiltinVar_RoundInteger(static_cast<double>(BuiltinVar_Single(value)));
}

// Ties go to even, so 0.5 rounds to 0 and is false while 0.6 is true. Negative numbers are false.
bool BuiltinVar_Flag(const RValue* value) { return BuiltinVar_Integer(value) >= 1; }
// Unlike BuiltinVar_Flag, -1 is true here. 0.5 is false in both.
bool BuiltinVar_NonzeroFlag(const RValue* value) { return BuiltinVar_SingleInteger(value) != 0; }

// With a count of 16, index 15 stays 15 and index 16 becomes 0. The result can be used as an index
// only when count is at least 1.
int32_t BuiltinVar_Element(int32_t arrayIndex, int32_t count) {
  return arrayIndex < 0 || arrayIndex >= count ? 0 : arrayIndex;
}

bool BuiltinVar_Real(RValue* result, double d) {
  RValue_SetReal(result, d);
  return true;
}

bool BuiltinVar_Undefined(RValue* result) {
  RValue_SetUndefined(result);
  return true;
}

void RValue_SetDirectoryText(RValue* result, const char* text) {
  if (text == nullptr) text = "";
  const size_t n = std::strlen(text);
  // The length test comes first so that an empty text is not read before its start. Either kind of
  // slash counts as an ending, so "C:\save\" stays as it is while "/home/save" gains a slash.
  if (n > 0 && (text[n - 1] == '/' || text[n - 1] == '\\')) {
    RValue_SetString(result, text);
    return;
  }
  // The separator of this platform: a backslash would not name a folder here.
  char* joined = String_Concat(text, "/");
  RValue_SetString(result, joined);
  // The joined text is a temporary of this function and is released once the result has been set.
  MemoryManager_Free(joined);
}

// ---- state ------------------------------------------------------------------------------------

void BuiltinVariables_ResetState() {
  // Set aside because the assignment of a fresh state would null the pointer and lose the text it
  // owns.
  char* kept = g_BuiltinVariableState.workingDirectory;
  g_BuiltinVariableState = BuiltinVariableState{};
  g_BuiltinVariableState.workingDirectory = kept;
  g_RunnerGlobals.showLives = false;
  g_RunnerGlobals.showHealth = false;
  g_RunnerGlobals.captionChanged = false;
}

void Variable_MakeWorkingDirectory() {
  // Once built, the text stays as it is even if dataFilePath changes. A call that finds no path or
  // no separator leaves the pointer null, so the next call tries again.
  if (g_BuiltinVariableState.workingDirectory != nullptr) return;
  const char* path = g_RunnerState.dataFilePath;
  if (path == nullptr) return;
  const char* cut = std::strrchr(path, '/');
  if (cut == nullptr) cut = std::strrchr(path, '\\');
  if (cut == nullptr) return;
  // The extra 1 keeps the separator: in "/games/demo/data.bin" the cut is at 11, so 12 characters,
  // "/games/demo/", are copied.
  const size_t n = static_cast<size_t>(cut - path) + 1;
  char* text = static_cast<char*>(MemoryManager_Alloc(n + 1, __FILE__, __LINE__, true));
  std::memcpy(text, path, n);
  text[n] = '\0';
  g_BuiltinVariableState.workingDirectory = text;
  static const char kHashes[] = "######################################################################";
  // 70 characters and the terminating zero.
  static_assert(sizeof kHashes == 71, "a line of 70 hashes");
  // The console may be null. The early return above means the lines are printed only by the call
  // that builds the text.
  if (SilentConsole != nullptr) {
    SilentConsole->Output("%s\n", kHashes);
    SilentConsole->Output("####!!!!$$$$$$ pwd - %s\n", text);
    SilentConsole->Output("%s\n", kHashes);
  }
}

void Variable_FreeWorkingDirectory() {
  if (g_BuiltinVariableState.workingDirectory != nullptr) MemoryManager_Free(g_BuiltinVariableState.workingDirectory);
  // Nulling the pointer keeps a second call from freeing the text again and lets
  // Variable_MakeWorkingDirectory build a new one.
  g_BuiltinVariableState.workingDirectory = nullptr;
}

double BuiltinVar_GameSpeed() {
  if (GameClock_InGameSpeedMode()) return GameClock_GetGameSpeed();
  // Read afresh on each call, so a new room or a changed room speed counts from the next call on.
  return CurrentRoom != nullptr ? static_cast<double>(CurrentRoom->speed) : 30.0;
}
