#pragma once
// The prepare steps that follow the chunk passes: extensions, constants, scripts, time lines,
// objects, rooms and sounds, each with its own failure message (the rows of the prepare-steps
// phase in runner/Runner/Subsystems.cpp).

// Game_PrepareSteps: false at the first failing step, after its message box.
bool Game_PrepareSteps();

// The constants step: the options chunk's constants through Code_Constant_Prepare.
bool PrepareGame_Constants();
