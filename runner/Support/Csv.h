#pragma once
// Loading a CSV file into a new ds_grid (one row per line, one column per field).
#include <cstddef>
#include <cstdint>
#include <string>

// Sets `path` to the file to open for `name`, a path of any length: the save area when the file
// exists there, else the game bundle when it exists there; false when it is in neither. The file
// sandbox installs it.
using CsvResolveFn = bool (*)(const char* name, std::string* path);
void Csv_SetResolver(CsvResolveFn resolve);

// The new grid's index, or -1 when the file is not found, cannot be read, is empty or is too large
// for a grid.
int32_t Csv_Load(const char* fileName);
// The same from text already in memory.
int32_t Csv_LoadFromText(const char* text, size_t length);
