// obj_talent_menu's texts: the six menu texts, then the current character's four tree names, four
// tree descriptions, sixteen talent names and sixteen effect texts (x fastest), all set in English;
// in another language each is then replaced by its row of the localisation table.
#include "game/menus/TalentMenuTexts.h"

#include "game/platform/Localisation.h"

#include "game/framework/GameCode.h"

namespace xyl {

// Fills the talent screen's text variables in two stages, first from string tables compiled into
// the program and then, when the language index is not 0, through the localisation lookup. The
// global character picks one record of the character table, and an ordered list of pointers to the
// instance variables turns that record's arrays into plain index ranges. Both stages walk the same
// list, so its order is what ties a string to its variable. The character and the language index
// are read during the call, so both must be set before it, and a later change to either shows only
// after another call.
KW_GLOBALS(character, language_index);
// The names do not follow the character. The four talent_name variables hold tree names, and fit,
// infil, marks and melee are simply the descriptions of trees 0 to 3, so for character 55
// infil_description holds the Mercenary text. In talent_x_y, y is the tree and x the place within
// it.
KW_INSTANCE_VARS(menu_title, menu_description, xp_text, xp_remaining_text, back_text, finish_text, talent_name_1,
                 talent_name_2, talent_name_3, talent_name_4, fit_description, infil_description, marks_description,
                 melee_description,
                 talent_0_0, talent_1_0, talent_2_0, talent_3_0, talent_0_1, talent_1_1, talent_2_1, talent_3_1, talent_0_2, talent_1_2, talent_2_2, talent_3_2, talent_0_3, talent_1_3, talent_2_3, talent_3_3,
                 talent_0_0_text, talent_1_0_text, talent_2_0_text, talent_3_0_text, talent_0_1_text, talent_1_1_text, talent_2_1_text, talent_3_1_text, talent_0_2_text, talent_1_2_text, talent_2_2_text, talent_3_2_text, talent_0_3_text, talent_1_3_text, talent_2_3_text, talent_3_3_text);

namespace {

// One character's strings as pointers to literals, so nothing here is allocated or freed. The four
// arrays are linked by position: tree t owns trees[t], descriptions[t] and entries 4t to 4t+3 of
// names and effects. Moving a tree means moving its entries in all four arrays.
struct CharacterTexts {
  // Goes to list entries 6 to 9, talent_name_1 to talent_name_4.
  const char* trees[4];
  // Same order as trees, because each description variable is matched to its tree by index alone.
  const char* descriptions[4];
  // Within a tree the order is first talent I, second talent I, first talent II, second talent II.
  // Dodor's entry 6 is therefore tree 1, place 2, SUBTLETY II, and it lands in talent_2_1.
  const char* names[16];
  // Entry i describes names[i]. The percentages and seconds are display text that nothing here
  // calculates with, and changing one also changes the key the translation is looked up by.
  const char* effects[16];
};

// Dodor (54), Ziv (55), Vudodu (56). The English texts are the localisation table's keys, byte for
// byte (Dodor's Infiltrator description keeps its full stop before "and").
const CharacterTexts kCharacters[3] = {
    // Dodor
    {{"DEFENDER", "INFILTRATOR", "MARKSMAN", "PRIVATE EYE"},
     {"The Defender talent represents Dodor's might, precision, and skill in close combat. It contributes to his melee attack speed and ability to stun enemies.",
      "The Infiltrator talent represents Dodor's covert ability, subtlety, and overall stealthiness. It contributes to his movement speed while sneaking. and ability to avoid detection.",
      "The Marksman talent represents Dodor's accuracy, coordination, and skill in ranged combat. It contributes to his ranged attack speed and reload time.",
      "The Private Eye talent represents Dodor's intuition, toughness, and attention to detail. It contributes to his health points and ability to find energy pick-ups."},
     {"QUICK STRIKE I",
      "BRAWLER I",
      "QUICK STRIKE II",
      "BRAWLER II",
      "SUBTLETY I",
      "COVERT OPS I",
      "SUBTLETY II",
      "COVERT OPS II",
      "FAST SHOT I",
      "RAPID RELOAD I",
      "FAST SHOT II",
      "RAPID RELOAD II",
      "EFFICIENCY I",
      "TOUGHNESS I",
      "EFFICIENCY II",
      "TOUGHNESS II"},
     {"Increases the attack speed of Dodor's tactical baton by 10%.",
      "Increases the stun duration of Dodor's tactical baton by 0.1 seconds.",
      "Increases the attack speed of Dodor's tactical baton by 20%.",
      "Increases the stun duration of Dodor's tactical baton by 0.2 seconds.",
      "Increases the time it takes for enemies to detect Dodor by 0.1 seconds.",
      "Increases Dodor's movement speed while sneaking by 10%.",
      "Increases the time it takes for enemies to detect Dodor by 0.2 seconds.",
      "Increases Dodor's movement speed while sneaking by 20%.",
      "Increases the attack speed of Dodor's revolver by 10%.",
      "Reduces the reload time of Dodor's revolver by 25%.",
      "Increases the attack speed of Dodor's revolver by 20%.",
      "Reduces the reload time of Dodor's revolver by 50%.",
      "Increases Dodor's chance of finding energy pick-ups by 25%.",
      "Increases Dodor's health by 5.",
      "Increases Dodor's chance of finding energy pick-ups by 50%.",
      "Increases Dodor's health by 10."}},
    // Ziv
    {{"BOXER", "MERCENARY", "POINT MAN", "SURVIVOR"},
     {"The Boxer talent represents Ziv's ferocity, strength, and skill in close combat. It contributes to his melee attack speed and ability to stun enemies.",
      "The Mercenary talent represents Ziv's marksmanship, vigilance, and skill in ranged combat. It contributes to his ranged attack speed and ability to find ammo pick-ups.",
      "The Point Man talent represents Ziv's athletic ability, fitness, and capacity for movement. It contributes to his movement speed while crouching and movement speed while running.",
      "The Survivor talent represents Ziv's endurance, tenacity, and sheer strength of will. It contributes to his health points and energy points."},
     {"QUICK STRIKE I",
      "BRAWLER I",
      "QUICK STRIKE II",
      "BRAWLER II",
      "FAST SHOT I",
      "SCAVENGER I",
      "FAST SHOT II",
      "SCAVENGER II",
      "RUNNER I",
      "COVERT OPS I",
      "RUNNER II",
      "COVERT OPS II",
      "TOUGHNESS I",
      "DEEP RESERVES I",
      "TOUGHNESS II",
      "DEEP RESERVES II"},
     {"Increases the attack speed of Ziv's cybernetic arm by 10%.",
      "Increases the stun duration of Ziv's cybernetic arm by 0.1 seconds.",
      "Increases the attack speed of Ziv's cybernetic arm by 20%.",
      "Increases the stun duration of Ziv's cybernetic arm by 0.2 seconds.",
      "Increases the attack speed of Ziv's shotgun by 10%.",
      "Increases Ziv's chance of finding ammo pick-ups by 25%.",
      "Increases the attack speed of Ziv's shotgun by 20%.",
      "Increases Ziv's chance of finding ammo pick-ups by 50%.",
      "Increases Ziv's movement speed while running by 5%.",
      "Increases Ziv's movement speed while sneaking by 10%.",
      "Increases Ziv's movement speed while running by 10%.",
      "Increases Ziv's movement speed while sneaking by 20%.",
      "Increases Ziv's health by 5.",
      "Increases Ziv's energy by 1.",
      "Increases Ziv's health by 10.",
      "Increases Ziv's energy by 2."}},
    // Vudodu
    {{"BREACHER", "CYBER TECH", "OPERATIVE", "TRACEUR"},
     {"The Breacher talent represents Vudodu's lethality, perception, and skill in ranged combat. It contributes to her reload time and ability to find ammo pick-ups.",
      "The Cyber Tech talent represents Vudodu's acumen, resourcefulness, and affinity for technology. It contributes to her energy points and ability to find energy pick-ups.",
      "The Operative talent represents Vudodu's cunning, guile, and aptitude for infiltration. It contributes to her movement speed while sneaking, and ability to avoid detection.",
      "The Traceur talent represents Vudodu's acrobatic ability, finesse, and skill in close combat. It contributes to her melee attack speed and movement speed while running."},
     {"RAPID RELOAD I",
      "SCAVENGER I",
      "RAPID RELOAD II",
      "SCAVENGER II",
      "DEEP RESERVES I",
      "EFFICIENCY I",
      "DEEP RESERVES II",
      "EFFICIENCY II",
      "COVERT OPS I",
      "SUBTLETY I",
      "COVERT OPS II",
      "SUBTLETY II",
      "RUNNER I",
      "QUICK STRIKE I",
      "RUNNER II",
      "QUICK STRIKE II"},
     {"Reduces the reload time of Vudodu's machine pistol by 25%.",
      "Increases Vudodu's chance of finding ammo pick-ups by 25%.",
      "Reduces the reload time of Vudodu's machine pistol by 50%.",
      "Increases Vudodu's chance of finding ammo pick-ups by 50%.",
      "Increases Vudodu's energy by 1.",
      "Increases Vudodu's chance of finding energy pick-ups by 25%.",
      "Increases Vudodu's energy by 2.",
      "Increases Vudodu's chance of finding energy pick-ups by 50%.",
      "Increases Vudodu's movement speed while sneaking by 10%.",
      "Increases the time it takes for enemies to detect Vudodu by 0.1 seconds.",
      "Increases Vudodu's movement speed while sneaking by 20%.",
      "Increases the time it takes for enemies to detect Vudodu by 0.2 seconds.",
      "Increases Vudodu's movement speed while running by 5%.",
      "Increases the attack speed of Vudodu's shock glove by 10%.",
      "Increases Vudodu's movement speed while running by 10%.",
      "Increases the attack speed of Vudodu's shock glove by 20%."}},
};

// The 46 texts in the order they are set and translated.
InstanceVariable* const kAll[46] = {
    &menu_title, &menu_description, &xp_text, &xp_remaining_text, &back_text, &finish_text,
    &talent_name_1, &talent_name_2, &talent_name_3, &talent_name_4,
    &fit_description, &infil_description, &marks_description, &melee_description,
    &talent_0_0, &talent_1_0, &talent_2_0, &talent_3_0, &talent_0_1, &talent_1_1, &talent_2_1, &talent_3_1, &talent_0_2, &talent_1_2, &talent_2_2, &talent_3_2, &talent_0_3, &talent_1_3, &talent_2_3, &talent_3_3,
    &talent_0_0_text, &talent_1_0_text, &talent_2_0_text, &talent_3_0_text, &talent_0_1_text, &talent_1_1_text, &talent_2_1_text, &talent_3_1_text, &talent_0_2_text, &talent_1_2_text, &talent_2_2_text, &talent_3_2_text, &talent_0_3_text, &talent_1_3_text, &talent_2_3_text, &talent_3_3_text};

}  // namespace

// Can be called again after a language change: the English strings are written anew each time, so
// the lookup starts from keys and not from texts translated earlier.
void talent_menu_set_texts() {
  menu_title = "TALENTS";
  // The adjacent literals join into one string, so the space that ends a piece is part of the text
  // and of its lookup key.
  menu_description =
      "Talents are special bonuses that improve your character in various ways, depending on your preferred "
      "playstyle. These talents can be purchased at the start of every level through the use of experience points "
      "(XP). You accumulate XP over the course of the game by completing mission objectives. Talent choices are not "
      "permanent, and they can be changed at the start of every level.";
  xp_text = "XP";
  xp_remaining_text = "XP remaining";
  back_text = "BACK";
  finish_text = "FINISH";

  // Stays null for a character outside the table, and is tested twice below: to choose between
  // filling and blanking, and to decide how many texts are translated.
  const CharacterTexts* texts = nullptr;
  // The ids run in the order of the table, so 54, 55 and 56 select records 0, 1 and 2.
  if (global::character == 54) {
    texts = &kCharacters[0];
  } else if (global::character == 55) {
    texts = &kCharacters[1];
  } else if (global::character == 56) {
    texts = &kCharacters[2];
  }
  // The offsets 6, 10, 14 and 30 are running totals of the group sizes 6, 4, 4, 16 and 16, ending
  // at 46. A text added to or removed from the list shifts every later offset, as well as the
  // limits 6 and 46 used further down.
  if (texts != nullptr) {
    for (int k = 0; k < 4; ++k) *kAll[6 + k] = texts->trees[k];
    for (int k = 0; k < 4; ++k) *kAll[10 + k] = texts->descriptions[k];
    for (int k = 0; k < 16; ++k) *kAll[14 + k] = texts->names[k];
    // The same k reaches a talent's name at 14 + k and its effect at 30 + k: for k = 6 these are
    // talent_2_1 and talent_2_1_text.
    for (int k = 0; k < 16; ++k) *kAll[30 + k] = texts->effects[k];
  } else {
    // No character of the three: the trees and talents stay blank rather than unset, so the
    // screen can still be built and drawn.
    for (int k = 6; k < 46; ++k) *kAll[k] = "";
  }

  // Index 0 keeps the strings just written, with no lookup at all.
  if (global::language_index == 0) return;
  // The blanks of an unknown character are not looked up.
  const int count = texts != nullptr ? 46 : 6;
  // Sized for the full list. With an unknown character only the first 6 entries are filled and
  // copied back, and the other 40 go unused.
  Value translated[46];
  // Looks up by each variable's current value, which at this point is still the English key. All
  // lookups finish before the first text is overwritten.
  for (int k = 0; k < count; ++k) translated[k] = local_csv_translate(kAll[k]->get());
  // Stores each result as it came, with no check here, so local_csv_translate decides what a text
  // without a translation shows.
  for (int k = 0; k < count; ++k) *kAll[k] = translated[k];
}

}  // namespace xyl
