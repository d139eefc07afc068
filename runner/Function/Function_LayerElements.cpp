// Background and sprite elements of layers: create, find, test, destroy, and one setter and one
// getter per property.
#include <string>

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Layer.h"
#include "runner/Function/Function_LayerSupport.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"

namespace {

// The unnamed namespace keeps this helper local, so the same name can be defined in the
// neighbouring files without a clash at link time.
void Real(RValue* result, double d) { RValue_SetReal(result, d); }

// Resolves argument 0 to the property block of a background element. It returns the block and not
// the element, because a background keeps its state in a separate allocation; this lets the macros
// below write p->field for both kinds.
CLayerBackgroundProperties* BackgroundArg(RValue* args) {
  CLayerElementBase* e = Layer_ElementFromArg(RoomLayers_GetTargetRoom(), args, 0, nullptr);
  // The kind must be tested before the downcast. A sprite's id passed to a background member ends
  // here as nullptr, so the setter does nothing and the getter returns its default.
  if (e == nullptr || e->kind != eLayerElement_Background) return nullptr;
  return static_cast<CLayerBackgroundElement*>(e)->properties;
}

// Counterpart of BackgroundArg for sprites. A sprite element stores its properties directly, so
// the element itself is returned and there is no second pointer to follow.
CLayerSpriteElement* SpriteArg(RValue* args) {
  CLayerElementBase* e = Layer_ElementFromArg(RoomLayers_GetTargetRoom(), args, 0, nullptr);
  // Rejects ids of other kinds, since reading sprite fields through a wrongly cast element would
  // touch unrelated memory.
  if (e == nullptr || e->kind != eLayerElement_Sprite) return nullptr;
  return static_cast<CLayerSpriteElement*>(e);
}

// Turns a flag into the number scripts receive, 1 or 0.
double Bool01(bool b) { return b ? 1 : 0; }

// Setter: (element, value); the result stays -1. The value is read before the element is looked
// up: an object's valueOf may destroy the element. Getter: (element); -1 on a count error, else
// the default, then the property when the element is of the member's kind.
#define KW_ELEMENT_SET(fn, name, lookup, field, read)    \
  KW_BUILTIN(fn) {                                       \
    Real(result, -1);                                    \
    if (!Layer_CountIs(argc, 2, name)) return;           \
    const auto value = read;                             \
    if (auto* p = lookup(args)) p->field = value;        \
  }
// The last argument is pasted in as text, so it can use p, which exists only inside the expansion.
// A getter can give three kinds of answer: -1 for a wrong count, the fallback for an id that does
// not resolve to the right kind, and otherwise the property. For layer_background_get_xscale that
// means -1, 1 or the stored scale; where the fallback is itself -1, as for the sprite, the first
// two look alike.
#define KW_ELEMENT_GET(fn, name, lookup, fallback, read) \
  KW_BUILTIN(fn) {                                       \
    Real(result, -1);                                    \
    if (!Layer_CountIs(argc, 1, name)) return;           \
    Real(result, fallback);                              \
    if (auto* p = lookup(args)) Real(result, read);      \
  }

// ---- background properties ----------------------------------------------------------------------

KW_ELEMENT_SET(F_bg_visible, "layer_background_visible", BackgroundArg, visible, Arg_GetBool(args, 1))
KW_ELEMENT_SET(F_bg_sprite, "layer_background_sprite", BackgroundArg, sprite, Arg_GetInt32(args, 1))
KW_ELEMENT_SET(F_bg_change, "layer_background_change", BackgroundArg, sprite, Arg_GetInt32(args, 1))
KW_ELEMENT_SET(F_bg_htiled, "layer_background_htiled", BackgroundArg, htiled, Arg_GetBool(args, 1))
KW_ELEMENT_SET(F_bg_vtiled, "layer_background_vtiled", BackgroundArg, vtiled, Arg_GetBool(args, 1))
KW_ELEMENT_SET(F_bg_stretch, "layer_background_stretch", BackgroundArg, stretch, Arg_GetBool(args, 1))
KW_ELEMENT_SET(F_bg_xscale, "layer_background_xscale", BackgroundArg, xscale, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_bg_yscale, "layer_background_yscale", BackgroundArg, yscale, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_bg_blend, "layer_background_blend", BackgroundArg,
               blend, static_cast<uint32_t>(Arg_GetInt32(args, 1)))
KW_ELEMENT_SET(F_bg_alpha, "layer_background_alpha", BackgroundArg, alpha, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_bg_index, "layer_background_index", BackgroundArg, imageIndex, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_bg_speed, "layer_background_speed", BackgroundArg, imageSpeed, Arg_GetFloat(args, 1))

KW_ELEMENT_GET(F_bg_get_visible, "layer_background_get_visible", BackgroundArg, 1, Bool01(p->visible))
KW_ELEMENT_GET(F_bg_get_sprite, "layer_background_get_sprite", BackgroundArg, -1, p->sprite)
KW_ELEMENT_GET(F_bg_get_htiled, "layer_background_get_htiled", BackgroundArg, 0, Bool01(p->htiled))
KW_ELEMENT_GET(F_bg_get_vtiled, "layer_background_get_vtiled", BackgroundArg, 0, Bool01(p->vtiled))
KW_ELEMENT_GET(F_bg_get_stretch, "layer_background_get_stretch", BackgroundArg, 0, Bool01(p->stretch))
KW_ELEMENT_GET(F_bg_get_xscale, "layer_background_get_xscale", BackgroundArg, 1, p->xscale)
KW_ELEMENT_GET(F_bg_get_yscale, "layer_background_get_yscale", BackgroundArg, 1, p->yscale)
KW_ELEMENT_GET(F_bg_get_blend, "layer_background_get_blend", BackgroundArg, 0, static_cast<int32_t>(p->blend))
KW_ELEMENT_GET(F_bg_get_alpha, "layer_background_get_alpha", BackgroundArg, 0, p->alpha)
KW_ELEMENT_GET(F_bg_get_index, "layer_background_get_index", BackgroundArg, -1, p->imageIndex)
KW_ELEMENT_GET(F_bg_get_speed, "layer_background_get_speed", BackgroundArg, 0, p->imageSpeed)

// ---- sprite properties --------------------------------------------------------------------------

KW_ELEMENT_SET(F_sp_change, "layer_sprite_change", SpriteArg, sprite, Arg_GetInt32(args, 1))
KW_ELEMENT_SET(F_sp_index, "layer_sprite_index", SpriteArg, imageIndex, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_speed, "layer_sprite_speed", SpriteArg, imageSpeed, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_xscale, "layer_sprite_xscale", SpriteArg, xscale, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_yscale, "layer_sprite_yscale", SpriteArg, yscale, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_angle, "layer_sprite_angle", SpriteArg, angle, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_blend, "layer_sprite_blend", SpriteArg, blend, static_cast<uint32_t>(Arg_GetInt32(args, 1)))
KW_ELEMENT_SET(F_sp_alpha, "layer_sprite_alpha", SpriteArg, alpha, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_x, "layer_sprite_x", SpriteArg, x, Arg_GetFloat(args, 1))
KW_ELEMENT_SET(F_sp_y, "layer_sprite_y", SpriteArg, y, Arg_GetFloat(args, 1))

KW_ELEMENT_GET(F_sp_get_sprite, "layer_sprite_get_sprite", SpriteArg, -1, p->sprite)
KW_ELEMENT_GET(F_sp_get_index, "layer_sprite_get_index", SpriteArg, -1, p->imageIndex)
KW_ELEMENT_GET(F_sp_get_speed, "layer_sprite_get_speed", SpriteArg, 0, p->imageSpeed)
KW_ELEMENT_GET(F_sp_get_xscale, "layer_sprite_get_xscale", SpriteArg, 1, p->xscale)
KW_ELEMENT_GET(F_sp_get_yscale, "layer_sprite_get_yscale", SpriteArg, 1, p->yscale)
KW_ELEMENT_GET(F_sp_get_angle, "layer_sprite_get_angle", SpriteArg, 0, p->angle)
KW_ELEMENT_GET(F_sp_get_blend, "layer_sprite_get_blend", SpriteArg, 0, p->blend)
KW_ELEMENT_GET(F_sp_get_alpha, "layer_sprite_get_alpha", SpriteArg, 0, p->alpha)
KW_ELEMENT_GET(F_sp_get_x, "layer_sprite_get_x", SpriteArg, 0, p->x)
KW_ELEMENT_GET(F_sp_get_y, "layer_sprite_get_y", SpriteArg, 0, p->y)

// ---- create, find, test, destroy ----------------------------------------------------------------

KW_BUILTIN(F_layer_background_create) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "layer_background_create")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // Converted before the layer lookup, since converting an object can run script code that
  // destroys the layer.
  const int32_t sprite = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(room, args, 0);
  // Checked before anything is allocated, so this exit has no element or property block to
  // release.
  if (layer == nullptr) {
    Layer_DebugLine("layer_background_create() - could not find specified layer in current room");
    return;
  }
  // The element is made for the requested kind, which is what makes the downcast valid. The
  // constant and the cast type must be changed together.
  auto* e = static_cast<CLayerBackgroundElement*>(RoomLayers_NewElement(eLayerElement_Background));
  // MemAlloc hands back raw storage, so the whole struct is assigned a default value first and
  // only the fields that differ are set after it. A field added to the struct later gets its
  // default here without further code.
  auto* p = static_cast<CLayerBackgroundProperties*>(MemAlloc(sizeof(CLayerBackgroundProperties)));
  *p = CLayerBackgroundProperties{};
  p->visible = true;
  p->sprite = sprite;
  // All bits set. Read back through layer_background_get_blend, which casts to int32_t, an
  // untouched background gives -1.
  p->blend = 0xFFFFFFFFu;
  // The animation speed starts at 1, while the value-initialised struct would otherwise decide it.
  // Scripts that want a still background set it through layer_background_speed.
  p->imageSpeed = 1.0f;
  // The block is attached before the element is added to the layer, so the element is complete by
  // the time room code can see it.
  e->properties = p;
  // The id returned by the add becomes the script's handle for the setters and getters above. The
  // last argument is true only when the target room is the current one.
  Real(result, RoomLayers_AddElement(room, layer, e, room == CurrentRoom));
}

