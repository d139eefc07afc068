// Room drawing. The order of the draw phase lives here; the drawing itself belongs to sprites,
// backgrounds, tiles, surfaces and cameras.
#include "runner/Runner/RoomDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "runner/Animation/Skeleton.h"
#include "runner/Background/Background.h"
#include "runner/Code/ProfilerScope.h"
#include "runner/Code/Error.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Graphics/Camera.h"
#include "runner/Graphics/CullBounds.h"
#include "runner/Graphics/D3D.h"
#include "runner/Graphics/DrawColour.h"
#include "runner/Graphics/GuiDisplay.h"
#include "runner/Graphics/Primitives.h"
#include "runner/Graphics/Surface.h"
#include "runner/Graphics/WindowGeometry.h"
#include "host/gpu/Device.h"
#include "runner/Graphics/Texture.h"
#include "runner/Graphics_API/ClearTarget.h"
#include "runner/Graphics_API/Display.h"
#include "runner/Graphics_API/GPUTexture.h"
#include "runner/Graphics_API/RenderState.h"
#include "runner/Graphics_API/ShaderProgram.h"
#include "runner/Graphics_API/StateManager.h"
#include "runner/Graphics_API/TextureStage.h"
#include "runner/Graphics_API/VertexBatch.h"
#include "runner/Graphics_API/ViewArea.h"
#include "runner/IO/IO_Input.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Object/PerformEvent.h"
#include "runner/Particle/Particle.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/LayerScripts.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Room/TileDraw.h"
#include "runner/Sprite/CSprite.h"
#include "runner/Sprite/Sprite.h"
#include "runner/Support/GameFile.h"
#include "runner/Support/RunState.h"

RoomDrawState g_RoomDraw;

