// The consumable pickups: ammunition, energy and health. The player collects one by touching it
// (the character or its hitbox) while the resource is not full; the pickup then restocks it,
// plays one of its sounds and goes, and its going shows the amount over the player's head when
// the player stands within 30 pixels.
#include "game/framework/GameCode.h"

namespace xyl {

// Both collision events of a kind lead to one Collect function, which checks the player's
// resource, adds the amount, plays a sound and destroys the pickup. The pop-up hangs on the
// Destroy event instead, so it follows any destruction close enough to the player. In these
// functions a plain name is the pickup's own variable, while `.of(obj_player_parent)` reaches the
// player's variable of the same name. Motion comes from the parent's events, which each kind has
// to call.
KW_GLOBALS(character, dodor_ammo_capacity_def, ziv_ammo_capacity_def, spider_ammo_capacity_def, sound_em, plus_text,
           ammo_text, energy_text, health_text);
KW_INSTANCE_VARS(pickup_id, ammo, energy, hp, sound_list_pickup, sprite_shadow, anchorY, frequency, amplitude, timer,
                 ammo_capacity, energy_max, max_hp, height, creator, damage, z);
KW_BUILTIN_VARS(x, y, id, visible, sprite_index);
KW_FUNCTIONS(instance_exists, instance_create_layer, instance_destroy, irandom_range, ds_list_create, ds_list_add,
             ds_list_size, ds_list_find_value, audio_play_sound_on, point_distance, clamp, string, draw_sprite);
KW_OBJECTS(obj_player_parent, obj_dodor, obj_ziv, obj_spider, obj_dmg_number);

namespace {

constexpr int kSpiderObject = 56;  // obj_spider, as `character` names it
constexpr int kAmmoShadow = 754;
constexpr int kEnergyShadow = 755;
constexpr double kPopUpReach = 30;

// The rest-bob values once more, as the parent set them.
void RestBob() {
  anchorY = y;
  frequency = 0.1;
  amplitude = 1;
  timer = 0;
}

// Creates a new list on each call, which the caller owns; stored in sound_list_pickup, it is freed
// by the parent's CleanUp.
Value SoundList(std::initializer_list<int> sounds) {
  const Value list = ds_list_create();
  for (int s : sounds) ds_list_add(list, s);
  return list;
}

void PlayPickupSound() {
  const Value list = sound_list_pickup;
  // irandom_range includes both ends, hence the minus one: five sounds give indexes 0 to 4.
  const Value sound = ds_list_find_value(list, irandom_range(0, ds_list_size(list) - Value(1)));
  audio_play_sound_on(global::sound_em, sound, 0, 100);
}

// Twice the spare-bullet default of the character in play; none when no character is.
bool AmmoBelowCap(const Value& reserve) {
  if (instance_exists(obj_dodor) && reserve < Value(2) * global::dodor_ammo_capacity_def) return true;
  if (instance_exists(obj_ziv) && reserve < Value(2) * global::ziv_ammo_capacity_def) return true;
  return instance_exists(obj_spider) && reserve < Value(2) * global::spider_ammo_capacity_def;
}

// Reads the reserve afresh, so it has to run after the ammo is added. With a cap of 60, 59 plus 3
// gives 62 and is cut back to 60.
void CutAmmoToCap() {
  const Value reserve = ammo_capacity.of(obj_player_parent);
  if (instance_exists(obj_dodor) && reserve > Value(2) * global::dodor_ammo_capacity_def) {
    ammo_capacity.of(obj_player_parent) = Value(2) * global::dodor_ammo_capacity_def;
  } else if (instance_exists(obj_ziv) && reserve > Value(2) * global::ziv_ammo_capacity_def) {
    ammo_capacity.of(obj_player_parent) = Value(2) * global::ziv_ammo_capacity_def;
  } else if (instance_exists(obj_spider) && reserve > Value(2) * global::spider_ammo_capacity_def) {
    ammo_capacity.of(obj_player_parent) = Value(2) * global::spider_ammo_capacity_def;
  }
}

void CollectAmmo() {
  if (ammo == 0) return;
  if (!AmmoBelowCap(ammo_capacity.of(obj_player_parent))) return;
  ammo_capacity.of(obj_player_parent) += ammo;
  PlayPickupSound();
  CutAmmoToCap();
  instance_destroy();
}

void CollectEnergy() {
  if (energy.of(obj_player_parent) < energy_max.of(obj_player_parent)) {
    // No clamp follows: the pickup holds 1, so a whole-number energy below the maximum cannot pass
    // it. A larger amount would need one, as in CollectHealth.
    energy.of(obj_player_parent) += energy;
    PlayPickupSound();
    instance_destroy();
  }
}

void CollectHealth() {
  if (hp.of(obj_player_parent) < max_hp.of(obj_player_parent)) {
    hp.of(obj_player_parent) += hp;
    // With 95 of 100, adding 10 gives 105, which is cut to 100.
    hp.of(obj_player_parent) = clamp(hp.of(obj_player_parent), 0, max_hp.of(obj_player_parent));
    PlayPickupSound();
    instance_destroy();
  }
}

// The amount over the player's head, when the pickup goes near the player.
void PopUp(const Value& amountText, const Value& label) {
  // Without a player there is no position to read, and the pickup goes silently.
  if (!instance_exists(obj_player_parent)) return;
  const Value px = x.of(obj_player_parent);
  const Value py = y.of(obj_player_parent);
  // Measured from where the pickup is when destroyed; at exactly 30 pixels nothing is shown.
  if (!(point_distance(x, y, px, py) < kPopUpReach)) return;
  const Value popUp = instance_create_layer(px, py - height.of(obj_player_parent), "Instances", obj_dmg_number);
  creator.of(popUp) = id.of(obj_player_parent);
  // `damage` carries text here, not a number; the amount brings its own trailing space before the
  // label.
  damage.of(popUp) = global::plus_text + amountText + label;
}

}  // namespace

KW_EVENT(obj_ammo, Create_0) {
  event_inherited();
  pickup_id = "ammo";
  // The global counts too, so the larger roll applies even if no obj_spider instance exists yet.
  const bool vudoduInPlay = instance_exists(obj_spider) || global::character == kSpiderObject;
  ammo = vudoduInPlay ? irandom_range(9, 14) : irandom_range(2, 3);
  sound_list_pickup = SoundList({164, 165, 166, 167, 168});
  sprite_shadow = kAmmoShadow;
  RestBob();
  if (ammo == 0) visible = 0;
}

// Begin Step comes before the collisions, so a pickup whose ammo has become 0 goes before it can
// be touched, and its Destroy shows no pop-up.
KW_EVENT(obj_ammo, Step_1) {
  if (ammo == 0) instance_destroy();
}

// Defining Step here replaces the parent's, so without this call the toss and the bob would stop.
KW_EVENT(obj_ammo, Step_0) { event_inherited(); }
KW_EVENT(obj_ammo, Collision_e0e95724_74ce_45b9_b194_08049127678d) { CollectAmmo(); }
KW_EVENT(obj_ammo, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) { CollectAmmo(); }

KW_EVENT(obj_ammo, Destroy_0) {
  if (ammo != 0) PopUp(string(ammo) + Value(" "), global::ammo_text);
}

KW_EVENT(obj_energy, Create_0) {
  event_inherited();
  pickup_id = "energy";
  energy = 1;
  sound_list_pickup = SoundList({169, 170, 171});
  sprite_shadow = kEnergyShadow;
  RestBob();
}

KW_EVENT(obj_energy, Step_0) { event_inherited(); }
KW_EVENT(obj_energy, Collision_e0e95724_74ce_45b9_b194_08049127678d) { CollectEnergy(); }
KW_EVENT(obj_energy, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) { CollectEnergy(); }
// The amount is fixed text and must be changed together with `energy` in Create.
KW_EVENT(obj_energy, Destroy_0) { PopUp("1 ", global::energy_text); }

KW_EVENT(obj_health, Create_0) {
  event_inherited();
  pickup_id = "health";
  hp = 10;
  sound_list_pickup = SoundList({174});
  RestBob();
}

KW_EVENT(obj_health, Step_0) { event_inherited(); }
KW_EVENT(obj_health, Collision_e0e95724_74ce_45b9_b194_08049127678d) { CollectHealth(); }
KW_EVENT(obj_health, Collision_cf81c632_612c_4784_a667_d7bc58b9222f) { CollectHealth(); }
// Fixed text again, paired with `hp` in Create; it shows 10 even when the clamp let less through.
KW_EVENT(obj_health, Destroy_0) { PopUp("10 ", global::health_text); }

// No shadow under a health pickup.
KW_EVENT(obj_health, Draw_0) { draw_sprite(sprite_index, 0, x, y - z); }

}  // namespace xyl
