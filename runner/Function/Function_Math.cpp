#include "runner/Function/Function_Math.h"

#include <cmath>
#include <cstdlib>

#include "host/os/Clock.h"
#include "runner/Base/Random.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/ValueCompare.h"
#include "runner/Function/Function_Array.h"
#include "runner/Function/Function_String.h"
#include "runner/Platform/MemoryManager.h"

// One storage for the comparison tolerance: value comparison already owns it.
double& Math_Epsilon = RValue_CompareEpsilon;

namespace {

// Single-precision pi (0x40490FDB): every degree/radian conversion uses it.
constexpr float kPiF = 3.1415927410125732f;
constexpr float kTrigSnap = 1e-5f;
constexpr float kLengthSnap = 1e-4f;
constexpr double kTrigSnapWide = static_cast<double>(kTrigSnap);

double SnapTrig(float f) {
  if (std::fabs(f) < kTrigSnap) f = 0.0f;
  return static_cast<double>(f);
}

float RoundedToFloat(double d) { return static_cast<float>(d); }

void ReportNonFatal(const char* text) { Error_ReportRuntime(text, false); }

// n + 1 for n >= 0, n - 1 below, without overflowing at the ends of the range.
int64_t IrandomBound(int64_t n) {
  if (n >= 0) return n == INT64_MAX ? n : n + 1;
  return n == INT64_MIN ? n : n - 1;
}

int64_t IrandomRange(int64_t a, int64_t b) {
  int64_t lo = a < b ? a : b;
  int64_t hi = a < b ? b : a;
  uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
  // The span of the whole 64-bit range does not fit the generator's 63-bit draw.
  int64_t m = span >= static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(span + 1);
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + static_cast<uint64_t>(Random_Int64(m)));
}

// A real bound beyond the 64-bit range is held at its nearer end (not a number reads as 0), so a
// huge bound still draws between the two ends instead of reading as the lowest integer.
int64_t RandomBoundArg(RValue* args, int i) {
  if (RValue_Kind(&args[i]) == VALUE_REAL) return Real_TruncateSaturating<int64_t>(args[i].val);
  return Arg_GetInt64(args, i);
}

uint64_t DefaultRandomizeClock() { return host::MonotonicMicroseconds(); }

int ChooseIndex(int argc) {
  float drawn = static_cast<float>(Random_IntBelow(argc));
  int index = static_cast<int>(std::floor(drawn));
  return index > argc - 1 ? argc - 1 : index;
}

// ---- rounding, powers, logarithms -----------------------------------------------------

KW_BUILTIN(F_abs) { RValue_SetReal(result, std::fabs(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_round) {
  double x = Arg_GetReal(args, 0);
  // Halves go to the even neighbour; outside the 64-bit range nothing sensible rounds.
  if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0)) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, static_cast<double>(static_cast<int64_t>(std::nearbyint(x))));
}

