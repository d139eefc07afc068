#pragma once
// Variables as game code names them. A declared variable reads as a value and is written by
// assignment; `global::name` is a global, a bare name an instance variable of self, and a runtime
// variable (x, alarm, os_type) goes through the runtime's getter and setter:
//
//   global::player_grid = -1;
//   stored_language_index = 0;
//   alarm[0] = 3;
//   if (zoom.of(obj_display_manager) > 1) ...
//
// Reading a variable that was never set reports the runtime's "not set before reading it" error.
#include <cstdint>

#include "game/framework/Names.h"
#include "game/framework/Value.h"

struct CInstance;

namespace xyl {

// What every variable form offers on top of its own get and set.
template <typename Self>
class VariableOps {
 public:
  operator Value() const { return Me().get(); }
  explicit operator bool() const { return static_cast<bool>(Me().get()); }
  Self& operator+=(const Value& v) { return Store(Me().get() + v); }
  Self& operator-=(const Value& v) { return Store(Me().get() - v); }
  Self& operator*=(const Value& v) { return Store(Me().get() * v); }
  Self& operator/=(const Value& v) { return Store(Me().get() / v); }
  Self& operator++() {
    Value v = Me().get();
    return Store(++v);
  }
  Self& operator--() { return Store(Me().get() - Value(1.0)); }

 private:
  const Self& Me() const { return static_cast<const Self&>(*this); }
  Self& Store(const Value& v) {
    Self& me = static_cast<Self&>(*this);
    me.set(v);
    return me;
  }
};

// Where an element reference finds its variable.
enum class Holder : uint8_t { Global, Self };

// One element of an array variable: `global::list[3] = 1`, `trail(i, 2) = x`.
class ElementRef : public VariableOps<ElementRef> {
 public:
  // A packed index (row * 32000 + column), as one index reaches the rows.
  ElementRef(Holder holder, const NameUse* variable, int32_t index)
      : holder_(holder), variable_(variable), row_(ArrayIndex_Row(index)), column_(ArrayIndex_Column(index)),
        index_(index) {}
  // Kept apart: a read outside the array reports the row and column as given.
  ElementRef(Holder holder, const NameUse* variable, int32_t row, int32_t column)
      : holder_(holder), variable_(variable), row_(row), column_(column), index_(ElementIndex2D(row, column)) {}
  Value get() const;
  void set(const Value& v) const;
  ElementRef& operator=(const Value& v) {
    set(v);
    return *this;
  }
  ElementRef& operator=(const ElementRef& other) {
    set(other.get());
    return *this;
  }

 private:
  Holder holder_;
  const NameUse* variable_;
  int32_t row_;
  int32_t column_;
  // The packed index that writes and the unset report use (-1 for a pair no index holds).
  int32_t index_;
};

class GlobalVariable : public NameUse, public VariableOps<GlobalVariable> {
 public:
  explicit GlobalVariable(const char* name) : NameUse(name, NameKind::Variable) {}
  Value get() const;
  void set(const Value& v) const;
  GlobalVariable& operator=(const Value& v) {
    set(v);
    return *this;
  }
  GlobalVariable& operator=(const GlobalVariable& other) {
    set(other.get());
    return *this;
  }
  ElementRef operator[](const Value& index) { return ElementRef(Holder::Global, this, index.int32()); }
  // A two-dimensional element: `global::grid(row, column)` is the script language's grid[row, column].
  ElementRef operator()(const Value& row, const Value& column) {
    return ElementRef(Holder::Global, this, row.int32(), column.int32());
  }
  // The slot, or -1 before the first load.
  int32_t slot() const;
};

// A variable of the instances that a target names (an object with its children, or an instance
// id): reading takes the first live one, writing stores into each of them. When there is none, a
// runtime variable reports it; an instance variable of the game reads as the number 0, and its
// write is skipped.
class TargetVariable : public VariableOps<TargetVariable> {
 public:
  TargetVariable(const NameUse* variable, bool builtin, int32_t target)
      : variable_(variable), builtin_(builtin), target_(target) {}
  TargetVariable(const TargetVariable&) = default;
  // One element of an array variable of the target: `alarm.of(obj_persist)[1] = 3`.
  TargetVariable operator[](const Value& index) const {
    TargetVariable element(variable_, builtin_, target_);
    // An index that converted to the runtime's "no index" (NaN, or past the 32-bit range) names no
    // element of a game variable: given as it is, the read would give the whole array and the write
    // replace it. -1 is refused as out of bounds in the same way.
    const int32_t converted = index.int32();
    element.arrayIndex_ = converted == ARRAY_INDEX_NONE && !builtin_ ? -1 : converted;
    return element;
  }
  Value get() const;
  void set(const Value& v) const;
  TargetVariable& operator=(const Value& v) {
    set(v);
    return *this;
  }
  TargetVariable& operator=(const TargetVariable& other) {
    set(other.get());
    return *this;
  }

