// The default depth of objects by name, turned into a lookup by object index at game start, and
// instance creation at an object's default depth.
#include "game/framework/GameCode.h"

namespace xyl {

KW_GLOBALS(__objectDepths, __objectNames, __objectID2Depth);
KW_FUNCTIONS(array_length_1d, asset_get_index, instance_create_depth, array_create);
KW_SCRIPTS(object_get_depth);

KW_SCRIPT(__global_object_depths) {
  global::__objectDepths[0] = 0;
  global::__objectDepths[1] = -1000;
  global::__objectNames[0] = "obj_dodor_standing";
  global::__objectNames[1] = "o_speech";
  const Value count = array_length_1d(global::__objectDepths);
  global::__objectID2Depth = array_create(0);
  for (int i = 0; Value(i) < count; ++i) {
    const Value id = asset_get_index(global::__objectNames[i]);
    if (id >= 0) global::__objectID2Depth[id] = global::__objectDepths[i];
  }
  return 0;
}

KW_SCRIPT(object_get_depth) {
  const Value object = argument[0];
  Value result = 0;
  if (object >= 0 && object < array_length_1d(global::__objectID2Depth)) {
    result = global::__objectID2Depth[object];
  }
  return result;
}

KW_SCRIPT(instance_create) {
  const Value depth = object_get_depth(argument[2]);
  return instance_create_depth(argument[0], argument[1], depth, argument[2]);
}

KW_SCRIPT(scr_macro) { return 0; }

KW_SCRIPT(Documentation) { return 0; }

}  // namespace xyl
