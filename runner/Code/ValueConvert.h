#pragma once
// Conversions of script values to machine types, string parsing, and kind names.
#include <cstdint>

struct RValue;

bool RValue_ToBool(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
double RValue_ToReal(const RValue* v);
// Pointers are kept full width on this platform.
intptr_t RValue_ToPtr(const RValue* v);

// Static name of the value's kind ("number", "string", ... "unknown").
const char* RValue_KindName(const RValue* v);

// Parsing in the C locale, whatever the process locale. True when at least one character was used.
bool String_ParseReal(const char* text, double* out);
bool String_ParseInt32(const char* text, int32_t* out);
bool String_ParseInt64(const char* text, int64_t* out);
bool String_ParseBool(const char* text, bool* out);
// Base 16, no failure; the text without digits gives 0.
intptr_t String_ParsePtr(const char* text);

// The parsed value; on failure sets *failed and, when report is set, raises the runtime error.
double String_ParseRealOrReport(const char* text, bool report, bool* failed);
bool String_ParseBoolOrReport(const char* text, bool report, bool* failed);
int64_t String_ParseInt64OrReport(const char* text, bool report, bool* failed);

// Fills the value from an interpreter stack slot (flags left alone); returns the pointer past it.
const uint8_t* RValue_FromTypedSlot(RValue* v, int slotType, const uint8_t* slot);
