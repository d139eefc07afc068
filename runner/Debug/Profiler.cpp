// The call-tree profiler. Scope entry and exit sit on the hot path of every code entry and
// built-in call: nothing is allocated except when a call path is first seen or an array grows,
// and the profiler's own time is measured and taken off every figure.
#include "runner/Debug/Profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/IBuffer.h"
#include "runner/Code/CCode.h"
#include "runner/Code/CodeSeams.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/RValue.h"
#include "runner/Platform/FileSandbox.h"
#include "runner/Support/RunState.h"
#include "runner/Support/Timing.h"

namespace {

// Times nested scopes of the running game and gathers them in a tree whose nodes each stand for
// one id reached by one path. A frame goes from Profiler_FrameBegin, which empties the scope
// stack, through pairs of Profiler_Enter and Profiler_Leave, to Profiler_FrameEnd, which adds to
// the totals. Tree and totals live in g_P and carry on from frame to frame until a reset. Results
// leave as a text file in dump mode, or through Profiler_WriteToBuffer, which then starts the
// counting afresh. Profiler_Init has to come first, since it makes the root node.
constexpr int32_t kRoot = 0;
constexpr size_t kInitialNodes = 128;
// The scope stack starts with room for 10 and grows by doubling: a deep profiled recursion grown
// by 10 at a time copied the whole stack every 10 levels.
constexpr size_t kInitialScopes = 10;
constexpr size_t kSampleWords = 32768;

struct Scope {
  int32_t category;
  int32_t index;
  // An index rather than a pointer, because g_P.nodes can move in memory when Profiler_Enter
  // appends.
  int32_t node;
  // The clock less the overhead known at entry, so that Profiler_Leave takes off just the overhead
  // added while the scope was open.
  uint64_t start;
};

struct ProfilerState {
  bool initialised = false;
  bool enabled = false;
  bool suspended = false;
  bool inFrame = false;
  bool sampling = false;
  bool dumpMode = false;
  std::string dumpPath;
  uint64_t lastDump = 0;
  bool dumpTimeKnown = false;
  std::vector<std::string> codeNames;
  bool codeNamesBuilt = false;
  int32_t interval = 0;
  int32_t frameCount = 0;
  uint64_t overhead = 0;
  // 0 means the previous frame was not recorded, so no gap is measured from it.
  uint64_t frameStart = 0;
  uint64_t totalFrame = 0;
  uint64_t totalBetweenFrames = 0;
  uint64_t stepStart = 0;
  uint64_t totalStep = 0;
  uint64_t lastStep = 0;
  int32_t current = kRoot;
  std::vector<ProfilerNode> nodes;
  std::vector<Scope> scopes;
  std::vector<uint32_t> samples;
};

ProfilerState g_P;
uint64_t (*g_Now)() = Timing_GetMicroseconds;

// The category takes the top 4 bits and the index the low 28: category 2, index 5 gives
// 0x20000005. An index of -1 comes back from IndexOf as 0x0FFFFFFF, not as -1.
uint32_t IdOf(int32_t category, int32_t index) {
  return (static_cast<uint32_t>(category) << 28) | (static_cast<uint32_t>(index) & 0x0FFFFFFFu);
}
int32_t CategoryOf(uint32_t id) { return static_cast<int32_t>(id >> 28); }
int32_t IndexOf(uint32_t id) { return static_cast<int32_t>(id & 0x0FFFFFFFu); }

void NewRoot() {
  g_P.nodes.clear();
  if (g_P.nodes.capacity() < kInitialNodes) g_P.nodes.reserve(kInitialNodes);
  g_P.nodes.push_back(ProfilerNode{0, 0, 0, -1, -1, 0});
  g_P.current = kRoot;
}

// Can only switch recording off. Switching it on is left to Profiler_FrameBegin, so recording
// never starts halfway through a frame.
void UpdateActive() {
  if (!g_P.enabled || g_P.suspended) g_ProfilerActive = false;
}

// "%s" into at most 1022 characters, then a line feed.
void PrintLine(std::FILE* f, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PrintLine(std::FILE* f, const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, 1023, format, args);
  va_end(args);
  std::fputs(line, f);
  std::fputc('\n', f);
}

std::string RowName(uint32_t id) {
  const int32_t category = CategoryOf(id);
  const int32_t index = IndexOf(id);
  if (category == kProfileCategoryPhase) {
    const char* name = Profiler_PhaseName(index);
    return std::string("[") + (name != nullptr ? name : "<?>") + "]";
  }
  if (category == kProfileCategoryCode) {
    if (index < static_cast<int32_t>(g_P.codeNames.size()) && !g_P.codeNames[static_cast<size_t>(index)].empty()) {
      return g_P.codeNames[static_cast<size_t>(index)];
    }
    return "<?>";
  }
  if (category == kProfileCategoryBuiltin && index < Code_Function_Count()) {
    BuiltinFunctionEntry* row = nullptr;
    BuiltinRoutine routine = nullptr;
    int argCount = 0;
    Code_Function_GetEntry(index, &row, &routine, &argCount);
    if (row != nullptr) return row->name;
  }
  return "<?>";
}

// Runs at the first dump after Profiler_Init. Indices without a named unit keep an empty string,
// which RowName shows as "<?>".
void BuildCodeNames() {
  g_P.codeNamesBuilt = true;
  for (CCode* code = Code_ListHead(); code != nullptr; code = code->next) {
    if (code->index < 0 || code->name == nullptr) continue;
    if (static_cast<size_t>(code->index) >= g_P.codeNames.size()) g_P.codeNames.resize(static_cast<size_t>(code->index) + 1);
    g_P.codeNames[static_cast<size_t>(code->index)] = code->name;
  }
}

// Writes whatever buffer type is passed, not just U32; a double carries every 32-bit integer
// exactly.
void WriteU32(IBuffer* b, int32_t type, double v) {
  RValue value{};
  RValue_SetReal(&value, v);
  b->Write(type, &value);
}

}  // namespace