KW_BUILTIN(F_floor) { RValue_SetReal(result, std::floor(Arg_GetReal(args, 0))); }
KW_BUILTIN(F_ceil) { RValue_SetReal(result, std::ceil(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_frac) {
  double x = Arg_GetReal(args, 0);
  RValue_SetReal(result, x - std::trunc(x));
}

KW_BUILTIN(F_sign) { RValue_SetReal(result, Native_sign(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_sqrt) {
  double x = Arg_GetReal(args, 0);
  if (x < 0.0) {
    ReportNonFatal("Cannot apply sqrt to negative number.");
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, std::sqrt(x));
}

KW_BUILTIN(F_sqr) {
  double x = Arg_GetReal(args, 0);
  RValue_SetReal(result, x * x);
}

KW_BUILTIN(F_exp) { RValue_SetReal(result, std::exp(Arg_GetReal(args, 0))); }
KW_BUILTIN(F_ln) { RValue_SetReal(result, std::log(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_log2) {
  volatile double two = 2.0;
  RValue_SetReal(result, std::log(Arg_GetReal(args, 0)) / std::log(two));
}

KW_BUILTIN(F_log10) { RValue_SetReal(result, std::log10(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_logn) {
  double n = Arg_GetReal(args, 0);
  double x = Arg_GetReal(args, 1);
  RValue_SetReal(result, std::log(x) / std::log(n));
}

KW_BUILTIN(F_power) {
  double x = Arg_GetReal(args, 0);
  double n = Arg_GetReal(args, 1);
  RValue_SetReal(result, std::pow(x, n));
}

KW_BUILTIN(F_degtorad) { RValue_SetReal(result, Native_degtorad(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_radtodeg) {
  RValue_SetReal(result, Arg_GetReal(args, 0) * 180.0 / static_cast<double>(kPiF));
}

// ---- trigonometry ---------------------------------------------------------------------

KW_BUILTIN(F_sin) { RValue_SetReal(result, SnapTrig(RoundedToFloat(std::sin(double(Arg_GetFloat(args, 0)))))); }
KW_BUILTIN(F_cos) { RValue_SetReal(result, SnapTrig(RoundedToFloat(std::cos(double(Arg_GetFloat(args, 0)))))); }
KW_BUILTIN(F_tan) { RValue_SetReal(result, SnapTrig(RoundedToFloat(std::tan(double(Arg_GetFloat(args, 0)))))); }

// asin / acos of x rounded to single, or nothing (after the report) outside [-1, 1]; NaN is outside.
bool ArcInRange(float x, const char* text) {
  if (!(x >= -1.0f && x <= 1.0f)) {
    ReportNonFatal(text);
    return false;
  }
  return true;
}

KW_BUILTIN(F_arcsin) {
  float x = Arg_GetFloat(args, 0);
  if (!ArcInRange(x, "Error in function arcsin().")) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::asin(double(x)))));
}

KW_BUILTIN(F_arccos) {
  float x = Arg_GetFloat(args, 0);
  if (!ArcInRange(x, "Error in function arccos().")) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::acos(double(x)))));
}

KW_BUILTIN(F_arctan) { RValue_SetReal(result, SnapTrig(RoundedToFloat(std::atan(double(Arg_GetFloat(args, 0)))))); }

KW_BUILTIN(F_arctan2) {
  float y = Arg_GetFloat(args, 0);
  float x = Arg_GetFloat(args, 1);
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::atan2(double(y), double(x)))));
}

float DegreesToRadiansF(float degrees) { return degrees * kPiF / 180.0f; }
float RadiansToDegreesF(float radians) { return radians * 180.0f / kPiF; }

KW_BUILTIN(F_dsin) {
  float a = DegreesToRadiansF(Arg_GetFloat(args, 0));
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::sin(double(a)))));
}

KW_BUILTIN(F_dcos) {
  float a = DegreesToRadiansF(Arg_GetFloat(args, 0));
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::cos(double(a)))));
}

KW_BUILTIN(F_dtan) {
  float a = DegreesToRadiansF(Arg_GetFloat(args, 0));
  RValue_SetReal(result, SnapTrig(RoundedToFloat(std::tan(double(a)))));
}

KW_BUILTIN(F_darcsin) {
  float x = Arg_GetFloat(args, 0);
  if (!ArcInRange(x, "Error in function arcsin().")) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, SnapTrig(RadiansToDegreesF(RoundedToFloat(std::asin(double(x))))));
}

KW_BUILTIN(F_darccos) {
  float x = Arg_GetFloat(args, 0);
  if (!ArcInRange(x, "Error in function arccos().")) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_SetReal(result, SnapTrig(RadiansToDegreesF(RoundedToFloat(std::acos(double(x))))));
}

KW_BUILTIN(F_darctan) {
  float x = Arg_GetFloat(args, 0);
  RValue_SetReal(result, SnapTrig(RadiansToDegreesF(RoundedToFloat(std::atan(double(x))))));
}

KW_BUILTIN(F_darctan2) {
  float y = Arg_GetFloat(args, 0);
  float x = Arg_GetFloat(args, 1);
  RValue_SetReal(result, SnapTrig(RadiansToDegreesF(RoundedToFloat(std::atan2(double(y), double(x))))));
}

// ---- points, angles and vectors -------------------------------------------------------

KW_BUILTIN(F_point_distance) {
  float dx = Arg_GetFloat(args, 2) - Arg_GetFloat(args, 0);
  float dy = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 1);
  float sum = dx * dx + dy * dy;
  RValue_SetReal(result, double(RoundedToFloat(std::sqrt(double(sum)))));
}

