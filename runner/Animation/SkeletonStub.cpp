// No skeletal animation yet: no skeleton is ever made, so none has frames, bounds or hits.
#include "runner/Animation/Skeleton.h"

// Answers each skeleton call with a fixed value and ignores its arguments. Creating and cloning
// both give null, so no instance comes from here and the destroy call has nothing to release.
// Frame queries give zero, setting a frame is a no-op, and the bounding box and collision tests
// report false. The functions share no state and can be called in any order.
CSkeletonInstance* Skeleton_CreateInstance(int32_t) { return nullptr; }
CSkeletonInstance* Skeleton_Clone(const CSkeletonInstance*) { return nullptr; }
void Skeleton_Destroy(CSkeletonInstance*) {}
int32_t Skeleton_FrameCount(CSkeletonInstance*) { return 0; }
float Skeleton_GetFrame(CSkeletonInstance*) { return 0.0f; }
void Skeleton_SetFrame(CSkeletonInstance*, float) {}

// The rectangle is left unwritten, so a caller may read it only after a true result.
bool Skeleton_BoundingBox(CSkeletonInstance*, float, float, float, float, float, float, CollisionRect*) {
  return false;
}
CInstance* Skeleton_SwapCurrentInstance(CInstance*) { return nullptr; }
bool Skeleton_CollidePoint(CSkeletonInstance*, float, float) { return false; }
bool Skeleton_CollideRect(CSkeletonInstance*, float, float, float, float) { return false; }
bool Skeleton_CollideSegment(CSkeletonInstance*, float, float, float, float) { return false; }
bool Skeleton_CollideBBox(CSkeletonInstance*, const CollisionRect&) { return false; }
bool Skeleton_CollideSkeleton(CSkeletonInstance*, CSkeletonInstance*) { return false; }
bool Skeleton_CollideSprite(CSkeletonInstance*, SpriteCollisionData*, float, const CollisionRect&, float, float, float,
                            float, float) {
  return false;
}
