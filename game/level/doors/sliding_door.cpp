// obj_door, the controller of a sliding door: it makes the two halves and a bullet blocker across
// the doorway, opens on a player's request by spending a keycard (or without one when a reload asks),
// answers a request without one with the locked sound and a message box, rebuilds the guards' grid
// once the halves have slid clear and removes them, and fades the halves while someone stands behind
// the door and once it is open.
#include "game/level/doors/DoorSteps.h"

#include "game/util/OwnEmitter.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(key_temp, sound_volume);
KW_INSTANCE_VARS(bullet_top, spawn_bullet_flag, door_left, door_right, left_door_sprite, right_door_sprite, set_sprite,
                 _visible, fading, image_alpha_fade, enemy_em, sound_volume, bullet_col, starting_x, creator, interact,
                 clicked, open, grid, portrait_name, portrait_sprite, message_item, message_list, messages_to_write,
                 message, message_length, hide_ui, f_draw, e_draw, q_draw, p_draw, gun_draw, menu_draw);
KW_BUILTIN_VARS(x, y, id, depth, hspeed, sprite_index, sprite_height, image_xscale, image_yscale);
KW_FUNCTIONS(instance_create_layer, instance_exists, instance_destroy, audio_emitter_create, audio_falloff_set_model,
             audio_emitter_falloff, audio_emitter_gain, audio_emitter_position, audio_emitter_free,
             audio_play_sound_on, mp_grid_clear_all, mp_grid_add_instances, ds_list_add, ds_list_size, string_length,
             clamp, draw_self);
KW_CONSTANTS(audio_falloff_linear_distance_clamped);
KW_OBJECTS(obj_door_left, obj_door_right, obj_bullet_collision_block, obj_enemy_parent, obj_collision_parent,
           obj_player_parent, obj_dialogue, obj_dodor, obj_ziv, obj_spider);

namespace {

constexpr int kOther = -2;
constexpr int kOpenSound = 177;
constexpr int kLockedSound = 178;
constexpr int kDodorPortrait = 885;
constexpr int kZivPortrait = 887;
constexpr int kVudoduPortrait = 886;

// The character says it: the quotation marks are part of the text (and of its localisation key).
constexpr const char* kLockedText = "\"This door is locked. I need to find a keycard to open it.\"";

void locked_message() {
  if (instance_exists(obj_dodor)) {
    portrait_name = "Dodor";
    portrait_sprite = kDodorPortrait;
  } else if (instance_exists(obj_ziv)) {
    portrait_name = "Ziv";
    portrait_sprite = kZivPortrait;
  } else if (instance_exists(obj_spider)) {
    portrait_name = "Vudodu";
    portrait_sprite = kVudoduPortrait;
  }
  message_item[0] = kLockedText;
  ds_list_add(message_list, message_item[0]);
  messages_to_write = ds_list_size(message_list);
  message = message_item[0];
  message_length = string_length(message);
  hide_ui = 1;
  f_draw = 1;
  e_draw = 1;
  q_draw = 1;
  p_draw = 1;
  gun_draw = 1;
  menu_draw = 1;
}

}  // namespace

namespace door_steps {

void create_halves(const Value& leftObject, const Value& rightObject) {
  door_left = instance_create_layer(x, y, "doors", leftObject);
  starting_x.of(door_left) = x.of(door_left);
  creator.of(door_left) = id;
  door_right = instance_create_layer(x + Value(32), y, "doors", rightObject);
  starting_x.of(door_right) = x.of(door_right);
  creator.of(door_right) = id;
}

void create_emitter() {
  enemy_em = audio_emitter_create();
  audio_falloff_set_model(audio_falloff_linear_distance_clamped);
  audio_emitter_falloff(enemy_em, 250, 500, 1);
  sound_volume = global::sound_volume;
  audio_emitter_gain(enemy_em, sound_volume);
}

void bullet_blocker() {
  if (spawn_bullet_flag != 0) return;
  const Value offset = bullet_top == 1 ? 64 : 48;
  bullet_col = instance_create_layer(x, y + offset, "bullet_collisions", obj_bullet_collision_block);
  image_xscale.of(bullet_col) = image_xscale * Value(4);
  image_yscale.of(bullet_col) = image_yscale * Value(1);
  spawn_bullet_flag = 1;
}

void emitter_follows() {
  audio_emitter_gain(enemy_em, global::sound_volume);
  audio_emitter_position(enemy_em, x, y, 0);
}

bool open_if_asked() {
  if (!((interact == 1 && global::key_temp > 0) || clicked == 1)) return false;
  if (!instance_exists(door_right) || !instance_exists(door_left)) return false;
  if (clicked == 0) global::key_temp = global::key_temp - Value(1);
  hspeed.of(door_left) = -0.25;
  hspeed.of(door_right) = 0.25;
  interact = 0;
  clicked = 0;
  open = 1;
  _visible = 0;
  audio_play_sound_on(enemy_em, kOpenSound, false, 10);
  if (instance_exists(bullet_col)) instance_destroy(bullet_col);
  return true;
}

bool locked_request() {
  if (!(interact == 1 && global::key_temp == 0 && open == 0)) return false;
  audio_play_sound_on(enemy_em, kLockedSound, false, 10);
  return true;
}

bool full_opening() {
  if (!instance_exists(door_left) || !instance_exists(door_right)) return false;
  if (!(x.of(door_left) < starting_x.of(door_left) - Value(32) && x.of(door_right) > starting_x.of(door_right) + Value(32))) {
    return false;
  }
  // Every enemy holds the room's one grid: the rebuild gives the same grid each time.
  with (obj_enemy_parent) {
    mp_grid_clear_all(grid);
    mp_grid_add_instances(grid, obj_collision_parent, 1);
  }
  instance_destroy(door_left);
  instance_destroy(door_right);
  return true;
}

}  // namespace door_steps

