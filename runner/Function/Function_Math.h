#pragma once
// Numeric built-ins of the math module: rounding, powers, trigonometry, points and angles,
// aggregates, the comparison epsilon, random numbers, and the direct entry points that compiled
// code calls with machine values.
#include <cstdint>

struct RValue;

// Tolerance of every script value comparison; compiled code reads it directly. It names the
// same storage as the comparison code's RValue_CompareEpsilon.
extern double& Math_Epsilon;

// Registers the module's 119 names (numeric, string, array and type rows) in their fixed order.
void Math_RegisterBuiltins();

// A value in [0, |m|) carrying the sign of m, from two generator words.
int64_t Random_Int64(int64_t m);
// qsort-style order of two doubles: 0 when a - b == 0, -1 when negative, else 1.
int Math_CompareDoubles(const void* a, const void* b);

// The reading randomize seeds from: the microsecond clock plus its raw start count.
using MathClockReading = uint64_t (*)();
extern MathClockReading Math_RandomizeClock;
// The seed randomize derives from a clock reading.
uint32_t Math_SeedFromClock(uint64_t reading);

double Native_abs(double x);
double Native_sign(double x);
double Native_degtorad(double x);
double Native_cos_snapped(double x);
double Native_random(double x);
double Native_random_range(double a, double b);
int64_t Native_irandom(int64_t n);
int64_t Native_irandom_range(int64_t a, int64_t b);
float Native_lengthdir_x(float length, float direction);
float Native_lengthdir_y(float length, float direction);
float Native_point_direction(float x1, float y1, float x2, float y2);
// Aggregates over the caller's values (pointers, not copies); the result is a full copy.
RValue* Native_max(RValue* result, int argc, RValue** args);
RValue* Native_min(RValue* result, int argc, RValue** args);
RValue* Native_choose(RValue* result, int argc, RValue** args);
