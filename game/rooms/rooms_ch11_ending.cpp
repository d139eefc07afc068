// Room creation code of chapter 11's end: Vudodu and Deza, then the ride to Dodor's apartment.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms45.h"
#include "game/framework/GameCode.h"

namespace xyl {


// ---- rm_11_3: Deza's safehouse, Vudodu confronts Deza ----------------------------------------

KW_ROOM_CREATE(rm_11_3, 0) { objective_checkpoint_setup(21); }
KW_ROOM_CREATE(rm_11_3, 1) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_11_3, 2) {
  dialogue_trigger_setup({.objectFollow = 129,
                          .spawnDim = 1,
                          .restartGame = 0,
                          .section = "level11_end",
                          .portraitNpc = 900,
                          .portraitPlayer = 886,
                          .npcName = "Deza",
                          .playerName = "Vudodu",
                          .alarmSeconds = 3});
}
KW_ROOM_CREATE(rm_11_3, 3) { boss_sprite_list_setup(796, 798, 797, 796); }
KW_ROOM_CREATE(rm_11_3, 4) { light_tint_setup(8421376, 0.4); }
KW_ROOM_CREATE(rm_11_3, 5) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_3, 6) { light_tint_setup(32896, 0.6); }
KW_ROOM_CREATE(rm_11_3, 7) { hud_hidden_player_setup({.walk = true, .fullClip = true}); }

// ---- rm_11_train_2: The ride to Dodor's apartment --------------------------------------------

KW_ROOM_CREATE(rm_11_train_2, 0) {
  room_audio_setup(AudioForm{.kind = AudioForm::Kind::Ride, .music = 179});
}
KW_ROOM_CREATE(rm_11_train_2, 1) {
  travel_text_setup({.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Veve Deza's Safehouse", .destination = "Dodor's Apartment"});
}

}  // namespace xyl