KW_BUILTIN(F_point_distance_3d) {
  float dx = Arg_GetFloat(args, 3) - Arg_GetFloat(args, 0);
  float dy = Arg_GetFloat(args, 4) - Arg_GetFloat(args, 1);
  float dz = Arg_GetFloat(args, 5) - Arg_GetFloat(args, 2);
  float sum = dx * dx + dy * dy + dz * dz;
  RValue_SetReal(result, double(RoundedToFloat(std::sqrt(double(sum)))));
}

KW_BUILTIN(F_point_direction) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
  float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  RValue_SetReal(result, double(Native_point_direction(x1, y1, x2, y2)));
}

KW_BUILTIN(F_lengthdir_x) {
  float length = Arg_GetFloat(args, 0);
  float direction = Arg_GetFloat(args, 1);
  RValue_SetReal(result, double(Native_lengthdir_x(length, direction)));
}

KW_BUILTIN(F_lengthdir_y) {
  float length = Arg_GetFloat(args, 0);
  float direction = Arg_GetFloat(args, 1);
  RValue_SetReal(result, double(Native_lengthdir_y(length, direction)));
}

KW_BUILTIN(F_angle_difference) {
  float a = Arg_GetFloat(args, 0);
  float b = Arg_GetFloat(args, 1);
  float d = a - b;
  float r = RoundedToFloat(std::fmod(double(d), 360.0));
  float shifted = r + 540.0f;
  r = RoundedToFloat(std::fmod(double(shifted), 360.0));
  RValue_SetReal(result, double(r - 180.0f));
}

KW_BUILTIN(F_dot_product) {
  double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1);
  double x2 = Arg_GetReal(args, 2), y2 = Arg_GetReal(args, 3);
  RValue_SetReal(result, x1 * x2 + y1 * y2);
}

KW_BUILTIN(F_dot_product_3d) {
  double x1 = Arg_GetReal(args, 0), y1 = Arg_GetReal(args, 1), z1 = Arg_GetReal(args, 2);
  double x2 = Arg_GetReal(args, 3), y2 = Arg_GetReal(args, 4), z2 = Arg_GetReal(args, 5);
  RValue_SetReal(result, x1 * x2 + y1 * y2 + z1 * z2);
}

KW_BUILTIN(F_dot_product_normalised) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
  float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
  float dot = x1 * x2 + y1 * y2;
  float l1 = RoundedToFloat(std::sqrt(double(x1 * x1 + y1 * y1)));
  float l2 = RoundedToFloat(std::sqrt(double(x2 * x2 + y2 * y2)));
  RValue_SetReal(result, double(dot / (l1 * l2)));
}

KW_BUILTIN(F_dot_product_3d_normalised) {
  float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1), z1 = Arg_GetFloat(args, 2);
  float x2 = Arg_GetFloat(args, 3), y2 = Arg_GetFloat(args, 4), z2 = Arg_GetFloat(args, 5);
  float dot = x1 * x2 + y1 * y2 + z1 * z2;
  float l1 = RoundedToFloat(std::sqrt(double(x1 * x1 + y1 * y1 + z1 * z1)));
  float l2 = RoundedToFloat(std::sqrt(double(x2 * x2 + y2 * y2 + z2 * z2)));
  RValue_SetReal(result, double(dot / (l1 * l2)));
}

// ---- aggregates -----------------------------------------------------------------------

// Index of the extreme argument: a later one wins only when strictly beyond, so ties keep the first.
template <bool kGreatest>
int ExtremeIndex(int argc, RValue** args) {
  int best = 0;
  double bestValue = Arg_GetReal(args[0], 0);
  for (int i = 1; i < argc; ++i) {
    double v = Arg_GetReal(args[i], 0);
    if (kGreatest ? v > bestValue : v < bestValue) {
      best = i;
      bestValue = v;
    }
  }
  return best;
}

template <bool kGreatest>
void Extreme(RValue* result, int argc, RValue* args) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return;
  }
  int best = 0;
  double bestValue = Arg_GetReal(args, 0);
  for (int i = 1; i < argc; ++i) {
    double v = Arg_GetReal(args, i);
    if (kGreatest ? v > bestValue : v < bestValue) {
      best = i;
      bestValue = v;
    }
  }
  RValue_Assign(result, &args[best]);
}

KW_BUILTIN(F_max) { Extreme<true>(result, argc, args); }
KW_BUILTIN(F_min) { Extreme<false>(result, argc, args); }

KW_BUILTIN(F_mean) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return;
  }
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
  RValue_SetReal(result, sum / argc);
}

