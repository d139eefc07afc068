#!/usr/bin/env python3
"""Reference model of the runner's software mixer, written from the mixer's documented
formulas (not from its C++), and the table of mixing cases it computes expected samples for.

Every float operation is rounded to single precision, as the mixer works in 32-bit floats.
Writes MixerExpected.inc beside this script:

    python3 tests/runner/Sound/mixer_reference.py            # --check: only compare

The C++ test (Mixing_test.cpp) runs the same operations through the real mixer on a manual
device and compares every sample exactly.
"""
import math
import os
import random
import struct
import sys

# ---------------------------------------------------------------------------------------------
# Single precision helpers


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def fadd(a, b):
    return f32(a + b)


def fsub(a, b):
    return f32(a - b)


def fmul(a, b):
    return f32(a * b)


def fdiv(a, b):
    return f32(a / b)


def fdot(a, b):
    return fadd(fadd(fmul(a[0], b[0]), fmul(a[1], b[1])), fmul(a[2], b[2]))


def fnorm(v):
    length = f32(math.sqrt(fdot(v, v)))
    if length > 0:
        return [fdiv(c, length) for c in v]
    return list(v)


def fcross(a, b):
    return [fsub(fmul(a[1], b[2]), fmul(a[2], b[1])),
            fsub(fmul(a[2], b[0]), fmul(a[0], b[2])),
            fsub(fmul(a[0], b[1]), fmul(a[1], b[0]))]


# ---------------------------------------------------------------------------------------------
# Constants

MONO8, MONO16, STEREO8, STEREO16 = 0x1100, 0x1101, 0x1102, 0x1103
MONOF, STEREOF, MONOD = 0x10010, 0x10011, 0x10012
QUAD16, CH51_16, CH61_16, CH71_16 = 0x1205, 0x120B, 0x120E, 0x1211
FORMATS = {MONO8: (1, 1), MONO16: (1, 2), STEREO8: (2, 1), STEREO16: (2, 2), MONOF: (1, 4), STEREOF: (2, 4),
           MONOD: (1, 8), QUAD16: (4, 2), CH51_16: (6, 2), CH61_16: (7, 2), CH71_16: (8, 2)}

AL_POSITION, AL_VELOCITY, AL_DIRECTION = 0x1004, 0x1006, 0x1005
AL_PITCH, AL_GAIN, AL_LOOPING = 0x1003, 0x100A, 0x1007
AL_MIN_GAIN, AL_MAX_GAIN = 0x100D, 0x100E
AL_REFERENCE_DISTANCE, AL_ROLLOFF_FACTOR, AL_MAX_DISTANCE = 0x1020, 0x1021, 0x1023
AL_CONE_INNER_ANGLE, AL_CONE_OUTER_ANGLE, AL_CONE_OUTER_GAIN = 0x1001, 0x1002, 0x1022
AL_SOURCE_RELATIVE, AL_DISTANCE_MODEL, AL_DIRECT_CHANNELS = 0x202, 0xD000, 0xE000
AL_PLAYING, AL_STOPPED, AL_INITIAL = 0x1012, 0x1014, 0x1011
FLT_MAX = 3.4028234663852886e38

# ---------------------------------------------------------------------------------------------
# Panning table: speakers 0 FL, 1 FR, 2 FC, 3 LFE, 4 BL, 5 BR, 6 BC, 7 SL, 8 SR

LAYOUTS = {
    1: ([2], [(2, 0)]),
    2: ([0, 1], [(0, -90), (1, 90)]),
    4: ([4, 0, 1, 5], [(4, -135), (0, -45), (1, 45), (5, 135)]),
    6: ([0, 1, 2, 3, 4, 5], [(4, -110), (0, -30), (2, 0), (1, 30), (5, 110)]),
    7: ([0, 1, 2, 3, 7, 8, 6], [(7, -90), (0, -30), (2, 0), (1, 30), (8, 90), (6, 180)]),
    8: ([0, 1, 2, 3, 7, 8, 4, 5], [(4, -150), (7, -90), (0, -30), (2, 0), (1, 30), (8, 90), (5, 150)]),
}


def lut_angle(pos):
    q = 128.0
    p = float(pos)
    if p < q:
        return math.atan(p / (q - p))
    if p < 2 * q:
        return math.pi / 2 + math.atan((p - q) / (2 * q - p))
    if p < 3 * q:
        return math.atan((p - 2 * q) / (3 * q - p)) - math.pi
    return math.atan((p - 3 * q) / (4 * q - p)) - math.pi / 2