// Null brings back the default clock. The choice lies outside g_P, so Profiler_Init and
// Profiler_Free keep it.
void Profiler_SetClock(uint64_t (*now)()) { g_Now = now != nullptr ? now : Timing_GetMicroseconds; }

void Profiler_Init(const char* dumpPath, int32_t intervalSeconds, bool firstGeneration) {
  Profiler_Free();
  g_P.initialised = true;
  g_P.dumpMode = dumpPath != nullptr && *dumpPath != 0;
  // Dumping and per-frame sampling exclude each other. Without a dump path the profiler also
  // starts disabled and waits for Profiler_SetEnabled.
  g_P.sampling = !g_P.dumpMode && firstGeneration;
  g_P.enabled = g_P.dumpMode;
  g_P.interval = intervalSeconds;
  if (g_P.dumpMode) {
    // A path with a slash of either kind is used as given; a bare name such as "prof.txt" goes
    // through File_ResolveSavePath.
    const bool hasDirectory = std::strchr(dumpPath, '/') != nullptr || std::strchr(dumpPath, '\\') != nullptr;
    if (hasDirectory) {
      g_P.dumpPath = dumpPath;
    } else {
      File_ResolveSavePath(g_P.dumpPath, dumpPath);
    }
  }
  if (g_P.sampling) g_P.samples.reserve(kSampleWords);
  g_P.scopes.reserve(kInitialScopes);
  NewRoot();
}

void Profiler_SetEnabled(bool enabled) {
  g_P.enabled = enabled;
  UpdateActive();
}

void Profiler_SetSuspended(bool suspended) {
  g_P.suspended = suspended;
  UpdateActive();
}

bool Profiler_Enabled() { return g_P.enabled; }

