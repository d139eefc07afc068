// The property enumerator behind for-in and the functions that list names: the member hash in
// its order, then the element indices, then (when asked) the prototypes' names not shadowed.
#include <string>
#include <unordered_set>

#include "runner/Code/GC.h"
#include "runner/Code/VariableNames.h"
#include "runner/Code/Variable_Global.h"
#include "runner/Javascript/JS_Object.h"
#include "runner/Platform/GlobalObjectTable.h"
#include "runner/Platform/RobinHoodMap.h"

namespace {

// Enumerators alive: their objects are kept by the collector while a loop runs.
std::unordered_set<JS_PropertyEnumerator*> g_Live;

const char* NameOfId(TBObjectBase* object, int32_t id) {
  // Outside object-reference mode the global instance names its variables from the global list.
  if (object == Variable_Global_Instance() && !GC_IsEnabled()) return NameList_Get(&Code_Variable_GlobalNames, id);
  return NameList_Get(&Code_Variable_InstanceNames, id);
}

int32_t MemberCount(TBObjectBase* object) {
  return object->memberHash != nullptr ? object->memberHash->capacity : 0;
}

// The entry at a position of the member hash (in hash order), null for an empty position.
bool MemberAt(TBObjectBase* object, int32_t position, int32_t* id, RValue** value) {
  MemberHash* hash = object->memberHash;
  if (position < 0 || position >= hash->capacity || hash->entries[position].hash == 0) return false;
  *id = hash->entries[position].key;
  *value = hash->entries[position].value;
  return true;
}

// Whether the object table still holds the walk's object where it was when the walk began: an
// instance the world deleted meanwhile (with no collector to keep it) is gone.
bool ObjectStillHeld(const JS_PropertyEnumerator* e) {
  const GlobalObjectTableRecord& table = GlobalObjectTable;
  const int32_t i = e->objectIndex;
  return e->object != nullptr && i >= 0 && i < table.capacity && table.items[i] == e->object;
}

// The object along the chain from `start` whose own property a lookup of the name finds.
TBObjectBase* Provider(TBObjectBase* start, const char* name) {
  for (TBObjectBase* p = start; p != nullptr; p = p->prototype) {
    RValue own;
    RValue_InitUnset(&own);
    JS_GetOwnProperty(p, &own, name);
    const bool found = RValue_Kind(&own) != VALUE_UNSET;
    RValue_Free(&own);
    if (found) return p;
  }
  return nullptr;
}

// The next variable of an object that keeps them in its slots, by name id; false after the last.
// Its attributes are those its own-property routine reports.
bool SlotStep(JS_PropertyEnumerator* e, std::string* name, RValue* value) {
  TBObjectBase* object = e->object;
  while (e->index < object->slotCount && object->slots != nullptr) {
    const int32_t id = e->index++;
    if (RValue_Kind(&object->slots[id]) == VALUE_UNSET) continue;
    const char* text = NameOfId(object, id);
    if (text == nullptr || *text == '\0') continue;
    name->assign(text);
    *value = object->slots[id];
    RValue own;
    RValue_InitUnset(&own);
    JS_GetOwnProperty(object, &own, text);
    if (RValue_Kind(&own) != VALUE_UNSET) value->flags = own.flags;
    RValue_Free(&own);
    return true;
  }
  return false;
}

// One raw step: a name and its value, or false when this object has no more.
bool Step(JS_PropertyEnumerator* e, std::string* name, RValue* value) {
  // Such an object's slots are its variables, and there is no element store among them.
  if (JS_NamesInSlots(e->object)) {
    if (e->state == 0 && SlotStep(e, name, value)) return true;
    e->state = 2;
    return false;
  }
  for (;;) {
    if (e->state == 0) {
      if (e->object->memberHash == nullptr || e->index >= MemberCount(e->object)) {
        e->state = e->object->slots != nullptr && e->object->slotCount >= 2 ? 1 : 2;
        e->index = 0;
        continue;
      }
      int32_t id = 0;
      RValue* cell = nullptr;
      const int32_t position = e->index++;
      if (!MemberAt(e->object, position, &id, &cell)) continue;
      const char* text = NameOfId(e->object, id);
      name->assign(text != nullptr ? text : "");
      *value = *cell;
      return true;
    }
    if (e->state == 1) {
      TBObjectBase* store = JS_ElementStore(e->object);
      if (store == nullptr || store->slotCount < 1 || e->index >= store->slotCount) {
        e->state = 2;
        if (store == nullptr || store->slotCount < 1) {
          name->clear();
          RValue_InitUnset(value);
          return true;  // the empty name, dropped by the caller
        }
        return false;
      }
      const int32_t i = e->index++;
      *name = std::to_string(i);
      *value = store->slots[i];
      return true;
    }
    return false;
  }
}

}  // namespace

