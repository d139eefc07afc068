#pragma once
// What the room tests share: rooms whose placed instances each carry one compiled entry of the
// room's creation code, run on stand-ins of the objects the entries configure, with helpers that
// find the instance of an entry and read back what the entries left and which stand-ins they called.
#include <string>
#include <vector>

#include "game/boot/BootGame.h"
#include "runner/Object/CInstance.h"

namespace xyl::test {

// The compiled name of entry n of a room's creation code.
inline std::string CompiledEntryName(const std::string& room, size_t n) {
  return "xyl_RoomCC_" + room + "_" + std::to_string(n) + "_Create";
}

// A placed `object` that carries entry n of `room`.
inline PlacedInstance WithCode(const std::string& object, const std::string& room, size_t n) {
  PlacedInstance placed(object);
  placed.creationCode = CompiledEntryName(room, n);
  return placed;
}

// The placed objects of a room in entry order, each carrying its entry.
inline TestRoom RoomOf(const std::string& name, const std::vector<std::string>& objects) {
  std::vector<PlacedInstance> placed;
  for (size_t n = 0; n < objects.size(); ++n) placed.push_back(WithCode(objects[n], name, n));
  return TestRoom(name, placed, {"Instances", "controllers"});
}

class RoomEntriesTest : public BootGameTest {
 protected:
  // The instance that carries entry n of a room whose objects are `objects`.
  CInstance* EntryOf(const std::vector<std::string>& objects, int n) {
    const std::string& object = objects.at(static_cast<size_t>(n));
    size_t k = 0;
    for (int i = 0; i < n; ++i) k += objects[static_cast<size_t>(i)] == object ? 1 : 0;
    return game.Instances(object).at(k);
  }
  void Leave() {
    game.Call("room_goto", {0});
    game.Step();
  }
  // Stand-in calls since the last mark, as numbers (-1 for a text).
  void Mark() { mark_ = game.Calls().size(); }
  std::vector<std::vector<double>> Since(const std::string& builtin) const {
    std::vector<std::vector<double>> out;
    const std::vector<StandInCall>& calls = game.Calls();
    for (size_t i = mark_; i < calls.size(); ++i) {
      if (calls[i].name != builtin) continue;
      std::vector<double> row;
      for (const Value& v : calls[i].arguments) row.push_back(v.is_string() ? -1 : v.real());
      out.push_back(row);
    }
    return out;
  }
  std::string T(CInstance* i, const char* name) const {
    const Value v = game.Get(i, name);
    return v.is_string() ? v.text() : "<not a text>";
  }
  std::vector<std::string> ListTexts(const Value& list) {
    std::vector<std::string> out;
    for (const Value& v : game.ListItems(list)) out.push_back(v.is_string() ? v.text() : "<not a text>");
    return out;
  }
  bool Has(CInstance* i, const char* name) { return game.Call("variable_instance_exists", {i->id, name}).real() > 0.5; }
  double PathPosition(CInstance* i) { return game.Call("variable_instance_get", {i->id, "path_position"}).real(); }

  size_t mark_ = 0;
};

}  // namespace xyl::test
