// obj_persist's Draw GUI: which cursor sprite the runner draws this frame (the aiming cursor, the
// pointer of menus and boxes, or none), the software cursor drawn at the game's mouse position,
// and in gamepad mode the system mouse moved there.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(cursor_show, controller, Mouse_X, Mouse_Y, Mouse_Sprite_Previous);
KW_INSTANCE_VARS(zoom, max_zoom, shoot_height, active, fading, start_dim, dim_speed, dim_alpha, picked_up,
                 flag_active, slide_in, next_room_flag);
KW_BUILTIN_VARS(x, y, mouse_x, mouse_y, cursor_sprite, room);
KW_FUNCTIONS(instance_exists, collision_line, window_mouse_set, room_get_name);
KW_SCRIPTS(draw_mouse_console);
KW_OBJECTS(obj_display_manager, obj_player_parent, obj_bullet_collision_block, obj_menu_parent, obj_tab_menu_parent,
           obj_talent_menu, obj_upgrade_menu, obj_dim, obj_lore, obj_dialogue_parent, o_speech_parent, obj_dialogue);

namespace {

constexpr int kHidden = 999;

// A conversation box that is open: the pointer while it slides in, else none with a gamepad.
void BoxCursor(const Value& boxes, const Value& pointer) {
  with (boxes) {
    if (flag_active == Value(1)) {
      if (slide_in == Value(1)) {
        cursor_sprite = pointer;
      } else if (global::controller == Value(1)) {
        cursor_sprite = kHidden;
      }
    }
  }
}

}  // namespace

KW_EVENT(obj_persist, Draw_64) {
  // The unzoomed set unless the display manager is zoomed below its largest zoom.
  Value pointer = 995;
  Value blocked = 993;
  if (instance_exists(obj_display_manager) && zoom.of(obj_display_manager) != max_zoom.of(obj_display_manager)) {
    pointer = 996;
    blocked = 994;
  }

  // In play: blocked when a bullet-blocking wall lies between the gun and the mouse.
  if (global::cursor_show == Value(1) && instance_exists(obj_player_parent)) {
    const Value gunX = x.of(obj_player_parent);
    const Value gunY = y.of(obj_player_parent) - shoot_height.of(obj_player_parent);
    if (collision_line(gunX, gunY, mouse_x, mouse_y, obj_bullet_collision_block, false, true) != Value(noone)) {
      cursor_sprite = blocked;
    } else {
      cursor_sprite = pointer;
    }
  } else {
    cursor_sprite = kHidden;
  }

  // Menus: the last menu that is active or fading decides; tab, talent and upgrade screens count.
  bool menu = false;
  with (obj_menu_parent) {
    if (active == Value(1)) menu = true;
    if (fading == Value(1)) menu = false;
  }
  if (instance_exists(obj_tab_menu_parent)) menu = true;
  if (instance_exists(obj_talent_menu)) menu = true;
  if (instance_exists(obj_upgrade_menu)) menu = true;
  if (menu) cursor_sprite = global::controller == Value(0) ? pointer : Value(kHidden);
  if (instance_exists(obj_tab_menu_parent)) cursor_sprite = pointer;

  with (obj_dim) {
    if (start_dim == Value(1) && dim_speed < Value(0)) cursor_sprite = kHidden;
  }
  with (obj_lore) {
    if (picked_up == Value(1)) cursor_sprite = kHidden;
  }
  BoxCursor(obj_dialogue_parent, pointer);
  BoxCursor(o_speech_parent, pointer);
  with (obj_dim) {
    if (dim_alpha == Value(1)) cursor_sprite = kHidden;
  }
  with (obj_talent_menu) {
    if (next_room_flag == Value(1)) cursor_sprite = kHidden;
  }
  const Value roomName = room_get_name(room);
  if (roomName == Value("rm_init")) cursor_sprite = kHidden;
  if (roomName == Value("rm_epilogue_ziv") && !instance_exists(obj_dialogue)) cursor_sprite = kHidden;

  global::Mouse_Sprite_Previous = cursor_sprite;
  draw_mouse_console();
  if (global::controller) window_mouse_set(global::Mouse_X, global::Mouse_Y);
}

}  // namespace xyl
