#pragma once
// What the Code module asks of the modules above it: the world (objects, rooms, events, target
// walks), the shell (run state, the game data's code list and header, ending the game), the
// devices, extensions, assets and the debugger. Every entry holds a working default from the
// start (the answer of a runtime without that module); runner/Runner/Subsystems.cpp points them
// at the real modules.
#include <cstdint>

#include "runner/Code/Constants.h"
#include "runner/Code/WithIterator.h"

class CCode;
struct CInstance;
struct CodeUnitData;
struct ErrorReportContext;
struct RValue;

struct CodeSeams {
  // ---- the world ----------------------------------------------------------------------
  // The event being performed, for an error report. Default: nothing filled in.
  void (*getContext)(ErrorReportContext* out);
  // Names of assets; null when there is no such asset (the default).
  const char* (*objectName)(int object);
  const char* (*roomName)(int room);
  const char* (*timelineName)(int timeline);
  // Sets NewRoomRequest. Default: nothing.
  void (*setRoomRequest)(int request);
  // The target walks of the instance module. They receive only targets of -3 or 0 and above
  // (TargetNotFound already cleared for the get). Default: no instance is reached.
  bool (*getFromTarget)(int32_t target, int32_t index, int32_t arrayIndex, RValue* result);
  bool (*setOnTarget)(int32_t target, int32_t index, int32_t arrayIndex, RValue* value);
  bool (*getSlotFromTarget)(int32_t target, int32_t slot, int32_t arrayIndex, RValue* result);
  bool (*setSlotOnTarget)(int32_t target, int32_t slot, int32_t arrayIndex, RValue* value);
  const char* (*targetObjectName)(int32_t target);
  // What with-blocks iterate: an instance's flags word and object index, the instance with an
  // id, and visits of the running room's active list (in list order), of an object's instance
  // list, and of the pending re-registration and activation-change lists. Default: no instances
  // (flags 0, object index -1, no instance with any id, visits that visit nothing).
  uint32_t (*instanceFlags)(CInstance* instance);
  int32_t (*instanceObjectIndex)(CInstance* instance);
  CInstance* (*findInstanceById)(int32_t id);
  void (*visitRoomActive)(WithVisitor visit, void* context);
  void (*visitObjectInstances)(int32_t object, WithVisitor visit, void* context);
  void (*visitReRegistrations)(WithVisitor visit, void* context);
  void (*visitActivationChanges)(WithVisitor visit, void* context);

  // ---- the shell ----------------------------------------------------------------------
  // Error_EventName. Default: null (an unknown event).
  const char* (*eventName)(int type, int number);
  // Default: the game is running. The frame loop's run flag is not this test: code units run
  // before Run_Start sets it (the global initialisation code, the top-level scripts) and after
  // the loop clears it (the Room End, Clean Up and Game End events of the game's end).
  bool (*gameRunning)();
  // A game change is under way: a fatal error ends only the running game. Default: false.
  bool (*gameChangePending)();
  // Ends the running game. Default: nothing.
  void (*gameEnd)();
  // Win32_PostQuit. Default: nothing.
  void (*postQuit)();
  // Win32_PumpMessages: long-running bytecode loops keep the window answering. Default: nothing.
  void (*pumpMessages)();
  // ShowErrorMessageBox. Default: the text on the main console.
  void (*showErrorMessageBox)(const char* text);
  // The data file's code list: its entry count, and the record of entry `index` (false outside
  // the list). Default: no code list.
  int32_t (*codeCount)();
  bool (*describe)(int32_t index, CodeUnitData* out);
  // The data file's header: compiled code indexing into the code names list; the format value
  // (2 or more adds the gesture constants). Default: false, 0.
  bool (*olderCodeListFormat)();
  int32_t (*headerFormat)();

  // ---- devices ------------------------------------------------------------------------
  // IO_Clear and GR_BeforeModalDialog. Default: nothing.
  void (*ioClear)();
  void (*beforeModalDialog)();

  // ---- extensions ---------------------------------------------------------------------
  // Extension function lookup and calls (see runner/Extension/Extension.h). Default: none, -1,
  // the definition n, and calls that do nothing.
  int (*extensionFind)(const char* name);
  int (*extensionKind)(int n);
  int (*extensionDefinition)(int n);
  void (*dllCall)(int definition, int argc, RValue* args, RValue* result);
  void (*extensionCallFunction)(int n, int argc, RValue* args, RValue* result);

  // ---- assets -------------------------------------------------------------------------
  // Exact-name lookups by kind giving an index or -1. Default: -1 (no assets of that kind).
  int32_t (*findAsset[kConstantAsset_KindCount])(const char* name);

  // ---- debugger and profiler ----------------------------------------------------------
  // Default: no debugger, no profiling.
  bool (*debuggerConnected)();
  // Hands the error text over and waits while the game is paused.
  void (*debuggerShowError)(const char* text);
  // Every console text, for the debugger link and for the system debug output (the latter only
  // while debug_event "OutputDebugOn" holds).
  void (*debuggerText)(const char* text);
  void (*systemDebugText)(const char* text);
  // A profiler scope opened and closed; called only while g_ProfilerActive is set.
  void (*profilerEnter)(int32_t category, int32_t name);
  void (*profilerLeave)();
};

// Set while the profiler records. A plain flag, because every event and collision check asks it.
extern bool g_ProfilerActive;

// Inline: the frame loop asks for a seam around every event it runs.
extern CodeSeams g_CodeSeams;
inline CodeSeams& Code_Seams() { return g_CodeSeams; }
// Every entry back to its default.
void Code_ResetSeams();
// gameRunning's default (the game runs). The per-event checks compare with it instead of calling
// it: the step phases ask for every instance.
bool Code_GameRunningByDefault();
inline bool Code_GameRunning() {
  const auto running = g_CodeSeams.gameRunning;
  return running == &Code_GameRunningByDefault || running();
}
