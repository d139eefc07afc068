// obj_player_parent's Draw: pins the aim (and the pointer) to the target of a dialogue kill, then
// decides who draws the body this frame: the living-entity base, or the animation script of the
// attack under way for the character in play.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller, Mouse_X, Mouse_Y);
KW_INSTANCE_VARS(dialogue_kill, attack_angle, stick_angle, shoot_height, vignette_black_alpha, has_shot, has_melee,
                 has_grenade, hitbox, sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot,
                 sprite_list_walk_shoot, sprite_list_arm_shoot, sprite_list_arm_sneak_shoot, sprite_list_base_melee,
                 sprite_list_base_sneak_melee, sprite_list_run_melee, sprite_list_walk_melee, sprite_list_melee_body,
                 sprite_list_melee_sneak_body, sprite_list_grenade);
KW_BUILTIN_VARS(x, y, object_index, view_camera, view_xport, view_yport);
KW_FUNCTIONS(instance_exists, application_get_position, display_get_gui_width, display_get_gui_height,
             point_direction, camera_get_view_x, camera_get_view_y, camera_get_view_width, camera_get_view_height,
             window_mouse_set);
KW_SCRIPTS(mouse_set, scr_shoot_sprite_dodor, scr_shoot_sprite_ziv, scr_shoot_sprite_spider, scr_melee_sprite_dodor,
           scr_melee_sprite_ziv, scr_melee_sprite_spider, scr_grenade_sprite_dodor, scr_grenade_sprite_ziv,
           scr_grenade_sprite_spider);
KW_OBJECTS(obj_npc_parent, obj_enemy_body, obj_dodor, obj_ziv, obj_spider);

namespace {

// The aim follows the kill's target: the NPC's hitbox, else the first enemy body.
void aim_at_dialogue_target() {
  Value target;
  if (instance_exists(obj_npc_parent)) {
    target = hitbox.of(obj_npc_parent);
  } else if (instance_exists(obj_enemy_body)) {
    target = obj_enemy_body;
  } else {
    return;
  }
  const Value target_x = x.of(target);
  const Value target_y = y.of(target);
  const Value p = application_get_position();
  const Value camera = view_camera[0];
  const Value gui_x = p.at(0) + (target_x - camera_get_view_x(camera)) / camera_get_view_width(camera) *
                                    display_get_gui_width() + view_xport[0];
  const Value gui_y = p.at(1) + (target_y - camera_get_view_y(camera)) / camera_get_view_height(camera) *
                                    display_get_gui_height() + view_yport[0];
  mouse_set(gui_x, gui_y);
  // A gamepad player has no pointer to move.
  if (!global::controller) window_mouse_set(global::Mouse_X, global::Mouse_Y);
  attack_angle = point_direction(x, y - shoot_height, target_x, target_y);
  stick_angle = attack_angle;
}

// Whose animation scripts draw the attack: the drawing character's own; a body that is none of the
// three takes the first of Dodor, Ziv and Vudodu in the room. Another character's script would
// read lists this body does not have (an epilogue room holds Vudodu and Ziv together).
enum class Who { kNone, kDodor, kZiv, kSpider };
Who attacker() {
  if (object_index == obj_dodor) return Who::kDodor;
  if (object_index == obj_ziv) return Who::kZiv;
  if (object_index == obj_spider) return Who::kSpider;
  if (instance_exists(obj_dodor)) return Who::kDodor;
  if (instance_exists(obj_ziv)) return Who::kZiv;
  if (instance_exists(obj_spider)) return Who::kSpider;
  return Who::kNone;
}

void draw_shot() {
  const Value lists[] = {sprite_list_base_shoot, sprite_list_base_sneak_shoot, sprite_list_run_shoot,
                         sprite_list_walk_shoot, sprite_list_arm_shoot,        sprite_list_arm_sneak_shoot};
  const Who who = attacker();
  if (who == Who::kDodor) scr_shoot_sprite_dodor(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  else if (who == Who::kZiv) scr_shoot_sprite_ziv(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  else if (who == Who::kSpider) scr_shoot_sprite_spider(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
}

void draw_melee() {
  const Value lists[] = {sprite_list_base_melee, sprite_list_base_sneak_melee, sprite_list_run_melee,
                         sprite_list_walk_melee, sprite_list_melee_body,       sprite_list_melee_sneak_body};
  const Who who = attacker();
  if (who == Who::kDodor) scr_melee_sprite_dodor(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  else if (who == Who::kZiv) scr_melee_sprite_ziv(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
  else if (who == Who::kSpider) scr_melee_sprite_spider(lists[0], lists[1], lists[2], lists[3], lists[4], lists[5]);
}

// The throw takes the melee body lists, without a sneaking one.
void draw_throw() {
  const Value lists[] = {sprite_list_base_melee, sprite_list_run_melee, sprite_list_walk_melee, sprite_list_grenade};
  const Who who = attacker();
  if (who == Who::kDodor) scr_grenade_sprite_dodor(lists[0], lists[1], lists[2], lists[3]);
  else if (who == Who::kZiv) scr_grenade_sprite_ziv(lists[0], lists[1], lists[2], lists[3]);
  else if (who == Who::kSpider) scr_grenade_sprite_spider(lists[0], lists[1], lists[2], lists[3]);
}

}  // namespace

KW_EVENT(obj_player_parent, Draw_0) {
  if (dialogue_kill == 1) aim_at_dialogue_target();

  // Once the death vignette shows, no attack is drawn.
  if (vignette_black_alpha > 0) {
    event_inherited();
  } else if (has_shot == 0 && has_melee == 0 && has_grenade == 0) {
    event_inherited();
  } else if (has_shot == 1) {
    draw_shot();
  } else if (has_melee == 1) {
    draw_melee();
  } else if (has_grenade == 1) {
    draw_throw();
  }
  // A flag holding anything but 0 or 1 draws nothing this frame.
}

}  // namespace xyl
