#pragma once
// Calling from game code: runtime built-ins by their registry index, the game's own scripts,
// event_inherited, `with` blocks, and the asset and constant names game code uses as values.
//
//   global::achievements = ds_map_create();
//   ds_list_add(global::total_enemies, 100, 19, 28);
//   if (!instance_exists(obj_Particle_Controller)) instance_create_layer(x, y, "Controllers", obj_Particle_Controller);
//
// Each call records its source line in the caller's stack-trace record. A runtime function's name
// that a script of the game data also has calls that script, as any lookup of the name finds it
// first. A built-in that the runtime does not have was reported at load ("Built-in function not
// found: ..."); calling it does nothing and gives undefined. A script that no file defines was
// reported at load too ("Compiled code not found for ..."); calling it gives 0.
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <utility>

#include "game/framework/Context.h"
#include "game/framework/Names.h"
#include "game/framework/Value.h"

namespace xyl {

// The most arguments a call from game code passes.
inline constexpr size_t kMaxCallArguments = 24;

// Every arity up to kMaxCallArguments as its own call operator, so each call can take the
// caller's source location as a last, defaulted parameter.
template <size_t>
using CallArgument = const Value&;
template <typename Target, typename Indices>
struct CallArity;
template <typename Target, size_t... I>
struct CallArity<Target, std::index_sequence<I...>> {
  Value operator()(CallArgument<I>... a, std::source_location at = std::source_location::current()) const {
    const Value* arguments[sizeof...(I) + 1] = {&a..., nullptr};
    return static_cast<const Target*>(this)->Call(arguments, static_cast<int>(sizeof...(I)),
                                                  static_cast<int>(at.line()));
  }
};
template <typename Target, typename Counts>
struct CallOperators;
template <typename Target, size_t... N>
struct CallOperators<Target, std::index_sequence<N...>> : CallArity<Target, std::make_index_sequence<N>>... {
  using CallArity<Target, std::make_index_sequence<N>>::operator()...;
};
template <typename Target>
using CallForms = CallOperators<Target, std::make_index_sequence<kMaxCallArguments + 1>>;

class BuiltinFunction : public NameUse, public CallForms<BuiltinFunction> {
 public:
  explicit BuiltinFunction(const char* name) : NameUse(name, NameKind::BuiltinFunction) {}
  Value Call(const Value* const* arguments, int count, int line) const;
  // What the name is bound to: a registry index, 100000 + a script of the game data, 500000 + an
  // extension function, or -1 while unbound or unknown.
  int32_t index() const;
};

class Script : public NameUse, public CallForms<Script> {
 public:
  // The compiled name, such as "xyl_Script_surface_safe_ini".
  explicit Script(const char* compiledName) : NameUse(compiledName, NameKind::Script) {}
  Value Call(const Value* const* arguments, int count, int line) const;

 private:
  mutable void* function_ = nullptr;
  mutable uint32_t generation_ = 0;
};

// What an asset name stands for, looked up in the loaded game data on first use after each load.
enum class AssetKind : uint8_t { Object, Room };

class Asset : public NameUse {
 public:
  Asset(const char* name, AssetKind kind) : NameUse(name, NameKind::Asset), assetKind_(kind) {}
  // The index; noone when the game data has no asset of that name (reported once per load).
  int32_t index() const {
    if (generation_ != g_LoadGeneration) [[unlikely]] Resolve();
    return index_;
  }
  operator Value() const { return Value(index()); }

 private:
  void Resolve() const;
  AssetKind assetKind_;
  mutable int32_t index_ = noone;
  mutable uint32_t generation_ = 0;
};

// A runtime constant by name (vk_escape, gp_face1, os_windows, ...).
class Constant : public NameUse {
 public:
  explicit Constant(const char* name) : NameUse(name, NameKind::Constant) {}
  const Value& get() const {
    if (generation_ != g_LoadGeneration) [[unlikely]] Resolve();
    return value_;
  }
  operator Value() const { return get(); }

 private:
  void Resolve() const;
  mutable Value value_;
  mutable uint32_t generation_ = 0;
};

// The grid accessor's read (`grid[# x, y]`), the form compiled code reads a cell in: outside the
// grid it gives undefined after the console's "reading" line, where the built-in ds_grid_get tells
// a bad position as "writing".
Value grid_read(const Value& grid, const Value& x, const Value& y,
                std::source_location at = std::source_location::current());

// Runs the parent object's handler of the running event for the same self and other.
void event_inherited(std::source_location at = std::source_location::current());

// The iteration behind `with (target) { ... }` (GameCode.h): see WithBlock.
inline WithBlock With(const Value& target, std::source_location at = std::source_location::current()) {
  return WithBlock(target.int32(), static_cast<int>(at.line()));
}

}  // namespace xyl
