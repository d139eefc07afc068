#pragma once
// The sprite texture built-ins: the texture and texture coordinates behind a sprite frame.
void Sprite_RegisterTextureBuiltins();
