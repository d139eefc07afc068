#pragma once
// What the characters' shooting animations share beyond the attack animations' facing, legs and
// bob (game/items/AttackAnimation.h): the sneaking test, the aim and the arm's shader bracket.
// Each runs with the drawing player as self.
#include "game/framework/Value.h"

namespace xyl {

// How a member aims.
struct ShootAimRules {
  bool stickNeedsAttack;   // the stick aims only while `stick_attack` is 1
  bool stillWhenNothing;   // the aim also holds in the idle state (178), not only when dead (12)
  bool stillWhenDead;      // false: the aim follows the pointer or stick in every state
  bool conversationShot;   // a conversation that ends in a shot turns the aim to its character
};

// `stored_state` or `state` is the sneaking state.
bool shoot_anim_sneaking();
// Points `attack_angle` at the mouse, along the stick or at the conversation's character.
void shoot_anim_aim(const ShootAimRules& rules);
// One sprite at scale 1 with the player's alpha.
void shoot_anim_draw(const Value& sprite, const Value& frame, const Value& x, const Value& y, const Value& angle,
                     const Value& colour);
// shoot_anim_draw between the hit shader choice and its reset.
void shoot_anim_arm(const Value& sprite, const Value& frame, const Value& x, const Value& y, const Value& angle,
                    const Value& colour);

}  // namespace xyl
