// The checkpoints: the uplink node (obj_checkpoint_parent, placed as obj_checkpoint) fills while the
// player stands on it, playing a tone every fifth step and showing the fill in its frames, and
// activates in the 29th step; the automatic checkpoint (obj_checkpoint_auto) is an invisible area
// that activates on the first step of contact. Both show the banner "Checkpoint Activated".
#include "game/items/Checkpoint.h"

#include <cmath>

#include "game/platform/Localisation.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(gui_width, gui_height, AppWidth, AppHeight, activate_checkpoint, sound_em, language_index, fnt_24);
KW_INSTANCE_VARS(activated, display_checkpoint, draw_checkpoint, alarm_trigger, draw_alpha, menu_surface,
                 stored_language_index, checkpoint_text, blinking_sprite, blinking_sprite_index, blinking_sprite_max,
                 uplink_node_on, standing_on, stand_threshold, stand_index, stand_speed, w_width, total_enemies,
                 enemy_grid, total_doors, door_grid, total_electric, electric_grid, just_created, created_light,
                 sound_list_step, state, active, fading, hp);
KW_BUILTIN_VARS(x, y, depth, alarm, room_speed, image_speed, image_index, sprite_index);
KW_FUNCTIONS(instance_create_layer, instance_number, instance_find, ds_grid_create, ds_grid_set, ds_grid_destroy,
             ds_list_create, ds_list_add, ds_list_destroy, ds_list_find_value, sprite_get_number, layer_get_depth,
             audio_play_sound_on, clamp, draw_set_alpha, draw_self, draw_sprite, draw_set_font, draw_set_halign,
             draw_set_valign, surface_set_target, surface_reset_target, draw_clear_alpha, draw_text_ext_color,
             surface_exists, surface_get_target, instance_place);
KW_SCRIPTS(surface_rebuild, surface_free_safe, draw_surface_stretched_ext_safe);
KW_OBJECTS(obj_Aura_Checkpoint_Light_Dim, obj_Aura_Checkpoint_Light, obj_enemy_parent, obj_door_parent,
           obj_electronic_parent, obj_menu_parent, obj_player_parent);

namespace {

constexpr int kNodeSprite = 749;
constexpr int kNodeLitSprite = 748;
constexpr int kOverlaySprite = 750;
constexpr int kFirstStepTone = 211;
constexpr int kWhite = 16777215;

// `value` mod 10 is 0, within the runtime's tolerance.
bool on_tenth(const Value& value) { return Value(std::fmod(value.real(), 10.0)) == 0; }

// The enemies, doors and devices of the room at this moment: one row each, the id in column 0.
void list_room(InstanceVariable& total, InstanceVariable& grid, const Asset& family, int width) {
  total = instance_number(family);
  grid = ds_grid_create(width, total);
  for (int i = 0; Value(i) < total; ++i) ds_grid_set(grid, 0, i, instance_find(family, i));
}

// The variables both objects' Create events set alike, and the grids.
void banner_variables() {
  activated = 0;
  display_checkpoint = 1;
  draw_checkpoint = 0;
  alarm_trigger = 0;
  draw_alpha = 0;
}

void room_lists() {
  list_room(total_enemies, enemy_grid, obj_enemy_parent, 2);
  list_room(total_doors, door_grid, obj_door_parent, 5);
  list_room(total_electric, electric_grid, obj_electronic_parent, 5);
}

// No enemy chases or attacks, and the player has health left: one lying dead on the checkpoint
// until the restart would be taken so, and brought back dead by every restart and by Continue.
bool gate_open() {
  bool calm = true;
  with (obj_enemy_parent) {
    if (state == 35 || state == 36) calm = false;
  }
  with (obj_player_parent) {
    if (hp < 1) calm = false;
  }
  return calm;
}

}  // namespace

// ---- the banner, shared ----------------------------------------------------------------------

void checkpoint_banner_draw() {
  const Value margin = 14;
  if (draw_checkpoint == 1) {
    if (draw_alpha < 1) draw_alpha += 0.025;
  } else {
    if (draw_alpha > 0) draw_alpha -= 0.025;
  }
  if (draw_alpha >= 0.5 && alarm_trigger == 0) {
    alarm[0] = room_speed * Value(2);
    alarm_trigger = 1;
  }
  draw_set_font(global::fnt_24);
  draw_set_halign(2);
  draw_set_valign(0);
  if (draw_alpha > 0) {
    menu_surface = surface_rebuild(menu_surface, global::gui_width, global::gui_height);
    surface_set_target(menu_surface);
    draw_clear_alpha(0, 0);
    // An open menu hides the text (one fading out does not); the timers run on.
    Value hidden = 0;
    with (obj_menu_parent) {
      if (active == 1) hidden = 1;
      if (fading == 1) hidden = 0;
    }
    if (hidden == 0) {
      draw_text_ext_color(w_width - margin, margin, checkpoint_text, 50, 1000, kWhite, kWhite, kWhite, kWhite,
                          draw_alpha);
    }
    surface_reset_target();
    draw_surface_stretched_ext_safe(menu_surface, 0, 0, global::AppWidth + Value(1), global::AppHeight, kWhite, 1);
  }
}

void checkpoint_text_refresh() {
  if (stored_language_index != global::language_index) {
    checkpoint_text = local_csv_translate(checkpoint_text);
    stored_language_index = global::language_index;
  }
}