 private:
  const NameUse* variable_;
  bool builtin_;
  int32_t target_;
  int32_t arrayIndex_ = ARRAY_INDEX_NONE;

  Value GetDirect(CInstance* holder) const;
};

class InstanceVariable : public NameUse, public VariableOps<InstanceVariable> {
 public:
  explicit InstanceVariable(const char* name) : NameUse(name, NameKind::Variable) {}
  Value get() const;
  void set(const Value& v) const;
  InstanceVariable& operator=(const Value& v) {
    set(v);
    return *this;
  }
  InstanceVariable& operator=(const InstanceVariable& other) {
    set(other.get());
    return *this;
  }
  ElementRef operator[](const Value& index) { return ElementRef(Holder::Self, this, index.int32()); }
  // A two-dimensional element: `trail(row, column)` is the script language's trail[row, column].
  ElementRef operator()(const Value& row, const Value& column) {
    return ElementRef(Holder::Self, this, row.int32(), column.int32());
  }
  TargetVariable of(const Value& target) const { return TargetVariable(this, false, target.int32()); }
  int32_t slot() const;
  // Whether the running instance's variable holds a value: a read of one that was never set is
  // the runtime's "not set before reading it" error.
  bool is_set() const;
};

// One element of a runtime array variable: `alarm[0] = 3`.
class BuiltinElementRef : public VariableOps<BuiltinElementRef> {
 public:
  BuiltinElementRef(const NameUse* variable, int32_t index) : variable_(variable), index_(index) {}
  Value get() const;
  void set(const Value& v) const;
  BuiltinElementRef& operator=(const Value& v) {
    set(v);
    return *this;
  }
  BuiltinElementRef& operator=(const BuiltinElementRef& other) {
    set(other.get());
    return *this;
  }

 private:
  const NameUse* variable_;
  int32_t index_;
};

class BuiltinVariable : public NameUse, public VariableOps<BuiltinVariable> {
 public:
  explicit BuiltinVariable(const char* name) : NameUse(name, NameKind::BuiltinVariable) {}
  Value get() const;
  void set(const Value& v) const;
  BuiltinVariable& operator=(const Value& v) {
    set(v);
    return *this;
  }
  BuiltinVariable& operator=(const BuiltinVariable& other) {
    set(other.get());
    return *this;
  }
  BuiltinElementRef operator[](const Value& index) { return BuiltinElementRef(this, index.int32()); }
  TargetVariable of(const Value& target) const { return TargetVariable(this, true, target.int32()); }
  // The runtime's index, or -1 while unbound or unknown.
  int32_t index() const;
};

// The slot and runtime-index lookups behind the classes above (also used by the test harness).
int32_t Variable_SlotOf(const NameUse* variable);
int32_t Variable_BuiltinIndexOf(const NameUse* variable);

}  // namespace xyl
