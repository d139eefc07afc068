#pragma once
// The instance and game built-ins: creating, copying, changing, destroying, counting, finding and
// searching instances, deactivating and reactivating them, room changes, ending, restarting,
// saving and loading the game, sleep and the legacy transitions; and the command cores that
// other families share (saving the screen, setting a sprite with a check, unpacking a zip).
#include <cstdint>

struct CInstance;

// Registers the built-ins above (the game family).
void FunctionGame_RegisterBuiltins();

// Direct entries of compiled code.
bool Native_instance_exists(CInstance* self, CInstance* other, int32_t target);
int32_t Native_instance_number(CInstance* self, CInstance* other, int32_t target);

// The alive instances of a target (-3, an instance id or an object index with its descendants).
int32_t Instance_Count(int32_t target);
CInstance* Instance_Nearest(float x, float y, int32_t target);
CInstance* Instance_Furthest(float x, float y, int32_t target);
void Instance_ActivateTarget(CInstance* self, CInstance* other, int32_t target);

// screen_save: the back buffer to a PNG file.
void Screen_SaveToFile(const char* name);
// Sets the sprite when it exists; otherwise the runtime error names the index and the result is false.
bool Instance_SetSpriteChecked(CInstance* instance, int32_t sprite);