namespace {

constexpr int32_t kDrawEventType = 8;
constexpr uint32_t kDrawableMask = INSTANCE_DEAD | INSTANCE_DEACTIVATED | INSTANCE_VISIBLE;
constexpr float kDepthLimit = 11000.0f;

bool Drawable(const CInstance* i) { return (i->instanceFlags & kDrawableMask) == INSTANCE_VISIBLE; }

bool HasDrawEvent(const CInstance* i, int32_t subtype) {
  return i->object != nullptr && i->object->HasEvent(kDrawEventType, subtype);
}

bool RoomHasLayers(const CRoomClass* room) {
  return g_GameFile.secondGeneration && room->layers != nullptr && room->layers->first != nullptr;
}

uint32_t WindowClearColour() { return 0xFF000000u | (static_cast<uint32_t>(Window_GetColour()) & 0xFFFFFFu); }

// The frame drawn into: in fullscreen the screen, while the window keeps its windowed size for the
// way back.
int32_t WindowWidth() {
  int32_t w = 0, h = 0;
  Display_FrameSize(&w, &h);
  return w;
}
int32_t WindowHeight() {
  int32_t w = 0, h = 0;
  Display_FrameSize(&w, &h);
  return h;
}

void SetRect(float out[4], float l, float t, float r, float b) {
  out[0] = l, out[1] = t, out[2] = r, out[3] = b;
}

// ---- instances -----------------------------------------------------------------------------------

SpriteInstanceFields FieldsOf(CInstance* i) {
  SpriteInstanceFields f;
  f.x = i->x;
  f.y = i->y;
  f.imageIndex = i->GetImageIndex();
  f.xscale = i->image_xscale;
  f.yscale = i->image_yscale;
  f.angle = i->image_angle;
  f.blend = i->image_blend;
  f.alpha = i->image_alpha;
  return f;
}

// ---- layer elements ------------------------------------------------------------------------------

// A background without a sprite fills the whole target: one quad in clip space with identity
// matrices and no culling, in the element's colour, over the texture already bound. It sits on
// the far plane, so whatever the layers above draw passes a depth test against it.
void DrawBackgroundColour(const CLayerBackgroundProperties* p) {
  const ClipSpaceMatrices clipSpace;
  const uint32_t cull = RenderState_Get(kRS_CullMode);
  RenderState_Set(kRS_CullMode, 0);
  const uint32_t colour = GR_ColourWithAlpha(p->blend, p->alpha);
  auto* v = static_cast<VertexTexColourPos*>(
      AllocBatchVertices(kPrimTriangleList, GR_GetTextureStage(GR_BaseTextureStage), 24, 6));
  // Top-left, top-right, bottom-right; bottom-right, bottom-left, top-left.
  const float corners[6][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {1, -1, 1, 1}, {1, -1, 1, 1}, {-1, -1, 0, 1}, {-1, 1, 0, 0}};
  if (v != nullptr)
    for (int k = 0; k < 6; ++k) v[k] = {corners[k][2], corners[k][3], colour, corners[k][0], corners[k][1], 1.0f};
  FlushVertexBatch();
  RenderState_Set(kRS_CullMode, cull);
}

void DrawBackgroundElement(const CLayer* layer, const CLayerBackgroundElement* e, CRoomClass* room) {
  const CLayerBackgroundProperties* p = e->properties;
  if (p == nullptr || !p->visible) return;
  const float* v = g_RoomDraw.viewRect;
  CSprite* sprite = Sprite_Data(p->sprite);
  if (sprite == nullptr) {
    DrawBackgroundColour(p);
    return;
  }
  int32_t w = 0, h = 0, ox = 0, oy = 0;
  Sprite_GetGeometry(p->sprite, &w, &h, &ox, &oy);
  if (w <= 0 || h <= 0) return;
  float xs = p->xscale, ys = p->yscale;
  if (p->stretch) {
    xs = static_cast<float>(room->width) / static_cast<float>(w);
    ys = static_cast<float>(room->height) / static_cast<float>(h);
  }
  const float sw = static_cast<float>(w) * xs, sh = static_cast<float>(h) * ys;
  if (!(std::fabs(sw) > 0.0f) || !(std::fabs(sh) > 0.0f)) return;
  // The origin counts as 0 while the background draws, and so for its culling radius too: from a
  // centred origin it would cull a tile whose far end still reaches into the view.
  const int32_t keptX = sprite->xOrigin, keptY = sprite->yOrigin, keptRadius = sprite->cullRadius;
  sprite->xOrigin = sprite->yOrigin = 0;
  sprite->ComputeCullRadius();
  float x0 = layer->x, y0 = layer->y, x1 = x0, y1 = y0;
  if (p->htiled) {
    x0 = layer->x - std::ceil((layer->x - v[0]) / std::fabs(sw)) * std::fabs(sw);
    x1 = v[2];
  }
  if (p->vtiled) {
    y0 = layer->y - std::ceil((layer->y - v[1]) / std::fabs(sh)) * std::fabs(sh);
    y1 = v[3];
  }
  const double cols = p->htiled ? std::ceil((x1 - x0) / std::fabs(sw)) + 1 : 1;
  const double rows = p->vtiled ? std::ceil((y1 - y0) / std::fabs(sh)) + 1 : 1;
  // A layer placed far off loses the view's span to rounding: the span may come out negative or
  // beyond the int range, and then no tile is drawn.
  if (cols >= 1 && rows >= 1 && cols * rows <= 4.0e6) {
    for (int32_t r = 0; r < static_cast<int32_t>(rows); ++r)
      for (int32_t c = 0; c < static_cast<int32_t>(cols); ++c)
        sprite->Draw(p->imageIndex, x0 + static_cast<float>(c) * std::fabs(sw), y0 + static_cast<float>(r) * std::fabs(sh),
                     xs, ys, 0, p->blend, p->alpha);
  }
  sprite->xOrigin = keptX;
  sprite->yOrigin = keptY;
  sprite->cullRadius = keptRadius;
}

void DrawSpriteElement(const CLayer* layer, const CLayerSpriteElement* e) {
  CSprite* sprite = Sprite_Data(e->sprite);
  if (sprite == nullptr) return;
  sprite->Draw(e->imageIndex, e->x + layer->x, e->y + layer->y, e->xscale, e->yscale, e->angle, e->blend & 0xFFFFFFu,
               e->alpha);
}

void DrawTileElement(const CLayer* layer, const CLayerTileElement* e) {
  if (!e->visible) return;
  CSprite* sprite = Sprite_Data(e->sprite);
  if (sprite == nullptr) return;
  sprite->DrawPart(0, static_cast<float>(e->left), static_cast<float>(e->top), static_cast<float>(e->width),
                   static_cast<float>(e->height), e->x + layer->x, e->y + layer->y, e->xscale, e->yscale,
                   e->blend & 0xFFFFFFu, e->alpha);
}

void DrawOldTilesElement(const CLayerOldTilemapElement* e) {
  for (int32_t k = 0; k < e->tileCount && e->tiles != nullptr; ++k)
    if (e->tiles[k].visible) RoomDraw_LegacyTile(e->tiles[k]);
}

// The depth a layer's content is drawn at: its own, or the forced one while that is set.
float LayerDrawDepth(const CLayer* layer) {
  return LayerDrawDepthForced ? LayerForcedDrawDepth : static_cast<float>(layer->depth);
}

// A layer's elements as they stood when its walk began, each with its id. What an element runs (a
// Draw event) may move, destroy or re-link elements of the layer: re-linked to the front, one would
// lead the walk back over those already drawn, round and round when each Draw event does it. The
// walk takes the listed elements in turn, each only while it is still here under the same id; the
// records of removed elements stay in their pools, so reading them is safe.
struct ListedElement {
  CLayerElementBase* element;
  int32_t id;
  bool StillOn(const CLayer* layer) const { return element->layer == layer && element->id == id; }
};

void ListElements(const CLayer* layer, std::vector<ListedElement>* out) {
  out->clear();
  if (layer == nullptr) return;
  out->reserve(static_cast<size_t>(layer->elements.count));
  for (CLayerElementBase* e = layer->elements.first; e != nullptr; e = e->next) out->push_back({e, e->id});
}

// The room's layer ids from the deepest. A script or event run while a layer draws may destroy that
// layer (its record goes back to the pool), so the walk goes by id and looks each layer up again.
std::vector<int32_t> LayerIdsDeepestFirst(const CRoomClass* room) {
  std::vector<int32_t> ids;
  for (const CLayer* layer = room->layers->last; layer != nullptr; layer = layer->previous) ids.push_back(layer->id);
  return ids;
}

// The layer order is ascending depth: drawing walks it from the last, so the deepest layer is
// drawn first and nearer layers cover it. Each layer's shader is set around its drawing, with its
// begin and end scripts inside.
void DrawRoomLayers(CRoomClass* room) {
  std::vector<ListedElement> listed;
  for (const int32_t id : LayerIdsDeepestFirst(room)) {
    CLayer* layer = RoomLayers_FindLayerById(room, id);
    if (layer == nullptr || !layer->visible) continue;
    GR_SetDrawDepth(LayerDrawDepth(layer));
    const int32_t shader = layer->shader;
    if (shader != -1) Direct_shader_set(shader);
    LayerScript_Run(layer, layer->beginScript, kDrawEventType, kDrawEvent_Draw);
    layer = RoomLayers_FindLayerById(room, id);
    ListElements(layer, &listed);
    // Deactivated instances sit at the end of the list: the instances drawn stop at the first.
    // One deactivated while the room draws keeps its place until the lists are next updated, so
    // the layer's other elements are still drawn after it.
    bool instancesDone = false;
    for (const ListedElement& l : listed) {
      if (!l.StillOn(layer)) continue;
      CLayerElementBase* e = l.element;
      switch (e->kind) {
        case eLayerElement_Background:
          DrawBackgroundElement(layer, static_cast<CLayerBackgroundElement*>(e), room);
          break;
        case eLayerElement_Instance: {
          CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
          if (i != nullptr && i->HasFlag(INSTANCE_DEACTIVATED)) instancesDone = true;
          if (i != nullptr && !instancesDone) RoomDraw_Instance(i);
          break;
        }
        case eLayerElement_OldTiles: DrawOldTilesElement(static_cast<CLayerOldTilemapElement*>(e)); break;
        case eLayerElement_Sprite: DrawSpriteElement(layer, static_cast<CLayerSpriteElement*>(e)); break;
        case eLayerElement_Tilemap:
          RoomDraw_TilemapElement(layer, static_cast<CLayerTilemapElement*>(e), 0, 0, 0);
          break;
        case eLayerElement_Tile: DrawTileElement(layer, static_cast<CLayerTileElement*>(e)); break;
        case eLayerElement_ParticleSystem:
          ParticleSystem_DrawIfAutomatic(static_cast<CLayerParticleElement*>(e)->systemId);
          break;
        default: break;
      }
      // Destroyed by what the element ran: its records are gone.
      if (RoomLayers_FindLayerById(room, id) != layer) {
        layer = nullptr;
        break;
      }
    }
    if (layer != nullptr) LayerScript_Run(layer, layer->endScript, kDrawEventType, kDrawEvent_Draw);
    if (shader != -1) Direct_shader_reset();
  }
  FlushVertexBatch();
}

// ---- rooms without layers ------------------------------------------------------------------------

void DrawLegacyBackgrounds(CRoomClass* room, bool foregrounds) {
  const float* v = g_RoomDraw.viewRect;
  for (const RoomBackground& b : room->backgrounds) {
    if (!b.visible || b.foreground != foregrounds) continue;
    CBackground* bg = Background_Data(b.index);
    if (bg == nullptr) continue;
    bg->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.htiled, b.vtiled, v[0], v[1], v[2] - v[0], v[3] - v[1],
                  b.blend, b.alpha);
  }
}

