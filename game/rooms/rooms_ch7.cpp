// Room creation code of chapter 7: Dodor's apartment, the journey to Dozudov's penthouse, the
// chapter's menus, its two guarded floors and the end scene with Dozudov.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills the creation slots of chapter 7's rooms, with each block handing one instance's data to a
// setup helper. Two local functions build the sound settings for the apartment and for the guarded
// floors; they return by value, so a room can alter its own copy before passing it on. Several
// values have to agree across blocks: the number 54 in the apartment and both menus, the portrait
// that goes with a speaker's name, and the start positions of guards sharing a path. Delays are
// written as multiples of room_speed, which turns seconds into game steps.
KW_BUILTIN_VARS(room_speed);
KW_FUNCTIONS(make_colour_rgb);

namespace {
// Both apartment rooms start from these settings, so a new track or ambience here reaches rm_7_0_0
// and rm_7_0_1 alike. The fields must stay in the order in which RoomAudio declares them, because
// C++ rejects designated initializers that are out of order.
RoomAudio ApartmentAudio() {
  return {.levelFirst = true,
          .music = RoomAudio::Music::Immediate,
          .musicTrack = 179,
          .soundBlock = true,
          .ambience = 220,
          .centre = true};
}
// Shared by rm_7_1 and rm_7_2, which keeps track 180 and ambience 227 the same on both floors.
// Unlike the apartment's settings it leaves levelFirst at its default.
RoomAudio FloorAudio() {
  return {.music = RoomAudio::Music::Immediate, .musicTrack = 180, .soundBlock = true, .ambience = 227, .centre = true};
}
}  // namespace

// ---- rm_7_0_0: Dodor at home before he sleeps ------------------------------------------------------

KW_ROOM_CREATE(rm_7_0_0, 0) { room_audio_setup(ApartmentAudio()); }
// room_speed is the number of steps in a second, so this delay lasts one second whatever the rate:
// 30 steps at 30, 60 steps at 60. A plain number would change its real length with the rate.
KW_ROOM_CREATE(rm_7_0_0, 1) { fade_timer_setup({.dimDelay = room_speed}); }
// The empty optional gives no second value for the tint. Chapter 8 uses the same warm_tint() with
// 0.6, so the two calls are not interchangeable.
KW_ROOM_CREATE(rm_7_0_0, 2) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_0, 3) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_0, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_0, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_0, 6) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_0, 7) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_0, 8) { player_start_setup(270); }
KW_ROOM_CREATE(rm_7_0_0, 9) {
  // The hud list pairs a variable's name with the value for it, and all six are 0 here. The names
  // are strings, so the compiler can't catch a misspelt one. The same six appear in rm_7_0_1, and
  // a change to what is hidden at home belongs in both places.
  message_list_setup({.items = {"\"I'd better get some sleep before going back out.\""},
                      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
                      .portraitName = "Dodor",
                      .portraitSprite = 885});
}
// Going to bed keeps the music and the ambience playing.
KW_ROOM_CREATE(rm_7_0_0, 10) { fade_timer_setup({.flags = {{"dim_music_flag", 0}, {"dim_ambience_flag", 0}}}); }

// ---- rm_7_0_1: the apartment as Dodor sets out -----------------------------------------------------

