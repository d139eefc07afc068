#pragma once
// Pixels of a texture page item read back from its page, for images that need pixels of their own
// (sprite frames and backgrounds taken from the data file).
#include <cstdint>

class CBitmap32;
struct TexturePageItem;

// How many times smaller than it is drawn the item is stored on its page: the whole part of
// target width / source width, 1 at full size.
int32_t PageItem_StoredScale(const TexturePageItem& item);

// The item's source rectangle placed at its target offset in a bitmap of the bounding size, both
// divided by the stored scale; clear (0) where the page trimmed the border. Null when the item
// has no pixels or its page cannot be read.
CBitmap32* PageItem_ReadBack(const TexturePageItem* item);
