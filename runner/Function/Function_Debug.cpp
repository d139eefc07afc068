// Debug output: show_debug_message, show_debug_overlay and the debug_event commands.
#include <cstring>

#include "runner/Buffer/Buffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/GC.h"
#include "runner/Code/Console.h"
#include "runner/Code/ErrorReporting.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Code/VM.h"
#include "runner/Code/ValueText.h"
#include "runner/Debug/DebugMessages.h"
#include "runner/Font/Font.h"
#include "runner/Function/Function_Misc.h"
#include "runner/Graphics/Surface.h"
#include "runner/Motion/MotionGrid.h"
#include "runner/Particle/Particle.h"
#include "runner/Path/PathTable.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Sound/Audio.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/DS_Registry.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"
#include "runner/Timeline/Timeline.h"

namespace {

constexpr size_t kMessagePiece = 1023;
constexpr size_t kMessageWhole = 1024;
constexpr int32_t kDebugOverlayFlag = 2;

// Long texts go out in pieces the console's line buffer takes whole.
void PrintMessage(const char* text) {
  size_t length = std::strlen(text);
  if (length > kMessageWhole) {
    char piece[kMessagePiece + 1];
    for (size_t pieces = (length - 1) / kMessagePiece; pieces > 0; --pieces) {
      std::memcpy(piece, text, kMessagePiece);
      piece[kMessagePiece] = 0;
      MainConsole->Output("%s", piece);
      text += kMessagePiece;
      length -= kMessagePiece;
    }
  }
  MainConsole->Output("%s\n", text);
}

KW_BUILTIN(F_show_debug_message) {
  KW_NEED_ARGS(1);
  Native_show_debug_message(&args[0]);
}

KW_BUILTIN(F_show_debug_overlay) {
  KW_NEED_ARGS(1);
  if (Arg_GetBool(args, 0)) {
    g_CommandLine.debugFlags |= kDebugOverlayFlag;
  } else {
    g_CommandLine.debugFlags &= ~kDebugOverlayFlag;
  }
}

void PrintResourceCounts() {
  DebugConsole->Output("Resource Counts\n");
  DebugConsole->Output("DS Lists: %d\n", DsList_CountLive());
  DebugConsole->Output("DS Maps: %d\n", DsMap_CountLive());
  DebugConsole->Output("DS Queues: %d\n", DsQueue_CountLive());
  DebugConsole->Output("DS Grids: %d\n", DsGrid_CountLive());
  DebugConsole->Output("DS Priority: %d\n", DsPriority_CountLive());
  DebugConsole->Output("DS Stacks: %d\n", DsStack_CountLive());
  DebugConsole->Output("MP Grids: %d\n", MPGrid_CountLive());
  DebugConsole->Output("Instances: %d\n", CurrentRoom != nullptr ? CurrentRoom->active.count : 0);
  DebugConsole->Output("Sprites: %d\n", Sprite_CountLoaded());
  DebugConsole->Output("Surfaces: %d\n", Surface_CountLive());
  DebugConsole->Output("Paths: %d\n", Path_CountLive());
  DebugConsole->Output("Buffers: %d\n", Buffer_CountLive());
  DebugConsole->Output("Fonts: %d\n", Font_CountLoaded());
  DebugConsole->Output("Rooms: %d\n", Room_CountDefined());
  DebugConsole->Output("Timelines: %d\n", TimeLine_CountDefined());
  DebugConsole->Output("Audio Emitters: %d\n", Audio_CountEmitters());
  DebugConsole->Output("Particle Systems: %d\n", ParticleSystem_Count());
  DebugConsole->Output("Particle Types: %d\n", ParticleType_Count());
  DebugConsole->Output("Particle Emitters: %d\n", ParticleEmitter_LiveCount());
}

// The interpreter takes its trace switch at start-up; a change while the game runs goes to it too
// ("-trace" keeps it on).
void SetVMTrace(bool on) {
  g_CommandLine.vmTrace = on;
  VM_SetTrace(g_CommandLine.traceExecution || on);
}

struct DebugCommand {
  const char* name;
  size_t compared;  // leading characters compared, case-sensitive
  void (*run)();
};

// In the order they are tried; the first whose prefix matches acts.
const DebugCommand kDebugCommands[] = {
    {"DumpMemory", 6, [] { MemoryManager_DumpTotal(); }},
    {"VMTraceOn", 9, [] { SetVMTrace(true); }},
    {"VMTraceOff", 10, [] { SetVMTrace(false); }},
    {"VMBadRefsIgnore", 15, [] { g_RuntimeDebugSwitches.badReferencesIgnored = true; }},
    {"VMBadRefsCrash", 14, [] { g_RuntimeDebugSwitches.badReferencesIgnored = false; }},
    {"MultithreadGCOn", 15, [] { GC_RequestMultithread(true); }},
    {"MultithreadGCOff", 15, [] { GC_RequestMultithread(false); }},
    {"OutputDebugOn", 13, [] { Console_SetOutputDebugOn(true); }},
    {"OutputDebugOff", 14, [] { Console_SetOutputDebugOn(false); }},
    {"BreakOnError", 12, [] { g_Error_BreakOnError = true; }},
    {"ResourceCounts", 14, &PrintResourceCounts},
};

KW_BUILTIN(F_debug_event) {
  KW_NEED_ARGS(1);
  const char* text = Arg_GetString(args, 0);
  IORecord_WriteEvent("%s", text);
  for (const DebugCommand& command : kDebugCommands) {
    if (std::strncmp(text, command.name, command.compared) == 0) {
      command.run();
      break;
    }
  }
  if (GameFile_TellsDebugger()) Debug_QueueMessage(1, "%s", text);
}

const BuiltinRow kDebugRows[] = {
    {"show_debug_message", F_show_debug_message, 1},
    {"show_debug_overlay", F_show_debug_overlay, 1},
    {"debug_event", F_debug_event, 1},
};

}  // namespace

void Native_show_debug_message(const RValue* value) {
  char* built = nullptr;
  const char* text;
  if (value->kind == VALUE_STRING) {
    text = RValue_GetText(value);
  } else {
    size_t capacity = 256;
    built = static_cast<char*>(MemAlloc(capacity));
    built[0] = 0;
    char* position = built;
    RValue_ToText(&position, &built, &capacity, value);
    text = built;
  }
  if (text == nullptr) text = "";
  PrintMessage(text);
  if (GameFile_TellsDebugger()) Debug_QueueMessage(1, "%s", text);
  if (built != nullptr) MemFree(built);
}

void Misc_RegisterDebugBuiltins() { RegisterBuiltinRows(kDebugRows); }
