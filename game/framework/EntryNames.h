#pragma once
// Reading the game's compiled entry names back: which event of which object a handler stands
// for. A data file built for this game (the generated one, the tests' small games) gives an
// object an event exactly when the game code has its handler.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xyl {

struct EntryEvent {
  int32_t type = 0;
  int32_t subtype = 0;
  std::string collisionGuid;  // collision events: the other object's GUID ("e0e95724_74ce_..."), subtype unset
};

// The event that "xyl_Object_<object>_<Event>_<n>" (or "..._Collision_<guid>") names, when the
// name is one of `object`'s handlers.
std::optional<EntryEvent> ObjectEventOf(std::string_view compiledName, std::string_view object);

// Every registered entry of the game code by name, sorted: the code list of a data file.
std::vector<std::string> GameCode_SortedNames();

}  // namespace xyl
