// The object chunk (OBJT).
// Record: {name, sprite, visible, solid, depth, persistent, parent, mask},
// then from format version 6 the physics block {uses physics, sensor, shape,
// density, restitution, group, linear and angular damping, point count}, from
// 9 also {friction, awake, kinematic}, then the points (x, y floats), then
// the event table: T offsets of event lists, one per event type. An event
// list is {count, offsets of event entries}; an entry is {subtype, action
// count, action offsets}; an action record is 32 zero bytes and the code
// index. Records are named "OBJT/<slot>"; an empty optional is an empty slot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace datafile {

class DataFileWriter;

struct EventDef {
  int32_t type = 0;
  int32_t subtype = 0;
  std::vector<int32_t> actions;  // code index per action; the first one runs
};

struct ObjectDef {
  std::string name;
  int32_t sprite = -1;
  bool visible = true;
  bool solid = false;
  int32_t depth = 0;
  bool persistent = false;
  int32_t parent = -1;
  int32_t mask = -1;
  bool usesPhysics = false;
  bool sensor = false;
  int32_t shape = 0;
  float density = 0.5f;
  float restitution = 0.1f;
  int32_t collisionGroup = 0;
  float linearDamping = 0.1f;
  float angularDamping = 0.1f;
  float friction = 0.2f;
  bool awake = true;
  bool kinematic = false;
  std::vector<std::pair<float, float>> points;
  std::vector<EventDef> events;
  // Event types in the table; -1: 15, or one more than the largest type used.
  int32_t eventTypeCount = -1;
};

uint32_t AddObjectChunk(DataFileWriter& w, std::vector<std::optional<ObjectDef>> objects);

}  // namespace datafile
