// Skeleton JSON: "bones", "slots", "ik", "transform" and "path" constraints, "skins" (an object of
// skins or a list of {name, attachments}), "events" and "animations", read with json-c into the
// setup data.
// Keys are linear, "stepped" (holding their value) or Bezier: four numbers of a curve from (0, 0)
// to (1, 1) in older files, the control points (time, value) of each keyed value from version 4.
#include <json-c/json.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

// Bounds every count read from the text: far above any real skeleton, far below what would
// exhaust memory or overflow the 16-bit triangle indices.
constexpr size_t kMaxVertices = 65535;
// Deform keys keep every vertex offset and draw-order keys every slot's place, even keys that
// give none: the key count times the vertex or slot count, so a short text could ask for
// gigabytes. Bounds what all such keys of one skeleton keep together.
constexpr size_t kMaxKeptKeyValues = size_t{1} << 24;

// Null when `o` is not an object, the key is missing or its value is JSON null, so the callers
// treat these alike. The result is borrowed from the tree and lasts until the root is released.
json_object* Get(json_object* o, const char* key) {
  json_object* v = nullptr;
  return o != nullptr && json_object_is_type(o, json_type_object) && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
// Numbers only: a string such as "5" gives the fallback, and so does a value that is not finite.
float Float(json_object* o, const char* key, float fallback) {
  json_object* v = Get(o, key);
  if (v == nullptr || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
  const double d = json_object_get_double(v);
  return std::isfinite(d) ? static_cast<float>(d) : fallback;
}
// Accepts a fractional number too, dropping the fraction: 2.7 reads as 2.
int32_t Int(json_object* o, const char* key, int32_t fallback) {
  json_object* v = Get(o, key);
  if (v == nullptr || !(json_object_is_type(v, json_type_double) || json_object_is_type(v, json_type_int))) return fallback;
  return json_object_get_int(v);
}
// Returns a copy, so the text outlives the JSON tree. A value of another type counts as missing,
// and a null fallback becomes the empty string.
std::string Str(json_object* o, const char* key, const char* fallback) {
  json_object* v = Get(o, key);
  if (v == nullptr || !json_object_is_type(v, json_type_string)) return fallback != nullptr ? fallback : "";
  return json_object_get_string(v);
}
bool Has(json_object* o, const char* key) { return Get(o, key) != nullptr; }

// A character that is not a hex digit counts as 0, so a malformed colour still reads as some
// colour and does not fail the skeleton.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}
// Reads "rrggbb" or "rrggbbaa": "ff800040" gives red 1, green 128/255, blue 0 and alpha 64/255.
// Under six digits gives the fallback, and six or seven give alpha 1.
SkColour Colour(const std::string& text, SkColour fallback) {
  if (text.size() < 6) return fallback;
  auto byte = [&](size_t at) { return at + 1 < text.size() ? (Hex(text[at]) * 16 + Hex(text[at + 1])) / 255.0f : 1.0f; };
  return SkColour{byte(0), byte(2), byte(4), text.size() >= 8 ? byte(6) : 1.0f};
}

// Copies a number list, keeping its length so that positions still match the text; an entry that
// is not finite becomes 0. False means there is no list or it is too long, and the caller words
// the failure.
bool Floats(json_object* array, std::vector<float>* out) {
  if (array == nullptr || !json_object_is_type(array, json_type_array)) return false;
  const size_t n = json_object_array_length(array);
  // Checked before the resize, so the limit of 524280 numbers also limits the memory one list can
  // claim.
  if (n > kMaxVertices * 8) return false;
  out->resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double d = json_object_get_double(json_object_array_get_idx(array, i));
    (*out)[i] = std::isfinite(d) ? static_cast<float>(d) : 0.0f;
  }
  return true;
}

// State of one read. A method that fails stores the reason in `owner` and returns false, and its
// callers return at once, so the first failure ends the whole read. Neither pointer is owned;
// `data` is filled step by step and is complete only when Read returns true.
struct Reader {
  SkJsonReader* owner;
  SkData* data;
  // Runs over the whole skeleton and is never lowered, so many modest animations count together.
  size_t keptKeyValues = 0;
  // Returns false so that a caller can store the reason and leave in a single return statement.
  bool Fail(const std::string& why) {
    owner->error = why;
    return false;
  }
  // Counts `n` more values kept by a deform or draw-order key of `what`.
  bool KeepKeyValues(size_t n, const std::string& what) {
    // Written as a subtraction because the kept sum never exceeds the limit, so this cannot wrap,
    // while adding a huge `n` could.
    if (n > kMaxKeptKeyValues - keptKeyValues) return Fail(what + " keeps more key values than a skeleton may hold");
    keptKeyValues += n;
    return true;
  }

  // Vertices of a mesh, bounding box or clipping attachment: plain x, y pairs when there are
  // exactly 2 x vertexCount numbers, else weighted groups {count, (bone, x, y, weight) x count}.
  bool ReadVertices(json_object* map, SkAttachment* a, size_t vertexCount) {
    std::vector<float> raw;
    if (!Floats(Get(map, "vertices"), &raw)) return Fail("attachment " + a->name + " has no vertices");
    if (vertexCount > kMaxVertices) return Fail("attachment " + a->name + " has too many vertices");
    // Two floats per vertex once posed, however many bones weigh on it.
    a->worldVerticesLength = static_cast<int32_t>(vertexCount * 2);
    // Only the count of numbers tells the two forms apart. For four vertices, 8 numbers are plain
    // pairs, while one bone each makes 4 x 5 = 20. Plain vertices leave `bones` empty, which
    // ReadDeform uses to recognise them.
    if (raw.size() == vertexCount * 2) {
      a->vertices = raw;
      return true;
    }
    size_t i = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
      if (i >= raw.size()) return Fail("attachment " + a->name + " has too few weighted vertices");
      // Compared as floats first: a far number has no whole-number form.
      const float n = raw[i++];
      const float bones = static_cast<float>(data->bones.size());
      // The count may run from 0 to the number of bones. Anything else becomes -1 and fails below,
      // so the cast never sees a number outside the integer range.
      const int32_t count = n > -1 && n < bones + 1 ? static_cast<int32_t>(n) : -1;
      // Each bone takes four numbers, and the whole group is checked here so the inner loop can
      // index without further tests.
      if (count < 0 || i + static_cast<size_t>(count) * 4 > raw.size())
        return Fail("attachment " + a->name + " has bad vertex weights");
      // `bones` holds the count followed by that many bone indices, and `vertices` an x, y, weight
      // triple per bone. A vertex on two bones therefore adds three entries to the first and six
      // to the second.
      a->bones.push_back(count);
      for (int32_t k = 0; k < count; ++k) {
        // The bones are already in place when attachments are read, so an index can be checked
        // against them here.
        const bool known = raw[i] > -1 && raw[i] < bones;
        const int32_t bone = known ? static_cast<int32_t>(raw[i]) : -1;
        if (bone < 0)
          return Fail("attachment " + a->name + " names a bone that does not exist");
        a->bones.push_back(bone);
        a->vertices.push_back(raw[i + 1]);
        a->vertices.push_back(raw[i + 2]);
        a->vertices.push_back(raw[i + 3]);
        i += 4;
      }
    }
    return true;
  }

  // The atlas region the attachment's path names; `kind` names the attachment's kind in the failure.
  bool AtlasRegion(SkAttachment* a, const char* kind) {
    // Having no atlas counts as not finding the region, so a region or mesh attachment cannot be
    // read without one.
    a->region = owner->atlas != nullptr ? owner->atlas->FindRegion(a->path) : nullptr;
    if (a->region != nullptr) return true;
    return Fail("Region not found in atlas: " + a->path + " (" + kind + " attachment: " + a->name + ")");
  }

  // The vertices of an attachment that gives their number in "vertexCount".
  bool ReadCountedVertices(json_object* map, SkAttachment* a) {
    const int32_t n = Int(map, "vertexCount", -1);
    // A missing count reads as -1. It has to be refused before the cast, which would turn a
    // negative into a huge size.
    if (n < 0) return Fail("attachment " + a->name + " has no vertex count");
    return ReadVertices(map, a, static_cast<size_t>(n));
  }

  // Builds one attachment from its JSON, or returns null after storing the reason. The region is
  // looked up and the sizes or coordinates are read before the derived offsets and texture
  // coordinates are computed from them.
  std::unique_ptr<SkAttachment> ReadAttachment(json_object* map, const std::string& name) {
    auto a = std::make_unique<SkAttachment>();
    // The key in the skin is the default name, and the name is the default path: an empty object
    // under "head" looks for the atlas region "head".
    a->name = Str(map, "name", name.c_str());
    a->path = Str(map, "path", a->name.c_str());
    const std::string type = Str(map, "type", "region");
    a->colour = Colour(Str(map, "color", ""), SkColour{});
    if (type == "region") {
      a->type = kSkRegion;
      a->x = Float(map, "x", 0);
      a->y = Float(map, "y", 0);
      a->rotation = Float(map, "rotation", 0);
      a->scaleX = Float(map, "scaleX", 1);
      a->scaleY = Float(map, "scaleY", 1);
      a->width = Float(map, "width", 32);
      a->height = Float(map, "height", 32);
      if (!AtlasRegion(a.get(), "region")) return nullptr;
      // Needs the region and the placement numbers above, so it comes last.
      SkRegion_UpdateOffset(a.get());
      return a;
    }
    // Three type names share one reader, because ReadVertices finds out by itself whether the
    // vertices are weighted.
    if (type == "mesh" || type == "skinnedmesh" || type == "weightedmesh") {
      a->type = kSkMesh;
      if (!AtlasRegion(a.get(), "mesh")) return nullptr;
      if (!Floats(Get(map, "uvs"), &a->regionUVs) || a->regionUVs.size() % 2 != 0) {
        Fail("mesh " + a->name + " has no coordinates");
        return nullptr;
      }
      std::vector<float> tris;
      if (!Floats(Get(map, "triangles"), &tris) || tris.size() % 3 != 0) {
        Fail("mesh " + a->name + " has no triangles");
        return nullptr;
      }
      // The coordinate pairs set the number of vertices; the triangles and the vertex list are
      // both checked against it.
      const size_t count = a->regionUVs.size() / 2;
      for (float t : tris) {
        // With four vertices, indices from 0 to 3 pass and 4 fails. Drawing uses these indices to
        // reach vertices and coordinates without a check of its own.
        if (!(t >= 0 && t < static_cast<float>(count))) {
          Fail("mesh " + a->name + " has a triangle outside its vertices");
          return nullptr;
        }
        // A mesh with more vertices than 16 bits can index could wrap here, but ReadVertices then
        // refuses it and the attachment is discarded.
        a->triangles.push_back(static_cast<uint16_t>(t));
      }
      if (!ReadVertices(map, a.get(), count)) return nullptr;
      SkMesh_UpdateUVs(a.get());
      return a;
    }
    if (type == "boundingbox" || type == "clipping") {
      a->type = type == "clipping" ? kSkClipping : kSkBoundingBox;
      if (!ReadCountedVertices(map, a.get())) return nullptr;
      // A name that matches no slot is not a failure: the negative index is kept as the end slot.
      if (a->type == kSkClipping) a->endSlot = data->FindSlot(Str(map, "end", ""));
      return a;
    }
    if (type == "path") {
      a->type = kSkPath;
      if (!ReadCountedVertices(map, a.get())) return nullptr;
      json_object* closed = Get(map, "closed");
      json_object* speed = Get(map, "constantSpeed");
      // The defaults differ: a path is open unless told otherwise, and has constant speed unless
      // told otherwise.
      a->closed = closed != nullptr && json_object_get_boolean(closed);
      a->constantSpeed = speed == nullptr || json_object_get_boolean(speed);
      return a;
    }
    // An unknown type keeps its name, path and colour but no geometry. It draws nothing, and
    // ReadDeform refuses keys for it.
    a->type = kSkOther;
    return a;
  }

  // Reads {slot: {attachment name: attachment}} into one skin. A skin without slots is still
  // added, so that animations can name it, while an unknown slot fails the read.
  bool ReadSkin(const std::string& skinName, json_object* slots) {
    auto skin = std::make_unique<SkSkin>();
    skin->name = skinName;
    if (slots != nullptr && json_object_is_type(slots, json_type_object)) {
      json_object_object_foreach(slots, slotName, attachments) {
        const int32_t slot = data->FindSlot(slotName);
        if (slot < 0) return Fail(std::string("Slot not found: ") + slotName);
        if (!json_object_is_type(attachments, json_type_object)) continue;
        json_object_object_foreach(attachments, attachmentName, map) {
          auto a = ReadAttachment(map, attachmentName);
          if (a == nullptr) return false;
          // Stored under the key used in the skin, which may differ from the attachment's own
          // "name". Deform keys look it up by this key.
          skin->attachments[{slot, attachmentName}] = std::move(a);
        }
      }
    }
    // Taken before the move; moving the unique_ptr leaves the skin at the same address, so the
    // pointer stays good.
    if (skinName == "default") data->defaultSkin = skin.get();
    data->skins.push_back(std::move(skin));
    return true;
  }

  // From version 4 a Bezier key gives (time, value) control points for each keyed value.
  bool AbsoluteCurves() const { return std::atoi(data->version.c_str()) >= 4; }

  // Appends exactly one entry to `curve` and one to `bezierAt` on success, which keeps them in
  // step with the times that Keys pushes.
  bool ReadCurve(json_object* k, SkTimeline* t, const std::string& what, size_t key) {
    json_object* c = Get(k, "curve");
    // Where this key's curve numbers would begin. It is recorded for linear and stepped keys as
    // well, so that the key index works for all of them.
    t->bezierAt.push_back(static_cast<uint32_t>(t->bezier.size()));
    // Keys without numbers (attachments) only ever step.
    const bool valueless = t->stride == 0 && t->kind != kSkDeformKeys;
    // No curve means linear, and so does a word other than "stepped".
    if (valueless || c == nullptr || json_object_is_type(c, json_type_string)) {
      const bool stepped = valueless || (c != nullptr && std::strcmp(json_object_get_string(c), "stepped") == 0);
      t->curve.push_back(stepped ? kSkStepped : kSkLinear);
      return true;
    }
    // The fallbacks 0, 0, 1, 1 fill whichever of the four numbers are missing.
    if (json_object_is_type(c, json_type_double) || json_object_is_type(c, json_type_int)) {
      // The curve's first number on "curve", the others beside it.
      t->bezier.insert(t->bezier.end(), {Float(k, "curve", 0), Float(k, "c2", 0), Float(k, "c3", 1), Float(k, "c4", 1)});
      t->curve.push_back(kSkBezier);
      return true;
    }
    std::vector<float> raw;
    if (!Floats(c, &raw)) return Fail(what + " key " + std::to_string(key) + " has a curve that is not a list of numbers");
    const bool absolute = AbsoluteCurves();
    // From version 4 each value has its own four numbers: a translate key with stride 2 needs 8
    // and a colour key with stride 4 needs 16. Deform keys have one curve for all their offsets,
    // so they need 4 whatever their stride.
    const size_t need = absolute && t->kind != kSkDeformKeys ? 4 * static_cast<size_t>(t->stride) : 4;
    if (raw.size() < need)
      return Fail(what + " key " + std::to_string(key) + " has a curve of " + std::to_string(raw.size()) +
                  " numbers, fewer than " + std::to_string(need));
    // Numbers past the needed ones are dropped, so the next key's start depends on the stride and
    // not on the length of the list.
    t->bezier.insert(t->bezier.end(), raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(need));
    t->curve.push_back(absolute ? kSkBezierAbsolute : kSkBezier);
    return true;
  }

  // Keys of one timeline: their times, curves, and through `values` stride numbers each.
  template <typename Fn>
  bool Keys(json_object* keys, SkTimeline* t, const std::string& what, Fn values) {
    // `keys` must already be known to be an array; the callers check that before coming here.
    const size_t n = json_object_array_length(keys);
    for (size_t i = 0; i < n; ++i) {
      json_object* k = json_object_array_get_idx(keys, i);
      t->times.push_back(Float(k, "time", 0));
      // The callback appends this key's values and may refuse them. ReadCurve follows and reads
      // the timeline's kind and stride, which the caller has to set beforehand.
      if (!values(k)) return false;
      if (!ReadCurve(k, t, what, i)) return false;
    }
    return true;
  }

  // Reads the timeline's keys and, when they are sound, adds it to the animation.
  template <typename Fn>
  bool AddTimeline(SkAnimation* anim, SkTimeline* t, json_object* keys, const std::string& what, Fn values) {
    if (!Keys(keys, t, what, values)) return false;
    // Moved only after the last key, because the callbacks write into this same timeline by
    // reference.
    anim->timelines.push_back(std::move(*t));
    return true;
  }

  // One bone timeline of an animation: rotate, translate, scale or shear keys.
  bool ReadBoneKeys(SkAnimation* anim, int32_t bone, const char* kind, json_object* keys, const std::string& what) {
    SkTimeline t;
    t.target = bone;
    if (std::strcmp(kind, "rotate") == 0) {
      t.kind = kSkRotate;
      return AddTimeline(anim, &t, keys, what, [&](json_object* k) {
        // Two spellings of the same number: "angle" wins if present, then "value", then 0.
        t.values.push_back(Has(k, "angle") ? Float(k, "angle", 0) : Float(k, "value", 0));
        return true;
      });
    }
    if (std::strcmp(kind, "translate") == 0 || std::strcmp(kind, "scale") == 0 || std::strcmp(kind, "shear") == 0) {
      // The second letter is enough to tell the three names apart: r in translate, c in scale, h
      // in shear.
      t.kind = kind[1] == 'r' ? kSkTranslate : kind[1] == 'c' ? kSkScale : kSkShear;
      t.stride = 2;
      // A missing axis must leave the bone as it is, which is 1 for a scale and 0 for a move or a
      // shear.
      const float fallback = t.kind == kSkScale ? 1.0f : 0.0f;
      return AddTimeline(anim, &t, keys, what, [&](json_object* k) {
        t.values.push_back(Float(k, "x", fallback));
        t.values.push_back(Float(k, "y", fallback));
        return true;
      });
    }
    return true;  // other kinds are passed over
  }

  // One slot timeline of an animation: attachment or colour keys.
  bool ReadSlotKeys(SkAnimation* anim, int32_t slot, const char* kind, json_object* keys, const std::string& what) {
    SkTimeline t;
    t.target = slot;
    if (std::strcmp(kind, "attachment") == 0) {
      t.kind = kSkAttachmentKeys;
      // Stride 0 tells ReadCurve that there is nothing to blend, so these keys step whatever their
      // "curve" says.
      t.stride = 0;
      return AddTimeline(anim, &t, keys, what, [&](json_object* k) {
        json_object* n = Get(k, "name");
        const bool named = n != nullptr && json_object_is_type(n, json_type_string);
        t.names.push_back(named ? json_object_get_string(n) : "");
        // Kept beside the name because a key without one and a key with an empty one would
        // otherwise look the same. Both lists grow for every key, to stay in step with the times.
        t.hasName.push_back(named);
        return true;
      });
    }
    if (std::strcmp(kind, "color") == 0 || std::strcmp(kind, "rgba") == 0) {
      t.kind = kSkColourKeys;
      t.stride = 4;
      return AddTimeline(anim, &t, keys, what, [&](json_object* k) {
        // A key without a colour is opaque white, while one whose text is too short takes the
        // default SkColour.
        const SkColour c = Colour(Str(k, "color", "ffffffff"), SkColour{});
        t.values.insert(t.values.end(), {c.r, c.g, c.b, c.a});
        return true;
      });
    }
    return true;  // other kinds are passed over
  }

  // An animation's "bones" or "slots" section, {name: {kind: keys}}: every name must be one the
  // skeleton has; `read` takes each kind's key list, with the timeline's name in messages
  // ("<kind> of <noun> <name>").
  using TargetKeysReader = bool (Reader::*)(SkAnimation*, int32_t, const char*, json_object*, const std::string&);
  // One walk serves bones and slots: `find` turns a name into an index and `read` handles one kind
  // of keys. A missing section is fine, but a section or target that is not an object fails.
  bool ReadTargetTimelines(json_object* section, SkAnimation* anim, int32_t (SkData::*find)(const std::string&) const,
                           const char* noun, const char* missing, TargetKeysReader read) {
    if (section == nullptr) return true;
    if (!json_object_is_type(section, json_type_object))
      return Fail(std::string(noun) + "s of animation " + anim->name + " are not an object");
    json_object_object_foreach(section, name, timelines) {
      const int32_t target = (data->*find)(name);
      // Fails before any of the target's keys are read, so `read` always receives an index that
      // exists.
      if (target < 0) return Fail(missing + std::string(name));
      if (!json_object_is_type(timelines, json_type_object))
        return Fail(std::string(noun) + " " + name + " of animation " + anim->name + " is not an object");
      json_object_object_foreach(timelines, kind, keys) {
        // A kind whose value is not a list is passed over, unlike an unknown bone or slot.
        if (!json_object_is_type(keys, json_type_array)) continue;
        if (!(this->*read)(anim, target, kind, keys, std::string(kind) + " of " + noun + " " + name)) return false;
      }
    }
    return true;
  }

  // Keys that each give a whole drawing order as moves of some slots from their setup place; the
  // slots not moved keep their relative order in the places left.
  bool ReadDrawOrder(json_object* keys, SkAnimation* anim) {
    // A draw order that is not a list is ignored and adds no timeline.
    if (!json_object_is_type(keys, json_type_array)) return true;
    SkTimeline t;
    t.kind = kSkDrawOrderKeys;
    t.stride = 0;
    // Held in 64 bits so that adding an offset from the text to a slot index cannot overflow.
    const int64_t count = static_cast<int64_t>(data->slots.size());
    const size_t n = json_object_array_length(keys);
    for (size_t i = 0; i < n; ++i) {
      json_object* k = json_object_array_get_idx(keys, i);
      t.times.push_back(Float(k, "time", 0));
      // A whole order cannot be blended, so these keys always step. They do not go through Keys,
      // so the curve lists are filled here by hand.
      t.curve.push_back(kSkStepped);
      t.bezierAt.push_back(0);
      // A key without an "offsets" list keeps this empty order, and every key still has its entry.
      t.drawOrders.emplace_back();
      json_object* offsets = Get(k, "offsets");
      if (offsets == nullptr || !json_object_is_type(offsets, json_type_array)) continue;
      // Counted before the order is allocated, and by the number of slots, because even a key
      // moving one slot stores them all.
      if (!KeepKeyValues(static_cast<size_t>(count), "draw order of animation " + anim->name)) return false;
      // -1 marks a place that no moved slot has claimed yet.
      std::vector<int32_t> order(static_cast<size_t>(count), -1);
      std::vector<int32_t> unchanged;
      // The next slot, in setup order, not yet dealt with. Slots passed on the way to a moved one
      // go into `unchanged`.
      int64_t original = 0;
      const size_t m = json_object_array_length(offsets);
      for (size_t j = 0; j < m; ++j) {
        json_object* o = json_object_array_get_idx(offsets, j);
        const std::string slotName = Str(o, "slot", "");
        const int32_t slot = data->FindSlot(slotName);
        if (slot < 0) return Fail("Slot not found: " + slotName);
        // Moves must be listed in rising slot order. A slot named twice fails here as well,
        // because `original` has already gone past it.
        if (slot < original) return Fail("draw order key " + std::to_string(i) + " moves slot " + slotName + " out of slot order");
        while (original < slot) unchanged.push_back(static_cast<int32_t>(original++));
        // `original` equals `slot` by now, so the place is the slot's setup index plus its offset.
        const int64_t place = original + static_cast<int64_t>(Int(o, "offset", 0));
        if (place < 0 || place >= count)
          return Fail("draw order key " + std::to_string(i) + " moves slot " + slotName + " to a place out of range");
        if (order[static_cast<size_t>(place)] != -1)
          return Fail("draw order key " + std::to_string(i) + " moves slot " + slotName + " to a place another slot takes");
        order[static_cast<size_t>(place)] = static_cast<int32_t>(original++);
      }
      while (original < count) unchanged.push_back(static_cast<int32_t>(original++));
      // Filled from the back with the last unmoved slot first, which keeps their relative order.
      // With four slots and slot 1 moved by 2, slot 1 takes place 3 and `unchanged` is 0, 2, 3, so
      // the order becomes 0, 2, 3, 1.
      for (size_t p = order.size(); p-- > 0;) {
        if (order[p] != -1) continue;
        if (unchanged.empty()) return Fail("draw order key " + std::to_string(i) + " leaves a place empty");
        order[p] = unchanged.back();
        unchanged.pop_back();
      }
      t.drawOrders.back() = std::move(order);
    }
    anim->timelines.push_back(std::move(t));
    return true;
  }

  // Deform keys of one skin: {slot: {attachment: keys}}, or from version 4 {slot: {attachment:
  // {"deform": keys}}}. Each key gives offsets ("vertices" from "offset") added to the
  // attachment's local vertices, one x, y pair per vertex, or per bone weight when weighted.
  bool ReadDeform(SkAnimation* anim, const std::string& skinName, json_object* slots, bool nested) {
    // Works only because Read has loaded the skins before the animations.
    const SkSkin* skin = data->FindSkin(skinName);
    if (skin == nullptr) return Fail("Skin not found: " + skinName);
    if (!json_object_is_type(slots, json_type_object)) return true;
    json_object_object_foreach(slots, slotName, attachments) {
      const int32_t slot = data->FindSlot(slotName);
      if (slot < 0) return Fail(std::string("Slot not found: ") + slotName);
      if (!json_object_is_type(attachments, json_type_object)) continue;
      json_object_object_foreach(attachments, attachmentName, value) {
        json_object* keys = nested ? Get(value, "deform") : value;
        if (keys == nullptr || !json_object_is_type(keys, json_type_array)) continue;
        const SkAttachment* a = skin->Get(slot, attachmentName);
        // An attachment the skin lacks is a failure, whereas one whose value holds no key list is
        // skipped above.
        if (a == nullptr) return Fail(std::string("Deform attachment not found: ") + attachmentName);
        if (a->type == kSkRegion || a->type == kSkOther)
          return Fail(std::string("attachment ") + attachmentName + " has no vertices to deform");
        // Weighted vertices are stored as x, y, weight, but a key moves only x and y: 30 stored
        // numbers are 10 weights and take 20 offsets.
        const size_t count = a->bones.empty() ? a->vertices.size() : a->vertices.size() / 3 * 2;
        SkTimeline t;
        t.kind = kSkDeformKeys;
        t.target = slot;
        // Points into the skin's own attachment, so the timeline is valid only as long as the
        // skeleton data that holds both.
        t.attachment = a;
        t.stride = static_cast<int32_t>(count);
        const std::string what = std::string("deform of ") + attachmentName;
        const bool ok = AddTimeline(anim, &t, keys, what, [&](json_object* k) {
          // Charged by the full vertex count before the resize, so a key listing no vertices still
          // pays for the zeros it stores.
          if (!KeepKeyValues(count, what)) return false;
          const size_t at = t.values.size();
          // Offsets a key does not list stay 0. With 8 values, "offset" 2 and four numbers,
          // entries 2 to 5 are filled and the others leave their vertices alone.
          t.values.resize(at + count, 0.0f);
          json_object* v = Get(k, "vertices");
          if (v == nullptr) return true;  // the setup vertices
          std::vector<float> raw;
          if (!Floats(v, &raw)) return Fail(what + " has vertices that are not a list of numbers");
          const int64_t offset = Int(k, "offset", 0);
          // The sum is tested, not just the start: offset 4 with 6 numbers would end at 10 and
          // fails when there are 8. The copy below relies on it.
          if (offset < 0 || static_cast<uint64_t>(offset) + raw.size() > count)
            return Fail(what + " has " + std::to_string(raw.size()) + " vertex values from " + std::to_string(offset) +
                        ", more than the " + std::to_string(count) + " it has");
          std::copy(raw.begin(), raw.end(), t.values.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(offset)));
          return true;
        });
        if (!ok) return false;
      }
    }
    return true;
  }

  // Keys of the path constraints named in `map`: {"position", "spacing", "mix"} each a key list.
  bool ReadPathKeys(json_object* map, SkAnimation* anim) {
    if (map == nullptr || !json_object_is_type(map, json_type_object)) return true;
    json_object_object_foreach(map, name, kinds) {
      // The search does not stop at a match, so of several constraints with the same name the last
      // one gets the keys.
      int32_t index = -1;
      for (size_t i = 0; i < data->paths.size(); ++i)
        if (data->paths[i].name == name) index = static_cast<int32_t>(i);
      if (index < 0) return Fail(std::string("Path constraint not found: ") + name);
      if (!json_object_is_type(kinds, json_type_object)) continue;
      json_object_object_foreach(kinds, kind, keys) {
        if (!json_object_is_type(keys, json_type_array)) continue;
        SkTimeline t;
        t.target = index;
        const bool mix = std::strcmp(kind, "mix") == 0;
        if (mix) {
          t.kind = kSkPathMixKeys;
          t.stride = 2;
        } else if (std::strcmp(kind, "position") == 0 || std::strcmp(kind, "spacing") == 0) {
          t.kind = kind[0] == 'p' ? kSkPathPositionKeys : kSkPathSpacingKeys;
          t.stride = 1;
        } else {
          // Unknown kinds add no timeline and are not an error.
          continue;
        }
        const bool ok = AddTimeline(anim, &t, keys, std::string(kind) + " of path constraint " + name, [&](json_object* k) {
          if (mix) {
            // The first spelling wins, then the second, then 1, which is full strength. The
            // callback pushes two numbers for "mix" and one otherwise, matching the stride set
            // above.
            t.values.push_back(Float(k, "rotateMix", Float(k, "mixRotate", 1)));
            t.values.push_back(Float(k, "translateMix", Float(k, "mixX", 1)));
          } else {
            // The number may be under the kind's own name, such as "position", or under "value";
            // with neither it is 0.
            t.values.push_back(Float(k, kind, Float(k, "value", 0)));
          }
          return true;
        });
        if (!ok) return false;
      }
    }
    return true;
  }

  // Keys of the constraints named in `map`: ik (mix, bend) or transform (the four mixes).
  bool ReadConstraintKeys(json_object* map, SkAnimation* anim, bool ik) {
    if (map == nullptr || !json_object_is_type(map, json_type_object)) return true;
    json_object_object_foreach(map, name, keys) {
      // Tested before the name is looked up, so an entry without a key list is skipped even if its
      // constraint does not exist.
      if (!json_object_is_type(keys, json_type_array)) continue;
      int32_t index = -1;
      if (ik) {
        for (size_t i = 0; i < data->ik.size(); ++i)
          if (data->ik[i].name == name) index = static_cast<int32_t>(i);
      } else {
        for (size_t i = 0; i < data->transforms.size(); ++i)
          if (data->transforms[i].name == name) index = static_cast<int32_t>(i);
      }
      if (index < 0) return Fail(std::string(ik ? "IK constraint not found: " : "Transform constraint not found: ") + name);
      SkTimeline t;
      t.kind = ik ? kSkIkKeys : kSkTransformKeys;
      t.target = index;
      // Has to equal the count of numbers the callback pushes per key: mix and bend for ik, four
      // mixes for transform.
      t.stride = ik ? 2 : 4;
      const bool ok = AddTimeline(anim, &t, keys, std::string("constraint ") + name, [&](json_object* k) {
        if (ik) {
          json_object* bend = Get(k, "bendPositive");
          t.values.push_back(Float(k, "mix", 1));
          // The bend is stored as a sign. Only a "bendPositive" that is present and false gives
          // -1.
          t.values.push_back(bend != nullptr && !json_object_get_boolean(bend) ? -1.0f : 1.0f);
        } else {
          t.values.push_back(Float(k, "rotateMix", Float(k, "mixRotate", 1)));
          t.values.push_back(Float(k, "translateMix", Float(k, "mixX", 1)));
          t.values.push_back(Float(k, "scaleMix", Float(k, "mixScaleX", 1)));
          t.values.push_back(Float(k, "shearMix", Float(k, "mixShearY", 1)));
        }
        return true;
      });
      if (!ok) return false;
    }
    return true;
  }

  // A constraint's bones by name, each existing.
  bool ConstraintBones(json_object* map, const std::string& name, std::vector<int32_t>* bones, int32_t* target,
                       bool targetSlot = false) {
    json_object* list = Get(map, "bones");
    // A missing or wrong list yields no bones and no failure here; the ik reader checks the count
    // itself.
    const size_t n = list != nullptr && json_object_is_type(list, json_type_array) ? json_object_array_length(list) : 0;
    for (size_t i = 0; i < n; ++i) {
      json_object* b = json_object_array_get_idx(list, i);
      // An entry that is not a string is looked up as an empty name, so it normally ends as a bone
      // not found.
      const std::string boneName = json_object_is_type(b, json_type_string) ? json_object_get_string(b) : "";
      const int32_t bone = data->FindBone(boneName);
      if (bone < 0) return Fail("Bone of constraint " + name + " not found: " + boneName);
      bones->push_back(bone);
    }
    const std::string targetName = Str(map, "target", "");
    *target = targetSlot ? data->FindSlot(targetName) : data->FindBone(targetName);
    // Unlike the bone list, a target is required: leaving it out fails just as an unknown name
    // does.
    if (*target < 0) return Fail((targetSlot ? "Target slot not found: " : "Target bone not found: ") + targetName);
    return true;
  }

  // Reads the ik and transform lists, whose names all refer to bones, so it can run before the
  // slots are loaded.
  bool ReadConstraints(json_object* root) {
    if (json_object* list = Get(root, "ik"); list != nullptr && json_object_is_type(list, json_type_array)) {
      const size_t n = json_object_array_length(list);
      for (size_t i = 0; i < n; ++i) {
        json_object* m = json_object_array_get_idx(list, i);
        SkIkData k;
        k.name = Str(m, "name", "");
        // Without an "order", the place in the list stands in for it.
        k.order = Int(m, "order", static_cast<int32_t>(i));
        if (!ConstraintBones(m, k.name, &k.bones, &k.target)) return false;
        if (k.bones.empty() || k.bones.size() > 2) return Fail("IK constraint " + k.name + " needs one or two bones");
        // With two bones the first must be the direct parent of the second; a grandparent is
        // refused too.
        if (k.bones.size() == 2 && data->bones[static_cast<size_t>(k.bones[1])].parent != k.bones[0])
          return Fail("IK constraint " + k.name + ": its second bone is not a child of its first");
        k.mix = Float(m, "mix", 1);
        json_object* bend = Get(m, "bendPositive");
        k.bendDirection = bend != nullptr && !json_object_get_boolean(bend) ? -1 : 1;
        data->ik.push_back(std::move(k));
      }
    }
    if (json_object* list = Get(root, "transform"); list != nullptr && json_object_is_type(list, json_type_array)) {
      const size_t n = json_object_array_length(list);
      for (size_t i = 0; i < n; ++i) {
        json_object* m = json_object_array_get_idx(list, i);
        SkTransformData t;
        t.name = Str(m, "name", "");
        t.order = Int(m, "order", static_cast<int32_t>(i));
        if (!ConstraintBones(m, t.name, &t.bones, &t.target)) return false;
        t.offsetRotation = Float(m, "rotation", 0);
        t.offsetX = Float(m, "x", 0);
        t.offsetY = Float(m, "y", 0);
        // Scale defaults to 0 here, not to 1 as on a bone, because these fields are offsets.
        t.offsetScaleX = Float(m, "scaleX", 0);
        t.offsetScaleY = Float(m, "scaleY", 0);
        t.offsetShearY = Float(m, "shearY", 0);
        t.rotateMix = Float(m, "rotateMix", Float(m, "mixRotate", 1));
        t.translateMix = Float(m, "translateMix", Float(m, "mixX", 1));
        t.scaleMix = Float(m, "scaleMix", Float(m, "mixScaleX", 1));
        t.shearMix = Float(m, "shearMix", Float(m, "mixShearY", 1));
        data->transforms.push_back(std::move(t));
      }
    }
    return true;
  }

  // Path constraints name their target slot; they need the slots, read after the bones.
  bool ReadPathConstraints(json_object* root) {
    json_object* list = Get(root, "path");
    if (list == nullptr || !json_object_is_type(list, json_type_array)) return true;
    const size_t n = json_object_array_length(list);
    for (size_t i = 0; i < n; ++i) {
      json_object* m = json_object_array_get_idx(list, i);
      SkPathData p;
      p.name = Str(m, "name", "");
      p.order = Int(m, "order", static_cast<int32_t>(i));
      // The last argument makes the target a slot name instead of a bone name; the constrained
      // bones are still looked up as bones.
      if (!ConstraintBones(m, p.name, &p.bones, &p.target, true)) return false;
      p.positionPercent = Str(m, "positionMode", "percent") != "fixed";
      const std::string spacing = Str(m, "spacingMode", "length");
      // A word that is neither "fixed" nor "percent" falls back to length, as a missing one does.
      // The position and rotate modes treat unknown words the same way.
      p.spacingMode = spacing == "fixed" ? kSkSpacingFixed : spacing == "percent" ? kSkSpacingPercent : kSkSpacingLength;
      const std::string rotate = Str(m, "rotateMode", "tangent");
      p.rotateMode = rotate == "chain" ? kSkRotateChain : rotate == "chainScale" ? kSkRotateChainScale : kSkRotateTangent;
      p.offsetRotation = Float(m, "rotation", 0);
      p.position = Float(m, "position", 0);
      p.spacing = Float(m, "spacing", 0);
      p.rotateMix = Float(m, "rotateMix", Float(m, "mixRotate", 1));
      p.translateMix = Float(m, "translateMix", Float(m, "mixX", 1));
      data->paths.push_back(std::move(p));
    }
    return true;
  }

  // Collects the sections as timelines of one animation, in a fixed order: bones, slots,
  // constraints, deforms, draw order, events. The animation joins the skeleton data only after
  // every section has been read, so a failure leaves no partial one in the list.
  bool ReadAnimation(const std::string& name, json_object* map) {
    auto anim = std::make_unique<SkAnimation>();
    anim->name = name;
    if (!ReadTargetTimelines(Get(map, "bones"), anim.get(), &SkData::FindBone, "bone", "Bone not found: ",
                             &Reader::ReadBoneKeys) ||
        !ReadTargetTimelines(Get(map, "slots"), anim.get(), &SkData::FindSlot, "slot", "Slot not found: ",
                             &Reader::ReadSlotKeys)) {
      return false;
    }
    if (!ReadConstraintKeys(Get(map, "ik"), anim.get(), true)) return false;
    if (!ReadConstraintKeys(Get(map, "transform"), anim.get(), false)) return false;
    if (!ReadPathKeys(Get(map, "path"), anim.get())) return false;
    // Older layout, where the key list sits directly under the attachment. The "attachments"
    // section below has it one level deeper under "deform", hence the flag to ReadDeform.
    if (json_object* deform = Get(map, "deform"); deform != nullptr && json_object_is_type(deform, json_type_object)) {
      json_object_object_foreach(deform, skinName, slots) {
        if (!ReadDeform(anim.get(), skinName, slots, false)) return false;
      }
    }
    if (json_object* skins = Get(map, "attachments"); skins != nullptr && json_object_is_type(skins, json_type_object)) {
      json_object_object_foreach(skins, skinName, slots) {
        if (!ReadDeform(anim.get(), skinName, slots, true)) return false;
      }
    }
    // Both spellings are accepted, and "drawOrder" wins if the two are present.
    json_object* order = Get(map, "drawOrder");
    if (order == nullptr) order = Get(map, "draworder");
    if (order != nullptr && !ReadDrawOrder(order, anim.get())) return false;
    if (json_object* events = Get(map, "events"); events != nullptr && json_object_is_type(events, json_type_array)) {
      SkTimeline t;
      t.kind = kSkEventKeys;
      t.stride = 0;
      const size_t n = json_object_array_length(events);
      for (size_t i = 0; i < n; ++i) {
        json_object* k = json_object_array_get_idx(events, i);
        const std::string eventName = Str(k, "name", "");
        const SkEventData* ed = nullptr;
        for (const auto& e : data->events)
          if (e->name == eventName) ed = e.get();
        // Keys can only name events defined at the top level, which Read loads before the
        // animations.
        if (ed == nullptr) return Fail("Event not found: " + eventName);
        SkEvent e;
        // Points at the definition owned by the skeleton data, so it lives as long as the
        // animation beside it.
        e.data = ed;
        e.time = Float(k, "time", 0);
        // Numbers and text that the key leaves out come from the event's definition.
        e.intValue = Int(k, "int", ed->intValue);
        e.floatValue = Float(k, "float", ed->floatValue);
        e.hasString = Has(k, "string") || ed->hasString;
        e.stringValue = Str(k, "string", ed->stringValue.c_str());
        // Event keys bypass Keys, so times, curves, curve starts and events are pushed together
        // here, one each per key.
        t.times.push_back(e.time);
        t.curve.push_back(kSkStepped);
        t.bezierAt.push_back(0);
        t.events.push_back(std::move(e));
      }
      anim->timelines.push_back(std::move(t));
    }
    // The duration is the latest key time of any timeline. It is searched for because the order of
    // the times was not checked, and timelines without keys are skipped as they have no largest
    // element to read.
    for (const SkTimeline& t : anim->timelines)
      if (!t.times.empty()) anim->duration = std::max(anim->duration, *std::max_element(t.times.begin(), t.times.end()));
    data->animations.push_back(std::move(anim));
    return true;
  }

  // The order of the sections matters, because names are turned into indices as they are read.
  // Constraints and slots need the bones, path constraints the slots, skins the slots and bones,
  // and animations need all of these plus the events.
  bool Read(json_object* root) {
    // Read first because ReadCurve picks the curve form by it. Without a version the text is
    // empty, which counts as 0 and so as the older form.
    data->version = Str(Get(root, "skeleton"), "spine", "");
    json_object* bones = Get(root, "bones");
    if (bones == nullptr || !json_object_is_type(bones, json_type_array)) return Fail("skeleton has no bones");
    const size_t nb = json_object_array_length(bones);
    // Posing, cloning and drawing start from the root bone.
    if (nb == 0) return Fail("skeleton has no bones");
    for (size_t i = 0; i < nb; ++i) {
      json_object* b = json_object_array_get_idx(bones, i);
      SkBoneData d;
      d.index = static_cast<int32_t>(i);
      d.name = Str(b, "name", "");
      const std::string parent = Str(b, "parent", "");
      if (!parent.empty()) {
        // Searches only the bones read so far, so a parent has to come before its children in the
        // list. This rules out cycles and lets a parent's index always be lower than its child's.
        d.parent = data->FindBone(parent);
        if (d.parent < 0) return Fail("Parent bone not found: " + parent);
      }
      d.length = Float(b, "length", 0);
      d.x = Float(b, "x", 0);
      d.y = Float(b, "y", 0);
      d.rotation = Float(b, "rotation", 0);
      d.scaleX = Float(b, "scaleX", 1);
      d.scaleY = Float(b, "scaleY", 1);
      d.shearX = Float(b, "shearX", 0);
      d.shearY = Float(b, "shearY", 0);
      data->bones.push_back(std::move(d));
    }
    if (!ReadConstraints(root)) return false;
    if (json_object* slots = Get(root, "slots"); slots != nullptr && json_object_is_type(slots, json_type_array)) {
      const size_t ns = json_object_array_length(slots);
      for (size_t i = 0; i < ns; ++i) {
        json_object* s = json_object_array_get_idx(slots, i);
        SkSlotData d;
        d.index = static_cast<int32_t>(i);
        d.name = Str(s, "name", "");
        const std::string bone = Str(s, "bone", "");
        d.bone = data->FindBone(bone);
        if (d.bone < 0) return Fail("Slot bone not found: " + bone);
        d.colour = Colour(Str(s, "color", ""), SkColour{});
        // Recorded apart from the colour, because a slot with a black dark colour is not the same
        // as one without.
        d.hasDark = Has(s, "dark");
        if (d.hasDark) d.dark = Colour(Str(s, "dark", "000000"), SkColour{0, 0, 0, 1});
        d.attachment = Str(s, "attachment", "");
        const std::string blend = Str(s, "blend", "normal");
        // Unknown blend names fall back to normal rather than failing.
        d.blend = blend == "additive" ? kSkBlendAdditive
                  : blend == "multiply" ? kSkBlendMultiply
                  : blend == "screen"   ? kSkBlendScreen
                                        : kSkBlendNormal;
        data->slots.push_back(std::move(d));
      }
    }
    if (!ReadPathConstraints(root)) return false;
    if (json_object* events = Get(root, "events"); events != nullptr && json_object_is_type(events, json_type_object)) {
      json_object_object_foreach(events, eventName, map) {
        auto e = std::make_unique<SkEventData>();
        e->name = eventName;
        // These become the defaults for animation keys that name the event without giving values
        // of their own.
        e->intValue = Int(map, "int", 0);
        e->floatValue = Float(map, "float", 0);
        e->hasString = Has(map, "string");
        e->stringValue = Str(map, "string", "");
        data->events.push_back(std::move(e));
      }
    }
    // An object uses its keys as skin names; a list carries the name and the attachments inside
    // each entry. Both end in ReadSkin.
    if (json_object* skins = Get(root, "skins")) {
      if (json_object_is_type(skins, json_type_object)) {
        json_object_object_foreach(skins, skinName, slotMap) {
          if (!ReadSkin(skinName, slotMap)) return false;
        }
      } else if (json_object_is_type(skins, json_type_array)) {
        const size_t n = json_object_array_length(skins);
        for (size_t i = 0; i < n; ++i) {
          json_object* s = json_object_array_get_idx(skins, i);
          if (!ReadSkin(Str(s, "name", ""), Get(s, "attachments"))) return false;
        }
      }
    }
    if (json_object* anims = Get(root, "animations"); anims != nullptr && json_object_is_type(anims, json_type_object)) {
      json_object_object_foreach(anims, animName, map) {
        if (!ReadAnimation(animName, map)) return false;
      }
    }
    return true;
  }
};

}  // namespace

