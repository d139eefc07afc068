/*
 * Keeps instance boxes in an R-tree and tracks which instances must be updated or checked for
 * collision events. Nodes come from a block pool, leaves at level 0 hold instances, and higher
 * levels hold covering rectangles. A moved instance goes on a dirty list, and
 * CollisionTree_FlushDirty recomputes its box and moves its entry before a search. Instances enter
 * the tree only when their object is flagged, they are solid, or a query about all instances has
 * been made. An entry must be removed under the ordered box it was stored with, which is why
 * updates carry the old box.
 */
#include "runner/Room/CollisionTree.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runner/Object/CInstance.h"
#include "runner/Object/Object.h"
#include "runner/Platform/MemoryManager.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/CollisionBBox.h"

// ---- node pool -----------------------------------------------------------------------------------

RTreeNodePool::RTreeNodePool(int32_t nodesPerBlock) : nodesPerBlock_(nodesPerBlock > 0 ? nodesPerBlock : 1) {}

// Nodes on the free list lie inside the blocks, so freeing the blocks releases them as well.
RTreeNodePool::~RTreeNodePool() {
  for (int32_t i = 0; i < blockCount_; ++i) MemFree(blocks_[i]);
  if (blocks_ != nullptr) MemFree(blocks_);
}

// Takes a released node first, then the next unused one of the newest block, and allocates a new
// block only when both run out.
RTreeNode* RTreeNodePool::Allocate() {
  RTreeNode* node = nullptr;
  if (freeList_ != nullptr) {
    FreeNode* f = freeList_;
    freeList_ = f->next;
    node = reinterpret_cast<RTreeNode*>(f);
  } else {
    if (blockCount_ == 0 || usedInNewest_ == nodesPerBlock_) {
      // Only the array of block pointers may move here; the nodes stay where they are, so pointers
      // between them remain valid.
      blocks_ = static_cast<RTreeNode**>(MemRealloc(blocks_, static_cast<size_t>(blockCount_ + 1) * sizeof(RTreeNode*)));
      blocks_[blockCount_++] =
          static_cast<RTreeNode*>(MemAlloc(static_cast<size_t>(nodesPerBlock_) * sizeof(RTreeNode)));
      usedInNewest_ = 0;
    }
    node = &blocks_[blockCount_ - 1][usedInNewest_++];
  }
  node->count = 0;
  // The level is a placeholder: the caller must set it, because searches tell leaves from inner
  // nodes by it.
  node->level = -1;
  return node;
}

// The link to the next free node is written over the node itself, so anything still needed from it
// must be read before the release.
void RTreeNodePool::Release(RTreeNode* node) {
  FreeNode* f = reinterpret_cast<FreeNode*>(node);
  f->next = freeList_;
  freeList_ = f;
}

int32_t RTreeNodePool::FreeCount() const {
  int32_t n = 0;
  for (const FreeNode* f = freeList_; f != nullptr; f = f->next) ++n;
  return n;
}

// ---- tree ----------------------------------------------------------------------------------------

