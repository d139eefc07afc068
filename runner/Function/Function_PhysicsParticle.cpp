// The physics particle built-ins: each checks for the room's world and reports its own text
// without one, then runs the world's particle operation.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "runner/Buffer/Buffer.h"
#include "runner/Buffer/IBuffer.h"
#include "runner/Code/Arguments.h"
#include "runner/Code/Error.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_Physics.h"
#include "runner/Physics/PhysicsParticles.h"
#include "runner/Room/CRoom.h"
#include "runner/Support/CDS_List.h"
#include "runner/Support/DS_Registry.h"

namespace {

// The world, or the report "<name> The current room does not have a physics world representation".
PhysicsWorld* World(const char* name) {
  // No room and a room without a world both end up null, so the callers test a single pointer.
  PhysicsWorld* w = CurrentRoom != nullptr ? CurrentRoom->physicsWorld : nullptr;
  if (w == nullptr) {
    // The text is built only on failure, and the string outlives the report call that reads its
    // characters.
    const std::string text = std::string(name) + " The current room does not have a physics world representation";
    Error_ReportRuntime(text.c_str(), false);
  }
  return w;
}

// Readers for the three argument types the particle operations take; the letter used at a call has
// to match the parameter's type.
float F(RValue* args, int i) { return Arg_GetFloat(args, i); }
int32_t I(RValue* args, int i) { return Arg_GetInt32(args, i); }
uint32_t U(RValue* args, int i) { return Arg_GetUInt32(args, i); }

KW_BUILTIN(F_physics_particle_create) {
  KW_NEED_ARGS(8);
  // Set ahead of the world check, so a script without a world gets -1 in place of a particle
  // index.
  RValue_SetReal(result, -1);
  if (PhysicsWorld* w = World("physics_particle_create()")) {
    // The values go to the world in script order with no scaling at this level, unlike the fixture
    // built-ins. What the world returns becomes the result.
    RValue_SetReal(result, PhysicsWorld_CreateParticle(w, U(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                       I(args, 5), F(args, 6), I(args, 7)));
  }
}

KW_BUILTIN(F_physics_particle_delete) {
  KW_NEED_ARGS(1);
  // The index is passed on as given, with no range test or report in this function.
  if (PhysicsWorld* w = World("physics_particle_delete()")) PhysicsWorld_DestroyParticle(w, I(args, 0));
}

KW_BUILTIN(F_physics_particle_delete_region_circle) {
  KW_NEED_ARGS(3);
  if (PhysicsWorld* w = World("physics_particle_delete_region_circle()")) {
    PhysicsWorld_DestroyParticlesInCircle(w, F(args, 0), F(args, 1), F(args, 2));
  }
}

KW_BUILTIN(F_physics_particle_delete_region_box) {
  KW_NEED_ARGS(4);
  if (PhysicsWorld* w = World("physics_particle_delete_region_box()")) {
    PhysicsWorld_DestroyParticlesInBox(w, F(args, 0), F(args, 1), F(args, 2), F(args, 3));
  }
}

KW_BUILTIN(F_physics_particle_delete_region_poly) {
  KW_NEED_ARGS(1);
  PhysicsWorld* w = World("physics_particle_delete_region_poly()");
  // The world is checked before the list, so when both are missing only the world is reported.
  if (w == nullptr) return;
  CDS_List* list = DsList_Lookup(I(args, 0));
  if (list == nullptr) return Error_ReportRuntime("Data structure with index does not exist.", false);
  // The list is flat, x then y for each point, so half its size is the number of points. An odd
  // last value is ignored: 7 items make 3 points.
  const int32_t n = list->Size() / 2;
  // An empty list or one with a single value holds no point, so nothing is destroyed and nothing
  // is reported.
  if (n <= 0) return;
  // The points are copied out before any is converted: a conversion runs script code, which may
  // destroy, clear or grow the list under the reading.
  const int32_t count = 2 * (n < 8 ? n : 8);
  // At most 8 points, or 16 values, are taken: a list of 20 values has 10 points and the last two
  // are left out. The vector gets its full size at once, so its elements do not move while in use.
  std::vector<RValue> points(static_cast<size_t>(count));
  // Each copy made here is released by the RValue_Free loop further down, so no return may be
  // added between the two.
  for (int32_t i = 0; i < count; ++i) RValue_CopyConstruct(&points[static_cast<size_t>(i)], list->ItemAt(i));
  std::vector<float> xy;
  // The copies are read as if they were an argument array, which gives them the same conversion as
  // ordinary arguments. The result is narrowed to float for the polygon call.
  for (int32_t i = 0; i < count; ++i) xy.push_back(static_cast<float>(Arg_GetReal(points.data(), i)));
  // Freed only after the last conversion, because the conversions read from these copies.
  for (RValue& v : points) RValue_Free(&v);
  // The last argument counts points, not floats: 16 floats are passed as 8.
  PhysicsWorld_DestroyParticlesInPolygon(w, xy.data(), static_cast<int32_t>(xy.size() / 2));
}

KW_BUILTIN(F_physics_particle_set_flags) {
  KW_NEED_ARGS(2);
  // The index is read as signed and the flags as an unsigned bit mask.
  if (PhysicsWorld* w = World("physics_particle_set_flags()")) PhysicsWorld_SetParticleFlags(w, I(args, 0), U(args, 1));
}

KW_BUILTIN(F_physics_particle_set_category_flags) {
  KW_NEED_ARGS(2);
  if (PhysicsWorld* w = World("physics_particle_set_category_flags()")) {
    PhysicsWorld_SetCategoryFlags(w, I(args, 0), U(args, 1));
  }
}

KW_BUILTIN(F_physics_particle_draw) {
  KW_NEED_ARGS(4);
  // The label appears only in the missing-world message and is not the script name; the extended
  // draw uses the same one.
  if (PhysicsWorld* w = World("physics_particles_draw()")) {
    PhysicsWorld_DrawParticles(w, U(args, 0), I(args, 1), I(args, 2), I(args, 3));
  }
}

KW_BUILTIN(F_physics_particle_draw_ext) {
  KW_NEED_ARGS(9);
  if (PhysicsWorld* w = World("physics_particles_draw()")) {
    PhysicsWorld_DrawParticlesExt(w, U(args, 0), I(args, 1), I(args, 2), I(args, 3), F(args, 4), F(args, 5),
                                  F(args, 6), I(args, 7), F(args, 8));
  }
}

KW_BUILTIN(F_physics_particle_count) {
  // A world with no particles gives 0, so -1 tells the script that there is no world.
  RValue_SetReal(result, -1);
  if (PhysicsWorld* w = World("physics_particle_count()")) RValue_SetReal(result, PhysicsWorld_ParticleCount(w));
}

// The particles [first, end) written at the buffer's position one 4-byte value at a time (each
// aligned as the buffer says), after which the position goes back to where it was.
enum class ExportRange { kAll, kParticle, kGroup };

// Shared by the three data built-ins. The data goes out through the buffer, and the result stays
// -1 whatever happens. The last parameter is a particle index or a group id depending on range,
// and is ignored for kAll.
void BufferExport(RValue* result, const char* name, int32_t bufferIndex, uint32_t flags, ExportRange range,
                  int32_t which) {
  RValue_SetReal(result, -1);
  PhysicsWorld* w = World(name);
  if (w == nullptr) return;
  // Looked up after the world, so a missing world is the failure reported when both are absent.
  IBuffer* buffer = Buffer_Get(bufferIndex);
  if (buffer == nullptr) {
    Error_ReportRuntime("Illegal Buffer Index", false);
    return;
  }
  int32_t first = 0;
  // The default range covers all particles, from 0 up to but not including the count; the branches
  // below narrow it.
  int32_t end = PhysicsWorld_ParticleCount(w);
  if (range == ExportRange::kParticle) {
    // A single particle is a range of length one: index 5 gives first 5 and end 6.
    first = which;
    // The last index has no next one; the range check refuses it anyway.
    end = which < INT32_MAX ? which + 1 : which;
  } else if (range == ExportRange::kGroup && !PhysicsWorld_GroupRange(w, which, &first, &end)) {
    // An unknown group leaves before anything is written, so the buffer and its position are
    // untouched.
    return;
  }
  // The data is gathered here in full before the first write, which keeps the reading of particles
  // apart from the writing to the buffer.
  std::vector<uint8_t> bytes;
  PhysicsWorld_GetParticleData(w, flags, first, end, &bytes);
  // Must be saved before the loop, since the writes move the position.
  const int32_t from = buffer->m_Position;
  RValue word;
  // Gives the value a defined state before the loop starts to reuse it for one word after another.
  RValue_InitUnset(&word);
  // The bound keeps each 4-byte read inside the data: 12 bytes are read at 0, 4 and 8, and a tail
  // shorter than 4 would be left out.
  for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
    uint32_t bits = 0;
    // Copying the bytes avoids reading the byte array through an integer pointer. A real holds
    // every 32-bit unsigned value exactly, so the pattern survives the trip: float 1.0 travels as
    // 1065353216 and is written with the same bits.
    std::memcpy(&bits, bytes.data() + at, 4);
    RValue_SetReal(&word, bits);  // the same four bytes whatever the value's type
    buffer->Write(eBuffer_U32, &word);
  }
  // With the position restored, a script can read the data at once without seeking back itself.
  buffer->Seek(eBuffer_SeekStart, from);
}

KW_BUILTIN(F_physics_particle_get_data) {
  KW_NEED_ARGS(2);
  // The buffer is argument 0 here, whereas the particle and group versions take their index or id
  // first and the buffer second.
  BufferExport(result, "physics_particle_data()", I(args, 0), U(args, 1), ExportRange::kAll, 0);
}
KW_BUILTIN(F_physics_particle_get_data_particle) {
  KW_NEED_ARGS(3);
  BufferExport(result, "physics_particle_get_data_particle()", I(args, 1), U(args, 2), ExportRange::kParticle, I(args, 0));
}
KW_BUILTIN(F_physics_particle_group_get_data) {
  KW_NEED_ARGS(3);
  BufferExport(result, "physics_particle_group_get_data()", I(args, 1), U(args, 2), ExportRange::kGroup, I(args, 0));
}

KW_BUILTIN(F_physics_particle_group_begin) {
  KW_NEED_ARGS(12);
  // Begins the group sequence: this sets the definition, a shape call follows, and
  // physics_particle_group_end finishes it. Nothing is kept in these functions between calls, so
  // the steps are linked only through the world and must all run against the same one.
  if (PhysicsWorld* w = World("physics_particle_group_begin()")) {
    PhysicsWorld_SetGroupDefinition(w, U(args, 0), U(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                     F(args, 6), F(args, 7), I(args, 8), F(args, 9), F(args, 10), I(args, 11));
  }
}
KW_BUILTIN(F_physics_particle_group_circle) {
  KW_NEED_ARGS(1);
  if (PhysicsWorld* w = World("physics_particle_group_circle()")) PhysicsWorld_SetGroupCircle(w, F(args, 0));
}
KW_BUILTIN(F_physics_particle_group_box) {
  KW_NEED_ARGS(2);
  if (PhysicsWorld* w = World("physics_particle_group_box()")) PhysicsWorld_SetGroupBox(w, F(args, 0), F(args, 1));
}
KW_BUILTIN(F_physics_particle_group_polygon) {
  // Takes no arguments because the corners arrive one at a time through
  // physics_particle_group_add_point.
  if (PhysicsWorld* w = World("physics_particle_group_polygon()")) PhysicsWorld_SetGroupPolygon(w);
}
KW_BUILTIN(F_physics_particle_group_add_point) {
  KW_NEED_ARGS(2);
  if (PhysicsWorld* w = World("physics_particle_group_add_point()")) PhysicsWorld_AddGroupPoint(w, F(args, 0), F(args, 1));
}
KW_BUILTIN(F_physics_particle_group_end) {
  RValue_SetReal(result, -1);
  // Closes the sequence and returns what the world gives for the group, the value later group
  // calls take; -1 means there was no world.
  if (PhysicsWorld* w = World("physics_particle_group_end()")) RValue_SetReal(result, PhysicsWorld_EndGroup(w));
}
KW_BUILTIN(F_physics_particle_group_join) {
  KW_NEED_ARGS(2);
  // The two group ids are passed in script order, so swapping them in a script swaps them for the
  // world too.
  if (PhysicsWorld* w = World("physics_particle_group_join()")) PhysicsWorld_JoinGroups(w, I(args, 0), I(args, 1));
}
KW_BUILTIN(F_physics_particle_group_delete) {
  KW_NEED_ARGS(1);
  if (PhysicsWorld* w = World("physics_particle_group_delete()")) PhysicsWorld_DeleteGroup(w, I(args, 0));
}

// Makes one getter per query constant, each with the group id as its only argument and -1 when
// there is no world. The id is converted only once a world is found.
#define GROUP_QUERY(fn, label, query)                                                          \
  KW_BUILTIN(F_##fn) {                                                                         \
    KW_NEED_ARGS(1);                                                                           \
    RValue_SetReal(result, -1);                                                                \
    if (PhysicsWorld* w = World(label)) RValue_SetReal(result, PhysicsWorld_GroupQuery(w, I(args, 0), query)); \
  }
// A new query needs a line here and a row in kRows. The flags getter at the end is named
// differently from the others but works the same way.
GROUP_QUERY(physics_particle_group_count, "physics_particle_group_count()", kGroupCount)
GROUP_QUERY(physics_particle_group_get_mass, "physics_particle_group_get_mass()", kGroupMass)
GROUP_QUERY(physics_particle_group_get_inertia, "physics_particle_group_get_inertia()", kGroupInertia)
GROUP_QUERY(physics_particle_group_get_centre_x, "physics_particle_group_get_centre_x()", kGroupCentreX)
GROUP_QUERY(physics_particle_group_get_centre_y, "physics_particle_group_get_centre_y()", kGroupCentreY)
GROUP_QUERY(physics_particle_group_get_vel_x, "physics_particle_group_get_vel_x()", kGroupVelX)
GROUP_QUERY(physics_particle_group_get_vel_y, "physics_particle_group_get_vel_y()", kGroupVelY)
GROUP_QUERY(physics_particle_group_get_ang_vel, "physics_particle_group_get_ang_vel()", kGroupAngVel)
GROUP_QUERY(physics_particle_group_get_x, "physics_particle_group_get_x()", kGroupX)
GROUP_QUERY(physics_particle_group_get_y, "physics_particle_group_get_y()", kGroupY)
GROUP_QUERY(physics_particle_group_get_angle, "physics_particle_group_get_angle()", kGroupAngle)
GROUP_QUERY(physics_particle_get_group_flags, "physics_particle_get_group_flags()", kGroupFlags)
#undef GROUP_QUERY

KW_BUILTIN(F_physics_particle_set_group_flags) {
  KW_NEED_ARGS(2);
  if (PhysicsWorld* w = World("physics_particle_set_group_flags()")) PhysicsWorld_SetGroupFlags(w, I(args, 0), U(args, 1));
}

// These getters take no arguments, so there is no count check, and -1 is returned without a world.
#define PARAM_GET(fn, label, param)                                                     \
  KW_BUILTIN(F_##fn) {                                                                  \
    RValue_SetReal(result, -1);                                                         \
    if (PhysicsWorld* w = World(label)) RValue_SetReal(result, PhysicsWorld_GetParticleParam(w, param)); \
  }
// The reader is a macro parameter, so the same body can fetch a whole number or a float. A setter
// writes no result.
#define PARAM_SET(fn, label, param, read)                                               \
  KW_BUILTIN(F_##fn) {                                                                  \
    KW_NEED_ARGS(1);                                                                    \
    if (PhysicsWorld* w = World(label)) PhysicsWorld_SetParticleParam(w, param, read(args, 0)); \
  }
// The getters' labels leave out the get_ of the script name, so physics_particle_get_radius
// reports as physics_particle_radius(). Among the setters only the maximum count uses the integer
// reader.
PARAM_GET(physics_particle_get_max_count, "physics_particle_max_count()", kParticleMaxCount)
PARAM_GET(physics_particle_get_radius, "physics_particle_radius()", kParticleRadius)
PARAM_GET(physics_particle_get_density, "physics_particle_density()", kParticleDensity)
PARAM_GET(physics_particle_get_damping, "physics_particle_damping()", kParticleDamping)
PARAM_GET(physics_particle_get_gravity_scale, "physics_particle_gravity_scale()", kParticleGravityScale)
PARAM_SET(physics_particle_set_max_count, "physics_particle_set_max_count()", kParticleMaxCount, I)
PARAM_SET(physics_particle_set_radius, "physics_particle_set_radius()", kParticleRadius, F)
PARAM_SET(physics_particle_set_density, "physics_particle_set_density()", kParticleDensity, F)
PARAM_SET(physics_particle_set_damping, "physics_particle_set_damping()", kParticleDamping, F)
PARAM_SET(physics_particle_set_gravity_scale, "physics_particle_set_gravity_scale()", kParticleGravityScale, F)
#undef PARAM_GET
#undef PARAM_SET

#define ROW(name, n) {#name, &F_##name, n}
const BuiltinRow kRows[] = {
    ROW(physics_particle_create, 8), ROW(physics_particle_delete, 1), ROW(physics_particle_delete_region_circle, 3),
    ROW(physics_particle_delete_region_box, 4), ROW(physics_particle_delete_region_poly, 1),
    ROW(physics_particle_set_flags, 2), ROW(physics_particle_set_category_flags, 2), ROW(physics_particle_draw, 4),
    ROW(physics_particle_draw_ext, 9), ROW(physics_particle_count, 0), ROW(physics_particle_get_data, 2),
    ROW(physics_particle_get_data_particle, 3), ROW(physics_particle_group_begin, 12),
    ROW(physics_particle_group_circle, 1), ROW(physics_particle_group_box, 2), ROW(physics_particle_group_polygon, 0),
    ROW(physics_particle_group_add_point, 2), ROW(physics_particle_group_end, 0), ROW(physics_particle_group_join, 2),
    ROW(physics_particle_group_delete, 1), ROW(physics_particle_group_count, 1),
    ROW(physics_particle_group_get_data, 3), ROW(physics_particle_group_get_mass, 1),
    ROW(physics_particle_group_get_inertia, 1), ROW(physics_particle_group_get_centre_x, 1),
    ROW(physics_particle_group_get_centre_y, 1), ROW(physics_particle_group_get_vel_x, 1),
    ROW(physics_particle_group_get_vel_y, 1), ROW(physics_particle_group_get_ang_vel, 1),
    ROW(physics_particle_group_get_x, 1), ROW(physics_particle_group_get_y, 1),
    ROW(physics_particle_group_get_angle, 1), ROW(physics_particle_set_group_flags, 2),
    ROW(physics_particle_get_group_flags, 1), ROW(physics_particle_get_max_count, 0),
    ROW(physics_particle_get_radius, 0), ROW(physics_particle_get_density, 0), ROW(physics_particle_get_damping, 0),
    ROW(physics_particle_get_gravity_scale, 0), ROW(physics_particle_set_max_count, 1),
    ROW(physics_particle_set_radius, 1), ROW(physics_particle_set_density, 1), ROW(physics_particle_set_damping, 1),
    ROW(physics_particle_set_gravity_scale, 1),
};
#undef ROW

}  // namespace

// Physics_RegisterBuiltins already calls this, so a separate call would register the rows twice.
// The table it passes is local to this source, which lets the other physics source have its own
// kRows.
void PhysicsParticle_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
