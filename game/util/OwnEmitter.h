// The sound emitter an instance keeps in `enemy_em`, freed once: by its Destroy, its Clean Up or
// its room's end, whichever comes first.
#pragma once

namespace xyl {

// Frees self's `enemy_em` if it holds one and marks it gone (-1).
void own_emitter_free();

}  // namespace xyl
