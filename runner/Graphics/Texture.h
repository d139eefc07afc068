#pragma once
// Textures: the texture table and its white entry, the device's copies of the textures, and
// the texture pages.
// Not built yet: TextureStub.cpp answers as if it were absent.

// The device's 1 x 1 white texture.
void Texture_CreateDeviceWhite();
void Texture_ReleaseDeviceWhite();
void Texture_ReleaseDeviceCopies();
// The 1 x 1 white entry of the texture table.
void Texture_CreateWhiteEntry();
void Texture_FreeWhiteEntry();
void Texture_ClearTable();
// Shut-down.
void TexturePage_FreeAll();
