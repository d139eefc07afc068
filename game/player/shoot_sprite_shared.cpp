// The steps that the shooting animations of the three characters share: who counts as sneaking,
// where the aim points, and how one arm sprite is drawn under the hit flash.
#include "game/items/AttackAnimation.h"
#include "game/player/ShootSprite.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(controller);
KW_INSTANCE_VARS(state, stored_state, mousex, mousey, attack_angle, stick_angle, stick_attack, shoot_height,
                 dialogue_kill_shoot);
KW_BUILTIN_VARS(x, y, mouse_x, mouse_y, image_alpha);
KW_FUNCTIONS(point_direction, draw_sprite_ext, shader_reset);
KW_OBJECTS(obj_npc_parent);

namespace {

constexpr int kStealthState = 3;   // scr_stealth_state
constexpr int kDeathState = 12;    // scr_death_state
constexpr int kNothingState = 178; // scr_nothing_state

}  // namespace

bool shoot_anim_sneaking() { return stored_state == kStealthState || state == kStealthState; }

void shoot_anim_aim(const ShootAimRules& rules) {
  const bool still = (rules.stillWhenDead && state == kDeathState) || (rules.stillWhenNothing && state == kNothingState);
  if (!still) {
    mousex = mouse_x;
    mousey = mouse_y;
    if (global::controller == 1 && (!rules.stickNeedsAttack || stick_attack == 1)) {
      attack_angle = stick_angle;
    } else {
      attack_angle = point_direction(x, y - shoot_height, mousex, mousey);
    }
  }
  if (rules.conversationShot && dialogue_kill_shoot) {
    // From the feet, not the gun; the last character visited decides.
    const Value fromX = x;
    const Value fromY = y;
    Value angle;
    bool any = false;
    with (obj_npc_parent) {
      angle = point_direction(fromX, fromY, x, y);
      any = true;
    }
    if (any) attack_angle = angle;
  }
}

void shoot_anim_draw(const Value& sprite, const Value& frame, const Value& px, const Value& py, const Value& angle,
                     const Value& colour) {
  draw_sprite_ext(sprite, frame, px, py, 1, 1, angle, colour, image_alpha);
}

void shoot_anim_arm(const Value& sprite, const Value& frame, const Value& px, const Value& py, const Value& angle,
                    const Value& colour) {
  attack_anim_hit_tint();
  shoot_anim_draw(sprite, frame, px, py, angle, colour);
  shader_reset();
}

}  // namespace xyl