KW_BUILTIN(F_layer_sprite_create) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 4, "layer_sprite_create")) return;
  CRoomClass* room = RoomLayers_GetTargetRoom();
  if (room == nullptr) return;
  // The script order is layer, x, y, sprite. All three values are converted before argument 0 is
  // resolved, so script code run by a conversion cannot invalidate the layer pointer.
  const int32_t sprite = Arg_GetInt32(args, 3);
  const float x = Arg_GetFloat(args, 1);
  const float y = Arg_GetFloat(args, 2);
  CLayer* layer = Layer_FromArg(room, args, 0);
  // As with backgrounds, the missing layer is handled before the element is made, so nothing has
  // to be undone.
  if (layer == nullptr) {
    Layer_DebugLine("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  auto* e = static_cast<CLayerSpriteElement*>(RoomLayers_NewElement(eLayerElement_Sprite));
  // Only the sprite and the position come from the caller. Scale, angle, blend, alpha and speed
  // keep what RoomLayers_NewElement gave them.
  e->sprite = sprite;
  e->x = x;
  e->y = y;
  // Adding comes last, after the fields are filled in, and yields the id that the script receives.
  Real(result, RoomLayers_AddElement(room, layer, e, room == CurrentRoom));
}

// 1 when the layer holds an element with that id of the kind.
void ExistsOfKind(RValue* result, int argc, RValue* args, int32_t kind, const char* name) {
  // Starts at 0 and not -1, so a wrong count, a missing layer and a missing element all read as
  // "does not exist".
  Real(result, 0);
  if (!Layer_CountIs(argc, 2, name)) return;
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t id = Arg_GetInt32(args, 1);
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  if (layer == nullptr) return;
  // The search covers this one layer. An element with the right id on another layer counts as
  // absent.
  CLayerElementBase* e = RoomLayers_FindElementInLayer(layer, id);
  // Both id and kind must match: asking layer_sprite_exists about a background's id gives 0.
  if (e != nullptr && e->kind == kind) Real(result, 1);
}

KW_BUILTIN(F_layer_background_exists) {
  ExistsOfKind(result, argc, args, eLayerElement_Background, "layer_background_exists");
}
KW_BUILTIN(F_layer_sprite_exists) { ExistsOfKind(result, argc, args, eLayerElement_Sprite, "layer_sprite_exists"); }

KW_BUILTIN(F_layer_background_get_id) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 1, "layer_background_get_id")) return;
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  // The layer's name is the search key below, so a layer without one cannot be searched and keeps
  // the -1.
  if (layer == nullptr || layer->name == nullptr) return;
  // Looks for an element that bears the same name as its layer; the script passes no element name.
  // A background stored under a different name is not found this way.
  CLayerElementBase* e = RoomLayers_FindElementByName(layer, layer->name);
  // The kind is tested after the search, so if the element found by name is not a background the
  // answer is -1 and the search does not go on.
  if (e != nullptr && e->kind == eLayerElement_Background) Real(result, e->id);
}

