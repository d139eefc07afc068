#pragma once
// The legacy tile built-ins (tile_*): add, find, read, change and delete the running room's
// legacy tiles, one by id or a whole depth at a time.

void Tile_RegisterBuiltins();
