// The global initialisation scripts: the prepare step for scripts runs them once, in this order,
// before any room or instance exists. Each calls one script and discards its result; these are
// the only calls of the depth-table and dialogue-database builders, and the only start-up
// creation of the two stores.
#include "game/framework/GameCode.h"

namespace xyl {

KW_SCRIPTS(__global_object_depths, dialogue_map_generate, game_save_ini, game_settings_ini);

KW_GLOBAL_SCRIPT(0) { __global_object_depths(); }  // __objectDepths, __objectNames, __objectID2Depth

KW_GLOBAL_SCRIPT(1) { dialogue_map_generate(); }  // Dialogue_Map

KW_GLOBAL_SCRIPT(2) { game_save_ini(); }  // Game_Save_Map, Game_Save_Buffer

KW_GLOBAL_SCRIPT(3) { game_settings_ini(); }  // Game_Settings_Map, Game_Settings_Buffer

}  // namespace xyl
