// The characters' two companion hitboxes. obj_player_hitbox_dodor (one object for all three
// characters) is what enemy attacks hit and enemy aiming finds: it rides 20 pixels above its
// character, tells it whether it stands in smoke and lets it show through the smoke.
// obj_player_hitbox_wall carries the character's sprite at its place for the walls. Both go in
// the first Step after their character has gone.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(fnt_22);
KW_INSTANCE_VARS(creator, hitbox_height, in_smoke, allow_healthbar);
KW_BUILTIN_VARS(x, y, depth, sprite_index, image_alpha);
KW_FUNCTIONS(instance_exists, instance_destroy, place_meeting, draw_set_font, draw_set_colour);
KW_OBJECTS(obj_smoke_new);

namespace {

bool touches_smoke() { return instance_exists(obj_smoke_new) && place_meeting(x, y, obj_smoke_new); }

}  // namespace

KW_EVENT(obj_player_hitbox_dodor, Create_0) { creator = noone; }

KW_EVENT(obj_player_hitbox_dodor, Step_1) {
  if (touches_smoke()) {
    in_smoke.of(creator) = 1;
  } else {
    in_smoke.of(creator) = 0;
  }
}

// Taken before the runner moves the character: this step's collisions test the hitbox where its
// character stood.
KW_EVENT(obj_player_hitbox_dodor, Step_0) {
  if (instance_exists(creator)) {
    depth = depth.of(creator) - 10;
    x = x.of(creator);
    y = y.of(creator) - hitbox_height.of(creator);
  } else {
    instance_destroy();
  }
}

// In front of everything that sorts by its feet. The character's own End Step and the base's Step
// set alpha and depth anew.
KW_EVENT(obj_player_hitbox_dodor, Step_2) {
  if (touches_smoke()) {
    image_alpha.of(creator) = 0.8;
    depth.of(creator) = -y.of(creator) - 9999;
  }
}

// Never drawn.
KW_EVENT(obj_player_hitbox_dodor, Draw_0) {}

KW_EVENT(obj_player_hitbox_dodor, Draw_64) {
  draw_set_font(global::fnt_22);
  draw_set_colour(0);
  allow_healthbar.of(creator) = 1;
}

KW_EVENT(obj_player_hitbox_wall, Create_0) { creator = noone; }

KW_EVENT(obj_player_hitbox_wall, Step_0) {
  if (instance_exists(creator)) {
    depth = depth.of(creator);
    x = x.of(creator);
    y = y.of(creator);
    sprite_index = sprite_index.of(creator);
  } else {
    instance_destroy();
  }
}

}  // namespace xyl
