// The nine melee guards: a thug, a security and an hp guard of each tier. They take every number
// from their tier parent and give only their looks and sounds: the standing, walking and swing
// sprites by facing (right, up, left, down), the body left behind, the death animation with the
// frame from which it sinks to the floor, and the swing sounds. The lists go with the guard.
#include <array>
#include <optional>

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sprite_depth_index, sprite_list_idle, sprite_list, sprite_list_melee, sprite_body, sprite_death,
                 sound_list_swish);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy);

namespace {

using Facings = std::array<int, 4>;  // right, up, left, down

struct MeleeLooks {
  std::optional<int> depthIndex;  // none: the enemy parent's -1
  Facings idle;
  Facings walking;
  Facings swing;
  int body;
  std::optional<int> death;  // none: the enemy parent's falling sprite
  int firstSwish;
  int lastSwish;
};

constexpr int kTier1FirstSwish = 91;
constexpr int kTier1LastSwish = 100;
constexpr int kUpperFirstSwish = 18;
constexpr int kUpperLastSwish = 26;

Value facing_list(const Facings& sprites) {
  const Value list = ds_list_create();
  for (int sprite : sprites) ds_list_add(list, sprite);
  return list;
}

void set_looks(const MeleeLooks& looks) {
  if (looks.depthIndex) sprite_depth_index = *looks.depthIndex;
  sprite_list_idle = facing_list(looks.idle);
  sprite_list = facing_list(looks.walking);
  sprite_list_melee = facing_list(looks.swing);
  sprite_body = looks.body;
  if (looks.death) sprite_death = *looks.death;
  sound_list_swish = ds_list_create();
  for (int sound = looks.firstSwish; sound <= looks.lastSwish; ++sound) ds_list_add(sound_list_swish, sound);
}

void free_looks() {
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(sprite_list_melee);
  ds_list_destroy(sound_list_swish);
}

}  // namespace

#define KW_MELEE_VARIANT(object, ...)         \
  KW_EVENT(object, Create_0) {                \
    event_inherited();                        \
    set_looks(MeleeLooks __VA_ARGS__);        \
  }                                           \
  KW_EVENT(object, CleanUp_0) {               \
    event_inherited();                        \
    free_looks();                             \
  }                                           \
  static_assert(true)

KW_MELEE_VARIANT(obj_enemy_melee_t1_thug, {5, {343, 344, 345, 346}, {335, 336, 337, 338}, {339, 340, 341, 342}, 347,
                                           348, kTier1FirstSwish, kTier1LastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t1_security, {5, {357, 358, 359, 360}, {349, 350, 351, 352}, {353, 354, 355, 356},
                                               361, 362, kTier1FirstSwish, kTier1LastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t1_hp, {5, {565, 567, 564, 566}, {571, 569, 568, 570}, {575, 574, 572, 573}, 562,
                                         563, kTier1FirstSwish, kTier1LastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t2_thug, {4, {419, 420, 421, 422}, {411, 412, 413, 414}, {415, 416, 417, 418}, 423,
                                           424, kUpperFirstSwish, kUpperLastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t2_security, {4, {433, 434, 435, 436}, {425, 426, 427, 428}, {429, 430, 431, 432},
                                               437, 438, kUpperFirstSwish, kUpperLastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t2_hp, {4, {601, 600, 603, 602}, {605, 606, 607, 604}, {608, 609, 611, 610}, 598,
                                         599, kUpperFirstSwish, kUpperLastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t3_thug, {4, {471, 472, 473, 474}, {463, 464, 465, 466}, {467, 468, 469, 470}, 475,
                                           476, kUpperFirstSwish, kUpperLastSwish});
// The tier 2 security guard's figure with the tier 3 thug's swing; it falls with the parent's sprite.
KW_MELEE_VARIANT(obj_enemy_melee_t3_security, {std::nullopt, {433, 434, 435, 436}, {425, 426, 427, 428},
                                               {467, 468, 469, 470}, 437, std::nullopt, kUpperFirstSwish,
                                               kUpperLastSwish});
KW_MELEE_VARIANT(obj_enemy_melee_t3_hp, {std::nullopt, {639, 641, 640, 638}, {647, 646, 649, 648},
                                         {645, 644, 642, 643}, 636, 637, kUpperFirstSwish, kUpperLastSwish});

}  // namespace xyl
