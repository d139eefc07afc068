#pragma once
// Locale-dependent text services without touching the process locale: numbers read the same on
// every machine, while case mapping follows the user's own character classification.

namespace host {

// strtod and strtoll in the C locale, whatever the process's locale says.
double ParseDoubleC(const char* text, char** end);
long long ParseInt64C(const char* text, char** end, int base);

// The other-case form of code point c in the user's classification (the UTF-8 one when the
// user's knows no letters beyond ASCII); c itself when it has no such form or no
// classification could be loaded.
int UserLowerCase(int c);
int UserUpperCase(int c);

}  // namespace host
