// obj_persist: the persistent controller. It lives through the whole game and makes the game's
// long-lived globals in its Create event; Game End and Clean Up release what it added.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_GLOBALS(sound_em, music_em,
           fnt_16_simp, fnt_18_simp, fnt_20_simp, fnt_22_simp, fnt_24_simp, fnt_30_simp, fnt_34_simp, fnt_60_simp, fnt_80_simp,
           fnt_16_trad, fnt_18_trad, fnt_20_trad, fnt_22_trad, fnt_24_trad, fnt_30_trad, fnt_34_trad, fnt_60_trad, fnt_80_trad,
           fnt_16_jp, fnt_18_jp, fnt_20_jp, fnt_22_jp, fnt_24_jp, fnt_30_jp, fnt_34_jp, fnt_60_jp, fnt_80_jp);
KW_INSTANCE_VARS(stored_language_index);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(variable_global_exists, instance_exists, instance_create_layer, audio_emitter_free, font_exists,
             font_delete);
KW_SCRIPTS(surface_safe_ini);
KW_OBJECTS(obj_Particle_Controller);

KW_EVENT(obj_persist, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_persist, Create_0) {
  // The platform objects run this Create again once the loads are in. A new registry there would
  // orphan every surface made so far: never freed, and drawn by no safe draw again.
  if (!variable_global_exists("SurfaceList")) surface_safe_ini();
  persist_input_and_platform_globals();
  if (!variable_global_exists("god_mode")) persist_debug_switches();
  // The particle controller: one, made here when none exists; its id is not kept.
  if (!instance_exists(obj_Particle_Controller)) instance_create_layer(x, y, "Controllers", obj_Particle_Controller);
  if (!variable_global_exists("achievements")) persist_achievements();
  if (!variable_global_exists("total_enemies")) persist_enemy_totals();
  // The pop-up texts are English only on the run that makes them. A later run (the platform's ready
  // step, a console's user change, a restart) finds them in the language they were last put into,
  // which the settings may now replace by English: the End Step puts them into the one in force.
  stored_language_index = variable_global_exists("lore_count") ? -1 : 0;
  if (!variable_global_exists("lore_count")) persist_run_record();
  if (!variable_global_exists("keyboard_key_to_name")) persist_key_name_tables();
  persist_settings_at_start();
  persist_objective_grids();
  persist_menu_and_controller_globals();
  if (!variable_global_exists("sound_em")) {
    persist_audio_channels();
    persist_game_wide_counters();
    persist_character_statistics();
    persist_level_state_handles();
  } else {
    persist_audio_emitters_renewed();
  }
  persist_closing_steps();
}

// Game End: two of the emitters; the other three stay.
KW_EVENT(obj_persist, Other_3) {
  audio_emitter_free(global::sound_em);
  audio_emitter_free(global::music_em);
}

// Clean Up: the font families added for Chinese and Japanese, each only when its first font exists.
KW_EVENT(obj_persist, CleanUp_0) {
  if (font_exists(global::fnt_16_simp)) {
    font_delete(global::fnt_16_simp);
    font_delete(global::fnt_18_simp);
    font_delete(global::fnt_20_simp);
    font_delete(global::fnt_22_simp);
    font_delete(global::fnt_24_simp);
    font_delete(global::fnt_30_simp);
    font_delete(global::fnt_34_simp);
    font_delete(global::fnt_60_simp);
    font_delete(global::fnt_80_simp);
  }
  if (font_exists(global::fnt_16_trad)) {
    font_delete(global::fnt_16_trad);
    font_delete(global::fnt_18_trad);
    font_delete(global::fnt_20_trad);
    font_delete(global::fnt_22_trad);
    font_delete(global::fnt_24_trad);
    font_delete(global::fnt_30_trad);
    font_delete(global::fnt_34_trad);
    font_delete(global::fnt_60_trad);
    font_delete(global::fnt_80_trad);
  }
  if (font_exists(global::fnt_16_jp)) {
    font_delete(global::fnt_16_jp);
    font_delete(global::fnt_18_jp);
    font_delete(global::fnt_20_jp);
    font_delete(global::fnt_22_jp);
    font_delete(global::fnt_24_jp);
    font_delete(global::fnt_30_jp);
    font_delete(global::fnt_34_jp);
    font_delete(global::fnt_60_jp);
    font_delete(global::fnt_80_jp);
  }
}

}  // namespace xyl