KW_ROOM_CREATE(rm_7_0_1, 0) {
  // The call returns a fresh RoomAudio, so setting act on this copy leaves rm_7_0_0 and later
  // calls untouched.
  RoomAudio audio = ApartmentAudio();
  audio.act = 8;
  // The character number travels beside the audio settings, not inside them. It is the same 54
  // that both menu rooms pass to character_select_setup, so the three have to change together.
  room_audio_then_character(audio, 54);
}
KW_ROOM_CREATE(rm_7_0_1, 1) { fade_timer_setup({.dimDelay = room_speed}); }
KW_ROOM_CREATE(rm_7_0_1, 2) {
  // Portrait 885 belongs with the name Dodor wherever he speaks in this chapter, including as
  // portraitPlayer in the end scene.
  message_list_setup(
      {.items = {"\"Time to have a little chat with Dozudov and find out what he knows about Ziduv and Shard.\""},
       .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
       .portraitName = "Dodor",
       .portraitSprite = 885});
}
KW_ROOM_CREATE(rm_7_0_1, 3) {
  // The alarm is two seconds in steps, for example 120 when room_speed is 60. The flags treat the
  // two sounds differently: 1 lets the ambience fade and 0 keeps the music, whereas going to bed
  // in rm_7_0_0 passes 0 for both.
  fade_timer_setup({.alarmTime = room_speed * 2, .flags = {{"dim_ambience_flag", 1}, {"dim_music_flag", 0}}});
}
KW_ROOM_CREATE(rm_7_0_1, 4) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_1, 5) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_1, 6) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_1, 7) { light_tint_setup(warm_tint(), std::nullopt); }
KW_ROOM_CREATE(rm_7_0_1, 8) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_1, 9) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_1, 10) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_1, 11) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_1, 12) { dust_tint_setup(); }
KW_ROOM_CREATE(rm_7_0_1, 13) { dust_tint_setup(); }
// The same 270 as in rm_7_0_0, but with the second argument given as true instead of left at its
// default.
KW_ROOM_CREATE(rm_7_0_1, 14) { player_start_setup(270, true); }

// ---- rm_7_train and the chapter's menus ------------------------------------------------------------

KW_ROOM_CREATE(rm_7_train, 0) { travel_room_audio_setup(186); }
KW_ROOM_CREATE(rm_7_train, 1) {
  // Both flags are 0, so the music and sound play on past the journey, as they do on the first
  // journey of chapter 8. A 1 in either would fade that sound out.
  travel_text_setup({.musicFlag = 0,
                     .soundFlag = 0,
                     .wait = true,
                     .origin = "Dodor's Apartment",
                     .destination = "Dozudov's Penthouse"});
}
KW_ROOM_CREATE(rm_upgrade_menu_7, 0) { character_select_setup(54); }
KW_ROOM_CREATE(rm_talent_menu_7, 0) { character_select_setup(54); }

// ---- rm_7_1: the first floor on the way to Dozudov -------------------------------------------------

KW_ROOM_CREATE(rm_7_1, 0) {
  // levelLast is set on this room's own copy. rm_7_2 passes FloorAudio() unaltered, so moving the
  // line into FloorAudio() would change that floor as well.
  RoomAudio audio = FloorAudio();
  audio.levelLast = true;
  room_audio_setup(audio);
}
KW_ROOM_CREATE(rm_7_1, 1) { turret_sprite_setup(542); }
// Starting at 0 is enough for a guard who has the path to himself. Path 217 is the one path in
// this room with two guards.
KW_ROOM_CREATE(rm_7_1, 2) { patrol_guard_setup({.path = 208, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 3) { patrol_guard_setup({.path = 209, .position = 0}); }
// The pairs run 0 and 0, 90 and 1, 180 and 2, 270 and 3. The second number is the first divided by
// 90, so edit both or they disagree.
KW_ROOM_CREATE(rm_7_1, 4) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_7_1, 5) { uplink_node_setup(); }
KW_ROOM_CREATE(rm_7_1, 6) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 7) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 8) { patrol_guard_setup({.path = 212, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 9) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 10) { patrol_guard_setup({.path = 213, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 11) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 12) { turret_sprite_setup(546); }
KW_ROOM_CREATE(rm_7_1, 13) { patrol_guard_setup({.path = 214, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 14) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_7_1, 15) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_7_1, 16) { patrol_guard_setup({.path = 215, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 17) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 18) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 19) { patrol_guard_setup({.path = 216, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 20) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_7_1, 21) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_7_1, 22) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_1, 23) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_7_1, 24) { turret_sprite_setup(542); }
KW_ROOM_CREATE(rm_7_1, 25) { patrol_guard_setup({.path = 218, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 26) { patrol_guard_setup({.path = 210, .position = 0}); }
KW_ROOM_CREATE(rm_7_1, 27) { patrol_guard_setup({.path = 219, .position = 0}); }
// Both doors of this floor and both of rm_7_2 use the same three sprites in the same order. A new
// look for the doors means four edits.
KW_ROOM_CREATE(rm_7_1, 28) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_7_1, 29) { door_sprite_setup(917, 918, 919); }
// The way out carries the character's health and energy on instead of refilling them.
KW_ROOM_CREATE(rm_7_1, 30) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_7_1, 31) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_7_1, 32) { patrol_guard_setup({.path = 217, .position = 0}); }
// Walks the same path as the guard in the block before. The start at 0.45 puts this one a little
// under half the path ahead; with 0 the two would begin on the same point and move as one.
KW_ROOM_CREATE(rm_7_1, 33) { patrol_guard_setup({.path = 217, .position = 0.45}); }