void Profiler_FrameBegin() {
  if (!g_P.initialised || !g_P.enabled || g_P.suspended) {
    g_ProfilerActive = false;
    g_P.frameStart = 0;
    // A frame it does not record holds none of its time: the pacing would wait out the last one's.
    g_P.overhead = 0;
    return;
  }
  g_ProfilerActive = true;
  g_P.inFrame = true;
  g_P.overhead = 0;
  g_P.scopes.clear();
  g_P.current = kRoot;
  const uint64_t now = g_Now();
  // Measured from start to start, so it covers the whole previous frame plus the wait after it.
  if (g_P.frameStart != 0) g_P.totalBetweenFrames += now - g_P.frameStart;
  g_P.frameStart = now;
}

// Before Profiler_Init the tree is empty and nothing is pushed, so the matching Profiler_Leave
// finds no scope and does nothing either.
void Profiler_Enter(int32_t category, int32_t index) {
  if (g_P.nodes.empty()) return;
  const uint64_t t0 = g_Now();
  const uint32_t id = IdOf(category, index);
  int32_t child = g_P.nodes[static_cast<size_t>(g_P.current)].firstChild;
  int32_t last = -1;
  // Siblings are searched in order of first sight. The same id under another parent is a different
  // node, and a recursive call becomes a child of its own node.
  while (child >= 0 && g_P.nodes[static_cast<size_t>(child)].id != id) {
    last = child;
    child = g_P.nodes[static_cast<size_t>(child)].nextSibling;
  }
  if (child < 0) {
    child = static_cast<int32_t>(g_P.nodes.size());
    g_P.nodes.push_back(ProfilerNode{id, 0, 0, -1, -1, 0});
    if (last < 0) {
      g_P.nodes[static_cast<size_t>(g_P.current)].firstChild = child;
    } else {
      g_P.nodes[static_cast<size_t>(last)].nextSibling = child;
    }
  }
  g_P.current = child;
  const uint64_t t1 = g_Now();
  g_P.overhead += t1 - t0;
  // With overhead 5, t0 = 100 and t1 = 102, overhead becomes 7 and start 95. If nested entries
  // then add 3, leaving at 200 gives 200 - 10 - 95 = 95: the 98 that passed less those 3.
  g_P.scopes.push_back(Scope{category, index, child, t1 - g_P.overhead});
}

void Profiler_Leave() {
  if (g_P.scopes.empty()) return;
  const Scope top = g_P.scopes.back();
  const auto elapsed = static_cast<uint32_t>(g_Now() - g_P.overhead - top.start);
  ProfilerNode& node = g_P.nodes[static_cast<size_t>(top.node)];
  node.calls += 1;
  // The time includes that of the scopes nested inside.
  node.time += elapsed;
  node.frameTime += elapsed;
  g_P.scopes.pop_back();
  g_P.current = g_P.scopes.empty() ? kRoot : g_P.scopes.back().node;
}

void Profiler_StepBegin() {
  // Read before Profiler_Enter, whose measured cost then raises clock and overhead alike and
  // cancels out in Profiler_StepEnd.
  g_P.stepStart = g_Now() - g_P.overhead;
  g_P.lastStep = 0;
  Profiler_Enter(kProfileCategoryPhase, kPhase_DoAStep);
}

void Profiler_StepEnd() {
  Profiler_Leave();
  g_P.lastStep = g_Now() - g_P.overhead - g_P.stepStart;
  g_P.totalStep += g_P.lastStep;
}

