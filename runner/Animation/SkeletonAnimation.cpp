// Timelines applied to a skeleton, and the animation state: tracks that loop, cross-fade from the
// animation they replace, and hand keyframe events to their listener.
#include <algorithm>
#include <cmath>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

// The curve parameter s where a cubic with x control values 0, c1, c2, 1 reaches x; x grows with s
// when c1 and c2 lie in 0 .. 1, so halving the interval always closes on the one answer.
float SolveS(float c1, float c2, float x) {
  // Written as a negated test so that NaN also ends here with 0 instead of entering the search.
  if (!(x > 0)) return 0;
  if (x >= 1) return 1;
  float lo = 0, hi = 1;
  // A fixed 32 halvings take the interval below float precision and cannot loop forever. With c1 =
  // 1/3 and c2 = 2/3 the curve is a straight line, so x = 0.25 closes on s = 0.25.
  for (int i = 0; i < 32; ++i) {
    const float s = (lo + hi) * 0.5f, r = 1 - s;
    const float at = 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
    (at < x ? lo : hi) = s;
  }
  return (lo + hi) * 0.5f;
}

float Cubic(float p0, float p1, float p2, float p3, float s) {
  const float r = 1 - s;
  return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

float Clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The time fraction between key and the next, 0 when the keys share a time.
float TimeFraction(const SkTimeline& t, int32_t key, float time) {
  // Reads key + 1 unchecked, so callers must have Moves confirm that a following key exists.
  const float t0 = t.times[static_cast<size_t>(key)], t1 = t.times[static_cast<size_t>(key + 1)];
  return t1 > t0 ? Clamp01((time - t0) / (t1 - t0)) : 0.0f;
}

// False before the first key, on the last key and on stepped keys: the cases where a value holds
// still. The index tests come first because curve is read with the same key.
bool Moves(const SkTimeline& t, int32_t key) {
  return key >= 0 && static_cast<size_t>(key + 1) < t.times.size() && t.curve[static_cast<size_t>(key)] != kSkStepped;
}

// The result lies above -180 and up to 180: 350 becomes -10, and both 180 and -180 become 180.
float Wrap180(float degrees) { return degrees - std::ceil(degrees / 360.0f - 0.5f) * 360.0f; }

// Every numeric kind moves the current value towards the keyed one by alpha. An alpha of 1
// replaces it and 0.25 covers a quarter of the way, which is how a new animation fades in over the
// pose already there.
void ApplyTimeline(const SkTimeline& t, SkSkeleton* s, float time, float alpha) {
  if (t.times.empty()) return;
  const int32_t key = SkTimeline_KeyAt(t, time);
  auto value = [&](int32_t k) { return SkTimeline_Value(t, key, time, k); };
  switch (t.kind) {
    case kSkRotate: {
      if (key < 0) break;
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      float angle = value(0);
      // From 350 to 10 the raw difference is -340, which wraps to 20, so the midpoint is 360 and
      // not 180. Absolute curves are left out because value(0) already follows their own control
      // points.
      if (Moves(t, key) && t.curve[static_cast<size_t>(key)] != kSkBezierAbsolute) {
        // Keys turn the short way round.
        const float a = t.values[static_cast<size_t>(key)], next = t.values[static_cast<size_t>(key + 1)];
        angle = a + Wrap180(next - a) * SkTimeline_Percent(t, key, time);
      }
      const float target = b.data->rotation + angle;
      // Wrapped a second time because the blend between the current rotation and the target must
      // also take the short way.
      b.rotation += Wrap180(target - b.rotation) * alpha;
      break;
    }
    case kSkTranslate: {
      if (key < 0) break;
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      // Keys are offsets from the setup pose: with setup 10, key 5, current 11 and alpha 0.5, x
      // moves from 11 halfway to 15, giving 13.
      b.x += (b.data->x + value(0) - b.x) * alpha;
      b.y += (b.data->y + value(1) - b.y) * alpha;
      break;
    }
    case kSkScale: {
      if (key < 0) break;
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      // Scale keys multiply the setup scale instead of adding to it, so a key of 1 means
      // unchanged.
      b.scaleX += (b.data->scaleX * value(0) - b.scaleX) * alpha;
      b.scaleY += (b.data->scaleY * value(1) - b.scaleY) * alpha;
      break;
    }
    case kSkShear: {
      if (key < 0) break;
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      b.shearX += (b.data->shearX + value(0) - b.shearX) * alpha;
      b.shearY += (b.data->shearY + value(1) - b.shearY) * alpha;
      break;
    }
    case kSkColourKeys: {
      if (key < 0) break;
      SkColour& c = s->slots[static_cast<size_t>(t.target)].colour;
      c.r += (value(0) - c.r) * alpha;
      c.g += (value(1) - c.g) * alpha;
      c.b += (value(2) - c.b) * alpha;
      c.a += (value(3) - c.a) * alpha;
      break;
    }
    case kSkAttachmentKeys: {
      // An attachment cannot be blended, so during a fade the switch happens once the new
      // animation has at least half the weight.
      if (key < 0 || alpha < 0.5f) break;
      SkSlot& slot = s->slots[static_cast<size_t>(t.target)];
      const size_t k = static_cast<size_t>(key);
      slot.attachment = t.hasName[k] != 0 ? s->GetAttachment(t.target, t.names[k]) : nullptr;
      break;
    }
    case kSkDrawOrderKeys: {
      if (alpha < 0.5f) break;
      // Before the first key, and at keys without offsets, the slots draw in setup order.
      const std::vector<int32_t>* order = key >= 0 ? &t.drawOrders[static_cast<size_t>(key)] : nullptr;
      // An order of any other length could miss slots or name ones that do not exist, so it counts
      // as the setup order.
      if (order != nullptr && order->size() == s->slots.size()) {
        s->drawOrder = *order;
      } else {
        s->drawOrder.resize(s->slots.size());
        for (size_t i = 0; i < s->drawOrder.size(); ++i) s->drawOrder[i] = static_cast<int32_t>(i);
      }
      break;
    }
    case kSkDeformKeys: {
      SkSlot& slot = s->slots[static_cast<size_t>(t.target)];
      const size_t n = static_cast<size_t>(t.stride);
      // The offsets fit the vertices of one particular attachment. When the slot shows another one
      // they are not applied.
      if (slot.attachment != t.attachment || n == 0) break;
      // Offsets left by another attachment are discarded, so the blend below starts from the
      // undeformed mesh.
      if (slot.deformFor != t.attachment || slot.deform.size() != n) {
        slot.deform.assign(n, 0.0f);
        slot.deformFor = t.attachment;
      }
      // Before the first key the mesh keeps its setup vertices.
      const float* from = key >= 0 ? t.values.data() + static_cast<size_t>(key) * n : nullptr;
      // Null when there is nothing to move towards. Before the first key both pointers are null,
      // so the offsets blend back to zero.
      const float* to = Moves(t, key) ? t.values.data() + static_cast<size_t>(key + 1) * n : nullptr;
      const float p = to != nullptr ? SkTimeline_Percent(t, key, time) : 0.0f;
      for (size_t i = 0; i < n; ++i) {
        const float a = from != nullptr ? from[i] : 0.0f;
        const float v = to != nullptr ? a + (to[i] - a) * p : a;
        slot.deform[i] += (v - slot.deform[i]) * alpha;
      }
      break;
    }
    case kSkIkKeys: {
      if (key < 0) break;
      SkIk& k = s->ik[static_cast<size_t>(t.target)];
      k.mix += (value(0) - k.mix) * alpha;
      // The direction is read straight from the key, not interpolated: halfway between -1 and 1
      // would be 0, which is no direction. It switches at half weight, like an attachment.
      if (alpha >= 0.5f) k.bendDirection = t.values[static_cast<size_t>(key) * 2 + 1] < 0 ? -1 : 1;
      break;
    }
    case kSkTransformKeys: {
      if (key < 0) break;
      SkTransform& c = s->transforms[static_cast<size_t>(t.target)];
      c.rotateMix += (value(0) - c.rotateMix) * alpha;
      c.translateMix += (value(1) - c.translateMix) * alpha;
      c.scaleMix += (value(2) - c.scaleMix) * alpha;
      c.shearMix += (value(3) - c.shearMix) * alpha;
      break;
    }
    case kSkPathPositionKeys:
    case kSkPathSpacingKeys: {
      if (key < 0) break;
      SkPath& p = s->paths[static_cast<size_t>(t.target)];
      float& v = t.kind == kSkPathPositionKeys ? p.position : p.spacing;
      v += (value(0) - v) * alpha;
      break;
    }
    case kSkPathMixKeys: {
      if (key < 0) break;
      SkPath& p = s->paths[static_cast<size_t>(t.target)];
      p.rotateMix += (value(0) - p.rotateMix) * alpha;
      p.translateMix += (value(1) - p.translateMix) * alpha;
      break;
    }
    // Events do not alter the skeleton; SkAnimation_Apply collects them itself.
    case kSkEventKeys:
      break;
  }
}

// Whether two timelines key the same thing of the skeleton.
bool SameTarget(const SkTimeline& a, const SkTimeline& b) {
  if (a.kind != b.kind) return false;
  // The draw order belongs to the whole skeleton, so target plays no part. Deform keys must also
  // agree on the attachment, since one slot can have deform timelines for several.
  if (a.kind == kSkDrawOrderKeys) return true;
  return a.target == b.target && (a.kind != kSkDeformKeys || a.attachment == b.attachment);
}

bool Keys(const SkAnimation* animation, const SkTimeline& t) {
  if (animation == nullptr) return false;
  for (const SkTimeline& k : animation->timelines)
    if (SameTarget(k, t)) return true;
  return false;
}

// Puts what the timeline keys back to its setup value.
void ToSetup(const SkTimeline& t, SkSkeleton* s) {
  const size_t target = static_cast<size_t>(t.target);
  switch (t.kind) {
    case kSkRotate:
      s->bones[target].rotation = s->bones[target].data->rotation;
      break;
    case kSkTranslate:
      s->bones[target].x = s->bones[target].data->x;
      s->bones[target].y = s->bones[target].data->y;
      break;
    case kSkScale:
      s->bones[target].scaleX = s->bones[target].data->scaleX;
      s->bones[target].scaleY = s->bones[target].data->scaleY;
      break;
    case kSkShear:
      s->bones[target].shearX = s->bones[target].data->shearX;
      s->bones[target].shearY = s->bones[target].data->shearY;
      break;
    case kSkColourKeys:
      s->slots[target].colour = s->slots[target].data->colour;
      break;
    case kSkAttachmentKeys: {
      SkSlot& slot = s->slots[target];
      slot.attachment = slot.data->attachment.empty() ? nullptr : s->GetAttachment(t.target, slot.data->attachment);
      break;
    }
    case kSkDeformKeys:
      // Offsets that belong to another attachment are left alone, because this timeline did not
      // write them.
      if (s->slots[target].deformFor == t.attachment) {
        s->slots[target].deform.clear();
        s->slots[target].deformFor = nullptr;
      }
      break;
    case kSkDrawOrderKeys:
      s->drawOrder.resize(s->slots.size());
      for (size_t i = 0; i < s->drawOrder.size(); ++i) s->drawOrder[i] = static_cast<int32_t>(i);
      break;
    case kSkIkKeys:
      s->ik[target].mix = s->ik[target].data->mix;
      s->ik[target].bendDirection = s->ik[target].data->bendDirection;
      break;
    case kSkTransformKeys: {
      SkTransform& c = s->transforms[target];
      c.rotateMix = c.data->rotateMix;
      c.translateMix = c.data->translateMix;
      c.scaleMix = c.data->scaleMix;
      c.shearMix = c.data->shearMix;
      break;
    }
    case kSkPathPositionKeys:
      s->paths[target].position = s->paths[target].data->position;
      break;
    case kSkPathSpacingKeys:
      s->paths[target].spacing = s->paths[target].data->spacing;
      break;
    case kSkPathMixKeys:
      s->paths[target].rotateMix = s->paths[target].data->rotateMix;
      s->paths[target].translateMix = s->paths[target].data->translateMix;
      break;
    case kSkEventKeys:
      break;
  }
}

// Events with a time in (from, to] of one pass through the animation.
void EventsBetween(const SkTimeline& t, float from, float to, std::vector<const SkEvent*>* out) {
  // Leaving out the start keeps consecutive applies from firing an event twice: one at 0.5 falls
  // in (0.4, 0.5] but not in the following (0.5, 0.6].
  for (const SkEvent& e : t.events)
    if (e.time > from && e.time <= to) out->push_back(&e);
}

}  // namespace

