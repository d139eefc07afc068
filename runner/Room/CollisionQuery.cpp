/*
 * Finds which instances of a target touch a shape, or touch an instance tried at another position.
 * The shape entry points pack their arguments into one record; rectangles and lines go to the
 * collision tree when CollisionTree_PrepareQuery allows it, while points and ellipses walk the
 * target's instances. A tree search flushes the dirty list first, gathers candidates by box alone,
 * and then filters and tests them one by one. Placed tests move the instance for the length of the
 * call and put it back on the way out. Without a list the first hit ends the work.
 */
#include "runner/Room/CollisionQuery.h"

#include <algorithm>
#include <cmath>

#include "runner/Code/Console.h"
#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CollisionBBox.h"
#include "runner/Room/CollisionTree.h"

namespace {

// ---- result and candidate lists ------------------------------------------------------------------

// Tree searches only gather candidates; the tests run after the search, because a test may refresh
// a box and so move entries of the tree being walked.
struct CandidateBuffer {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  // Set while a Candidates object holds the buffer, so a query started inside another one sees it
  // taken and falls back to storage of its own.
  bool inUse = false;
};
// Its array outlives the query that grew it, so later queries reuse the capacity instead of
// allocating again.
CandidateBuffer g_Shared;

// Borrows the shared buffer for one query, or uses its own when the shared one is taken. Copying
// is disabled because buffer_ may point into the object itself.
class Candidates {
 public:
  Candidates() : buffer_(g_Shared.inUse ? &own_ : &g_Shared) {
    buffer_->inUse = true;
    // The shared buffer still holds the previous query's entries; only the count is reset, the
    // capacity stays.
    buffer_->count = 0;
  }
  ~Candidates() {
    buffer_->inUse = false;
    // Only the private array is freed here; the shared one is left for the next query.
    if (buffer_ == &own_ && own_.items != nullptr) MemFree(own_.items);
  }
  Candidates(const Candidates&) = delete;
  Candidates& operator=(const Candidates&) = delete;
  // Tree visitor: `user` is the Candidates object. It returns true each time so that the search
  // runs to its end.
  static bool Gather(CInstance* instance, void* user) {
    CandidateBuffer* b = static_cast<Candidates*>(user)->buffer_;
    if (b->count == b->capacity) {
      // Capacity goes 64, 128, 256 and so on; MemRealloc may move the array, so entries are
      // reached through the buffer and not by kept pointers.
      const int32_t grown = b->capacity == 0 ? 64 : b->capacity * 2;
      b->items = static_cast<CInstance**>(MemRealloc(b->items, static_cast<size_t>(grown) * sizeof(CInstance*)));
      b->capacity = grown;
    }
    b->items[b->count++] = instance;
    return true;
  }
  int32_t Count() const { return buffer_->count; }
  CInstance* At(int32_t i) const { return buffer_->items[i]; }