JS_PropertyEnumerator* JS_PropertyEnumerator_Create(TBObjectBase* object, uint32_t mask) {
  auto* e = new JS_PropertyEnumerator();
  e->object = object;
  e->objectIndex = object != nullptr ? object->tableIndex : -1;
  e->mask = mask;
  const bool empty = object == nullptr || (object->memberHash == nullptr && object->slots == nullptr);
  e->state = empty ? 2 : 0;
  g_Live.insert(e);
  return e;
}

void JS_PropertyEnumerator_Delete(JS_PropertyEnumerator* enumerator) {
  // One enumerator per prototype of the chain: a loop, as a chain may be far deeper than the stack.
  while (enumerator != nullptr) {
    JS_PropertyEnumerator* next = enumerator->prototypeEnumerator;
    g_Live.erase(enumerator);
    delete enumerator;
    enumerator = next;
  }
}

bool JS_PropertyEnumerator_IsLive(const JS_PropertyEnumerator* enumerator) {
  return enumerator != nullptr && g_Live.count(const_cast<JS_PropertyEnumerator*>(enumerator)) != 0;
}

void JS_PropertyEnumerator_DeleteIfLive(const RValue* iterator) {
  if (RValue_Kind(iterator) != VALUE_ITERATOR) return;
  // With-block markers share the kind and carry a small id, never a live enumerator.
  auto* enumerator = static_cast<JS_PropertyEnumerator*>(iterator->ptr);
  if (JS_PropertyEnumerator_IsLive(enumerator)) JS_PropertyEnumerator_Delete(enumerator);
}

namespace {

// The walk is over: the prototypes' enumerators go, and it stays over.
bool EndWalk(JS_PropertyEnumerator* top) {
  JS_PropertyEnumerator_Delete(top->prototypeEnumerator);
  top->prototypeEnumerator = nullptr;
  top->state = 2;
  top->prototypes = false;
  return false;
}

}  // namespace

bool JS_PropertyEnumerator_Next(JS_PropertyEnumerator* top, RValue* name) {
  if (top == nullptr || top->object == nullptr) return false;
  // Each prototype has an enumerator of its own, hung from the one before it; the walk goes down
  // the chain of them in a loop, as a prototype chain may be far deeper than the stack.
  JS_PropertyEnumerator* e = top;
  // A name of any length is produced whole.
  std::string text;
  for (;;) {
    // The object went away inside the loop: the walk ends without touching it.
    if (e->objectIndex >= 0 && !ObjectStillHeld(e)) return EndWalk(top);
    RValue value;
    if (e->state == 2 || !Step(e, &text, &value)) {
      e->state = 2;
      if (!e->prototypes) return EndWalk(top);
      if (e->prototypeEnumerator == nullptr) {
        if (e->object->prototype == nullptr) return EndWalk(top);
        e->prototypeEnumerator = JS_PropertyEnumerator_Create(e->object->prototype, e->mask);
        e->prototypeEnumerator->prototypes = true;
        e->prototypeEnumerator->internalNames = e->internalNames;
        e->prototypeEnumerator->start = e->start != nullptr ? e->start : e->object;
      }
      e = e->prototypeEnumerator;
      continue;
    }
    if (text.compare(0, 2, "[[") == 0 && !e->internalNames) continue;
    if (text.empty() && RValue_Kind(&value) == VALUE_UNSET) continue;
    if (e->mask != 0 && (value.flags & e->mask) == 0) continue;
    if (RValue_Kind(&value) == VALUE_UNSET) continue;
    // A prototype's name counts only where nothing nearer the starting object shadows it: the test
    // is which object a lookup finds, since a shadowing property may hold an equal value.
    if (e->start != nullptr && Provider(e->start, text.c_str()) != e->object) continue;
    RValue_SetString(name, text.c_str());
    return true;
  }
}

void JS_VisitEnumerators(void (*visit)(TBObjectBase* object, void* context), void* context) {
  // The starting object of a prototype's walk is its first enumerator's object, visited there.
  for (JS_PropertyEnumerator* e : g_Live) {
    if (ObjectStillHeld(e)) visit(e->object, context);
  }
}