def panning_table(channels):
    order, panned = LAYOUTS[channels]
    speakers = [s for s, _ in panned]
    angles = [deg * (math.pi / 180.0) for _, deg in panned]
    n = len(panned)
    table = []
    for row in range(512):
        entry = [0.0] * 9
        if n == 1:
            entry[speakers[0]] = 1.0
        else:
            theta = lut_angle(row)
            for k in range(n - 1):
                if angles[k] <= theta < angles[k + 1]:
                    alpha = (math.pi / 2) * (theta - angles[k]) / (angles[k + 1] - angles[k])
                    entry[speakers[k]] = f32(math.cos(alpha))
                    entry[speakers[k + 1]] = f32(math.sin(alpha))
                    break
            else:
                if theta < angles[0]:
                    theta += 2 * math.pi
                alpha = (math.pi / 2) * (theta - angles[n - 1]) / (2 * math.pi + angles[0] - angles[n - 1])
                entry[speakers[n - 1]] = f32(math.cos(alpha))
                entry[speakers[0]] = f32(math.sin(alpha))
        table.append(entry)
    return order, table


# ---------------------------------------------------------------------------------------------
# Records


class Buffer:
    def __init__(self, ident):
        self.id = ident
        self.format = 0
        self.channels = 0
        self.bytes = 0
        self.rate = 0
        self.samples = []  # raw stored values, interleaved
        self.length = 0
        self.queue_next = None
        self.queue_owner = None

    def value(self, frame, channel):
        raw = self.samples[frame * self.channels + channel]
        if self.bytes == 1:
            return fdiv(float(raw - 128), 128.0)
        if self.bytes == 2:
            return fdiv(float(raw), 32768.0)
        return f32(raw)


class Source:
    def __init__(self, ident):
        self.id = ident
        self.state = AL_INITIAL
        self.buffer = None
        self.queue = []
        self.queued = 0
        self.processed = 0
        self.just_started = False
        self.prev = [0.0] * 10
        self.start_time = 0
        self.mix_offset = 0
        self.pitch = 1.0
        self.applied_gain = 1.0
        self.gain = 1.0
        self.cone_outer_gain = 0.0
        self.min_gain = 0.0
        self.max_gain = 1.0
        self.cone_inner = 360.0
        self.cone_outer = 360.0
        self.ref = 1.0
        self.max_dist = FLT_MAX
        self.rolloff = 1.0
        self.position = [0.0, 0.0, 0.0]
        self.velocity = [0.0, 0.0, 0.0]
        self.direction = [0.0, 0.0, 0.0]
        self.relative = False
        self.looping = False
        self.model = 0xD002
        self.index = 0
        self.fraction = 0
        self.doppler = 1.0
        self.direct = False
        self.pitch_factor = 1.0