 private:
  CandidateBuffer own_;
  CandidateBuffer* buffer_;
};

// ---- shapes --------------------------------------------------------------------------------------

enum ShapeKind { kShapePoint, kShapeEllipse, kShapeRectangle, kShapeLine };

// One query in a form both search paths can take. For a point both corners hold the same
// coordinates, `caller` matters only with `notme` set, and a null `list` asks for the first hit.
struct ShapeQuery {
  ShapeKind kind;
  CInstance* caller;
  float x1, y1, x2, y2;
  int32_t target;
  bool precise;
  bool notme;
  CollisionList* list;
};

bool TestShape(const ShapeQuery& q, CInstance* c) {
  switch (q.kind) {
    case kShapePoint:
      return Instance_ContainsPoint(c, q.x1, q.y1, q.precise);
    case kShapeEllipse:
      return Instance_CollideEllipse(c, q.x1, q.y1, q.x2, q.y2, q.precise);
    case kShapeRectangle:
      return Instance_CollideRectangle(c, q.x1, q.y1, q.x2, q.y2, q.precise);
    case kShapeLine:
      return Instance_CollideLine(c, q.x1, q.y1, q.x2, q.y2, q.precise);
  }
  return false;
}

bool MatchesTarget(const CInstance* c, int32_t target) {
  if (target == -3) return true;
  if (target >= 100000) return c->id == target;
  // The instance's own object is compared first; the ancestor check lets a query about a parent
  // match instances of its descendants.
  return c->object_index == target || (c->object != nullptr && c->object->HasAncestor(target));
}

// The tree visitors' filter: dead, deactivated and non-matching entries are skipped.
bool TreeEntryMatches(const CInstance* c, int32_t target, const char* oddTargetLine) {
  if (c == nullptr || !c->Alive()) return false;
  if (target == -3) return true;
  // Negative targets other than -3 are logged and then still compared as an object index.
  if (target < 0) DebugConsole->Output("%s\n", oddTargetLine);
  return MatchesTarget(c, target);
}

// Walks the instances a target names for brute force; `visit` returns true to stop.
template <typename Visit>
void WalkTarget(int32_t target, Visit visit) {
  if (target == -3) {
    InstanceList* active = CollisionRoom_ActiveList();
    if (active == nullptr) return;
    for (CInstance* c = active->first; c != nullptr; c = c->next) {
      if (visit(c)) return;
    }
    return;
  }
  if (target >= 100000) {
    // An id names at most one instance, so there is nothing to stop and the visitor's result is
    // ignored.
    if (CInstance* c = InstanceIdMap_Find(target)) visit(c);
    return;
  }
  CObjectClass* object = Object_FindByIndex(target);
  if (object == nullptr) return;
  for (ObjectInstanceNode* n = object->allInstances.first; n != nullptr; n = n->next) {
    if (n->instance == nullptr) return;
    if (visit(n->instance)) return;
  }
}

// Tests the target's instances in list order. The visitor returns false to go on, so with a list
// the walk covers the rest and `found` stays null.
CInstance* ShapeBruteForce(const ShapeQuery& q) {
  CInstance* found = nullptr;
  WalkTarget(q.target, [&](CInstance* c) {
    // The exact shape test comes last, after the cheap checks have thrown out dead instances and,
    // if asked, the caller.
    if (!c->Alive() || (q.notme && c == q.caller) || !TestShape(q, c)) return false;
    if (q.list == nullptr) {
      found = c;
      return true;
    }
    q.list->Append(c);
    return false;
  });
  return found;
}

CInstance* ShapeThroughTree(const ShapeQuery& q) {
  // Moved instances still have their old entries until the flush, so searching before it would
  // miss them at their new place.
  CollisionTree_FlushDirty();
  Candidates candidates;
  RTree* tree = CollisionTree_Get();
  // The corners are ordered first, since the tree compares edges as (min, max). A corner at -0.5
  // becomes -1, so an entry whose right edge is -1 is gathered; truncation alone would give 0 and
  // miss it.
  if (q.kind == kShapeRectangle) {
    // Whole pixels below: toward zero would lose a box ending one pixel left of (or above) a
    // negative corner, which the rectangle test itself takes.
    const CollisionRect rect = {Collision_Truncate(std::floor(std::min(q.x1, q.x2))),
                                Collision_Truncate(std::floor(std::min(q.y1, q.y2))),
                                Collision_Truncate(std::floor(std::max(q.x1, q.x2))),
                                Collision_Truncate(std::floor(std::max(q.y1, q.y2)))};
    tree->Search(rect, &Candidates::Gather, &candidates);
  } else {
    // Only lines reach this branch, as points and ellipses are never sent to the tree.
    tree->SearchSegment(q.x1, q.y1, q.x2, q.y2, &Candidates::Gather, &candidates);
  }
  for (int32_t i = 0; i < candidates.Count(); ++i) {
    CInstance* c = candidates.At(i);
    if (!TreeEntryMatches(c, q.target, "not sure if this should happen")) continue;
    if (q.notme && c == q.caller) continue;
    if (!TestShape(q, c)) continue;
    if (q.list == nullptr) return c;
    q.list->Append(c);
  }
  return nullptr;
}

// Chooses the path: -1 means the target has no instances and the answer is null at once, 1 means
// the tree can answer, and 2 falls through to the walk.
CInstance* RunShapeQuery(const ShapeQuery& q, bool treeCapable) {
  if (treeCapable) {
    const int32_t prepared = CollisionTree_PrepareQuery(q.target, nullptr);
    if (prepared == -1) return nullptr;
    if (prepared == 1) return ShapeThroughTree(q);
  }
  return ShapeBruteForce(q);
}

bool Solid(const CInstance* instance) { return (instance->instanceFlags & INSTANCE_SOLID) != 0; }

// Moves the instance for a placed test and back again; the box saved before the move is restored.
class TemporaryPlacement {
 public:
  TemporaryPlacement(CInstance* instance, float x, float y, bool restoreBox)
      : instance_(instance), x_(instance->x), y_(instance->y), restoreBox_(restoreBox) {
    // The edges are read before SetPosition, so that they belong to the old position.
    box_ = {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom};
    instance->SetPosition(x, y);
  }
  ~TemporaryPlacement() {
    // The position goes back before the box, so the saved edges are what remains whatever the move
    // does to them.
    instance_->SetPosition(x_, y_);
    if (restoreBox_) {
      instance_->bbox_left = box_.left;
      instance_->bbox_top = box_.top;
      instance_->bbox_right = box_.right;
      instance_->bbox_bottom = box_.bottom;
    }
  }
  TemporaryPlacement(const TemporaryPlacement&) = delete;
  TemporaryPlacement& operator=(const TemporaryPlacement&) = delete;

