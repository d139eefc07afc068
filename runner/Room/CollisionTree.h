#pragma once
// The collision tree: an R-tree of instance boxes (at most 6, at least 2 entries a node, quadratic
// split) and the bookkeeping that keeps it in step with the instances of the running room.
#include <cstdint>

#include "runner/Sprite/SpriteMask.h"

struct CInstance;
struct CObjectClass;
struct InstanceList;

constexpr int kRTreeMaxEntries = 6;
constexpr int kRTreeMinEntries = 2;
constexpr int kRTreeNodesPerBlock = 1024;

struct RTreeNode;
struct RTreeBranch {
  CollisionRect rect;
  union {
    RTreeNode* child;     // inner nodes
    CInstance* instance;  // leaves
  };
};
struct RTreeNode {
  int32_t count;
  int32_t level;  // 0 for a leaf
  RTreeBranch branch[kRTreeMaxEntries];
};

// Nodes come from blocks with a free list; blocks are freed only with the pool.
class RTreeNodePool {
 public:
  explicit RTreeNodePool(int32_t nodesPerBlock);
  ~RTreeNodePool();
  RTreeNodePool(const RTreeNodePool&) = delete;
  RTreeNodePool& operator=(const RTreeNodePool&) = delete;
  RTreeNode* Allocate();
  void Release(RTreeNode* node);
  int32_t BlockCount() const { return blockCount_; }
  int32_t FreeCount() const;

 private:
  struct FreeNode {
    FreeNode* next;
  };
  int32_t nodesPerBlock_;
  RTreeNode** blocks_ = nullptr;
  int32_t usedInNewest_ = 0;
  int32_t blockCount_ = 0;
  FreeNode* freeList_ = nullptr;
};

// The visitor returns false to end the search.
using RTreeVisitor = bool (*)(CInstance* instance, void* user);

// Rectangles are inclusive; an area is (max - min) products as a 32-bit float (a one-pixel
// rectangle has area 0).
class RTree {
 public:
  RTree();
  virtual ~RTree();
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const CollisionRect& rect, CInstance* instance, int32_t level = 0);
  // True when the instance was not found.
  bool Remove(const CollisionRect& rect, CInstance* instance);
  int32_t Search(const CollisionRect& rect, RTreeVisitor visitor, void* user) const;
  int32_t SearchSegment(float x1, float y1, float x2, float y2, RTreeVisitor visitor, void* user) const;
  static CollisionRect NodeCover(const RTreeNode* node);
  static float Area(const CollisionRect& r);

  RTreeNode* Root() const { return root_; }
  const RTreeNodePool& Pool() const { return pool_; }

 private:
  // Adds the branch at the node of the given level below `node`; a split hands back a new node.
  bool InsertRecursive(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split, int32_t level);
  bool AddBranch(const RTreeBranch& branch, RTreeNode* node, RTreeNode** split);
  void SplitNode(RTreeNode* node, const RTreeBranch& extra, RTreeNode** split);
  int PickBranch(const CollisionRect& rect, const RTreeNode* node) const;
  bool RemoveRecursive(const CollisionRect& rect, CInstance* instance, RTreeNode* node, RTreeNode** reinsert,
                       int32_t* reinsertCount, int32_t reinsertCapacity);
  void InsertBranchAtLevel(const RTreeBranch& branch, int32_t level);
  void FreeNodes(RTreeNode* node);

  RTreeNodePool pool_;
  RTreeNode* root_;
};

// ---- bookkeeping -------------------------------------------------------------------------------
// An intrusive list of instances through one of their two collision links.
struct CollisionInstanceList;

extern RTree* CollisionTree;
extern bool CollisionTreeHoldsAll;
extern int32_t CollisionStamp;

// The instance's object has collisions enabled and either the tree holds all, the object has
// collision events or is in the tree, or the instance is solid.
bool CollisionTree_TakesPart(const CInstance* instance);
void CollisionTree_Reset();
// Deletes the tree alone (before a mass removal; a rebuild follows).
void CollisionTree_Delete();
void CollisionTree_Insert(CInstance* instance);
void CollisionTree_MarkDirty(CInstance* instance);
void CollisionTree_QueueEvents(CInstance* instance);
void CollisionTree_Update(CInstance* instance, const CollisionRect& oldBox);
void CollisionTree_Remove(CInstance* instance);
void CollisionTree_FlushDirty();
void CollisionTree_Rebuild(bool clearObjectFlags);
// Sets or clears the object's collisions flag and takes its instances out of the tree or back in.
void CollisionTree_SetCollisions(CObjectClass* object, bool on);
// After an object's parent changed: when it or an ancestor is in the tree (queries about those are
// answered from the tree alone), it joins with its descendants and their instances, which are
// queued for the collision phase.
void CollisionTree_ParentChanged(CObjectClass* object);
// 2 brute force, -1 nothing can be found, 1 the tree is ready; *object set for an object target.
int32_t CollisionTree_PrepareQuery(int32_t target, CObjectClass** object);
// Makes the tree when there is none.
RTree* CollisionTree_Get();

// The collision event list: the instances the next collision phase searches with, front first.
CInstance* CollisionEventList_PopFront();
void CollisionEventList_PushFront(CInstance* instance);
bool CollisionEventList_Contains(const CInstance* instance);
bool CollisionDirtyList_Contains(const CInstance* instance);
int32_t CollisionEventList_Count();
int32_t CollisionDirtyList_Count();

// The running room's active list as the tree and the queries see it; null when no room is running.
InstanceList* CollisionRoom_ActiveList();