class Mixer:
    def __init__(self, fmt, rate):
        self.channels, self.bytes = FORMATS[fmt]
        self.rate = rate
        self.order, self.table = panning_table(self.channels)
        self.listener_pos = [0.0, 0.0, 0.0]
        self.listener_vel = [0.0, 0.0, 0.0]
        self.listener_at = [0.0, 0.0, -1.0]
        self.listener_up = [0.0, 1.0, 0.0]
        self.listener_gain = 1.0
        self.buffers = {}
        self.sources = {}
        self.clock = 0
        self.tick_time = 0
        self.last_pass = 0
        self.output = []

    # -- per-source gains -------------------------------------------------------------------
    def attenuation(self, s, d):
        r, m, f = s.ref, s.max_dist, s.rolloff

        def inverse(d):
            den = fadd(fmul(fsub(d, r), f), r)
            return fdiv(r, den) if r > 0 and den > 0 else 1.0

        def linear(d):
            d = min(d, m)
            if m == r:
                return 1.0
            return fsub(1.0, fdiv(fmul(fsub(d, r), f), fsub(m, r)))

        def exponent(d):
            return f32(math.pow(fdiv(d, r), -f)) if d > 0 and r > 0 else 1.0

        clamped = min(max(d, r), m)
        model = s.model
        if model == 0xD001:
            return inverse(d)
        if model == 0xD002:
            return 1.0 if r > m else inverse(clamped)
        if model == 0xD003:
            return linear(d)
        if model == 0xD004:
            return 1.0 if r > m else linear(clamped)
        if model == 0xD005:
            return exponent(d)
        if model == 0xD006:
            return 1.0 if r > m else exponent(clamped)
        return 1.0

    def params(self, s, gain):
        pos, dirn, vel = list(s.position), list(s.direction), list(s.velocity)
        lvel = [0.0, 0.0, 0.0]
        if not s.relative:
            at, up = fnorm(self.listener_at), fnorm(self.listener_up)
            right = fnorm(fcross(at, up))
            pos = [fsub(pos[i], self.listener_pos[i]) for i in range(3)]
            lvel = list(self.listener_vel)

            def to_listener(v):
                return [fdot(v, right), fdot(v, up), -fdot(v, at)]
            pos, dirn, vel, lvel = to_listener(pos), to_listener(dirn), to_listener(vel), to_listener(lvel)
        d = f32(math.sqrt(fdot(pos, pos)))
        to_l = fnorm([-pos[0], -pos[1], -pos[2]])
        dirn = fnorm(dirn)
        angle = 90.0
        if fdot(dirn, dirn) > 0:
            c = min(max(fdot(dirn, to_l), -1.0), 1.0)
            angle = f32(math.acos(c) * (180.0 / math.pi))
        if s.cone_inner <= angle <= s.cone_outer:
            cone = 1.0
            if s.cone_outer > s.cone_inner:
                cone = fadd(1.0, fmul(fdiv(fsub(angle, s.cone_inner), fsub(s.cone_outer, s.cone_inner)),
                                      fsub(s.cone_outer_gain, 1.0)))
        elif angle > s.cone_outer:
            cone = s.cone_outer_gain
        else:
            cone = 1.0
        g = fmul(fmul(self.attenuation(s, d), gain), cone)
        g = min(g, s.max_gain)
        g = max(g, s.min_gain)
        g = fmul(g, self.listener_gain)
        gains = [0.0] * 10
        if s.direct:
            for i in range(self.channels):
                gains[i] = g
            gains[9] = 1.0
            return gains
        df = fmul(s.doppler, 1.0)
        pf = 1.0
        if df != 0:
            ss = fmul(f32(343.3), 1.0)
            limit = fdiv(ss, df)

            def clampv(v):
                if v >= limit:
                    return fsub(limit, 1.0)
                if v <= -limit:
                    return fsub(1.0, limit)
                return v
            vss = clampv(fdot(to_l, vel))
            vls = clampv(fdot(to_l, lvel))
            pf = fdiv(fsub(ss, fmul(df, vls)), fsub(ss, fmul(df, vss)))
        gains[9] = pf
        length = max(d, s.ref)
        if length > 0:
            pos = [fdiv(c, length) for c in pos]
        side, front = pos[0], -pos[2]
        total = fadd(abs(front), abs(side))
        row = 0
        if total != 0:
            row = int(math.floor(fadd(fdiv(fmul(128.0, abs(side)), total), 0.5)))
        if front < 0:
            row = 256 - row
        if side < 0:
            row = 512 - row
        row %= 512
        w = f32(math.sqrt(fadd(fmul(pos[0], pos[0]), fmul(pos[2], pos[2]))))
        ambient = fdiv(fsub(1.0, w), f32(math.sqrt(float(self.channels))))
        for i in range(self.channels):
            spk = self.order[i]
            if spk == 3:
                gains[i] = g
            else:
                gains[i] = fmul(fadd(fmul(self.table[row][spk], w), ambient), g)
        return gains

    # -- resampling ---------------------------------------------------------------------------
    def step(self, s, b):
        v = fmul(fdiv(fmul(fmul(s.pitch_factor, s.pitch), float(b.rate)), float(self.rate)), 16384.0)
        return int(v) if v > 0 else 0

    def settle(self, s, b, index):
        while index >= b.length:
            if s.looping and b.length > 0:
                return b, index % b.length
            nxt = b.queue_next if b.queue_owner is s else None
            if nxt is None or nxt.channels != b.channels or nxt.bytes != b.bytes:
                return None, index
            index -= b.length
            b = nxt
        return b, index

    def resample(self, s, b, frames):
        out = []
        step = self.step(s, b)
        index, fraction = s.index, s.fraction
        b, index = self.settle(s, b, index)
        if b is None:
            return out, 0
        for k in range(frames):
            i1 = index
            if index + 1 < b.length:
                i1 = index + 1
            elif s.looping:
                i1 = index + 1 - b.length
            t = fdiv(float(fraction), 16384.0)
            for c in range(b.channels):
                v0, v1 = b.value(index, c), b.value(i1, c)
                out.append(fadd(fmul(fsub(1.0, t), v0), fmul(t, v1)))
            fraction += step
            index += fraction >> 14
            fraction &= 16383
            b, index = self.settle(s, b, index)
            if b is None:
                return out, k
        return out, frames

    # -- one block ------------------------------------------------------------------------------
    def stereo_share(self, c, j):
        n = self.channels
        if n == 1:
            return 0.5 if j == 0 else 0.0
        if n == 2:
            return 1.0 if j == c else 0.0
        if n == 4:
            return 1.0 if j in (c, c + 2) else 0.0
        if n == 6:
            return 1.0 if j in (c, c + 4) else (0.5 if j in (2, 3) else 0.0)
        if n == 8:
            return 1.0 if j in (c, c + 4, c + 6) else (0.5 if j in (2, 3) else 0.0)
        return 0.0

    def mix_with_ramp(self, acc, src_channels, scratch, prev, target, ramp, offset, frames):
        n = self.channels
        for c in range(src_channels):
            for j in range(n):
                h = 1.0 if src_channels == 1 else self.stereo_share(c, j)
                g0, g1 = fmul(prev[j], h), fmul(target[j], h)
                step = fdiv(fsub(g1, g0), float(ramp)) if ramp > 0 else 0.0
                g = g0
                k = 0
                if abs(step) > 2.0 ** -23:
                    while k < min(frames, ramp):
                        idx = (offset + k) * n + j
                        acc[idx] = fadd(acc[idx], fmul(scratch[k * src_channels + c], g))
                        g = fadd(g, step)
                        k += 1
                if abs(g) > f32(0.001):
                    while k < frames:
                        idx = (offset + k) * n + j
                        acc[idx] = fadd(acc[idx], fmul(scratch[k * src_channels + c], g))
                        k += 1

    def render(self, frames):
        acc = [0.0] * (frames * self.channels)
        playing = [s for s in sorted(self.sources.values(), key=lambda s: s.order)
                   if s.state == AL_PLAYING and s.buffer is not None]
        for s in playing:
            b = s.buffer
            offset = 0
            if s.index == 0 and self.last_pass != 0:
                o = (s.start_time - self.last_pass) * b.rate // 1000000 if s.start_time >= self.last_pass else -1
                if 0 < o < frames:
                    offset = o
            s.mix_offset = frames - offset if offset > 0 else 0
            covered = frames - offset
            started = s.just_started
            if started:
                s.applied_gain = s.gain
                s.prev = self.params(s, s.gain)
                s.just_started = False
            target = self.params(s, s.gain)
            if b.bytes not in (1, 2, 4) or b.channels not in (1, 2):
                self.console.append('no mixing function for %d source channels %d source bytes\n'
                                    % (b.channels, b.bytes))
                continue
            s.pitch_factor = target[9]
            scratch, produced = self.resample(s, b, covered)
            self.mix_with_ramp(acc, b.channels, scratch, s.prev, target, 0 if started else covered, offset,
                               min(produced, covered))
            s.prev = target
            s.applied_gain = s.gain
        for v in acc:
            if self.bytes == 2:
                x = fmul(v, 32768.0)
                x = min(max(x, -32768.0), 32767.0)
                self.output.append(int(x))
            else:
                self.output.append(v)
        self.last_pass = self.clock
        # advance
        for s in sorted(self.sources.values(), key=lambda s: s.order):
            b = s.buffer
            if s.state != AL_PLAYING or b is None:
                continue
            n = s.mix_offset if s.mix_offset > 0 else frames
            fraction = s.fraction + n * self.step(s, b)
            index = s.index + (fraction >> 14)
            s.fraction = fraction & 16383
            while index >= b.length:
                if s.looping and b.length > 0:
                    index %= b.length
                    break
                if b.queue_owner is not s:
                    index = 0
                    s.state = AL_STOPPED
                    break
                index -= b.length
                s.processed += 1
                b = b.queue_next
                s.buffer = b
                if b is None:
                    index = 0
                    s.state = AL_STOPPED
                    break
            s.index = index


