/*
 * Turns a target number into instances, then reads, writes or names through them. The get and set
 * functions share one walk, which picks the room's active list, the id map or an object's instance
 * list by the number's range, and the visitor's return value says whether to go on. Reads stop at
 * the first alive instance; writes continue over every match. The Visit functions skip that
 * filtering and hand out list entries as they stand, so dead ones reach the callback too.
 */
#include "runner/Run/Run_Targets.h"

#include "runner/Code/Error.h"
#include "runner/Code/RValue.h"
#include "runner/Code/Variable_Registry.h"
#include "runner/Code/WithIterator.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Room/CRoom.h"

namespace {

CInstance* FirstActive() { return CurrentRoom != nullptr ? CurrentRoom->active.first : nullptr; }

// The instance's object is the target or descends from it.
bool MatchesWithAncestors(const CInstance* instance, int32_t target) {
  // Comparing the index first lets an instance with a null object pointer still match its own
  // object.
  if (instance->object_index == target) return true;
  return instance->object != nullptr && instance->object->HasAncestor(target);
}

// Visits the alive instances a target names, in order; visit returns false to stop. Pending
// lists are matched with ancestors or on the instance's own object index only.
template <typename Visit>
void Walk(int32_t target, bool pendingWithAncestors, bool includeActivationList, Visit visit) {
  if (target == VARIABLE_TARGET_ALL) {
    for (CInstance* i = FirstActive(); i != nullptr;) {
      // Taken before the visit, so a visitor that unlinks this instance does not cut the walk
      // short.
      CInstance* following = i->next;
      if (i->Alive() && !visit(i)) return;
      i = following;
    }
    return;
  }
  // Past this line a target is either an instance id or, from 0 to kInstanceIdBase - 1, an object
  // index.
  if (target < 0) return;
  if (target >= kInstanceIdBase) {
    CInstance* instance = InstanceIdMap_Find(target);
    // A deactivated instance is reached through its id.
    if (instance != nullptr && !instance->HasFlag(INSTANCE_DEAD)) visit(instance);
    return;
  }
  // An unknown object index does not end the walk: the pending lists below are still searched.
  if (CObjectClass* object = Object_FindByIndex(target)) {
    for (ObjectInstanceNode* node = object->allInstances.first; node != nullptr && node->instance != nullptr;) {
      ObjectInstanceNode* following = node->next;
      if (node->instance->Alive() && !visit(node->instance)) return;
      node = following;
    }
  }
  // Returns false only when the visitor asked to stop, which also keeps the next list from being
  // searched. An instance held by several lists is visited once for each.
  auto pending = [&](const InstancePendingList& list) {
    for (int32_t k = 0; k < list.count; ++k) {
      CInstance* instance = list.items[k];
      if (instance == nullptr || !instance->Alive()) continue;
      // If object 7 descends from object 3, a pending instance of 7 matches target 3 only with
      // pendingWithAncestors set.
      const bool match = pendingWithAncestors ? MatchesWithAncestors(instance, target) : instance->object_index == target;
      if (match && !visit(instance)) return false;
    }
    return true;
  };
  if (!pending(InstanceReRegistrationList)) return;
  if (includeActivationList) pending(InstanceActivationList);
}

// An object without a slot array gets the variable through GetOrCreateVarDirect; callers test the
// result for null.
RValue* SlotOf(CInstance* instance, int32_t slot) {
  TBObjectBase* object = Variable_InstanceObject(instance);
  return object->slots != nullptr ? object->GetSlot(slot) : object->GetOrCreateVarDirect(slot);
}

void VisitPending(const InstancePendingList& list, WithVisitor visit, void* context) {
  for (int32_t k = 0; k < list.count; ++k) visit(list.items[k], context);
}

}  // namespace