namespace {

CollisionRect Combine(const CollisionRect& a, const CollisionRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Edges are inclusive: a box ending at 10 overlaps one starting at 10. Both rectangles must have
// their edges in (min, max) order.
bool Overlaps(const CollisionRect& e, const CollisionRect& r) {
  return e.right >= r.left && r.right >= e.left && e.bottom >= r.top && r.bottom >= e.top;
}

// Fills the gap with the last branch, so the order changes and a loop over the node must stop or
// look at index i again.
void Disconnect(RTreeNode* node, int i) {
  node->branch[i] = node->branch[node->count - 1];
  --node->count;
}

// Returns false once the visitor asks to stop, and that false is passed up through all levels.
// `count` includes the entry on which the visitor stopped.
bool SearchNode(const RTreeNode* node, const CollisionRect& rect, RTreeVisitor visitor, void* user, int32_t* count) {
  for (int i = 0; i < node->count; ++i) {
    const RTreeBranch& b = node->branch[i];
    if (!Overlaps(b.rect, rect)) continue;
    if (node->level > 0) {
      if (!SearchNode(b.child, rect, visitor, user, count)) return false;
    } else {
      ++*count;
      if (!visitor(b.instance, user)) return false;
    }
  }
  return true;
}

// Left end first (x1 <= x2), as SegmentSpansBox relies on; y1 and y2 may be in either order.
struct Segment {
  float x1;
  float y1;
  float x2;
  float y2;
};

bool SegmentSpansBox(const Segment& s, const CollisionRect& e) {
  const float l = static_cast<float>(e.left);
  const float t = static_cast<float>(e.top);
  const float r = static_cast<float>(e.right);
  const float b = static_cast<float>(e.bottom);
  // Boxes name whole pixels, so one with right edge 10 reaches up to but not including 11: a
  // segment starting at x = 10.5 passes, one starting at 11 is rejected.
  return !(s.x1 >= r + 1.0f || l > s.x2 || std::min(s.y1, s.y2) >= b + 1.0f || t > std::max(s.y1, s.y2));
}

bool SearchSegmentNode(const RTreeNode* node, const Segment& s, RTreeVisitor visitor, void* user, int32_t* count) {
  for (int i = 0; i < node->count; ++i) {
    const RTreeBranch& b = node->branch[i];
    // Entries are followed on the span alone; the line test every candidate goes through clips.
    // Clipping here cannot stand in for it: a covering rectangle is wider than what it holds, and
    // a box scaled to no width is stored with its edges in order, one column wider than the box
    // the line test clips at (its right edge lies one left of its left edge).
    if (!SegmentSpansBox(s, b.rect)) continue;
    if (node->level > 0) {
      if (!SearchSegmentNode(b.child, s, visitor, user, count)) return false;
    } else {
      ++*count;
      if (!visitor(b.instance, user)) return false;
    }
  }
  return true;
}

}  // namespace

// An empty tree is a single leaf, so root_ is never null and searches need no special case.
RTree::RTree() : pool_(kRTreeNodesPerBlock) {
  root_ = pool_.Allocate();
  root_->level = 0;
}

RTree::~RTree() = default;  // the pool frees every block

void RTree::FreeNodes(RTreeNode* node) { pool_.Release(node); }

// The subtraction is done in 64 bits because edges at -2000000000 and 2000000000 differ by more
// than an int32_t holds. A box one pixel wide or high has area 0.
float RTree::Area(const CollisionRect& r) {
  return static_cast<float>(static_cast<int64_t>(r.right) - r.left) *
         static_cast<float>(static_cast<int64_t>(r.bottom) - r.top);
}

CollisionRect RTree::NodeCover(const RTreeNode* node) {
  // An empty node gives the zero rectangle, a placeholder and not a real extent.
  if (node->count <= 0) return {0, 0, 0, 0};
  CollisionRect cover = node->branch[0].rect;
  for (int i = 1; i < node->count; ++i) cover = Combine(cover, node->branch[i].rect);
  return cover;
}

// Chooses the branch whose rectangle grows least, and the smaller one on a tie. With y from 0 to
// 10 throughout, an entry spanning x 8 to 12 grows a 0 to 10 branch by 20 and a 20 to 30 branch by
// 120, so it goes to the first.
int RTree::PickBranch(const CollisionRect& rect, const RTreeNode* node) const {
  int best = 0;
  float bestIncrease = 0;
  float bestArea = 0;
  for (int i = 0; i < node->count; ++i) {
    const float area = Area(node->branch[i].rect);
    const float increase = Area(Combine(rect, node->branch[i].rect)) - area;
    if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
      best = i;
      bestIncrease = increase;
      bestArea = area;
    }
  }
  return best;
}

// True means the node was full and has been divided; `split` then points to the new sibling, which
// the caller must link in.
bool RTree::AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split) {
  if (node->count < kRTreeMaxEntries) {
    node->branch[node->count++] = branch;
    return false;
  }
  SplitNode(node, branch, split);
  return true;
}