// The automatically drawn particle systems, deepest first, interleaved with what the room draws.
class SystemsByDepth {
 public:
  explicit SystemsByDepth(bool setDepth) : depth_(ParticleSystem_GetMaxDepth()), setDepth_(setDepth) {}
  bool Any() const { return depth_ > kNoSystems; }
  // Draws every system deeper than `depth`, or, with `orEqual`, also those at it.
  void DrawDownTo(float depth, bool orEqual) {
    while (Any() && (orEqual ? depth_ >= depth : depth_ > depth)) {
      if (setDepth_) GR_SetDrawDepth(std::min(depth_, kDepthLimit));
      ParticleSystem_DrawAtDepth(depth_, drawn_);
      // DrawAtDepth took every system within its 0.01 band; one just outside it is still to draw.
      drawn_ = depth_;
      do {
        depth_ = ParticleSystem_GetNextDepthBelow(depth_);
      } while (Any() && std::fabs(depth_ - drawn_) < 0.01f);
    }
  }
  void DrawRest() { DrawDownTo(kNoSystems, false); }

 private:
  // A depth at or below this is no system.
  static constexpr float kNoSystems = -1e8f;
  float depth_;
  // The last depth drawn: the systems in its band are not drawn again.
  float drawn_ = std::numeric_limits<float>::quiet_NaN();
  bool setDepth_;
};

// Instances, visible legacy tiles and particle systems merged by depth, the deepest first. On a
// tie an instance goes before the systems of its depth, and the systems before a tile.
void DrawLegacyByDepth(CRoomClass* room) {
  SystemsByDepth systems(true);
  CInstance* next = room->active.last;
  int32_t tile = 0;
  auto nextTile = [&]() {
    while (tile < room->tileCount && !room->tiles[tile].visible) ++tile;
  };
  nextTile();
  while (next != nullptr || tile < room->tileCount) {
    const bool takeInstance = next != nullptr && (tile >= room->tileCount || next->depth >= room->tiles[tile].depth);
    if (takeInstance) {
      systems.DrawDownTo(next->depth, false);
      GR_SetDrawDepth(std::min(next->depth, kDepthLimit));
      CInstance* current = next;
      next = next->previous;
      RoomDraw_Instance(current);
    } else {
      const RoomTile& t = room->tiles[tile];
      systems.DrawDownTo(t.depth, true);
      GR_SetDrawDepth(std::min(t.depth, kDepthLimit));
      RoomDraw_LegacyTile(t);
      ++tile;
      nextTile();
    }
  }
  systems.DrawRest();
}

