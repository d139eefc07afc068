// Room creation code of chapter 8's tutorial floor: Vudodu's ability gates, the boxes that explain
// her attacks and abilities, the control panels, and the practice guards and lights.
#include "game/rooms/FamiliesRooms44.h"
#include "game/framework/GameCode.h"

namespace xyl {

// Fills room rm_8_1 through numbered entries, which hold no logic of their own and only pass
// literal settings to shared setup functions. Gates, text boxes and tooltip panels form one
// course: the gates' lists grow from four permissions to eleven, and the boxes switch on more of
// the HUD as they go. Two helpers hold the lists that several gates share, so an edit there
// reaches every gate that calls them. Permission and HUD names are plain strings, so a misspelt
// one still compiles.
KW_FUNCTIONS(make_colour_rgb);

namespace {

// The gates grant area by area; what one gate grants stays granted on all of them.
void AttackGate() {
  // Entries 3, 53 and 54 all call this helper, so a permission added here changes three gates at
  // once. The list has seven names and leaves out allow_battery and every ability.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_shoot", 1}, {"allow_attack", 1},
                      {"allow_reload", 1}, {"allow_info", 1}, {"allow_objective", 1}});
}
void HoloGate() {
  // Entries 4 and 5 share this list: the seven names of AttackGate plus allow_holo and
  // allow_battery, nine in all. The helpers do not call each other, so a change to the common
  // names has to be made in both.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_shoot", 1}, {"allow_attack", 1}, {"allow_healthbar", 1},
                      {"allow_reload", 1}, {"allow_holo", 1}, {"allow_info", 1}, {"allow_objective", 1},
                      {"allow_battery", 1}});
}
}  // namespace

KW_ROOM_CREATE(rm_8_1, 0) {
  // Designated fields must follow the order in which the struct declares them, and a field left
  // out takes its default. 56 is a separate argument outside the braces, not one of the audio
  // settings.
  room_audio_then_character({.music = RoomAudio::Music::Immediate,
                             .musicTrack = 191,
                             .soundBlock = true,
                             .ambience = 224,
                             .centre = true,
                             .levelLast = true},
                            56);
}
// The two arguments go together: throughout this room the second is the first divided by 90, as in
// 270 / 90 = 3. Change both when turning a guard.
KW_ROOM_CREATE(rm_8_1, 1) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_1, 2) {
  // The shortest gate list, with four names. Shooting, attacking and reloading are missing and
  // first appear in the AttackGate list.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_info", 1}, {"allow_objective", 1}});
}
KW_ROOM_CREATE(rm_8_1, 3) { AttackGate(); }
KW_ROOM_CREATE(rm_8_1, 4) { HoloGate(); }
KW_ROOM_CREATE(rm_8_1, 5) { HoloGate(); }
KW_ROOM_CREATE(rm_8_1, 6) {
  // HoloGate's nine names plus allow_grenade. It is written out in full because the helpers take
  // no arguments and cannot be extended by a caller.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_shoot", 1}, {"allow_attack", 1}, {"allow_healthbar", 1},
                      {"allow_reload", 1}, {"allow_holo", 1}, {"allow_grenade", 1}, {"allow_info", 1},
                      {"allow_objective", 1}, {"allow_battery", 1}});
}
// This gate names the charge, not the holoprojector; the holoprojector granted before stays.
KW_ROOM_CREATE(rm_8_1, 7) {
  // Ten names, nine of them also on gate 6. Since grants add up, a player who passes gate 6 and
  // then this one holds eleven: the nine shared ones, allow_holo and allow_charge.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_shoot", 1}, {"allow_attack", 1}, {"allow_healthbar", 1},
                      {"allow_reload", 1}, {"allow_charge", 1}, {"allow_grenade", 1}, {"allow_info", 1},
                      {"allow_objective", 1}, {"allow_battery", 1}});
}
KW_ROOM_CREATE(rm_8_1, 8) {
  // The longest list, with eleven names, and the only gate with allow_invis, which the Cloaking
  // Field lesson needs. It does not name allow_charge.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_shoot", 1}, {"allow_attack", 1}, {"allow_healthbar", 1},
                      {"allow_reload", 1}, {"allow_holo", 1}, {"allow_grenade", 1}, {"allow_invis", 1},
                      {"allow_info", 1}, {"allow_objective", 1}, {"allow_battery", 1}});
}

