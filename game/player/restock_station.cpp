// obj_heal, the restock station: the character that touches it gets its ammunition, consumables and
// energy set to fixed amounts and, unless the room told it otherwise, its hit points to full; then
// the station goes. obj_ammo_controller, which every character makes, only exists.
// Last: it defines the `with` block of game code.
#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(heal_health, hp, max_hp, ammo_clip, ammo_clip_size, ammo_capacity, medkit_amount, stim_amount,
                 grenade_amount, energy, energy_max);
KW_BUILTIN_VARS(x, y, depth);
KW_FUNCTIONS(place_meeting, instance_destroy);
KW_OBJECTS(obj_dodor, obj_ziv, obj_spider);

namespace {

struct Restock {
  double clip;
  double capacity;
  double medkits;   // < 0: left as it is
  double stims;     // < 0: left as it is
  double grenades;  // < 0: left as it is
};

void restock(const Value& character, const Restock& r) {
  if (heal_health > 0.5) hp.of(character) = max_hp.of(character);
  ammo_clip.of(character) = r.clip;
  ammo_clip_size.of(character) = r.clip;
  ammo_capacity.of(character) = r.capacity;
  if (r.medkits >= 0) medkit_amount.of(character) = r.medkits;
  if (r.stims >= 0) stim_amount.of(character) = r.stims;
  if (r.grenades >= 0) grenade_amount.of(character) = r.grenades;
  energy.of(character) = energy_max.of(character);
}

}  // namespace

KW_EVENT(obj_heal, Create_0) { heal_health = 1; }

KW_EVENT(obj_heal, Step_0) {
  // Every character touching it in this step is served: the contacts are taken before the station
  // goes, since a destroyed instance meets nothing any more.
  const bool dodor = place_meeting(x, y, obj_dodor) > 0.5;
  const bool ziv = place_meeting(x, y, obj_ziv) > 0.5;
  const bool spider = place_meeting(x, y, obj_spider) > 0.5;
  if (dodor) restock(obj_dodor, {6, 12, 2, -1, 2});
  if (ziv) restock(obj_ziv, {6, 12, -1, 3, 2});
  if (spider) restock(obj_spider, {28, 56, -1, -1, -1});
  if (dodor || ziv || spider) instance_destroy();
}

KW_EVENT(obj_ammo_controller, Create_0) { depth = -9999; }

// Shows no sprite.
KW_EVENT(obj_ammo_controller, Draw_0) {}

}  // namespace xyl