void Profiler_FrameEnd() {
  // Cleared before the early return; otherwise a frame switched off midway would leave
  // Profiler_WriteToBuffer answering 0.
  g_P.inFrame = false;
  if (!g_ProfilerActive) return;
  g_P.frameCount += 1;
  const uint64_t now = g_Now();
  const uint64_t frameTime = now - g_P.frameStart - g_P.overhead;
  g_P.totalFrame += frameTime;
  if (g_P.sampling) {
    const size_t nodeCount = g_P.nodes.size();
    g_P.samples.push_back(static_cast<uint32_t>(frameTime));
    g_P.samples.push_back(static_cast<uint32_t>(g_P.lastStep));
    g_P.samples.push_back(static_cast<uint32_t>(nodeCount));
    // A frame is three words, followed by three per node, root included, once there is more than
    // the root: 4 nodes make 3 + 12 = 15 words.
    if (nodeCount > 1) {
      for (ProfilerNode& node : g_P.nodes) {
        g_P.samples.push_back(static_cast<uint32_t>(CategoryOf(node.id) * 100000 + IndexOf(node.id)));
        g_P.samples.push_back(node.frameTime);
        node.frameTime = 0;
        // Next sibling in the high half, first child in the low, with 0xFFFF for none: sibling 5
        // and no child give 393215.
        g_P.samples.push_back((static_cast<uint32_t>(node.nextSibling) & 0xFFFFu) * 65536u +
                              (static_cast<uint32_t>(node.firstChild) & 0xFFFFu));
      }
    }
  }
  if (g_P.dumpMode && g_P.interval > 0) {
    // The first recorded frame only starts the timer, so the first file comes a full interval
    // later.
    if (!g_P.dumpTimeKnown) {
      g_P.dumpTimeKnown = true;
      g_P.lastDump = now;
    } else if (now - g_P.lastDump >= static_cast<uint64_t>(g_P.interval) * 1000000u) {
      Profiler_Dump();
      g_P.lastDump = now;
    }
  }
}

void Profiler_Dump() {
  if (!g_P.initialised || !g_P.dumpMode) return;
  DebugConsole->Output("Dumping profile data to %s\n", g_P.dumpPath.c_str());
  // Each dump replaces the one before; its figures run on since the last reset.
  std::FILE* f = std::fopen(g_P.dumpPath.c_str(), "w");
  if (f == nullptr) {
    DebugConsole->Output("...FAILED to open file\n");
    return;
  }
  if (!g_P.codeNamesBuilt) BuildCodeNames();
  struct Row {
    uint32_t id;
    uint64_t calls;
    uint64_t time;
  };
  std::vector<Row> rows;
  // Skips the root and flattens the tree: nodes with the same id on different paths are summed
  // into one row.
  for (size_t i = 1; i < g_P.nodes.size(); ++i) {
    const ProfilerNode& node = g_P.nodes[i];
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.id == node.id; });
    if (it == rows.end()) {
      rows.push_back(Row{node.id, node.calls, node.time});
    } else {
      it->calls += node.calls;
      it->time += node.time;
    }
  }
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time > b.time; });
  const char* dataFile = g_RunnerState.dataFilePath != nullptr ? g_RunnerState.dataFilePath : "";
  // The line feed in the format and the one PrintLine adds leave a blank line below the title.
  PrintLine(f, "%s (%s)\n", dataFile, "Win32");
  PrintLine(f, "%-30s %d", "Frame Count:", g_P.frameCount);
  PrintLine(f, "%-30s %d", "Frame total ms:", static_cast<int>(g_P.totalFrame / 1000));
  // With no frame counted the averages are 0 rather than a division by zero.
  const double frames = g_P.frameCount > 0 ? g_P.frameCount : 0;
  PrintLine(f, "%-30s %.2f", "Average frame time(ms):", frames > 0 ? static_cast<double>(g_P.totalFrame) / 1000.0 / frames : 0.0);
  PrintLine(f, "%-30s %.2f", "Average step time(ms):", frames > 0 ? static_cast<double>(g_P.totalStep) / 1000.0 / frames : 0.0);
  PrintLine(f, "%s", "");
  PrintLine(f, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
  for (const Row& row : rows) {
    // Microseconds to milliseconds: 6000 over 3 frames and 12 calls gives 2.000 per frame, 0.500
    // per call and 4.000 calls per frame.
    const float perFrame = frames > 0 ? static_cast<float>(row.time) / static_cast<float>(frames) * 0.001f : 0.0f;
    const float perCall = row.calls > 0 ? static_cast<float>(row.time) / static_cast<float>(row.calls) * 0.001f : 0.0f;
    const float callsPerFrame = frames > 0 ? static_cast<float>(row.calls) / static_cast<float>(frames) : 0.0f;
    PrintLine(f, "%-50s %-12.3f %-12.3f %.3f", RowName(row.id).c_str(), static_cast<double>(perFrame),
              static_cast<double>(perCall), static_cast<double>(callsPerFrame));
  }
  std::fclose(f);
}

