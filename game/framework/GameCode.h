#pragma once
// The one header a file of game code includes. Such a file declares, near its top, the names it
// uses, each kind with its own line, and then defines its handlers (see Registration.h):
//
//   namespace xyl {
//   KW_GLOBALS(achievements, total_enemies);            // global::achievements, ...
//   KW_INSTANCE_VARS(stored_language_index);            // variables of self
//   KW_BUILTIN_VARS(x, y, os_type);                     // the runtime's variables
//   KW_FUNCTIONS(ds_map_create, ds_map_add);            // the runtime's built-in functions
//   KW_SCRIPTS(surface_safe_ini);                       // the game's scripts
//   KW_OBJECTS(obj_Particle_Controller);                // object indices
//   KW_CONSTANTS(gp_face1, gp_face2);                   // runtime constants
//
//   KW_EVENT(obj_persist, Other_3) { ... }
//   }  // namespace xyl
//
// Inside handlers, `with (target) { ... }` is the script language's with block (a loop: `break`
// leaves it); Self() and Other() are the running instances.
//
// The declarations have internal linkage, so two files may declare the same names.
#include "game/framework/Calls.h"
#include "game/framework/Context.h"
#include "game/framework/Registration.h"
#include "game/framework/Value.h"
#include "game/framework/Variables.h"

// ---- applying a macro to each name of a list (up to 256 names) -----------------------------
#define KW_PARENS_ ()
#define KW_EXPAND_(...) KW_EXPAND4_(KW_EXPAND4_(KW_EXPAND4_(KW_EXPAND4_(__VA_ARGS__))))
#define KW_EXPAND4_(...) KW_EXPAND3_(KW_EXPAND3_(KW_EXPAND3_(KW_EXPAND3_(__VA_ARGS__))))
#define KW_EXPAND3_(...) KW_EXPAND2_(KW_EXPAND2_(KW_EXPAND2_(KW_EXPAND2_(__VA_ARGS__))))
#define KW_EXPAND2_(...) KW_EXPAND1_(KW_EXPAND1_(KW_EXPAND1_(KW_EXPAND1_(__VA_ARGS__))))
#define KW_EXPAND1_(...) __VA_ARGS__
#define KW_FOR_EACH_(macro, ...) __VA_OPT__(KW_EXPAND_(KW_FOR_EACH_STEP_(macro, __VA_ARGS__)))
#define KW_FOR_EACH_STEP_(macro, first, ...) macro(first) __VA_OPT__(KW_FOR_EACH_AGAIN_ KW_PARENS_(macro, __VA_ARGS__))
#define KW_FOR_EACH_AGAIN_() KW_FOR_EACH_STEP_

// ---- declarations ----------------------------------------------------------------------------
#define KW_DECLARE_GLOBAL_(name) [[maybe_unused]] ::xyl::GlobalVariable name{#name};
#define KW_DECLARE_INSTANCE_(name) [[maybe_unused]] ::xyl::InstanceVariable name{#name};
#define KW_DECLARE_BUILTIN_VAR_(name) [[maybe_unused]] ::xyl::BuiltinVariable name{#name};
#define KW_DECLARE_FUNCTION_(name) [[maybe_unused]] ::xyl::BuiltinFunction name{#name};
#define KW_DECLARE_SCRIPT_(name) [[maybe_unused]] ::xyl::Script name{"xyl_Script_" #name};
#define KW_DECLARE_OBJECT_(name) [[maybe_unused]] ::xyl::Asset name{#name, ::xyl::AssetKind::Object};
#define KW_DECLARE_ROOM_(name) [[maybe_unused]] ::xyl::Asset name{#name, ::xyl::AssetKind::Room};
#define KW_DECLARE_CONSTANT_(name) [[maybe_unused]] ::xyl::Constant name{#name};

// Globals, used as global::name.
#define KW_GLOBALS(...) \
  namespace {           \
  namespace global {    \
  KW_FOR_EACH_(KW_DECLARE_GLOBAL_, __VA_ARGS__)  \
  }                     \
  }                     \
  static_assert(true)
#define KW_INSTANCE_VARS(...) namespace { KW_FOR_EACH_(KW_DECLARE_INSTANCE_, __VA_ARGS__) } static_assert(true)
#define KW_BUILTIN_VARS(...) namespace { KW_FOR_EACH_(KW_DECLARE_BUILTIN_VAR_, __VA_ARGS__) } static_assert(true)
#define KW_FUNCTIONS(...) namespace { KW_FOR_EACH_(KW_DECLARE_FUNCTION_, __VA_ARGS__) } static_assert(true)
#define KW_SCRIPTS(...) namespace { KW_FOR_EACH_(KW_DECLARE_SCRIPT_, __VA_ARGS__) } static_assert(true)
#define KW_OBJECTS(...) namespace { KW_FOR_EACH_(KW_DECLARE_OBJECT_, __VA_ARGS__) } static_assert(true)
#define KW_ROOMS(...) namespace { KW_FOR_EACH_(KW_DECLARE_ROOM_, __VA_ARGS__) } static_assert(true)
#define KW_CONSTANTS(...) namespace { KW_FOR_EACH_(KW_DECLARE_CONSTANT_, __VA_ARGS__) } static_assert(true)
// A name that is a C++ keyword gets another name in game code: KW_FUNCTION_AS(bool_, bool).
#define KW_FUNCTION_AS(cppName, name) \
  namespace { [[maybe_unused]] ::xyl::BuiltinFunction cppName{#name}; } static_assert(true)
#define KW_GLOBAL_AS(cppName, name) \
  namespace { namespace global { [[maybe_unused]] ::xyl::GlobalVariable cppName{#name}; } } static_assert(true)
#define KW_INSTANCE_VAR_AS(cppName, name) \
  namespace { [[maybe_unused]] ::xyl::InstanceVariable cppName{#name}; } static_assert(true)

// The script language's with block. Game code only: this header is included by game files alone.
#define with(target) for ([[maybe_unused]] CInstance * xyl_with_instance_ : ::xyl::With(target))
