// The tutorial prompt builder: on request, a panel's keyboard and controller texts for its id, the
// current language and the current bindings, parsed for the justified drawing.
#include <string>

#include "game/dialogue/TutorialPrompts.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Turns a pending request into the variables the tutorial drawing reads. The prompt's id selects a
// row of bindings; these become translated key names and pad sprites, the names are joined into
// the language's text pieces, and the result is parsed or, for an interact prompt, kept as a plain
// string. The controller flag then picks the pad or the keyboard version as the message. The steps
// depend on their order, since names must be final before joining and texts before parsing.
KW_GLOBALS(stealth_keyboard, interact_keyboard, melee_keyboard, shoot_keyboard, e_ability_keyboard, f_ability_keyboard,
           q_ability_keyboard, stealth_controller, interact_controller, melee_controller, shoot_controller,
           e_ability_controller, f_ability_controller, q_ability_controller, keybind_grid, keybind_grid_width,
           keybind_grid_height, language_index, controller, fnt_24);
KW_INSTANCE_VARS(text_id, update_text, xbox_sprite_list, substring_list, text_kbm, text_kbm_stripped, text_con,
                 text_con_stripped, message_kbm, message_con, message, text_stripped, replace_text, paragraph,
                 single_line, button_sprites);
KW_BUILTIN_VARS(os_type);
KW_FUNCTIONS(string, string_upper, ds_grid_value_y, ds_grid_get, ds_list_find_value, ds_list_add);
KW_SCRIPTS(keyboard_key_name, justify_parse_text_colored);
KW_CONSTANTS(os_ps4);

namespace {

// The bindings of an id: keyboard key 1 and 2, controller glyph 0 and 1 (-1: none).
struct PromptBindings {
  const char* id;
  int key1;
  int key2;
  int glyph0;
  int glyph1;
};

// kNone marks an absent second binding. The two lookup functions below send any value they don't
// list to the q ability, so callers test for kNone first; the first key and first glyph are set in
// every row of the table.
enum Binding { kNone = -1, kStealth, kInteract, kMelee, kShoot, kE, kF, kQ };

// A row with one key but the same glyph twice, such as smoke_grenade, is what the script later
// recognises as a grenade prompt. Giving another id equal glyphs would make it repeat its key too.
constexpr PromptBindings kBindings[] = {
    {"sneak", kStealth, kNone, kStealth, kNone},  {"interact", kInteract, kNone, kInteract, kNone},
    {"dodor_shoot", kMelee, kShoot, kMelee, kShoot}, {"shock_bolter", kE, kNone, kE, kNone},
    {"smoke_grenade", kF, kNone, kF, kF},         {"first_aid", kQ, kNone, kQ, kNone},
    {"ziv_shoot", kMelee, kShoot, kMelee, kShoot},   {"charge", kE, kNone, kE, kNone},
    {"force_grenade", kF, kNone, kF, kF},         {"combat_stim", kQ, kNone, kQ, kNone},
    {"holoprojector", kE, kNone, kE, kNone},      {"pulse_grenade", kF, kNone, kF, kF},
    {"cloak", kQ, kNone, kQ, kNone},
};

Value KeyboardBinding(int b) {
  switch (b) {
    case kStealth: return global::stealth_keyboard;
    case kInteract: return global::interact_keyboard;
    case kMelee: return global::melee_keyboard;
    case kShoot: return global::shoot_keyboard;
    case kE: return global::e_ability_keyboard;
    case kF: return global::f_ability_keyboard;
    default: return global::q_ability_keyboard;
  }
}

Value ControllerBinding(int b) {
  switch (b) {
    case kStealth: return global::stealth_controller;
    case kInteract: return global::interact_controller;
    case kMelee: return global::melee_controller;
    case kShoot: return global::shoot_controller;
    case kE: return global::e_ability_controller;
    case kF: return global::f_ability_controller;
    default: return global::q_ability_controller;
  }
}

// Compares the characters, not the pointers. Ids without a row, such as "info", give nullptr, and
// the script then handles them without bindings.
const PromptBindings* FindBindings(const char* id) {
  for (const PromptBindings& b : kBindings) {
    if (std::string(b.id) == id) return &b;
  }
  return nullptr;
}

// Upper case matters beyond looks: MouseButtonName compares with "MB1", "MB2" and "MB3" exactly.
Value KeyName(int binding) { return string_upper(string(keyboard_key_name(KeyboardBinding(binding)))); }

Value MouseButtonName(const Value& name) {
  if (name == "MB1") return "LEFT MOUSE BUTTON";
  if (name == "MB2") return "RIGHT MOUSE BUTTON";
  if (name == "MB3") return "MIDDLE MOUSE BUTTON";
  return name;
}

// The name in the current language, from whichever column of the grid holds it.
Value TranslateKey(const Value& name) {
  const Value row = ds_grid_value_y(global::keybind_grid, 0, 0, global::keybind_grid_width,
                                    global::keybind_grid_height, name);
  // The language index is the column within the row found. An undefined cell becomes the text
  // "undefined" through string(), and the untranslated name is returned instead.
  const Value candidate = string(ds_grid_get(global::keybind_grid, global::language_index, row));
  return candidate != "undefined" ? candidate : name;
}

// The binding less 32768 is the list position: 32769 picks entry 1.
Value Glyph(const Value& binding) { return ds_list_find_value(xbox_sprite_list, binding - 32768); }

// Pieces joined around the key names: place 1 is key1, place 2 key2.
Value Join(const char* const pieces[3], int places, const Value& key1, const Value& key2) {
  // With pieces "Hold ", " and press " and "." and the keys CTRL and F, two places give "Hold CTRL
  // and press F."; with 0 places only the first piece is read.
  Value text = pieces[0];
  if (places >= 1) text = text + key1 + pieces[1];
  if (places >= 2) text = text + key2 + pieces[2];
  return text;
}

}  // namespace

