// The part the two controls screens share.
#include "game/menus/ControlsMenu.h"
#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

// Builds, fills, translates and frees three grids held as fields of the calling menu instance:
// labels, default names and current names, addressed by column and row. Create must make the grids
// before it reads the stored names, since the read falls back on the default grid. End Step then
// keeps the texts in step with the language, and CleanUp frees the grids. Switching screens writes
// fields of both the caller and the other menu.
KW_GLOBALS(sound_em, language_index);
KW_INSTANCE_VARS(text_grid, key_grid_def, key_grid, title_text, confirm_text, reset_text, control_text,
                 stored_language_index, dim_out, dim_object, mpos, button_pos, button_pos_prev, mouse_active,
                 update_text);
KW_FUNCTIONS(ds_grid_create, ds_grid_width, ds_grid_height, ds_grid_copy, ds_grid_get, ds_grid_set, ds_grid_destroy,
             ds_exists, instance_exists, audio_play_sound_on);
KW_SCRIPTS(game_settings_read, scr_tutorial_update, keyboard_key_code);
KW_OBJECTS(obj_text_tutorial);
KW_CONSTANTS(ds_type_grid);

namespace {

constexpr int kRows = 4;
constexpr int kSoundSwitch = 206;

}  // namespace

void controls_menu_make_grids(std::span<const ControlsCell> cells, int columns) {
  text_grid = ds_grid_create(columns, kRows);
  for (const ControlsCell& c : cells) ds_grid_set(text_grid, c.x, c.y, c.label);
  key_grid_def = ds_grid_create(columns, kRows);
  for (const ControlsCell& c : cells) ds_grid_set(key_grid_def, c.x, c.y, c.default_name);
  // A separate grid rather than a second handle, so that rebinding leaves the defaults intact for
  // Reset to copy back.
  key_grid = ds_grid_create(ds_grid_width(key_grid_def), ds_grid_height(key_grid_def));
  ds_grid_copy(key_grid, key_grid_def);
}

void controls_menu_read_stored(std::span<const ControlsCell> cells) {
  for (const ControlsCell& c : cells) {
    const Value stored = game_settings_read(c.key, -1);
    // Only the text -1 selects the default; an empty name is kept, so an action left unbound stays
    // unbound.
    if (stored == "-1") {
      ds_grid_set(key_grid, c.x, c.y, ds_grid_get(key_grid_def, c.x, c.y));
    } else {
      ds_grid_set(key_grid, c.x, c.y, stored);
    }
  }
}

// The key name maps answer 0 for the empty name, and 0 is the "no key held" code, which would hold
// the action down whenever no key is.
Value controls_menu_key_code(const Value& name) {
  if (name.is_string() && name == "") return -1;
  return keyboard_key_code(name);
}

void controls_menu_free_grids() {
  for (const Value& grid : {Value(text_grid), Value(key_grid_def), Value(key_grid)}) {
    if (ds_exists(grid, ds_type_grid)) ds_grid_destroy(grid);
  }
}

void controls_menu_refresh_tutorials() {
  if (!instance_exists(obj_text_tutorial)) return;
  with (obj_text_tutorial) {
    update_text = 1;
    scr_tutorial_update();
  }
}

void controls_menu_switch_to(const Value& other) {
  dim_out = 1;
  dim_object = other;
  // Position 4 is the button row, and button 1 there is the one that switches back.
  mpos.of(other) = 4;
  button_pos.of(other) = 1;
  button_pos_prev.of(other) = 1;
  mouse_active.of(other) = 1;
  controls_menu_refresh_tutorials();
  audio_play_sound_on(global::sound_em, kSoundSwitch, 0, 100);
}

void controls_menu_translate_texts(int columns) {
  // Both screens start at index 0, so language 0 keeps the built-in texts; with language 2 they
  // are translated once, then later End Steps return here.
  if (stored_language_index == global::language_index) return;
  for (int i = 0; i < columns; ++i) {
    for (int j = 0; j < kRows; ++j) ds_grid_set(text_grid, i, j, local_csv_translate(ds_grid_get(text_grid, i, j)));
  }
  title_text = local_csv_translate(title_text);
  confirm_text = local_csv_translate(confirm_text);
  reset_text = local_csv_translate(reset_text);
  control_text = local_csv_translate(control_text);
  stored_language_index = global::language_index;
}

}  // namespace xyl
