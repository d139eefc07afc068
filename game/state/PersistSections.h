#pragma once
// The sections of the persistent controller's Create event, in the order the event runs them. Each
// runs inside that event (self is the controller); the event holds the create-once guards that
// span whole sections, a section holds the guards inside it.

namespace xyl {

class Value;

void persist_input_and_platform_globals();  // 2
void persist_debug_switches();              // 3
void persist_achievements();                // 5
void persist_enemy_totals();                // 6
void persist_run_record();                  // 8: run record, cursor, defaults and pop-up texts
void persist_key_name_tables();             // 9
void persist_settings_at_start();           // 10
void persist_objective_grids();             // 11
void persist_menu_and_controller_globals(); // 12
void persist_audio_channels();              // 13: the audio channels
void persist_audio_emitters_renewed();      // 13 when guarded out: emitters freed by a restart
void persist_game_wide_counters();          // 13: perception, upgrade points, kill and choice lists
void persist_character_statistics();        // 14
void persist_level_state_handles();         // 15
void persist_closing_steps();               // 16

// Inside the settings step: the font set of the language in force, when it needs one.
void persist_language_fonts();
// A number key of the settings map as stored; a text, NaN or an infinity reads as `missing`.
Value persist_stored_number(const char* key, const Value& missing);
// A volume key of the settings map as stored; besides what persist_stored_number rejects, a negative
// factor reads as `missing`.
Value persist_stored_volume(const char* key, const Value& missing);

// The Step event's audio half: positions, dims, fade-ins and clamps of the five channels.
void persist_audio_upkeep();

// The End Step's section after the surface upkeep: the persistent texts in the current language.
void persist_translate_texts();
// The live objective grid's texts in the current language (End Step and Room Start).
void persist_translate_objectives();

}  // namespace xyl
