// The settings step of the persistent controller's Create event: the stored settings applied to
// the game's globals (then the language fonts and the window), or, with none stored, the defaults
// applied, written into the settings map and saved when no settings file exists yet.
#include <cmath>

#include "game/menus/ControlsMenu.h"
#include "game/state/PersistSections.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(Game_Settings_Map, UserId, language_index,
           up_keyboard, down_keyboard, left_keyboard, right_keyboard, e_ability_keyboard, f_ability_keyboard,
           q_ability_keyboard, interact_keyboard, melee_keyboard, shoot_keyboard, stealth_keyboard, reload_keyboard,
           e_ability_controller, f_ability_controller, q_ability_controller, interact_controller, melee_controller,
           shoot_controller, stealth_controller, reload_controller,
           sound_volume_scalar, music_volume_scalar, ambience_volume_scalar,
           sound_volume_scalar_default, music_volume_scalar_default, ambience_volume_scalar_default,
           stealth_toggle, grenade_impact, aura_active);
KW_INSTANCE_VARS(zoom, max_zoom);
KW_BUILTIN_VARS(os_type, alarm);
KW_FUNCTIONS(ds_exists, ds_map_create, ds_map_size, file_exists, instance_exists, window_set_fullscreen, string);
KW_SCRIPTS(game_settings_read, game_settings_write, game_settings_save, keyboard_key_code, controller_key_code,
           language_return_default);
KW_OBJECTS(obj_display_manager);
KW_CONSTANTS(os_ps4, ds_type_map);

namespace {

struct Binding {
  const char* key;
  GlobalVariable* global;
  const char* name;  // written on a first start
};

// In the order the read path applies them and the defaults path writes them.
Binding kKeyboard[] = {
    {"kb+m_up", &global::up_keyboard, "W"},
    {"kb+m_down", &global::down_keyboard, "S"},
    {"kb+m_left", &global::left_keyboard, "A"},
    {"kb+m_right", &global::right_keyboard, "D"},
    {"kb+m_ability1", &global::e_ability_keyboard, "E"},
    {"kb+m_ability2", &global::f_ability_keyboard, "F"},
    {"kb+m_ability3", &global::q_ability_keyboard, "Q"},
    {"kb+m_interact", &global::interact_keyboard, "SPACE"},
    {"kb+m_melee", &global::melee_keyboard, "MB1"},
    {"kb+m_shoot", &global::shoot_keyboard, "MB2"},
    {"kb+m_stealth", &global::stealth_keyboard, "SHIFT"},
    {"kb+m_reload", &global::reload_keyboard, "R"},
};

Binding kController[] = {
    {"controller_ability1", &global::e_ability_controller, "L BUMP"},
    {"controller_ability2", &global::f_ability_controller, "R BUMP"},
    {"controller_ability3", &global::q_ability_controller, "B"},
    {"controller_interact", &global::interact_controller, "A"},
    {"controller_melee", &global::melee_controller, "L TRIG"},
    {"controller_shoot", &global::shoot_controller, "R TRIG"},
    {"controller_stealth", &global::stealth_controller, "X"},
    {"controller_reload", &global::reload_controller, "Y"},
};

// "-1" (and the -1 a missing key gives) is an action without a key or button.
template <typename Convert>
void ReadBinding(const Binding& binding, const Convert& convert) {
  const Value stored = game_settings_read(binding.key, -1);
  if (stored == Value("-1") || stored == Value(-1)) {
    *binding.global = -1;
  } else {
    *binding.global = convert(stored);
  }
}

}  // namespace

// A number key as stored. A value that is no number (a hand-edited file) reads as the key's missing
// value, as a missing key does: a text volume would stop the start-up's audio arithmetic. The file's
// NaN and Infinity decode as numbers but are no volume, code or index either.
Value persist_stored_number(const char* key, const Value& missing) {
  const Value stored = game_settings_read(key, missing);
  switch (stored.kind()) {
    case VALUE_REAL: return std::isfinite(stored.real()) ? stored : missing;
    case VALUE_BOOL:
    case VALUE_INT32:
    case VALUE_INT64: return stored;
    default: return missing;
  }
}

