#include "runner/Timeline/Timeline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Code/CountedString.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/ObjectEvent.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Path/Path.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Support/DataView.h"
#include "runner/Support/GameFile.h"

namespace {

// The two lists of the table, always of one length. A name read from the data file points into the
// image; one made at run time is owned (ownedName set) and freed with its slot.
struct TimeLineSlot {
  CTimeLine* timeline = nullptr;
  const char* name = nullptr;
  bool ownedName = false;
};
std::vector<TimeLineSlot> g_TimeLines;
std::string g_LoadError;

void FreeName(TimeLineSlot& slot) {
  if (slot.ownedName) MemoryManager_Free(const_cast<char*>(slot.name));
  slot.name = nullptr;
  slot.ownedName = false;
}

bool IsScriptWord(uintptr_t word) { return (word & 1u) != 0; }

void DeleteWord(uintptr_t word) {
  if (word != 0 && !IsScriptWord(word)) ObjectEvent_Delete(reinterpret_cast<CObjectEvent*>(word));
}

// Room for n moments in both lists (existing moments kept).
void Reserve(CTimeLine* t, int32_t n) {
  t->moments.entries =
      static_cast<uintptr_t*>(std::realloc(t->moments.entries, sizeof(uintptr_t) * static_cast<size_t>(n)));
  t->steps.entries = static_cast<int32_t*>(std::realloc(t->steps.entries, sizeof(int32_t) * static_cast<size_t>(n)));
}

void InsertAt(CTimeLine* t, int32_t at, int32_t step, uintptr_t word) {
  const int32_t count = t->moments.count;
  Reserve(t, count + 1);
  const size_t tail = static_cast<size_t>(count - at);
  std::memmove(t->moments.entries + at + 1, t->moments.entries + at, tail * sizeof(uintptr_t));
  std::memmove(t->steps.entries + at + 1, t->steps.entries + at, tail * sizeof(int32_t));
  t->moments.entries[at] = word;
  t->steps.entries[at] = step;
  t->moments.count = t->steps.count = count + 1;
}

uintptr_t ScriptWord(int32_t script) {
  return (static_cast<uintptr_t>(static_cast<uint32_t>(script)) << 1) | 1u;
}

bool LoadFail(const std::string& why) {
  g_LoadError = why;
  return false;
}

// One record: {name, M, M × {step, action list}}. False when it does not fit the image.
bool LoadFromChunk(CTimeLine* t, DataView& view, uint32_t record, uint32_t slot) {
  CTimeLine_Clear(t);
  const uint32_t count = view.U32(uint64_t{record} + 4);
  if (view.Failed() || !view.Contains(uint64_t{record} + 8, uint64_t{count} * 8)) {
    return LoadFail("time line " + std::to_string(slot) + " has more moments than the file holds");
  }
  if (count == 0) return true;
  Reserve(t, static_cast<int32_t>(count));
  for (uint32_t j = 0; j < count; ++j) {
    const uint64_t at = uint64_t{record} + 8 + uint64_t{j} * 8;
    auto* event = new CObjectEvent();
    t->steps.entries[j] = view.I32(at);
    t->moments.entries[j] = reinterpret_cast<uintptr_t>(event);
    t->moments.count = t->steps.count = static_cast<int32_t>(j + 1);
    if (!ObjectEvent_Load(event, view, view.U32(at + 4))) {
      return LoadFail("time line " + std::to_string(slot) + " moment " + std::to_string(j) +
                      " has an action list outside the file");
    }
  }
  return true;
}

}  // namespace

CTimeLine::~CTimeLine() {
  CTimeLine_Clear(this);
}

// ---- the table ---------------------------------------------------------------------------------

void TimeLine_Init() {
  TimeLine_FreeAll();
  g_LoadError.clear();
}

