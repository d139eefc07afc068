// The names of the built-in variables that belong to the game as a whole rather than to an
// instance: the object model exposes them on its built-in object, and instances leave them out.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "runner/Javascript/Javascript.h"

namespace {

// In their usual listing order; lookups go through a sorted view built on first use.
const char* const kGlobalBuiltins[] = {
    "application_surface", "argument", "argument0", "argument1", "argument2", "argument3", "argument4", "argument5",
    "argument6", "argument7", "argument8", "argument9", "argument10", "argument11", "argument12", "argument13",
    "argument14", "argument15", "argument_count", "argument_relative", "async_load", "background_alpha",
    "background_blend", "background_color", "background_colour", "background_foreground", "background_height",
    "background_hspeed", "background_htiled", "background_index", "background_showcolor", "background_showcolour",
    "background_visible", "background_vspeed", "background_vtiled", "background_width", "background_x",
    "background_xscale", "background_y", "background_yscale", "browser_height", "browser_width", "caption_health",
    "caption_lives", "caption_score", "current_day", "current_hour", "current_minute", "current_month",
    "current_second", "current_time", "current_weekday", "current_year", "cursor_sprite", "debug_mode",
    "delta_time", "display_aa", "error_last", "error_occurred", "event_action", "event_number", "event_object",
    "event_type", "fps", "fps_real", "game_display_name", "game_id", "game_project_name", "game_save_id",
    "loamwright_version", "health", "iap_data", "instance_count", "instance_id", "keyboard_key",
    "keyboard_lastchar", "keyboard_lastkey", "keyboard_string", "lives", "mouse_button", "mouse_lastbutton",
    "mouse_x", "mouse_y", "os_browser", "os_device", "os_type", "os_version", "pointer_invalid", "pointer_null",
    "program_directory", "room", "room_caption", "room_first", "room_height", "room_last", "room_persistent",
    "room_speed", "room_width", "score", "secure_mode", "show_health", "show_lives", "show_score", "temp_directory",
    "transition_color", "transition_kind", "transition_steps", "undefined", "view_angle", "view_current",
    "view_enabled", "view_hborder", "view_hport", "view_hspeed", "view_hview", "view_object", "view_surface_id",
    "view_camera", "view_vborder", "view_visible", "view_vspeed", "view_wport", "view_wview", "view_xport",
    "view_xview", "view_yport", "view_yview",
};
constexpr int kGlobalBuiltinCount = static_cast<int>(sizeof(kGlobalBuiltins) / sizeof(kGlobalBuiltins[0]));

bool Before(const char* a, const char* b) { return std::strcmp(a, b) < 0; }

// Every instance made asks about each built-in variable: a binary search keeps that cheap.
const std::vector<const char*>& SortedNames() {
  static const std::vector<const char*> sorted = [] {
    std::vector<const char*> names(std::begin(kGlobalBuiltins), std::end(kGlobalBuiltins));
    std::sort(names.begin(), names.end(), Before);
    return names;
  }();
  return sorted;
}

}  // namespace

bool JS_IsGlobalBuiltinVariable(const char* name) {
  if (name == nullptr) return false;
  const std::vector<const char*>& names = SortedNames();
  const auto at = std::lower_bound(names.begin(), names.end(), name, Before);
  return at != names.end() && std::strcmp(*at, name) == 0;
}

int JS_GlobalBuiltinVariableCount() { return kGlobalBuiltinCount; }
