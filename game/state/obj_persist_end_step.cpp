// obj_persist's End Step: after its parent's End Step it ages the safe-surface registry once per
// step, then keeps the persistent texts in the current language.
#include "game/framework/GameCode.h"
#include "game/state/PersistSections.h"

namespace xyl {

KW_SCRIPTS(surface_step_safe);

KW_EVENT(obj_persist, Step_2) {
  event_inherited();
  surface_step_safe();
  persist_translate_texts();
}

}  // namespace xyl