uint32_t VariableTargets_InstanceFlags(CInstance* instance) { return instance->instanceFlags; }
// Error texts name the object of a failed read's self or other, which may be the global object or
// a plain object: those have no object.
int32_t VariableTargets_ObjectIndex(CInstance* instance) {
  return Variable_IsInstance(instance) ? instance->object_index : -1;
}
void VariableTargets_VisitRoomActive(WithVisitor visit, void* context) {
  // Unlike in Walk, the next link is read after the visit, so the visitor must leave the instance
  // allocated and linked.
  for (CInstance* i = FirstActive(); i != nullptr; i = i->next) visit(i, context);
}
void VariableTargets_VisitObjectInstances(int32_t target, WithVisitor visit, void* context) {
  CObjectClass* object = Object_FindByIndex(target);
  if (object == nullptr) return;
  for (ObjectInstanceNode* node = object->allInstances.first; node != nullptr && node->instance != nullptr;
       node = node->next) {
    visit(node->instance, context);
  }
}
void VariableTargets_VisitReRegistrations(WithVisitor visit, void* context) {
  VisitPending(InstanceReRegistrationList, visit, context);
}
void VariableTargets_VisitActivationChanges(WithVisitor visit, void* context) {
  VisitPending(InstanceActivationList, visit, context);
}

bool VariableTargets_GetFromTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* result) {
  // Cleared first, so that a false result with the flag at 1 means no instance was found, while a
  // failed read of the variable does not set it here.
  TargetNotFound = 0;
  CInstance* found = nullptr;
  Walk(target, true, true, [&](CInstance* i) {
    found = i;
    return false;
  });
  if (found == nullptr) {
    TargetNotFound = 1;
    return false;
  }
  return Variable_GetValue(found, index, arrayIndex, result);
}

bool VariableTargets_SetOnTarget(int32_t target, int32_t index, int32_t arrayIndex, RValue* value) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return false;
  bool result = false;
  bool wrote = false;
  Walk(target, true, true, [&](CInstance* i) {
    // Each write overwrites the result, so the return value is that of the last instance visited.
    result = Variable_SetValue(i, index, arrayIndex, value);
    wrote = true;
    return true;
  });
  if (!wrote) {
    if (target == VARIABLE_TARGET_ALL || target >= kInstanceIdBase) {
      VM_Error("Unable to find any instance for object index '%d'", target);
    } else {
      CObjectClass* object = Object_FindByIndex(target);
      VM_Error("Unable to find any instance for object index '%d' name '%s'", target,
               object != nullptr && object->name != nullptr ? object->name : "(null)");
    }
  }
  return result;
}

bool VariableTargets_GetSlotFromTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result) {
  CInstance* found = nullptr;
  // Here a pending instance counts only under its own object index, and finding none leaves
  // TargetNotFound as it was.
  Walk(target, false, true, [&](CInstance* i) {
    found = i;
    return false;
  });
  if (found == nullptr) return false;
  RValue* cell = SlotOf(found, slot);
  if (cell == nullptr) return false;
  RValue_GetIndexed(result, cell, arrayIndex);
  return true;
}

bool VariableTargets_SetSlotOnTarget(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value) {
  if (target < 0 && target != VARIABLE_TARGET_ALL) return false;
  // Instances waiting only in the activation list are not written. Reaching no instance still
  // returns true, with no error raised.
  Walk(target, false, false, [&](CInstance* i) {
    if (RValue* cell = SlotOf(i, slot)) RValue_SetIndexed(cell, value, arrayIndex);
    return true;
  });
  return true;
}

const char* VariableTargets_ObjectName(int32_t target) {
  if (target == VARIABLE_TARGET_ALL) {
    for (CInstance* i = FirstActive(); i != nullptr; i = i->next) {
      if (i->Alive()) return Object_GetName(i->object_index);
    }
    // Only an all target without an alive instance sets the flag; an id that is not found just
    // gives the placeholder.
    TargetNotFound = 1;
    return "<unknown_object>";
  }
  // An object index is named directly, whether or not it has instances.
  if (target >= 0 && target < kInstanceIdBase) return Object_GetName(target);
  if (target >= kInstanceIdBase) {
    CInstance* instance = InstanceIdMap_Find(target);
    if (instance != nullptr && !instance->HasFlag(INSTANCE_DEAD)) return Object_GetName(instance->object_index);
  }
  return "<unknown_object>";
}