KW_BUILTIN(F_median) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return;
  }
  auto* values = static_cast<double*>(MemAlloc(sizeof(double) * static_cast<size_t>(argc)));
  for (int i = 0; i < argc; ++i) values[i] = Arg_GetReal(args, i);
  qsort(values, static_cast<size_t>(argc), sizeof(double), &Math_CompareDoubles);
  double middle = values[argc / 2];
  MemFree(values);
  RValue_SetReal(result, middle);
}

KW_BUILTIN(F_choose) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return;
  }
  RValue_Assign(result, &args[ChooseIndex(argc)]);
}

KW_BUILTIN(F_clamp) {
  double v = Arg_GetReal(args, 0);
  double lo = Arg_GetReal(args, 1);
  double hi = Arg_GetReal(args, 2);
  double t = lo > v ? lo : v;
  RValue_SetReal(result, hi < t ? hi : t);
}

KW_BUILTIN(F_lerp) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  double t = Arg_GetReal(args, 2);
  RValue_SetReal(result, a + (b - a) * t);
}

// ---- epsilon --------------------------------------------------------------------------

KW_BUILTIN(F_math_get_epsilon) { RValue_SetReal(result, Math_Epsilon); }

KW_BUILTIN(F_math_set_epsilon) {
  double e = Arg_GetReal(args, 0);
  if (e >= 0.0 && e < 1.0) Math_Epsilon = e == 0.0 ? 1e-11 : e;
  RValue_SetReal(result, 0.0);
}

// ---- random numbers -------------------------------------------------------------------

KW_BUILTIN(F_random) { RValue_SetReal(result, Native_random(Arg_GetReal(args, 0))); }

KW_BUILTIN(F_random_range) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  RValue_SetReal(result, Native_random_range(a, b));
}

KW_BUILTIN(F_irandom) { RValue_SetReal(result, double(Random_Int64(IrandomBound(RandomBoundArg(args, 0))))); }

KW_BUILTIN(F_irandom_range) {
  int64_t a = RandomBoundArg(args, 0);
  int64_t b = RandomBoundArg(args, 1);
  RValue_SetReal(result, double(IrandomRange(a, b)));
}

KW_BUILTIN(F_random_set_seed) {
  Random_SetSeed(static_cast<int32_t>(Arg_GetUInt32(args, 0)));
  RValue_SetReal(result, 0.0);
}

KW_BUILTIN(F_random_get_seed) { RValue_SetReal(result, double(static_cast<uint32_t>(Random_GetSeed()))); }

KW_BUILTIN(F_random_use_old_version) {
  Random_SetVariant(Arg_GetInt32(args, 0) > 0);
  RValue_SetReal(result, 0.0);
}

KW_BUILTIN(F_randomize) {
  uint32_t seed = Math_SeedFromClock(Math_RandomizeClock());
  Random_SetSeed(static_cast<int32_t>(seed));
  RValue_SetReal(result, double(seed));
}

