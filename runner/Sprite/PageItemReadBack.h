#pragma once
// Pixels of a texture page item read back from its page, for images that need pixels of their own
// (sprite frames and backgrounds taken from the data file).
#include <cstdint>

class CBitmap32;
struct TexturePageItem;

// An own item made from an image read back from `read` draws at the size `read` drew: its target
// and bounding sizes grow by the times smaller `read` is stored on its page (the whole part of
// target width / source width, 1 at full size).
void PageItem_DrawAtReadSize(TexturePageItem* own, const TexturePageItem& read);

// The item's source rectangle placed at its target offset in a bitmap of the bounding size, both
// divided by the times smaller the item is stored; clear (0) where the page trimmed the border. Null when the item
// has no pixels or its page cannot be read.
CBitmap32* PageItem_ReadBack(const TexturePageItem* item);
