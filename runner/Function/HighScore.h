#pragma once
// The high-score table and its built-ins.
// Not built yet: HighScoreStub.cpp answers as if it were absent.

// Early start-up: the table's start values.
void HighScore_Init();
// Shut-down: writes the table.
void HighScore_Save();
