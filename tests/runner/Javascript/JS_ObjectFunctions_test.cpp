// The Object constructor's functions, Object.prototype's methods, property assignment and
// enumeration through them, and Boolean objects.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runner/Javascript/JSTestSupport.h"

// A namespace of its own, so that the names it takes from jstest stay in this file.
namespace js_object_functions_test {

using jstest::Bool;
using jstest::Held;
using jstest::JSTest;
using jstest::Num;
using jstest::Obj;
using jstest::Str;
using ::testing::HasSubstr;

// Fixture for tests that call a built-in as a script would and look at both the answer and the
// object left behind. Its helpers turn an outcome into something simple to compare: one element
// list or one method result as a single text.
class JSObjectFunctionsTest : public JSTest {
 protected:
  // {name: value} with the given attributes.
  static void Define(TBObjectBase* o, const char* name, double value, uint32_t attributes) {
    JS_DefineNumber(o, name, value, attributes);
  }
  // The texts of an Array's elements joined with '|'.
  static std::string Elements(TBObjectBase* array) {
    // Reads the element store slot by slot instead of looking indices up, so the text follows slot
    // order. An Array without a store gives an empty string, and elements a and b give "a|b".
    std::string out;
    TBObjectBase* store = JS_ElementStore(array);
    for (int32_t i = 0; store != nullptr && i < store->slotCount; ++i) {
      Held t;
      JS_ToString(&t.v, &store->slots[i]);
      out += (i > 0 ? "|" : "") + t.Text();
    }
    return out;
  }
  // Runs the method with self as its this and gives the result converted to text, so it suits
  // methods that answer with a string, such as toString.
  std::string Text(TBObjectBase* self, const char* method, std::vector<RValue> args = {}) {
    Held h;
    CallMethod(self, method, std::move(args), &h);
    return h.Text();
  }
};

TEST_F(JSObjectFunctionsTest, CreateSetsThePrototypeAndDefinesProperties) {
  Held created;
  RValue null = jstest::Null();
  // A null argument must leave the new object with no prototype at all, not with Object.prototype
  // as its default.
  CallOn("Object", "create", {null}, &created);
  ASSERT_NE(created.Object(), nullptr);
  EXPECT_EQ(created.Object()->prototype, nullptr);

  // Three objects play separate roles: p becomes the prototype, x is the descriptor {value: 1},
  // and descriptors maps the name "x" to it. The created object should therefore read x as 1.
  TBObjectBase* p = NewObject();
  TBObjectBase* descriptors = NewObject();
  TBObjectBase* x = NewObject();
  Define(x, "value", 1, JS_ATTR_ALL);
  JS_DefineObject(descriptors, "x", x, JS_ATTR_ALL);
  Held withProps;
  CallOn("Object", "create", {Obj(p), Obj(descriptors)}, &withProps);
  ASSERT_NE(withProps.Object(), nullptr);
  EXPECT_EQ(withProps.Object()->prototype, p);
  EXPECT_EQ(GetNumber(withProps.Object(), "x"), 1.0);
  // GetNumber follows the prototype chain, so the read above would also give 1 if "x" had been
  // defined on p. The own-property read on p rules that out.
  Held own;
  JS_GetOwnProperty(p, &own.v, "x");
  EXPECT_EQ(own.Kind(), VALUE_UNSET);  // the prototype gains nothing

  Held bad;
  // A number is neither an object nor null, so it is refused as a prototype.
  CallOn("Object", "create", {Num(3)}, &bad);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
}

TEST_F(JSObjectFunctionsTest, PrototypesAndNames) {
  Held proto;
  // Object.prototype ends every standard chain. Its missing prototype is answered as a null value,
  // not as undefined.
  CallOn("Object", "getPrototypeOf", {Obj(g_JS.objectPrototype)}, &proto);
  EXPECT_EQ(proto.Kind(), VALUE_NULL);

  TBObjectBase* o = NewObject();
  Define(o, "a", 1, JS_ATTR_ALL);
  Define(o, "b", 2, JS_ATTR_ALL);
  // The built-in attributes leave out enumerable. That makes the two listings differ: keys counts
  // a and b and gives 2, while getOwnPropertyNames also counts this one and gives 3.
  Define(o, "hidden", 3, JS_ATTR_BUILTIN);
  Held keys;
  CallOn("Object", "keys", {Obj(o)}, &keys);
  EXPECT_EQ(GetNumber(keys.Object(), "length"), 2.0);
  Held names;
  CallOn("Object", "getOwnPropertyNames", {Obj(o)}, &names);
  EXPECT_EQ(GetNumber(names.Object(), "length"), 3.0);
  EXPECT_THAT(Elements(names.Object()), HasSubstr("hidden"));

  // A Boolean object's internal value is never listed.
  Held boolean;
  New("Boolean", {Bool(true)}, &boolean);
  Held boolNames;
  CallOn("Object", "getOwnPropertyNames", {boolean.v}, &boolNames);
  EXPECT_THAT(Elements(boolNames.Object()), ::testing::Not(HasSubstr("[[")));

  Held notObject;
  CallOn("Object", "keys", {Num(1)}, &notObject);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
}

TEST_F(JSObjectFunctionsTest, FreezeSealAndTheirTests) {
  TBObjectBase* o = NewObject();
  Define(o, "a", 1, JS_ATTR_ALL);
  Held answer;
  // The object is still extensible and its property writable and configurable, so the answer
  // starts at 0. This shows that the later 1 comes from freeze.
  CallOn("Object", "isFrozen", {Obj(o)}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);
  CallOn("Object", "freeze", {Obj(o)}, &answer);
  // freeze hands back the very object it was given, not a copy.
  EXPECT_EQ(answer.Object(), o);
  CallOn("Object", "isFrozen", {Obj(o)}, &answer);
  EXPECT_EQ(answer.Kind(), VALUE_BOOL);
  EXPECT_EQ(answer.v.val, 1.0);
  CallOn("Object", "isExtensible", {Obj(o)}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);
  // A frozen property can no longer be written.
  RValue two = Num(2);
  // With the last argument false, the refusal shows in the return value. The read that follows
  // confirms that the old value 1 stayed in place.
  EXPECT_FALSE(JS_Put(o, &two, "a", false));
  EXPECT_EQ(GetNumber(o, "a"), 1.0);

  // A non-enumerable writable property is not looked at by isFrozen and isSealed.
  TBObjectBase* s = NewObject();
  // MEMBER_ENUMERABLE is left out on purpose. Once extensions are prevented, nothing that the two
  // tests weigh is left, so both answer 1 although "quiet" keeps its writable and configurable
  // bits.
  Define(s, "quiet", 1, MEMBER_WRITABLE | MEMBER_CONFIGURABLE);
  CallOn("Object", "preventExtensions", {Obj(s)}, &answer);
  CallOn("Object", "isFrozen", {Obj(s)}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);
  CallOn("Object", "isSealed", {Obj(s)}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);

  // An Array (its "length" is an accessor pair) seals without a fault.
  Held array;
  New("Array", {Num(1), Num(2)}, &array);
  CallOn("Object", "seal", {array.v}, &answer);
  // Checked before isSealed runs, so that an error found here can only come from making the Array
  // or from seal itself.
  EXPECT_TRUE(LastError().empty()) << LastError();
  CallOn("Object", "isSealed", {array.v}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);
}


// A property holding undefined reads as absent to the define hook, which refuses new names once
// the object is not extensible: sealing or freezing such an object again must still succeed.
TEST_F(JSObjectFunctionsTest, SealAndFreezeOfANonExtensibleObjectWithAnUndefinedProperty) {
  // One round: first makes the object non-extensible, second works on it in that state, and test
  // is the question that must then be answered with 1.
  struct Case {
    const char* first;
    const char* second;
    const char* test;
  };
  // After seal or freeze the configurable bits are already clear when the second call starts.
  // After preventExtensions they are all still set, so the second call has to change attributes on
  // an object that accepts no new names.
  const Case cases[] = {
      {"seal", "seal", "isSealed"},
      {"seal", "freeze", "isFrozen"},
      {"freeze", "freeze", "isFrozen"},
      {"preventExtensions", "seal", "isSealed"},
      {"preventExtensions", "freeze", "isFrozen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " then " + c.second);
    TBObjectBase* o = NewObject();
    RValue undefined = jstest::Undefined();
    // "a" is the property that reads as absent to the define hook. "b" holds a number, so an
    // ordinary property goes through the same pass.
    JS_DefineValue(o, "a", &undefined, JS_ATTR_ALL);
    Define(o, "b", 1, JS_ATTR_ALL);
    Held answer;
    // Both calls must finish normally. A define refused for "a" would otherwise surface as an
    // exception, which the pending check below also looks for.
    EXPECT_EQ(CallOn("Object", c.first, {Obj(o)}, &answer), JS_DONE);
    EXPECT_EQ(CallOn("Object", c.second, {Obj(o)}, &answer), JS_DONE);
    EXPECT_FALSE(g_JSException.pending);
    EXPECT_EQ(answer.Object(), o);
    CallOn("Object", c.test, {Obj(o)}, &answer);
    EXPECT_EQ(answer.v.val, 1.0);
    Held a;
    JS_GetOwnProperty(o, &a.v, "a");
    EXPECT_EQ(a.Kind(), VALUE_UNDEFINED);
    // The value must still be undefined and its configurable bit gone. Skipping the property would
    // keep the value too, so only the attribute shows that it was processed.
    EXPECT_EQ(a.v.flags & MEMBER_CONFIGURABLE, 0u);
    JS_FinishCatch();
  }
}
TEST_F(JSObjectFunctionsTest, DefinePropertyAndDescriptors) {
  TBObjectBase* o = NewObject();
  TBObjectBase* d = NewObject();
  // JS_ATTR_ALL belongs to the descriptor's own "value" field and does not pass to the property
  // being defined. Since d has no "writable" field, "v" ends up read-only, as checked below.
  Define(d, "value", 5, JS_ATTR_ALL);
  Str name("v");
  Held answer;
  CallOn("Object", "defineProperty", {Obj(o), *name, Obj(d)}, &answer);
  EXPECT_EQ(answer.Object(), o);
  EXPECT_EQ(GetNumber(o, "v"), 5.0);
  Held descriptor;
  CallOn("Object", "getOwnPropertyDescriptor", {Obj(o), *name}, &descriptor);
  ASSERT_NE(descriptor.Object(), nullptr);
  EXPECT_EQ(GetNumber(descriptor.Object(), "value"), 5.0);
  Held writable;
  Get(descriptor.Object(), "writable", &writable);
  EXPECT_EQ(writable.Kind(), VALUE_BOOL);
  EXPECT_EQ(writable.v.val, 0.0);  // not given: attributes 0

  // "value" together with "get" is refused and nothing is defined.
  TBObjectBase* both = NewObject();
  Define(both, "value", 1, JS_ATTR_ALL);
  // The getter is a real function object, so "get" is acceptable taken alone and the refusal comes
  // from its meeting "value". Its null body is never reached, because nothing is defined.
  JS_DefineObject(both, "get", JS_NewNativeFunction(nullptr, 0), JS_ATTR_ALL);
  Str w("w");
  CallOn("Object", "defineProperty", {Obj(o), *w, Obj(both)}, &answer);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
  Held absent;
  JS_GetOwnProperty(o, &absent.v, "w");
  EXPECT_EQ(absent.Kind(), VALUE_UNSET);

  Held missing;
  Str none("none");
  // A name the object does not have is no error: the answer is undefined.
  CallOn("Object", "getOwnPropertyDescriptor", {Obj(o), *none}, &missing);
  EXPECT_EQ(missing.Kind(), VALUE_UNDEFINED);

  // defineProperties defines nothing when one descriptor is bad.
  TBObjectBase* props = NewObject();
  TBObjectBase* good = NewObject();
  Define(good, "value", 1, JS_ATTR_ALL);
  JS_DefineObject(props, "good", good, JS_ATTR_ALL);
  // The number 7 is not an object and so cannot be a descriptor. "good" must stay undefined
  // whichever of the two names is visited first, which requires every descriptor to be converted
  // before the first define.
  Define(props, "bad", 7, JS_ATTR_ALL);
  TBObjectBase* target = NewObject();
  CallOn("Object", "defineProperties", {Obj(target), Obj(props)}, &answer);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: NoMessage"));
  Held nothing;
  JS_GetOwnProperty(target, &nothing.v, "good");
  EXPECT_EQ(nothing.Kind(), VALUE_UNSET);
}

// Serves below both as a toString method and as a getter. Its text "boom" tells this exception
// apart from the "NoMessage" TypeErrors that the Object functions raise themselves.
void ObjectFunctionsThrowBoom(RValue*, CInstance*, CInstance*, int, RValue*) { JS_ThrowTypeError("boom"); }

// A property name whose conversion throws ends the function with that exception: no TypeError
// is thrown over it.
TEST_F(JSObjectFunctionsTest, ANameWhoseConversionThrowsIsPassedOn) {
  for (const char* function : {"defineProperty", "getOwnPropertyDescriptor"}) {
    TBObjectBase* o = NewObject();
    TBObjectBase* name = NewObject();
    JS_DefineMethod(name, "toString", &ObjectFunctionsThrowBoom, 0);
    TBObjectBase* d = NewObject();
    Define(d, "value", 5, JS_ATTR_ALL);
    // The counter runs on across rounds, so only the difference counts. Exactly 1 means the
    // exception from toString was the sole throw; a second TypeError on top of it would make 2.
    const uint32_t before = JS_ThrowCount();
    Held answer;
    // The third argument matters only to defineProperty; passing it to both lets one call serve
    // the whole loop.
    CallOn("Object", function, {Obj(o), Obj(name), Obj(d)}, &answer);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << function;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << function;
  }
}

// A descriptor whose read throws ends defineProperties (and create) with that exception: nothing
// is defined, and no TypeError is thrown over it.
TEST_F(JSObjectFunctionsTest, ADescriptorWhoseReadThrowsDefinesNothing) {
  for (const char* function : {"defineProperties", "create"}) {
    TBObjectBase* target = NewObject();
    TBObjectBase* properties = NewObject();
    // Here the descriptor is not malformed: fetching it from properties is what throws, before
    // there is any value to convert.
    RValue thrower = Obj(JS_NewNativeAccessor(&ObjectFunctionsThrowBoom, nullptr));
    JS_DefineValue(properties, "bad", &thrower, JS_ATTR_ALL);
    TBObjectBase* d = NewObject();
    Define(d, "value", 5, JS_ATTR_ALL);
    JS_DefineObject(properties, "good", d, JS_ATTR_ALL);
    const bool create = std::string(function) == "create";
    const uint32_t before = JS_ThrowCount();
    Held answer;
    // create takes a prototype first, where null will do, while defineProperties takes the object
    // to change.
    CallOn("Object", function, {create ? jstest::Null() : Obj(target), Obj(properties)}, &answer);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << function;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << function;
    // This is the check that counts for create, which never receives target: the object it had
    // begun must not be handed out. For defineProperties, the check of "good" on target below
    // shows that nothing was defined.
    EXPECT_EQ(answer.Kind(), VALUE_UNSET) << function;
    Held nothing;
    JS_GetOwnProperty(target, &nothing.v, "good");
    EXPECT_EQ(nothing.Kind(), VALUE_UNSET) << function;
  }
}

// The same for the prototype methods that look a name up: no answer is given over the exception.
TEST_F(JSObjectFunctionsTest, APrototypeMethodNameWhoseConversionThrowsIsPassedOn) {
  for (const char* method : {"hasOwnProperty", "propertyIsEnumerable"}) {
    TBObjectBase* o = NewObject();
    TBObjectBase* name = NewObject();
    JS_DefineMethod(name, "toString", &ObjectFunctionsThrowBoom, 0);
    const uint32_t before = JS_ThrowCount();
    Held answer;
    CallMethod(o, method, {Obj(name)}, &answer);
    EXPECT_EQ(JS_ThrowCount() - before, 1u) << method;
    // The holder is new in each round and starts unset. A method that went on after the failed
    // conversion and answered false would leave a boolean here.
    EXPECT_EQ(answer.Kind(), VALUE_UNSET) << method;
    EXPECT_THAT(TakeError(), HasSubstr("TypeError: boom")) << method;
  }
}

TEST_F(JSObjectFunctionsTest, PrototypeMethods) {
  TBObjectBase* o = NewObject();
  RValue undefined = jstest::Undefined();
  JS_DefineValue(o, "u", &undefined, JS_ATTR_ALL);
  Str u("u");
  Held answer;
  CallMethod(o, "hasOwnProperty", {*u}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);  // an undefined value counts
  CallMethod(o, "propertyIsEnumerable", {*u}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);  // but is not enumerable
  Str other("other");
  CallMethod(o, "hasOwnProperty", {*other}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);

  EXPECT_EQ(Text(o, "toString"), "[object Object]");
  Held array;
  New("Array", {}, &array);
  // toString puts the class name between "[object " and "]" just as it is stored. The standard
  // prototypes carry bracketed class names, which gives the doubled brackets here and for
  // Array.prototype below.
  EXPECT_EQ(Text(g_JS.objectPrototype, "toString"), "[object [[Object]]]");
  Held toString;
  // Arrays have a toString of their own that joins the elements, so the one from Object.prototype
  // is fetched and called with the Array as this.
  JS_Get(g_JS.objectPrototype, &toString.v, "toString");
  Held onArray;
  JS_CallFunction(array.Object(), &onArray.v, toString.Object(), 0, nullptr);
  EXPECT_EQ(onArray.Text(), "[object Array]");
  Held onPrototype;
  JS_CallFunction(g_JS.arrayPrototype, &onPrototype.v, toString.Object(), 0, nullptr);
  EXPECT_EQ(onPrototype.Text(), "[object [[Array]]]");

  CallMethod(g_JS.objectPrototype, "isPrototypeOf", {Obj(o)}, &answer);
  EXPECT_EQ(answer.v.val, 1.0);
  // The search begins at the argument's prototype, not at the argument, so an object is not its
  // own prototype.
  CallMethod(o, "isPrototypeOf", {Obj(o)}, &answer);
  EXPECT_EQ(answer.v.val, 0.0);
  CallMethod(o, "valueOf", {}, &answer);
  EXPECT_EQ(answer.Object(), o);
  EXPECT_EQ(Text(o, "toLocaleString"), "[object Object]");
}

TEST_F(JSObjectFunctionsTest, TheConstructorCalledAndConstructed) {
  struct Case {
    RValue argument;
    const char* className;
  };
  // The three numeric kinds, real, 32-bit and 64-bit, must all be wrapped as Number.
  const Case cases[] = {{Num(5), "Number"}, {jstest::Int32(5), "Number"}, {jstest::Int64(5), "Number"},
                        {Bool(true), "Boolean"}};
  for (const Case& c : cases) {
    Held called;
    // The native body is called directly, without this, to compare its call and construct forms.
    // The cast is needed because natives take a mutable argument array while the cases are const.
    JS_Object_Call(&called.v, nullptr, nullptr, 1, const_cast<RValue*>(&c.argument));
    ASSERT_NE(called.Object(), nullptr);
    EXPECT_STREQ(called.Object()->className, c.className);
    Held constructed;
    JS_Object_Construct(&constructed.v, nullptr, nullptr, 1, const_cast<RValue*>(&c.argument));
    EXPECT_STREQ(constructed.Object()->className, c.className);
  }
  Held plain;
  JS_Object_Call(&plain.v, nullptr, nullptr, 0, nullptr);
  EXPECT_STREQ(plain.Object()->className, "Object");
  TBObjectBase* o = NewObject();
  RValue ov = Obj(o);
  Held same;
  // An argument that is already an object comes back as the same object, neither wrapped nor
  // copied.
  JS_Object_Construct(&same.v, nullptr, nullptr, 1, &ov);
  EXPECT_EQ(same.Object(), o);
  // The functions carry their lengths.
  Held define;
  JS_Get(Global("Object"), &define.v, "defineProperty");
  EXPECT_EQ(GetNumber(define.Object(), "length"), 3.0);
  Held has;
  JS_Get(g_JS.objectPrototype, &has.v, "hasOwnProperty");
  EXPECT_EQ(GetNumber(has.Object(), "length"), 0.0);
  EXPECT_EQ(GetNumber(Global("Object"), "length"), 1.0);
}

TEST_F(JSObjectFunctionsTest, AssignmentGoesThroughAPrototypeSetter) {
  TBObjectBase* proto = NewObject();
  // The lambda captures nothing, so it converts to a plain native function pointer. It records the
  // assigned value under another name, "seen", because assigning "p" again would lead back into
  // the setter.
  TBObjectBase* accessor = JS_NewNativeAccessor(nullptr, [](RValue*, CInstance* self, CInstance*, int, RValue* args) {
    JS_DefineValue(reinterpret_cast<TBObjectBase*>(self), "seen", &args[0], JS_ATTR_ALL);
  });
  JS_SetPropertyDirect(proto, "p", accessor, JS_ATTR_ALL);
  TBObjectBase* o = NewObject();
  o->prototype = proto;
  RValue nine = Num(9);
  JS_Put(o, &nine, "p", false);
  EXPECT_EQ(GetNumber(o, "seen"), 9.0);
  // An own "p" would mean that the put had shadowed the inherited setter instead of running it.
  Held own;
  JS_GetOwnProperty(o, &own.v, "p");
  EXPECT_EQ(own.Kind(), VALUE_UNSET);
}

TEST_F(JSObjectFunctionsTest, BooleanObjects) {
  Str falseText("false");
  Held called;
  JS_Get(global_, &called.v, "Boolean");
  Held fromText;
  // Called as a function, Boolean gives a plain boolean and not an object. The text "false"
  // converts to true because only its length matters.
  JS_CallFunction(nullptr, &fromText.v, called.Object(), 1, &falseText);
  EXPECT_EQ(fromText.Kind(), VALUE_BOOL);
  EXPECT_EQ(fromText.v.val, 1.0);  // a non-empty string
  Held none;
  JS_CallFunction(nullptr, &none.v, called.Object(), 0, nullptr);
  EXPECT_EQ(none.v.val, 0.0);

  Held zero;
  New("Boolean", {Num(0)}, &zero);
  Held value;
  CallMethod(zero.Object(), "valueOf", {}, &value);
  EXPECT_EQ(value.Kind(), VALUE_BOOL);
  EXPECT_EQ(value.v.val, 0.0);
  EXPECT_TRUE(JS_ToBoolean(&zero.v));  // the object itself is true
  Held text;
  CallMethod(zero.Object(), "toString", {}, &text);
  EXPECT_EQ(text.Text(), "false");

  Held onPlain;
  Held toString;
  JS_Get(g_JS.booleanPrototype, &toString.v, "toString");
  // The method is taken off Boolean.prototype and run on a plain object, which has no internal
  // boolean to read, so it must throw instead of answering.
  JS_CallFunction(NewObject(), &onPlain.v, toString.Object(), 0, nullptr);
  EXPECT_THAT(TakeError(), HasSubstr("TypeError: Boolean.toString : object is not a Boolean"));

  // The internal value stays out of for-in.
  JS_PropertyEnumerator* e = JS_PropertyEnumerator_Create(zero.Object(), MEMBER_ENUMERABLE);
  // The walk goes on along the prototypes as for-in does, so their internal names would be caught
  // as well.
  e->prototypes = true;
  Held name;
  while (JS_PropertyEnumerator_Next(e, &name.v)) EXPECT_THAT(name.Text(), ::testing::Not(HasSubstr("[[")));
  JS_PropertyEnumerator_Delete(e);
}


// Descriptors read through getters that run the collector: the object create is making and every
// value an earlier getter handed over are held only by the call until they are defined.
void ObjectFunctionsCollectThenFreshDescriptor(RValue* result, CInstance*, CInstance*, int, RValue*) {
  // Collecting comes first, so whatever an earlier getter returned must survive on the references
  // held by the running call. The value and descriptor made next are new each time and are
  // reachable only through the result.
  GC_CollectAll();
  TBObjectBase* value = JS_AllocObject(0);
  JS_InitStandardObject(value);
  JS_DefineNumber(value, "n", 5, JS_ATTR_ALL);
  TBObjectBase* descriptor = JS_AllocObject(0);
  JS_InitStandardObject(descriptor);
  JS_DefineObject(descriptor, "value", value, JS_ATTR_ALL);
  RValue_SetObject(result, descriptor);
}
TEST_F(JSObjectFunctionsTest, DescriptorsReadThroughCollectingGettersStayWhole) {
  for (const char* function : {"defineProperties", "create"}) {
    const bool create = std::string(function) == "create";
    TBObjectBase* target = NewObject();
    TBObjectBase* properties = NewObject();
    // Two names are needed: when the second getter collects, the descriptor from the first has
    // been read but its value is not yet defined on any object.
    for (const char* name : {"a", "b"}) {
      RValue getter = Obj(JS_NewNativeAccessor(&ObjectFunctionsCollectThenFreshDescriptor, nullptr));
      JS_DefineValue(properties, name, &getter, JS_ATTR_ALL);
    }
    // Looked up first: with the collector on, the global names are reached another way.
    TBObjectBase* object = Global("Object");
    Held method;
    JS_Get(object, &method.v, function);
    // Enabled only after the setup, since the objects above are held by bare local pointers that a
    // collection would not know about.
    GC_SetEnabled(true);
    GC_Start(global_);
    {
      // Only the two inputs are rooted here. The object that create is making is left out, so
      // keeping it alive is up to the call under test.
      RValue roots[2] = {Obj(target), Obj(properties)};
      GC_RootValuesScope rooted(roots, 2);
      Held answer;
      RValue args[2] = {create ? jstest::Null() : Obj(target), Obj(properties)};
      JS_CallFunction(object, &answer.v, method.Object(), 2, args);
      for (const char* name : {"a", "b"}) {
        Held value;
        JS_Get(answer.Object(), &value.v, name);
        // Reads through to the inner object the getter made. It gives 5 only if that object
        // outlived the collections and was attached under the right name.
        EXPECT_EQ(GetNumber(value.Object(), "n"), 5.0) << function << " " << name;
      }
    }
    // Switched off again before the next round builds its objects and looks up the global names.
    GC_SetEnabled(false);
    EXPECT_TRUE(LastError().empty()) << function << ": " << LastError();
  }
}

}  // namespace js_object_functions_test