// Parses the text, lets a Reader fill new skeleton data and hands that to the caller. On failure
// it returns null with the reason in `reader->error`, which is cleared at the start so an old
// message cannot linger.
std::unique_ptr<SkData> SkData_ReadJson(SkJsonReader* reader, const char* text, size_t length) {
  reader->error.clear();
  json_tokener* tok = json_tokener_new();
  // The parser takes the length as an int, so a longer text is refused before the cast could
  // change it. Incomplete text also yields null.
  json_object* root = tok != nullptr && length <= 0x7FFFFFFF ? json_tokener_parse_ex(tok, text, static_cast<int>(length)) : nullptr;
  // The parsed tree does not depend on the tokener, so it can go at once on both paths.
  if (tok != nullptr) json_tokener_free(tok);
  if (root == nullptr || !json_object_is_type(root, json_type_object)) {
    // Valid JSON that is not an object, such as a list, still holds a reference that has to be
    // given back.
    if (root != nullptr) json_object_put(root);
    reader->error = "Invalid skeleton JSON";
    return nullptr;
  }
  auto data = std::make_unique<SkData>();
  Reader r{reader, data.get()};
  const bool ok = r.Read(root);
  // Released before the result is looked at, so success and failure both free it. The skeleton
  // data holds copies of its strings and numbers, and nothing borrowed from the tree.
  json_object_put(root);
  // The partly filled data is destroyed here with its unique_ptr, so a caller never sees half a
  // skeleton.
  if (!ok) return nullptr;
  return data;
}
