// The persistent texts in the player's language: the twelve pop-up and heading texts and the live
// objective grid's texts, looked up in the localisation grid (one row per text, one column per
// language). The search covers every column, so a text in any language finds its row.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(language_index, local_csv, local_csv_width, local_csv_height, objective_grid_checkpoint_temp,
           plus_text, ammo_text, energy_text, health_text, cloak_text, key_text, deadeye_text, blind_text, stun_text,
           up_text, sneak_attack_text, mission_text);
KW_INSTANCE_VARS(stored_language_index);
KW_FUNCTIONS(ds_grid_value_y, ds_grid_get, ds_grid_set, ds_grid_height, string, floor, draw_flush);

namespace {

// The text in the current language, false when the grid gives none (the text is not in it, or the
// language has no column): "undefined" is the failed lookup's text. The cell is read as the grid
// accessor reads it, so a miss is told on the console as a read.
bool Translate(const Value& text, Value* translated) {
  const Value row = ds_grid_value_y(global::local_csv, 0, 0, global::local_csv_width, global::local_csv_height, text);
  const Value language = global::language_index;
  const Value column = language < Value(0) ? -floor(-language) : floor(language);  // truncated
  *translated = string(grid_read(global::local_csv, column, row));
  return !(*translated == Value("undefined"));
}

}  // namespace

void persist_translate_objectives() {
  // The height is read again before every row.
  for (int i = 0; Value(i) < ds_grid_height(global::objective_grid_checkpoint_temp); ++i) {
    Value translated;
    if (Translate(ds_grid_get(global::objective_grid_checkpoint_temp, 1, i), &translated)) {
      ds_grid_set(global::objective_grid_checkpoint_temp, 1, i, translated);
    }
  }
}

// The End Step's part after the surface upkeep: nothing while the language is unchanged.
void persist_translate_texts() {
  if (stored_language_index == global::language_index) return;
  persist_translate_objectives();
  for (GlobalVariable* text : {&global::plus_text, &global::ammo_text, &global::energy_text, &global::health_text,
                               &global::cloak_text, &global::key_text, &global::deadeye_text, &global::blind_text,
                               &global::stun_text, &global::up_text, &global::sneak_attack_text,
                               &global::mission_text}) {
    Value translated;
    if (Translate(*text, &translated)) *text = translated;
  }
  stored_language_index = global::language_index;
}

// Room Start: a restored or loaded grid may hold another language's texts.
KW_EVENT(obj_persist, Other_4) {
  persist_translate_objectives();
  draw_flush();
}

}  // namespace xyl
