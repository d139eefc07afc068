/*
 * Frees the emitter held in enemy_em and stores -1, so repeated calls free nothing.
 */
#include "game/util/OwnEmitter.h"

#include "game/framework/GameCode.h"

namespace xyl {

KW_INSTANCE_VARS(enemy_em);
KW_FUNCTIONS(audio_emitter_free);

void own_emitter_free() {
  if (enemy_em.is_set() && enemy_em >= 0) audio_emitter_free(enemy_em);
  enemy_em = -1;
}

}  // namespace xyl
