#pragma once
// Extensions: their init and final functions at game start and end. Not built yet;
// ExtensionStub.cpp answers as a game without extensions.

// False when an extension's init function failed (the game does not start its rooms).
bool Extension_Initialise();
// False when an extension's final function failed.
bool Extension_Finalise();