// Quadratic split: the two entries that fit together worst start the groups, then the entry with
// the strongest preference is placed next, until all are placed or one group is full.
void RTree::SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** split) {
  constexpr int kTotal = kRTreeMaxEntries + 1;
  // The largest size a group may reach while the other can still get its minimum number of
  // entries.
  constexpr int kGroupLimit = kTotal - kRTreeMinEntries;
  RTreeBranch all[kTotal];
  for (int i = 0; i < kRTreeMaxEntries; ++i) all[i] = node->branch[i];
  all[kRTreeMaxEntries] = extra;
  float areas[kTotal];
  for (int i = 0; i < kTotal; ++i) areas[i] = Area(all[i].rect);

  int seed0 = 0, seed1 = 1;
  float worst = 0;
  bool first = true;
  for (int i = 0; i < kTotal - 1; ++i) {
    for (int j = i + 1; j < kTotal; ++j) {
      const float waste = Area(Combine(all[i].rect, all[j].rect)) - areas[i] - areas[j];
      // `first` is needed because waste can be negative: two identical boxes of area 100 give 100
      // - 100 - 100 = -100, which would never beat the starting 0.
      if (first || waste > worst) {
        worst = waste;
        seed0 = i;
        seed1 = j;
        first = false;
      }
    }
  }
  int group[kTotal];
  for (int& g : group) g = -1;
  CollisionRect cover[2] = {all[seed0].rect, all[seed1].rect};
  float area[2] = {areas[seed0], areas[seed1]};
  int count[2] = {1, 1};
  group[seed0] = 0;
  group[seed1] = 1;
  int placed = 2;
  while (placed < kTotal && count[0] < kGroupLimit && count[1] < kGroupLimit) {
    int chosen = -1;
    int chosenGroup = 0;
    float biggest = -1.0f;
    for (int k = 0; k < kTotal; ++k) {
      if (group[k] >= 0) continue;
      const float growth0 = Area(Combine(cover[0], all[k].rect)) - area[0];
      const float growth1 = Area(Combine(cover[1], all[k].rect)) - area[1];
      const float diff = growth1 - growth0;
      const int preferred = diff >= 0 ? 0 : 1;
      const float magnitude = diff < 0 ? -diff : diff;
      // Starting at -1 lets an entry with no preference (magnitude 0) be chosen. Equal magnitudes
      // go to the entry whose preferred group is smaller.
      if (magnitude > biggest || (magnitude == biggest && count[preferred] < count[chosenGroup])) {
        biggest = magnitude;
        chosen = k;
        chosenGroup = preferred;
      }
    }
    group[chosen] = chosenGroup;
    cover[chosenGroup] = Combine(cover[chosenGroup], all[chosen].rect);
    area[chosenGroup] = Area(cover[chosenGroup]);
    ++count[chosenGroup];
    ++placed;
  }
  if (placed < kTotal) {
    // One group has reached its limit, so everything left goes to the other to bring it up to the
    // minimum.
    const int rest = count[0] >= kGroupLimit ? 1 : 0;
    for (int k = 0; k < kTotal; ++k) {
      if (group[k] < 0) group[k] = rest;
    }
  }
  RTreeNode* other = pool_.Allocate();
  other->level = node->level;
  // The node is reused for group 0. Its branches can be overwritten because `all` holds copies of
  // them.
  node->count = 0;
  for (int k = 0; k < kTotal; ++k) {
    RTreeNode* target = group[k] == 0 ? node : other;
    target->branch[target->count++] = all[k];
  }
  *split = other;
}

// Descends to the node at `level` and adds the branch there: 0 for an instance, higher for a
// subtree being put back. Returns true when the node at this depth was split, leaving the sibling
// to the caller.
bool RTree::InsertRecursive(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split, int32_t level) {
  if (node->level > level) {
    const int i = PickBranch(branch.rect, node);
    RTreeNode* other = nullptr;
    if (!InsertRecursive(branch, node->branch[i].child, &other, level)) {
      node->branch[i].rect = Combine(branch.rect, node->branch[i].rect);
      return false;
    }
    // After a split the child holds fewer entries, so its rectangle is computed anew; merely
    // enlarging the old one would leave it too wide.
    node->branch[i].rect = NodeCover(node->branch[i].child);
    RTreeBranch added;
    added.rect = NodeCover(other);
    added.child = other;
    return AddBranch(added, node, split);
  }
  return AddBranch(branch, node, split);
}