// Instances and particle systems merged by depth, the deepest first; the draw depth follows them
// only in 3-D mode.
void DrawInstancesAndParticles(CRoomClass* room) {
  const bool setDepth = GR_Get3DMode();
  SystemsByDepth systems(setDepth);
  for (CInstance* i = room->active.last; i != nullptr;) {
    CInstance* previous = i->previous;
    systems.DrawDownTo(i->depth, false);
    if (setDepth) GR_SetDrawDepth(std::min(i->depth, kDepthLimit));
    RoomDraw_Instance(i);
    i = previous;
  }
  systems.DrawRest();
}

void DrawInstancesInOrder(CRoomClass* room) {
  const bool setDepth = GR_Get3DMode();
  for (CInstance* i = room->active.last; i != nullptr;) {
    CInstance* previous = i->previous;
    if (setDepth) GR_SetDrawDepth(std::min(i->depth, kDepthLimit));
    RoomDraw_Instance(i);
    i = previous;
  }
}

// The content of a room without layers between its backgrounds and foregrounds.
void DrawLegacyContent(CRoomClass* room) {
  const bool instances = room->active.first != nullptr;
  if (room->tileCount > 0 || !instances)
    DrawLegacyByDepth(room);
  else if (SystemsByDepth(false).Any())
    DrawInstancesAndParticles(room);
  else
    DrawInstancesInOrder(room);
}

// ---- events --------------------------------------------------------------------------------------

// The objects with the draw event of this subtype (inherited included); without one the walk
// over every instance is skipped. Known per subtype until an event table or the object count
// changes.
struct DrawEventKnown {
  bool valid = false;
  uint32_t version = 0;
  int32_t objects = 0;
  std::vector<int32_t> with;
};
DrawEventKnown g_DrawEventKnown[kDrawEvent_Post + 1];

const std::vector<int32_t>& ObjectsWith(int32_t subtype) {
  static DrawEventKnown other;
  const bool known = subtype >= 0 && subtype <= kDrawEvent_Post;
  DrawEventKnown& k = known ? g_DrawEventKnown[subtype] : other;
  if (known && k.valid && k.version == ObjectEventTablesVersion && k.objects == Object_Count()) return k.with;
  k.with.clear();
  for (int32_t index = 0; index < Object_Count(); ++index) {
    const CObjectClass* o = Object_FindByIndex(index);
    if (o != nullptr && o->HasEvent(kDrawEventType, subtype)) k.with.push_back(index);
  }
  k.valid = true;
  k.version = ObjectEventTablesVersion;
  k.objects = Object_Count();
  return k.with;
}

int32_t InstanceCount(int32_t object) {
  const CObjectClass* o = Object_FindByIndex(object);
  return o != nullptr ? o->ownInstances.count : 0;
}

// One draw event through the layers, from the deepest to the shallowest.
class LayeredDrawEvent {
 public:
  LayeredDrawEvent(int32_t subtype, bool setDepth, bool clear) : subtype_(subtype), setDepth_(setDepth), clear_(clear) {}

  bool Run(CRoomClass* room) {
    const std::vector<int32_t>& with = ObjectsWith(subtype_);
    int32_t instances = 0;
    for (int32_t object : with) instances += InstanceCount(object);
    if (instances == 0) return false;
    // One instance of the one object with the event, and no layer given a script: only its layer.
    if (with.size() == 1 && instances == 1 && LayerScriptInstance == nullptr) {
      const CObjectClass* o = Object_FindByIndex(with[0]);
      CInstance* only = o->ownInstances.first->instance;
      CLayer* layer = only->HasFlag(INSTANCE_ON_LAYER) ? RoomLayers_FindLayerById(room, only->layer) : nullptr;
      if (layer == nullptr || !layer->visible) return false;
      const int32_t id = layer->id;
      Begin(layer);
      if (RoomLayers_FindLayerById(room, id) == layer) Perform(only);
      End(RoomLayers_FindLayerById(room, id) == layer ? layer : nullptr);
      return cleared_;
    }
    // The layer order is ascending depth: the deepest layer's instances draw first.
    for (const int32_t id : LayerIdsDeepestFirst(room)) {
      CLayer* layer = RoomLayers_FindLayerById(room, id);
      if (layer == nullptr || !layer->visible) continue;
      Begin(layer);
      layer = RoomLayers_FindLayerById(room, id);
      ListElements(layer, &listed_);
      for (const ListedElement& l : listed_) {
        if (!l.StillOn(layer)) continue;
        CLayerElementBase* e = l.element;
        if (e->kind != eLayerElement_Instance) break;
        CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance;
        if (i == nullptr) continue;
        if (i->HasFlag(INSTANCE_DEACTIVATED)) break;
        Perform(i);
        // Destroyed by the event: its records are gone.
        if (RoomLayers_FindLayerById(room, id) != layer) {
          layer = nullptr;
          break;
        }
      }
      End(layer);
    }
    return cleared_;
  }

 private:
  void Begin(const CLayer* layer) {
    shader_ = layer->shader;
    if (shader_ != -1) Direct_shader_set(shader_);
    LayerScript_Run(layer, layer->beginScript, kDrawEventType, subtype_);
    if (setDepth_) GR_SetDrawDepth(LayerDrawDepth(layer));
  }
  // A null layer was destroyed while it drew: only its shader is reset.
  void End(const CLayer* layer) {
    if (layer != nullptr) LayerScript_Run(layer, layer->endScript, kDrawEventType, subtype_);
    if (shader_ != -1) Direct_shader_reset();
  }
  void Perform(CInstance* i) {
    if (!Drawable(i) || !HasDrawEvent(i, subtype_)) return;
    if (clear_ && !cleared_) {
      GR_ClearTarget(WindowClearColour(), 1.0f, kClearColour);
      cleared_ = true;
    }
    PerformEventChecked(i, i, i->object_index, kDrawEventType, subtype_);
  }