const BuiltinRow kRows[] = {
    {"is_bool", F_is_bool, 1},
    {"is_real", F_is_real, 1},
    {"is_string", F_is_string, 1},
    {"is_array", F_is_array, 1},
    {"is_undefined", F_is_undefined, 1},
    {"is_int32", F_is_int32, 1},
    {"is_int64", F_is_int64, 1},
    {"is_ptr", F_is_ptr, 1},
    {"is_vec3", F_is_vec3, 1},
    {"is_vec4", F_is_vec4, 1},
    {"is_matrix", F_is_matrix, 1},
    {"is_nan", F_is_nan, 1},
    {"is_infinity", F_is_infinity, 1},
    {"typeof", F_typeof, 1},
    {"array_length_1d", F_array_length_1d, 1},
    {"array_length_2d", F_array_length_2d, 2},
    {"array_height_2d", F_array_height_2d, 1},
    {"array_get", F_array_get, 2},
    {"array_set", F_array_set, 3},
    {"array_set_pre", F_array_set_pre, 3},
    {"array_set_post", F_array_set_post, 3},
    {"array_get_2D", F_array_get_2D, 3},
    {"array_set_2D", F_array_set_2D, 4},
    {"array_set_2D_pre", F_array_set_2D_pre, 4},
    {"array_set_2D_post", F_array_set_2D_post, 4},
    {"array_equals", F_array_equals, 2},
    {"array_create", F_array_create, -1},
    {"array_copy", F_array_copy, 5},
    {"random", F_random, 1},
    {"random_range", F_random_range, 2},
    {"irandom", F_irandom, 1},
    {"irandom_range", F_irandom_range, 2},
    {"random_use_old_version", F_random_use_old_version, 1},
    {"random_set_seed", F_random_set_seed, 1},
    {"random_get_seed", F_random_get_seed, 0},
    {"randomize", F_randomize, 0},
    {"randomise", F_randomize, 0},
    {"abs", F_abs, 1},
    {"round", F_round, 1},
    {"floor", F_floor, 1},
    {"ceil", F_ceil, 1},
    {"sign", F_sign, 1},
    {"frac", F_frac, 1},
    {"sqrt", F_sqrt, 1},
    {"sqr", F_sqr, 1},
    {"exp", F_exp, 1},
    {"ln", F_ln, 1},
    {"log2", F_log2, 1},
    {"log10", F_log10, 1},
    {"sin", F_sin, 1},
    {"cos", F_cos, 1},
    {"tan", F_tan, 1},
    {"arcsin", F_arcsin, 1},
    {"arccos", F_arccos, 1},
    {"arctan", F_arctan, 1},
    {"arctan2", F_arctan2, 2},
    {"dsin", F_dsin, 1},
    {"dcos", F_dcos, 1},
    {"dtan", F_dtan, 1},
    {"darcsin", F_darcsin, 1},
    {"darccos", F_darccos, 1},
    {"darctan", F_darctan, 1},
    {"darctan2", F_darctan2, 2},
    {"degtorad", F_degtorad, 1},
    {"radtodeg", F_radtodeg, 1},
    {"power", F_power, 2},
    {"logn", F_logn, 2},
    {"min", F_min, -1},
    {"max", F_max, -1},
    {"min3", F_min, 3},
    {"max3", F_max, 3},
    {"mean", F_mean, -1},
    {"median", F_median, -1},
    {"choose", F_choose, -1},
    {"clamp", F_clamp, 3},
    {"lerp", F_lerp, 3},
    {"real", F_real, 1},
    {"bool", F_bool, 1},
    {"string", F_string, 1},
    {"int64", F_int64, 1},
    {"ptr", F_ptr, 1},
    {"string_format", F_string_format, 3},
    {"chr", F_chr, 1},
    {"ansi_char", F_ansi_char, 1},
    {"ord", F_ord, 1},
    {"string_length", F_string_length, 1},
    {"string_pos", F_string_pos, 2},
    {"string_copy", F_string_copy, 3},
    {"string_char_at", F_string_char_at, 2},
    {"string_ord_at", F_string_ord_at, 2},
    {"string_byte_length", F_string_byte_length, 1},
    {"string_byte_at", F_string_byte_at, 2},
    {"string_set_byte_at", F_string_set_byte_at, 3},
    {"string_delete", F_string_delete, 3},
    {"string_insert", F_string_insert, 3},
    {"string_lower", F_string_lower, 1},
    {"string_upper", F_string_upper, 1},
    {"string_repeat", F_string_repeat, 2},
    {"string_letters", F_string_letters, 1},
    {"string_digits", F_string_digits, 1},
    {"string_lettersdigits", F_string_lettersdigits, 1},
    {"string_replace", F_string_replace, 3},
    {"string_replace_all", F_string_replace_all, 3},
    {"string_count", F_string_count, 2},
    {"string_hash_to_newline", F_string_hash_to_newline, 1},
    {"point_distance", F_point_distance, 4},
    {"point_direction", F_point_direction, 4},
    {"lengthdir_x", F_lengthdir_x, 2},
    {"lengthdir_y", F_lengthdir_y, 2},
    {"point_distance_3d", F_point_distance_3d, 6},
    {"dot_product", F_dot_product, 4},
    {"dot_product_normalised", F_dot_product_normalised, 4},
    {"dot_product_normalized", F_dot_product_normalised, 4},
    {"dot_product_3d", F_dot_product_3d, 6},
    {"dot_product_3d_normalised", F_dot_product_3d_normalised, 6},
    {"dot_product_3d_normalized", F_dot_product_3d_normalised, 6},
    {"math_set_epsilon", F_math_set_epsilon, 1},
    {"math_get_epsilon", F_math_get_epsilon, 0},
    {"angle_difference", F_angle_difference, 2},
};

}  // namespace

