// The `resource` object: every asset's name with its index, for scripts of the object model.
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/Javascript/JS_Object.h"

void JS_Resource_Init(const JS_AssetName* assets, size_t count) {
  // A later family's asset replaces an earlier one of the same name; the name keeps its first place.
  std::vector<JS_AssetName> ordered;
  std::unordered_map<std::string, size_t> at;
  for (size_t i = 0; i < count; ++i) {
    if (assets[i].name == nullptr) continue;
    const auto [it, added] = at.emplace(assets[i].name, ordered.size());
    if (added) {
      ordered.push_back(assets[i]);
    } else {
      ordered[it->second].index = assets[i].index;
    }
  }
  TBObjectBase* resource = JS_AllocObject(0);
  JS_InitStandardObject(resource);
  for (const JS_AssetName& a : ordered) JS_DefineNumber(resource, a.name, a.index, MEMBER_ENUMERABLE);
  JS_DefineObject(JS_GlobalObject(), "resource", resource, MEMBER_ENUMERABLE);
}