KW_SCRIPT(scr_tutorial_update) {
  // Nothing is rebuilt until a new request, so a changed language or binding shows only after
  // update_text is set to 1 again.
  if (update_text == 1) {
    const PromptId* prompt = nullptr;
    for (const PromptId& p : TutorialPromptIds()) {
      if (text_id == p.id) {
        prompt = &p;
        break;
      }
    }
    // An unknown text_id leaves the earlier message in place; the request is still cleared at the
    // end.
    if (prompt != nullptr) {
      const bool info = std::string(prompt->id) == "info";
      const PromptBindings* bindings = FindBindings(prompt->id);
      Value key1 = "";
      Value key2 = "";
      // Key names.
      if (info) {
        // Fixed names, because this prompt has no row in the bindings table.
        key1 = "ESCAPE";
        key2 = "TAB";
      } else if (bindings != nullptr) {
        key1 = KeyName(bindings->key1);
        if (bindings->key2 != kNone) key2 = KeyName(bindings->key2);
      }
      const bool shoot = std::string(prompt->id) == "dodor_shoot" || std::string(prompt->id) == "ziv_shoot";
      if (shoot) {
        // Has to come before the translation, which then searches the grid for the long mouse
        // button name.
        key1 = MouseButtonName(key1);
        key2 = MouseButtonName(key2);
      }
      const bool has_keys = info || bindings != nullptr;
      const bool two_keys = info || (bindings != nullptr && bindings->key2 != kNone);
      // Prompts without keys skip the grid search, and a lone key leaves key2 untranslated because
      // it isn't shown.
      if (has_keys) {
        key1 = TranslateKey(key1);
        if (two_keys) key2 = TranslateKey(key2);
      }
      // Glyphs.
      if (info) {
        const bool ps4 = os_type == os_ps4;
        const Value g0 = ds_list_find_value(xbox_sprite_list, ps4 ? 10 : 9);
        const Value g1 = ds_list_find_value(xbox_sprite_list, ps4 ? 17 : 10);
        button_sprites[0] = g0;
        button_sprites[1] = g1;
      } else if (bindings != nullptr) {
        const Value g0 = Glyph(ControllerBinding(bindings->glyph0));
        const Value g1 = bindings->glyph1 != kNone ? Glyph(ControllerBinding(bindings->glyph1)) : Value();
        button_sprites[0] = g0;
        // Written only when there is a second glyph; otherwise slot 1 keeps its former content.
        if (bindings->glyph1 != kNone) button_sprites[1] = g1;
      }
      // Texts of the language; the grenade ids show their one key at both places.
      const bool grenade = bindings != nullptr && bindings->glyph1 == bindings->glyph0;
      // Taken after the translation, so a grenade text shows the same translated name at both
      // places.
      const Value second = grenade ? key1 : key2;
      const bool interact = prompt->kind == PromptKind::Interact;
      const Value language = global::language_index;
      // Only a whole number counts as an index: 2.0 gives 2, while 2.5 or a non-number gives -1.
      const int index = language.is_number() && language.real() == static_cast<int>(language.real())
                            ? static_cast<int>(language.real())
                            : -1;
      // A null result skips the switch, so the text variables keep their previous values and the
      // steps below work on those.
      if (const PromptText* t = TutorialPromptText(prompt->id, index)) {
        switch (prompt->kind) {
          case PromptKind::Key:
            // Both versions get the same keys, since the drawing measures the plain one to size
            // the box for the other.
            text_kbm = Join(t->kbm, prompt->key_places, key1, second);
            text_kbm_stripped = Join(t->kbm_plain, prompt->key_places, key1, second);
            text_con = t->con;
            text_con_stripped = t->con_plain;
            break;
          case PromptKind::Literal:
            text_kbm = t->kbm[0];
            text_kbm_stripped = t->kbm_plain[0];
            text_con = t->con;
            text_con_stripped = t->con_plain;
            break;
          case PromptKind::Copy:
            text_kbm = t->kbm[0];
            text_kbm_stripped = t->kbm_plain[0];
            break;
          case PromptKind::Interact:
            // Goes straight into the message variables from the plain pieces, as this kind isn't
            // parsed. One place means key2 is ignored.
            message_kbm = Join(t->kbm_plain, 1, key1, key2);
            message_con = t->con;
            break;
        }
      }
      // The pad texts repeat the keyboard ones, and must do so before the parsing below reads
      // text_con.
      if (prompt->kind == PromptKind::Copy) {
        text_con = text_kbm.get();
        text_con_stripped = text_kbm_stripped.get();
      }
      if (!interact) {
        message_kbm = justify_parse_text_colored(text_kbm, global::fnt_24);
        message_con = justify_parse_text_colored(text_con, global::fnt_24);
      } else {
        // The one-line drawing looks up the entries of this list in the message and colours them,
        // so the key must be the same translated text that was joined in.
        ds_list_add(substring_list, key1);
      }
      if (global::controller == 1) {
        message = message_con.get();
        // Interact prompts leave text_stripped alone; only the paragraph drawing measures it.
        if (!interact) text_stripped = text_con_stripped.get();
      } else {
        message = message_kbm.get();
        if (!interact) text_stripped = text_kbm_stripped.get();
      }
      replace_text = prompt->kind == PromptKind::Key || prompt->kind == PromptKind::Interact ? 1 : 0;
      paragraph = 1;
      // The drawing tests single_line before anything else, so it outweighs the paragraph flag set
      // above.
      if (interact) single_line = 1;
    }
  }
  // Cleared whether or not a prompt was found, so each request is handled once.
  update_text = 0;
  return 0;
}

}  // namespace xyl