bool TimeLine_LoadChunk(const uint8_t* payload, size_t size, const uint8_t* image, const uint8_t* imageEnd) {
  DataView view(image, imageEnd);
  uint64_t start = 0;
  if (!view.OffsetOf(payload, &start) || !view.Contains(start, size) || size < 4) {
    return LoadFail("TMLN chunk lies outside the game data");
  }
  const uint32_t count = view.U32(start);
  if (uint64_t{count} * 4 > size - 4) return LoadFail("TMLN chunk lists more time lines than it holds");
  for (TimeLineSlot& slot : g_TimeLines) {
    delete slot.timeline;
    FreeName(slot);
  }
  g_TimeLines.assign(count, TimeLineSlot{});
  uint64_t names = GameFile_NameBudget(view.Size());
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t record = view.U32(start + 4 + uint64_t{i} * 4);
    if (record == 0) continue;
    const uint32_t nameAt = view.U32(record);
    const char* name = view.TextOrNone(nameAt);
    if (view.Failed() || (nameAt != 0 && name == nullptr)) {
      return LoadFail("time line " + std::to_string(i) + " has no name inside the file");
    }
    if (!GameFile_SpendOnName("TMLN", name, &names)) return LoadFail("names add up to more text than the file holds");
    TimeLineSlot& slot = g_TimeLines[i];
    slot.timeline = new CTimeLine();
    slot.name = name;
    if (!LoadFromChunk(slot.timeline, view, record, i)) return false;
  }
  return true;
}

const char* TimeLine_LoadError() { return g_LoadError.c_str(); }

bool TimeLine_Prepare() {
  for (size_t i = 0; i < g_TimeLines.size(); ++i) {
    if (g_TimeLines[i].timeline == nullptr) continue;
    g_EventState.object = static_cast<int32_t>(i);
    if (!CTimeLine_Prepare(g_TimeLines[i].timeline)) return false;
  }
  return true;
}

int32_t TimeLine_Add() {
  const int32_t index = static_cast<int32_t>(g_TimeLines.size());
  char name[32];
  std::snprintf(name, sizeof name, "__newtimeline%d", index);
  TimeLineSlot slot;
  slot.name = String_Duplicate(name);
  slot.ownedName = true;
  slot.timeline = new CTimeLine();
  g_TimeLines.push_back(slot);
  return index;
}

bool TimeLine_Exists(int32_t index) { return TimeLine_Get(index) != nullptr; }

CTimeLine* TimeLine_Get(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= g_TimeLines.size()) return nullptr;
  return g_TimeLines[static_cast<size_t>(index)].timeline;
}

const char* TimeLine_GetName(int32_t index) {
  if (TimeLine_Get(index) == nullptr) return "<undefined>";
  const char* name = g_TimeLines[static_cast<size_t>(index)].name;
  return name != nullptr ? name : "<undefined>";
}

int32_t TimeLine_Count() { return static_cast<int32_t>(g_TimeLines.size()); }

int32_t TimeLine_CountDefined() {
  int32_t n = 0;
  for (const TimeLineSlot& slot : g_TimeLines) n += slot.timeline != nullptr ? 1 : 0;
  return n;
}

int32_t TimeLine_Find(const char* name) {
  if (name == nullptr) return -1;
  for (size_t i = 0; i < g_TimeLines.size(); ++i) {
    const TimeLineSlot& slot = g_TimeLines[i];
    if (slot.timeline != nullptr && slot.name != nullptr && std::strcmp(slot.name, name) == 0) {
      return static_cast<int32_t>(i);
    }
  }
  return -1;
}

bool TimeLine_Delete(int32_t index) {
  if (TimeLine_Get(index) == nullptr) return false;
  // The slot stays, empty: later time lines keep their indices.
  TimeLineSlot& slot = g_TimeLines[static_cast<size_t>(index)];
  delete slot.timeline;
  slot.timeline = nullptr;
  FreeName(slot);
  return true;
}

void TimeLine_FreeAll() {
  for (TimeLineSlot& slot : g_TimeLines) {
    delete slot.timeline;
    FreeName(slot);
  }
  g_TimeLines.clear();
  g_TimeLines.shrink_to_fit();
}

// ---- one time line -----------------------------------------------------------------------------

void CTimeLine_Clear(CTimeLine* t) {
  if (t == nullptr) return;
  for (int32_t i = 0; i < t->moments.count; ++i) DeleteWord(t->moments.entries[i]);
  std::free(t->moments.entries);
  std::free(t->steps.entries);
  t->moments = {};
  t->steps = {};
}