float Sk_BezierY(float cx1, float cy1, float cx2, float cy2, float x) {
  // The x controls are clamped because SolveS needs a curve that never turns back in x. The y
  // controls are left free, so the result may overshoot 0 .. 1.
  return Cubic(0, cy1, cy2, 1, SolveS(Clamp01(cx1), Clamp01(cx2), Clamp01(x)));
}

// Gives the last key at or before time, or -1 before the first; times must be in ascending order.
// With keys at 0, 1 and 2, time 0.5 gives 0, time 1 gives 1 and time 9 gives 2.
int32_t SkTimeline_KeyAt(const SkTimeline& t, float time) {
  const auto it = std::upper_bound(t.times.begin(), t.times.end(), time);
  return static_cast<int32_t>(it - t.times.begin()) - 1;
}

float SkTimeline_Percent(const SkTimeline& t, int32_t key, float time) {
  if (!Moves(t, key)) return 0;
  const float x = TimeFraction(t, key, time);
  const uint8_t curve = t.curve[static_cast<size_t>(key)];
  if (curve == kSkLinear) return x;
  const float* c = &t.bezier[t.bezierAt[static_cast<size_t>(key)]];
  if (curve == kSkBezier) return Sk_BezierY(c[0], c[1], c[2], c[3], x);
  // Absolute: control times in seconds; the fraction of the first value's change.
  const float t0 = t.times[static_cast<size_t>(key)], dt = t.times[static_cast<size_t>(key + 1)] - t0;
  if (!(dt > 0)) return 0;
  // Control times are rescaled to the span between the two keys, so the same solver serves both
  // curve forms.
  const float sol = SolveS(Clamp01((c[0] - t0) / dt), Clamp01((c[2] - t0) / dt), x);
  // Deform curves already hold their y controls as fractions, so no division by a value range is
  // needed.
  if (t.kind == kSkDeformKeys) return Cubic(0, c[1], c[3], 1, sol);
  const float v0 = t.values[static_cast<size_t>(key) * static_cast<size_t>(t.stride)];
  const float v1 = t.values[static_cast<size_t>(key + 1) * static_cast<size_t>(t.stride)];
  // Turns the curve's value back into a fraction: from 10 to 30, a curve value of 15 gives 0.25.
  // Equal keys would divide by zero, so the plain time fraction stands in.
  return v1 != v0 ? (Cubic(v0, c[1], c[3], v1, sol) - v0) / (v1 - v0) : x;
}

