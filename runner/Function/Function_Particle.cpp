/*
 * Gives scripts access to particle types, systems, emitters and effects by converting their
 * arguments and handing them to the particle module. Types, systems and emitters stay plain
 * indexes throughout, so this code holds no pointer to them while an argument is converted. Only
 * the layer functions look something up themselves, a layer in the target room, and they pass on
 * its id. Effects also need a speed factor, worked out from the game or room speed at each call.
 * Registration runs through the row tables in a fixed order, with the layer rows added only for
 * second generation games.
 */
#include "runner/Function/Function_Particle.h"

#include "runner/Code/Arguments.h"
#include "runner/Code/Function.h"
#include "runner/Code/RealTruncate.h"
#include "runner/Code/RValue.h"
#include "runner/Function/Function_LayerSupport.h"
#include "runner/Particle/Particle.h"
#include "runner/Room/CRoom.h"
#include "runner/Room/RoomLayers.h"
#include "runner/Runner/GameClock.h"
#include "runner/Support/GameFile.h"

namespace {

// These three short forms keep the long run of wrappers below readable: the argument array, then
// the position, counted from 0.
int32_t I(RValue* args, int k) { return Arg_GetInt32(args, k); }
float F(RValue* args, int k) { return Arg_GetFloat(args, k); }
bool B(RValue* args, int k) { return Arg_GetBool(args, k); }

// The target room's layer the argument names, or null.
CLayer* TargetLayer(RValue* args, int k) {
  // With no target room there is nothing to search, so the answer is null, the same as for a layer
  // that is not found. Callers treat both alike.
  CRoomClass* room = RoomLayers_GetTargetRoom();
  return room != nullptr ? Layer_FromArg(room, args, k) : nullptr;
}

// ---- types --------------------------------------------------------------------------------------

KW_BUILTIN(F_part_type_create) { RValue_SetReal(result, ParticleType_Create()); }
KW_BUILTIN(F_part_type_destroy) {
  KW_NEED_ARGS(1);
  ParticleType_Destroy(I(args, 0));
}
KW_BUILTIN(F_part_type_exists) {
  KW_NEED_ARGS(1);
  // The test becomes 1 or 0 because the result is written as a real number.
  RValue_SetReal(result, ParticleType_Exists(I(args, 0)) ? 1 : 0);
}
KW_BUILTIN(F_part_type_clear) {
  KW_NEED_ARGS(1);
  ParticleType_Clear(I(args, 0));
}
KW_BUILTIN(F_part_type_shape) {
  KW_NEED_ARGS(2);
  ParticleType_SetShape(I(args, 0), I(args, 1));
}
KW_BUILTIN(F_part_type_sprite) {
  KW_NEED_ARGS(5);
  // The sprite goes on as an index as well; the three switches after it are read as booleans, not
  // numbers.
  ParticleType_SetSprite(I(args, 0), I(args, 1), B(args, 2), B(args, 3), B(args, 4));
}
KW_BUILTIN(F_part_type_size) {
  KW_NEED_ARGS(5);
  // The four values after the type are read as floats, so fractions survive. F_part_type_life
  // reads its range as whole numbers instead.
  ParticleType_SetSize(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_part_type_scale) {
  KW_NEED_ARGS(3);
  ParticleType_SetScale(I(args, 0), F(args, 1), F(args, 2));
}
KW_BUILTIN(F_part_type_life) {
  KW_NEED_ARGS(3);
  ParticleType_SetLife(I(args, 0), I(args, 1), I(args, 2));
}
KW_BUILTIN(F_part_type_step) {
  KW_NEED_ARGS(3);
  // Two integers follow the type here and in F_part_type_death: they are passed on in script
  // order, with no range check at this level.
  ParticleType_SetStep(I(args, 0), I(args, 1), I(args, 2));
}
KW_BUILTIN(F_part_type_death) {
  KW_NEED_ARGS(3);
  ParticleType_SetDeath(I(args, 0), I(args, 1), I(args, 2));
}
KW_BUILTIN(F_part_type_speed) {
  KW_NEED_ARGS(5);
  ParticleType_SetSpeed(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_part_type_direction) {
  KW_NEED_ARGS(5);
  ParticleType_SetDirection(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
KW_BUILTIN(F_part_type_orientation) {
  KW_NEED_ARGS(6);
  // Takes the same four floats as speed and direction, plus a closing boolean, hence six
  // arguments.
  ParticleType_SetOrientation(I(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), B(args, 5));
}
KW_BUILTIN(F_part_type_gravity) {
  KW_NEED_ARGS(3);
  ParticleType_SetGravity(I(args, 0), F(args, 1), F(args, 2));
}
KW_BUILTIN(F_part_type_colour_mix) {
  KW_NEED_ARGS(3);
  ParticleType_SetColourMix(I(args, 0), I(args, 1), I(args, 2));
}
KW_BUILTIN(F_part_type_colour_rgb) {
  KW_NEED_ARGS(7);
  // A braced list is evaluated from left to right, so arguments 1 to 6 are converted in that order
  // and the type index last. The array must keep the script's order, because the setter receives
  // it without any labels.
  const int32_t ranges[6] = {I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)};
  ParticleType_SetColourRGB(I(args, 0), ranges);
}
KW_BUILTIN(F_part_type_colour_hsv) {
  KW_NEED_ARGS(7);
  // Packed in the same way as the RGB form; only the setter, and so the meaning of the six
  // numbers, is different.
  const int32_t ranges[6] = {I(args, 1), I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6)};
  ParticleType_SetColourHSV(I(args, 0), ranges);
}
KW_BUILTIN(F_part_type_colour1) {
  KW_NEED_ARGS(2);
  ParticleType_SetColour1(I(args, 0), I(args, 1));
}
KW_BUILTIN(F_part_type_colour2) {
  KW_NEED_ARGS(3);
  ParticleType_SetColour2(I(args, 0), I(args, 1), I(args, 2));
}
KW_BUILTIN(F_part_type_colour3) {
  KW_NEED_ARGS(4);
  // Also the handler behind the names part_type_color and part_type_colour, which therefore need
  // all three colours.
  ParticleType_SetColour3(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
KW_BUILTIN(F_part_type_alpha1) {
  KW_NEED_ARGS(2);
  ParticleType_SetAlpha1(I(args, 0), F(args, 1));
}
KW_BUILTIN(F_part_type_alpha2) {
  KW_NEED_ARGS(3);
  ParticleType_SetAlpha2(I(args, 0), F(args, 1), F(args, 2));
}
KW_BUILTIN(F_part_type_alpha3) {
  KW_NEED_ARGS(4);
  // part_type_alpha leads here too, so the unnumbered name takes three alpha values and not one.
  ParticleType_SetAlpha3(I(args, 0), F(args, 1), F(args, 2), F(args, 3));
}
KW_BUILTIN(F_part_type_blend) {
  KW_NEED_ARGS(2);
  ParticleType_SetBlend(I(args, 0), B(args, 1));
}

// ---- systems ------------------------------------------------------------------------------------

KW_BUILTIN(F_part_system_create) { RValue_SetReal(result, ParticleSystem_Create(-1, true)); }
// Differs from part_system_create, which passes -1 for the layer and true for the second argument.
// Here the layer comes from the script and the second argument is optional, which is why its row
// carries -1 in place of a count.
KW_BUILTIN(F_part_system_create_layer) {
  KW_NEED_ARGS(1);
  // Set first, so a missing room or layer returns -1 with no error raised from here.
  RValue_SetReal(result, -1);
  CLayer* layer = TargetLayer(args, 0);
  if (layer == nullptr) return;
  // The count is tested before the argument is read, since with one argument there is no args[1]
  // to convert. A call with only a layer therefore gives false.
  const bool persistent = argc >= 2 && B(args, 1);
  RValue_SetReal(result, ParticleSystem_Create(layer->id, persistent));
}
KW_BUILTIN(F_part_system_destroy) {
  KW_NEED_ARGS(1);
  ParticleSystem_Destroy(I(args, 0));
}
KW_BUILTIN(F_part_system_exists) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, ParticleSystem_Exists(I(args, 0)) ? 1 : 0);
}
KW_BUILTIN(F_part_system_clear) {
  KW_NEED_ARGS(1);
  ParticleSystem_Clear(I(args, 0));
}
KW_BUILTIN(F_part_system_draw_order) {
  KW_NEED_ARGS(2);
  ParticleSystem_SetDrawOrder(I(args, 0), B(args, 1));
}
KW_BUILTIN(F_part_system_depth) {
  KW_NEED_ARGS(2);
  // The depth is passed as a float, although an object's depth in the object built-ins is an
  // integer.
  ParticleSystem_SetDepth(I(args, 0), F(args, 1));
}
KW_BUILTIN(F_part_system_position) {
  KW_NEED_ARGS(3);
  ParticleSystem_SetPosition(I(args, 0), F(args, 1), F(args, 2));
}
KW_BUILTIN(F_part_system_automatic_update) {
  KW_NEED_ARGS(2);
  ParticleSystem_SetAutomaticUpdate(I(args, 0), B(args, 1));
}
KW_BUILTIN(F_part_system_automatic_draw) {
  KW_NEED_ARGS(2);
  ParticleSystem_SetAutomaticDraw(I(args, 0), B(args, 1));
}
KW_BUILTIN(F_part_system_update) {
  KW_NEED_ARGS(1);
  // Runs one update on request and does not look at the automatic update setting here;
  // F_part_system_drawit does the same for drawing.
  ParticleSystem_Update(I(args, 0));
}
KW_BUILTIN(F_part_system_drawit) {
  KW_NEED_ARGS(1);
  ParticleSystem_Draw(I(args, 0));
}
KW_BUILTIN(F_part_system_get_layer) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, ParticleSystem_GetLayer(I(args, 0)));
}
KW_BUILTIN(F_part_system_layer) {
  KW_NEED_ARGS(2);
  // The result is -1 from here on and is not written again, so a script cannot learn from it
  // whether the layer was found.
  RValue_SetReal(result, -1);
  // Read before the layer is looked up: an object's valueOf may destroy the layer.
  const int32_t system = I(args, 0);
  CLayer* layer = TargetLayer(args, 1);
  // When the layer is not found, the system stays where it was. The system index itself is not
  // tested here.
  if (layer != nullptr) ParticleSystem_SetLayer(system, layer->id);
}

// ---- particles and emitters ---------------------------------------------------------------------

KW_BUILTIN(F_part_particles_create) {
  KW_NEED_ARGS(5);
  ParticleSystem_CreateParticles(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4));
}
KW_BUILTIN(F_part_particles_create_colour) {
  KW_NEED_ARGS(6);
  // Like F_part_particles_create but with a colour put in before the last argument: the count is
  // still last, at position 5 instead of 4.
  ParticleSystem_CreateParticlesColour(I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4), I(args, 5));
}
KW_BUILTIN(F_part_particles_clear) {
  KW_NEED_ARGS(1);
  ParticleSystem_ClearParticles(I(args, 0));
}
KW_BUILTIN(F_part_particles_count) {
  KW_NEED_ARGS(1);
  RValue_SetReal(result, ParticleSystem_ParticleCount(I(args, 0)));
}
KW_BUILTIN(F_part_emitter_create) {
  KW_NEED_ARGS(1);
  // An emitter belongs to a system, so the calls below that work on one emitter take two indexes:
  // the system first, then the emitter.
  RValue_SetReal(result, ParticleEmitter_Create(I(args, 0)));
}
KW_BUILTIN(F_part_emitter_destroy) {
  KW_NEED_ARGS(2);
  ParticleEmitter_Destroy(I(args, 0), I(args, 1));
}
KW_BUILTIN(F_part_emitter_destroy_all) {
  KW_NEED_ARGS(1);
  // Needs the system index alone, because it addresses no single emitter.
  ParticleEmitter_DestroyAll(I(args, 0));
}
KW_BUILTIN(F_part_emitter_exists) {
  KW_NEED_ARGS(2);
  RValue_SetReal(result, ParticleEmitter_Exists(I(args, 0), I(args, 1)) ? 1 : 0);
}
KW_BUILTIN(F_part_emitter_clear) {
  KW_NEED_ARGS(2);
  ParticleEmitter_Clear(I(args, 0), I(args, 1));
}
KW_BUILTIN(F_part_emitter_region) {
  KW_NEED_ARGS(8);
  // Eight arguments: system and emitter, four floats for the bounds, then two integers that select
  // how the region is filled.
  ParticleEmitter_SetRegion(I(args, 0), I(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), I(args, 6),
                            I(args, 7));
}
KW_BUILTIN(F_part_emitter_burst) {
  KW_NEED_ARGS(4);
  // Takes the same four integers as F_part_emitter_stream; only the function they are handed to
  // differs.
  ParticleEmitter_Burst(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}
KW_BUILTIN(F_part_emitter_stream) {
  KW_NEED_ARGS(4);
  ParticleEmitter_SetStream(I(args, 0), I(args, 1), I(args, 2), I(args, 3));
}

// ---- effects ------------------------------------------------------------------------------------

void CreateEffect(bool below, RValue* args) {
  // The speed factor is read anew for each effect, so a change of room speed or frame rate shows
  // in the next effect created and not in earlier ones.
  Effect_Create(below, I(args, 0), F(args, 1), F(args, 2), I(args, 3), I(args, 4), Effect_CurrentSpeedFactor());
}
KW_BUILTIN(F_effect_create_below) {
  KW_NEED_ARGS(5);
  CreateEffect(true, args);
}
KW_BUILTIN(F_effect_create_above) {
  KW_NEED_ARGS(5);
  CreateEffect(false, args);
}
// Takes no arguments, and so has no count check.
KW_BUILTIN(F_effect_clear) { Particle_ClearEffects(); }

// Each colour function is listed under both spellings with one shared handler. A change to a
// handler's argument count has to be made in each of its rows.
const BuiltinRow kTypeRows[] = {
    {"part_type_create", F_part_type_create, 0},
    {"part_type_destroy", F_part_type_destroy, 1},
    {"part_type_exists", F_part_type_exists, 1},
    {"part_type_clear", F_part_type_clear, 1},
    {"part_type_shape", F_part_type_shape, 2},
    {"part_type_sprite", F_part_type_sprite, 5},
    {"part_type_size", F_part_type_size, 5},
    {"part_type_scale", F_part_type_scale, 3},
    {"part_type_life", F_part_type_life, 3},
    {"part_type_step", F_part_type_step, 3},
    {"part_type_death", F_part_type_death, 3},
    {"part_type_speed", F_part_type_speed, 5},
    {"part_type_direction", F_part_type_direction, 5},
    {"part_type_orientation", F_part_type_orientation, 6},
    {"part_type_gravity", F_part_type_gravity, 3},
    {"part_type_color_mix", F_part_type_colour_mix, 3},
    {"part_type_color_rgb", F_part_type_colour_rgb, 7},
    {"part_type_color_hsv", F_part_type_colour_hsv, 7},
    {"part_type_color1", F_part_type_colour1, 2},
    {"part_type_color2", F_part_type_colour2, 3},
    {"part_type_color3", F_part_type_colour3, 4},
    {"part_type_color", F_part_type_colour3, 4},
    {"part_type_colour_mix", F_part_type_colour_mix, 3},
    {"part_type_colour_rgb", F_part_type_colour_rgb, 7},
    {"part_type_colour_hsv", F_part_type_colour_hsv, 7},
    {"part_type_colour1", F_part_type_colour1, 2},
    {"part_type_colour2", F_part_type_colour2, 3},
    {"part_type_colour3", F_part_type_colour3, 4},
    {"part_type_colour", F_part_type_colour3, 4},
    {"part_type_alpha1", F_part_type_alpha1, 2},
    {"part_type_alpha2", F_part_type_alpha2, 3},
    {"part_type_alpha3", F_part_type_alpha3, 4},
    {"part_type_alpha", F_part_type_alpha3, 4},
    {"part_type_blend", F_part_type_blend, 2},
};

// These rows are registered for every game; the three layer functions stand in a table of their
// own so that they can be left out.
const BuiltinRow kSystemRows[] = {
    {"part_system_create", F_part_system_create, 0},
    {"part_system_destroy", F_part_system_destroy, 1},
    {"part_system_exists", F_part_system_exists, 1},
    {"part_system_clear", F_part_system_clear, 1},
    {"part_system_draw_order", F_part_system_draw_order, 2},
    {"part_system_depth", F_part_system_depth, 2},
    {"part_system_position", F_part_system_position, 3},
    {"part_system_automatic_update", F_part_system_automatic_update, 2},
    {"part_system_automatic_draw", F_part_system_automatic_draw, 2},
    {"part_system_update", F_part_system_update, 1},
    {"part_system_drawit", F_part_system_drawit, 1},
};

// Layer-based games only.
const BuiltinRow kLayerRows[] = {
    {"part_system_create_layer", F_part_system_create_layer, -1},
    {"part_system_get_layer", F_part_system_get_layer, 1},
    {"part_system_layer", F_part_system_layer, 2},
};

// The effects share this table with particles and emitters, and so are registered last.
const BuiltinRow kParticleRows[] = {
    {"part_particles_create", F_part_particles_create, 5},
    {"part_particles_create_color", F_part_particles_create_colour, 6},
    {"part_particles_create_colour", F_part_particles_create_colour, 6},
    {"part_particles_clear", F_part_particles_clear, 1},
    {"part_particles_count", F_part_particles_count, 1},
    {"part_emitter_create", F_part_emitter_create, 1},
    {"part_emitter_destroy", F_part_emitter_destroy, 2},
    {"part_emitter_destroy_all", F_part_emitter_destroy_all, 1},
    {"part_emitter_exists", F_part_emitter_exists, 2},
    {"part_emitter_clear", F_part_emitter_clear, 2},
    {"part_emitter_region", F_part_emitter_region, 8},
    {"part_emitter_burst", F_part_emitter_burst, 4},
    {"part_emitter_stream", F_part_emitter_stream, 4},
    {"effect_create_below", F_effect_create_below, 5},
    {"effect_create_above", F_effect_create_above, 5},
    {"effect_clear", F_effect_clear, 0},
};

}  // namespace

float Effect_CurrentSpeedFactor() {
  // Stays 0 when an older game has no current room, and 0 is then what Effect_SpeedFactor
  // receives.
  int32_t speed = 0;
  // A speed past the int range is still a fast game: it saturates rather than counting as none.
  if (g_GameFile.secondGeneration)
    speed = Real_TruncateSaturating<int32_t>(GameClock_GetGameSpeed());
  else if (CurrentRoom != nullptr)
    speed = CurrentRoom->speed;
  // The target speed and the measured frame rate go in together. With a room speed of 30 and a
  // measured rate of 60, the call is Effect_SpeedFactor(30, 60).
  return Effect_SpeedFactor(speed, GameClock_GetFps());
}

void Particle_RegisterBuiltins() {
  RegisterBuiltinRows(kTypeRows);
  RegisterBuiltinRows(kSystemRows);
  // Placed between the system and particle rows on purpose: moving it would change the
  // registration order for second generation games.
  if (g_GameFile.secondGeneration) RegisterBuiltinRows(kLayerRows);
  RegisterBuiltinRows(kParticleRows);
}
