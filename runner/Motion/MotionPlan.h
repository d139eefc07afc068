#pragma once
// Straight-line and potential-field stepping toward a goal, one step at a time or recorded into
// a path. obj -3 tests against solids (or everything with checkAll); any other obj against the
// instances of that target.
#include <cstdint>

struct CInstance;
class CPathClass;

struct PotentialSettings {
  float maxRotation = 30;  // degrees a step may turn; also the turn on the spot
  float rotationStep = 10;
  float aheadFactor = 3;  // step sizes ahead that must be free
  bool rotateOnSpot = true;
};

// Screen direction from (x1, y1) to (x2, y2) in degrees: 0 right, 90 up; 0 for the same point.
float MotionPlan_Direction(float x1, float y1, float x2, float y2);
bool MotionPlan_IsFree(CInstance* self, float x, float y, int32_t obj, bool checkAll);
// True when the goal is reached (within one step), whether or not the instance could move.
bool MotionPlan_LinearStep(CInstance* self, float x, float y, float step, int32_t obj, bool checkAll);
// The steps a path planner walks at most before it gives up (false, with the points so far): a
// budget far beyond it (a huge factor, a goal further than a float position can step) walked for
// minutes into gigabytes of points.
constexpr int32_t kMotionPlanMaxSteps = 1 << 20;
// Records the straight walk into the path and puts the instance back; false with a partial path
// when it is blocked.
bool MotionPlan_LinearPath(CInstance* self, CPathClass* path, float x, float y, float step, int32_t obj,
                           bool checkAll);
bool MotionPlan_PotentialStep(CInstance* self, float x, float y, float step, int32_t obj, bool checkAll);
bool MotionPlan_PotentialPath(CInstance* self, CPathClass* path, float x, float y, float step, float factor,
                              int32_t obj, bool checkAll);
// Each number is raised to at least 1.
void MotionPlan_SetPotentialSettings(float maxRotation, float rotationStep, float aheadFactor, bool rotateOnSpot);
const PotentialSettings& MotionPlan_GetPotentialSettings();
// The start-up values (tests; the runner never resets them).
void MotionPlan_ResetPotentialSettings();
