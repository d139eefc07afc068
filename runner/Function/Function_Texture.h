#pragma once
// The texture_* built-ins: querying textures, the global texture scale, filtering and wrapping.
void Texture_RegisterBuiltins();

struct RValue;
struct TexturePageItem;
// The eight numbers texture_get_uvs answers for a page item (left, top, right, bottom on its page,
// the trim offset, the share of the bounding box it fills); those of the whole texture for no item
// or an item whose page is gone.
void Texture_SetResultUVs(RValue* result, const TexturePageItem* item);
