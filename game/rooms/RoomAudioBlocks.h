#pragma once
// The blocks the room audio families are made of: each is one fixed statement sequence on the
// first music layer, the sound effects or the ambience, shared by every family that starts it.
#include "game/framework/Value.h"

namespace xyl {

// The music restarted with `track` at its full volume, with no fade.
void music_full(const Value& track);
// The music silenced and set to fade in, dim_music cleared, then restarted with `track`.
void music_from_silence(const Value& track);
// The sound effects silenced and set to fade in.
void sound_from_silence();
// The ambience restarted with `track`, silenced and set to fade in.
void ambience_from_silence(const Value& track);

}  // namespace xyl
