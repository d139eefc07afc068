/*
 * Turns compiled entry names back into event types and subtypes, and lists the registered entries.
 * A name is peeled from the left: prefix, object, then an event word with its number or a
 * collision GUID, and a mismatch at any stage gives an empty result. Parsing keeps no state, while
 * the listing walks the registration list as it stands when called.
 */
#include "game/framework/EntryNames.h"

#include <algorithm>

#include "game/framework/Registration.h"
#include "runner/Object/Object.h"

namespace xyl {
namespace {

struct EventName {
  std::string_view name;
  int32_t type;
};
constexpr EventName kEventNames[] = {
    {"PreCreate", EVENT_PRECREATE}, {"Create", EVENT_CREATE},         {"Destroy", EVENT_DESTROY},
    {"Alarm", EVENT_ALARM},         {"Step", EVENT_STEP},             {"Keyboard", EVENT_KEYBOARD},
    {"Mouse", EVENT_MOUSE},         {"Other", EVENT_OTHER},           {"Draw", EVENT_DRAW},
    {"KeyPress", EVENT_KEYPRESS},   {"KeyRelease", EVENT_KEYRELEASE}, {"Trigger", EVENT_TRIGGER},
    {"CleanUp", EVENT_CLEANUP},     {"Gesture", EVENT_GESTURE},
};

constexpr std::string_view kObjectPrefix = "xyl_Object_";
constexpr std::string_view kCollision = "Collision_";

// Six digits cap the number at 999999, so the std::stoi in ObjectEventOf cannot overflow.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.size() <= 6 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// 8-4-4-4-12 hexadecimal digits joined by underscores.
bool IsGuid(std::string_view text) {
  constexpr size_t kGroups[] = {8, 4, 4, 4, 12};
  size_t at = 0;
  for (size_t g = 0; g < std::size(kGroups); ++g) {
    if (g > 0) {
      if (at >= text.size() || text[at] != '_') return false;
      ++at;
    }
    for (size_t k = 0; k < kGroups[g]; ++k, ++at) {
      if (at >= text.size()) return false;
      const char c = text[at];
      // Uppercase hexadecimal digits are refused.
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
  }
  return at == text.size();
}

}  // namespace

std::optional<EntryEvent> ObjectEventOf(std::string_view compiledName, std::string_view object) {
  if (!compiledName.starts_with(kObjectPrefix)) return std::nullopt;
  std::string_view rest = compiledName.substr(kObjectPrefix.size());
  // For object obj, the name part obj_persist_Create_0 passes here but leaves persist_Create_0,
  // which no event word matches. The size test must precede the indexing.
  if (!rest.starts_with(object) || rest.size() <= object.size() || rest[object.size()] != '_') return std::nullopt;
  const std::string_view suffix = rest.substr(object.size() + 1);
  if (suffix.starts_with(kCollision)) {
    const std::string_view guid = suffix.substr(kCollision.size());
    if (!IsGuid(guid)) return std::nullopt;
    EntryEvent event;
    event.type = EVENT_COLLISION;
    event.collisionGuid = std::string(guid);
    return event;
  }
  for (const EventName& e : kEventNames) {
    // Requiring the underscore right after the word keeps a longer word from matching a shorter
    // one, so table order does not matter.
    if (!suffix.starts_with(e.name) || suffix.size() <= e.name.size() || suffix[e.name.size()] != '_') continue;
    const std::string_view number = suffix.substr(e.name.size() + 1);
    if (!AllDigits(number)) return std::nullopt;
    EntryEvent event;
    event.type = e.type;
    // Draw_64 gives EVENT_DRAW with subtype 64.
    event.subtype = std::stoi(std::string(number));
    return event;
  }
  return std::nullopt;
}

std::vector<std::string> GameCode_SortedNames() {
  std::vector<std::string> names;
  for (const Registration* e = GameCode_Entries(); e != nullptr; e = e->next()) names.emplace_back(e->name());
  // The list runs newest first, an order that depends on static initialisation across files;
  // sorting makes the result independent of it.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace xyl