# ---------------------------------------------------------------------------------------------
# Cases: each a list of operations that the C++ test replays through the real mixer.
# ('device', format, rate) must come first.


def tone(n, amplitude=12000, period=7):
    """A deterministic 16-bit test signal (a triangle-ish ramp)."""
    return [int(amplitude * ((i % period) - period // 2) / (period // 2)) for i in range(n)]


def cases():
    c = {}
    ramp16 = tone(40)
    c['mono16_at_listener_ambient'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('sourcef', 1, AL_GAIN, 0.5), ('sourcebuffer', 1, 1), ('play', 1), ('render', 32)]
    c['mono16_ahead_cos45'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 0.0, 0.0, -1.0), ('sourcebuffer', 1, 1), ('play', 1), ('render', 32)]
    c['mono16_right_hard_pan'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 1.0, 0.0, 0.0), ('sourcebuffer', 1, 1), ('play', 1), ('render', 32)]
    c['mono16_front_left_distance2_inverse_clamped'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, -1.2, 0.0, -1.6), ('sourcebuffer', 1, 1), ('play', 1), ('render', 32)]
    c['mono16_linear_and_exponent_models'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16),
        ('source', 1), ('sourcei', 1, AL_DISTANCE_MODEL, 0xD004), ('sourcef', 1, AL_MAX_DISTANCE, 10.0),
        ('source3f', 1, AL_POSITION, 0.0, 0.0, 4.0), ('sourcebuffer', 1, 1),
        ('source', 2), ('sourcei', 2, AL_DISTANCE_MODEL, 0xD005), ('sourcef', 2, AL_ROLLOFF_FACTOR, 0.5),
        ('source3f', 2, AL_POSITION, 3.0, 0.0, 0.0), ('sourcebuffer', 2, 1),
        ('play', 1), ('play', 2), ('render', 24)]
    c['mono16_cone_behind'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 0.0, 0.0, -2.0), ('source3f', 1, AL_DIRECTION, 0.0, 0.0, -1.0),
        ('sourcef', 1, AL_CONE_INNER_ANGLE, 60.0), ('sourcef', 1, AL_CONE_OUTER_ANGLE, 240.0),
        ('sourcef', 1, AL_CONE_OUTER_GAIN, 0.25), ('sourcef', 1, AL_REFERENCE_DISTANCE, 2.0),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 24)]
    c['mono16_listener_moved_and_turned'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('listener3f', AL_POSITION, 5.0, 0.0, 5.0), ('orientation', 1.0, 0.0, 0.0, 0.0, 1.0, 0.0),
        ('listenerf', AL_GAIN, 0.8), ('source3f', 1, AL_POSITION, 5.0, 0.0, 3.0),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 24)]
    c['mono16_direct_channels_ignores_position'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 30.0, 0.0, 0.0), ('sourcei', 1, AL_DIRECT_CHANNELS, 1),
        ('sourcef', 1, AL_GAIN, 0.7), ('sourcebuffer', 1, 1), ('play', 1), ('render', 24)]
    c['pitch_half_rate_interpolates'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 24000, ramp16), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 1, 1), ('play', 1), ('render', 32)]
    c['pitch_2_on_24k_steps_one_frame'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 24000, ramp16), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcef', 1, AL_PITCH, 2.0), ('sourcebuffer', 1, 1),
        ('play', 1), ('render', 32)]
    c['pitch_1_3_on_44100_over_blocks'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 44100, tone(120, 20000, 11)), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcef', 1, AL_PITCH, 1.3), ('sourcebuffer', 1, 1),
        ('play', 1), ('render', 30), ('render', 30), ('render', 30), ('state', 1)]
    c['doppler_source_approaching'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, tone(80, 15000, 9)), ('source', 1),
        ('source3f', 1, AL_POSITION, 0.0, 0.0, -3.0), ('source3f', 1, AL_VELOCITY, 0.0, 0.0, 60.0),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 24), ('render', 24)]
    c['clamp_table_float_source'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONOF, 48000, [1.5, -1.5, 0.99999, -0.00002, 0.5, -0.5, 1.0, -1.0]),
        ('source', 1), ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 1, 1), ('play', 1), ('render', 7)]
    c['float_device_passes_floats'] = [
        ('device', STEREOF, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 2.0, 0.0, -1.0), ('sourcebuffer', 1, 1), ('play', 1), ('render', 16)]
    c['looping_short_buffer_wraps_in_block'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [1000, 2000, 3000, 4000, 5000]), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcei', 1, AL_LOOPING, 1), ('sourcebuffer', 1, 1),
        ('play', 1), ('render', 16), ('render', 16), ('state', 1)]
    c['looping_resampled_overshoot'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 44100, [3000, -7000, 11000]), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcei', 1, AL_LOOPING, 1), ('sourcef', 1, AL_PITCH, 2.5),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 13), ('render', 13), ('state', 1)]
    c['one_shot_ends_and_stops'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [8000, -8000, 4000, -4000, 2000]), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 1, 1), ('play', 1), ('render', 8), ('state', 1),
        ('render', 4), ('state', 1)]
    c['queued_buffers_run_on_and_last_ends_mid_block'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [100, 200, 300, 400, 500, 600]),
        ('buffer', 2, MONO16, 48000, [-1000, -2000, -3000, -4000]), ('buffer', 3, MONO16, 48000, [7000, 7100, 7200]),
        ('source', 1), ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('queue', 1, 1), ('queue', 1, 2), ('queue', 1, 3),
        ('play', 1), ('render', 5), ('state', 1), ('render', 5), ('state', 1), ('render', 5), ('state', 1)]
    c['stereo16_on_stereo_device'] = [
        ('device', STEREO16, 48000), ('buffer', 1, STEREO16, 48000, tone(48, 9000, 5)), ('source', 1),
        ('sourcef', 1, AL_GAIN, 0.9), ('sourcebuffer', 1, 1), ('play', 1), ('render', 20)]
    c['stereo16_on_mono_device_halves'] = [
        ('device', MONO16, 48000), ('buffer', 1, STEREO16, 48000, tone(48, 9000, 5)), ('source', 1),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 20)]
    c['stereo16_on_51_device_centre_and_lfe_halves'] = [
        ('device', CH51_16, 48000), ('buffer', 1, STEREO16, 48000, tone(48, 9000, 5)), ('source', 1),
        ('sourcebuffer', 1, 1), ('play', 1), ('render', 12)]
    c['mono16_on_71_device_behind_left'] = [
        ('device', CH71_16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, -2.0, 0.0, 1.5), ('sourcebuffer', 1, 1), ('play', 1), ('render', 12)]
    c['mono16_on_quad_device'] = [
        ('device', QUAD16, 44100), ('buffer', 1, MONO16, 22050, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, 1.0, 0.0, 0.5), ('sourcebuffer', 1, 1), ('play', 1), ('render', 12)]
    c['eight_bit_mono_and_stereo'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO8, 48000, [0, 64, 128, 192, 255, 128, 30, 220]),
        ('buffer', 2, STEREO8, 32000, [10, 250, 128, 128, 200, 60, 90, 170, 255, 0]),
        ('source', 1), ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcef', 1, AL_GAIN, 0.5), ('sourcebuffer', 1, 1),
        ('source', 2), ('sourcef', 2, AL_GAIN, 0.5), ('sourcebuffer', 2, 2),
        ('play', 1), ('play', 2), ('render', 8)]
    c['gain_change_ramps_over_next_block'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [16000] * 64), ('source', 1),
        ('sourcef', 1, AL_GAIN, 1.0), ('source3f', 1, AL_POSITION, 0.0, 0.0, -1.0), ('sourcebuffer', 1, 1),
        ('play', 1), ('render', 16), ('sourcef', 1, AL_GAIN, 0.25), ('render', 16), ('render', 16)]
    c['position_change_glides_pan'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [12000] * 64), ('source', 1),
        ('source3f', 1, AL_POSITION, -1.0, 0.0, 0.0), ('sourcebuffer', 1, 1),
        ('play', 1), ('render', 10), ('source3f', 1, AL_POSITION, 1.0, 0.0, 0.0), ('render', 10), ('render', 10)]
    c['sum_of_sources_clips'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, [30000, -30000, 20000, -20000, 10000, 32767]),
        ('source', 1), ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 1, 1),
        ('source', 2), ('sourcei', 2, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 2, 1), ('sourcef', 2, AL_GAIN, 0.75),
        ('play', 1), ('play', 2), ('render', 6)]
    c['start_480_frames_into_block'] = [
        ('device', STEREO16, 48000), ('buffer', 1, MONO16, 48000, tone(2000, 10000, 13)), ('source', 1),
        ('sourcei', 1, AL_DIRECT_CHANNELS, 1), ('sourcebuffer', 1, 1),
        ('clock', 1000000), ('render', 1600), ('ticktime', 1010000), ('play', 1), ('clock', 1033333),
        ('render', 1600), ('state', 1), ('clock', 1066666), ('render', 1600), ('state', 1)]
    for seed, fmt in ((1, STEREO16), (2, STEREO16), (3, CH51_16), (4, STEREOF), (5, MONO16)):
        c['random_scene_%d' % seed] = random_scene(seed, fmt)
    # Behind and to the left wraps from the last panned speaker (back centre) to the first (side
    # left); a stereo source has no share in any slot of this layout.
    c['mono_and_stereo16_on_61_device'] = [
        ('device', CH61_16, 48000), ('buffer', 1, MONO16, 48000, ramp16), ('source', 1),
        ('source3f', 1, AL_POSITION, -1.0, 0.0, 2.0), ('sourcebuffer', 1, 1),
        ('buffer', 2, STEREO16, 48000, tone(48, 9000, 5)), ('source', 2), ('sourcebuffer', 2, 2),
        ('play', 1), ('play', 2), ('render', 12)]
    return c


