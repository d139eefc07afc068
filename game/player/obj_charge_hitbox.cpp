// obj_charge_hitbox: the hit volume of Ziv's charge. It rides on Ziv at gun height, stuns every
// enemy it touches for as long as it touches it, and hurts each enemy once: the enemies it has
// hurt are kept in its own damage_list, so the next charge can hurt them again.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(stun_text, sound_em);
KW_INSTANCE_VARS(creator, damage, damage_list, charge_damage, charge_stun, shoot_height, designation, state,
                 stored_state, hit, shake, draw_stun_numbers, hp, height, draw_color, x_mod, y_mod, collision,
                 sound_list_melee_impact);
KW_BUILTIN_VARS(x, y, id);
KW_FUNCTIONS(ds_list_create, ds_list_destroy, ds_list_find_index, ds_list_add, ds_list_size, ds_list_find_value,
             instance_exists, instance_create_layer, instance_destroy, irandom_range, make_colour_rgb,
             audio_play_sound_on);
KW_SCRIPTS(scr_stunned);
KW_OBJECTS(obj_ziv, obj_charge_hitbox, obj_player_camera, obj_player_parent, obj_dmg_number);

namespace {

constexpr int kOther = -2;
constexpr int kChargeState = 1;     // scr_charge_state
constexpr int kStunnedState = 177;  // scr_stunned_state
constexpr int kNothingState = 178;  // scr_nothing_state

// A menu opened in mid-charge holds Ziv still and gives him the charge back when it closes.
bool charge_on_hold() { return state.of(creator) == kNothingState && stored_state.of(creator) == kChargeState; }

}  // namespace

KW_EVENT(obj_charge_hitbox, Create_0) {
  // Until the charge state names Ziv, the hitbox has no one to ride on.
  creator = noone;
  damage_list = ds_list_create();
  damage = charge_damage.of(obj_ziv);
}

// The charge state ends the hitbox with the charge; should Ziv go first, or leave the charge
// before its end (a conversation), the hitbox goes too. Through a menu's hold it waits with him:
// the resumed charge would make a new one with an empty list and hurt the same guards again.
KW_EVENT(obj_charge_hitbox, Step_0) {
  if (!instance_exists(creator) || (state.of(creator) != kChargeState && !charge_on_hold())) {
    instance_destroy();
    return;
  }
  x = x.of(creator);
  y = y.of(creator) - shoot_height.of(creator);
}

KW_EVENT(obj_charge_hitbox, CleanUp_0) { ds_list_destroy(damage_list); }

// Other is an enemy hitbox; the enemy is its creator.
KW_EVENT(obj_charge_hitbox, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) {
  const Value enemy = creator.of(kOther);
  if (!instance_exists(enemy) || !instance_exists(creator)) return;
  // Waiting under a menu it stuns no one and shakes nothing: the world stands still.
  if (charge_on_hold()) return;
  if (!(designation.of(enemy) == "enemy") || designation.of(enemy) == designation.of(creator)) return;

  // Renewed in every step of overlap.
  const Value stun = charge_stun.of(creator.of(obj_charge_hitbox));
  with (enemy) {
    state = kStunnedState;
    scr_stunned(stun);
    hit = 1;
    shake.of(obj_player_camera) = 4;
    draw_stun_numbers = 1;
  }

  if (ds_list_find_index(damage_list, id.of(enemy)) != -1) return;
  const Value label = instance_create_layer(x.of(enemy), y.of(enemy) - height.of(enemy), "Instances", obj_dmg_number);
  creator.of(label) = enemy;
  damage.of(label) = global::stun_text;
  draw_color.of(label) = make_colour_rgb(254, 143, 25);
  x_mod.of(label) = 0;
  y_mod.of(label) = 0;
  collision.of(label) = 0;

  const Value impacts = sound_list_melee_impact.of(obj_player_parent);
  audio_play_sound_on(global::sound_em, ds_list_find_value(impacts, irandom_range(0, ds_list_size(impacts) - 1)), false,
                      10);
  hp.of(enemy) = hp.of(enemy) - damage;
  ds_list_add(damage_list, id.of(enemy));
  if (damage > 0) {
    const Value number =
        instance_create_layer(x.of(enemy), y.of(enemy) - height.of(enemy), "Instances", obj_dmg_number);
    creator.of(number) = enemy;
    damage.of(number) = damage;
    draw_color.of(number) = make_colour_rgb(250, 189, 47);
  }
}

}  // namespace xyl
