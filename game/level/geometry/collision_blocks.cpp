// The auto collision blocks, the invisible walls: at their first Step each builds, once, the pieces
// the other systems test instead of the block itself: an inner block for the drawn vision cones, a
// bullet block shifted up over the wall's drawn height, and a shadow area 12 pixels wider all round.
#include "game/framework/GameCode.h"

namespace xyl {

// Wall blocks become helper instances on three layers through one shared path. Create arms spawn,
// the first Step hands build the choice of pieces for that kind of block, and build clears spawn
// so later Steps do only the inherited work. Positions and scales come from the block's own at
// that moment, and nothing here moves or resizes the pieces afterwards.
KW_INSTANCE_VARS(spawn, pillar, sep, draw_shadow, diagonal, creator, surf);
KW_BUILTIN_VARS(x, y, id, image_xscale, image_yscale, sprite_width, sprite_height);
KW_FUNCTIONS(instance_create_layer, draw_sprite_ext);
KW_OBJECTS(obj_collision_block_inner, obj_bullet_collision_block, obj_shadow);

namespace {

constexpr int kTableShadowSprite = 871;
constexpr int kWhite = 16777215;

// Where the member puts its bullet block.
enum class Bullet { None, Auto, Bottom, NoShadow };

void build_inner() {
  const Value inner = instance_create_layer(x + sep, y + sep, "collisions", obj_collision_block_inner);
  creator.of(inner) = id;
  // Only one 32-pixel cell is shrunk, so the margin stays sep pixels per side at any length: with
  // sep 1 the inset is 30/32 = 0.9375, and a scale of 3 becomes 2.9375, or 94 of 96 pixels.
  const Value inset = (Value(32) - sep * Value(2)) / Value(32);
  image_xscale.of(inner) = (image_xscale - Value(1)) + inset;
  image_yscale.of(inner) = (image_yscale - Value(1)) + inset;
}

void build_bullet(Bullet form) {
  // Every branch divides by this height, so it must not be zero.
  const Value h = sprite_height;
  Value block;
  if (form == Bullet::Auto) {
    // A short wall one cell high gets r = 16/32 = 0.5 and a final vertical scale of 1 * 0.75 * 2 =
    // 1.5. A nonzero pillar sends the same wall to the taller form below: r = 48/32 = 1.5, scale
    // 3, starting 32 pixels up instead of 16.
    if (!pillar && image_yscale <= 1) {
      const Value r = (h - Value(16)) / h;
      block = instance_create_layer(x, y - Value(16), "bullet_collisions", obj_bullet_collision_block);
      image_xscale.of(block) = image_xscale * Value(2);
      image_yscale.of(block) = image_yscale * (r * Value(1.5)) * Value(2);
    } else {
      const Value r = (h + Value(16)) / h;
      block = instance_create_layer(x, y - Value(32), "bullet_collisions", obj_bullet_collision_block);
      image_xscale.of(block) = image_xscale * Value(2);
      image_yscale.of(block) = image_yscale * r * Value(2);
    }
    return;
  }
  // Both remaining forms are 16 pixels shorter than the wall and differ only in where they start:
  // a height of 64 gives r = 0.75.
  const Value r = (h - Value(16)) / h;
  const Value top = form == Bullet::Bottom ? Value(y) : y - Value(16);
  block = instance_create_layer(x, top, "bullet_collisions", obj_bullet_collision_block);
  image_xscale.of(block) = image_xscale * Value(2);
  image_yscale.of(block) = image_yscale * r * Value(2);
}

void build_shadow() {
  // The 24 extra pixels are 12 for each side, matching the offset below: a width of 64 gives 88/64
  // = 1.375.
  const Value wr = (sprite_width + Value(24)) / sprite_width;
  const Value hr = (sprite_height + Value(24)) / sprite_height;
  const Value area = instance_create_layer(x - Value(12), y - Value(12), "collisions", obj_shadow);
  image_xscale.of(area) = image_xscale * Value(2) * wr;
  image_yscale.of(area) = image_yscale * Value(2) * hr;
  surf.of(area) = 0;
}

// The Step after the inherited grid registration; `shadow` false: none, true: always.
void build(bool inner, Bullet bullet, bool shadow) {
  // Waiting for Step lets pillar, sep, diagonal or the scale still be changed after Create; once
  // spawn is 0 such changes no longer reach the pieces.
  if (!spawn) return;
  if (inner) build_inner();
  if (bullet != Bullet::None) build_bullet(bullet);
  if (shadow) build_shadow();
  spawn = 0;
}

// Runs after event_inherited, so these values win over any the parent sets.
void create_full() {
  spawn = 1;
  pillar = 0;
  sep = 1;
  draw_shadow = 1;
}

}  // namespace

KW_EVENT(obj_collision_block_auto, Create_0) {
  event_inherited();
  create_full();
  diagonal = 0;
}

KW_EVENT(obj_collision_block_auto, Step_0) {
  event_inherited();
  // A nonzero diagonal drops only the shadow area; the inner and bullet blocks are still built.
  build(true, Bullet::Auto, diagonal == 0);
}

// An empty Draw event replaces the default drawing, which keeps the block invisible.
KW_EVENT(obj_collision_block_auto, Draw_0) {}

KW_EVENT(obj_collision_block_bottom_auto, Create_0) {
  event_inherited();
  create_full();
}

KW_EVENT(obj_collision_block_bottom_auto, Step_0) {
  event_inherited();
  build(true, Bullet::Bottom, true);
}

KW_EVENT(obj_collision_block_bottom_auto, Draw_0) {}

KW_EVENT(obj_collision_block_table_auto, Create_0) {
  event_inherited();
  create_full();
}

KW_EVENT(obj_collision_block_table_auto, Step_0) {
  event_inherited();
  build(true, Bullet::None, true);
}

KW_EVENT(obj_collision_block_table_auto, Draw_0) {
  // Draws the shadow sprite alone, never the block's own; white leaves its colours unchanged.
  if (draw_shadow) draw_sprite_ext(kTableShadowSprite, 0, x, y, image_xscale * Value(2), image_yscale * Value(2), 0, kWhite, 0.5);
}

KW_EVENT(obj_collision_block_auto_no_shadow, Create_0) {
  event_inherited();
  create_full();
}

KW_EVENT(obj_collision_block_auto_no_shadow, Step_0) {
  event_inherited();
  build(true, Bullet::NoShadow, false);
}

KW_EVENT(obj_collision_block_auto_no_shadow, Draw_0) {}

KW_EVENT(obj_low_collision_block_auto, Create_0) {
  event_inherited();
  spawn = 1;
  pillar = 0;
  sep = 1;
}

KW_EVENT(obj_low_collision_block_auto, Step_0) {
  event_inherited();
  build(false, Bullet::None, true);
}

KW_EVENT(obj_low_collision_block_auto, Draw_0) {}

KW_EVENT(obj_low_collision_block, Create_0) {
  event_inherited();
  // Enough for this kind, since the shadow-only build reads neither pillar nor sep.
  spawn = 1;
}

KW_EVENT(obj_low_collision_block, Step_0) {
  event_inherited();
  build(false, Bullet::None, true);
}

KW_EVENT(obj_low_collision_block, Draw_0) {}

KW_EVENT(obj_low_collision_block_auto_no_shadow, Create_0) {
  event_inherited();
  spawn = 1;
  pillar = 0;
  sep = 1;
}

// Builds nothing: spawn stays set.
KW_EVENT(obj_low_collision_block_auto_no_shadow, Step_0) { event_inherited(); }

KW_EVENT(obj_low_collision_block_auto_no_shadow, Draw_0) {}

}  // namespace xyl
