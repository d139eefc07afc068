// Room creation code of the travel maps and the upgrade and talent menus between the missions of
// chapters 4 to 6.
#include "game/rooms/Families.h"
#include "game/rooms/FamiliesRooms43.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// The travel music fades in with the sound effects; no ambience of its own.
RoomAudio travel_music() {
  return {.music = RoomAudio::Music::FadeIn, .musicTrack = 186, .soundBlock = true, .centre = true, .levelLast = true};
}
}  // namespace

// ---- rm_4_train: the travel map to the safehouse ------------------------------------------------

KW_ROOM_CREATE(rm_4_train, 0) { room_audio_setup(travel_music()); }
KW_ROOM_CREATE(rm_4_train, 1) {
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Zazizov's Warehouse",
                     .destination = "Humanity Today Safehouse"});
}

// ---- rm_upgrade_menu_4: Ziv's upgrades ----------------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_4, 0) { character_select_setup(55); }

// ---- rm_talent_menu_4: Ziv's talents ------------------------------------------------------------

KW_ROOM_CREATE(rm_talent_menu_4, 0) { character_select_setup(55); }

// ---- rm_5_train_1: the travel map home ----------------------------------------------------------

KW_ROOM_CREATE(rm_5_train_1, 0) { room_audio_setup(travel_music()); }
KW_ROOM_CREATE(rm_5_train_1, 1) {
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Humanity Today Safehouse",
                     .destination = "Ziv's Apartment"});
}

// ---- rm_5_train_2: the travel map to the facility -----------------------------------------------

KW_ROOM_CREATE(rm_5_train_2, 0) { room_audio_setup(travel_music()); }
KW_ROOM_CREATE(rm_5_train_2, 1) {
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Ziv's Apartment",
                     .destination = "Zirozu-Krauss Facility"});
}

// ---- rm_upgrade_menu_5: Ziv's upgrades ----------------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_5, 0) { character_select_setup(55); }

// ---- rm_talent_menu_5: Ziv's talents ------------------------------------------------------------

KW_ROOM_CREATE(rm_talent_menu_5, 0) { character_select_setup(55); }

// ---- rm_6_train: the travel map to the outpost --------------------------------------------------

KW_ROOM_CREATE(rm_6_train, 0) { room_audio_setup(travel_music()); }
KW_ROOM_CREATE(rm_6_train, 1) {
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Dodor's Apartment",
                     .destination = "Russian Mob Outpost"});
}

// ---- rm_upgrade_menu_6: Dodor's upgrades --------------------------------------------------------

KW_ROOM_CREATE(rm_upgrade_menu_6, 0) { character_select_setup(54); }

// ---- rm_talent_menu_6: Dodor's talents ----------------------------------------------------------

KW_ROOM_CREATE(rm_talent_menu_6, 0) { character_select_setup(54); }

}  // namespace xyl
