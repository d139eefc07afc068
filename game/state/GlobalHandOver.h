#pragma once
// A level-state or talent global given a new grid or list lets go of the one it named before:
// nothing reads that one once the global names another, and kept, every capture or Continue would
// add its structures to those alive.

namespace xyl {

class GlobalVariable;
class Value;

// The global takes `mine`; the structure of `kind` (ds_type_grid or ds_type_list) it named before
// is destroyed, unless the global was never set, names no such structure, or names `mine` already.
void global_hand_over(GlobalVariable& global, const Value& mine, const Value& kind);

}  // namespace xyl