MathClockReading Math_RandomizeClock = &DefaultRandomizeClock;

void Math_RegisterBuiltins() {
  RegisterBuiltinRows(kRows);
}

int64_t Random_Int64(int64_t m) {
  uint32_t first = Random_Next();
  uint32_t second = Random_Next();
  uint64_t r = (static_cast<uint64_t>(second & 0x7FFFFFFFu) << 32) | first;
  if (m == 0) return 0;
  // The magnitude in unsigned arithmetic: |INT64_MIN| does not fit a signed word.
  uint64_t magnitude = m < 0 ? 0 - static_cast<uint64_t>(m) : static_cast<uint64_t>(m);
  int64_t value = static_cast<int64_t>(r % magnitude);
  return m < 0 ? -value : value;
}

int Math_CompareDoubles(const void* a, const void* b) {
  double d = *static_cast<const double*>(a) - *static_cast<const double*>(b);
  if (d == 0.0) return 0;
  return d < 0.0 ? -1 : 1;
}

uint32_t Math_SeedFromClock(uint64_t reading) {
  uint32_t lo = static_cast<uint32_t>(reading);
  uint32_t hi = static_cast<uint32_t>(reading >> 32);
  uint32_t rotated = (lo << 16) | (lo >> 16);
  return (lo + hi) ^ rotated;
}

double Native_abs(double x) { return std::fabs(x); }

double Native_sign(double x) {
  if (x > 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  return -1.0;  // NaN included
}

double Native_degtorad(double x) { return x * static_cast<double>(kPiF) / 180.0; }

double Native_cos_snapped(double x) {
  double c = std::cos(x);
  return std::fabs(c) < kTrigSnapWide ? 0.0 : c;
}

double Native_random(double x) { return Random_Real(1.0) * x; }

double Native_random_range(double a, double b) {
  double lo = a < b ? a : b;
  double span = a < b ? b - a : a - b;
  const double r = Random_Real(1.0);
  // Finite ends further apart than the largest double: weighing the two ends stays between them.
  if (std::isinf(span) && std::isfinite(a) && std::isfinite(b)) return lo * (1.0 - r) + (a < b ? b : a) * r;
  return lo + r * span;
}

int64_t Native_irandom(int64_t n) {
  double bound = n >= 0 ? static_cast<double>(n) + 1.0 : static_cast<double>(n) - 1.0;
  return Random_Int64(Real_TruncateSaturating<int64_t>(bound));
}

int64_t Native_irandom_range(int64_t a, int64_t b) { return IrandomRange(a, b); }

// Snaps a length just beyond a whole number back onto it.
static float SnapLength(float v) {
  double whole = 0.0;
  double fraction = std::modf(double(v), &whole);
  if (std::fabs(fraction) < double(kLengthSnap)) return static_cast<float>(whole);
  return v;
}

float Native_lengthdir_x(float length, float direction) {
  float a = DegreesToRadiansF(direction);
  float c = RoundedToFloat(std::cos(double(a)));
  return SnapLength(c * length);
}

float Native_lengthdir_y(float length, float direction) {
  float a = DegreesToRadiansF(direction);
  float s = RoundedToFloat(std::sin(double(a)));
  return SnapLength(-(s * length));
}

float Native_point_direction(float x1, float y1, float x2, float y2) {
  float dx = x2 - x1;
  float dy = y2 - y1;
  if (dx == 0.0f) {
    if (dy > 0.0f) return 270.0f;
    if (dy < 0.0f) return 90.0f;
    return 0.0f;
  }
  float h = RadiansToDegreesF(RoundedToFloat(std::atan2(double(dy), double(dx))));
  return h > 0.0f ? 360.0f - h : -h;
}

RValue* Native_max(RValue* result, int argc, RValue** args) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return result;
  }
  RValue_Assign(result, args[ExtremeIndex<true>(argc, args)]);
  return result;
}

RValue* Native_min(RValue* result, int argc, RValue** args) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return result;
  }
  RValue_Assign(result, args[ExtremeIndex<false>(argc, args)]);
  return result;
}

RValue* Native_choose(RValue* result, int argc, RValue** args) {
  if (argc <= 0) {
    RValue_SetReal(result, 0.0);
    return result;
  }
  RValue_Assign(result, args[ChooseIndex(argc)]);
  return result;
}
