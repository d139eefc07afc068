#pragma once
// The journal page's level: the level rooms carry it in the fourth, or fourth and fifth,
// characters of their name.

namespace xyl {

class Value;

// "rm_7_2" "7", "rm_12_1" "12", "rm_10_train" "10"; empty when the name holds no number there.
Value objective_room_level(const Value& room_name);

}  // namespace xyl