void RTree::InsertBranchAtLevel(const RTreeBranch& branch, int32_t level) {
  if (level > root_->level) level = root_->level;
  RTreeNode* split = nullptr;
  if (!InsertRecursive(branch, root_, &split, level)) return;
  // The root itself was split, so a new root takes both halves. The tree gains height only here,
  // at the top, which keeps all leaves at the same depth.
  RTreeNode* root = pool_.Allocate();
  root->level = root_->level + 1;
  root->branch[0].rect = NodeCover(root_);
  root->branch[0].child = root_;
  root->branch[1].rect = NodeCover(split);
  root->branch[1].child = split;
  root->count = 2;
  root_ = root;
}

void RTree::Insert(const CollisionRect& rect, CInstance* instance, int32_t level) {
  RTreeBranch branch;
  branch.rect = rect;
  branch.instance = instance;
  InsertBranchAtLevel(branch, level);
}

// Returns true when the instance was not found. Only branches overlapping `rect` are followed, and
// since covering rectangles may overlap each other, a miss in one goes on to the next.
bool RTree::RemoveRecursive(const CollisionRect& rect, CInstance* instance, RTreeNode* node, RTreeNode** reinsert,
                            int32_t* reinsertCount, int32_t reinsertCapacity) {
  if (node->level > 0) {
    for (int i = 0; i < node->count; ++i) {
      if (!Overlaps(rect, node->branch[i].rect)) continue;
      RTreeNode* child = node->branch[i].child;
      if (RemoveRecursive(rect, instance, child, reinsert, reinsertCount, reinsertCapacity)) continue;
      if (child->count >= kRTreeMinEntries || *reinsertCount >= reinsertCapacity) {
        node->branch[i].rect = NodeCover(child);
      } else {
        // A child left with too few entries is detached whole and noted; RTree::Remove enters its
        // branches again later. Otherwise its rectangle is just tightened.
        reinsert[(*reinsertCount)++] = child;
        Disconnect(node, i);
      }
      return false;
    }
    return true;
  }
  for (int i = 0; i < node->count; ++i) {
    if (node->branch[i].instance == instance) {
      Disconnect(node, i);
      return false;
    }
  }
  return true;
}

bool RTree::Remove(const CollisionRect& rect, CInstance* instance) {
  constexpr int32_t kCapacity = 64;  // one node per level at most; a tree of 2-entry nodes is far shallower
  RTreeNode* reinsert[kCapacity];
  int32_t count = 0;
  if (RemoveRecursive(rect, instance, root_, reinsert, &count, kCapacity)) return true;
  // The recursion noted the deepest nodes first, so going backwards puts the highest subtrees back
  // first. Each branch returns to the level it came from, so a subtree's leaves stay at leaf
  // depth.
  for (int32_t k = count - 1; k >= 0; --k) {
    RTreeNode* node = reinsert[k];
    for (int i = 0; i < node->count; ++i) InsertBranchAtLevel(node->branch[i], node->level);
    FreeNodes(node);
  }
  while (root_->level > 0 && root_->count == 1) {
    // The child is read before the release, which overwrites the old root.
    RTreeNode* child = root_->branch[0].child;
    FreeNodes(root_);
    root_ = child;
  }
  return false;
}

int32_t RTree::Search(const CollisionRect& rect, RTreeVisitor visitor, void* user) const {
  int32_t count = 0;
  SearchNode(root_, rect, visitor, user, &count);
  return count;
}

int32_t RTree::SearchSegment(float x1, float y1, float x2, float y2, RTreeVisitor visitor, void* user) const {
  Segment s{x1, y1, x2, y2};
  // Swaps the ends so that the left one comes first; for a vertical segment the swap changes
  // nothing that matters.
  if (x1 >= x2) s = {x2, y2, x1, y1};
  int32_t count = 0;
  SearchSegmentNode(root_, s, visitor, user, &count);
  return count;
}

// ---- bookkeeping ---------------------------------------------------------------------------------

