// Room creation code of the clinic floor rm_1_2: its audio and opening fade, the door, the patient
// record, the guards, the lights and the newspaper excerpt.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Steps per second, used below to give the opening fade its delay.
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {

// The colour is fixed and each light passes its own alpha, because this floor mixes three
// strengths: 0.4, 0.25 and 0.12. A change to the colour here reaches every blue light in the room.
void BlueLight(const Value& alpha) { light_tint_setup(make_colour_rgb(88, 169, 244), alpha); }

}  // namespace

// No level statement: current_level stays what the tutorial floor set.
KW_ROOM_CREATE(rm_1_2, 0) {
  // No character is named either, unlike the audio of chapter 15's second floor, so that member
  // keeps the default its struct gives it.
  room_audio_setup({.music = RoomAudio::Music::Immediate,
                    .musicTrack = 180,
                    .soundBlock = true,
                    .ambience = 225,
                    .centre = true});
}

// One second's worth of steps, for example 60 at a room_speed of 60. A plain number here would tie
// the delay to one step rate.
KW_ROOM_CREATE(rm_1_2, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_1_2, 2) { door_sprite_setup(903, 904, 920); }

// The patient record completes chapter 1's first objective.
KW_ROOM_CREATE(rm_1_2, 3) {
  // Objective rows count from zero, so the first objective is row 0. Portrait 885 and the name
  // "Dodor" are the pair that kDodorKills uses in chapter 16. The literals are joined without a
  // space, "in h" and "ere" giving "in here", and the commas mark where one item ends and the next
  // begins.
  message_list_setup(Datapad{.objectiveRow = 0,
                             .items = {"\"This datapad holds the clinic's record of every patient it has treated. Ziduv's name is listed in h"
                                       "ere.\"",
                                       "\"Some of Ziduv's biometric samples were sent to an unregistered lab in Manhattan. That might be a va"
                                       "luable lead to follow up.\"",
                                       "\"I had better get out of here before I get found.\""},
                             .portraitName = "Dodor",
                             .portraitSprite = 885,
                             .sprite = 740});
}

// PathPositionAt::Last moves the setting of the position to the end of the setup. Chapter 15's
// patrols set it before the return point is recorded, so the choice is about order as well as
// place and should not be dropped as if it were a default.
KW_ROOM_CREATE(rm_1_2, 4) { patrol_guard_setup({.path = 45, .position = 0.3, .at = PathPositionAt::Last}); }
// With no position given, the member keeps its default. The patrols on paths 43 and 54 further
// down are written the same way; only the guard on path 45 gets a position of his own.
KW_ROOM_CREATE(rm_1_2, 5) { patrol_guard_setup({.path = 53}); }
KW_ROOM_CREATE(rm_1_2, 6) { posted_guard_setup(270, 3); }
// From here to entry 33 the lights come in groups of three, a stronger one followed by two at
// 0.12. There are nine groups, starting at entries 7, 10, 13 and so on up to 31, so a light added
// in the middle breaks the rhythm.
KW_ROOM_CREATE(rm_1_2, 7) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 8) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 9) { BlueLight(0.12); }
// The first light of the second group has 0.25, where the other eight groups start with 0.4.
KW_ROOM_CREATE(rm_1_2, 10) { BlueLight(0.25); }
KW_ROOM_CREATE(rm_1_2, 11) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 12) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 13) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 14) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 15) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 16) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 17) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 18) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 19) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 20) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 21) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 22) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 23) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 24) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 25) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 26) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 27) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 28) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 29) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 30) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 31) { BlueLight(0.4); }
KW_ROOM_CREATE(rm_1_2, 32) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 33) { BlueLight(0.12); }
// Here the colour is std::nullopt and only the alpha is given, the reverse of the tinted lights on
// chapter 16's floors. BlueLight cannot be used for these entries, since it always passes a
// colour.
KW_ROOM_CREATE(rm_1_2, 34) { light_tint_setup(std::nullopt, 0.1); }
KW_ROOM_CREATE(rm_1_2, 35) { light_tint_setup(std::nullopt, 0.1); }
KW_ROOM_CREATE(rm_1_2, 36) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 37) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 38) { BlueLight(0.12); }
// The lights without a colour of their own come in pairs: 0.1 for entries 34 and 35, then 0.2 for
// 39 and 40 and for 43 and 44, with blue lights at 0.12 between the pairs.
KW_ROOM_CREATE(rm_1_2, 39) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_2, 40) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_2, 41) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 42) { BlueLight(0.12); }
KW_ROOM_CREATE(rm_1_2, 43) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_2, 44) { light_tint_setup(std::nullopt, 0.2); }
KW_ROOM_CREATE(rm_1_2, 45) { BlueLight(0.12); }

// As on chapter 16's floors, the second number is the angle divided by 90, written out by hand:
// 270 goes with 3, 180 with 2 and 0 with 0. Both have to change when a guard is turned.
KW_ROOM_CREATE(rm_1_2, 46) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_1_2, 47) { patrol_guard_setup({.path = 43}); }
KW_ROOM_CREATE(rm_1_2, 48) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_1_2, 49) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_1_2, 50) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_1_2, 51) { patrol_guard_setup({.path = 54}); }
KW_ROOM_CREATE(rm_1_2, 52) { posted_guard_setup(270, 3); }

KW_ROOM_CREATE(rm_1_2, 53) {
  // The commas after "been vast." and "who survive..." divide the two blocks of text and the
  // caption. Without one of them the literals would join and the call would be an argument short.
  lore_excerpt_setup(
      "...have become more sophisticated and widespread than anyone predicted only a decade ago. Leading th"
      "e field is Halvard Dynamics, now the country's most important maker of bionic prosthetics and implan"
      "ts, whose catalogue ranges from artificial limbs and synthetic organs to neural implants and a growi"
      "ng list of other augmentations. Most of these devices are designed to ease everyday tasks for the pe"
      "ople who wear them, restoring a lost hand or sharpening failing eyesight, while the combat models ar"
      "e reserved for the military, police tactical units and a few licensed private security firms. Resear"
      "chers speak of the field's promise for all of mankind in almost religious terms, and few would deny "
      "that the company's impact on the country, and on the economies of its trading partners abroad, has b"
      "een vast.",
      "The federal government regulates bionics heavily. The first devices were meant to heal soldiers and "
      "police officers injured in the line of duty, and for years they were available to nobody else. As th"
      "eir reputation spread, however, a public market for self-augmentation grew, and the federal health d"
      "epartment eventually released some bionics for civilian use under close watch. Today hospitals licen"
      "se specific bionics to specific patients, and only approved devices may legally be sold. Critics arg"
      "ue that the licensing process is slow, expensive and arbitrary, and that it leaves thousands of peop"
      "le waiting for treatment they cannot otherwise afford. The demand for unlicensed augmentations has n"
      "ot gone away. Instead it feeds a thriving black market, where stolen and counterfeit devices are man"
      "ufactured, distributed and implanted by back-alley surgeons in conditions that no inspector will eve"
      "r see, and where the patients who survive...",
      "[Excerpt From Local Newspaper]");
}

}  // namespace xyl
