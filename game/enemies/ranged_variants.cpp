// The eight ranged guards: a thug, a security and an hp guard at tiers 1 and 2, a thug and an hp
// guard at tier 3. They give their tier's guard its looks and gunshots: the standing, walking and
// shooting sprites by facing (right, up, left, down), the body left behind, the death animation
// with the frames at which it sinks and bleeds. Tiers 2 and 3 also change the gun. The lists go
// with the guard; the tier parents' default lists go when a guard replaces them.
#include <array>
#include <optional>

#include "game/enemies/RangedGuard.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(sprite_depth_index, sprite_list_idle, sprite_list, sprite_list_arm_shoot, sprite_list_gun_shoot,
                 sprite_list_walk_shoot, sprite_list_base_shoot, sprite_body, sprite_death, blood_index,
                 shadow_threshold, sound_list_shoot, damage, bullet_cooldown_def, reload_speed, bullet_cooldown,
                 bullet_spread, bullet_amount, ammo_clip, ammo_clip_size, ammo_capacity);
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy);

namespace {

using Facings = std::array<int, 4>;  // right, up, left, down

struct RangedLooks {
  Facings idle;
  Facings walking;
  Facings arm;
  std::optional<Facings> gun;  // none at tier 1
  Facings walkShoot;
  Facings baseShoot;
  int body;
  int death;
};

constexpr std::array<int, 5> kPistolShots = {101, 102, 103, 104, 105};
constexpr std::array<int, 4> kRifleShots = {106, 107, 108, 109};

template <size_t N>
Value list_of(const std::array<int, N>& items) {
  const Value list = ds_list_create();
  for (int item : items) ds_list_add(list, item);
  return list;
}

// The tier parent's list goes before its replacement is made, so the replacement takes its slot.
template <size_t N>
void replace_list(InstanceVariable& holder, const std::array<int, N>& items) {
  ds_list_destroy(holder);
  holder = list_of(items);
}

void set_pistol_looks(const RangedLooks& looks) {
  sprite_depth_index = 5;
  sprite_list_idle = list_of(looks.idle);
  sprite_list = list_of(looks.walking);
  sprite_list_arm_shoot = list_of(looks.arm);
  sprite_list_walk_shoot = list_of(looks.walkShoot);
  sprite_list_base_shoot = list_of(looks.baseShoot);
  sprite_body = looks.body;
  sprite_death = looks.death;
  sound_list_shoot = list_of(kPistolShots);
}

void replace_rifle_lists(const RangedLooks& looks) {
  replace_list(sprite_list_idle, looks.idle);
  replace_list(sprite_list, looks.walking);
  replace_list(sprite_list_arm_shoot, looks.arm);
  replace_list(sprite_list_gun_shoot, *looks.gun);
  replace_list(sprite_list_walk_shoot, looks.walkShoot);
  replace_list(sprite_list_base_shoot, looks.baseShoot);
  replace_list(sound_list_shoot, kRifleShots);
}

void set_bleeding(int frame) {
  blood_index = frame;
  shadow_threshold = blood_index;
}

// Tier 2 guards fire the tier's five-bullet volley with lighter bullets.
void set_tier2_looks(const RangedLooks& looks) {
  damage = 4;
  sprite_depth_index = 3;
  sprite_body = looks.body;
  sprite_death = looks.death;
  set_bleeding(4);
  replace_rifle_lists(looks);
}

// Tier 3 guards fire single aimed shots in quick succession from a small clip.
void set_tier3_looks(const RangedLooks& looks) {
  sprite_depth_index = 5;
  bullet_cooldown_def = 8;
  reload_speed = room_speed / 1.5;
  bullet_cooldown = bullet_cooldown_def;
  bullet_spread = 0;
  bullet_amount = 1;
  ammo_clip = 5;
  ammo_clip_size = 5;
  ammo_capacity = 1000000;
  damage = 8;
  sprite_death = looks.death;
  sprite_body = looks.body;
  set_bleeding(6);
  replace_rifle_lists(looks);
}

void set_looks(int tier, const RangedLooks& looks) {
  if (tier == 1) set_pistol_looks(looks);
  if (tier == 2) set_tier2_looks(looks);
  if (tier == 3) set_tier3_looks(looks);
}

// Tier 1 guards carry no gun list.
void free_looks(int tier) {
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
  ds_list_destroy(sprite_list_arm_shoot);
  if (tier > 1) ds_list_destroy(sprite_list_gun_shoot);
  ds_list_destroy(sprite_list_walk_shoot);
  ds_list_destroy(sprite_list_base_shoot);
  ds_list_destroy(sound_list_shoot);
}

}  // namespace

