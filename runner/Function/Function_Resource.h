#pragma once
#include <cstdint>

#include "runner/Code/Function.h"
// The resource built-ins: time lines, sprites, backgrounds, fonts, paths, rooms and objects,
// scripts, sounds, textures and asset lookups. Resource_RegisterBuiltins registers every family,
// in order, once the header chunk has said which format the data file has.

void Resource_RegisterBuiltins();

void SpriteResource_RegisterBuiltins();
void BackgroundResource_RegisterBuiltins();
// background_get_name, which the layer family registers again as tileset_get_name.
KW_BUILTIN(F_background_get_name);
void TextureResource_RegisterBuiltins();
void SoundResource_RegisterBuiltins();
void FontResource_RegisterBuiltins();
void ScriptResource_RegisterBuiltins();
void TimelineResource_RegisterBuiltins();
void ObjectResource_RegisterBuiltins();
void RoomResource_RegisterBuiltins();
void AssetResource_RegisterBuiltins();
// font_set_cache_size, a stub registered among the sprite cache stubs.
void FontResource_RegisterCacheStub();

// The texture a sprite frame or background names: a texture index or an encoded page item
// handle; null when it has none.
struct GPUTexture;
GPUTexture* Resource_TextureOfHandle(int64_t handle);

// The index list of a *_flush_multi / *_prefetch_multi call: false (with the console line named
// after `name`) when the argument is not a one-row array; else, after flushing the vertex batch
// for a flush, `visit` for each number entry in order (other entries get their console line and
// are passed over); a visit answering false stops the walk and the answer is false.
struct RValue;
bool Resource_VisitIndexArray(const char* name, const RValue& arg, bool (*visit)(const char* name, int32_t index,
                                                                                 bool flush),
                              bool flush);

// Marks the boxes of the current room's instances that show the sprite (active and deactivated)
// as out of date and queues them for the collision tree.
void Sprite_RefreshInstanceBBoxes(int32_t sprite);

// Images named by an "http://" or "https://" address (case-sensitive): the slot the table made
// for it (sprite_add, sprite_replace, background_add, background_replace) is filled when the
// download completes, in the step's asynchronous dispatch, which raises the Image Loaded event
// (60) with "filename", "id", "http_status" and "status". Nothing starts for another name or a
// slot that holds nothing.
bool Resource_IsWebAddress(const char* name);
void Sprite_StartDownload(int32_t sprite, const char* url, int32_t frames, bool precise, bool removeBackground,
                          bool smooth, bool preload, int32_t xOrigin, int32_t yOrigin);
void Background_StartDownload(int32_t background, const char* url, bool transparent, bool smooth, bool preload);