// The attacks' box adds to the list its Create made.
KW_ROOM_CREATE(rm_8_1, 9) {
  // The keyboard and gamepad lists run in parallel, three messages each in the same order, so an
  // added or removed message belongs in both. Damage figures such as 15 and 30 are part of the
  // text and do not follow a change to the weapons.
  message_list_setup({
      .createList = false,
      .items = {"Click LEFT MOUSE BUTTON to perform a melee attack with your Shock Glove, dealing 15 points of non-lethal "
                "damage to the enemy and briefly stunning them.",
                "Click RIGHT MOUSE BUTTON to perform a ranged attack with your Shotgun, dealing 30 points of lethal damage "
                "to the enemy. You can reload your Shotgun by pressing R.",
                "Eliminate the guards in this room."},
      .count = false,
      .hideUi = 0,
      .hud = {{"gun_draw", 1}},
      .gamepadItems = {"Click LEFT TRIGGER to perform a melee attack with your Cybernetic Arm, dealing 15 points of "
                       "non-lethal damage to the enemy and briefly stunning them.",
                       "Click RIGHT TRIGGER to perform a ranged attack with your Shotgun, dealing 30 points of lethal "
                       "damage to the enemy. You can reload your Shotgun by pressing Y.",
                       "Eliminate the guards in this room."},
  });
}
KW_ROOM_CREATE(rm_8_1, 10) {
  // Unlike the attacks' box, this one leaves createList and count at their defaults. Its HUD list
  // adds e_draw to gun_draw, matching the E key that the last message teaches; the gamepad list
  // names RIGHT BUMPER instead.
  message_list_setup({
      .items = {"Your first active ability is Holoprojector.",
                "The Holoprojector ability allows Vudodu to create a hologram at your crosshair, drawing the attention of "
                "all enemies who see it for 4 seconds.",
                "This is an active ability that costs 1 energy point and has a cooldown of 8 seconds.",
                "Use Holoprojector on the turret in this room by pressing E while aiming your crosshair in the turret's "
                "vision cone, then sneak past or eliminate the turret while it's distracted."},
      .hideUi = 0,
      .hud = {{"e_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"Your first active ability is Holoprojector.",
                       "The Holoprojector ability allows Vudodu to create a hologram at your crosshair, drawing the "
                       "attention of all enemies who see it for 4 seconds.",
                       "This is an active ability that costs 1 energy point and has a cooldown of 8 seconds.",
                       "Use Holoprojector on the turret in this room by pressing RIGHT BUMPER while aiming your crosshair "
                       "in the turret's vision cone, then sneak past or eliminate the turret while it's distracted."},
  });
}
KW_ROOM_CREATE(rm_8_1, 11) {
  // Switches on all five ability and gun elements, the fullest HUD of the lesson boxes. The key
  // names Q and B are fixed text, so rebinding the ability means editing both lists, along with
  // the cost of 5 and the times of 3 and 10 seconds.
  message_list_setup({
      .items = {"Your third active ability is Cloaking Field.",
                "The Cloaking Field ability allows Vudodu to render herself invisible, becoming undetectable to all "
                "enemies for 3 seconds.",
                "This is an active ability that costs 5 energy points and has a cooldown of 10 seconds.",
                "Use your Cloaking Field ability by pressing Q, then quickly run past the guards in this room."},
      .hideUi = 0,
      .hud = {{"f_draw", 1}, {"e_draw", 1}, {"p_draw", 1}, {"q_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"Your third active ability is Cloaking Field.",
                       "The Cloaking Field ability allows Vudodu to render herself invisible, becoming undetectable to "
                       "all enemies for 3 seconds.",
                       "This is an active ability that costs 5 energy points and has a cooldown of 10 seconds.",
                       "Use your Cloaking Field ability by pressing B, then quickly run past the guards in this room."},
  });
}
KW_ROOM_CREATE(rm_8_1, 12) { patrol_guard_setup({.path = 231, .position = 0}); }
KW_ROOM_CREATE(rm_8_1, 13) { patrol_guard_setup({.path = 232, .position = 0.5}); }
// Leaving the tutorial refills health and energy.
KW_ROOM_CREATE(rm_8_1, 14) { fade_timer_setup({.healthEnergy = true}); }
KW_ROOM_CREATE(rm_8_1, 15) {
  // The reverse of the lesson boxes: each HUD element they switch on is set to 0 here, and
  // menu_draw with them. There is no gamepad list, as the message names no button.
  message_list_setup({
      .createList = false,
      .items = {"Zazizov is somewhere on the second floor. Find him to complete the mission."},
      .count = false,
      .hud = {{"q_draw", 0}, {"e_draw", 0}, {"f_draw", 0}, {"p_draw", 0}, {"gun_draw", 0}, {"menu_draw", 0}},
  });
}
KW_ROOM_CREATE(rm_8_1, 16) { uplink_node_setup(); }
// Entries 17 to 40 are identical, as are 43 and 44: the shared warm tint with 0.6 as the second
// argument. A new shade for all of them belongs in warm_tint(), not in the separate entries.
KW_ROOM_CREATE(rm_8_1, 17) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 18) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 19) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 20) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 21) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 22) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 23) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 24) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 25) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 26) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 27) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 28) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 29) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 30) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 31) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 32) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 33) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 34) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 35) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 36) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 37) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 38) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 39) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 40) { light_tint_setup(warm_tint(), 0.6); }
// The one light here with its own colour, a cyan with little red (104) and nearly equal green and
// blue (249 and 239). std::nullopt passes no second value at all, which is not the same as passing
// 0.
KW_ROOM_CREATE(rm_8_1, 41) { light_tint_setup(make_colour_rgb(104, 249, 239), std::nullopt); }
KW_ROOM_CREATE(rm_8_1, 42) {
  // In HUD terms this box stands between the Holoprojector and Cloaking Field boxes: it adds
  // p_draw to the former's e_draw and gun_draw, and the latter adds f_draw and q_draw.
  message_list_setup({
      .items = {"You may have noticed that Vudodu has an additional green energy point. This is her passive ability, "
                "Nanobattery.",
                "The Nanobattery ability allows Vudodu to access expanded power reserves, providing 1 additional energy "
                "point that regenerates over 10 seconds."},
      .hideUi = 0,
      .hud = {{"e_draw", 1}, {"p_draw", 1}, {"gun_draw", 1}},
      .gamepadItems = {"You may have noticed that Vudodu has an additional purple energy point. This is her passive "
                       "ability, Nanobattery.",
                       "The Nanobattery ability allows Vudodu to access expanded power reserves, providing 1 additional "
                       "energy point that regenerates over 10 seconds."},
  });
}
KW_ROOM_CREATE(rm_8_1, 43) { light_tint_setup(warm_tint(), 0.6); }
KW_ROOM_CREATE(rm_8_1, 44) { light_tint_setup(warm_tint(), 0.6); }

