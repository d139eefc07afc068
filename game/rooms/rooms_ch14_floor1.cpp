// Room creation code of chapter 14's first mission floor (rm_14_1), played as Vudodu: node,
// diagonal blocks, audio, door, patrols (pairs half a lap apart on five paths), posted guards, two
// turret skins, the stairs and a technical manual page on heavy armour.
#include "game/rooms/Families.h"
#include "game/framework/GameCode.h"

namespace xyl {

namespace {
// Every patrol here sets its path position before recording the return point.
void Patrol(const Value& path, const Value& position) { patrol_guard_setup({.path = path, .position = position}); }
// The second argument counts quarter turns, so 180 becomes 2 and 0 stays 0. Both values come from
// the one angle and cannot disagree as long as it is a multiple of 90; the int division would turn
// 100 into 1.
void Posted(int angle) { posted_guard_setup(angle, angle / 90); }
}  // namespace

KW_ROOM_CREATE(rm_14_1, 0) { uplink_node_setup(); }
// The three diagonal blocks take no arguments, so nothing in these entries tells them apart.
KW_ROOM_CREATE(rm_14_1, 1) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_14_1, 2) { collision_diagonal_setup(); }
KW_ROOM_CREATE(rm_14_1, 3) { collision_diagonal_setup(); }
// Vudodu and the level are recorded whatever the fade flags hold.
KW_ROOM_CREATE(rm_14_1, 4) {
  // 56 is also what the menu rooms before this chapter pass, and the second floor repeats it. That
  // floor uses the same track and ambience as well, so a new sound for the mission has to be
  // entered in both places.
  room_audio_setup({.character = 56,
                    .music = RoomAudio::Music::Immediate,
                    .musicTrack = 193,
                    .soundBlock = true,
                    .ambience = 227,
                    .centre = true,
                    .levelLast = true});
}
// The same three sprites serve the second floor and chapter 15's first floor; chapter 13's floors
// use another set.
KW_ROOM_CREATE(rm_14_1, 5) { door_sprite_setup(911, 912, 925); }
// The 21 patrols of this floor cover paths 401 to 416. This guard has path 401 to himself, so the
// 0.5 sets where he starts and keeps no distance from a partner.
KW_ROOM_CREATE(rm_14_1, 6) { Patrol(401, 0.5); }
KW_ROOM_CREATE(rm_14_1, 7) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 8) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 9) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 10) { Posted(0); }
// First of a pair: this guard starts at 0 and the next at 0.5 of path 416, so on a closed path
// each is as far from the other as it can be. Changing one position alone would let the two bunch
// up.
KW_ROOM_CREATE(rm_14_1, 11) { Patrol(416, 0); }
KW_ROOM_CREATE(rm_14_1, 12) { Patrol(416, 0.5); }
KW_ROOM_CREATE(rm_14_1, 13) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 14) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 15) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 16) { Patrol(415, 0.5); }
KW_ROOM_CREATE(rm_14_1, 17) { Posted(270); }
// Sprite 558 is used for two turrets here, this one and entry 64; the five others take 554.
KW_ROOM_CREATE(rm_14_1, 18) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_14_1, 19) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 20) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_1, 21) { Patrol(406, 0); }
KW_ROOM_CREATE(rm_14_1, 22) { Patrol(406, 0.5); }
KW_ROOM_CREATE(rm_14_1, 23) { Patrol(405, 0); }
KW_ROOM_CREATE(rm_14_1, 24) { Patrol(403, 0); }
KW_ROOM_CREATE(rm_14_1, 25) { Patrol(404, 0); }
KW_ROOM_CREATE(rm_14_1, 26) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 27) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 28) { Posted(90); }
KW_ROOM_CREATE(rm_14_1, 29) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 30) { Posted(90); }
KW_ROOM_CREATE(rm_14_1, 31) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_1, 32) { Posted(270); }
// The guard at 0.5 comes first in this pair and the one at 0 second. The order of the two makes no
// difference, since each passes its own complete position.
KW_ROOM_CREATE(rm_14_1, 33) { Patrol(407, 0.5); }
KW_ROOM_CREATE(rm_14_1, 34) { Patrol(407, 0); }
KW_ROOM_CREATE(rm_14_1, 35) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 36) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 37) { Posted(90); }
KW_ROOM_CREATE(rm_14_1, 38) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 39) { Patrol(402, 0); }
KW_ROOM_CREATE(rm_14_1, 40) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_1, 41) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 42) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 43) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 44) { Patrol(411, 0.5); }
KW_ROOM_CREATE(rm_14_1, 45) { Patrol(411, 0); }
KW_ROOM_CREATE(rm_14_1, 46) { turret_sprite_setup(554); }
// The partner on path 410 is not the next entry but number 50, with paths 408 and 409 in between.
// Look for the path number before moving a guard, as neighbours in the list need not belong
// together.
KW_ROOM_CREATE(rm_14_1, 47) { Patrol(410, 0); }
KW_ROOM_CREATE(rm_14_1, 48) { Patrol(408, 0); }
// Alone on path 409 in spite of the 0.5, like the guards on 401 and 415.
KW_ROOM_CREATE(rm_14_1, 49) { Patrol(409, 0.5); }
KW_ROOM_CREATE(rm_14_1, 50) { Patrol(410, 0.5); }
KW_ROOM_CREATE(rm_14_1, 51) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 52) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 53) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 54) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 55) { turret_sprite_setup(554); }
KW_ROOM_CREATE(rm_14_1, 56) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 57) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 58) { Posted(90); }
KW_ROOM_CREATE(rm_14_1, 59) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 60) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 61) { Patrol(413, 0); }
KW_ROOM_CREATE(rm_14_1, 62) { Patrol(412, 0); }
KW_ROOM_CREATE(rm_14_1, 63) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 64) { turret_sprite_setup(558); }
KW_ROOM_CREATE(rm_14_1, 65) { Posted(270); }
KW_ROOM_CREATE(rm_14_1, 66) { Patrol(414, 0); }
KW_ROOM_CREATE(rm_14_1, 67) { Posted(180); }
KW_ROOM_CREATE(rm_14_1, 68) { Posted(0); }
KW_ROOM_CREATE(rm_14_1, 69) { Posted(0); }
// The stairs differ from this floor's other entries in using the fade timer. The second floor has
// no such entry.
KW_ROOM_CREATE(rm_14_1, 70) { fade_timer_setup({.healthEnergy = true}); }