  int32_t subtype_;
  bool setDepth_;
  bool clear_;
  bool cleared_ = false;
  int32_t shader_ = -1;
  std::vector<ListedElement> listed_;
};

// Runs the event for the drawable instances; with `clear`, the target is cleared with the window
// colour just before the first event that runs. True when it cleared.
bool RunDrawEvent(int32_t subtype, bool setDepth, bool clear) {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr || ObjectsWith(subtype).empty()) return false;
  if (RoomHasLayers(room)) return LayeredDrawEvent(subtype, setDepth, clear).Run(room);
  bool cleared = false;
  for (CInstance* i = room->active.last; i != nullptr;) {
    CInstance* previous = i->previous;
    if (Drawable(i) && HasDrawEvent(i, subtype)) {
      if (clear && !cleared) {
        GR_ClearTarget(WindowClearColour(), 1.0f, kClearColour);
        cleared = true;
      }
      PerformEventChecked(i, i, i->object_index, kDrawEventType, subtype);
    }
    i = previous;
  }
  return cleared;
}

// ---- views ---------------------------------------------------------------------------------------

float FollowAxis(float v, float size, float border, float target, float roomSize, int32_t speed) {
  const float l = std::floor(target);
  float n = v;
  if (size <= 2 * border)
    n = l - size / 2;
  else if (v > l - border)
    n = l - border;
  else if (l + border > v + size)
    n = l + border - size;
  if (n < 0) n = 0;
  if (n + size > roomSize) n = roomSize - size;
  if (speed >= 0) {
    const auto s = static_cast<float>(speed);
    if (n < v - s) n = v - s;
    if (n > v + s) n = v + s;
  }
  return n;
}

// The room rectangle a view area covers: the area itself, or for a turned one the rectangle round
// it, whose corners the turned view shows too.
void AreaRectangle(float x, float y, float w, float h, float angle, float rect[4]) {
  float W = w, H = h;
  if (std::fabs(angle) >= 0.001f) {
    const float a = angle * 0.017453292f, c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    W = c * w + s * h;
    H = s * w + c * h;
  }
  SetRect(rect, x + (w - W) / 2, y + (h - H) / 2, x + (w + W) / 2, y + (h + H) / 2);
}

CInstance* FollowTarget(int32_t target) {
  InstanceIterator it;
  it.Init(target, nullptr, nullptr, false);
  for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current())
    if (i->Alive()) return i;
  return nullptr;
}

// The window's own 2D view as the room drawing set it before the Post Draw events.
struct WindowView {
  float view[16] = {};
  float projection[16] = {};
};
WindowView g_WindowView;

void RememberWindowView() {
  GR_GetMatrix(kMatrixView, g_WindowView.view);
  GR_GetMatrix(kMatrixProjection, g_WindowView.projection);
}

// Whether room pixel (x, y) is still window pixel (x, y): no world transform, and the view and
// port the room drawing gave the window (a Draw or Post Draw event may have left either changed).
bool WindowPixelForPixel(int32_t width, int32_t height) {
  float m[16];
  GR_GetMatrix(kMatrixWorld, m);
  for (int i = 0; i < 16; ++i)
    if (m[i] != (i % 5 == 0 ? 1.0f : 0.0f)) return false;
  GR_GetMatrix(kMatrixView, m);
  if (std::memcmp(m, g_WindowView.view, sizeof m) != 0) return false;
  GR_GetMatrix(kMatrixProjection, m);
  if (std::memcmp(m, g_WindowView.projection, sizeof m) != 0) return false;
  int32_t port[4];
  GR_GetDeviceViewport(port);
  return port[0] == 0 && port[1] == 0 && port[2] == width && port[3] == height;
}

// Drawn unscaled at (0, 0) over a window of its own size, white and opaque, with blending, alpha
// test, fog, depth and stencil off, no shader, every colour written and room pixels as window
// pixels, the application surface lands on the screen target pixel for pixel: a copy gives the
// same pixels without sampling each one (a full-window textured pass is most of a frame's fixed
// cost on a software driver). False when anything makes the draw more than a copy; the caller
// then draws it.
bool CopyApplicationSurface(int32_t app, float x, float y, float w, float h) {
  const ScreenTarget& target = g_Display.screenTarget;
  if (g_Display.context == nullptr || target.texture == nullptr || Surface_StackCount() != 0) return false;
  if (x != 0 || y != 0 || w != static_cast<float>(target.width) || h != static_cast<float>(target.height) ||
      Surface_GetWidth(app) != target.width || Surface_GetHeight(app) != target.height ||
      !WindowPixelForPixel(target.width, target.height))
    return false;
  const GPUTexture* t = Texture_GetTexture(Surface_GetTexture(app));
  if (t == nullptr || t->objects == nullptr || t->objects->texture == nullptr || t->objects->msaaTexture != nullptr)
    return false;
  host::gpu::TextureDesc source, dest;
  t->objects->texture->GetDesc(&source);
  target.texture->GetDesc(&dest);
  if (source.width != dest.width || source.height != dest.height || source.format != dest.format) return false;
  if (RenderState_Get(kRS_BlendEnable) != 0 || RenderState_Get(kRS_AlphaTestEnable) != 0 ||
      RenderState_Get(kRS_FogEnable) != 0 || RenderState_Get(kRS_ZTestEnable) != 0 ||
      RenderState_Get(kRS_StencilEnable) != 0 || RenderState_Get(kRS_ColourWriteEnable) != 15u ||
      Shader_Current() != nullptr)
    return false;
  g_Display.context->CopySubresourceRegion(target.texture, 0, 0, 0, 0, t->objects->texture, 0, nullptr);
  return true;
}

