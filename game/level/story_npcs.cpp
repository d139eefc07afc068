// The story characters and bar actors: the NPC parent with their own sprites, animation speed and
// fall direction. A dash in their table (nullopt here) keeps the parent's value.
#include <array>
#include <optional>

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(fall_angle, sprite_list_idle, sprite_list, sprite_body, sprite_death, shadow_x_scale, shadow_y_scale,
                 shadow_y);
KW_BUILTIN_VARS(image_speed);
KW_FUNCTIONS(ds_list_create, ds_list_add, ds_list_destroy);

namespace {

using Four = std::array<int, 4>;  // right, up, left, down

struct Dress {
  std::optional<double> imageSpeed;
  bool fallsDown;  // fall_angle -90 instead of the parent's random choice
  Four idle;
  Four walking;
  std::optional<int> body;
  std::optional<int> death;
  bool parentShadow = false;  // the parent's shadow values set again
};

constexpr Four Same(int sprite) { return {sprite, sprite, sprite, sprite}; }

Value sprite_list_of(const Four& sprites) {
  const Value list = ds_list_create();
  for (int sprite : sprites) ds_list_add(list, sprite);
  return list;
}

void dress(const Dress& d) {
  event_inherited();
  if (d.fallsDown) fall_angle = -90;
  if (d.imageSpeed) image_speed = *d.imageSpeed;
  if (d.parentShadow) {
    shadow_x_scale = 0.8;
    shadow_y_scale = 0.55;
    shadow_y = 3;
  }
  sprite_list_idle = sprite_list_of(d.idle);
  sprite_list = sprite_list_of(d.walking);
  if (d.body) sprite_body = *d.body;
  if (d.death) sprite_death = *d.death;
}

// The two sprite lists it was dressed in are its own; nothing else frees them.
void undress() {
  event_inherited();
  ds_list_destroy(sprite_list_idle);
  ds_list_destroy(sprite_list);
}

// The bar actors walk as Mason and leave his body.
Dress BarActor(int idle) { return {std::nullopt, true, Same(idle), Same(779), 781, std::nullopt}; }

}  // namespace

KW_EVENT(obj_margaret, Create_0) { dress({1, false, Same(762), Same(762), std::nullopt, std::nullopt, true}); }
KW_EVENT(obj_curtis, Create_0) { dress({1, false, Same(763), Same(763), std::nullopt, std::nullopt, true}); }
KW_EVENT(obj_clark, Create_0) {
  dress({std::nullopt, false, {357, 358, 359, 360}, {349, 350, 351, 352}, std::nullopt, std::nullopt});
}
KW_EVENT(obj_cleaver, Create_0) { dress({0.5, true, Same(773), Same(773), 775, 774}); }
KW_EVENT(obj_mason, Create_0) { dress({0.3, true, Same(779), Same(779), 781, 780}); }
KW_EVENT(obj_zazizov, Create_0) { dress({0.5, true, Same(776), Same(776), 778, 777}); }
KW_EVENT(obj_dozudov, Create_0) { dress({0.5, true, Same(790), Same(790), 792, 791}); }
KW_EVENT(obj_ray, Create_0) { dress({std::nullopt, true, Same(764), Same(776), 778, std::nullopt}); }
KW_EVENT(obj_announcer, Create_0) {
  dress({std::nullopt, false, {768, 767, 766, 765}, {772, 771, 770, 769}, std::nullopt, std::nullopt});
}
KW_EVENT(obj_bar_large_1_down, Create_0) { dress(BarActor(782)); }
KW_EVENT(obj_bar_large_2_down, Create_0) { dress(BarActor(783)); }
KW_EVENT(obj_bar_large_1_side, Create_0) { dress(BarActor(784)); }
KW_EVENT(obj_bar_large_2_side, Create_0) { dress(BarActor(785)); }
KW_EVENT(obj_bar_small_1_down, Create_0) { dress(BarActor(786)); }
KW_EVENT(obj_bar_small_1_up, Create_0) { dress(BarActor(787)); }
KW_EVENT(obj_bar_small_2_side, Create_0) { dress(BarActor(788)); }

KW_EVENT(obj_margaret, CleanUp_0) { undress(); }
KW_EVENT(obj_curtis, CleanUp_0) { undress(); }
KW_EVENT(obj_clark, CleanUp_0) { undress(); }
KW_EVENT(obj_cleaver, CleanUp_0) { undress(); }
KW_EVENT(obj_mason, CleanUp_0) { undress(); }
KW_EVENT(obj_zazizov, CleanUp_0) { undress(); }
KW_EVENT(obj_dozudov, CleanUp_0) { undress(); }
KW_EVENT(obj_ray, CleanUp_0) { undress(); }
KW_EVENT(obj_announcer, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_large_1_down, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_large_2_down, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_large_1_side, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_large_2_side, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_small_1_down, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_small_1_up, CleanUp_0) { undress(); }
KW_EVENT(obj_bar_small_2_side, CleanUp_0) { undress(); }

}  // namespace xyl
