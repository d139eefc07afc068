// Room creation code of chapter 11 before its mission: the ride to Deza's safehouse and Vudodu's
// menus.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {


// ---- rm_11_train_1: The ride to Deza's safehouse ---------------------------------------------

KW_ROOM_CREATE(rm_11_train_1, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 190});
}
KW_ROOM_CREATE(rm_11_train_1, 1) {
  travel_text_setup({.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Red Lady Club", .destination = "Veve Deza's Safehouse"});
}

// ---- rm_upgrade_menu_11: Vudodu's upgrades ---------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_11, 0) { character_select_setup(56); }

// ---- rm_talent_menu_11: Vudodu's talents; the character is chosen before the menu's Create ---

KW_ROOM_CREATE(rm_talent_menu_11, 0) { character_select_setup(56); }

}  // namespace xyl
