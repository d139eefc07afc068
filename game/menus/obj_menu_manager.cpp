// obj_menu_manager: made by the per-room controller, it makes the ten menus of the room on the
// layer "controllers", the title menu first (its Create reads the saved game before any other
// menu exists) and the confirmation menu last. At the end of the game it frees the title screen's
// particle type.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(menu);
KW_BUILTIN_VARS(x, y);
KW_FUNCTIONS(instance_create_layer, part_type_destroy, variable_global_exists);
KW_OBJECTS(obj_start_menu, obj_audio_menu, obj_language_menu, obj_settings_menu, obj_controls_menu_con,
           obj_controls_menu_kbm, obj_video_menu, obj_pause_menu, obj_level_select_menu, obj_confirm_menu);

KW_EVENT(obj_menu_manager, PreCreate_0) { event_inherited(); }

KW_EVENT(obj_menu_manager, Create_0) {
  instance_create_layer(x, y, "controllers", obj_start_menu);
  instance_create_layer(x, y, "controllers", obj_audio_menu);
  instance_create_layer(x, y, "controllers", obj_language_menu);
  instance_create_layer(x, y, "controllers", obj_settings_menu);
  instance_create_layer(x, y, "controllers", obj_controls_menu_con);
  instance_create_layer(x, y, "controllers", obj_controls_menu_kbm);
  instance_create_layer(x, y, "controllers", obj_video_menu);
  instance_create_layer(x, y, "controllers", obj_pause_menu);
  instance_create_layer(x, y, "controllers", obj_level_select_menu);
  instance_create_layer(x, y, "controllers", obj_confirm_menu);
}

KW_EVENT(obj_menu_manager, Step_0) {}

KW_EVENT(obj_menu_manager, Other_5) {}

KW_EVENT(obj_menu_manager, Draw_75) {}

// The particle type is made only once the title screen's particles have run; a game that ends
// before then has none to free.
KW_EVENT(obj_menu_manager, Other_3) {
  if (variable_global_exists("menu")) part_type_destroy(global::menu);
}

}  // namespace xyl
