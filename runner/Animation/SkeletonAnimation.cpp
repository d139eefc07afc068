// Timelines applied to a skeleton, and the animation state: tracks that loop, cross-fade from the
// animation they replace, and hand keyframe events to their listener.
#include <algorithm>
#include <cmath>

#include "runner/Animation/SkeletonRuntime.h"

namespace {

// The key at or before time (-1 before the first key) and the blend towards the next one.
int32_t KeyAt(const SkTimeline& t, float time, float* fraction) {
  const auto it = std::upper_bound(t.times.begin(), t.times.end(), time);
  const int32_t key = static_cast<int32_t>(it - t.times.begin()) - 1;
  *fraction = 0;
  if (key < 0 || static_cast<size_t>(key + 1) >= t.times.size() || t.stepped[static_cast<size_t>(key)] != 0) return key;
  const float t0 = t.times[static_cast<size_t>(key)], t1 = t.times[static_cast<size_t>(key + 1)];
  *fraction = t1 > t0 ? (time - t0) / (t1 - t0) : 0;
  return key;
}

float Value(const SkTimeline& t, int32_t key, float fraction, int stride, int k) {
  const float a = t.values[static_cast<size_t>(key * stride + k)];
  if (fraction == 0) return a;
  const float b = t.values[static_cast<size_t>((key + 1) * stride + k)];
  return a + (b - a) * fraction;
}

float Wrap180(float degrees) { return degrees - std::ceil(degrees / 360.0f - 0.5f) * 360.0f; }

void ApplyTimeline(const SkTimeline& t, SkSkeleton* s, float time, float alpha) {
  if (t.times.empty()) return;
  float f = 0;
  const int32_t key = KeyAt(t, time, &f);
  if (key < 0) return;
  switch (t.kind) {
    case kSkRotate: {
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      float angle = Value(t, key, f, 1, 0);
      if (f != 0) {
        // Keys turn the short way round.
        const float a = t.values[static_cast<size_t>(key)], next = t.values[static_cast<size_t>(key + 1)];
        angle = a + Wrap180(next - a) * f;
      }
      const float target = b.data->rotation + angle;
      b.rotation += Wrap180(target - b.rotation) * alpha;
      break;
    }
    case kSkTranslate: {
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      b.x += (b.data->x + Value(t, key, f, 2, 0) - b.x) * alpha;
      b.y += (b.data->y + Value(t, key, f, 2, 1) - b.y) * alpha;
      break;
    }
    case kSkScale: {
      SkBone& b = s->bones[static_cast<size_t>(t.target)];
      b.scaleX += (b.data->scaleX * Value(t, key, f, 2, 0) - b.scaleX) * alpha;
      b.scaleY += (b.data->scaleY * Value(t, key, f, 2, 1) - b.scaleY) * alpha;
      break;
    }
    case kSkColourKeys: {
      SkColour& c = s->slots[static_cast<size_t>(t.target)].colour;
      c.r += (Value(t, key, f, 4, 0) - c.r) * alpha;
      c.g += (Value(t, key, f, 4, 1) - c.g) * alpha;
      c.b += (Value(t, key, f, 4, 2) - c.b) * alpha;
      c.a += (Value(t, key, f, 4, 3) - c.a) * alpha;
      break;
    }
    case kSkAttachmentKeys: {
      if (alpha < 0.5f) break;
      SkSlot& slot = s->slots[static_cast<size_t>(t.target)];
      const size_t k = static_cast<size_t>(key);
      slot.attachment = t.hasName[k] != 0 ? s->GetAttachment(t.target, t.names[k]) : nullptr;
      break;
    }
    case kSkEventKeys:
      break;
  }
}

// Events with a time in (from, to] of one pass through the animation.
void EventsBetween(const SkTimeline& t, float from, float to, std::vector<const SkEvent*>* out) {
  for (const SkEvent& e : t.events)
    if (e.time > from && e.time <= to) out->push_back(&e);
}

}  // namespace

void SkAnimation_Apply(const SkAnimation& a, SkSkeleton* s, float lastTime, float time, bool loop, float alpha,
                       std::vector<const SkEvent*>* events) {
  const float duration = a.duration;
  float at = time;
  if (loop && duration > 0) {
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
    if (events == nullptr || time < lastTime) continue;
    // A first apply (lastTime below 0) includes keys at time 0.
    const float from = lastTime < 0 ? -1.0f : lastTime;
    if (!loop || duration <= 0) {
      EventsBetween(t, from, std::min(time, duration), events);
      continue;
    }
    // Each pass of the loop between the two times; a huge jump fires at most a few passes.
    const float firstPass = std::floor(std::max(from, 0.0f) / duration);
    const float lastPass = std::floor(time / duration);
    const float start = std::max(firstPass, lastPass - 16);
    for (float pass = start; pass <= lastPass; pass += 1) {
      const float base = pass * duration;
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
  mixes[{a, b}] = duration;
  return true;
}

float SkStateData::GetMix(const SkAnimation* from, const SkAnimation* to) const {
  const auto it = mixes.find({from, to});
  return it != mixes.end() ? it->second : defaultMix;
}

SkTrackEntry* SkAnimState::SetAnimation(int32_t track, SkAnimation* animation, bool loop) {
  if (track < 0 || track > 1000 || animation == nullptr) return nullptr;
  if (tracks.size() <= static_cast<size_t>(track)) tracks.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_unique<SkTrackEntry>();
  entry->trackIndex = track;
  entry->animation = animation;
  entry->loop = loop;
  std::unique_ptr<SkTrackEntry>& slot = tracks[static_cast<size_t>(track)];
  if (slot != nullptr && data != nullptr) {
    entry->mixDuration = data->GetMix(slot->animation, animation);
    if (entry->mixDuration > 0) {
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

void SkAnimState::ClearTrack(int32_t track) {
  if (track >= 0 && static_cast<size_t>(track) < tracks.size()) tracks[static_cast<size_t>(track)].reset();
}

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
      SkAnimation_Apply(*from->animation, skeleton, from->lastTime, from->trackTime, from->loop, 1, nullptr);
      from->lastTime = from->trackTime;
      alpha = entry->mixDuration > 0 ? std::min(1.0f, entry->mixTime / entry->mixDuration) : 1.0f;
    }
    events.clear();
    SkAnimation_Apply(*entry->animation, skeleton, entry->lastTime, entry->trackTime, entry->loop, alpha, &events);
    entry->lastTime = entry->trackTime;
    // Events point into the setup data, which outlives any change the listener makes.
    for (const SkEvent* e : events)
      if (listener != nullptr) listener(this, kSkEventKeyframe, static_cast<int32_t>(i), e);
  }
}