 private:
  CInstance* instance_;
  float x_;
  float y_;
  bool restoreBox_;
  CollisionRect box_;
};

// Searches the tree with the placed instance's box; `accept` decides on each gathered entry and
// returns true to stop.
template <typename Accept>
void SearchAroundPlaced(CInstance* instance, Accept accept) {
  // The search uses the box as it stands, so the caller must have brought it to the placed
  // position beforehand. Entries are collected first because `accept` runs collision tests that
  // may change the tree.
  if (CollisionTree == nullptr) return;
  Candidates candidates;
  CollisionTree->Search(Instance_NormalisedBox(instance), &Candidates::Gather, &candidates);
  for (int32_t i = 0; i < candidates.Count(); ++i) {
    if (accept(candidates.At(i))) return;
  }
}

}  // namespace

// ---- lists ---------------------------------------------------------------------------------------

CollisionList::~CollisionList() {
  if (items != nullptr) MemFree(items);
}

void CollisionList::Append(CInstance* instance) {
  if (count == capacity) {
    const int32_t grown = capacity == 0 ? 16 : capacity * 2;
    items = static_cast<CInstance**>(MemRealloc(items, static_cast<size_t>(grown) * sizeof(CInstance*)));
    capacity = grown;
  }
  items[count++] = instance;
}

// ---- queries -------------------------------------------------------------------------------------

CInstance* Collision_QueryPoint(CInstance* caller, float px, float py, int32_t target, bool precise, bool notme,
                                CollisionList* list) {
  return RunShapeQuery({kShapePoint, caller, px, py, px, py, target, precise, notme, list}, false);
}

CInstance* Collision_QueryEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                  bool precise, bool notme, CollisionList* list) {
  return RunShapeQuery({kShapeEllipse, caller, x1, y1, x2, y2, target, precise, notme, list}, false);
}

CInstance* Collision_QueryRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                                    bool precise, bool notme, CollisionList* list) {
  return RunShapeQuery({kShapeRectangle, caller, x1, y1, x2, y2, target, precise, notme, list}, true);
}

CInstance* Collision_QueryLine(CInstance* caller, float x1, float y1, float x2, float y2, int32_t target,
                               bool precise, bool notme, CollisionList* list) {
  return RunShapeQuery({kShapeLine, caller, x1, y1, x2, y2, target, precise, notme, list}, true);
}

