// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Graphics/Texture.h"

void Texture_CreateDeviceWhite() {}
void Texture_ReleaseDeviceWhite() {}
void Texture_ReleaseDeviceCopies() {}
void Texture_CreateWhiteEntry() {}
void Texture_FreeWhiteEntry() {}
void Texture_ClearTable() {}
void TexturePage_FreeAll() {}