// The key must be 0 or more, as a negative one would become a huge index; ApplyTimeline checks
// this before it asks for a value. k selects one of the stride values stored per key.
float SkTimeline_Value(const SkTimeline& t, int32_t key, float time, int32_t k) {
  const size_t stride = static_cast<size_t>(t.stride);
  const float a = t.values[static_cast<size_t>(key) * stride + static_cast<size_t>(k)];
  if (!Moves(t, key)) return a;
  const float b = t.values[static_cast<size_t>(key + 1) * stride + static_cast<size_t>(k)];
  if (t.curve[static_cast<size_t>(key)] != kSkBezierAbsolute || t.kind == kSkDeformKeys)
    return a + (b - a) * SkTimeline_Percent(t, key, time);
  // Each value follows its own curve through (time, value) control points.
  const float* c = &t.bezier[t.bezierAt[static_cast<size_t>(key)] + 4 * static_cast<size_t>(k)];
  const float t0 = t.times[static_cast<size_t>(key)], dt = t.times[static_cast<size_t>(key + 1)] - t0;
  if (!(dt > 0)) return a;
  const float sol = SolveS(Clamp01((c[0] - t0) / dt), Clamp01((c[2] - t0) / dt), TimeFraction(t, key, time));
  return Cubic(a, c[1], c[3], b, sol);
}

