// The animation tests' player: its Draw runs the animation script that `anim_script` names (0 to
// 2 the melee members Dodor, Ziv, Vudodu; 3 to 5 the grenade members; 6 to 8 the shooting members
// Dodor, Ziv, Vudodu and 9 Ziv's old one) with the lists the player holds, the way the player's
// own Draw does. Its grandparent stands in for the living-entity
// base: its Draw, which the scripts reach through event_inherited, draws the legs with draw_self.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(anim_script, sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_run_melee,
                 sprite_list_walk_melee, sprite_list_melee_body, sprite_list_melee_sneak_body, sprite_list_grenade_arm,
                 sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot, sprite_list_walk_shoot,
                 sprite_list_arm_shoot, sprite_list_arm_sneak_shoot);
KW_FUNCTIONS(draw_self);
KW_SCRIPTS(scr_melee_sprite_dodor, scr_melee_sprite_ziv, scr_melee_sprite_spider, scr_grenade_sprite_dodor,
           scr_grenade_sprite_ziv, scr_grenade_sprite_spider, scr_shoot_sprite_dodor, scr_shoot_sprite_ziv,
           scr_shoot_sprite_spider, scr_shoot_sprite_ziv1);

KW_EVENT(obj_anim_test_life, Draw_0) { draw_self(); }

KW_EVENT(obj_anim_test_player, Draw_0) {
  const Value melee[6] = {sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_run_melee,
                          sprite_list_walk_melee, sprite_list_melee_body, sprite_list_melee_sneak_body};
  const int which = anim_script.get().int32();
  if (which == 0) scr_melee_sprite_dodor(melee[0], melee[1], melee[2], melee[3], melee[4], melee[5]);
  if (which == 1) scr_melee_sprite_ziv(melee[0], melee[1], melee[2], melee[3], melee[4], melee[5]);
  if (which == 2) scr_melee_sprite_spider(melee[0], melee[1], melee[2], melee[3], melee[4], melee[5]);
  if (which == 3) scr_grenade_sprite_dodor(melee[0], melee[2], melee[3], sprite_list_grenade_arm);
  if (which == 4) scr_grenade_sprite_ziv(melee[0], melee[2], melee[3], sprite_list_grenade_arm);
  if (which == 5) scr_grenade_sprite_spider(melee[0], melee[2], melee[3], sprite_list_grenade_arm);
  const Value shoot[6] = {sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot,
                          sprite_list_walk_shoot, sprite_list_arm_shoot,        sprite_list_arm_sneak_shoot};
  if (which == 6) scr_shoot_sprite_dodor(shoot[0], shoot[1], shoot[2], shoot[3], shoot[4], shoot[5]);
  if (which == 7) scr_shoot_sprite_ziv(shoot[0], shoot[1], shoot[2], shoot[3], shoot[4], shoot[5]);
  if (which == 8) scr_shoot_sprite_spider(shoot[0], shoot[1], shoot[2], shoot[3], shoot[4], shoot[5]);
  if (which == 9) scr_shoot_sprite_ziv1(shoot[0], shoot[1], shoot[2], shoot[3], shoot[4], shoot[5]);
}

}  // namespace xyl
