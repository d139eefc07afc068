// Room creation code of chapter 16's end scene: the objective, the closing conversation, the
// boss's sprites and the epilogue order.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms47.h"
#include "game/framework/GameCode.h"

namespace xyl {

// ---- rm_16_4: The end scene of chapter 16 ------------------------------------------------------

KW_ROOM_CREATE(rm_16_4, 0) { objective_checkpoint_setup(31); }
KW_ROOM_CREATE(rm_16_4, 1) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_16_4, 2) { closing_dialogue_setup(); }
KW_ROOM_CREATE(rm_16_4, 3) { ability_gate_setup({{"allow_dermal", 0}, {"cinematic_flag", 1}}); }
KW_ROOM_CREATE(rm_16_4, 4) { boss_sprite_list_setup(793, 795, 794, 793); }
KW_ROOM_CREATE(rm_16_4, 5) { epilogue_order_setup(); }

}  // namespace xyl