RTree* CollisionTree = nullptr;
// Set by the first query about all instances. From then on instances of any object with collisions
// enabled are kept in the tree.
bool CollisionTreeHoldsAll = false;
// Number of the current event phase. An instance carrying it in collisionPass has already been
// searched with in this phase, so the pair is not recorded again from its other end.
int32_t CollisionStamp = 0;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
// A circular doubly linked list threaded through link fields inside the instances, so it allocates
// nothing. `offset` says which link field this list uses, and `head` is a sentinel that belongs to
// no instance.
struct CollisionInstanceList {
  explicit CollisionInstanceList(size_t linkOffset) : offset(linkOffset) {
    head.next = head.previous = &head;
    head.owner = this;
  }
  InstanceListLink& LinkOf(CInstance* instance) const {
    return *reinterpret_cast<InstanceListLink*>(reinterpret_cast<char*>(instance) + offset);
  }
  CInstance* InstanceOf(InstanceListLink* link) const {
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(link) - offset);
  }
  bool Empty() const { return head.next == &head; }
  void Unlink(CInstance* instance) {
    InstanceListLink& link = LinkOf(instance);
    // The owner check makes unlinking harmless for an instance that is not on this list.
    if (link.owner != this) return;
    link.previous->next = link.next;
    link.next->previous = link.previous;
    link.Reset();
    --count;
  }
  void PushFront(CInstance* instance) {
    // Unlinking first means a second push moves the instance to the front instead of entering it
    // twice.
    Unlink(instance);
    InstanceListLink& link = LinkOf(instance);
    link.next = head.next;
    link.previous = &head;
    head.next->previous = &link;
    head.next = &link;
    link.owner = this;
    ++count;
  }
  CInstance* PopFront() {
    if (Empty()) return nullptr;
    CInstance* instance = InstanceOf(head.next);
    // Taken off before it is handed out, so processing the instance may queue it again.
    Unlink(instance);
    return instance;
  }
  void Clear() {
    while (PopFront() != nullptr) {
    }
  }
  InstanceListLink head;
  size_t offset;
  int32_t count = 0;
};

namespace {
// The two lists use different link fields, so an instance can be on both at once.
CollisionInstanceList g_DirtyList(offsetof(CInstance, collisionTreeLink));
CollisionInstanceList g_EventList(offsetof(CInstance, collisionWorkLink));
}  // namespace
#pragma GCC diagnostic pop

namespace {

// Either flag keeps an object's instances in the tree: one marks objects with collision events,
// the other objects entered because of a query.
constexpr uint32_t kObjectTreeFlags = OBJECT_IN_COLLISION_PAIR | OBJECT_IN_COLLISION_TREE;

bool InTree(const CInstance* instance) { return (instance->instanceFlags & INSTANCE_IN_COLLISION_TREE) != 0; }

// An object whose collisions are off keeps its instances out of the tree.
bool CollisionsEnabled(const CObjectClass* object) {
  return object != nullptr && (object->flags & OBJECT_COLLISIONS_ENABLED) != 0;
}

// Bulk insertion: the box is brought up to date without touching the tree, then entered.
void InsertForQuery(CInstance* instance) {
  RTree* tree = CollisionTree_Get();
  if ((instance->instanceFlags & INSTANCE_BBOX_STALE) != 0) Compute_BoundingBox(instance, false);
  tree->Insert(Instance_NormalisedBox(instance), instance, 0);
  instance->instanceFlags |= INSTANCE_IN_COLLISION_TREE;
}

CollisionRect Normalise(const CollisionRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
}

void RemoveEntry(CInstance* instance, const CollisionRect& rect) {
  // Removal follows only branches that overlap the given box. If the entry was stored under
  // another box and is not found, the second try uses the root's full cover and so reaches every
  // leaf.
  if (CollisionTree->Remove(rect, instance)) CollisionTree->Remove(RTree::NodeCover(CollisionTree->Root()), instance);
}

// Marks the object, and every descendant that neither has collision events nor is marked, as a
// query about it would, going on through marked descendants too: their own descendants may have
// come with the object and never been entered.
void MarkWithDescendants(CObjectClass* object) {
  std::vector<CObjectClass*> pending{object};
  // The visit limit ends the loop even if the child links form a circle.
  for (int32_t visits = 0; !pending.empty() && visits <= Object_Count(); ++visits) {
    CObjectClass* o = pending.back();
    pending.pop_back();
    if ((o->flags & kObjectTreeFlags) == 0) o->flags |= OBJECT_IN_COLLISION_TREE;
    int32_t cursor = 0;
    while (ObjectChildSet::Entry* e = o->children.NextEntry(&cursor)) pending.push_back(e->value);
  }
}

// Looks only above the object, not at its own flag. Rebuilding uses it to start marking at the
// topmost object with events, whose pass already covers the descendants.
bool HasCollisionEventAncestor(const CObjectClass* object) {
  int32_t steps = 0;
  for (const CObjectClass* o = object->parent; o != nullptr && steps <= Object_Count(); o = o->parent, ++steps) {
    if ((o->flags & OBJECT_IN_COLLISION_PAIR) != 0) return true;
  }
  return false;
}

}  // namespace