bool CTimeLine_Prepare(CTimeLine* t) {
  g_EventState.type = EVENT_TIMELINE_MOMENT;
  for (int32_t i = 0; i < t->moments.count; ++i) {
    g_EventState.number = t->steps.entries[i];
    // Compiled code needs no preparation of its own.
  }
  return true;
}

int32_t CTimeLine_GetMomentCount(const CTimeLine* t) { return t != nullptr ? t->moments.count : 0; }

uintptr_t CTimeLine_GetMomentEvent(const CTimeLine* t, int32_t i) {
  if (t == nullptr || i < 0 || i >= t->moments.count) return 0;
  return t->moments.entries[i];
}

int32_t CTimeLine_GetMomentTime(const CTimeLine* t, int32_t i) {
  if (t == nullptr || i < 0 || i >= t->steps.count) return 0;
  return t->steps.entries[i];
}

int32_t CTimeLine_FindMoment(const CTimeLine* t, int32_t step) {
  for (int32_t i = 0; i < t->steps.count; ++i) {
    if (t->steps.entries[i] == step) return i;
  }
  return -1;
}

int32_t CTimeLine_FirstMomentAtOrAfter(const CTimeLine* t, double position) {
  const int32_t count = t->steps.count;
  if (count == 0) return 0;
  if (position > static_cast<double>(t->steps.entries[count - 1])) return count;
  int32_t i = 0;
  while (static_cast<double>(t->steps.entries[i]) < position) ++i;
  return i;
}

int32_t CTimeLine_LastMomentAtOrBefore(const CTimeLine* t, double position) {
  const int32_t count = t->steps.count;
  if (count == 0 || position < static_cast<double>(t->steps.entries[0])) return -1;
  int32_t i = count - 1;
  while (static_cast<double>(t->steps.entries[i]) > position) --i;
  return i;
}

void CTimeLine_AddMomentScript(CTimeLine* t, int32_t step, int32_t script) {
  if (CTimeLine_FindMoment(t, step) >= 0) return;
  int32_t at = 0;
  while (at < t->steps.count && t->steps.entries[at] < step) ++at;
  InsertAt(t, at, step, ScriptWord(script));
}

void CTimeLine_SetMomentScript(CTimeLine* t, int32_t step, int32_t script) {
  const int32_t i = CTimeLine_FindMoment(t, step);
  if (i < 0) return;
  DeleteWord(t->moments.entries[i]);
  t->moments.entries[i] = ScriptWord(script);
}

void CTimeLine_DeleteMoment(CTimeLine* t, int32_t step) {
  const int32_t count = t->steps.count;
  if (count == 0) return;
  int32_t i = 0;
  while (i < count - 1 && t->steps.entries[i] < step) ++i;
  if (t->steps.entries[i] != step) return;
  DeleteWord(t->moments.entries[i]);
  const size_t tail = static_cast<size_t>(count - i - 1);
  std::memmove(t->moments.entries + i, t->moments.entries + i + 1, tail * sizeof(uintptr_t));
  std::memmove(t->steps.entries + i, t->steps.entries + i + 1, tail * sizeof(int32_t));
  t->moments.count = t->steps.count = count - 1;
}

bool TimeLine_GetMoment(int32_t timeline, int32_t moment, uintptr_t* word, int32_t* time) {
  const CTimeLine* t = TimeLine_Get(timeline);
  if (t == nullptr) return false;
  *word = CTimeLine_GetMomentEvent(t, moment);
  *time = CTimeLine_GetMomentTime(t, moment);
  return true;
}

// ---- the time-line phase -----------------------------------------------------------------------

