/*
 * Builds the table of functions through which the code module reaches the modules above it, filled
 * with answers that fit a runtime without them. Defaults() assembles the table at compile time, so
 * g_CodeSeams is usable from any static initialiser. Other modules overwrite single entries, and
 * Code_ResetSeams puts the whole table back.
 */
#include "runner/Code/CodeSeams.h"

#include "runner/Code/Console.h"
#include "runner/Code/Variable_Registry.h"


bool g_ProfilerActive = false;
namespace {

void NoContext(ErrorReportContext*) {}
const char* NoName(int) { return nullptr; }
void NoRoomRequest(int) {}

// Raising TargetNotFound makes Variable_GetFromTargetOrError report a missing instance instead of
// falling through to its general "Variable Get" message.
bool NoTargetGet(int32_t, int32_t, int32_t, RValue*) {
  TargetNotFound = 1;
  return false;
}
// Serves the slot get as well as both sets, since the signatures match; it leaves TargetNotFound
// alone.
bool NoTargetSet(int32_t, int32_t, int32_t, RValue*) { return false; }
const char* NoTargetObjectName(int32_t target) {
  if (target == VARIABLE_TARGET_ALL) TargetNotFound = 1;
  return "<unknown_object>";
}

uint32_t NoFlags(CInstance*) { return 0; }
int32_t NoObjectIndex(CInstance*) { return -1; }
CInstance* NoInstance(int32_t) { return nullptr; }
void VisitNothing(WithVisitor, void*) {}
void VisitNoObject(int32_t, WithVisitor, void*) {}

const char* NoEventName(int, int) { return nullptr; }
bool No() { return false; }
void Nothing() {}
void PrintOnMainConsole(const char* text) {
  // The text goes in as an argument, not as the format, so a percent sign in it prints as it
  // stands.
  if (MainConsole != nullptr) MainConsole->Output("%s\n", text);
}
int32_t Zero() { return 0; }
bool NoCodeUnit(int32_t, CodeUnitData*) { return false; }

int NoExtension(const char*) { return -1; }
int NoExtensionKind(int) { return -1; }
int SameDefinition(int n) { return n; }
void NoDllCall(int, int, RValue*, RValue*) {}
void NoExtensionCall(int, int, RValue*, RValue*) {}

int32_t NoAsset(const char*) { return -1; }

void IgnoreText(const char*) {}
void NoProfilerEnter(int32_t, int32_t) {}

constexpr CodeSeams Defaults() {
  // Entries left unassigned below would be null, so a new member of CodeSeams needs a line here.
  CodeSeams s{};
  s.getContext = NoContext;
  s.objectName = NoName;
  s.roomName = NoName;
  s.timelineName = NoName;
  s.setRoomRequest = NoRoomRequest;
  s.getFromTarget = NoTargetGet;
  s.setOnTarget = NoTargetSet;
  s.getSlotFromTarget = NoTargetSet;
  s.setSlotOnTarget = NoTargetSet;
  s.targetObjectName = NoTargetObjectName;
  s.instanceFlags = NoFlags;
  s.instanceObjectIndex = NoObjectIndex;
  s.findInstanceById = NoInstance;
  s.visitRoomActive = VisitNothing;
  s.visitObjectInstances = VisitNoObject;
  s.visitReRegistrations = VisitNothing;
  s.visitActivationChanges = VisitNothing;
  s.eventName = NoEventName;
  // Code_GameRunning compares with this very address to skip the call; another function with the
  // same answer would lose that shortcut.
  s.gameRunning = Code_GameRunningByDefault;
  s.gameChangePending = No;
  s.gameEnd = Nothing;
  s.postQuit = Nothing;
  s.pumpMessages = Nothing;
  s.showErrorMessageBox = PrintOnMainConsole;
  s.codeCount = Zero;
  s.describe = NoCodeUnit;
  s.olderCodeListFormat = No;
  s.headerFormat = Zero;
  s.ioClear = Nothing;
  s.beforeModalDialog = Nothing;
  s.extensionFind = NoExtension;
  s.extensionKind = NoExtensionKind;
  s.extensionDefinition = SameDefinition;
  s.dllCall = NoDllCall;
  s.extensionCallFunction = NoExtensionCall;
  for (auto& find : s.findAsset) find = NoAsset;
  s.debuggerConnected = No;
  s.debuggerShowError = IgnoreText;
  s.debuggerText = IgnoreText;
  s.systemDebugText = IgnoreText;
  s.profilerEnter = NoProfilerEnter;
  s.profilerLeave = Nothing;
  return s;
}

}  // namespace

constinit CodeSeams g_CodeSeams = Defaults();

bool Code_GameRunningByDefault() { return true; }

void Code_ResetSeams() { g_CodeSeams = Defaults(); }