void DrawApplicationSurface(int32_t app) {
  FlushVertexBatch();
  if (!Surface_Exists(app) || Surface_GetTexture(app) < 0) return;
  const float ww = static_cast<float>(WindowWidth()), wh = static_cast<float>(WindowHeight());
  float x = 0, y = 0, w = ww, h = wh;
  if (g_WindowDisplay.appSurfaceKeepAspect) {
    const float sw = static_cast<float>(Surface_GetWidth(app)), sh = static_cast<float>(Surface_GetHeight(app));
    if (sw > 0 && sh > 0) {
      const float scale = std::min(ww / sw, wh / sh);
      w = sw * scale;
      h = sh * scale;
      x = std::floor((ww - w) / 2);
      y = std::floor((wh - h) / 2);
    }
  }
  // The surface replaces what is under it: culling, depth, lighting, fog, blending, alpha test and
  // stencil are off while it is drawn.
  constexpr int kOff[] = {kRS_CullMode, kRS_ZTestEnable, kRS_Lighting, kRS_FogEnable,
                          kRS_BlendEnable, kRS_AlphaTestEnable, kRS_StencilEnable};
  uint32_t kept[std::size(kOff)];
  for (size_t i = 0; i < std::size(kOff); ++i) {
    kept[i] = RenderState_Get(kOff[i]);
    RenderState_Set(kOff[i], 0);
  }
  if (!CopyApplicationSurface(app, x, y, w, h)) Surface_DrawStretched(app, x, y, w, h, 0xFFFFFF, 1.0f);
  FlushVertexBatch();
  for (size_t i = 0; i < std::size(kOff); ++i) RenderState_Set(kOff[i], kept[i]);
  RenderState_ApplyAll();
}

}  // namespace

// ---- public --------------------------------------------------------------------------------------

void RoomDraw_Reset() { g_RoomDraw = RoomDrawState{}; }

void RoomDraw_Instance(CInstance* i) {
  if (!Drawable(i)) return;
  if (HasDrawEvent(i, kDrawEvent_Draw)) {
    PerformEventChecked(i, i, i->object_index, kDrawEventType, kDrawEvent_Draw);
    return;
  }
  CSprite* sprite = Sprite_Data(i->sprite_index);
  if (sprite == nullptr) return;
  // A skeleton poses with the instance being drawn: its update and animation events run.
  CInstance* previous = Skeleton_SwapCurrentInstance(i);
  // Instances without a transform of their own take the simple draw.
  if (i->HasFlag(INSTANCE_DEFAULT_TRANSFORM))
    sprite->DrawSimpleInstance(FieldsOf(i));
  else
    sprite->DrawInstance(FieldsOf(i));
  Skeleton_SwapCurrentInstance(previous);
}

void PerformDrawEvent(const float rect[4], int32_t subtype) {
  SetRect(g_RoomDraw.viewRect, rect[0], rect[1], rect[2], rect[3]);
  RunDrawEvent(subtype, true, false);
}

bool PerformPreDrawEvent(const float rect[4], int32_t subtype, bool clear) {
  SetRect(g_RoomDraw.viewRect, rect[0], rect[1], rect[2], rect[3]);
  return RunDrawEvent(subtype, false, clear);
}

void DrawTheRoom(const float rect[4]) {
  ProfilerScope profiled(kPhase_DrawTheRoom);
  CRoomClass* room = CurrentRoom;
  SetRect(g_RoomDraw.viewRect, rect[0], rect[1], rect[2], rect[3]);
  // Scripts can put a view anywhere, NaN included: its edges stop at the ends of the range.
  GR_SetCullBounds(Real_TruncateSaturating<int32_t>(std::floor(rect[0])),
                   Real_TruncateSaturating<int32_t>(std::floor(rect[1])),
                   Real_TruncateSaturating<int32_t>(std::ceil(rect[2])),
                   Real_TruncateSaturating<int32_t>(std::ceil(rect[3])));
  uint32_t flags = 0;
  if (GR_Get3DMode() || g_GameFile.secondGeneration) flags |= kClearDepthStencil;
  if (room->showBackgroundColour) flags |= kClearColour;
  if (flags != 0) GR_ClearTarget(0xFF000000u | (room->backgroundColour & 0xFFFFFFu), 1.0f, flags | kClearDepthStencil);
  PerformDrawEvent(rect, kDrawEvent_Begin);
  if (RoomHasLayers(room)) {
    DrawRoomLayers(room);
  } else {
    GR_SetDrawDepth(12000.0f);
    DrawLegacyBackgrounds(room, false);
    DrawLegacyContent(room);
    GR_SetDrawDepth(-12000.0f);
    DrawLegacyBackgrounds(room, true);
    GR_SetDrawDepth(-13000.0f);
  }
  PerformDrawEvent(rect, kDrawEvent_End);
}