void TimeLine_Run(CInstance* instance) {
  const InstancePathState* state = instance->pathState;
  if (state == nullptr) return;
  const int32_t index = static_cast<int32_t>(Path_GetInstanceField(state, kPathField_TimelineIndex));
  const CTimeLine* t = TimeLine_Get(index);
  if (t == nullptr || CTimeLine_GetMomentCount(t) == 0) return;
  auto position = [instance] {
    return Path_GetInstanceField(instance->pathState, kPathField_TimelinePosition);
  };
  const double p = position();
  // A moment that destroys or deactivates the instance, or gives it another time line, ends its
  // moments for this step: the others are events of an instance that no longer takes them. So
  // does a moment that deletes the time line.
  auto runsOn = [&] {
    return instance->Alive() && TimeLine_Get(index) == t &&
           static_cast<int32_t>(Path_GetInstanceField(instance->pathState, kPathField_TimelineIndex)) == index;
  };
  // A moment may also add or remove moments, which shifts the indices left to walk (a removal and
  // an addition keep the count, so the steps are compared too): the walk then goes on from the
  // moment after the step that ran, found again by step, so that none runs twice and none the
  // position passes is left out. The steps are copied only once a moment is about to run.
  int32_t momentCount = CTimeLine_GetMomentCount(t);
  std::vector<int32_t> walked;
  auto run = [&](int32_t i) {
    if (walked.empty()) walked.assign(t->steps.entries, t->steps.entries + momentCount);
    TimeLine_RunMoment(instance, instance, index, i);
  };
  auto edited = [&] {
    if (CTimeLine_GetMomentCount(t) == momentCount && std::equal(walked.begin(), walked.end(), t->steps.entries)) {
      return false;
    }
    momentCount = CTimeLine_GetMomentCount(t);
    walked.assign(t->steps.entries, t->steps.entries + momentCount);
    return true;
  };
  // The moments at or after `from` and before `to`, in step order; true when one moved the position
  // (and so ended the walk, when `untilMoved`).
  auto forward = [&](double from, double to, bool untilMoved) {
    int32_t end = CTimeLine_FirstMomentAtOrAfter(t, to);
    for (int32_t i = CTimeLine_FirstMomentAtOrAfter(t, from); i < end; ++i) {
      const double step = CTimeLine_GetMomentTime(t, i);
      run(i);
      if (untilMoved && position() != p) return true;
      if (!runsOn()) break;
      if (edited()) {
        i = CTimeLine_FirstMomentAtOrAfter(t, step + 1) - 1;
        end = CTimeLine_FirstMomentAtOrAfter(t, to);
      }
    }
    return false;
  };
  const double speed = Path_GetInstanceField(state, kPathField_TimelineSpeed);
  if (speed == 0) {
    // Moved by a script: the moments between the previous position and this one.
    forward(Path_GetInstanceField(state, kPathField_TimelinePositionPrevious), p, false);
    Path_SetInstanceField(instance, kPathField_TimelinePositionPrevious, position());
    return;
  }
  // The moments passed end where the stored (single) position will be: next step starts there, so
  // a sum that rounds onto a moment's step must not run it in this step as well.
  const double target = static_cast<float>(p + speed);
  bool moved = false;
  if (speed > 0) {
    moved = forward(p, target, true);
  } else {
    // The moments at or before p and after the target, from the latest down.
    int32_t end = CTimeLine_LastMomentAtOrBefore(t, target);
    for (int32_t i = CTimeLine_LastMomentAtOrBefore(t, p); i > end; --i) {
      const double step = CTimeLine_GetMomentTime(t, i);
      run(i);
      moved = position() != p;
      if (moved || !runsOn()) break;
      if (edited()) {
        i = CTimeLine_LastMomentAtOrBefore(t, step - 1) + 1;
        end = CTimeLine_LastMomentAtOrBefore(t, target);
      }
    }
  }
  if (!moved) Path_SetInstanceField(instance, kPathField_TimelinePosition, target);
  if (instance->HasFlag(INSTANCE_TIMELINE_LOOP) && TimeLine_Get(index) == t && CTimeLine_GetMomentCount(t) > 0) {
    const double last = CTimeLine_GetMomentTime(t, CTimeLine_GetMomentCount(t) - 1);
    if (speed > 0 && position() > last) Path_SetInstanceField(instance, kPathField_TimelinePosition, 0);
    if (speed < 0 && position() < 0) Path_SetInstanceField(instance, kPathField_TimelinePosition, last);
  }
  // Where this step leaves the position, as a step at speed 0 does: once the speed is 0, the
  // moments this step ran must not run again, only those a script then moves the position past.
  Path_SetInstanceField(instance, kPathField_TimelinePositionPrevious, position());
}
