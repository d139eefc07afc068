#pragma once
// The sprite texture built-ins: the texture and texture coordinates behind a sprite frame.
void Sprite_RegisterTextureBuiltins();
// The skeleton_* and draw_skeleton* built-ins.
void Skeleton_RegisterBuiltins();
