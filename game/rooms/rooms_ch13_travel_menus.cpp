// Room creation code of chapter 13's travel room (from Vaz's workshop to the police station) and
// Dodor's upgrade and talent menu rooms.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// The travel music rises from silence; the ambience of the workshop carries on through the trip.
KW_ROOM_CREATE(rm_13_train, 0) {
  room_audio_setup(
      {.music = RoomAudio::Music::FadeIn, .musicTrack = 190, .soundBlock = true, .centre = true, .levelLast = true});
}
KW_ROOM_CREATE(rm_13_train, 1) {
  travel_text_setup(
      {.musicFlag = 0, .soundFlag = 0, .wait = true, .origin = "Vaz's Workshop", .destination = "Police Station"});
}

KW_ROOM_CREATE(rm_upgrade_menu_13, 0) { character_select_setup(54); }
KW_ROOM_CREATE(rm_talent_menu_13, 0) { character_select_setup(54); }

}  // namespace xyl