// The panels start with the texts the tutorial script gives their ids on entering their areas.
KW_ROOM_CREATE(rm_8_1, 45) { tutorial_tooltip_setup({.id = "ziv_shoot"}); }
KW_ROOM_CREATE(rm_8_1, 46) { tutorial_tooltip_setup({.id = "nanobattery"}); }
KW_ROOM_CREATE(rm_8_1, 47) { tutorial_tooltip_setup({.id = "holoprojector"}); }
KW_ROOM_CREATE(rm_8_1, 48) { tutorial_tooltip_setup({.id = "pulse_grenade"}); }
KW_ROOM_CREATE(rm_8_1, 49) { tutorial_tooltip_setup({.id = "cloak"}); }

KW_ROOM_CREATE(rm_8_1, 50) { posted_guard_setup(270, 3); }
KW_ROOM_CREATE(rm_8_1, 51) { posted_guard_setup(180, 2); }
// Gives no position, so the struct's default applies. The other patrols in this room state theirs,
// as 0 or 0.5.
KW_ROOM_CREATE(rm_8_1, 52) { patrol_guard_setup({.path = 233}); }
KW_ROOM_CREATE(rm_8_1, 53) { AttackGate(); }
KW_ROOM_CREATE(rm_8_1, 54) { AttackGate(); }
KW_ROOM_CREATE(rm_8_1, 55) {
  // AttackGate's seven names plus allow_battery, but without allow_holo, so the battery can be
  // granted a step before the Holoprojector. Using HoloGate here would hand out both together.
  ability_gate_setup({{"allow_stealth", 1}, {"allow_healthbar", 1}, {"allow_shoot", 1}, {"allow_attack", 1},
                      {"allow_reload", 1}, {"allow_info", 1}, {"allow_objective", 1}, {"allow_battery", 1}});
}
KW_ROOM_CREATE(rm_8_1, 56) { posted_guard_setup(0, 0); }
KW_ROOM_CREATE(rm_8_1, 57) { posted_guard_setup(180, 2); }
KW_ROOM_CREATE(rm_8_1, 58) { patrol_guard_setup({.path = 230, .position = 0.5}); }

}  // namespace xyl