def random_scene(seed, device_format):
    """Several sources of every mixable layout, rate and placement, changed between blocks."""
    rnd = random.Random(seed)
    ops = [('device', device_format, rnd.choice([44100, 48000]))]

    def samples(fmt, frames):
        channels, width = FORMATS[fmt]
        n = frames * channels
        if width == 1:
            return [rnd.randrange(256) for _ in range(n)]
        if width == 2:
            return [rnd.randrange(-32768, 32768) for _ in range(n)]
        return [rnd.uniform(-1.2, 1.2) for _ in range(n)]

    layouts = [MONO8, MONO16, STEREO8, STEREO16, MONOF, STEREOF]
    next_buffer = 1
    for src in range(1, 7):
        fmt = rnd.choice(layouts)
        rate = rnd.choice([8000, 11025, 22050, 44100, 48000])
        ops.append(('source', src))
        if rnd.random() < 0.4:
            for _ in range(rnd.randint(2, 3)):
                ops.append(('buffer', next_buffer, fmt, rate, samples(fmt, rnd.randint(10, 60))))
                ops.append(('queue', src, next_buffer))
                next_buffer += 1
        else:
            ops.append(('buffer', next_buffer, fmt, rate, samples(fmt, rnd.randint(5, 150))))
            ops.append(('sourcebuffer', src, next_buffer))
            next_buffer += 1
            if rnd.random() < 0.5:
                ops.append(('sourcei', src, AL_LOOPING, 1))
        ops.append(('source3f', src, AL_POSITION, rnd.uniform(-6, 6), rnd.uniform(-1, 1), rnd.uniform(-6, 6)))
        if rnd.random() < 0.5:
            ops.append(('source3f', src, AL_VELOCITY, rnd.uniform(-40, 40), 0.0, rnd.uniform(-40, 40)))
        ops.append(('sourcef', src, AL_GAIN, rnd.uniform(0.0, 0.6)))
        ops.append(('sourcef', src, AL_PITCH, rnd.uniform(0.5, 2.0)))
        ops.append(('sourcei', src, AL_DISTANCE_MODEL, rnd.choice([0, 0xD001, 0xD002, 0xD003, 0xD004, 0xD005, 0xD006])))
        ops.append(('sourcef', src, AL_MAX_DISTANCE, rnd.uniform(2.0, 12.0)))
        ops.append(('sourcef', src, AL_ROLLOFF_FACTOR, rnd.uniform(0.2, 2.0)))
        if rnd.random() < 0.3:
            ops.append(('sourcei', src, AL_SOURCE_RELATIVE, 1))
        if rnd.random() < 0.2:
            ops.append(('sourcei', src, AL_DIRECT_CHANNELS, 1))
        ops.append(('play', src))
    ops.append(('listener3f', AL_POSITION, rnd.uniform(-1, 1), 0.0, rnd.uniform(-1, 1)))
    for block in range(6):
        ops.append(('render', rnd.choice([16, 40, 64])))
        for _ in range(rnd.randint(1, 3)):
            src = rnd.randint(1, 6)
            change = rnd.randrange(6)
            if change == 0:
                ops.append(('source3f', src, AL_POSITION, rnd.uniform(-6, 6), 0.0, rnd.uniform(-6, 6)))
            elif change == 1:
                ops.append(('sourcef', src, AL_GAIN, rnd.uniform(0.0, 0.6)))
            elif change == 2:
                ops.append(('sourcef', src, AL_PITCH, rnd.uniform(0.5, 2.0)))
            elif change == 3:
                ops.append(('pause', src))
            elif change == 4:
                ops.append(('play', src))
            else:
                ops.append(('stop', src))
        ops.append(('state', rnd.randint(1, 6)))
    return ops


