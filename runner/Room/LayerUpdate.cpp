/*
 * Moves a room's layers and backgrounds by their speeds, one step per call, and advances the
 * animation of what the layers hold. RoomLayers_UpdateLayers shifts each layer, then walks its
 * elements; backgrounds and sprites share one index calculation, while tilemaps advance through
 * their own function. Room_ScrollBackgrounds handles the room's own background array and does not
 * depend on layers.
 */
#include "runner/Room/LayerUpdate.h"

#include "runner/Object/CInstance.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/RoomSeams.h"
#include "runner/Room/Tilemap.h"
#include "runner/Sprite/Sprite.h"

namespace {

// Frames a sprite animates through: 1 for a skeleton sprite, 0 when it does not exist.
int32_t SpriteFrames(int32_t sprite) {
  if (!Sprite_Exists(sprite)) return 0;
  if (Sprite_IsSkeleton(sprite)) return 1;
  return Sprite_GetFrameCount(sprite);
}

void Animate(float& imageIndex, float imageSpeed, int32_t speedType, int32_t sprite, double f) {
  LayerUpdate_AnimateIndex(&imageIndex, imageSpeed, speedType, SpriteFrames(sprite), f);
}

}  // namespace

void LayerUpdate_AnimateIndex(float* imageIndex, float imageSpeed, int32_t speedType, int32_t frames, double f) {
  // Type 1 adds the speed as frames per call; otherwise it is divided by f, so speed 15 at f 60
  // adds 0.25. A zero f leaves the index where it is.
  if (speedType == 1) {
    *imageIndex += imageSpeed;
  } else if (f != 0.0) {
    *imageIndex += imageSpeed / static_cast<float>(f);
  }
  const float n = static_cast<float>(frames);
  // Wraps at most once per call, keeping the fraction: with 4 frames, 4.25 becomes 0.25 and -0.25
  // becomes 3.75. With 0 frames the wrap changes nothing.
  if (*imageIndex >= n) {
    *imageIndex -= n;
  } else if (*imageIndex < 0.0f) {
    *imageIndex += n;
  }
}

void RoomLayers_UpdateLayers(CRoomClass* room) {
  if (room == nullptr || room->layers == nullptr || !Room_SecondGeneration()) return;
  for (CLayer* layer = room->layers->first; layer != nullptr; layer = layer->next) {
    const double f = Room_Seams().gameSpeed();
    layer->x += layer->hspeed;
    layer->y += layer->vspeed;
    for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) {
      if (e->kind == eLayerElement_Background) {
        CLayerBackgroundProperties* p = static_cast<CLayerBackgroundElement*>(e)->properties;
        if (p != nullptr) Animate(p->imageIndex, p->imageSpeed, p->speedType, p->sprite, f);
      } else if (e->kind == eLayerElement_Sprite) {
        auto* s = static_cast<CLayerSpriteElement*>(e);
        Animate(s->imageIndex, s->imageSpeed, s->speedType, s->sprite, f);
      } else if (e->kind == eLayerElement_Tilemap) {
        Tilemap_AdvanceFrame(static_cast<CLayerTilemapElement*>(e), f);
      } else if (e->kind == eLayerElement_Instance) {
        // The break leaves only the element loop, so the next layer is still updated.
        const CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
        // Deactivated instance elements trail the list: nothing after them animates.
        if (i != nullptr && i->HasFlag(INSTANCE_DEACTIVATED)) break;
      }
    }
  }
}

void Room_ScrollBackgrounds(CRoomClass* room) {
  if (room == nullptr) return;
  for (RoomBackground& b : room->backgrounds) {
    b.x += b.hspeed;
    b.y += b.vspeed;
  }
}
