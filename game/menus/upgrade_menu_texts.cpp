// The upgrade screen's English texts, by character.
#include "game/menus/UpgradeMenuTexts.h"

namespace xyl {

// Holds the screen's fixed English wording and picks the set for one character. The four strings
// at the top do not depend on the character, while upgrade_menu_texts maps a character number to
// one of three constant tables and returns its address. Each table lists four ability names, their
// four descriptions, eight upgrade names and their eight effects, tied together by position alone:
// counted from 0, ability i has upgrades 2i and 2i + 1. The figures in the sentences are plain
// text, so they must be kept in step by hand with the rules they describe.
const char* const kUpgradeTitle = "UPGRADES";
// Adjacent literals join into one string, so each piece but the last ends in a space to keep the
// words apart. The text introduces UP as the short form that kUpgradePoints uses.
const char* const kUpgradeDescription =
    "Upgrades are special bonuses that improve your character's abilities in various ways, depending on your "
    "preferred playstyle. These upgrades can be purchased at the start of every level through the use of upgrade "
    "points (UP). You acumulate UP over the course of the game by finding upgrade kits. Upgrade choices are not "
    "permanent, and they can be changed at the start of every level.";
const char* const kUpgradeNext = "NEXT";
// A bare label, with no placeholder for the count.
const char* const kUpgradePoints = "UP remaining";

namespace {

// A comma ends an entry; a literal without one runs on into the next. Dropping a comma would fuse
// two entries and shift the later ones of that list against the list they pair with. For example,
// SHOCK BOLTER is ability 1, so its upgrades are entries 2 and 3, OVERCHARGE and TARGETING MODULE,
// and their effects are entries 2 and 3 of the last list.
const UpgradeMenuTexts kDodor = {
    {"FIRST AID", "SHOCK BOLTER", "SMOKE GRENADE", "DEADEYE"},
    {"The First Aid ability allows Dodor to mend his wounds, healing 20 health points and holding him in place for 2 "
     "seconds. This is an active ability that costs 4 energy points and has a cooldown of 6 seconds.",
     "The Shock Bolter ability allows Dodor to fire a silent projectile towards your crosshair, stunning one enemy "
     "for 4 seconds. This is an active ability that costs 1 energy point and has a cooldown of 10 seconds.",
     "The Smoke Grenade ability allows Dodor to throw a grenade towards your crosshair, blinding all enemies caught "
     "within the blast for 4 seconds. This is an active ability that costs 3 energy points and has a cooldown of 10 "
     "seconds.",
     "The Deadeye ability allows Dodor to strike with increased effectiveness, doubling the damage of his first "
     "attack every 10 seconds. This is a passive ability that activates automatically."},
    {"HEALTH BOOSTER", "RAPID ACTION", "OVERCHARGE", "TARGETING MODULE", "RIOT CONTROL", "TEAR GAS",
     "COMBAT STABILIZER", "SWIFT TAKEDOWN"},
    {"Increases the damage healed by Dodor's First Aid ability by 10.",
     "Causes Dodor's First Aid ability to heal him instantly without holding him in place and reduces its cooldown "
     "by 1 second.",
     "Causes Dodor's Shock Bolter ability to deal 15 points of non-lethal damage and increases its duration by 1 "
     "second.",
     "Causes Dodor's Shock Bolter ability to pause the game for 5 seconds and reduces its cooldown by 2 seconds.",
     "Increases the radius of Dodor's Smoke Grenade ability by 50%.",
     "Causes Dodor's Smoke Grenade ability to deal 15 points of non-lethal damage over 6 seconds and increases its "
     "duration by 2 seconds.",
     "Causes Dodor's Deadeye ability to increase the damage of his tactical baton by 10 for 5 seconds.",
     "Reduces the cooldown of Dodor's Deadeye ability by 2 seconds every time he knocks out or kills an enemy."},
};

// Effects are worded as changes to the base figures in the second list: FORCE GRENADE deals 40 and
// SHOCKWAVE adds 15, which makes 55, while EFFICIENT DELIVERY takes its cost from 3 to 2.
// ADRENALINE RUSH reaches across rows: it belongs to COMBAT STIM but lowers the cost of CHARGE,
// from 1 to 0.
const UpgradeMenuTexts kZiv = {
    {"COMBAT STIM", "CHARGE", "FORCE GRENADE", "DERMAL PLATING"},
    {"The Combat Stim ability allows Ziv to bolster his strength, increasing the damage of his cybernetic arm by 10 "
     "for 5 seconds. This is an active ability that costs 1 energy point and has a cooldown of 6 seconds.",
     "The Charge ability allows Ziv to dash towards your crosshair, dealing 15 points of non-lethal damage to all "
     "enemies in his path and stunning them for 1 second. This is an active ability that costs 1 energy point and "
     "has a cooldown of 6 seconds.",
     "The Force Grenade ability allows Ziv to throw a grenade towards your crosshair, dealing 40 points of non-lethal "
     "damage to all enemies caught within the blast. This is an active ability that costs 3 energy points and has a "
     "cooldown of 8 seconds.",
     "The Dermal Plating ability allows Ziv to endure considerable punishment, providing 10 additional health points "
     "that regenerate over 10 seconds. This is a passive ability that activates automatically."},
    {"ADRENALINE RUSH", "INVIGORATE", "FOCUSED BARRAGE", "MOMENTUM", "EFFICIENT DELIVERY", "SHOCKWAVE",
     "DURABLE MATERIALS", "REACTIVE ARMOR"},
    {"Causes Ziv's Combat Stim ability to reduce the cost of his Charge ability by 1 energy point for 5 seconds.",
     "Increases the duration of Ziv's Combat Stim ability by 5 seconds.",
     "Causes Ziv's Charge ability to pause the game for 5 seconds and reduces its cooldown by 1 second.",
     "Causes Ziv's Charge's ability to increase his movement speed by 15% for 5 seconds.",
     "Reduces the cost of Ziv's Force Grenade ability by 1 energy point.",
     "Increases the damage of Ziv's Force Grenade ability by 15 and increases its radius by 25%.",
     "Increases the capacity of Ziv's Dermal Plating ability by 5 health points.",
     "Causes Ziv's Dermal Plating ability to deal 10 points of non-lethal damage to nearby enemies when depleted."},
};

// AUDIO TRANSMITTER repeats the 4 seconds of the HOLOPROJECTOR description, so those two sentences
// must change together. ENHANCED OPTICS gives only differences: 4 seconds become 6, and the
// cooldown of 8 becomes 6.
const UpgradeMenuTexts kVudodu = {
    {"CLOAKING FIELD", "HOLOPROJECTOR", "PULSE GRENADE", "NANOBATTERY"},
    {"The Cloaking Field ability allows Vudodu to render herself invisible, becoming undetectable to all enemies for "
     "3 seconds. This is an active ability that costs 4 energy points and has a cooldown of 10 seconds.",
     "The Holoprojector ability allows Vudodu to create a hologram at your crosshair, drawing the attention of all "
     "enemies who see it for 4 seconds. This is an active ability that costs 1 energy point and has a cooldown of 8 "
     "seconds.",
     "The Pulse Grenade ability allows Vudodu to throw a grenade towards your crosshair, dealing 15 points of "
     "non-lethal damage to all enemies caught within the blast and stunning them for 3 seconds. This is an active "
     "ability that costs 3 energy points and has a cooldown of 8 seconds.",
     "The Nanobattery ability allows Vudodu to access expanded power reserves, providing 1 additional energy point "
     "that regenerates over 10 seconds. This is a passive ability that activates automatically."},
    {"ELUSIVENESS", "SHADOW STRIKE", "AUDIO TRANSMITTER", "ENHANCED OPTICS", "CONCUSSIVE BLAST", "FLASHBANG",
     "POWER SURGE", "SUPERCAPACITOR"},
    {"Reduces the cost of Vudodu's Cloaking Field ability by 1 energy point.",
     "Causes Vudodu's Cloaking Field ability to remain active even if she attacks.",
     "Causes Vudodu's Holoprojector ability to draw the attention of all enemies who hear it for 4 seconds.",
     "Increases the duration of Vudodu's Holoprojector ability by 2 seconds and reduces its cooldown by 2 seconds.",
     "Increases the damage of Vudodu's Pulse Grenade ability by 10 and reduces its cooldown by 2 seconds.",
     "Increases the radius of Vudodu's Pulse Grenade ability by 25% and increases its duration by 1 second.",
     "Causes Vudodu's Nanobattery ability to increase her movement speed by 15% for 5 seconds when depleted.",
     "Reduces the cooldown of Vudodu's Nanobattery ability by 5 seconds."},
};

}  // namespace

// The result points at a table that lives for the whole run, so the caller must not free it. An
// unlisted number, 57 for example, gives nullptr, which has to be tested before a text is read.
const UpgradeMenuTexts* upgrade_menu_texts(int character) {
  // A new character needs both a table above and a case here, as the tables can be reached from
  // outside only through this switch.
  switch (character) {
    case 54: return &kDodor;
    case 55: return &kZiv;
    case 56: return &kVudodu;
    default: return nullptr;
  }
}

}  // namespace xyl