void checkpoint_banner_cleanup() {
  if (surface_exists(menu_surface)) {
    if (surface_get_target() != -1) surface_reset_target();
    surface_free_safe(menu_surface);
  }
  // A checkpoint that never activated still owns the room lists it made; an activated one handed
  // them to the level state.
  if (activated == 0) {
    ds_grid_destroy(enemy_grid);
    ds_grid_destroy(door_grid);
    ds_grid_destroy(electric_grid);
  }
}

// ---- the uplink node -------------------------------------------------------------------------

KW_EVENT(obj_checkpoint_parent, Create_0) {
  banner_variables();
  image_speed = 0;
  image_index = 0;
  menu_surface = -1;
  stored_language_index = 0;
  checkpoint_text = "Checkpoint Activated";
  instance_create_layer(x, y, "lights_big", obj_Aura_Checkpoint_Light_Dim);
  blinking_sprite = kOverlaySprite;
  blinking_sprite_index = 0;
  blinking_sprite_max = sprite_get_number(blinking_sprite);
  uplink_node_on = kNodeLitSprite;
  standing_on = 0;
  alarm[1] = 2;
  stand_threshold = 60;
  stand_index = 0;
  stand_speed = 2;
  w_width = global::gui_width;
  room_lists();
  just_created = 1;
  created_light = 0;
  sound_list_step = ds_list_create();
  for (int tone = 0; tone < 6; ++tone) ds_list_add(sound_list_step, kFirstStepTone + tone);
}

KW_EVENT(obj_checkpoint, Create_0) {
  event_inherited();
  blinking_sprite = kOverlaySprite;
  uplink_node_on = kNodeLitSprite;
  sprite_index = kNodeSprite;
  depth = layer_get_depth("tile_shadows") + Value(1);
}

KW_EVENT(obj_checkpoint_parent, Step_1) {
  stand_index = clamp(stand_index - stand_speed, 0, stand_threshold);
  if (activated == 1) sprite_index = uplink_node_on;
  standing_on = 0;
}

// The standing gate; the capture runs in the step the fill reaches the threshold.
KW_EVENT(obj_checkpoint_parent, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  if (!gate_open()) return;
  standing_on = 1;
  if (global::activate_checkpoint != 1) return;
  if (activated == 0 && just_created == 0) {
    if (on_tenth(stand_index) && stand_index != stand_threshold) {
      audio_play_sound_on(global::sound_em, ds_list_find_value(sound_list_step, stand_index / Value(10)), false, 100);
    }
    stand_index += stand_speed * Value(2);
  }
  if (activated == 0 && stand_index >= stand_threshold) checkpoint_capture(CaptureKind::Node);
}

// The re-activation of the node the player stands on when the room begins.
KW_EVENT(obj_checkpoint_parent, Alarm_1) {
  if (global::activate_checkpoint != 1) return;
  if (instance_place(x, y, obj_player_parent) == noone) return;
  if (activated == 0) stand_index += stand_speed * Value(2000);
  if (activated == 0 && stand_index >= stand_threshold) checkpoint_capture(CaptureKind::Reactivation);
}

KW_EVENT(obj_checkpoint_parent, Step_2) {
  if (activated != 0) {
    sprite_index = uplink_node_on;
    if (created_light == 0) {
      instance_create_layer(x, y, "lights_big", obj_Aura_Checkpoint_Light);
      created_light = 1;
    }
  } else if (on_tenth(stand_index)) {
    image_index = standing_on == 1 ? stand_index / Value(10) + Value(1) : stand_index / Value(10);
  }
  just_created = 0;
  blinking_sprite_index += 0.1;
  if (blinking_sprite_index >= blinking_sprite_max) blinking_sprite_index = 0;
  checkpoint_text_refresh();
}

KW_EVENT(obj_checkpoint_parent, Draw_0) {
  draw_set_alpha(1);
  draw_self();
  draw_sprite(blinking_sprite, blinking_sprite_index, x, y);
}

KW_EVENT(obj_checkpoint_parent, Draw_64) { checkpoint_banner_draw(); }

KW_EVENT(obj_checkpoint_parent, Alarm_0) { draw_checkpoint = 0; }

KW_EVENT(obj_checkpoint_parent, CleanUp_0) {
  checkpoint_banner_cleanup();
  ds_list_destroy(sound_list_step);
}

// ---- the automatic checkpoint ----------------------------------------------------------------

KW_EVENT(obj_checkpoint_auto, Create_0) {
  banner_variables();
  menu_surface = -1;
  stored_language_index = 0;
  checkpoint_text = "Checkpoint Activated";
  stand_threshold = 2;
  stand_index = 0;
  stand_speed = 1;
  w_width = global::gui_width;
  room_lists();
}

KW_EVENT(obj_checkpoint_auto, Step_1) { stand_index = clamp(stand_index - stand_speed, 0, stand_threshold); }

KW_EVENT(obj_checkpoint_auto, Collision_e0e95724_74ce_45b9_b194_08049127678d) {
  if (!gate_open()) return;
  if (global::activate_checkpoint != 1) return;
  if (activated == 0) stand_index += stand_speed * Value(2);
  if (activated == 0 && stand_index >= stand_threshold) checkpoint_capture(CaptureKind::Automatic);
}

KW_EVENT(obj_checkpoint_auto, Step_2) { checkpoint_text_refresh(); }

KW_EVENT(obj_checkpoint_auto, Draw_0) {}

KW_EVENT(obj_checkpoint_auto, Draw_64) { checkpoint_banner_draw(); }

KW_EVENT(obj_checkpoint_auto, Alarm_0) { draw_checkpoint = 0; }

KW_EVENT(obj_checkpoint_auto, CleanUp_0) { checkpoint_banner_cleanup(); }

}  // namespace xyl
