// The audio_* built-ins: thin wrappers that convert their arguments, call one operation of the
// audio engine and turn its answer into a script value. With "-noaudio" every one of them except
// audio_system_is_available, audio_sound_is_playable and audio_stop_recording returns at once and
// leaves the result undefined.
#include "runner/Function/Function_Audio.h"

#include <cstdint>

#include "runner/Code/Arguments.h"
#include "runner/Code/Console.h"
#include "runner/Code/Function.h"
#include "runner/Code/RValue.h"
#include "runner/Sound/Audio.h"
#include "runner/Support/RunState.h"

namespace {

// Equals 1 << 4, a single bit of g_CommandLine.debugFlags; audio_debug below stores either this
// value or 0 there.
constexpr int32_t kAudioDebugView = 16;

// A built-in that does nothing while audio is off.
#define KW_AUDIO_BUILTIN(name)                                                            \
  void name##_Body(RValue* result, int argc, RValue* args);                               \
  KW_BUILTIN(name) {                                                                      \
    if (g_AudioOff) return;                                                               \
    name##_Body(result, argc, args);                                                      \
  }                                                                                       \
  void name##_Body([[maybe_unused]] RValue* result, [[maybe_unused]] int argc,            \
                   [[maybe_unused]] RValue* args)

// These short readers keep the wrappers to one call per line. The reader picked for an argument
// decides both the C++ type passed on and the type named when a bad argument is reported, so
// swapping Float for RealF changes what the script author sees even though both yield a float.
int32_t Int(RValue* args, int i) { return Arg_GetInt32(args, i); }
float Float(RValue* args, int i) { return Arg_GetFloat(args, i); }
// Keeps full double precision. The play functions pass this value straight on, while emitter and
// listener settings go through RealF and lose precision to float.
double Real(RValue* args, int i) { return Arg_GetReal(args, i); }
// Read as a real (and reported as one), then narrowed; Float reports its own type.
float RealF(RValue* args, int i) { return static_cast<float>(Real(args, i)); }
// The argument is read as a signed 32-bit integer and the cast then keeps its bit pattern, so -1
// becomes 4294967295, all 32 bits set. A mask with bit 31 set therefore passes through here as a
// negative number.
uint32_t Mask(RValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }

// Numeric answers reach the script as reals, whatever arithmetic type the engine call returned. A
// 32-bit integer or a float widens to double without loss.
void Number(RValue* result, double value) { RValue_SetReal(result, value); }
// Gives the real 1.0 or 0.0, not a value of a boolean type, so a script type test sees a number.
void Bool(RValue* result, bool value) { RValue_SetReal(result, value ? 1.0 : 0.0); }
// An unsigned 32-bit mask, given as a real from 0 to 4294967295.
void MaskResult(RValue* result, uint32_t mask) { RValue_SetReal(result, static_cast<double>(mask)); }

// ---- playing and control ---------------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_play_sound) {
  // The checked count is one more than the highest index read below, here 2. Raise both together
  // when a wrapper gains an argument, and the count in its kRows entry as well.
  KW_NEED_ARGS(3);
  // C++ does not fix the order in which these three conversions run, so when several arguments are
  // bad, which one is reported first is not settled by the order written here.
  Number(result, Audio_PlaySimpleSound(Int(args, 0), Real(args, 1), Int(args, 2)));
}

KW_AUDIO_BUILTIN(F_audio_play_sound_on) {
  // The argument order differs from audio_play_sound: the real stands last, at index 3, instead of
  // second, and the three integers come before it.
  KW_NEED_ARGS(4);
  Number(result, Audio_PlaySound(Int(args, 0), Int(args, 1), Int(args, 2), Real(args, 3)));
}

