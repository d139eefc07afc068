#pragma once
// The file, directory, file-name, INI, environment, parameter and program built-ins.

// Clears the text and binary file slots and registers the family in its fixed order.
void File_RegisterBuiltins();
// The game's end: every open binary file is closed (so written ones are saved); text files and
// the legacy file are left as they are. The asynchronous requests still pending are forgotten.
void File_CloseAllHandles();
// Tests: every slot, the legacy file, the search and the open INI are dropped without writing.
void File_ResetBuiltinState();
