#pragma once
// Skeletal animation: the skeleton of an instance whose sprite is a skeleton, its frames, its posed
// bounding box and its collision tests. Not built yet; SkeletonStub.cpp answers as a game in which
// no instance has a skeleton.
#include <cstdint>

struct CInstance;
struct CSkeletonInstance;
struct CollisionRect;
struct SpriteCollisionData;

// Null when the sprite has no skeleton.
CSkeletonInstance* Skeleton_CreateInstance(int32_t sprite);
CSkeletonInstance* Skeleton_Clone(const CSkeletonInstance* source);
void Skeleton_Destroy(CSkeletonInstance* skeleton);
int32_t Skeleton_FrameCount(CSkeletonInstance* skeleton);
float Skeleton_GetFrame(CSkeletonInstance* skeleton);
void Skeleton_SetFrame(CSkeletonInstance* skeleton, float frame);

// The posed skeleton's box; false when the skeleton has no bounds.
bool Skeleton_BoundingBox(CSkeletonInstance* skeleton, float frame, float x, float y, float xscale, float yscale,
                          float angle, CollisionRect* out);
// Records the instance being posed; returns the previous one.
CInstance* Skeleton_SwapCurrentInstance(CInstance* instance);
bool Skeleton_CollidePoint(CSkeletonInstance* skeleton, float px, float py);
bool Skeleton_CollideRect(CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
bool Skeleton_CollideSegment(CSkeletonInstance* skeleton, float x1, float y1, float x2, float y2);
bool Skeleton_CollideBBox(CSkeletonInstance* skeleton, const CollisionRect& rect);
bool Skeleton_CollideSkeleton(CSkeletonInstance* a, CSkeletonInstance* b);
bool Skeleton_CollideSprite(CSkeletonInstance* skeleton, SpriteCollisionData* sprite, float frame,
                            const CollisionRect& box, float x, float y, float xscale, float yscale, float angle);
