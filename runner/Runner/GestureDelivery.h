#pragma once
// Gesture events reaching the world: the instances under a gesture's point, and the running of
// one queued event for its targets and then in its global form (event type 13, sub-type + 64).
#include <cstdint>
#include <vector>

struct GestureEvent;

// Window point to room position, then every alive instance whose object has Gesture event
// (13, sub-type) and whose shape holds the point (precise test). Without merge `targets` is
// replaced; with merge ids already there are not added twice.
void Gesture_FindTargets(int32_t subType, int32_t windowX, int32_t windowY, bool merge,
                         std::vector<int32_t>* targets);
// Instances gone, dead, deactivated or created once the event began are skipped quietly.
void Gesture_PerformEvent(const GestureEvent& event);