# ---------------------------------------------------------------------------------------------
# Running a case through the model

def run(ops):
    m = None
    states = []
    order = 0
    for op in ops:
        kind = op[0]
        if kind == 'device':
            m = Mixer(op[1], op[2])
            m.console = []
        elif kind == 'buffer':
            b = Buffer(op[1])
            b.format = op[2]
            b.channels, b.bytes = FORMATS[op[2]]
            b.rate = op[3]
            b.samples = [f32(v) if b.bytes == 4 else v for v in op[4]]
            b.length = len(op[4]) // b.channels
            m.buffers[op[1]] = b
        elif kind == 'source':
            s = Source(op[1])
            s.order = order
            order += 1
            m.sources[op[1]] = s
        elif kind == 'sourcef':
            s, param, v = m.sources[op[1]], op[2], f32(op[3])
            attr = {AL_GAIN: 'gain', AL_PITCH: 'pitch', AL_MIN_GAIN: 'min_gain', AL_MAX_GAIN: 'max_gain',
                    AL_REFERENCE_DISTANCE: 'ref', AL_ROLLOFF_FACTOR: 'rolloff', AL_MAX_DISTANCE: 'max_dist',
                    AL_CONE_INNER_ANGLE: 'cone_inner', AL_CONE_OUTER_ANGLE: 'cone_outer',
                    AL_CONE_OUTER_GAIN: 'cone_outer_gain'}[param]
            setattr(s, attr, v)
        elif kind == 'sourcei':
            s, param, v = m.sources[op[1]], op[2], op[3]
            if param == AL_DISTANCE_MODEL:
                s.model = v
            elif param == AL_DIRECT_CHANNELS:
                s.direct = v != 0
            elif param == AL_LOOPING:
                s.looping = v != 0
            elif param == AL_SOURCE_RELATIVE:
                s.relative = v != 0
        elif kind == 'source3f':
            s = m.sources[op[1]]
            vec = [f32(op[3]), f32(op[4]), f32(op[5])]
            {AL_POSITION: lambda: setattr(s, 'position', vec), AL_VELOCITY: lambda: setattr(s, 'velocity', vec),
             AL_DIRECTION: lambda: setattr(s, 'direction', vec)}[op[2]]()
        elif kind == 'sourcebuffer':
            s = m.sources[op[1]]
            s.buffer = m.buffers[op[2]]
            s.index = 0
        elif kind == 'queue':
            s, b = m.sources[op[1]], m.buffers[op[2]]
            if s.queue:
                s.queue[-1].queue_next = b
            s.queue.append(b)
            b.queue_owner = s
            s.queued += 1
            if s.buffer is None:
                s.buffer = s.queue[s.processed]
        elif kind == 'listener3f':
            vec = [f32(op[2]), f32(op[3]), f32(op[4])]
            if op[1] == AL_POSITION:
                m.listener_pos = vec
            else:
                m.listener_vel = vec
        elif kind == 'listenerf':
            m.listener_gain = f32(op[2])
        elif kind == 'orientation':
            m.listener_at = [f32(v) for v in op[1:4]]
            m.listener_up = [f32(v) for v in op[4:7]]
        elif kind == 'play':
            s = m.sources[op[1]]
            previous = s.state
            s.state = AL_PLAYING
            s.start_time = m.tick_time
            s.just_started = True
            s.mix_offset = 0
            if previous != 0x1013:
                s.index = 0
                s.fraction = 0
            # Stopped part-way through its queue (more may have been queued since): the queue
            # starts over.
            if previous == AL_STOPPED and s.buffer is not None and s.buffer.queue_owner is s \
                    and s.queue.index(s.buffer) < s.processed:
                s.buffer = s.queue[0]
                s.processed = 0
        elif kind == 'pause':
            m.sources[op[1]].state = 0x1013
        elif kind == 'stop':
            s = m.sources[op[1]]
            s.state = AL_STOPPED
            s.processed = s.queued
        elif kind == 'clock':
            m.clock = op[1]
        elif kind == 'ticktime':
            m.tick_time = op[1]
        elif kind == 'render':
            m.render(op[1])
        elif kind == 'state':
            s = m.sources[op[1]]
            states.append((s.state, s.index, s.fraction, s.processed, 0 if s.buffer is None else s.buffer.id))
        else:
            raise ValueError(kind)
    return m, states


