#pragma once
// Built-in families of other platforms, inert here: scripts written for them still bind and run.

// The console, store, matchmaking and video names: every one answers -1.
void ConsoleStubs_RegisterBuiltins();
int ConsoleStubs_Count();
const char* ConsoleStubs_Name(int index);
// The Windows Phone tile names: a notice on the debug console.
void WinPhone_RegisterBuiltins();
// The Windows 8 and UWP store-app names: 0 and a notice.
void Win8_RegisterBuiltins();
// Local push notifications.
void Push_RegisterBuiltins();
// The push layer's hooks: nothing to do on this platform.
void Push_Tick();
void Push_FreeStrings();

// Achievements, leaderboards, cloud saves, advertising and analytics (Function_Services.cpp).
void Services_RegisterBuiltins();
// Once per step: the achievement cache (inert while achievements are unavailable).
void Achievements_CacheStep();
// Game end: the achievement cache is saved when it holds entries.
void Services_Shutdown();
