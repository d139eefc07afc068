// obj_Particle_Controller: makes the game's four particle systems and twelve particle types once,
// publishes their handles in globals, empties the rain and dust systems at every Room End and
// destroys the types it owns at Game End.
#include "game/framework/GameCode.h"

namespace xyl {

// Create fills these handles in two steps: the particle systems first, with their depth and
// drawing settings, then one type per look, each configured straight after it is made. No particle
// is emitted here. Code elsewhere has to pair a system handle with a type handle, so both are only
// usable once Create has run. Room End empties two of the systems without destroying them, and
// Game End frees type handles only.
KW_GLOBALS(P_System, rain_system, dust_system, menu_system, menu, dust, dust_yellow, rain, black_smoke, smoke3, smoke,
           smoke2, smoke_old, muzzle, pulse, flash);
KW_BUILTIN_VARS(layer, room_speed);
KW_FUNCTIONS(part_system_create_layer, part_system_depth, part_system_automatic_draw, part_system_clear,
             part_type_create, part_type_destroy, part_type_shape, part_type_sprite, part_type_size,
             part_type_color1, part_type_color2, part_type_colour3, part_type_alpha2, part_type_alpha3,
             part_type_speed, part_type_direction, part_type_orientation, part_type_life, part_type_blend,
             make_colour_rgb);
KW_CONSTANTS(pt_shape_pixel, pt_shape_line, pt_shape_sphere, pt_shape_disk, pt_shape_ring, pt_shape_flare, c_white,
             c_yellow, c_dkgray, c_orange, c_aqua);

// Runs once per game: a second run would overwrite every handle while the earlier persistent
// systems and types still existed. Lifetimes based on room_speed are worked out here in steps, so
// a later change of room_speed does not rescale them.
KW_EVENT(obj_Particle_Controller, Create_0) {
  // The second argument makes the system persistent, so it and its particles outlast a room
  // change; this is why Room End has to clear rain and dust explicitly.
  global::P_System = part_system_create_layer(layer, true);
  global::rain_system = part_system_create_layer(layer, true);
  global::dust_system = part_system_create_layer(layer, true);
  global::menu_system = part_system_create_layer(layer, true);
  // Lower depths draw nearer the viewer, so these three go in front of ordinary layers. P_System
  // gets no such call and keeps the depth of this instance's layer.
  part_system_depth(global::rain_system, -15000);
  part_system_depth(global::dust_system, -15000);
  part_system_depth(global::menu_system, -15000);
  // With automatic drawing off, menu particles appear only where some code draws this system
  // itself.
  part_system_automatic_draw(global::menu_system, false);

  global::menu = part_type_create();
  part_type_shape(global::menu, pt_shape_pixel);
  part_type_size(global::menu, 1, 8, 0, 0);
  part_type_color1(global::menu, make_colour_rgb(254, 143, 25));
  // Opacity goes from 0 to 0.4 and back to 0 over the life, so particles neither pop in nor vanish
  // abruptly.
  part_type_alpha3(global::menu, 0, 0.4, 0);
  part_type_speed(global::menu, 0.05, 0.1, 0, 0);
  part_type_direction(global::menu, 0, 359, 0, 1);
  part_type_orientation(global::menu, 0, 359, 0, 0, false);
  // At a room_speed of 60 this is 240 to 360 steps; at 0.05 to 0.1 pixels a step, a particle
  // drifts only about 12 to 36 pixels.
  part_type_life(global::menu, room_speed * 4, room_speed * 6);

  global::dust = part_type_create();
  part_type_shape(global::dust, pt_shape_pixel);
  part_type_size(global::dust, 1, 1, 0, 0);
  part_type_color1(global::dust, c_white);
  part_type_alpha3(global::dust, 0, 0.4, 0);
  part_type_speed(global::dust, 0.025, 0.05, 0, 0);
  part_type_direction(global::dust, 0, 359, 0, 1);
  part_type_orientation(global::dust, 0, 359, 0, 0, false);
  part_type_life(global::dust, room_speed * 2, room_speed * 3);

  global::dust_yellow = part_type_create();
  part_type_shape(global::dust_yellow, pt_shape_pixel);
  part_type_size(global::dust_yellow, 1, 1, 0, 0);
  part_type_color1(global::dust_yellow, c_yellow);
  part_type_alpha3(global::dust_yellow, 0, 0.4, 0);
  part_type_speed(global::dust_yellow, 0.025, 0.05, 0, 0);
  part_type_direction(global::dust_yellow, 0, 359, 0, 1);
  part_type_orientation(global::dust_yellow, 0, 359, 0, 0, false);
  part_type_life(global::dust_yellow, room_speed * 2, room_speed * 3);

  global::rain = part_type_create();
  part_type_shape(global::rain, pt_shape_line);
  part_type_size(global::rain, 0.1, 0.1, 0, 0);
  part_type_color2(global::rain, c_white, c_white);
  part_type_alpha2(global::rain, 0.2, 0.2);
  part_type_speed(global::rain, 3, 3, 0, 0);
  // Angles run counter-clockwise from the right, with 270 straight down, so 290 falls leaning to
  // the right. The orientation below must match, or the streaks would lie across their path.
  part_type_direction(global::rain, 290, 290, 0, 1);
  part_type_orientation(global::rain, 290, 290, 0, 0, false);
  part_type_life(global::rain, room_speed * 4, room_speed * 4);

  global::black_smoke = part_type_create();
  part_type_sprite(global::black_smoke, 716, true, true, false);
  part_type_alpha2(global::black_smoke, 0.8, 0.4);
  // Straight up at 0.75 pixels a step for 20 to 40 steps: a rise of 15 to 30 pixels.
  part_type_speed(global::black_smoke, 0.75, 0.75, 0, 0);
  part_type_direction(global::black_smoke, 90, 90, 0, 0);
  part_type_life(global::black_smoke, 20, 40);
  // Normal blending matters for dark smoke, since additive blending can only brighten what lies
  // behind it.
  part_type_blend(global::black_smoke, false);

  global::smoke3 = part_type_create();
  part_type_sprite(global::smoke3, 714, true, true, false);
  part_type_alpha2(global::smoke3, 0.8, 0.4);
  part_type_speed(global::smoke3, 0.5, 0.5, 0, 0);
  part_type_direction(global::smoke3, 90, 90, 0, 0);
  part_type_life(global::smoke3, 60, 80);
  part_type_blend(global::smoke3, false);

  global::smoke = part_type_create();
  part_type_sprite(global::smoke, 711, true, false, false);
  // Shrinking by 0.0055 a step takes size 1 to zero after about 182 steps, well before the
  // 500-step minimum life. Size, not life, therefore sets how long a puff is seen.
  part_type_size(global::smoke, 1, 1, -0.0055, 0);
  part_type_speed(global::smoke, 0.75, 1, 0, 0);
  part_type_life(global::smoke, 500, 600);
  part_type_blend(global::smoke, false);

  global::smoke2 = part_type_create();
  part_type_sprite(global::smoke2, 712, true, false, false);
  // The same pattern, but faster: 1.3 / 0.01 reaches zero after 130 steps.
  part_type_size(global::smoke2, 1.3, 1.3, -0.01, 0);
  part_type_speed(global::smoke2, 0.75, 1, 0, 0);
  part_type_life(global::smoke2, 500, 600);
  part_type_blend(global::smoke2, false);

  global::smoke_old = part_type_create();
  part_type_shape(global::smoke_old, pt_shape_sphere);
  part_type_size(global::smoke_old, 1, 2, 0, 0.1);
  part_type_colour3(global::smoke_old, make_colour_rgb(79, 79, 79), c_dkgray, make_colour_rgb(79, 79, 79));
  part_type_alpha3(global::smoke_old, 1, 1, 0);
  // The negative increment brakes the puff: a start speed of 2 is used up in about 18 steps and 5
  // in about 45, a small part of its life.
  part_type_speed(global::smoke_old, 2, 5, -0.11, 0);
  part_type_direction(global::smoke_old, 0, 360, 0, 20);
  part_type_life(global::smoke_old, 300, 600);
  part_type_blend(global::smoke_old, false);

  global::muzzle = part_type_create();
  part_type_shape(global::muzzle, pt_shape_disk);
  // Without the wiggle, 0.05 less 0.005 a step reaches zero at step 10, which is also the longest
  // life set below.
  part_type_size(global::muzzle, 0.05, 0.05, -0.005, 0.01);
  part_type_colour3(global::muzzle, c_orange, c_orange, c_orange);
  part_type_alpha3(global::muzzle, 0.75, 0.9, 0);
  part_type_speed(global::muzzle, 8, 8, 0, 0);
  part_type_direction(global::muzzle, 0, 360, 0, 0);
  part_type_life(global::muzzle, 5, 10);
  part_type_blend(global::muzzle, true);

  global::pulse = part_type_create();
  part_type_shape(global::pulse, pt_shape_ring);
  // Growth adds 0.1 a step, so a ring starting at 1.2 and living 15 steps ends near 2.7.
  part_type_size(global::pulse, 0, 1.2, 0.1, 0);
  part_type_colour3(global::pulse, c_white, c_aqua, c_white);
  part_type_alpha3(global::pulse, 0.5, 0.75, 0);
  part_type_speed(global::pulse, 0.1, 0.2, 0, 0);
  part_type_direction(global::pulse, 0, 360, 0, 0);
  part_type_life(global::pulse, 5, 15);
  part_type_blend(global::pulse, true);

  global::flash = part_type_create();
  part_type_shape(global::flash, pt_shape_flare);
  part_type_size(global::flash, 0, 1.8, 0.1, 0);
  part_type_colour3(global::flash, c_white, c_white, c_white);
  part_type_alpha3(global::flash, 0.5, 0.75, 0);
  // Unlike pulse, this type accelerates: 0.5 a step over 15 steps brings it to roughly 7.6 pixels
  // a step.
  part_type_speed(global::flash, 0.1, 0.2, 0.5, 0);
  part_type_direction(global::flash, 0, 360, 0, 0);
  part_type_life(global::flash, 5, 15);
  part_type_blend(global::flash, true);
}

// Rain and dust never cross a room change; the next room's controllers make new emitters.
KW_EVENT(obj_Particle_Controller, Other_5) {
  // Clearing removes the particles but keeps the system, so the global handles stay valid in the
  // next room. P_System and menu_system are not cleared here.
  part_system_clear(global::dust_system);
  part_system_clear(global::rain_system);
}

// menu is the menu manager's to destroy; black_smoke, smoke2 and the systems live to the end.
KW_EVENT(obj_Particle_Controller, Other_3) {
  // The globals keep their old numbers after these calls, so nothing may emit with these types
  // afterwards.
  part_type_destroy(global::smoke);
  part_type_destroy(global::smoke3);
  part_type_destroy(global::smoke_old);
  part_type_destroy(global::pulse);
  part_type_destroy(global::flash);
  part_type_destroy(global::muzzle);
  part_type_destroy(global::rain);
  part_type_destroy(global::dust);
  part_type_destroy(global::dust_yellow);
}

}  // namespace xyl