void SkAnimation_Apply(const SkAnimation& a, SkSkeleton* s, float lastTime, float time, bool loop, float alpha,
                       std::vector<const SkEvent*>* events) {
  const float duration = a.duration;
  float at = time;
  if (loop && duration > 0) {
    // fmod keeps the sign of its input, hence the correction below: with a duration of 2, time 5
    // plays at 1 and time -0.5 at 1.5.
    at = std::fmod(time, duration);
    if (at < 0) at += duration;
  } else if (at > duration) {
    at = duration;
  }
  for (const SkTimeline& t : a.timelines) {
    if (t.kind != kSkEventKeys) {
      ApplyTimeline(t, s, at, alpha);
      continue;
    }
    // Events are skipped when nobody collects them, as for an animation being faded out, and when
    // time has run backwards.
    if (events == nullptr || time < lastTime) continue;
    // A first apply (lastTime below 0) includes keys at time 0.
    const float from = lastTime < 0 ? -1.0f : lastTime;
    if (!loop || duration <= 0) {
      // Capping at the duration makes an event on the last moment fire once: with duration 2,
      // going from 1.9 to 2.3 includes it, and the next interval starts beyond it.
      EventsBetween(t, from, std::min(time, duration), events);
      continue;
    }
    // Each pass of the loop between the two times; a huge jump fires at most a few passes.
    const float firstPass = std::floor(std::max(from, 0.0f) / duration);
    // With duration 1, going from 0.8 to 2.3 covers passes 0, 1 and 2, with the intervals (0.8,
    // 1], (-1, 1] and (-1, 0.3].
    const float lastPass = std::floor(time / duration);
    const float start = std::max(firstPass, lastPass - 16);
    // Counted, not stepped: from 2^24 passes on, adding one no longer changes a float.
    for (int32_t k = 0; k <= 16; ++k) {
      const float pass = start + static_cast<float>(k);
      // The second test stops when adding k no longer yields a new float, which would otherwise
      // deliver the same pass again.
      if (!(pass <= lastPass) || (k > 0 && pass == start + static_cast<float>(k - 1))) break;
      const float base = pass * duration;
      // Only the first pass begins partway through. Later ones start at -1 so that an event at
      // time 0 is included.
      const float lo = pass == firstPass ? from - base : -1.0f;
      EventsBetween(t, lo, std::min(time - base, duration), events);
    }
  }
}

