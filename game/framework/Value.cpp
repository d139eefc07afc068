#include "game/framework/Value.h"

#include "runner/Code/ValueConvert.h"

namespace xyl {

Value::Value(const char* text) {
  Clear(VALUE_UNSET);
  RValue_CreateString(&v_, text != nullptr ? text : "");
  v_.flags = 0;
}

double Value::real() const { return RValue_ToReal(&v_); }
int32_t Value::int32() const { return RValue_ToInt32(&v_); }
int64_t Value::int64() const { return RValue_ToInt64(&v_); }

bool Value::SlowTruth() const { return RValue_ToBool(&v_); }

Value operator%(const Value& a, const Value& b) {
  Value r(Value::Raw{});
  RValue_Mod(&r.v_, &a.v_, &b.v_);
  return r;
}

Value operator-(const Value& a) {
  if (a.is_number()) return Value(-a.v_.val);
  Value r(Value::Raw{});
  RValue_IntSub(&r.v_, 0, &a.v_);
  return r;
}

}  // namespace xyl