void Views_UpdateFollow() {
  CRoomClass* room = CurrentRoom;
  Window_ResetPortRecords();
  if (room == nullptr || !room->viewsEnabled) return;
  // In doubles: a script's port may lie anywhere in the int range, where floats lose the width.
  double minX = 1e30, minY = 1e30, maxX = -1e30, maxY = -1e30;
  for (int32_t k = 0; k < kRoomViewCount; ++k) {
    RoomView& v = room->views[k];
    if (!v.visible) continue;
    if (g_GameFile.secondGeneration) {
      // An update script reads view_current as this view.
      const int32_t drawing = g_RoomDraw.currentView;
      g_RoomDraw.currentView = k;
      Camera_Update(CameraManager_Find(v.camera));
      g_RoomDraw.currentView = drawing;
    } else if (v.object >= 0) {
      CInstance* t = FollowTarget(v.object);
      if (t != nullptr) {
        v.x = FollowAxis(v.x, v.width, static_cast<float>(v.hborder), t->x, static_cast<float>(room->width), v.hspeed);
        v.y = FollowAxis(v.y, v.height, static_cast<float>(v.vborder), t->y, static_cast<float>(room->height), v.vspeed);
      }
    }
    Window_SetPortRecord(k, static_cast<float>(v.portX), static_cast<float>(v.portY), static_cast<float>(v.portWidth),
                         static_cast<float>(v.portHeight), v.x, v.y, v.width, v.height, v.angle, v.surface, v.camera);
    minX = std::min(minX, static_cast<double>(v.portX));
    minY = std::min(minY, static_cast<double>(v.portY));
    maxX = std::max(maxX, static_cast<double>(v.portX) + v.portWidth);
    maxY = std::max(maxY, static_cast<double>(v.portY) + v.portHeight);
  }
  int32_t w = 0, h = 0;
  Surface_GetApplicationSize(&w, &h);
  if (maxX > minX && maxY > minY) {
    g_RoomDraw.scaleX = static_cast<float>(w / (maxX - minX));
    g_RoomDraw.scaleY = static_cast<float>(h / (maxY - minY));
  }
  // The pointer maps back through the same scale the ports are drawn at.
  g_WindowDisplay.scaleX = g_RoomDraw.scaleX;
  g_WindowDisplay.scaleY = g_RoomDraw.scaleY;
}

