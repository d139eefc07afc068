// The grenade throw animation (scr_grenade_sprite_dodor, _ziv, _spider): the legs keep moving with
// the character while the throwing arm follows the throw timer, kept on the legs by a bob (and a
// shift). Cloaked, Vudodu hands the arm to the limb objects instead of drawing it.
#include "game/items/AttackAnimation.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(grenade_sprite_index, grenade_sprite_speed, grenade_index, stored_state, stealth_key, invisible, stim,
                 stim_color, sprite_list_grenade, creator, sprite_index_list, x_shift, y_shift, animation_index);
KW_BUILTIN_VARS(x, y, id, image_alpha);
KW_FUNCTIONS(floor, ds_list_find_value, instance_exists, instance_create_layer, shader_reset, draw_sprite_ext);
KW_OBJECTS(obj_spider_limb);

namespace {

constexpr int kStealthState = 3;
constexpr int kWhite = 16777215;
constexpr double N = kUnlisted;

enum class Member { Dodor, Ziv, Vudodu };

// Bob tables by member, facing (right, up, left, down) and gait (walk, run).
constexpr LegsTable kBob[3][4][2] = {
    // Dodor
    {{{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{1, 0, 1, 1, 0, 1, N, N}, {0, -1, 0, 1, 0, -1, 0, 1}}},
    // Ziv
    {{{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{3, 2, 2, 3, 2, 2, N, N}, {0, 1, 2, 1, 0, 1, 2, 1}},
     {{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{N, -1, N, N, -1, N, N, N}, {0, -1, 0, 1, 0, -1, 0, 1}}},
    // Vudodu
    {{{0, -1, -1, 0, -1, -1, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{3, 2, 3, 3, 2, 3, N, N}, {2, 3, 4, 3, 2, 3, 4, 3}},
     {{N, 0, 0, N, 0, 0, N, N}, {-1, 0, 1, 0, -1, 0, 1, 0}},
     {{N, 0, N, N, 0, N, N, N}, {0, 1, 2, 1, 0, 1, 2, 1}}},
};

// The arm's place: x offset (kShift: the shift) and y offset before the bob is taken off.
constexpr double kShift = 1e299;
constexpr double kArmX[3][4] = {{kShift, 0, kShift, 0}, {-1, 0, 1, 0}, {kShift, -1, kShift, -1}};
constexpr double kArmY[3][4] = {{-13, -13, -13, -14}, {-16, -13, -16, -14}, {-2, -1, -2, 1}};

// Run with a limb as self: the cloaked arm, where the uncloaked one would be.
void HandToLimb(const Value& armList, const Value& dx, const Value& dy, int facing) {
  sprite_index_list = armList;
  x_shift = dx;
  y_shift = dy;
  animation_index = facing;
}

void GrenadeSprite(Member member, const Value& baseList, const Value& runList, const Value& walkList,
                   const Value& armList) {
  const int m = static_cast<int>(member);
  Value bob = member == Member::Vudodu ? 1 : 0;
  Value shift = 0;
  const Value armFrame = floor(grenade_sprite_index / grenade_sprite_speed);
  if (member == Member::Vudodu) grenade_index = armFrame;
  const bool walk = member == Member::Vudodu ? static_cast<bool>(stealth_key) : stored_state == kStealthState;
  const int f = attack_anim_facing();
  const bool standing = attack_anim_legs(f, walk ? walkList : runList, baseList);
  if (standing && member == Member::Vudodu) {
    if (f == kFacingRight) {
      shift = -1;
      bob = -1;
    } else if (f == kFacingLeft) {
      shift = 1;
      bob = -1;
    }
  }
  if (attack_anim_moving()) {
    attack_anim_bob(kBob[m][f][walk ? 0 : 1], &bob);
    if (member == Member::Dodor && walk) {
      if (f == kFacingRight) shift = 1;
      if (f == kFacingLeft) shift = -1;
    }
  }
  event_inherited();
  attack_anim_hit_tint();
  const Value colour = member != Member::Dodor && stim ? Value(stim_color) : Value(kWhite);
  const Value dx = kArmX[m][f] == kShift ? shift : Value(kArmX[m][f]);
  const Value armY = y + Value(kArmY[m][f]) - bob;
  if (member != Member::Vudodu || invisible == 0) {
    draw_sprite_ext(attack_anim_whole(ds_list_find_value(armList, f)), attack_anim_whole(armFrame), x + dx, armY, 1, 1,
                    0, colour, image_alpha);
  } else if (invisible == 1) {
    const Value limbX = f == kFacingUp || f == kFacingDown ? Value(-1) : shift;
    const Value limbY = f == kFacingUp ? bob + Value(1) : f == kFacingDown ? bob - Value(1) : bob + Value(2);
    const Value grenadeList = sprite_list_grenade;
    if (!instance_exists(obj_spider_limb)) {
      const Value limb = instance_create_layer(x, y, "Instances", obj_spider_limb);
      creator.of(limb) = id;
      with (limb) HandToLimb(grenadeList, limbX, limbY, f);
    } else {
      with (obj_spider_limb) HandToLimb(grenadeList, limbX, limbY, f);
    }
  }
  shader_reset();
}

}  // namespace

KW_SCRIPT(scr_grenade_sprite_dodor) {
  GrenadeSprite(Member::Dodor, argument[0], argument[1], argument[2], argument[3]);
  return 0;
}

KW_SCRIPT(scr_grenade_sprite_ziv) {
  GrenadeSprite(Member::Ziv, argument[0], argument[1], argument[2], argument[3]);
  return 0;
}

KW_SCRIPT(scr_grenade_sprite_spider) {
  GrenadeSprite(Member::Vudodu, argument[0], argument[1], argument[2], argument[3]);
  return 0;
}

}  // namespace xyl