InstanceList* CollisionRoom_ActiveList() { return CurrentRoom != nullptr ? &CurrentRoom->active : nullptr; }

RTree* CollisionTree_Get() {
  if (CollisionTree == nullptr) CollisionTree = new RTree();
  return CollisionTree;
}

// Switched-off collisions rule an instance out before anything else; after that a filled tree, a
// flagged object or the solid flag is each enough.
bool CollisionTree_TakesPart(const CInstance* instance) {
  const CObjectClass* object = instance->object;
  if (!CollisionsEnabled(object)) return false;
  return CollisionTreeHoldsAll || (object->flags & kObjectTreeFlags) != 0 ||
         (instance->instanceFlags & INSTANCE_SOLID) != 0;
}

void CollisionTree_Delete() {
  delete CollisionTree;
  CollisionTree = nullptr;
}

// Starts over with an empty tree and no queued work; does nothing while the tree is off.
void CollisionTree_Reset() {
  if (!CollisionTreeOn()) return;
  CollisionTree_Delete();
  CollisionTree_Get();
  g_DirtyList.Clear();
  g_EventList.Clear();
}

void CollisionTree_Insert(CInstance* instance) {
  if (!CollisionTreeOn()) return;
  CollisionTree_Get();
  // With updateTree set this also places the entry, through the box update.
  Compute_BoundingBox(instance, true);
  CollisionTree_QueueEvents(instance);
}

// Notes that the box must be recomputed before the next search. The work waits for the flush, so
// several moves in between cost one update.
void CollisionTree_MarkDirty(CInstance* instance) {
  if (!CollisionTreeOn() || instance->object == nullptr) return;
  // Once a query about all instances filled the tree, an object that query did not mark (one
  // made by object_add later) still has its instances in the tree, and they must move in it.
  if (!CollisionTreeHoldsAll && (instance->object->flags & kObjectTreeFlags) == 0 &&
      (instance->instanceFlags & INSTANCE_SOLID) == 0) {
    return;
  }
  g_DirtyList.PushFront(instance);
  CollisionTree_QueueEvents(instance);
}

void CollisionTree_QueueEvents(CInstance* instance) {
  if (!CollisionTreeOn() || instance->object == nullptr) return;
  // Objects without collision events never reach the event list, so the phase does not search on
  // their behalf.
  if ((instance->object->flags & OBJECT_IN_COLLISION_PAIR) != 0) g_EventList.PushFront(instance);
}

// Moves the entry from `oldBox` to the instance's present box. `oldBox` must be the one the entry
// was stored under, because removal searches by it.
void CollisionTree_Update(CInstance* instance, const CollisionRect& oldBox) {
  if (!CollisionTreeOn()) return;
  const bool inTree = InTree(instance);
  // A dead instance is not entered anew, but one already in the tree goes on to have its entry
  // moved.
  if (!inTree && !instance->Alive()) return;
  if (!CollisionTree_TakesPart(instance)) return;
  CollisionTree_Get();
  const CollisionRect before = Normalise(oldBox);
  const CollisionRect after = Instance_NormalisedBox(instance);
  const bool same = before.left == after.left && before.top == after.top && before.right == after.right &&
                    before.bottom == after.bottom;
  // An unchanged box needs no work, but only if the entry exists; an instance not yet in the tree
  // is inserted even when its box stayed the same.
  if (same && inTree) return;
  if (inTree) RemoveEntry(instance, before);
  CollisionTree->Insert(after, instance, 0);
  instance->instanceFlags |= INSTANCE_IN_COLLISION_TREE;
}

