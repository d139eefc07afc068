#pragma once
// Which instances of a target meet a shape (through the collision tree or by walking the instance
// lists) and the placed-instance tests.
#include <cstdint>

struct CInstance;

// The instances a query found, in the order found. Owns only its array.
struct CollisionList {
  CollisionList() = default;
  ~CollisionList();
  CollisionList(const CollisionList&) = delete;
  CollisionList& operator=(const CollisionList&) = delete;
  void Append(CInstance* instance);
  void Clear() { count = 0; }
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};

// Targets: -3 all, 100000+ an instance id, else an object with its descendants. Without a list the
// first instance found is returned; with one every hit is appended and the result is null.
CInstance* Collision_QueryPoint(CInstance* caller, float px, float py, int32_t target, bool precise, bool notme,
                                CollisionList* list);
CInstance* Collision_QueryEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                  bool precise, bool notme, CollisionList* list);
CInstance* Collision_QueryRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionList* list);
CInstance* Collision_QueryLine(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notme, CollisionList* list);
// The instance as if placed at (x, y).
CInstance* Collision_QueryPlace(CInstance* instance, float x, float y, int32_t target, CollisionList* list);
CInstance* Collision_QueryPosition(float x, float y, int32_t target, CollisionList* list);

bool Instance_PlaceEmpty(CInstance* instance, float x, float y, int32_t target);
bool Instance_PlaceFree(CInstance* instance, float x, float y);
bool Instance_PlaceMeeting(CInstance* instance, int32_t target, float x, float y);