void DrawRoom() {
  CRoomClass* room = CurrentRoom;
  if (room == nullptr || g_Display.device == nullptr) return;
  ProfilerScope profiled(kPhase_DrawRoom);
  const int32_t ww = WindowWidth(), wh = WindowHeight();
  // 1-2: the application surface, as application_surface_enable left it; this also gives the
  // window mapping (application_get_position, the GUI transform) this frame's sizes.
  AppSurface_BeginFrame(ww, wh);
  const int32_t app = Surface_GetApplicationSurface();
  g_RoomDraw.appSurfaceInUse = g_WindowDisplay.appSurfaceInUse && app >= 0;
  const bool was3D = GR_Get3DMode();
  if (g_GameFile.secondGeneration) GR_Set3DMode(false);
  // 3-4: the whole window; second-generation data through the default camera, which a room
  // without views is drawn with when no application surface gives it that surface's size.
  GR_SetViewport(0, 0, ww, wh);
  if (!g_GameFile.secondGeneration || Camera_ApplyDefault(static_cast<float>(ww), static_cast<float>(wh)) == nullptr)
    GR_SetViewArea(0, 0, static_cast<float>(ww), static_cast<float>(wh), 0);
  g_RoomDraw.scaleX = g_RoomDraw.scaleY = 1.0f;
  // 5: Pre Draw, clearing the window first when the room clears the display.
  const float window[4] = {0, 0, static_cast<float>(ww), static_cast<float>(wh)};
  const bool clearFlag = room->clearDisplayBuffer && g_RoomDraw.appSurfaceInUse;
  const bool cleared = PerformPreDrawEvent(window, kDrawEvent_Pre, clearFlag);
  const bool needClear = clearFlag && !cleared;
  // 6-7.
  if (g_RoomDraw.appSurfaceInUse) Surface_SetTarget(0, app);
  Views_UpdateFollow();
  if (!RoomHasLayers(room)) room->SortTilesByDepth();
  int32_t reqW = ww, reqH = wh;
  Surface_GetApplicationSize(&reqW, &reqH);
  // 8: the views, or the whole room.
  if (room->viewsEnabled) {
    if (room->clearWindowBeforeViews) GR_ClearTarget(WindowClearColour(), 1.0f, kClearColour);
    for (int32_t k = 0; k < kRoomViewCount; ++k) {
      const RoomView& v = room->views[k];
      if (!v.visible) continue;
      g_RoomDraw.currentView = k;
      const bool ownSurface = v.surface >= 0 && Surface_Exists(v.surface);
      if (ownSurface) {
        FlushVertexBatch();
        // The set saves the active camera and the reset writes it back into the active one: that
        // must be the view's own, not the application surface's (the default camera).
        if (g_GameFile.secondGeneration) CameraManager_SetActive(v.camera);
        Surface_SetTarget(0, v.surface);
        GR_SetViewport(0, 0, Surface_GetWidth(v.surface), Surface_GetHeight(v.surface));
      } else {
        // A far port scaled up stops at the ends of the int range.
        const auto scaled = [](int32_t port, float scale) {
          return Real_TruncateSaturating<int32_t>(static_cast<double>(port) * scale);
        };
        GR_SetViewport(scaled(v.portX, g_RoomDraw.scaleX), scaled(v.portY, g_RoomDraw.scaleY),
                       scaled(v.portWidth, g_RoomDraw.scaleX), scaled(v.portHeight, g_RoomDraw.scaleY));
      }
      // A second-generation view whose camera is gone keeps the view the renderer has.
      CCamera* camera = g_GameFile.secondGeneration ? CameraManager_Find(v.camera) : nullptr;
      if (camera != nullptr) {
        CameraManager_SetActive(camera->id);
        Camera_RunBeginScript(camera);
        // The script may have destroyed the camera.
        camera = CameraManager_Find(v.camera);
        Camera_Apply(camera);
      } else if (!g_GameFile.secondGeneration) {
        GR_SetViewArea(v.x, v.y, v.width, v.height, v.angle);
      }
      float rect[4];
      if (camera != nullptr) {
        // What the camera sees: its scripts or camera_set_view_pos may have moved it away from
        // the view's record.
        float area[5];
        GR_GetViewArea(area);
        AreaRectangle(area[0], area[1], area[2], area[3], area[4], rect);
      } else {
        AreaRectangle(v.x, v.y, v.width, v.height, g_GameFile.secondGeneration ? 0.0f : v.angle, rect);
      }
      DrawTheRoom(rect);
      if (ownSurface) Surface_ResetTarget();
      if (g_GameFile.secondGeneration) {
        Camera_RunEndScript(CameraManager_Find(v.camera));
        CameraManager_SetActive(-1);
      }
    }
    FlushVertexBatch();
  } else {
    g_RoomDraw.currentView = 0;
    FlushVertexBatch();
    GR_SetViewport(0, 0, reqW, reqH);
    CCamera* camera = g_GameFile.secondGeneration ? CameraManager_Find(Camera_GetDefaultId()) : nullptr;
    if (camera != nullptr) {
      Camera_Apply(camera);
    } else {
      GR_SetViewArea(0, 0, static_cast<float>(room->width), static_cast<float>(room->height), 0);
    }
    const float rect[4] = {0, 0, static_cast<float>(room->width), static_cast<float>(room->height)};
    DrawTheRoom(rect);
  }
  // 9-10.
  if (g_RoomDraw.appSurfaceInUse) Surface_ResetTarget();
  GR_SetViewport(0, 0, ww, wh);
  GR_SetViewArea(0, 0, static_cast<float>(ww), static_cast<float>(wh), 0);
  RememberWindowView();
  GR_Set3DMode(false);
  g_RoomDraw.scaleX = g_RoomDraw.scaleY = 1.0f;
  GR_SetNoCull(false);
  GR_SetCullBounds(0, 0, ww, wh);
  if (needClear) GR_ClearTarget(WindowClearColour(), 1.0f, kClearColour);
  // 11-12.
  PerformDrawEvent(window, kDrawEvent_Post);
  if (Surface_StackCount() != 0) {
    Error_ReportRuntime("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
    GR_Set3DMode(was3D);
    g_RoomDraw.currentView = 0;
    return;
  }
  // 13: the application surface into the window.
  if (g_GameFile.secondGeneration) GR_SetDrawDepth(0);
  if (g_AppSurface.autoDraw && g_RoomDraw.appSurfaceInUse) DrawApplicationSurface(app);
  // 14: the GUI, in GUI units over the window: the GUI size or maximised scale and offset from
  // display_set_gui_size / display_set_gui_maximize, placed on the application surface's
  // rectangle; the events get the GUI bounds the window shows.
  if (!g_GameFile.secondGeneration) GR_SetDrawDepth(0);
  g_RoomDraw.drawingGui = true;
  g_GuiSettings.drawingGui = true;
  GR_SetViewport(0, 0, ww, wh);
  Display_UpdateGuiBounds();
  float bounds[4];  // left, right, top, bottom
  Display_GetGuiBounds(bounds);
  // A NaN or tiny GUI scale makes these NaN or far out of range.
  GR_SetCullBounds(Real_TruncateSaturating<int32_t>(bounds[0]), Real_TruncateSaturating<int32_t>(bounds[2]),
                   Real_TruncateSaturating<int32_t>(bounds[1]), Real_TruncateSaturating<int32_t>(bounds[3]));
  const float gui[4] = {bounds[0], bounds[2], bounds[1], bounds[3]};
  PerformDrawEvent(gui, kDrawEvent_GuiBegin);
  PerformDrawEvent(gui, kDrawEvent_Gui);
  PerformDrawEvent(gui, kDrawEvent_GuiEnd);
  FlushVertexBatch();
  g_GuiSettings.drawingGui = false;
  g_RoomDraw.drawingGui = false;
  // 15: the cursor sprite over everything, at the pointer's window position, one frame a step.
  if (CSprite* cursor = Sprite_Data(g_RunnerGlobals.cursorSprite)) {
    GR_SetViewport(0, 0, ww, wh);
    GR_SetViewArea(0, 0, static_cast<float>(ww), static_cast<float>(wh), 0);
    cursor->Draw(static_cast<double>(g_RunnerGlobals.stepCounter), static_cast<float>(IO_GetMouseWindowX(0)),
                 static_cast<float>(IO_GetMouseWindowY(0)), 1, 1, 0, 0xFFFFFFFFu, 1);
    FlushVertexBatch();
  }
  // 16.
  GR_Set3DMode(was3D);
  g_RoomDraw.currentView = 0;
}