void CollisionTree_Remove(CInstance* instance) {
  if (CollisionTree != nullptr && InTree(instance)) RemoveEntry(instance, Instance_NormalisedBox(instance));
  instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
  // Unlinked whatever the flags say: a destroyed instance must never stay on a list.
  g_DirtyList.Unlink(instance);
  g_EventList.Unlink(instance);
}

// Must run before a tree search. Each instance is taken off the list before its box is computed,
// and dead ones are dropped.
void CollisionTree_FlushDirty() {
  while (CInstance* instance = g_DirtyList.PopFront()) {
    if (!instance->Alive()) continue;
    if (instance->skeleton != nullptr) {
      // Posing the skeleton writes the new box over these edges, so they are saved first to find
      // the existing entry. If the skeleton gives no box, the ordinary computation below takes
      // over.
      const CollisionRect old = {instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom};
      if (Instance_BoxFromSkeleton(instance)) {
        CollisionTree_Update(instance, old);
        continue;
      }
    }
    Compute_BoundingBox(instance, true);
  }
}

// Builds a fresh tree from the current room's active instances. With `clearObjectFlags` set, marks
// left by queries are dropped, and objects come back into the tree only through events, solidity
// or a new query.
void CollisionTree_Rebuild(bool clearObjectFlags) {
  CollisionTree_Delete();
  CollisionTree_Get();
  InstanceList* active = CollisionRoom_ActiveList();
  if (active == nullptr) return;
  if (clearObjectFlags) {
    const int32_t count = Object_Count();
    for (int32_t i = 0; i < count; ++i) {
      if (CObjectClass* object = Object_FindByIndex(i)) object->flags &= ~OBJECT_IN_COLLISION_TREE;
    }
    // Objects with collision events are served in every room, and queries about them answer from
    // the tree at once: a descendant they gained at run time, which has no events of its own, is
    // marked again, or its instances here would never be found under them.
    for (int32_t i = 0; i < count; ++i) {
      CObjectClass* object = Object_FindByIndex(i);
      if (object != nullptr && (object->flags & OBJECT_IN_COLLISION_PAIR) != 0 && !HasCollisionEventAncestor(object)) {
        MarkWithDescendants(object);
      }
    }
  }
  for (CInstance* instance = active->first; instance != nullptr; instance = instance->next) {
    // Cleared before the box is computed: the new tree holds no entry yet, so the update has to
    // insert and not look for one to remove.
    instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
    instance->instanceFlags |= INSTANCE_BBOX_STALE;
    CollisionTree_MarkDirty(instance);
    if (instance->Alive() && CollisionsEnabled(instance->object)) Compute_BoundingBox(instance, true);
  }
  // Deactivated instances are not in the new tree.
  for (CInstance* instance = CurrentRoom->deactivated.first; instance != nullptr; instance = instance->next) {
    instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
  }
}

void CollisionTree_SetCollisions(CObjectClass* object, bool on) {
  const bool was = CollisionsEnabled(object);
  object->flags = on ? (object->flags | OBJECT_COLLISIONS_ENABLED) : (object->flags & ~OBJECT_COLLISIONS_ENABLED);
  // The entry update skips such instances, so without this an entry would stay where it was, or
  // a standing instance would never come back.
  if (was == on || !CollisionTreeOn()) return;
  // The flag belongs to this object alone, so only its own instances are touched and descendants
  // keep their entries.
  for (ObjectInstanceNode* n = object->ownInstances.first; n != nullptr; n = n->next) {
    CInstance* instance = n->instance;
    if (instance == nullptr) continue;
    if (!on && InTree(instance)) {
      RemoveEntry(instance, Instance_NormalisedBox(instance));
      instance->instanceFlags &= ~INSTANCE_IN_COLLISION_TREE;
    } else if (on && instance->Alive()) {
      Compute_BoundingBox(instance, true);
    }
  }
}