KW_EVENT(obj_door, Create_0) {
  event_inherited();
  bullet_top = 0;
  spawn_bullet_flag = 0;
  door_steps::create_halves(obj_door_left, obj_door_right);
  left_door_sprite = sprite_index.of(obj_door_left);
  right_door_sprite = sprite_index.of(obj_door_right);
  set_sprite = 1;
  _visible = 1;
  fading = 0;
  image_alpha_fade = 1;
  door_steps::create_emitter();
}

KW_EVENT(obj_door, Destroy_0) { own_emitter_free(); }

// The Destroy event does not run when the room ends: the emitter goes then too.
KW_EVENT(obj_door, Other_5) { own_emitter_free(); }

KW_EVENT(obj_door, Step_1) {
  event_inherited();
  _visible = 0;
  fading = 0;
}

KW_EVENT(obj_door, Step_0) {
  door_steps::bullet_blocker();
  if (set_sprite) {
    // A half that is already gone gets no sprite (writing to it would stop the game).
    if (instance_exists(door_left)) sprite_index.of(door_left) = left_door_sprite;
    if (instance_exists(door_right)) sprite_index.of(door_right) = right_door_sprite;
    set_sprite = 0;
  }
  door_steps::emitter_follows();
  if (!door_steps::open_if_asked()) {
    if (door_steps::locked_request()) {
      if (instance_exists(obj_player_parent)) {
        const Value box = instance_create_layer(x.of(obj_player_parent), y.of(obj_player_parent), "Instances", obj_dialogue);
        creator.of(box) = id;
        with (box) locked_message();
      }
    } else {
      interact = 0;
    }
  }
  door_steps::full_opening();
  interact = 0;
}

KW_EVENT(obj_door, Step_2) {
  if (fading == 0 && open == 0) image_alpha_fade += 0.05;
  if (fading == 0 && open == 1) image_alpha_fade -= 0.05;
  // The halves get the value before the clamp (1.05 at rest).
  if (instance_exists(door_left) && instance_exists(door_right)) {
    image_alpha_fade.of(door_left) = image_alpha_fade;
    image_alpha_fade.of(door_right) = image_alpha_fade;
  }
  image_alpha_fade = clamp(image_alpha_fade, 0.2, 1);
}

namespace {

// A partner drawn behind the door fades the halves and lifts the prompt in front of it.
void partner_behind() {
  if (depth.of(kOther) > (-y) - sprite_height) {
    image_alpha_fade -= 0.05;
    fading = 1;
    depth = depth.of(kOther) - Value(1);
  }
}

}  // namespace

KW_EVENT(obj_door, Collision_ee11a9c8_cde4_4cb1_bd7b_f860a3aba6ee) { partner_behind(); }
KW_EVENT(obj_door, Collision_00c28512_22e1_4ecf_950e_67648216ce10) { partner_behind(); }
KW_EVENT(obj_door, Collision_2be976c1_3037_4559_b67a_640ab7780a37) { partner_behind(); }
KW_EVENT(obj_door, Collision_763ebfeb_1787_48f9_90a6_f0ada572057f) { partner_behind(); }

KW_EVENT(obj_door, Draw_0) {
  if (_visible) draw_self();
}

}  // namespace xyl
