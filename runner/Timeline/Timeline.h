#pragma once
// Time lines: the moments of a time line and what runs at each. Not built yet; TimelineStub.cpp
// answers as a game without time lines.
#include <cstdint>

// The time line's moment: false when there is no such time line, *word 0 when it has no such
// moment. A word with bit 0 set holds a script index (word >> 1), else the moment's event record.
bool TimeLine_GetMoment(int32_t timeline, int32_t moment, uintptr_t* word, int32_t* time);

struct CInstance;

// The prepare step; false when the actions of the time lines cannot be compiled.
bool TimeLine_Prepare();
// Runs the moments of the instance's time line that its position passed, once per step.
void TimeLine_Run(CInstance* instance);
// Frees the time lines read from the data file.
void TimeLine_FreeAll();
