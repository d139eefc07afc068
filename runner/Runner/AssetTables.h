#pragma once
// The asset tables the second pass over the data file fills (sprites, sounds, backgrounds, paths,
// fonts, time lines, shaders, ...).
// Not built yet: AssetTablesStub.cpp answers as if they were absent.

// Empties every asset table before the second pass; cameras and room drawing too for
// second-generation data.
void Assets_ResetTables(bool secondGeneration);
