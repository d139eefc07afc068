// The object_* resource built-ins: querying and changing objects, adding and deleting them.
#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Resource.h"
#include "runner/Object/Object.h"
#include "runner/Room/CollisionTree.h"
#include "runner/Support/GameFile.h"

namespace {

// Returns a bare pointer into the object table, null for an unknown index. Callers test it before
// use.
CObjectClass* ObjectArg(RValue* args) { return Object_FindByIndex(Arg_GetInt32(args, 0)); }

KW_BUILTIN(F_object_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, Object_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

KW_BUILTIN(F_object_get_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, Object_GetName(Arg_GetInt32(args, 0)));
}

// Chooses the member that the two templates below read or write, so one body serves several
// built-ins.
enum class Field { kSprite, kMask, kParent, kDepth };

template <Field F>
KW_BUILTIN(F_object_get_value) {
  KW_NEED_ARGS(1);
  const CObjectClass* object = ObjectArg(args);
  // -1 is the answer for an unknown object. For the parent it is also what F_object_set_parent
  // stores for "no parent", so a script cannot tell the two apart by this value.
  int32_t value = -1;
  if (object != nullptr) {
    // F is a template argument, so each instance has a single live case and the switch costs
    // nothing at run time.
    switch (F) {
      case Field::kSprite: value = object->sprite; break;
      case Field::kMask: value = object->mask; break;
      case Field::kParent: value = object->parentIndex; break;
      case Field::kDepth: value = object->depth; break;
    }
  }
  RValue_SetReal(result, value);
}

template <Field F>
KW_BUILTIN(F_object_set_value) {
  KW_NEED_ARGS(2);
  CObjectClass* object = ObjectArg(args);
  const int32_t value = Arg_GetInt32(args, 1);
  if (object == nullptr) return;
  switch (F) {
    case Field::kSprite: object->sprite = value; break;
    case Field::kMask: object->mask = value; break;
    case Field::kDepth: object->depth = value; break;
    // A parent cannot be changed by storing a number: child lists, ancestor lists and inherited
    // events have to follow. F_object_set_parent does that work, so this case does nothing.
    case Field::kParent: break;
  }
}

template <uint32_t Flag>
KW_BUILTIN(F_object_get_flag) {
  KW_NEED_ARGS(1);
  const CObjectClass* object = ObjectArg(args);
  // The masked bit is turned into 1 or 0, so the script never sees the raw flag value. An unknown
  // object answers 0.
  RValue_SetReal(result, object != nullptr && (object->flags & Flag) != 0 ? 1 : 0);
}

template <uint32_t Flag>
KW_BUILTIN(F_object_set_flag) {
  KW_NEED_ARGS(2);
  CObjectClass* object = ObjectArg(args);
  const bool on = Arg_GetBool(args, 1);
  if (object == nullptr) return;
  // Only the bits of Flag change. With flags 0b101 and Flag 0b010, switching on gives 0b111 and
  // switching off again gives 0b101.
  object->flags = on ? (object->flags | Flag) : (object->flags & ~Flag);
}

KW_BUILTIN(F_object_set_collisions) {
  KW_NEED_ARGS(2);
  CObjectClass* object = ObjectArg(args);
  const bool on = Arg_GetBool(args, 1);
  // Goes through the collision tree and does not write the object directly, unlike the plain flag
  // setters above.
  if (object != nullptr) CollisionTree_SetCollisions(object, on);
}

KW_BUILTIN(F_object_get_physics) {
  KW_NEED_ARGS(1);
  const CObjectClass* object = ObjectArg(args);
  RValue_SetReal(result, object != nullptr && object->usesPhysics != 0 ? 1 : 0);
}

KW_BUILTIN(F_object_is_ancestor) {
  KW_NEED_ARGS(2);
  // The object after the ancestor: an object's valueOf is script code that may delete it.
  const int32_t ancestor = Arg_GetInt32(args, 1);
  const CObjectClass* object = ObjectArg(args);
  bool found = false;
  if (object != nullptr) {
    // Bounded by the object count, so a damaged chain cannot loop for ever.
    const CObjectClass* walk = Object_FindByIndex(object->parentIndex);
    // The walk starts at the parent, so an object is not its own ancestor. With 5 objects it takes
    // at most 6 steps (0 to 5), enough for any chain without a loop.
    for (int32_t steps = 0; walk != nullptr && steps <= Object_Count() && !found; ++steps) {
      found = walk->index == ancestor;
      walk = Object_FindByIndex(walk->parentIndex);
    }
  }
  RValue_SetReal(result, found ? 1 : 0);
}

// Takes the object out of its parent's child list but leaves parent and parentIndex as they were.
// The caller must overwrite both straight after.
void Unlink(CObjectClass* object) {
  if (object->parent != nullptr) object->parent->children.Remove(object->index);
}

// Moves an object to a new parent, or to none for a negative index. The order is: drop inherited
// events, leave the old parent's lists, relink, join the new lists, then rebuild the events and
// collision data.
KW_BUILTIN(F_object_set_parent) {
  KW_NEED_ARGS(2);
  const int32_t index = Arg_GetInt32(args, 0);
  const int32_t parent = Arg_GetInt32(args, 1);
  CObjectClass* object = Object_FindByIndex(index);
  // Making an object its own parent is ignored without an error, as is an unknown object; nothing
  // has been touched yet.
  if (index == parent || object == nullptr) return;
  object->RemoveInheritedEvents();
  if (parent < 0) {
    // Called while the old parent link still stands; after the two assignments below, the old
    // chain could no longer be reached from this object.
    object->LeaveAncestorLists();
    Unlink(object);
    object->parentIndex = -1;
    object->parent = nullptr;
  } else if (!Object_Exists(parent)) {
    Error_ReportRuntime("Setting a non-existing parent.", false);
  } else if (Object_FindByIndex(parent)->HasAncestor(index)) {
    // Example: object 3 has parent 2, and a script sets the parent of 2 to 3. Object 3 already has
    // 2 as an ancestor, so the change is refused and the old link stays.
    Error_ReportRuntime("Creating a cycle in the parent relation.", false);
  } else {
    object->LeaveAncestorLists();
    Unlink(object);
    object->parentIndex = parent;
    // Above 999999 the index is stored but the pointer stays null, so the object is not entered in
    // a child list. Code that follows parent must allow for null even when parentIndex is not
    // negative.
    object->parent = parent <= 999999 ? Object_FindByIndex(parent) : nullptr;
    if (object->parent != nullptr) object->parent->children.Insert(object->index, object);
    object->JoinAncestorLists();
  }
  // The map is made again from the parent chain as it stands now, in the error cases too; the
  // step phases walk lists built from the maps.
  Object_InheritEvents(object);
  // Must come after Object_InheritEvents, since the lists are built from the maps it has just
  // remade.
  Object_BuildEventLists();
  CollisionTree_ParentChanged(object);
}

KW_BUILTIN(F_object_add) { RValue_SetReal(result, Object_AddNew()); }

KW_BUILTIN(F_object_delete) {
  KW_NEED_ARGS(1);
  const int32_t index = Arg_GetInt32(args, 0);
  // Tested here so that a missing object raises an error and returns 0 before Object_Delete is
  // reached.
  if (!Object_Exists(index)) {
    Error_ReportRuntime("Trying to delete non-existing object.", false);
    RValue_SetReal(result, 0);
    return;
  }
  RValue_SetReal(result, Object_Delete(index) ? 1 : 0);
}

// Clearing an event keeps its code: only the event lists are rebuilt.
KW_BUILTIN(F_object_event_clear) {
  KW_NEED_ARGS(3);
  CObjectClass* object = ObjectArg(args);
  const int32_t type = Arg_GetInt32(args, 1);
  const int32_t subtype = Arg_GetInt32(args, 2);
  // An event the object merely inherits does not count: FindOwnEvent has to find it on the object
  // itself, otherwise nothing is rebuilt.
  if (object != nullptr && object->FindOwnEvent(type, subtype) != nullptr) Object_BuildEventLists();
}

KW_BUILTIN(F_object_event_add) { DebugConsole->Output("object_event_add :: deprecated function\n"); }

// object_name is a second name for object_get_name. The templates appear here once for each field
// or flag, and a flag without a row cannot be reached from script.
const BuiltinRow kRows[] = {
    {"object_exists", F_object_exists, 1},
    {"object_get_name", F_object_get_name, 1},
    {"object_name", F_object_get_name, 1},
    {"object_get_sprite", F_object_get_value<Field::kSprite>, 1},
    {"object_get_mask", F_object_get_value<Field::kMask>, 1},
    {"object_get_parent", F_object_get_value<Field::kParent>, 1},
    {"object_get_solid", F_object_get_flag<OBJECT_SOLID>, 1},
    {"object_get_visible", F_object_get_flag<OBJECT_VISIBLE>, 1},
    {"object_get_persistent", F_object_get_flag<OBJECT_PERSISTENT>, 1},
    {"object_get_physics", F_object_get_physics, 1},
    {"object_is_ancestor", F_object_is_ancestor, 2},
    {"object_set_sprite", F_object_set_value<Field::kSprite>, 2},
    {"object_set_mask", F_object_set_value<Field::kMask>, 2},
    {"object_set_solid", F_object_set_flag<OBJECT_SOLID>, 2},
    {"object_set_visible", F_object_set_flag<OBJECT_VISIBLE>, 2},
    {"object_set_persistent", F_object_set_flag<OBJECT_PERSISTENT>, 2},
    {"object_set_collisions", F_object_set_collisions, 2},
    {"object_set_parent", F_object_set_parent, 2},
    {"object_add", F_object_add, 0},
    {"object_delete", F_object_delete, 1},
    {"object_event_clear", F_object_event_clear, 3},
    {"object_event_add", F_object_event_add, 4},
};

// Object depths belong to the older format.
const BuiltinRow kOlderRows[] = {
    {"object_get_depth", F_object_get_value<Field::kDepth>, 1},
    {"object_set_depth", F_object_set_value<Field::kDepth>, 2},
};

}  // namespace

void ObjectResource_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
  // The depth pair is added after the common rows and only when the major version is below 2. In
  // newer games these two names are not registered from here.
  if (g_GameFile.header.majorVersion < 2) RegisterBuiltinRows(kOlderRows);
}