KW_BUILTIN(F_layer_sprite_get_id) {
  Real(result, -1);
  if (!Layer_CountIs(argc, 2, "layer_sprite_get_id")) return;
  // Read (and kept) before the layer is looked up: an object's toString may destroy the layer.
  const std::string name = Arg_GetString(args, 1);
  CLayer* layer = Layer_FromArg(RoomLayers_GetTargetRoom(), args, 0);
  if (layer == nullptr) return;
  // Uses the local copy of the name, which stays valid whatever the layer lookup did in between.
  CLayerElementBase* e = RoomLayers_FindElementByName(layer, name.c_str());
  // A name that belongs to an element of another kind gives -1, the same as an unknown name.
  if (e != nullptr && e->kind == eLayerElement_Sprite) Real(result, e->id);
}

}  // namespace

// Setters take 2 arguments (element, value) and getters take 1, matching the counts tested in the
// macros. Several names share behaviour: both destroy names use one handler, and
// layer_background_sprite and layer_background_change write the same field. Keep the count here
// equal to the one in the handler when adding a property.
extern const BuiltinRow kLayerElementRows[] = {
    {"layer_background_get_id", F_layer_background_get_id, 1},
    {"layer_background_exists", F_layer_background_exists, 2},
    {"layer_background_create", F_layer_background_create, 2},
    {"layer_background_destroy", Layer_F_element_destroy, 1},
    {"layer_background_visible", F_bg_visible, 2},
    {"layer_background_change", F_bg_change, 2},
    {"layer_background_sprite", F_bg_sprite, 2},
    {"layer_background_htiled", F_bg_htiled, 2},
    {"layer_background_vtiled", F_bg_vtiled, 2},
    {"layer_background_stretch", F_bg_stretch, 2},
    {"layer_background_xscale", F_bg_xscale, 2},
    {"layer_background_yscale", F_bg_yscale, 2},
    {"layer_background_blend", F_bg_blend, 2},
    {"layer_background_alpha", F_bg_alpha, 2},
    {"layer_background_index", F_bg_index, 2},
    {"layer_background_speed", F_bg_speed, 2},
    {"layer_background_get_visible", F_bg_get_visible, 1},
    {"layer_background_get_sprite", F_bg_get_sprite, 1},
    {"layer_background_get_htiled", F_bg_get_htiled, 1},
    {"layer_background_get_vtiled", F_bg_get_vtiled, 1},
    {"layer_background_get_stretch", F_bg_get_stretch, 1},
    {"layer_background_get_xscale", F_bg_get_xscale, 1},
    {"layer_background_get_yscale", F_bg_get_yscale, 1},
    {"layer_background_get_blend", F_bg_get_blend, 1},
    {"layer_background_get_alpha", F_bg_get_alpha, 1},
    {"layer_background_get_index", F_bg_get_index, 1},
    {"layer_background_get_speed", F_bg_get_speed, 1},
    {"layer_sprite_get_id", F_layer_sprite_get_id, 2},
    {"layer_sprite_exists", F_layer_sprite_exists, 2},
    {"layer_sprite_create", F_layer_sprite_create, 4},
    {"layer_sprite_destroy", Layer_F_element_destroy, 1},
    {"layer_sprite_change", F_sp_change, 2},
    {"layer_sprite_index", F_sp_index, 2},
    {"layer_sprite_speed", F_sp_speed, 2},
    {"layer_sprite_xscale", F_sp_xscale, 2},
    {"layer_sprite_yscale", F_sp_yscale, 2},
    {"layer_sprite_angle", F_sp_angle, 2},
    {"layer_sprite_blend", F_sp_blend, 2},
    {"layer_sprite_alpha", F_sp_alpha, 2},
    {"layer_sprite_x", F_sp_x, 2},
    {"layer_sprite_y", F_sp_y, 2},
    {"layer_sprite_get_sprite", F_sp_get_sprite, 1},
    {"layer_sprite_get_index", F_sp_get_index, 1},
    {"layer_sprite_get_speed", F_sp_get_speed, 1},
    {"layer_sprite_get_xscale", F_sp_get_xscale, 1},
    {"layer_sprite_get_yscale", F_sp_get_yscale, 1},
    {"layer_sprite_get_angle", F_sp_get_angle, 1},
    {"layer_sprite_get_blend", F_sp_get_blend, 1},
    {"layer_sprite_get_alpha", F_sp_get_alpha, 1},
    {"layer_sprite_get_x", F_sp_get_x, 1},
    {"layer_sprite_get_y", F_sp_get_y, 1},
};
// Follows the table by itself when rows are added. It has to stand after the definition, where the
// array's size is known.
extern const int kLayerElementRowCount = static_cast<int>(sizeof kLayerElementRows / sizeof kLayerElementRows[0]);
