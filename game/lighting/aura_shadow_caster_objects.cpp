// The ready-made shadow casters: a box, an arrow-head polygon and a circle that swing to and fro
// along one axis (the box and polygon also turn under the middle mouse button), a random
// rectangle, a caster that turns every step, and a door that slides open while a torch light
// stands at its centre and shuts again a second after it has gone.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(a_dist, a_dir, aura_light_update);
KW_BUILTIN_VARS(id, x, y, xstart, ystart, direction, speed, alarm, room_speed, image_angle, image_xscale, image_yscale,
                sprite_width, sprite_height);
KW_FUNCTIONS(choose, irandom, random, point_distance, point_direction, lengthdir_x, lengthdir_y, collision_point,
             place_meeting);
KW_SCRIPTS(Aura_Shadow_Caster_Box_Init, Aura_Shadow_Caster_Poly_Init, Aura_Shadow_Caster_Poly_Add_Point,
           Aura_Shadow_Caster_Circle_Init, Aura_Shadow_Caster_Rect_Init, Aura_Shadow_Caster_Rotate);
KW_OBJECTS(obj_Aura_Torch_Light, obj_Aura_Light_Parent);

namespace {

// One second out along a random axis, then the alarm swings it back and forth.
void MotionStart() {
  direction = choose(0, 90, 180, 270);
  speed = irandom(3) + Value(1);
  alarm[0] = room_speed;
}

void Reversal() {
  direction -= Value(180);
  alarm[0] = room_speed * Value(2);
}

// The outline turns with the sprite, a degree at a time.
void Turn() {
  image_angle += Value(1);
  Aura_Shadow_Caster_Rotate(image_angle);
}

// Lights over the door rebuild their shadows.
void FlagLightsOnDoor() {
  const Value door = id;
  with (obj_Aura_Light_Parent) {
    if (place_meeting(x, y, door)) aura_light_update = 1;
  }
}

bool WiderThanTall() { return image_xscale > image_yscale; }

}  // namespace

KW_EVENT(obj_Aura_ShadowCaster_Box, Create_0) {
  Aura_Shadow_Caster_Box_Init();
  MotionStart();
}
KW_EVENT(obj_Aura_ShadowCaster_Box, Alarm_0) { Reversal(); }
KW_EVENT(obj_Aura_ShadowCaster_Box, Mouse_2) { Turn(); }

// An arrow head with a notch; the last point closes on the first.
KW_EVENT(obj_Aura_ShadowCaster_Poly, Create_0) {
  const Value w = sprite_width;
  const Value h = sprite_height;
  Aura_Shadow_Caster_Poly_Init();
  Aura_Shadow_Caster_Poly_Add_Point(0, -h / Value(2));
  Aura_Shadow_Caster_Poly_Add_Point(w / Value(2), h / Value(2));
  Aura_Shadow_Caster_Poly_Add_Point(0, 0);
  Aura_Shadow_Caster_Poly_Add_Point(-w / Value(2), h / Value(2));
  Aura_Shadow_Caster_Poly_Add_Point(0, -h / Value(2));
  MotionStart();
}
KW_EVENT(obj_Aura_ShadowCaster_Poly, Alarm_0) { Reversal(); }
KW_EVENT(obj_Aura_ShadowCaster_Poly, Mouse_2) { Turn(); }

KW_EVENT(obj_Aura_ShadowCaster_Circle, Create_0) {
  Aura_Shadow_Caster_Circle_Init(30, sprite_width / Value(2));
  MotionStart();
}
KW_EVENT(obj_Aura_ShadowCaster_Circle, Alarm_0) { Reversal(); }

KW_EVENT(obj_Aura_ShadowCaster_Rect, Create_0) {
  const Value halfWidth = random(32);
  const Value halfHeight = random(32);
  Aura_Shadow_Caster_Rect_Init(halfWidth, halfHeight);
}

KW_EVENT(obj_Aura_ShadowCaster_Rotate, Create_0) {
  image_xscale = random(2) + Value(1);
  image_yscale = random(0.75) + Value(0.25);
  const Value w = sprite_width / Value(2);
  const Value h = sprite_height / Value(2);
  // Top-left, top-right, bottom-right, bottom-left: the sprite's corners about a centred origin.
  const Value cx[4] = {-w, w, w, -w};
  const Value cy[4] = {-h, -h, h, h};
  for (int i = 0; i < 4; ++i) a_dist[i] = point_distance(0, 0, cx[i], cy[i]);
  for (int i = 0; i < 4; ++i) a_dir[i] = point_direction(0, 0, cx[i], cy[i]);
  Aura_Shadow_Caster_Poly_Init();
  for (int i = 0; i < 4; ++i) {
    Aura_Shadow_Caster_Poly_Add_Point(lengthdir_x(a_dist[i], a_dir[i] + image_angle),
                                      lengthdir_y(a_dist[i], a_dir[i] + image_angle));
  }
}
KW_EVENT(obj_Aura_ShadowCaster_Rotate, Step_0) { Turn(); }

KW_EVENT(obj_Aura_ShadowCaster_Door, Create_0) {
  Aura_Shadow_Caster_Box_Init();
  alarm[0] = room_speed;
}

// While a torch light covers the door's centre it slides left (or up), at most its own size.
KW_EVENT(obj_Aura_ShadowCaster_Door, Alarm_0) {
  const Value w = sprite_width;
  const Value h = sprite_height;
  if (collision_point(x + w / Value(2), y + h / Value(2), obj_Aura_Torch_Light, false, false) == Value(noone)) {
    alarm[1] = room_speed;
    return;
  }
  alarm[0] = 1;
  FlagLightsOnDoor();
  if (WiderThanTall()) {
    if (x > xstart - w) {
      x -= Value(5);
    } else {
      alarm[1] = 1;
    }
  } else {
    if (y > ystart - h) {
      y -= Value(5);
    } else {
      alarm[1] = 1;
    }
  }
}

// Back to its start, 5 pixels a step; once shut it looks for a torch again.
KW_EVENT(obj_Aura_ShadowCaster_Door, Alarm_1) {
  alarm[1] = 1;
  if (WiderThanTall()) {
    if (x >= xstart) {
      x = xstart;
      alarm[1] = -1;
      alarm[0] = 1;
    } else {
      x += Value(5);
      FlagLightsOnDoor();
    }
  } else {
    if (y >= ystart) {
      y = ystart;
      alarm[1] = -1;
      alarm[0] = 1;
    } else {
      y += Value(5);
      FlagLightsOnDoor();
    }
  }
}

}  // namespace xyl