// ---- rm_7_2: the second floor ----------------------------------------------------------------------

KW_ROOM_CREATE(rm_7_2, 0) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_2, 1) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_2, 2) { uplink_node_setup(); }
// The audio block has number 3 in this room, not 0 as in rm_7_1, so look for it by its call and
// not by its number.
KW_ROOM_CREATE(rm_7_2, 3) { room_audio_setup(FloorAudio()); }
KW_ROOM_CREATE(rm_7_2, 4) { patrol_guard_setup({.path = 221, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 5) { patrol_guard_setup({.path = 220, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 6) { patrol_guard_setup({.path = 222, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 7) { turret_sprite_setup(542); }
// Passes a second argument of 13, which the other turrets of this chapter leave at its default.
KW_ROOM_CREATE(rm_7_2, 8) { turret_sprite_setup(542, 13); }
KW_ROOM_CREATE(rm_7_2, 9) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_2, 10) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_7_2, 11) { patrol_guard_setup({.path = 223, .position = 0}); }
// Half a path away from the guard before him on path 223, so the pair starts evenly spaced. Path
// 227 is shared the same way further down.
KW_ROOM_CREATE(rm_7_2, 12) { patrol_guard_setup({.path = 223, .position = 0.5}); }
KW_ROOM_CREATE(rm_7_2, 13) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_7_2, 14) { patrol_guard_setup({.path = 224, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 15) { patrol_guard_setup({.path = 225, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 16) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_7_2, 17) { patrol_guard_setup({.path = 226, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 18) { patrol_guard_setup({.path = 227, .position = 0}); }
KW_ROOM_CREATE(rm_7_2, 19) { patrol_guard_setup({.path = 227, .position = 0.5}); }
KW_ROOM_CREATE(rm_7_2, 20) { patrol_guard_setup({.path = 228, .position = 0}); }
// The flag is 1 here, the reverse of the 0 used in the apartment, so this fade takes the music
// with it.
KW_ROOM_CREATE(rm_7_2, 21) { fade_timer_setup({.flags = {{"dim_music_flag", 1}}}); }
KW_ROOM_CREATE(rm_7_2, 22) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_7_2, 23) { door_sprite_setup(917, 918, 919); }
KW_ROOM_CREATE(rm_7_2, 24) { posted_guard_setup(90, 1); }
KW_ROOM_CREATE(rm_7_2, 25) { posted_guard_setup(270, 3); }
// The partner of the guard in block 6, who starts path 222 at 0. The two blocks stand far apart,
// so check both before changing the path or either position.
KW_ROOM_CREATE(rm_7_2, 26) { patrol_guard_setup({.path = 222, .position = 0.5}); }

KW_ROOM_CREATE(rm_7_2, 27) {
  // The call takes three arguments: two long texts and a title. Each text is a run of literals
  // that the compiler joins, so the only commas that count are the two outside the quotes. A stray
  // comma between pieces would add an argument. Words are split across pieces, as in "larg" and
  // "est", so a space added at a join would show up in the text.
  lore_excerpt_setup("...marked by civil disorder and social chaos. In the years leading up to 2039, the world's larg"
                     "est economies had grown dangerously dependent on a handful of automated trading networks, which"
                     " moved trillions of dollars across borders every second with little oversight. Regulators had w"
                     "arned for more than a decade that the system was fragile, but their reports were ignored by law"
                     "makers grown accustomed to the endless growth that the networks seemed to promise. When a routi"
                     "ne software update caused several of the largest networks to misprice government bonds on the m"
                     "orning of March 14th, the error spread from one market to the next faster than any human trader"
                     " could react. Within hours, pension funds, insurers and national banks found that their reserve"
                     "s had been wiped out on paper, and panicked investors rushed to withdraw whatever savings remai"
                     "ned. Governments tried to halt trading, but by then the damage could no longer be contained, an"
                     "d the cascade of defaults that followed led to the sudden and catastrophic crash of the global "
                     "economy.",
                     "While the effects of the Collapse were felt in countries all over the world, few nations suffer"
                     "ed as badly as the United States. Unemployment rose above thirty percent within a single year, "
                     "and entire industries that had depended on easy credit disappeared almost overnight. Millions o"
                     "f families lost their homes when the banks that held their mortgages failed, and the tent citie"
                     "s that sprang up on the edges of every major city became a lasting symbol of the era for the wh"
                     "ole generation who grew up there. Federal and state governments, burdened by debts they could n"
                     "o longer repay, were forced to cut public services to the bone, leaving police departments, hos"
                     "pitals and schools without the funding they needed to operate. In many cities, private security"
                     " firms and corporate charities stepped in to fill the gap, and their influence over local polit"
                     "ics has only grown in the years since. Even today, nearly a decade after the crash, the scars o"
                     "f the Collapse can still be seen throughout the nation. Economic disasters of this scale...",
                     "[Excerpt From Research Journal]");
}

// ---- rm_7_3: Dozudov ----------------------------------------------------------------------------

// Reaching him is the chapter's main objective.
KW_ROOM_CREATE(rm_7_3, 0) { objective_checkpoint_setup(13); }
// Paths 221, 220, 224 and 225 are the ones rm_7_2 uses too. Editing one of these paths moves
// guards in both rooms.
KW_ROOM_CREATE(rm_7_3, 1) { patrol_guard_setup({.path = 221, .position = 0}); }
KW_ROOM_CREATE(rm_7_3, 2) { patrol_guard_setup({.path = 220, .position = 0}); }
KW_ROOM_CREATE(rm_7_3, 3) { patrol_guard_setup({.path = 224, .position = 0}); }
KW_ROOM_CREATE(rm_7_3, 4) { patrol_guard_setup({.path = 225, .position = 0}); }
// The variable is picked by its name in a string, so renaming cinematic_flag elsewhere would not
// be caught here by the compiler.
KW_ROOM_CREATE(rm_7_3, 5) { instance_override_setup("cinematic_flag", 1); }
KW_ROOM_CREATE(rm_7_3, 6) {
  // The section string selects the dialogue, and the two portraits go with the two names: 888 with
  // Dozudov, 885 with Dodor. The final 3 is an argument of its own, outside the braces.
  dimming_dialogue_trigger_setup({.objectFollow = 131,
                                  .spawnDim = 1,
                                  .restartGame = 0,
                                  .section = "level7_end",
                                  .portraitNpc = 888,
                                  .portraitPlayer = 885,
                                  .npcName = "Dozudov",
                                  .playerName = "Dodor"},
                                 3);
}
// Sets three options on top of the defaults. The apartment room of chapter 8 calls the same helper
// with empty braces and so changes none of them.
KW_ROOM_CREATE(rm_7_3, 7) { hud_hidden_player_setup({.walk = true, .fullClip = true, .noCinemaVert = true}); }

}  // namespace xyl
