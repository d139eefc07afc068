#pragma once
// The high-score built-ins over the table of Run_Score.h.

// Registers the family and loads the table from the save area.
void HighScore_RegisterBuiltins();
