// Stand-in while room drawing is not built: what the runner sees when it is absent.
#include "runner/Graphics/RoomDraw.h"

void RoomDraw_Tile(int32_t, uint32_t, int32_t, float, float, float) {}
void RoomDraw_TilemapElement(const CLayer*, const CLayerTilemapElement*, float, float, float) {}
