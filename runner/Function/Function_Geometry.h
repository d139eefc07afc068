#pragma once
// The collision and geometry built-ins: collision_* and their list forms, place_*, position_*,
// distance_to_*, point_in_* and rectangle_in_*.
#include <cstdint>

struct CInstance;

// Registers the built-ins above.
void Geometry_RegisterBuiltins();

// The pure geometry rules, shared with tests.
bool Geometry_PointInTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3);
int Geometry_RectangleInRectangle(float sx1, float sy1, float sx2, float sy2, float dx1, float dy1, float dx2,
                                  float dy2);
int Geometry_RectangleInTriangle(float sx1, float sy1, float sx2, float sy2, float x1, float y1, float x2, float y2,
                                 float x3, float y3);
int Geometry_RectangleInCircle(float sx1, float sy1, float sx2, float sy2, float cx, float cy, float r);
// Box-to-box distance from b to a, both boxes refreshed.
float Instance_BoxDistance(CInstance* a, CInstance* b);

struct CollisionList;
class CDS_List;
// Appends the ids of the found instances to the list, nearest (ox, oy) first when ordered.
void DsList_AppendInstanceIds(const CollisionList& found, CDS_List* target, float ox, float oy, bool ordered);