bool SkStateData::SetMix(const char* from, const char* to, float duration) {
  if (data == nullptr || from == nullptr || to == nullptr) return false;
  const SkAnimation* a = data->FindAnimation(from);
  const SkAnimation* b = data->FindAnimation(to);
  if (a == nullptr || b == nullptr) return false;
  // The pair is ordered: a mix set from one animation to another does not cover the way back.
  // Setting a pair again replaces its duration.
  mixes[{a, b}] = duration;
  return true;
}

float SkStateData::GetMix(const SkAnimation* from, const SkAnimation* to) const {
  const auto it = mixes.find({from, to});
  return it != mixes.end() ? it->second : defaultMix;
}

// The track owns the returned entry. The pointer stops being valid when the entry is cleared, or
// when it has been replaced and any fade from it is over.
SkTrackEntry* SkAnimState::SetAnimation(int32_t track, SkAnimation* animation, bool loop) {
  if (track < 0 || track > 1000 || animation == nullptr) return nullptr;
  if (tracks.size() <= static_cast<size_t>(track)) tracks.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_unique<SkTrackEntry>();
  entry->trackIndex = track;
  entry->animation = animation;
  entry->loop = loop;
  std::unique_ptr<SkTrackEntry>& slot = tracks[static_cast<size_t>(track)];
  if (slot != nullptr) {
    // The list of animations whose traces are still on the skeleton passes to the new entry, and
    // the outgoing ones join it if they were ever applied. Apply later uses it to restore what
    // nothing keys any more.
    entry->replaced = std::move(slot->replaced);
    for (const SkTrackEntry* e : {slot.get(), slot->mixingFrom.get()})
      if (e != nullptr && e->applied && std::find(entry->replaced.begin(), entry->replaced.end(), e->animation) ==
                                                   entry->replaced.end())
        entry->replaced.push_back(e->animation);
  }
  if (slot != nullptr && data != nullptr) {
    entry->mixDuration = data->GetMix(slot->animation, animation);
    if (entry->mixDuration > 0) {
      // The older fading animation is dropped here, but if it was applied its name is already in
      // the replaced list, so its traces are still cleaned up.
      slot->mixingFrom.reset();  // fade from one animation at most
      entry->mixingFrom = std::move(slot);
    }
  }
  slot = std::move(entry);
  return slot.get();
}

