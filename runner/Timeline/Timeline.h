#pragma once
// Time lines: the table of time lines read from the TMLN chunk or added by scripts, each time
// line's moments in step order, the moment lookups of the time-line phase, and that phase for one
// instance.
#include <cstddef>
#include <cstdint>

struct CInstance;
struct CObjectEvent;

// A time line: its moments, as two lists of one length. A moment word with bit 0 set holds a
// script (index × 2 + 1), else a CObjectEvent owned by the time line. Steps ascend.
class CTimeLine {
 public:
  CTimeLine() = default;
  virtual ~CTimeLine();
  CTimeLine(const CTimeLine&) = delete;
  CTimeLine& operator=(const CTimeLine&) = delete;

  struct MomentList {
    int32_t count = 0;
    uintptr_t* entries = nullptr;
  } moments;
  struct StepList {
    int32_t count = 0;
    int32_t* entries = nullptr;
  } steps;
};

// ---- the table ---------------------------------------------------------------------------------
// Frees any table and starts an empty one (the second pass over the chunks begins).
void TimeLine_Init();
// TMLN chunk reader. False (the table holding what was read before the fault) when the chunk's
// records do not fit the image; TimeLine_LoadError says why.
bool TimeLine_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd);
const char* TimeLine_LoadError();
// The prepare step; false when a moment's actions cannot be prepared.
bool TimeLine_Prepare();
// Appends an empty time line named "__newtimeline<index>"; its index.
int32_t TimeLine_Add();
bool TimeLine_Exists(int32_t index);
// Null for an index outside the table or an empty slot.
CTimeLine* TimeLine_Get(int32_t index);
// "<undefined>" for an index outside the table or an empty slot.
const char* TimeLine_GetName(int32_t index);
// Slots, empty ones included; and the slots holding a time line.
int32_t TimeLine_Count();
int32_t TimeLine_CountDefined();
// The lowest slot holding a time line of exactly that name, or -1.
int32_t TimeLine_Find(const char* name);
// False when the slot holds no time line; the slot stays, empty and without a name.
bool TimeLine_Delete(int32_t index);
// Deletes every time line and name; the table becomes empty.
void TimeLine_FreeAll();

// ---- one time line -----------------------------------------------------------------------------
void CTimeLine_Clear(CTimeLine* timeline);
bool CTimeLine_Prepare(CTimeLine* timeline);
int32_t CTimeLine_GetMomentCount(const CTimeLine* timeline);
// 0 for i outside the moments.
uintptr_t CTimeLine_GetMomentEvent(const CTimeLine* timeline, int32_t i);
int32_t CTimeLine_GetMomentTime(const CTimeLine* timeline, int32_t i);
// The first moment at exactly that step, or -1.
int32_t CTimeLine_FindMoment(const CTimeLine* timeline, int32_t step);
// 0 without moments; the count past the last step; else the first moment at or after position.
int32_t CTimeLine_FirstMomentAtOrAfter(const CTimeLine* timeline, double position);
// -1 without moments or before the first step; else the last moment at or before position.
int32_t CTimeLine_LastMomentAtOrBefore(const CTimeLine* timeline, double position);
// A new script moment in step order; nothing when a moment at step exists.
void CTimeLine_AddMomentScript(CTimeLine* timeline, int32_t step, int32_t script);
// The moment at step (which must exist) runs the script in place of what it held.
void CTimeLine_SetMomentScript(CTimeLine* timeline, int32_t step, int32_t script);
// Removes the moment at step; nothing when there is none.
void CTimeLine_DeleteMoment(CTimeLine* timeline, int32_t step);

// The moment's word and step for the time-line runner: false when there is no such time line,
// *word 0 when it has no such moment.
bool TimeLine_GetMoment(int32_t timeline, int32_t moment, uintptr_t* word, int32_t* time);

// The time-line phase for one instance that runs a time line: the moments its position passes
// this step, then the position moved by the speed (and wrapped when the time line loops).
void TimeLine_Run(CInstance* instance);
