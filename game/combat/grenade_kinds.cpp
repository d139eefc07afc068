// The four grenades: Dodor's smoke, Vudodu's stun and Ziv's force grenade, and the frag grenade
// that no character throws. Each flies with the shared flight step; the three thrown ones go off
// at an enemy's touch when the player has asked for contact detonation.
#include "game/combat/GrenadeFlight.h"
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(grenade_impact);
KW_INSTANCE_VARS(creator, move_speed, step_index, flag, gravity_y, gravity_y_total);
KW_BUILTIN_VARS(x, y, image_xscale, image_yscale, image_speed, image_alpha, sprite_index);
KW_FUNCTIONS(instance_exists, move_bounce_solid, draw_sprite_ext, draw_self);
KW_SCRIPTS(scr_trigger_grenade);
KW_OBJECTS(obj_player_parent);

namespace {

// Which values a kind's Create sets besides the shared ones.
enum class Extra { None, StepCount, StepCountAndSinking };

void create_grenade(Extra extra) {
  event_inherited();
  creator = noone;
  move_speed = 0;
  if (extra != Extra::None) step_index = 0;
  move_bounce_solid(false);
  image_xscale = 0.1;
  image_yscale = 0.1;
  flag = 0;
  if (extra == Extra::StepCountAndSinking) {
    gravity_y = 0.2;
    gravity_y_total = gravity_y;
  }
}

// The grenade itself does not hurt the enemy: its thrower sets it off.
void contact_with_enemy() {
  if (!(global::grenade_impact == 1)) return;
  if (!instance_exists(obj_player_parent)) return;
  with (obj_player_parent) scr_trigger_grenade();
}

void draw_plain() {
  image_alpha = 1;
  draw_self();
}

}  // namespace

KW_EVENT(obj_smoke_grenade, Create_0) { create_grenade(Extra::StepCountAndSinking); }
KW_EVENT(obj_smoke_grenade, Step_0) { grenade_flight_step(kSmokeGrenade); }
KW_EVENT(obj_smoke_grenade, Collision_00c28512_22e1_4ecf_950e_67648216ce10) { contact_with_enemy(); }
KW_EVENT(obj_smoke_grenade, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { contact_with_enemy(); }
KW_EVENT(obj_smoke_grenade, Draw_0) {
  image_speed = 1;
  image_alpha = 1;
  // The shadow stays on the ground while the grenade sinks towards it.
  draw_sprite_ext(sprite_index, 0, x, y + 20 - gravity_y_total, 1, 1, 1, 0, 0.4);
  draw_self();
}

KW_EVENT(obj_frag_grenade, Create_0) { create_grenade(Extra::None); }
KW_EVENT(obj_frag_grenade, Step_0) { grenade_flight_step(kFragGrenade); }
KW_EVENT(obj_frag_grenade, Draw_0) { draw_plain(); }

KW_EVENT(obj_stun_grenade, Create_0) { create_grenade(Extra::StepCount); }
KW_EVENT(obj_stun_grenade, Step_0) { grenade_flight_step(kStunGrenade); }
KW_EVENT(obj_stun_grenade, Collision_00c28512_22e1_4ecf_950e_67648216ce10) { contact_with_enemy(); }
KW_EVENT(obj_stun_grenade, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { contact_with_enemy(); }
KW_EVENT(obj_stun_grenade, Draw_0) { draw_plain(); }

KW_EVENT(obj_force_grenade, Create_0) { create_grenade(Extra::StepCount); }
KW_EVENT(obj_force_grenade, Step_0) { grenade_flight_step(kForceGrenade); }
KW_EVENT(obj_force_grenade, Collision_00c28512_22e1_4ecf_950e_67648216ce10) { contact_with_enemy(); }
KW_EVENT(obj_force_grenade, Collision_9c16b8bd_40e1_4fbf_be79_935e41619590) { contact_with_enemy(); }
KW_EVENT(obj_force_grenade, Draw_0) { draw_plain(); }

}  // namespace xyl
