// Room creation code of the upgrade and talent menu rooms before chapters 14 (Vudodu) and 15 (Ziv).
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms46.h"
#include "game/framework/GameCode.h"

namespace xyl {

KW_ROOM_CREATE(rm_upgrade_menu_14, 0) { character_select_setup(56); }
KW_ROOM_CREATE(rm_talent_menu_14, 0) { character_select_setup(56); }

// After a fade only the sound effects come back; the music goes on as the fade left it.
KW_ROOM_CREATE(rm_upgrade_menu_15, 0) { room_audio_sound_only_setup(55); }
KW_ROOM_CREATE(rm_talent_menu_15, 0) { character_select_setup(55); }

}  // namespace xyl
