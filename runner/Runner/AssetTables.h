#pragma once
// The asset tables the second pass over the data file fills.

// Empties the tables of sounds, sprites, backgrounds, paths, scripts, fonts, objects and rooms
// before the second pass (time lines and options have their own resets there); the cameras and
// the room drawing state too for second-generation data.
void Assets_ResetTables(bool secondGeneration);