// A precise point test with no caller to leave out.
CInstance* Collision_QueryPosition(float x, float y, int32_t target, CollisionList* list) {
  return RunShapeQuery({kShapePoint, nullptr, x, y, x, y, target, true, false, list}, false);
}

CInstance* Collision_QueryPlace(CInstance* instance, float x, float y, int32_t target, CollisionList* list) {
  const int32_t prepared = CollisionTree_PrepareQuery(target, nullptr);
  if (prepared == -1) return nullptr;
  CInstance* found = nullptr;
  if (prepared == 1) {
    CollisionTree_FlushDirty();
    // The order matters: the box is refreshed at the real position so that TemporaryPlacement
    // saves a current one, and only then is the instance moved.
    Instance_RefreshBoundingBox(instance);
    TemporaryPlacement placed(instance, x, y, true);
    // The tree is left alone, so the instance's entry stays under its real box, which matches the
    // edges put back at the end.
    Compute_BoundingBox(instance, false);
    SearchAroundPlaced(instance, [&](CInstance* c) {
      if (c == instance || !TreeEntryMatches(c, target, "Not sure if this should happen")) return false;
      if (!Collision_Instance(c, instance, true)) return false;
      if (list == nullptr) {
        found = c;
        return true;
      }
      list->Append(c);
      return false;
    });
    return found;
  }
  TemporaryPlacement placed(instance, x, y, false);
  WalkTarget(target, [&](CInstance* c) {
    if (!c->Alive() || !Collision_Instance(c, instance, true)) return false;
    if (list == nullptr) {
      found = c;
      return true;
    }
    list->Append(c);
    return false;
  });
  return found;
}

bool Instance_PlaceMeeting(CInstance* instance, int32_t target, float x, float y) {
  return Collision_QueryPlace(instance, x, y, target, nullptr) != nullptr;
}

// Only the answer 1 uses the tree; both 2 and -1 go to the walk, where an unknown object or one
// without instances yields nothing and the place counts as empty.
bool Instance_PlaceEmpty(CInstance* instance, float x, float y, int32_t target) {
  bool empty = true;
  if (CollisionTree_PrepareQuery(target, nullptr) == 1) {
    CollisionTree_FlushDirty();
    TemporaryPlacement placed(instance, x, y, false);
    // Done after the move, so the search below works with the box at the placed position.
    Instance_RefreshBoundingBox(instance);
    SearchAroundPlaced(instance, [&](CInstance* c) {
      if (c->id == instance->id || !TreeEntryMatches(c, target, "Not sure if this should happen")) return false;
      if (!Collision_Instance(c, instance, true)) return false;
      empty = false;
      return true;
    });
    return empty;
  }
  TemporaryPlacement placed(instance, x, y, false);
  WalkTarget(target, [&](CInstance* c) {
    if (!c->Alive() || !Collision_Instance(c, instance, true)) return false;
    empty = false;
    return true;
  });
  return empty;
}

// Only solid instances block. No CollisionTree_PrepareQuery is needed with the tree on, because
// solid instances are entered whatever their object's tree flags say, as long as the object's
// collisions are enabled.
bool Instance_PlaceFree(CInstance* instance, float x, float y) {
  bool free = true;
  if (CollisionTreeOn()) {
    CollisionTree_FlushDirty();
    TemporaryPlacement placed(instance, x, y, false);
    Instance_RefreshBoundingBox(instance);
    SearchAroundPlaced(instance, [&](CInstance* c) {
      if (!c->Alive() || c->id == instance->id || !Solid(c)) return false;
      if (!Collision_Instance(c, instance, true)) return false;
      free = false;
      return true;
    });
    return free;
  }
  TemporaryPlacement placed(instance, x, y, false);
  WalkTarget(-3, [&](CInstance* c) {
    if (!c->Alive() || !Solid(c) || !Collision_Instance(c, instance, true)) return false;
    free = false;
    return true;
  });
  return free;
}
