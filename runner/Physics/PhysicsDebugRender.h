#pragma once
// The engine's debug drawer over the runner's line and triangle batch (module-private).
#include "runner/Physics/PhysicsInternal.h"

class CPhysicsDebugRender final : public b2Draw {
 public:
  explicit CPhysicsDebugRender(PhysicsWorld* owner) : world(owner) {}
  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  void DrawTransform(const b2Transform& xf) override;
  void DrawPoint(const b2Vec2&, float, const b2Color&) override {}
  PhysicsWorld* world;
};

// Packed red | green << 8 | blue << 16 from the engine's 0..1 components.
uint32_t PhysicsDebug_Colour(const b2Color& colour);
