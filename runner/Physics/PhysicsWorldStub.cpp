// Stand-in while the module is not built: what the runner sees when it is absent.
#include "runner/Physics/PhysicsWorld.h"

bool Physics_UpdateRoom(CRoomClass* room) {
  (void)room;
  return false;
}
void Physics_InstallAssertHandler() {}