void Profiler_WriteToBuffer(IBuffer* buffer) {
  if (buffer == nullptr) return;
  // The whole reply is then a single 0, and the gathered data stays for a later request.
  if (g_P.inFrame || g_P.frameCount <= 0) {
    WriteU32(buffer, eBuffer_S32, 0);
    return;
  }
  WriteU32(buffer, eBuffer_S32, g_P.frameCount);
  WriteU32(buffer, eBuffer_F32, static_cast<double>(g_P.totalFrame) / 1000.0);
  WriteU32(buffer, eBuffer_F32, static_cast<double>(g_P.totalStep) / 1000.0);
  WriteU32(buffer, eBuffer_F32, static_cast<double>(g_P.totalBetweenFrames) / 1000.0);
  WriteU32(buffer, eBuffer_S32, static_cast<double>(g_P.nodes.size()));
  if (g_P.nodes.size() > 1) {
    for (const ProfilerNode& node : g_P.nodes) {
      WriteU32(buffer, eBuffer_U32, CategoryOf(node.id) * 100000 + IndexOf(node.id));
      WriteU32(buffer, eBuffer_U32, static_cast<uint32_t>(node.calls));
      WriteU32(buffer, eBuffer_U32, static_cast<uint32_t>(node.time));
      WriteU32(buffer, eBuffer_S32, node.firstChild);
      WriteU32(buffer, eBuffer_S32, node.nextSibling);
    }
  }
  if (g_P.sampling) {
    WriteU32(buffer, eBuffer_U32, 1);
    const auto bytes = static_cast<int32_t>(g_P.samples.size() * sizeof(uint32_t));
    if (bytes > 0) {
      // The words go out raw with no length before them; a reader finds each frame's end from its
      // node count.
      buffer->CopyIn(reinterpret_cast<const uint8_t*>(g_P.samples.data()), bytes, 0, bytes, buffer->m_Position);
      buffer->Seek(eBuffer_SeekRelative, bytes);
    }
    g_P.samples.clear();
  } else {
    WriteU32(buffer, eBuffer_U32, 0);
  }
  Profiler_Reset();
}

// The scopes must go with the tree, as they hold indices into it. A scope still open finds the
// stack empty when it ends and records nothing.
void Profiler_Reset() {
  g_P.frameCount = 0;
  g_P.totalFrame = 0;
  g_P.totalStep = 0;
  g_P.totalBetweenFrames = 0;
  g_P.scopes.clear();
  NewRoot();
}

void Profiler_Free() {
  g_ProfilerActive = false;
  g_P = ProfilerState{};
}

// Covers the time since the last Profiler_FrameBegin, which sets it back to 0.
int64_t Profiler_OwnTime() { return static_cast<int64_t>(g_P.overhead); }

void Profiler_MemoryReport(const char*) {}

int32_t Profiler_NodeCount() { return static_cast<int32_t>(g_P.nodes.size()); }

// The pointer holds until a node is added or the tree is reset. Null for an index out of range.
const ProfilerNode* Profiler_Node(int32_t index) {
  if (index < 0 || index >= Profiler_NodeCount()) return nullptr;
  return &g_P.nodes[static_cast<size_t>(index)];
}

int32_t Profiler_FrameCount() { return g_P.frameCount; }