// The emitters ignore a negative gain and keep the one they had, full volume at the start: a
// negative factor would play its channel loudest.
Value persist_stored_volume(const char* key, const Value& missing) {
  const Value stored = persist_stored_number(key, missing);
  return stored.real() < 0 ? missing : stored;
}

namespace {

void ReadStoredSettings() {
  // An empty name is a cell the keyboard menu left without a key.
  for (const Binding& b : kKeyboard) ReadBinding(b, [](const Value& name) { return controls_menu_key_code(name); });
  for (const Binding& b : kController) ReadBinding(b, [](const Value& name) { return controller_key_code(name); });
  global::sound_volume_scalar = persist_stored_volume("sound_volume", global::sound_volume_scalar_default);
  global::music_volume_scalar = persist_stored_volume("music_volume", global::music_volume_scalar_default);
  global::ambience_volume_scalar = persist_stored_volume("ambience_volume", global::ambience_volume_scalar_default);
  const Value window = persist_stored_number("window", -1);
  // The player's step reads its sneak key only under a toggle of 0 or 1: any other left that key
  // unset, and a pad player's first step stopped on reading it.
  const Value stealthToggle = persist_stored_number("stealth_toggle", 0);
  global::stealth_toggle = stealthToggle == Value(0) || stealthToggle == Value(1) ? stealthToggle : Value(0);
  global::grenade_impact = persist_stored_number("grenade_impact", 1);
  global::aura_active = persist_stored_number("aura_active", 1);
  const Value systemLanguage = language_return_default();
  // The per-language tables hold the nine languages 0 to 8; any other index, 5.5 among them, is no
  // language.
  const Value language = persist_stored_number("language", systemLanguage);
  const double index = language.real();
  global::language_index = index >= 0 && index <= 8 && index == std::floor(index) ? language : systemLanguage;

  persist_language_fonts();

  // The display manager centres the window one step later (its first alarm).
  if (instance_exists(obj_display_manager)) {
    if (window == Value(1)) {
      with (obj_display_manager) {
        zoom = max_zoom - Value(1);
        alarm[0] = 1;
      }
      window_set_fullscreen(false);
    } else {
      with (obj_display_manager) {
        zoom = max_zoom;
        alarm[0] = 1;
      }
      window_set_fullscreen(true);
    }
  }
}

void ApplyAndWriteDefaults() {
  for (const Binding& b : kKeyboard) *b.global = keyboard_key_code(b.name);
  for (const Binding& b : kController) *b.global = controller_key_code(b.name);
  for (const Binding& b : kKeyboard) game_settings_write(b.key, b.name);
  for (const Binding& b : kController) game_settings_write(b.key, b.name);
  game_settings_write("sound_volume", global::sound_volume_scalar_default);
  game_settings_write("music_volume", global::music_volume_scalar_default);
  game_settings_write("ambience_volume", global::ambience_volume_scalar_default);
  game_settings_write("window", 2);
  game_settings_write("stealth_toggle", global::stealth_toggle);
  game_settings_write("grenade_impact", global::grenade_impact);
  game_settings_write("aura_active", global::aura_active);
  game_settings_write("language", language_return_default());
  global::sound_volume_scalar = global::sound_volume_scalar_default;
  global::music_volume_scalar = global::music_volume_scalar_default;
  global::ambience_volume_scalar = global::ambience_volume_scalar_default;
  // language_index keeps the system's language that the start-up object chose.

  // An existing settings file is never overwritten by the defaults.
  if (os_type == os_ps4) {
    if (!file_exists("SaveData/settings.json")) game_settings_save();
  } else if (!file_exists(string(global::UserId) + Value("/settings.json"))) {
    game_settings_save();
  }
}

}  // namespace

// Section 10, every run.
void persist_settings_at_start() {
  // A settings file that did not decode leaves -1 where the map belongs: that is no settings.
  if (!ds_exists(global::Game_Settings_Map, ds_type_map)) global::Game_Settings_Map = ds_map_create();
  Value consoleFile = false;
  if (os_type == os_ps4) consoleFile = file_exists("SaveData/settings.json");
  const bool stored = (ds_map_size(global::Game_Settings_Map) > Value(0) && os_type != os_ps4) ||
                      (os_type == os_ps4 && consoleFile);
  if (stored) {
    ReadStoredSettings();
  } else {
    ApplyAndWriteDefaults();
  }
}

}  // namespace xyl
