#pragma once
// The runner's side of the link to the debugger: with "-debug" a server on the loopback address
// at the game's debugger port takes one debugger, which pauses, resumes, steps and restarts the
// game, sets breakpoints and reads the game's state through the packets ProcessDebugPacket
// answers.
#include <cstddef>
#include <cstdint>

class IBuffer;
class tbSocket;

// The start-up step "Debug Init Remote Interface": opens the server under "-debug".
void Debugger_InitRemoteInterface();
// After a game restart.
void Debugger_ReapplyBreakpoints();
// Once per frame (TickDebugger).
void Debugger_Tick();
// The interpreter's poll inside a long run of code: serves the link when the last service is more
// than half a second ago (main thread only, never from inside the link's own work).
void Debugger_ServiceFromVM();
// The script prepare step of a game started for debugging: serves the link until the debugger's
// breakpoints have arrived (or the runner is asked to quit).
void Debugger_WaitForBreakpoints();
bool Debugger_BreakpointsReceived();
// Closes the server and forgets the link's state (game end, tests).
void Debugger_Shutdown();
// True from the start-up under "-debug" until the debugger first lets the game run.
bool Debugger_WaitsAtStart();
// The port the server listens on (-1 without one).
int32_t Debugger_Port();

// One packet from the debugger (header included); the reply goes out on the connection.
void ProcessDebugPacket(tbSocket* connection, IBuffer* reply, const uint8_t* packet, int32_t length);
// Holds the game while the debugger has it paused; true when a step was requested.
bool Debug_WaitWhilePaused();
bool Debug_IsConnected();
bool Debug_IsPaused();
void Debug_SetConnected(bool connected);
void Debug_SetPaused(bool paused);
void Debug_ClearBreakpoints();
void Debug_DestroyPingSocket();
// Around a modal dialog while a debugger is connected: the "Debugger Thread" serves the link
// while the main thread waits in the dialog.
void Debug_StartThread();
void Debug_StopThread();
void Debug_ApplyPendingBreakpoints();
// The runtime error report with a debugger connected: the text goes to the debugger, which holds
// the game until it lets it go on.
void Debugger_ShowError(const char* text);
// The error text shown while the debugger holds the game after a runtime error (null clears).
void Debug_SetPendingText(const char* text);
void Debug_WritePendingText(IBuffer* reply);
// Every console text while a debugger is connected (from any thread): gathered for the next
// held-state reply, at most kDebugConsoleTextMax bytes of it; what does not fit is dropped.
constexpr size_t kDebugConsoleTextMax = 65536;
void Debug_AppendOutput(const char* text);
// The gathered console text as a counted text (empty when none); the gathering starts again.
void Debug_WriteConsoleOutput(IBuffer* reply);
void Debug_WriteSurfaceList(IBuffer* reply, bool flag);
void Debug_InitHook();

// Sends a built reply on the connection. A reply that does not go out whole leaves the peer's
// stream cut inside a packet, so the link drops that peer once the packet is handled.
void Debug_SendReply(tbSocket* connection, IBuffer* reply, int32_t size);

// The game-structure packet and the debug-data packet (the debug-data file the start-up loaded),
// built in the reply buffer.
void Debug_SendGameStructure(tbSocket* connection, IBuffer* reply);
void Debug_SendTBDebug(tbSocket* connection, IBuffer* reply);