#define KW_RANGED_VARIANT(object, tier, ...) \
  KW_EVENT(object, Create_0) {               \
    event_inherited();                       \
    set_looks(tier, RangedLooks __VA_ARGS__); \
  }                                          \
  KW_EVENT(object, CleanUp_0) {              \
    event_inherited();                       \
    free_looks(tier);                        \
  }                                          \
  static_assert(true)

KW_RANGED_VARIANT(obj_enemy_ranged_t1_thug, 1,
                  {{309, 310, 311, 312}, {291, 292, 293, 294}, {304, 306, 305, 303}, std::nullopt,
                   {299, 300, 301, 302}, {295, 296, 297, 298}, 307, 308});
KW_RANGED_VARIANT(obj_enemy_ranged_t1_security, 1,
                  {{331, 332, 333, 334}, {313, 314, 315, 316}, {326, 328, 327, 325}, std::nullopt,
                   {321, 322, 323, 324}, {317, 318, 319, 320}, 329, 330});
KW_RANGED_VARIANT(obj_enemy_ranged_t1_hp, 1,
                  {{579, 580, 581, 578}, {597, 594, 595, 596}, {583, 585, 584, 582}, std::nullopt,
                   {593, 592, 590, 591}, {589, 587, 588, 586}, 576, 577});
KW_RANGED_VARIANT(obj_enemy_ranged_t2_thug, 2,
                  {{381, 382, 383, 384}, {377, 378, 379, 380}, {371, 371, 372, 372}, Facings{373, 374, 375, 376},
                   {367, 368, 369, 370}, {363, 364, 365, 366}, 385, 386});
// The tier parent's own default look.
KW_RANGED_VARIANT(obj_enemy_ranged_t2_security, 2,
                  {{405, 406, 407, 408}, {401, 402, 403, 404}, {395, 395, 396, 396}, Facings{397, 398, 399, 400},
                   {391, 392, 393, 394}, {387, 388, 389, 390}, 409, 410});
KW_RANGED_VARIANT(obj_enemy_ranged_t2_hp, 2,
                  {{616, 614, 615, 617}, {632, 634, 635, 633}, {619, 619, 618, 618}, Facings{624, 625, 626, 627},
                   {631, 629, 630, 628}, {623, 622, 621, 620}, 612, 613});
KW_RANGED_VARIANT(obj_enemy_ranged_t3_thug, 3,
                  {{457, 458, 459, 460}, {453, 454, 455, 456}, {447, 447, 448, 448}, Facings{449, 450, 451, 452},
                   {443, 444, 445, 446}, {439, 440, 441, 442}, 461, 462});
// It falls and lies as the tier 3 thug does.
KW_RANGED_VARIANT(obj_enemy_ranged_t3_hp, 3,
                  {{653, 655, 652, 654}, {671, 673, 672, 670}, {657, 657, 656, 656}, Facings{663, 664, 662, 665},
                   {669, 667, 666, 668}, {661, 659, 658, 660}, 461, 462});

// The tier 1 thug repeats its tier parent's Step, reload and Draw as its own; its inherited calls
// reach the tier parent's, so its shooting counter advances twice a step.
KW_EVENT(obj_enemy_ranged_t1_thug, Alarm_3) { ranged_guard_reloaded(); }
KW_EVENT(obj_enemy_ranged_t1_thug, Step_0) { ranged_guard_step(); }
KW_EVENT(obj_enemy_ranged_t1_thug, Draw_0) { pistol_guard_draw(); }

}  // namespace xyl