void CollisionTree_ParentChanged(CObjectClass* object) {
  if (!CollisionTreeOn() || object == nullptr) return;
  // True when the object or one of its ancestors is already kept in the tree. If not, nothing need
  // be entered now; a later query about them does that. The step limit guards against a circle of
  // parents.
  bool served = false;
  int32_t steps = 0;
  for (const CObjectClass* o = object; o != nullptr && !served && steps <= Object_Count(); o = o->parent) {
    served = (o->flags & kObjectTreeFlags) != 0;
    ++steps;
  }
  if (!served) return;
  MarkWithDescendants(object);
  // Standing instances that gained collision events are searched with in the next phase, as new
  // ones are; otherwise only a move would queue them.
  for (ObjectInstanceNode* n = object->allInstances.first; n != nullptr; n = n->next) {
    CInstance* instance = n->instance;
    if (instance == nullptr || !instance->Alive() || !CollisionsEnabled(instance->object)) continue;
    if (!InTree(instance)) InsertForQuery(instance);
    CollisionTree_QueueEvents(instance);
  }
}

// Decides how a query is answered: -1 when the object is unknown or has no instances, 1 when the
// tree is ready for it, 2 when the caller should walk the instances. The first query about a
// target may enter its instances here.
int32_t CollisionTree_PrepareQuery(int32_t target, CObjectClass** object) {
  if (object != nullptr) *object = nullptr;
  // An instance id is looked up directly, so the tree has nothing to offer for it.
  if (target >= 100000 || !CollisionTreeOn()) return 2;
  if (target == -3) {
    if (CollisionTreeHoldsAll) return 1;
    CollisionTreeHoldsAll = true;
    const int32_t count = Object_Count();
    for (int32_t i = 0; i < count; ++i) {
      CObjectClass* o = Object_FindByIndex(i);
      if (o == nullptr || (o->flags & kObjectTreeFlags) != 0) continue;
      o->flags |= OBJECT_IN_COLLISION_TREE;
      // Entered by a query, they would never be moved again (the entry update ignores them).
      if (!CollisionsEnabled(o)) continue;
      for (ObjectInstanceNode* n = o->ownInstances.first; n != nullptr; n = n->next) {
        CInstance* instance = n->instance;
        if (instance == nullptr || !instance->Alive() || InTree(instance)) continue;
        // Without a collision sprite the instance is left out of this bulk fill.
        if (Instance_CollisionSprite(instance) == nullptr) continue;
        InsertForQuery(instance);
      }
    }
    return 1;
  }
  CObjectClass* o = Object_FindByIndex(target);
  if (o == nullptr || o->allInstances.count == 0) return -1;
  if (object != nullptr) *object = o;
  RTree* tree = CollisionTree_Get();
  // Walking a handful of instances beats descending the tree: with the root at level 3, an object
  // with 2 instances is walked.
  if (o->allInstances.count < tree->Root()->level) return 2;
  if ((o->flags & kObjectTreeFlags) != 0 || CollisionTreeHoldsAll) return 1;
  // From the next query on, a marked object is answered by the flag test above without this loop.
  // Instances already entered, for example as solids, are skipped so that none has two entries.
  o->MarkInCollisionTree();
  for (ObjectInstanceNode* n = o->allInstances.first; n != nullptr; n = n->next) {
    CInstance* instance = n->instance;
    if (instance == nullptr || !instance->Alive() || InTree(instance) || !CollisionsEnabled(instance->object)) continue;
    InsertForQuery(instance);
  }
  return 1;
}

CInstance* CollisionEventList_PopFront() { return g_EventList.PopFront(); }
// Entries come out in the reverse of the order they were pushed, which is why the event phase puts
// its kept instances back from last to first.
void CollisionEventList_PushFront(CInstance* instance) { g_EventList.PushFront(instance); }
bool CollisionEventList_Contains(const CInstance* instance) {
  // The link's owner answers this without walking the list.
  return g_EventList.LinkOf(const_cast<CInstance*>(instance)).owner == &g_EventList;
}
bool CollisionDirtyList_Contains(const CInstance* instance) {
  return g_DirtyList.LinkOf(const_cast<CInstance*>(instance)).owner == &g_DirtyList;
}
int32_t CollisionEventList_Count() { return g_EventList.count; }
int32_t CollisionDirtyList_Count() { return g_DirtyList.count; }
