// Sections of the persistent controller's events whose state belongs to parts of the game not
// built yet: settings at start, mission objective grids, the menu and controller globals, audio
// channels and character statistics (Create), and the translation of the persistent texts (End
// Step). Until they are, these sections do nothing, except the one statement of their order that
// the controller itself owns: create_map is 0 on every run.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_INSTANCE_VARS(create_map);

void persist_settings_at_start() {}

void persist_objective_grids() {}

void persist_menu_and_controller_globals() { create_map = 0; }

void persist_audio_channels() {}

void persist_character_statistics() {}

// The End Step's translation of the persistent texts waits for the localisation lookup.
void persist_translate_texts() {}

}  // namespace xyl
