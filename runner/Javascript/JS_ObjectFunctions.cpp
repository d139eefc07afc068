// The Object constructor called and constructed, its functions (getPrototypeOf, keys, create,
// defineProperty, seal, freeze and the rest) and the methods of Object.prototype.
#include <string>
#include <vector>

#include "runner/Code/GC.h"
#include "runner/Javascript/JS_Standard.h"

namespace {

bool IsNullOrUndefined(const RValue* v) {
  const uint32_t kind = RValue_Kind(v);
  return kind == VALUE_UNDEFINED || kind == VALUE_NULL || kind == VALUE_UNSET;
}

// Argument 1 as an object, or a TypeError "NoMessage" (null answered).
TBObjectBase* ObjectArgument(int argc, RValue* args) {
  TBObjectBase* object = JS_AsObject(JS_Arg(argc, args, 0));
  if (object == nullptr) JS_ThrowTypeError("NoMessage");
  return object;
}

void SetObject(RValue* result, TBObjectBase* object) {
  RValue_Free(result);
  RValue_SetObject(result, object);
}

// The own names of an object (no prototype walk, internal names left out).
std::vector<std::string> OwnNames(TBObjectBase* object, uint32_t mask) {
  std::vector<std::string> names;
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(object, mask);
  JS_Temp name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) names.emplace_back(name.Text());
  JS_PropertyEnumerator_Delete(e);
  return names;
}

void NamesArray(RValue* result, TBObjectBase* object, uint32_t mask) {
  const std::vector<std::string> names = OwnNames(object, mask);
  JS_Temp array;
  JS_NewArrayObject(&array.v, static_cast<int32_t>(names.size()));
  for (const std::string& n : names) {
    JS_Temp text;
    RValue_CreateString(&text.v, n.c_str());
    JS_Array_Append(array.v.pObject, &text.v, JS_ATTR_ALL);
  }
  RValue_Free(result);
  RValue_CopyConstruct(result, &array.v);
}

// The descriptors Object.defineProperties builds before it defines anything, one per name (unset
// for a name with no value). Later getters run script code: what the earlier ones gave, fresh
// objects among it, is held only here, so the list is kept from the collector.
class DescriptorList {
 public:
  explicit DescriptorList(size_t count) : values_(count), roots_(Init(values_), static_cast<int32_t>(count)) {}
  ~DescriptorList() {
    for (RValue& v : values_) RValue_Free(&v);
  }
  DescriptorList(const DescriptorList&) = delete;
  DescriptorList& operator=(const DescriptorList&) = delete;
  RValue* At(size_t i) { return &values_[i]; }

 private:
  static const RValue* Init(std::vector<RValue>& values) {
    for (RValue& v : values) RValue_InitUnset(&v);
    return values.data();
  }
  std::vector<RValue> values_;
  GC_RootValuesScope roots_;
};

