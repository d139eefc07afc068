#pragma once
// How a compiled entry of the game comes to exist: a static registration object adds it to the
// runtime's registry under its compiled name, and to the game's own list of entries (which the
// test harness reads to build data files). The macros below write the entry function, open its
// stack-trace record and self/other for the body, and register it:
//
//   KW_EVENT(obj_persist, Other_3) {            // xyl_Object_obj_persist_Other_3 (Game End)
//     audio_emitter_free(global::sound_em);
//   }
//   KW_SCRIPT(keyboard_key_name) {              // xyl_Script_keyboard_key_name
//     Value name = ds_map_find_value(global::keyboard_key_to_name, argument[0]);
//     return name.is_undefined() ? Value("") : name;
//   }
//   KW_ROOM_CREATE(rm_1_1, 0) { ... }           // xyl_RoomCC_rm_1_1_0_Create
//   KW_GLOBAL_SCRIPT(0) { ... }                 // xyl_GlobalScript_0
#include <cstdint>

#include "game/framework/Context.h"
#include "game/framework/Value.h"
#include "runner/Code/CompiledCode.h"

namespace xyl {

class Registration {
 public:
  Registration(const char* name, CompiledEventFunction function);
  Registration(const char* name, CompiledScriptFunction function);
  Registration(const Registration&) = delete;
  Registration& operator=(const Registration&) = delete;

  const char* name() const { return name_; }
  CompiledFunctionKind kind() const { return kind_; }
  const Registration* next() const { return next_; }

 private:
  const char* name_;
  CompiledFunctionKind kind_;
  Registration* next_;
};

// Every entry of the game code, most recently registered first.
const Registration* GameCode_Entries();

// A script's arguments: `argument[0]`, `argument.count()`; an argument past the count is undefined.
// `argument.at(i)` is the script language's read by index: past the count it raises the runtime
// error "referencing argument index out of range <i>"; where that error returns, it gives argument 0
// (undefined without arguments).
class Arguments {
 public:
  Arguments(int count, RValue** values) : count_(count < 0 ? 0 : count), values_(values) {}
  Value operator[](int i) const {
    return i >= 0 && i < count_ && values_ != nullptr && values_[i] != nullptr ? Value(*values_[i]) : Value();
  }
  Value at(int i) const;
  int count() const { return count_; }

 private:
  int count_;
  RValue** values_;
};

// A script's result: the value its body returned.
inline void Script_StoreResult(RValue* result, const Value& value) {
  CompiledScript_ResetResult(result);
  RValue_Assign(result, value.raw());
}

}  // namespace xyl

#define KW_ENTRY_EVENT_(function, text)                                                         \
  static void function##_body();                                                                \
  static void function(CInstance* self, CInstance* other) {                                     \
    ::xyl::CodeScope scope(text, self, other);                                                  \
    function##_body();                                                                          \
  }                                                                                             \
  [[maybe_unused]] static const ::xyl::Registration function##_registration{text, &function}; \
  static void function##_body()

// An object's event handler: KW_EVENT(obj_persist, Create_0), KW_EVENT(obj_persist, Draw_64).
#define KW_EVENT(object, event) KW_ENTRY_EVENT_(xyl_Object_##object##_##event, "xyl_Object_" #object "_" #event)
// A room's creation code for its n-th instance with creation code.
#define KW_ROOM_CREATE(room, n) KW_ENTRY_EVENT_(xyl_RoomCC_##room##_##n##_Create, "xyl_RoomCC_" #room "_" #n "_Create")
// A global initialisation script of the game data, by its number.
#define KW_GLOBAL_SCRIPT(n) KW_ENTRY_EVENT_(xyl_GlobalScript_##n, "xyl_GlobalScript_" #n)

// A script: the body sees `argument` and returns its result (end with `return 0;` for none).
#define KW_SCRIPT(name)                                                                                    \
  static ::xyl::Value xyl_Script_##name##_body(const ::xyl::Arguments& argument);                          \
  static RValue* xyl_Script_##name(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args) { \
    ::xyl::CodeScope scope("xyl_Script_" #name, self, other);                                              \
    ::xyl::Script_StoreResult(result, xyl_Script_##name##_body(::xyl::Arguments(argc, args)));             \
    return result;                                                                                         \
  }                                                                                                        \
  [[maybe_unused]] static const ::xyl::Registration xyl_Script_##name##_registration{"xyl_Script_" #name,  \
                                                                                     &xyl_Script_##name};  \
  static ::xyl::Value xyl_Script_##name##_body([[maybe_unused]] const ::xyl::Arguments& argument)
