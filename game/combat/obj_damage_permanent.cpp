// obj_damage_permanent: a damage volume without a life span (the scripted blow of a conversation).
// It waits for a player character's hitbox, hurts a character at full health once, stuns it
// briefly, and goes at that first contact whether it hurt or not.
#include "game/combat/CombatShared.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(damage, follow_creator, enemy_hit, grid_y, enemy_grid, creator, designation, hp, max_hp, armor,
                 life_type, character, hit, shake);
KW_BUILTIN_VARS(x, y, depth, room_speed);
KW_FUNCTIONS(ds_grid_create, ds_grid_destroy, instance_exists, instance_destroy, audio_play_sound_on, clamp);
KW_GLOBALS(sound_em);
KW_SCRIPTS(scr_spawn_blood, scr_spawn_effect, scr_stunned);
KW_OBJECTS(obj_ziv, obj_player_camera, obj_hit_effect);

namespace {

constexpr int kOther = -2;
constexpr int kHitSound = 146;

}  // namespace

KW_EVENT(obj_damage_permanent, Create_0) {
  damage = 1;
  follow_creator = 0;
  enemy_hit = 0;
  grid_y = 0;
  enemy_grid = ds_grid_create(2, grid_y);
}

KW_EVENT(obj_damage_permanent, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) {
  const Value character_ = creator.of(kOther);
  // A hitbox whose character has gone (it goes itself in its next Step) is not contact.
  if (!instance_exists(character_)) return;
  if (designation.of(character_) != "ally") return;
  if (hp.of(character_) >= max_hp.of(character_)) {
    audio_play_sound_on(global::sound_em, kHitSound, false, 10);
    if (instance_exists(obj_ziv)) {
      hp.of(character_) = hp.of(character_) - clamp(damage - armor.of(character_), 0, 1000);
      armor.of(character_) = clamp(armor.of(character_) - damage, 0, 1000);
    } else {
      hp.of(character_) = hp.of(character_) - damage;
    }
    if (life_type.of(character_) == "human" && character.of(character_) != "mine") {
      scr_spawn_blood(x.of(character_), y.of(character_), kFleshBlood);
    } else if (life_type.of(character_) == "robot") {
      scr_spawn_blood(x.of(character_), y.of(character_), 0);
    }
    scr_spawn_effect(x, y, 4, 20, 10, obj_hit_effect, depth.of(kOther) - 100, kDarkRed);
    shake.of(obj_player_camera) = 4;
    with (character_) {
      hit = 1;
      scr_stunned(room_speed / Value(2));
    }
  }
  instance_destroy();
}

// Nothing else frees the grid: the object has no parent whose Clean Up would.
KW_EVENT(obj_damage_permanent, CleanUp_0) { ds_grid_destroy(enemy_grid); }

}  // namespace xyl
