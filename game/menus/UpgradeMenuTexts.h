#pragma once
// The English texts of the upgrade screen: its own four and, for each playable character, the
// names and descriptions of the four abilities and the names and effects of the eight upgrades.
// They are also the keys of the localisation table.

namespace xyl {

struct UpgradeMenuTexts {
  const char* ability[4];      // slots q, e, f, p
  const char* description[4];  // slots q, e, f, p
  const char* skill[8];        // q1, q2, e1, e2, f1, f2, p1, p2
  const char* effect[8];       // q1, q2, e1, e2, f1, f2, p1, p2
};

extern const char* const kUpgradeTitle;
extern const char* const kUpgradeDescription;
extern const char* const kUpgradeNext;
extern const char* const kUpgradePoints;

// The texts of character 54, 55 or 56; nullptr for any other.
const UpgradeMenuTexts* upgrade_menu_texts(int character);

}  // namespace xyl
