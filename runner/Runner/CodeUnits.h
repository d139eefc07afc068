#pragma once
// The code units of the loaded data file's CODE chunk, as the code table asks for them.
#include <cstdint>

struct CodeUnitData;

// The record of CODE entry `index`: name, bytecode in the image, entry offset, locals, arguments
// and flags. False outside the list or when the entry's bytes lie outside the image.
bool Code_DescribeUnit(int32_t index, CodeUnitData* out);
int32_t Code_UnitCount();