// Defines Properties' own enumerable properties on O; false when something was thrown.
bool DefineProperties(TBObjectBase* object, const RValue* properties) {
  JS_Temp converted;
  if (JS_ToObjectStub(&converted.v, properties) != JS_DONE) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  TBObjectBase* source = JS_AsObject(&converted.v);
  const std::vector<std::string> names = OwnNames(source, MEMBER_ENUMERABLE);
  DescriptorList list(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    JS_Temp value;
    const uint32_t throwsBefore = JS_ThrowCount();
    JS_Get(source, &value.v, names[i].c_str());
    // A getter that threw ends the call before anything is defined: its exception goes on alone.
    if (JS_ThrewSince(throwsBefore)) return false;
    if (RValue_Kind(&value.v) == VALUE_UNSET) continue;
    if (JS_ToPropertyDescriptor(list.At(i), &value.v) != 0) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (RValue_Kind(list.At(i)) == VALUE_UNSET) continue;
    if (JS_DefineOwnProperty(object, names[i].c_str(), list.At(i), true) == 2) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  return true;
}

// seal and freeze: every own property loses the bits in `clear`; false when a TypeError was thrown.
bool Restrict(TBObjectBase* object, uint32_t clear) {
  for (const std::string& name : OwnNames(object, 0)) {
    JS_Temp property;
    JS_GetOwnProperty(object, &property.v, name.c_str());
    if (RValue_Kind(&property.v) == VALUE_UNSET) continue;
    if (JS_IsAccessorValue(&property.v)) {
      // Redefining an accessor pair with itself is refused by the default hook as a fault; its
      // attributes are narrowed in place instead.
      if (RValue* cell = JS_PropertyCell(object, name.c_str(), false)) cell->flags &= ~clear;
      continue;
    }
    // The elements of an Array live in its element store, not among its members.
    uint32_t index = 0;
    TBObjectBase* store = JS_ElementStore(object);
    if (store != nullptr && (JS_ClassIs(object, "Array") || JS_ClassIs(object, "Arguments")) &&
        JS_IsIndexName(name.c_str(), false, &index) && index < static_cast<uint32_t>(store->slotCount)) {
      store->slots[index].flags &= ~clear;
      continue;
    }
    // The define hook takes a property holding undefined for an absent one, and refuses it once
    // the object is not extensible: its attributes are narrowed in place as well.
    if (RValue_Kind(&property.v) == VALUE_UNDEFINED) {
      if (RValue* cell = JS_PropertyCell(object, name.c_str(), false)) cell->flags &= ~clear;
      continue;
    }
    property.v.flags &= ~clear;
    if (JS_DefaultDefineOwnProperty(object, name.c_str(), &property.v, true) == 2) {
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  object->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  return true;
}

// isSealed and isFrozen: false when an enumerable own property keeps one of the bits.
bool Restricted(TBObjectBase* object, bool frozen) {
  for (const std::string& name : OwnNames(object, MEMBER_ENUMERABLE)) {
    JS_Temp property;
    JS_GetOwnProperty(object, &property.v, name.c_str());
    if ((property.v.flags & MEMBER_CONFIGURABLE) != 0) return false;
    if (frozen && !JS_IsAccessorValue(&property.v) && (property.v.flags & MEMBER_WRITABLE) != 0) return false;
  }
  return !object->IsExtensible();
}

// ---- the constructor's functions ------------------------------------------------------------

void GetPrototypeOf(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object == nullptr) return;
  if (object->prototype != nullptr) {
    SetObject(result, object->prototype);
  } else {
    JS_SetNull(result);
  }
}

void GetOwnPropertyDescriptor(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object == nullptr) return;
  std::string name;
  const int32_t converted = JS_ToText(JS_Arg(argc, args, 1), &name);
  if (converted == JS_EXCEPTION) return;
  if (converted != JS_DONE) {
    JS_ThrowTypeError("Could not convert property name to a string");
    return;
  }
  JS_Temp property;
  JS_GetOwnProperty(object, &property.v, name.c_str());
  RValue_Free(result);
  RValue_InitUnset(result);
  JS_FromPropertyDescriptor(result, &property.v);
}

void GetOwnPropertyNames(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (TBObjectBase* object = ObjectArgument(argc, args)) NamesArray(result, object, 0);
}

void Keys(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (TBObjectBase* object = ObjectArgument(argc, args)) NamesArray(result, object, MEMBER_ENUMERABLE);
}

void Create(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  const RValue* o = JS_Arg(argc, args, 0);
  TBObjectBase* prototype = JS_AsObject(o);
  if (prototype == nullptr && RValue_Kind(o) != VALUE_NULL) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_Temp created;
  JS_NewPlainObject(&created.v);
  // The descriptors' getters run script code: the new object must outlive a collection.
  GC_RootValuesScope roots(&created.v, 1);
  TBObjectBase* object = created.v.pObject;
  object->prototype = prototype;
  if (prototype != nullptr) GC_WriteBarrier(object, prototype);
  const RValue* properties = JS_Arg(argc, args, 1);
  if (RValue_Kind(properties) != VALUE_UNDEFINED && !DefineProperties(object, properties)) return;
  SetObject(result, object);
}

void DefineProperty(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object == nullptr) return;
  JS_Temp name;
  // A conversion that threw passes its exception on; only a plain failure becomes a TypeError.
  const int32_t converted = JS_ToString(&name.v, JS_Arg(argc, args, 1));
  if (converted == JS_EXCEPTION) return;
  if (converted != JS_DONE) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_Temp descriptor;
  if (JS_ToPropertyDescriptor(&descriptor.v, JS_Arg(argc, args, 2)) != 0) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  if (JS_DefineOwnPropertyByValue(object, &name.v, &descriptor.v, true) == 2) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  SetObject(result, object);
}

void DefinePropertiesFunction(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object == nullptr) return;
  if (DefineProperties(object, JS_Arg(argc, args, 1))) SetObject(result, object);
}

void Seal(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object != nullptr && Restrict(object, MEMBER_CONFIGURABLE)) SetObject(result, object);
}

void Freeze(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object != nullptr && Restrict(object, MEMBER_CONFIGURABLE | MEMBER_WRITABLE)) SetObject(result, object);
}

void PreventExtensions(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = ObjectArgument(argc, args);
  if (object == nullptr) return;
  object->flags &= ~OBJECT_FLAG_EXTENSIBLE;
  SetObject(result, object);
}

void IsSealed(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (TBObjectBase* object = ObjectArgument(argc, args)) RValue_SetBool(result, Restricted(object, false));
}

void IsFrozen(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (TBObjectBase* object = ObjectArgument(argc, args)) RValue_SetBool(result, Restricted(object, true));
}

void IsExtensible(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  if (TBObjectBase* object = ObjectArgument(argc, args)) RValue_SetBool(result, object->IsExtensible());
}

// ---- Object.prototype -----------------------------------------------------------------------

void ToStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  const char* cls = object->className != nullptr ? object->className : "";
  JS_SetText(result, std::string("[object ") + cls + "]");
}

void ToLocaleStringMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  TBObjectBase* object = JS_ThisObject(self);
  JS_Temp method;
  JS_GetProperty(object, &method.v, "toString");
  if (!JS_IsCallable(&method.v)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_CallFunction(object, result, method.v.pObject, 0, nullptr);
}

void ValueOfMethod(RValue* result, CInstance* self, CInstance*, int, RValue*) {
  SetObject(result, JS_ThisObject(self));
}

// The own property named by argument 1 through the hook chain; the name's conversion answer (no
// property read unless it is JS_DONE).
int32_t OwnPropertyOf(TBObjectBase* object, int argc, RValue* args, RValue* out) {
  std::string name;
  const int32_t converted = JS_ToText(JS_Arg(argc, args, 0), &name);
  if (converted == JS_DONE) JS_GetOwnProperty(object, out, name.c_str());
  return converted;
}

void HasOwnProperty(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  JS_Temp property;
  const int32_t converted = OwnPropertyOf(JS_ThisObject(self), argc, args, &property.v);
  // A conversion that threw passes its exception on, with no answer.
  if (converted == JS_EXCEPTION) return;
  const bool named = converted == JS_DONE;
  RValue_SetBool(result, named && RValue_Kind(&property.v) != VALUE_UNSET);
}

void IsPrototypeOf(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  TBObjectBase* object = JS_ThisObject(self);
  bool found = false;
  if (TBObjectBase* v = JS_AsObject(JS_Arg(argc, args, 0))) {
    for (TBObjectBase* p = v->prototype; p != nullptr && !found; p = p->prototype) found = p == object;
  }
  RValue_SetBool(result, found);
}

void PropertyIsEnumerable(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
  JS_Temp property;
  const int32_t converted = OwnPropertyOf(JS_ThisObject(self), argc, args, &property.v);
  if (converted == JS_EXCEPTION) return;
  const bool named = converted == JS_DONE;
  const uint32_t kind = RValue_Kind(&property.v);
  RValue_SetBool(result, named && kind != VALUE_UNSET && kind != VALUE_UNDEFINED &&
                             (property.v.flags & MEMBER_ENUMERABLE) != 0);
}

}  // namespace

void JS_Object_Call(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
  const RValue* value = JS_Arg(argc, args, 0);
  if (!IsNullOrUndefined(value)) {
    if (JS_Object_CallToObject(result, reinterpret_cast<TBObjectBase*>(self), reinterpret_cast<TBObjectBase*>(other),
                               argc, value) == JS_FAILED) {
      JS_ThrowTypeError("NoMessage");
    }
    return;
  }
  RValue_Free(result);
  JS_NewPlainObject(result);
}

void JS_Object_Construct(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
  const RValue* value = JS_Arg(argc, args, 0);
  switch (RValue_Kind(value)) {
    case VALUE_REAL:
    case VALUE_STRING:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
      if (F_JS_ToObject(result, value) != JS_DONE) JS_ThrowTypeError("Could not convert argument to new Object");
      return;
    case VALUE_OBJECT:
      if (value->pObject != nullptr) {
        RValue_Assign(result, value);
        return;
      }
      break;
    default: break;
  }
  RValue_Free(result);
  JS_NewPlainObject(result);
}

void JS_Object_AddPrototypeMethods(TBObjectBase* prototype) {
  JS_DefineMethod(prototype, "toString", &ToStringMethod, 0);
  JS_DefineMethod(prototype, "toLocaleString", &ToLocaleStringMethod, 0);
  JS_DefineMethod(prototype, "valueOf", &ValueOfMethod, 0);
  JS_DefineMethod(prototype, "hasOwnProperty", &HasOwnProperty, 0);
  JS_DefineMethod(prototype, "isPrototypeOf", &IsPrototypeOf, 0);
  JS_DefineMethod(prototype, "propertyIsEnumerable", &PropertyIsEnumerable, 0);
}

void JS_Object_AddConstructorFunctions(TBObjectBase* constructor) {
  JS_DefineMethod(constructor, "getPrototypeOf", &GetPrototypeOf, 1);
  JS_DefineMethod(constructor, "getOwnPropertyDescriptor", &GetOwnPropertyDescriptor, 2);
  JS_DefineMethod(constructor, "getOwnPropertyNames", &GetOwnPropertyNames, 1);
  JS_DefineMethod(constructor, "create", &Create, 2);
  JS_DefineMethod(constructor, "defineProperty", &DefineProperty, 3);
  JS_DefineMethod(constructor, "defineProperties", &DefinePropertiesFunction, 2);
  JS_DefineMethod(constructor, "seal", &Seal, 1);
  JS_DefineMethod(constructor, "freeze", &Freeze, 1);
  JS_DefineMethod(constructor, "preventExtensions", &PreventExtensions, 1);
  JS_DefineMethod(constructor, "isSealed", &IsSealed, 1);
  JS_DefineMethod(constructor, "isFrozen", &IsFrozen, 1);
  JS_DefineMethod(constructor, "isExtensible", &IsExtensible, 1);
  JS_DefineMethod(constructor, "keys", &Keys, 1);
}
