// The gunfire of the human ranged guards, one step of the attack state for an `attack_desig` of
// "ranged": a volley when the cooldown is over, else a reload when the clip is empty, then the
// cooldown's countdown. Before each bullet the guard decides again whether to chase, sidestep or
// hold its path and checks its line of fire; a blocked line sends it back to the chase at once,
// which ends the step early.
#include "game/enemies/EnemyAttackSections.h"
#include "game/enemies/Gunfire.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(bullet_cooldown, reloading, ammo_clip, ammo_capacity, reload_speed, bullet_amount, center_y, px, py,
                 attack_x, attack_y, shoot_sprite_index, shoot_sprite_speed, shoot_sprite_flag, shoot_light, has_shot,
                 state);
KW_BUILTIN_VARS(x, y, alarm, image_speed);
KW_FUNCTIONS(collision_line);
KW_SCRIPTS(scr_find_player_hitbox);
KW_OBJECTS(obj_bullet, obj_bullet_collision_block);

namespace {

constexpr int kAggro = 35;           // scr_aggro_state
constexpr double kChaseBeyond = 250;  // whatever the guard's shoot_range

// One bullet of a volley; false when the line of fire is blocked and the guard gives up.
bool shoot() {
  shoot_sprite_index = shoot_sprite_speed;
  shoot_sprite_flag = 1;
  scr_find_player_hitbox();
  // Chase a player who is far off, else step aside now and then; the path in hand goes on otherwise.
  gunfire_chase_or_sidestep(kChaseBeyond);
  if (collision_line(x, y - center_y, px, py, obj_bullet_collision_block, false, true) != noone) {
    state = kAggro;
    has_shot = 0;
    return false;
  }
  attack_x = px;
  attack_y = py;
  gunfire_flash(shoot_light);
  image_speed = 0;
  has_shot = 1;
  gunfire_smoke_scatter();
  gunfire_shot_sound_from_list();
  gunfire_lead_and_spread();
  gunfire_release(obj_bullet);
  return true;
}

}  // namespace

bool enemy_attack_ranged() {
  if (bullet_cooldown < 1 && reloading == 0 && ammo_clip > 0) {
    // One charge of the clip per volley, however many bullets it has.
    for (Value i = 0; i < bullet_amount; i = i + 1) {
      if (!shoot()) return true;
    }
    ammo_clip = ammo_clip - 1;
  } else if (ammo_clip < 1 && reloading == 0 && ammo_capacity > 0) {
    reloading = 1;
    alarm[3] = reload_speed;
  }
  bullet_cooldown = bullet_cooldown - 1;
  if (bullet_cooldown < 1) bullet_cooldown = 0;
  return false;
}

}  // namespace xyl