KW_AUDIO_BUILTIN(F_audio_play_sound_at) {
  // Index 0 is an integer, 1 to 6 are reals, 7 is an integer and 8 a real. The reals stay doubles
  // here, unlike the float coordinates given to emitters.
  KW_NEED_ARGS(9);
  Number(result, Audio_PlaySoundAt(Int(args, 0), Real(args, 1), Real(args, 2), Real(args, 3), Real(args, 4),
                                   Real(args, 5), Real(args, 6), Int(args, 7), Real(args, 8)));
}

KW_AUDIO_BUILTIN(F_audio_stop_sound) {
  KW_NEED_ARGS(1);
  // Nothing is written to the result, so the script gets undefined here whether audio is on or
  // off. The same holds for the other wrappers that end in a bare engine call.
  Audio_Stop(Int(args, 0));
}

// Takes no arguments, so there is no count check; the false is fixed here and a script cannot
// change it.
KW_AUDIO_BUILTIN(F_audio_stop_all) { Audio_StopAll(false); }

KW_AUDIO_BUILTIN(F_audio_pause_sound) {
  KW_NEED_ARGS(1);
  Audio_Pause(Int(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_resume_sound) {
  KW_NEED_ARGS(1);
  Audio_Resume(Int(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_pause_all) { Audio_PauseAll(); }
KW_AUDIO_BUILTIN(F_audio_resume_all) { Audio_ResumeAll(); }

KW_AUDIO_BUILTIN(F_audio_is_playing) {
  KW_NEED_ARGS(1);
  // With audio off the guard returns before this line, so the script then sees undefined rather
  // than 0. Code that compares the answer with 0 has to allow for that.
  Bool(result, Audio_IsPlaying(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_is_paused) {
  KW_NEED_ARGS(1);
  Bool(result, Audio_IsPaused(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_exists) {
  KW_NEED_ARGS(1);
  Bool(result, Audio_Exists(Int(args, 0)));
}

// Answers with audio off too (Audio_Exists then says no).
KW_BUILTIN(F_audio_sound_is_playable) {
  // Defined with KW_BUILTIN, not KW_AUDIO_BUILTIN, so no g_AudioOff test comes first. Otherwise
  // the body is the same as that of audio_exists, which gives undefined when audio is off.
  KW_NEED_ARGS(1);
  Bool(result, Audio_Exists(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_get_type) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetType(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_get_name) {
  KW_NEED_ARGS(1);
  // The answer is a string here, as in audio_group_name; the other queries that ask the engine
  // give a real.
  RValue_SetString(result, Audio_GetSoundName(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sound_length) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetSoundLength(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_channel_num) {
  KW_NEED_ARGS(1);
  Audio_SetChannelCount(Int(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_falloff_set_model) {
  KW_NEED_ARGS(1);
  Audio_SetFalloffModel(Int(args, 0));
}

// Three outcomes are possible: undefined when audio is switched off, 0 when it is on but
// g_AudioEngine is not set, and 1 when the engine is there.
KW_AUDIO_BUILTIN(F_audio_system) { Number(result, g_AudioEngine ? 1.0 : 0.0); }

// A constant: neither g_AudioOff nor g_AudioEngine is looked at, so 1 comes back even with
// "-noaudio". A script that wants the state of the engine gets it from audio_system.
KW_BUILTIN(F_audio_system_is_available) { Number(result, 1.0); }

// Replaces the whole flags word, so every other overlay view goes off.
KW_AUDIO_BUILTIN(F_audio_debug) {
  KW_NEED_ARGS(1);
  // Any positive argument turns the view on, so 1 and 5 both store 16; 0 and negative numbers
  // store 0. If the word held 48 before, audio_debug(1) leaves 16, and audio_debug(0) leaves
  // nothing set.
  g_CommandLine.debugFlags = Int(args, 0) > 0 ? kAudioDebugView : 0;
  Number(result, 0.0);
}

// ---- sound and voice settings ----------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_sound_gain) {
  KW_NEED_ARGS(3);
  // The gain is read with Float, while the emitter and master gains use RealF, so a wrong type is
  // reported differently here. The third argument is a whole number.
  Audio_SetGain(Int(args, 0), Float(args, 1), Int(args, 2));
}

KW_AUDIO_BUILTIN(F_audio_sound_pitch) {
  KW_NEED_ARGS(2);
  Audio_SetPitch(Int(args, 0), Float(args, 1));
}

KW_AUDIO_BUILTIN(F_audio_sound_get_gain) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetGain(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sound_get_pitch) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetPitch(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sound_set_track_position) {
  KW_NEED_ARGS(2);
  // Read through Float, so the position has float precision; at 16384 and above neighbouring
  // values lie about 0.002 apart.
  Audio_SetTrackPos(Int(args, 0), Float(args, 1));
}

KW_AUDIO_BUILTIN(F_audio_sound_get_track_position) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetTrackPos(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sound_get_listener_mask) {
  KW_NEED_ARGS(1);
  // Goes through MaskResult so that the top bit does not turn the answer negative: a mask of
  // 0x80000000 gives 2147483648. A double holds each 32-bit value exactly.
  MaskResult(result, Audio_GetVoiceListenerMask(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sound_set_listener_mask) {
  KW_NEED_ARGS(2);
  // Argument 0 picks the voice and argument 1 is the mask. audio_set_listener_mask has no such
  // selector, so its mask sits at index 0.
  Audio_SetVoiceListenerMask(Int(args, 0), Mask(args, 1));
}

// Reads the mask that belongs to no single voice or emitter; audio_sound_get_listener_mask and
// audio_emitter_get_listener_mask take an id and ask for theirs.
KW_AUDIO_BUILTIN(F_audio_get_listener_mask) { MaskResult(result, Audio_GetListenerMask()); }

KW_AUDIO_BUILTIN(F_audio_set_listener_mask) {
  KW_NEED_ARGS(1);
  Audio_SetListenerMask(Mask(args, 0));
}

// ---- emitters --------------------------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_emitter_create) { Number(result, AudioEmitter_Create()); }

KW_AUDIO_BUILTIN(F_audio_emitter_free) {
  KW_NEED_ARGS(1);
  // The argument is the number audio_emitter_create returned. No existence test is made here; a
  // stale or unknown id goes to the engine as it is.
  AudioEmitter_Free(Int(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_emitter_exists) {
  KW_NEED_ARGS(1);
  Bool(result, AudioEmitter_Exists(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_emitter_position) {
  KW_NEED_ARGS(4);
  // Coordinates are narrowed to float, which holds whole numbers exactly only up to 16777216: a
  // position of 16777217 arrives as 16777216.
  AudioEmitter_SetPosition(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

KW_AUDIO_BUILTIN(F_audio_emitter_velocity) {
  KW_NEED_ARGS(4);
  AudioEmitter_SetVelocity(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

KW_AUDIO_BUILTIN(F_audio_emitter_falloff) {
  KW_NEED_ARGS(4);
  // The three values are passed on in script order, with no range or ordering check between them
  // at this level.
  AudioEmitter_SetFalloff(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

KW_AUDIO_BUILTIN(F_audio_emitter_gain) {
  KW_NEED_ARGS(2);
  AudioEmitter_SetGain(Int(args, 0), RealF(args, 1));
}

KW_AUDIO_BUILTIN(F_audio_emitter_pitch) {
  KW_NEED_ARGS(2);
  AudioEmitter_SetPitch(Int(args, 0), RealF(args, 1));
}

KW_AUDIO_BUILTIN(F_audio_emitter_get_gain) {
  KW_NEED_ARGS(1);
  // Number widens the answer to a double. A gain kept as a float therefore may not compare equal
  // to the script's literal: 0.1 stored as float reads back as about 0.100000001.
  Number(result, AudioEmitter_GetGain(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_emitter_get_pitch) {
  KW_NEED_ARGS(1);
  Number(result, AudioEmitter_GetPitch(Int(args, 0)));
}

// One coordinate of the emitter's position (0..2) or velocity (3..5).
template <int32_t kWhich>
KW_BUILTIN(F_audio_emitter_get_coordinate) {
  // Written out by hand because KW_AUDIO_BUILTIN expands to several functions, and the template
  // line would apply only to the first of them. The test stands before the argument check, as it
  // does in the macro.
  if (g_AudioOff) return;
  KW_NEED_ARGS(1);
  // kWhich is fixed at compile time by the six entries in kRows: audio_emitter_get_y uses 1 and
  // audio_emitter_get_vy uses 4, which is the same axis plus 3.
  Number(result, AudioEmitter_GetCoordinate(Int(args, 0), kWhich));
}

KW_AUDIO_BUILTIN(F_audio_emitter_get_listener_mask) {
  KW_NEED_ARGS(1);
  MaskResult(result, AudioEmitter_GetListenerMask(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_emitter_set_listener_mask) {
  KW_NEED_ARGS(2);
  AudioEmitter_SetListenerMask(Int(args, 0), Mask(args, 1));
}

// ---- listener --------------------------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_listener_position) {
  KW_NEED_ARGS(3);
  // Listener 0 is fixed, so the coordinates start at index 0. audio_listener_set_position makes
  // the same call with the listener taken from argument 0, which moves its coordinates up to
  // indices 1 to 3.
  AudioListener_SetPosition(0, RealF(args, 0), RealF(args, 1), RealF(args, 2));
}

KW_AUDIO_BUILTIN(F_audio_listener_velocity) {
  KW_NEED_ARGS(3);
  AudioListener_SetVelocity(0, RealF(args, 0), RealF(args, 1), RealF(args, 2));
}

KW_AUDIO_BUILTIN(F_audio_listener_orientation) {
  KW_NEED_ARGS(6);
  // Two groups of three floats for listener 0, passed on in script order; nothing here normalises
  // them or checks their lengths.
  AudioListener_SetOrientation(0, RealF(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3), RealF(args, 4),
                               RealF(args, 5));
}

KW_AUDIO_BUILTIN(F_audio_listener_set_position) {
  KW_NEED_ARGS(4);
  // The listener index is passed on unchecked; although audio_get_listener_count answers 1, this
  // wrapper does not refuse other indices itself.
  AudioListener_SetPosition(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

KW_AUDIO_BUILTIN(F_audio_listener_set_velocity) {
  KW_NEED_ARGS(4);
  AudioListener_SetVelocity(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3));
}

KW_AUDIO_BUILTIN(F_audio_listener_set_orientation) {
  KW_NEED_ARGS(7);
  // Seven arguments: the listener index, then the same six floats that audio_listener_orientation
  // takes, each one index later.
  AudioListener_SetOrientation(Int(args, 0), RealF(args, 1), RealF(args, 2), RealF(args, 3), RealF(args, 4),
                               RealF(args, 5), RealF(args, 6));
}

KW_AUDIO_BUILTIN(F_audio_listener_get_data) {
  KW_NEED_ARGS(1);
  Number(result, AudioListener_GetData(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_get_listener_info) {
  KW_NEED_ARGS(1);
  Number(result, AudioListener_GetInfo(Int(args, 0)));
}

// A constant; the engine is not asked. It fits the short listener functions above, which address
// listener 0.
KW_AUDIO_BUILTIN(F_audio_get_listener_count) { Number(result, 1.0); }

KW_AUDIO_BUILTIN(F_audio_master_gain) {
  KW_NEED_ARGS(1);
  // Same call as audio_set_master_gain with 0 as its first argument, so audio_get_master_gain(0)
  // is the matching read.
  Audio_SetMasterGain(0, RealF(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_set_master_gain) {
  KW_NEED_ARGS(2);
  Audio_SetMasterGain(Int(args, 0), RealF(args, 1));
}

KW_AUDIO_BUILTIN(F_audio_get_master_gain) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetMasterGain(Int(args, 0)));
}

// ---- audio groups ----------------------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_group_load) {
  KW_NEED_ARGS(1);
  // The 1 or 0 is the answer of AudioGroup_StartLoad itself. Whether the group is loaded is a
  // separate question, put through audio_group_is_loaded, with audio_group_load_progress for the
  // stage reached.
  Bool(result, AudioGroup_StartLoad(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_group_unload) {
  KW_NEED_ARGS(1);
  Bool(result, AudioGroup_Unload(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_group_is_loaded) {
  KW_NEED_ARGS(1);
  Bool(result, AudioGroup_IsLoaded(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_group_load_progress) {
  KW_NEED_ARGS(1);
  Number(result, AudioGroup_GetLoadProgress(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_group_name) {
  KW_NEED_ARGS(1);
  RValue_SetString(result, AudioGroup_GetName(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_group_stop_all) {
  KW_NEED_ARGS(1);
  // Gives no result, unlike load and unload in this section, which report a yes or no.
  Audio_GroupStopAll(Int(args, 0));
}

KW_AUDIO_BUILTIN(F_audio_group_set_gain) {
  KW_NEED_ARGS(3);
  // The arguments have the same layout and readers as audio_sound_gain, with a group id in place
  // of the sound: integer, float, integer.
  Audio_GroupSetGain(Int(args, 0), Float(args, 1), Int(args, 2));
}

// ---- buffer sounds, play queues and recording ------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_create_buffer_sound) {
  KW_NEED_ARGS(6);
  // All six arguments are integers, so a swapped pair would compile and pass the type checks
  // unnoticed; keep the order in step with Audio_CreateBufferSound.
  Number(result, Audio_CreateBufferSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3), Int(args, 4),
                                         Int(args, 5)));
}

KW_AUDIO_BUILTIN(F_audio_free_buffer_sound) {
  KW_NEED_ARGS(1);
  // Hands back the engine's own answer as a real, where audio_emitter_free leaves its result
  // undefined.
  Number(result, Audio_FreeBufferSound(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_create_play_queue) {
  KW_NEED_ARGS(3);
  Number(result, Audio_CreatePlayQueue(Int(args, 0), Int(args, 1), Int(args, 2)));
}

KW_AUDIO_BUILTIN(F_audio_queue_sound) {
  KW_NEED_ARGS(4);
  // Four integers passed on in script order. No check is made here that the first one names a
  // queue from audio_create_play_queue.
  Number(result, Audio_QueueSound(Int(args, 0), Int(args, 1), Int(args, 2), Int(args, 3)));
}

KW_AUDIO_BUILTIN(F_audio_free_play_queue) {
  KW_NEED_ARGS(1);
  Number(result, Audio_FreePlayQueue(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_get_recorder_count) { Number(result, Audio_GetRecorderCount()); }

KW_AUDIO_BUILTIN(F_audio_get_recorder_info) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetRecorderInfo(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_start_recording) {
  KW_NEED_ARGS(1);
  // Unlike audio_stop_recording this one sits behind the audio-off guard, so with audio off no
  // start is attempted and the result stays undefined.
  Number(result, Audio_StartRecording(Int(args, 0)));
}

// Answers with audio off too: no recorder exists then, so it says so and gives -1.
KW_BUILTIN(F_audio_stop_recording) {
  KW_NEED_ARGS(1);
  Number(result, Audio_StopRecording(Int(args, 0)));
}

// ---- sync groups and streams -----------------------------------------------------------------

KW_AUDIO_BUILTIN(F_audio_create_sync_group) {
  KW_NEED_ARGS(1);
  Number(result, Audio_CreateSyncGroup(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_destroy_sync_group) {
  KW_NEED_ARGS(1);
  Audio_DestroySyncGroup(Int(args, 0));
  // The engine call's outcome is not reported, so this 0 is the same for a known and an unknown
  // group. It shows that the call ran, not that it succeeded; with audio off the result is
  // undefined instead.
  Number(result, 0.0);
}

// Registered with four arguments; only the group and the sound are read.
KW_AUDIO_BUILTIN(F_audio_play_in_sync_group) {
  // Checks for 2 although the kRows entry says 4. The third and fourth arguments are never
  // converted, so their types do not matter here.
  KW_NEED_ARGS(2);
  Number(result, Audio_PlayInSyncGroup(Int(args, 0), Int(args, 1)));
}

KW_AUDIO_BUILTIN(F_audio_start_sync_group) {
  KW_NEED_ARGS(1);
  Audio_StartSyncGroup(Int(args, 0));
  // As with destroying a group, a fixed 0 and no sign of success; audio_sync_group_is_playing is
  // the way to ask about the group afterwards.
  Number(result, 0.0);
}

KW_AUDIO_BUILTIN(F_audio_stop_sync_group) {
  KW_NEED_ARGS(1);
  Audio_StopSyncGroup(Int(args, 0));
  Number(result, 0.0);
}

KW_AUDIO_BUILTIN(F_audio_pause_sync_group) {
  KW_NEED_ARGS(1);
  Audio_PauseSyncGroup(Int(args, 0));
  Number(result, 0.0);
}

KW_AUDIO_BUILTIN(F_audio_resume_sync_group) {
  KW_NEED_ARGS(1);
  Audio_ResumeSyncGroup(Int(args, 0));
  Number(result, 0.0);
}

KW_AUDIO_BUILTIN(F_audio_sync_group_get_track_pos) {
  KW_NEED_ARGS(1);
  Number(result, Audio_GetSyncGroupTrackPos(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sync_group_is_playing) {
  KW_NEED_ARGS(1);
  Bool(result, Audio_SyncGroupIsPlaying(Int(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_sync_group_debug) {
  KW_NEED_ARGS(1);
  // Takes one integer and passes it on unchanged, whereas audio_debug reduces its argument to on
  // or off first.
  Audio_SetSyncGroupDebug(Int(args, 0));
  Number(result, 0.0);
}

KW_AUDIO_BUILTIN(F_audio_create_stream) {
  KW_NEED_ARGS(1);
  // The one wrapper here that reads a string argument. Its numeric answer is what
  // audio_destroy_stream takes to let the stream go.
  Number(result, Audio_CreateStream(Arg_GetString(args, 0)));
}

KW_AUDIO_BUILTIN(F_audio_destroy_stream) {
  KW_NEED_ARGS(1);
  Number(result, Audio_DestroyStream(Int(args, 0)));
}

// ---- the music functions of an earlier interface ---------------------------------------------

KW_AUDIO_BUILTIN(F_audio_play_music) { DebugConsole->Output("audio_play_music :: deprecated function\n"); }
// These functions print a notice and do not touch the audio engine; the result stays undefined
// except in audio_music_is_playing. With audio off the macro returns first, so not even the notice
// appears.
KW_AUDIO_BUILTIN(F_audio_stop_music) { DebugConsole->Output("audio_stop_music :: deprecated function\n"); }
KW_AUDIO_BUILTIN(F_audio_pause_music) { DebugConsole->Output("audio_pause_music :: deprecated function\n"); }
KW_AUDIO_BUILTIN(F_audio_resume_music) { DebugConsole->Output("audio_resume_music :: deprecated function\n"); }
KW_AUDIO_BUILTIN(F_audio_music_is_playing) {
  DebugConsole->Output("audio_music_is_playing :: deprecated function\n");
  // Sets a real 0 so that a script testing the answer reads "not playing" rather than undefined.
  Number(result, 0.0);
}
// Registered with two arguments, like audio_play_music, but neither function checks or reads them.
KW_AUDIO_BUILTIN(F_audio_music_gain) { DebugConsole->Output("audio_music_gain :: deprecated function\n"); }

// Each row gives the script name, the function and the argument count to register. The count
// matches KW_NEED_ARGS in the function, except for audio_play_in_sync_group (4 against 2) and the
// music functions, which check nothing. A new function has to be added here too, since it is
// otherwise out of reach in the unnamed namespace.
const BuiltinRow kRows[] = {
    {"audio_play_sound", F_audio_play_sound, 3},
    {"audio_play_sound_on", F_audio_play_sound_on, 4},
    {"audio_play_sound_at", F_audio_play_sound_at, 9},
    {"audio_stop_sound", F_audio_stop_sound, 1},
    {"audio_stop_all", F_audio_stop_all, 0},
    {"audio_pause_sound", F_audio_pause_sound, 1},
    {"audio_resume_sound", F_audio_resume_sound, 1},
    {"audio_pause_all", F_audio_pause_all, 0},
    {"audio_resume_all", F_audio_resume_all, 0},
    {"audio_is_playing", F_audio_is_playing, 1},
    {"audio_is_paused", F_audio_is_paused, 1},
    {"audio_exists", F_audio_exists, 1},
    {"audio_sound_is_playable", F_audio_sound_is_playable, 1},
    {"audio_get_type", F_audio_get_type, 1},
    {"audio_get_name", F_audio_get_name, 1},
    {"audio_sound_length", F_audio_sound_length, 1},
    {"audio_channel_num", F_audio_channel_num, 1},
    {"audio_falloff_set_model", F_audio_falloff_set_model, 1},
    {"audio_system", F_audio_system, 0},
    {"audio_system_is_available", F_audio_system_is_available, 0},
    {"audio_debug", F_audio_debug, 1},
    {"audio_sound_gain", F_audio_sound_gain, 3},
    {"audio_sound_pitch", F_audio_sound_pitch, 2},
    {"audio_sound_get_gain", F_audio_sound_get_gain, 1},
    {"audio_sound_get_pitch", F_audio_sound_get_pitch, 1},
    {"audio_sound_set_track_position", F_audio_sound_set_track_position, 2},
    {"audio_sound_get_track_position", F_audio_sound_get_track_position, 1},
    {"audio_sound_get_listener_mask", F_audio_sound_get_listener_mask, 1},
    {"audio_sound_set_listener_mask", F_audio_sound_set_listener_mask, 2},
    {"audio_get_listener_mask", F_audio_get_listener_mask, 0},
    {"audio_set_listener_mask", F_audio_set_listener_mask, 1},
    {"audio_emitter_create", F_audio_emitter_create, 0},
    {"audio_emitter_free", F_audio_emitter_free, 1},
    {"audio_emitter_exists", F_audio_emitter_exists, 1},
    {"audio_emitter_position", F_audio_emitter_position, 4},
    {"audio_emitter_velocity", F_audio_emitter_velocity, 4},
    {"audio_emitter_falloff", F_audio_emitter_falloff, 4},
    {"audio_emitter_gain", F_audio_emitter_gain, 2},
    {"audio_emitter_pitch", F_audio_emitter_pitch, 2},
    {"audio_emitter_get_gain", F_audio_emitter_get_gain, 1},
    {"audio_emitter_get_pitch", F_audio_emitter_get_pitch, 1},
    {"audio_emitter_get_x", F_audio_emitter_get_coordinate<0>, 1},
    {"audio_emitter_get_y", F_audio_emitter_get_coordinate<1>, 1},
    {"audio_emitter_get_z", F_audio_emitter_get_coordinate<2>, 1},
    {"audio_emitter_get_vx", F_audio_emitter_get_coordinate<3>, 1},
    {"audio_emitter_get_vy", F_audio_emitter_get_coordinate<4>, 1},
    {"audio_emitter_get_vz", F_audio_emitter_get_coordinate<5>, 1},
    {"audio_emitter_get_listener_mask", F_audio_emitter_get_listener_mask, 1},
    {"audio_emitter_set_listener_mask", F_audio_emitter_set_listener_mask, 2},
    {"audio_listener_position", F_audio_listener_position, 3},
    {"audio_listener_velocity", F_audio_listener_velocity, 3},
    {"audio_listener_orientation", F_audio_listener_orientation, 6},
    {"audio_listener_set_position", F_audio_listener_set_position, 4},
    {"audio_listener_set_velocity", F_audio_listener_set_velocity, 4},
    {"audio_listener_set_orientation", F_audio_listener_set_orientation, 7},
    {"audio_listener_get_data", F_audio_listener_get_data, 1},
    {"audio_get_listener_info", F_audio_get_listener_info, 1},
    {"audio_get_listener_count", F_audio_get_listener_count, 0},
    {"audio_master_gain", F_audio_master_gain, 1},
    {"audio_set_master_gain", F_audio_set_master_gain, 2},
    {"audio_get_master_gain", F_audio_get_master_gain, 1},
    {"audio_group_load", F_audio_group_load, 1},
    {"audio_group_unload", F_audio_group_unload, 1},
    {"audio_group_is_loaded", F_audio_group_is_loaded, 1},
    {"audio_group_load_progress", F_audio_group_load_progress, 1},
    {"audio_group_name", F_audio_group_name, 1},
    {"audio_group_stop_all", F_audio_group_stop_all, 1},
    {"audio_group_set_gain", F_audio_group_set_gain, 3},
    {"audio_create_buffer_sound", F_audio_create_buffer_sound, 6},
    {"audio_free_buffer_sound", F_audio_free_buffer_sound, 1},
    {"audio_create_play_queue", F_audio_create_play_queue, 3},
    {"audio_queue_sound", F_audio_queue_sound, 4},
    {"audio_free_play_queue", F_audio_free_play_queue, 1},
    {"audio_get_recorder_count", F_audio_get_recorder_count, 0},
    {"audio_get_recorder_info", F_audio_get_recorder_info, 1},
    {"audio_start_recording", F_audio_start_recording, 1},
    {"audio_stop_recording", F_audio_stop_recording, 1},
    {"audio_create_sync_group", F_audio_create_sync_group, 1},
    {"audio_destroy_sync_group", F_audio_destroy_sync_group, 1},
    {"audio_play_in_sync_group", F_audio_play_in_sync_group, 4},
    {"audio_start_sync_group", F_audio_start_sync_group, 1},
    {"audio_stop_sync_group", F_audio_stop_sync_group, 1},
    {"audio_pause_sync_group", F_audio_pause_sync_group, 1},
    {"audio_resume_sync_group", F_audio_resume_sync_group, 1},
    {"audio_sync_group_get_track_pos", F_audio_sync_group_get_track_pos, 1},
    {"audio_sync_group_is_playing", F_audio_sync_group_is_playing, 1},
    {"audio_sync_group_debug", F_audio_sync_group_debug, 1},
    {"audio_create_stream", F_audio_create_stream, 1},
    {"audio_destroy_stream", F_audio_destroy_stream, 1},
    {"audio_play_music", F_audio_play_music, 2},
    {"audio_stop_music", F_audio_stop_music, 0},
    {"audio_pause_music", F_audio_pause_music, 0},
    {"audio_resume_music", F_audio_resume_music, 0},
    {"audio_music_is_playing", F_audio_music_is_playing, 0},
    {"audio_music_gain", F_audio_music_gain, 2},
};

}  // namespace

// The one name this code exports: the functions and kRows are local, so scripts reach them only
// through this registration. The table has static storage, so its rows and name strings stay valid
// for the whole run.
void AudioEngine_RegisterBuiltins() { RegisterBuiltinRows(kRows); }
