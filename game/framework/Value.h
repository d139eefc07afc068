#pragma once
// The value game code computes with: a script value that owns what it holds, so handlers never
// count references or free anything. Arithmetic, comparison and truth are the runtime's own
// operators: numbers compare equal within the runtime epsilon, a number is true above 0.5.
#include <concepts>
#include <cstdint>

#include "runner/Code/RValue.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Code/ValueOperators.h"

namespace xyl {

class Value {
 public:
  // The unset value of a fresh script variable is `undefined` in game code.
  Value() { Clear(VALUE_UNDEFINED); }
  Value(double d) {
    v_.val = d;
    v_.flags = 0;
    v_.kind = VALUE_REAL;
  }
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  Value(T n) : Value(static_cast<double>(n)) {}
  Value(bool b) {
    v_.val = b ? 1.0 : 0.0;
    v_.flags = 0;
    v_.kind = VALUE_BOOL;
  }
  Value(const char* text);
  // A copy of a runtime value (references taken as the runtime's copy rules say).
  explicit Value(const RValue& source) { RValue_CopyConstruct(&v_, &source); }

  Value(const Value& other) { RValue_CopyConstruct(&v_, &other.v_); }
  Value(Value&& other) noexcept : v_(other.v_) {
    LeaveOwnership(&other.v_);
    other.Clear(VALUE_UNDEFINED);
  }
  Value& operator=(const Value& other) {
    RValue_Assign(&v_, &other.v_);
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      RValue_Free(&v_);
      v_ = other.v_;
      LeaveOwnership(&other.v_);
      other.Clear(VALUE_UNDEFINED);
    }
    return *this;
  }
  ~Value() { RValue_Free(&v_); }

  static Value Undefined() { return Value(); }
  // Takes over a runtime value that the caller will not release (a built-in's result).
  static Value Adopt(RValue& source) {
    Value v(Raw{});
    v.v_ = source;
    v.LeaveOwnership(&source);
    source.kind = VALUE_UNDEFINED;
    source.flags = 0;
    return v;
  }

  // Truth in a condition: a number above 0.5, a boolean by its value, an integer above 0.
  explicit operator bool() const {
    if (RValue_Kind(&v_) == VALUE_REAL) [[likely]] return v_.val > 0.5;
    return SlowTruth();
  }

  uint32_t kind() const { return RValue_Kind(&v_); }
  bool is_undefined() const { return kind() == VALUE_UNDEFINED; }
  bool is_string() const { return kind() == VALUE_STRING; }
  bool is_number() const { return kind() == VALUE_REAL; }
  // Conversions by the runtime's rules.
  double real() const;
  int32_t int32() const;
  int64_t int64() const;
  // A string's text (null for other kinds).
  const char* text() const { return RValue_GetText(&v_); }

  // Elements of the array the value holds, as the script language's a[i] and a[row, column]:
  // reading outside the array or from a value that holds none reports the runtime's errors and
  // gives undefined; writing makes the value an array when it holds none, grows it, and copies an
  // array shared with another holder first (copy on write).
  Value at(int32_t index) const;
  Value at(int32_t row, int32_t column) const;
  void set_at(int32_t index, const Value& v);
  void set_at(int32_t row, int32_t column, const Value& v);

  const RValue* raw() const { return &v_; }
  RValue* raw() { return &v_; }

  // Compound assignment through the runtime's operators.
  Value& operator+=(const Value& right) {
    RValue_AddAssign(&v_, &right.v_);
    return *this;
  }
  Value& operator-=(const Value& right) {
    RValue_SubAssign(&v_, &right.v_);
    return *this;
  }
  Value& operator*=(const Value& right) {
    RValue_MulAssign(&v_, &right.v_);
    return *this;
  }
  Value& operator/=(const Value& right) {
    RValue_DivAssign(&v_, &right.v_);
    return *this;
  }
  // x++ is the runtime's increment, not x += 1: a text becomes a number and integers stay integers.
  Value& operator++() {
    if (RValue_Kind(&v_) == VALUE_REAL) [[likely]] {
      v_.val += 1.0;
      return *this;
    }
    return SlowIncrement();
  }
  Value& operator--() { return *this -= Value(1.0); }

 private:
  friend Value operator+(const Value&, const Value&);
  friend Value operator-(const Value&, const Value&);
  friend Value operator*(const Value&, const Value&);
  friend Value operator/(const Value&, const Value&);
  friend Value operator%(const Value&, const Value&);
  friend Value operator-(const Value&);

  struct Raw {};
  // A value about to be constructed by a runtime operator.
  explicit Value(Raw) { Clear(VALUE_UNSET); }
  void Clear(uint32_t kind) {
    v_.v64 = 0;
    v_.flags = 0;
    v_.kind = kind;
  }
  bool SlowTruth() const;
  Value& SlowIncrement();
  // The payload was taken from `from`, which no longer holds it: an array owned there has no
  // owner now, as when the script language copies a value and releases the source. Left at the
  // old address, the array would still copy for its real holder, and a value later placed there
  // would write it in place while others share it.
  void LeaveOwnership(const RValue* from) {
    if (RValue_Kind(&v_) == VALUE_ARRAY) [[unlikely]] ClearOwner(from);
  }
  void ClearOwner(const RValue* from);

  RValue v_;
};

inline Value operator+(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Add(&r.v_, &a.v_, &b.v_);
  return r;
}
inline Value operator-(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Sub(&r.v_, &a.v_, &b.v_);
  return r;
}
inline Value operator*(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Mul(&r.v_, &a.v_, &b.v_);
  return r;
}
inline Value operator/(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Div(&r.v_, &a.v_, &b.v_);
  return r;
}
Value operator%(const Value& a, const Value& b);
Value operator-(const Value& a);

// The runtime comparison: -1, 0 (equal) or 1, numbers within the global epsilon. A text that is
// no number is unequal to every number: game code compares without raising a conversion error.
inline int Compare(const Value& a, const Value& b) {
  return RValue_Compare(a.raw(), b.raw(), RValue_CompareEpsilon, false);
}
inline bool operator==(const Value& a, const Value& b) { return Compare(a, b) == 0; }
inline bool operator<(const Value& a, const Value& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Value& a, const Value& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Value& a, const Value& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Value& a, const Value& b) { return Compare(a, b) >= 0; }

// The script language's repeat count: truncated toward zero, none when that is 0 or less (or
// not a number); a count past the 64-bit range is held at its end.
inline int64_t repeat_count(const Value& n) {
  const double d = n.real();
  if (!(d >= 1)) return 0;
  return d < 9.2e18 ? static_cast<int64_t>(d) : INT64_MAX;
}

// The runtime's index of element [row, column] (row * 32000 + column); -1, which the runtime
// refuses as out of bounds, when no packed index holds them.
int32_t ElementIndex2D(int32_t row, int32_t column);

// Game code's names for "no instance" and "every instance" as targets.
inline constexpr int noone = -4;
inline constexpr int all = -3;

}  // namespace xyl
