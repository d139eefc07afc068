/*
 * Writes the OBJT chunk as nested pointer lists: objects, event types, events of a type, actions.
 * AddObjectChunk walks the slots and hands each filled one to WriteObject, which branches on the
 * writer's format version and reports bad definitions through Fail.
 */
#include "tools/datafile/ObjectChunk.h"

#include <algorithm>

#include "tools/datafile/ChunkWriter.h"
#include "tools/datafile/DataFileWriter.h"

namespace datafile {

namespace {

// Smallest event table written when the definition leaves the size open.
constexpr int32_t kEventTypes = 15;

void WriteObject(ChunkWriter& c, size_t slot, const ObjectDef& d) {
  ByteWriter& o = c.Out();
  const uint32_t v = c.FormatVersion();
  c.StringRef(d.name);
  o.I32(d.sprite);
  o.U32(d.visible);
  o.U32(d.solid);
  o.I32(d.depth);
  o.U32(d.persistent);
  o.I32(d.parent);
  o.I32(d.mask);
  if (v >= 6) {
    o.U32(d.usesPhysics);
    o.U32(d.sensor);
    o.I32(d.shape);
    o.F32(d.density);
    o.F32(d.restitution);
    o.I32(d.collisionGroup);
    o.F32(d.linearDamping);
    o.F32(d.angularDamping);
    // The count sits before the version 9 fields, but the points themselves come after them.
    o.U32(static_cast<uint32_t>(d.points.size()));
    if (v >= 9) {
      o.F32(d.friction);
      o.U32(d.awake);
      o.U32(d.kinematic);
    }
    for (const auto& [x, y] : d.points) {
      o.F32(x);
      o.F32(y);
    }
  } else if (!d.points.empty()) {
    // Below version 6 there is no place for points, so they are refused rather than dropped.
    c.Fail("object " + std::to_string(slot) + " has shape points but the format has no physics");
    return;
  }

  int32_t types = d.eventTypeCount;
  int32_t used = 0;
  for (const EventDef& e : d.events) {
    // The table loop starts at 0 and would leave such an event out without a word.
    if (e.type < 0) {
      c.Fail("object " + std::to_string(slot) + " has a negative event type");
      return;
    }
    used = std::max(used, e.type + 1);
  }
  // With a highest type of 3, used is 4 and the table gets 15 lists; with 16 it gets 17. An
  // explicit count of 10 with an event of type 10 fails below, since 11 are needed.
  if (types < 0) types = std::max(kEventTypes, used);
  if (types < used) {
    c.Fail("object " + std::to_string(slot) + " has events beyond its event table");
    return;
  }
  auto table = c.BeginPointerList(static_cast<size_t>(types));
  for (int32_t t = 0; t < types; ++t) {
    std::vector<const EventDef*> ofType;
    for (const EventDef& e : d.events)
      if (e.type == t) ofType.push_back(&e);
    // Every type gets a list, even one with no events, so no offset in the table is left unset.
    // Events of one type keep their order in the definition.
    table.Point(static_cast<size_t>(t));
    auto entries = c.BeginPointerList(ofType.size());
    for (size_t k = 0; k < ofType.size(); ++k) {
      entries.Point(k);
      o.I32(ofType[k]->subtype);
      auto actions = c.BeginPointerList(ofType[k]->actions.size());
      for (size_t a = 0; a < ofType[k]->actions.size(); ++a) {
        actions.Point(a);
        o.Zeros(32);
        o.I32(ofType[k]->actions[a]);
      }
    }
  }
}

}  // namespace

uint32_t AddObjectChunk(DataFileWriter& w, std::vector<std::optional<ObjectDef>> objects) {
  return w.AddChunk("OBJT", [objects = std::move(objects)](ChunkWriter& c) {
    auto list = c.BeginPointerList(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!objects[i]) continue;
      list.Point(i);
      c.Name("OBJT/" + std::to_string(i));
      WriteObject(c, i, *objects[i]);
    }
  });
}

}  // namespace datafile