KW_ROOM_CREATE(rm_14_1, 71) {
  // Three arguments: two passages and the line naming the source. The pieces of a passage have no
  // commas between them and are joined by the compiler, "for m" and "ass production" giving "for
  // mass production". When editing, keep the blanks at the ends of pieces such as "Results ", or
  // two words will run together, and keep the comma after each passage, or it will merge with the
  // next argument.
  lore_excerpt_setup(
      "...and after two years of field trials the Myrmidon Mark-II Combat Frame has now been released for m"
      "ass production. The suit protects its wearer with three separate layers. The outer layer is a hard c"
      "omposite shell of ceramic plates bonded to a woven aramid backing, shaped to deflect rather than sim"
      "ply stop incoming rounds. Over this shell lies an ablative surface coat that burns and flakes away u"
      "nder heavy impacts, carrying much of the energy of each hit with it. Beneath both lies a flexible in"
      "ner suit of layered polymer mesh that spreads whatever force gets through across the whole body. Ful"
      "ly assembled, the frame weighs a little over ninety-five kilograms and relies on its own powered joi"
      "nts to carry that mass. It covers the wearer from head to toe, leaving no exposed seams at the neck,"
      " the joints or the visor...",
      "In standard testing the Mark-II stopped every pistol, rifle and shotgun round fired at it, including"
      " armour-piercing ammunition at point-blank range, and stayed mobile after two hundred hits. Results "
      "against magnetically accelerated weapons were less convincing. While the ablative coat remains intac"
      "t it disperses most of the energy of such projectiles, but once the coat has burned away the composi"
      "te shell alone cannot stop them, and repeated hits on the same spot were found to penetrate the inne"
      "r suit. Its production costs stay low. Despite the added layers, the new frame costs only about fift"
      "een percent more than the original Mark-I model, and the unit cost per suit for orders placed by lic"
      "ensed contractors currently stands at...",
      "[Excerpt From Technical Manual]");
}

}  // namespace xyl
