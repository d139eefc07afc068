#pragma once
// What the smoke clouds share: the Step that holds, grows and fades them, the damage label over a
// hurt enemy, and drawing an overlapping instance in front of the cloud.
#include "game/framework/Value.h"

namespace xyl {

// The cloud's Step. `grows`: from a point to full size over 50 steps; `fade_rate`: opacity lost
// per step once `fade` is 1.
void smoke_cloud_step(bool grows, double fade_rate);

// Dodor's grenade values, from which a cloud takes its strength; 0 when he is not in the room.
enum class DodorGrenade { Duration, Damage, DamageThreshold, Scale };
Value smoke_dodor_value(DodorGrenade value);

// A floating label over `owner` at its head, showing `shown`; `collision` 0 keeps it in place.
Value smoke_label(const Value& owner, const Value& shown);

// The other instance of a collision: drawn in front of the clouds, slightly see-through, unless it
// is a cloud fading out.
void smoke_bring_other_forward();

}  // namespace xyl
