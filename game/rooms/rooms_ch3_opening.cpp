// Room creation code of chapter 3's title card and its news broadcast.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// ---- rm_3_0_0: the title card ------------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_0, 0) { title_card_setup(" November 20, 2048", "The Bronx", 186); }

// ---- rm_3_0_1: the news broadcast --------------------------------------------------------------

KW_ROOM_CREATE(rm_3_0_1, 0) { room_audio_setup({.music = RoomAudio::Music::FadeIn, .musicTrack = 190}); }

KW_ROOM_CREATE(rm_3_0_1, 1) { fade_timer_setup({.dimSpeed = 0.01}); }

KW_ROOM_CREATE(rm_3_0_1, 2) {
  message_list_setup({
      .items = {"\"Good evening, and welcome to tonight's news bulletin.\"",
                "\"Police are still investigating last night's bomb attack on the Halvard Dynamics artificial-inte"
                "lligence laboratory in Midtown. Investigators believe the attack was carried out by a splinter g"
                "roup of the Human First movement, a humanist organisation that has publicly distanced itself fro"
                "m the bombing. Several researchers were injured, and the damage to the building is considerable."
                "\"",
                "\"A city-wide manhunt is now under way for the group's leader, whose name has not yet been releas"
                "ed. Residents are asked to report anything suspicious to the police and never to approach the su"
                "spect.\"",
                "\"Meanwhile, the mayor is under growing pressure to sign a bill that would allow Halvard Dynamics"
                " to deploy its cybernetically enhanced security personnel across the whole city. Supporters of t"
                "he bill say the attack proves the police cannot keep the city safe on their own; its opponents c"
                "all it a dangerous step towards a private army on the streets.\""},
      .slideInTooltip = 0,
  });
}

}  // namespace xyl
