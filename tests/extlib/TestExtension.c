/* A native library for the extension tests: one export per argument pattern and
 * the callback registration. Every call is counted. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int g_calls = 0;
static char g_text[256];

double ext_calls(void) { return g_calls; }

/* The current directory while the library was being loaded. */
static char g_loadDirectory[1024];
__attribute__((constructor)) static void ext_record_load_directory(void) {
  if (getcwd(g_loadDirectory, sizeof g_loadDirectory) == NULL) g_loadDirectory[0] = 0;
}
const char* ext_load_directory(void) { return g_loadDirectory; }

double ext_zero(void) { ++g_calls; return 42.0; }
double ext_add(double a, double b) { ++g_calls; return a + b; }
double ext_len(const char* s) { ++g_calls; return s == NULL ? -1.0 : (double)strlen(s); }
/* number, text, number, text */
double ext_mix4(double a, const char* b, double c, const char* d) {
  ++g_calls;
  return a * 1000.0 + (b ? (double)strlen(b) : -1.0) * 100.0 + c * 10.0 + (d ? (double)strlen(d) : -1.0);
}
const char* ext_concat(const char* a, const char* b) {
  ++g_calls;
  snprintf(g_text, sizeof g_text, "%s+%s", a ? a : "(null)", b ? b : "(null)");
  return g_text;
}
const char* ext_format(double a) {
  ++g_calls;
  snprintf(g_text, sizeof g_text, "n=%g", a);
  return g_text;
}
const char* ext_null_text(void) { ++g_calls; return NULL; }
/* Sixteen numbers: a weighted sum shows each lands in its place. */
double ext_sum16(double a0, double a1, double a2, double a3, double a4, double a5, double a6, double a7,
                 double a8, double a9, double a10, double a11, double a12, double a13, double a14, double a15) {
  ++g_calls;
  double v[16] = {a0, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15};
  double sum = 0;
  for (int i = 0; i < 16; ++i) sum += v[i] * (i + 1);
  return sum;
}
double ext_sum5(double a, double b, double c, double d, double e) { ++g_calls; return a + 2 * b + 3 * c + 4 * d + 5 * e; }


typedef void (*PostEventFn)(int, int);
typedef int (*CreateMapFn)(int, ...);
typedef void (*AddRealFn)(int, const char*, double);
typedef void (*AddStringFn)(int, const char*, const char*);
static PostEventFn g_post;
static CreateMapFn g_create;
static AddRealFn g_addReal;
static AddStringFn g_addString;
static int g_registered = 0;

double ext_RegisterCallbacks(void* post, void* create, void* addReal, void* addString) {
  g_post = (PostEventFn)post;
  g_create = (CreateMapFn)create;
  g_addReal = (AddRealFn)addReal;
  g_addString = (AddStringFn)addString;
  g_registered = post && create && addReal && addString;
  return 0;
}
double ext_registered(void) { return g_registered; }
/* Makes a map through the callbacks: {"a": 1, "b": "two"} then adds "c": 3 and "d": "four". */
double ext_make_map(void) {
  if (!g_registered) return -1;
  int map = g_create(2, "a", 1.0, (const char*)0, "b", 0.0, "two");
  g_addReal(map, "c", 3.0);
  g_addString(map, "d", "four");
  return map;
}
/* Adds "r": 5 and "s": "six" to the map given, through the callbacks. */
double ext_add_to(double map) {
  if (!g_registered) return -1;
  g_addReal((int)map, "r", 5.0);
  g_addString((int)map, "s", "six");
  return 0;
}