# ---------------------------------------------------------------------------------------------
# Emitting the C++ table

KIND = {'device': 'Device', 'buffer': 'Buffer', 'source': 'Source', 'sourcef': 'Sourcef', 'sourcei': 'Sourcei',
        'source3f': 'Source3f', 'sourcebuffer': 'SourceBuffer', 'queue': 'Queue', 'listener3f': 'Listener3f',
        'listenerf': 'Listenerf', 'orientation': 'Orientation', 'play': 'Play', 'pause': 'Pause', 'stop': 'Stop',
        'clock': 'Clock',
        'ticktime': 'TickTime', 'render': 'Render', 'state': 'State'}


def num(v):
    if isinstance(v, float):
        return repr(f32(v)) if math.isfinite(v) else '0.0'
    return str(v)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ['// Generated by tests/runner/Sound/mixer_reference.py from the mixer\'s formulas; do not edit.',
             '// Regenerate: python3 tests/runner/Sound/mixer_reference.py', '']
    samples, ops_out, expected, states_out, case_rows = [], [], [], [], []
    for name, ops in cases().items():
        m, states = run(ops)
        op_begin = len(ops_out)
        for op in ops:
            kind = op[0]
            ints, floats = [], []
            if kind == 'buffer':
                ints = [op[1], op[2], op[3], len(samples), len(op[4])]
                samples.extend(f32(v) if FORMATS[op[2]][1] == 4 else v for v in op[4])
            elif kind in ('sourcef', 'listenerf'):
                ints = list(op[1:-1])
                floats = [op[-1]]
            elif kind in ('source3f',):
                ints, floats = list(op[1:3]), list(op[3:])
            elif kind == 'listener3f':
                ints, floats = [op[1]], list(op[2:])
            elif kind == 'orientation':
                floats = list(op[1:])
            else:
                ints = list(op[1:])
            ints += [0] * (5 - len(ints))
            floats += [0.0] * (6 - len(floats))
            ops_out.append('  {MixOpKind::%s, {%s}, {%s}},' % (
                KIND[kind], ', '.join(str(i) for i in ints), ', '.join(num(float(f)) + 'f' for f in floats)))
        exp_begin = len(expected)
        expected.extend(m.output)
        st_begin = len(states_out)
        states_out.extend(states)
        case_rows.append('  {"%s", %d, %d, %d, %d, %d, %d, %d},' % (
            name, op_begin, len(ops_out) - op_begin, exp_begin, len(expected) - exp_begin, st_begin,
            len(states_out) - st_begin, 0))
    lines.append('const double kMixSamples[] = {')
    for i in range(0, len(samples), 12):
        lines.append('  ' + ', '.join(num(v) for v in samples[i:i + 12]) + ',')
    lines.append('};')
    lines.append('const MixOp kMixOps[] = {')
    lines.extend(ops_out)
    lines.append('};')
    lines.append('const double kMixExpected[] = {')
    for i in range(0, len(expected), 12):
        lines.append('  ' + ', '.join(num(v) for v in expected[i:i + 12]) + ',')
    lines.append('};')
    lines.append('const MixState kMixStates[] = {')
    for st in states_out:
        lines.append('  {0x%X, %d, %d, %d, %d},' % st)
    lines.append('};')
    lines.append('const MixCase kMixCases[] = {')
    lines.extend(case_rows)
    lines.append('};')
    write(os.path.join(here, 'MixerExpected.inc'), '\n'.join(lines) + '\n')


def write(path, text):
    """Writes the table, or with --check only tells whether the committed one is up to date."""
    if '--check' in sys.argv:
        with open(path) as f:
            if f.read() != text:
                sys.exit('%s is out of date: run %s' % (path, sys.argv[0]))
        return
    with open(path, 'w') as f:
        f.write(text)


if __name__ == '__main__':
    main()