SkTrackEntry* SkAnimState::GetCurrent(int32_t track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks.size()) return nullptr;
  return tracks[static_cast<size_t>(track)].get();
}

// The skeleton is not touched: values the animation left there stay until something else sets
// them.
void SkAnimState::ClearTrack(int32_t track) {
  if (track >= 0 && static_cast<size_t>(track) < tracks.size()) tracks[static_cast<size_t>(track)].reset();
}

// Advances clocks only; bones change in Apply. The outgoing animation keeps running during a fade,
// and the fade ends once its duration is reached or when a negative delta takes its time below
// zero.
void SkAnimState::Update(float delta) {
  for (auto& entry : tracks) {
    if (entry == nullptr) continue;
    entry->trackTime += delta;
    if (SkTrackEntry* from = entry->mixingFrom.get()) {
      from->trackTime += delta;
      entry->mixTime += delta;
      if (entry->mixTime >= entry->mixDuration || entry->mixTime < 0) entry->mixingFrom.reset();
    }
  }
}

void SkAnimState::Apply(SkSkeleton* skeleton) {
  std::vector<const SkEvent*> events;
  for (size_t i = 0; i < tracks.size(); ++i) {
    SkTrackEntry* entry = tracks[i].get();
    if (entry == nullptr || entry->animation == nullptr) continue;
    float alpha = 1;
    if (SkTrackEntry* from = entry->mixingFrom.get()) {
      // The outgoing animation goes on first at full weight and without events, then the new one
      // is laid over it. With a mix time of 0.1 out of 0.4, the new one gets alpha 0.25.
      SkAnimation_Apply(*from->animation, skeleton, from->lastTime, from->trackTime, from->loop, 1, nullptr);
      from->lastTime = from->trackTime;
      from->applied = true;
      alpha = entry->mixDuration > 0 ? std::min(1.0f, entry->mixTime / entry->mixDuration) : 1.0f;
    }
    // Waits until the fade is over, as the old animation still drives its properties until then.
    // Restoring comes before the new animation is applied, so the new keys land on top.
    if (!entry->replaced.empty() && entry->mixingFrom == nullptr) {
      // Lower tracks have posed this apply already: what they key stays theirs.
      for (const SkAnimation* old : entry->replaced) {
        if (old == entry->animation) continue;  // set again: it keys all it keyed
        for (const SkTimeline& t : old->timelines) {
          bool kept = Keys(entry->animation, t);
          // Only lower tracks need checking. Higher ones are applied later in this loop and write
          // over whatever is restored here.
          for (size_t j = 0; j < i && !kept; ++j)
            kept = tracks[j] != nullptr && (Keys(tracks[j]->animation, t) ||
                                            (tracks[j]->mixingFrom != nullptr && Keys(tracks[j]->mixingFrom->animation, t)));
          if (!kept) ToSetup(t, skeleton);
        }
      }
      entry->replaced.clear();
    }
    events.clear();
    SkAnimation_Apply(*entry->animation, skeleton, entry->lastTime, entry->trackTime, entry->loop, alpha, &events);
    // The entry is brought up to date before the listener runs, since a listener may replace or
    // clear this track. The event loop below no longer touches entry for that reason.
    entry->lastTime = entry->trackTime;
    entry->applied = true;
    // Events point into the setup data. A listener that clears itself (the skeleton was dropped,
    // or its data freed) ends the apply: nothing of the data may be touched after it.
    for (const SkEvent* e : events) {
      if (listener == nullptr) return;
      listener(this, kSkEventKeyframe, static_cast<int32_t>(i), e);
      if (listener == nullptr) return;
    }
  }
}
