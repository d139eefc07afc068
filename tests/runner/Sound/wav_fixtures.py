#!/usr/bin/env python3
"""WAV file images for the WAV reader's tests, written by Python's `wave` module, some then
re-arranged or damaged on purpose. Writes WavFixtures.inc beside this script:

    python3 tests/runner/Sound/wav_fixtures.py            # --check: only compare
"""
import io
import os
import struct
import sys
import wave


def make(channels, width, rate, frames):
    out = io.BytesIO()
    with wave.open(out, 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(frames)
    return out.getvalue()


def chunks(image):
    """The chunks of a RIFF WAVE image as (id, payload) pairs."""
    assert image[:4] == b'RIFF' and image[8:12] == b'WAVE'
    pos, out = 12, []
    while pos + 8 <= len(image):
        cid, size = image[pos:pos + 4], struct.unpack('<I', image[pos + 4:pos + 8])[0]
        out.append((cid, image[pos + 8:pos + 8 + size]))
        pos += 8 + size + (size & 1)
    return out


def chunk(cid, payload, size=None, pad=True):
    size = len(payload) if size is None else size
    body = cid + struct.pack('<I', size) + payload
    if pad and len(payload) & 1:
        body += b'\0'
    return body


def riff(body, form=b'WAVE'):
    return b'RIFF' + struct.pack('<I', len(body) + 4) + form + body


def pcm16(values):
    return b''.join(struct.pack('<h', v) for v in values)


def main():
    ramp8 = bytes((i * 37) & 0xFF for i in range(37))               # 37 frames: odd data size
    mono16 = pcm16([(i * 2731) % 65536 - 32768 for i in range(50)])
    stereo8 = bytes((i * 53 + 7) & 0xFF for i in range(2 * 21))
    stereo16 = pcm16([(i * 977) % 65536 - 32768 for i in range(2 * 33)])

    base = make(2, 2, 48000, stereo16)
    parts = dict(chunks(base))
    fmt, data = parts[b'fmt '], parts[b'data']
    float_fmt = struct.pack('<HHIIHH', 3, 1, 48000, 192000, 4, 32)
    mono16_fmt = struct.pack('<HHIIHH', 1, 1, 16000, 32000, 2, 16)

    ok = [
        # name, image, channels, bits, rate, data offset, data size
        ('python_mono8_22050', make(1, 1, 22050, ramp8), 1, 8, 22050),
        ('python_mono16_44100', make(1, 2, 44100, mono16), 1, 16, 44100),
        ('python_stereo8_11025', make(2, 1, 11025, stereo8), 2, 8, 11025),
        ('python_stereo16_48000', base, 2, 16, 48000),
        ('list_before_fmt_odd_junk_before_data',
         riff(chunk(b'LIST', b'INFOISFT\0\0\0\0') + chunk(b'fmt ', fmt) + chunk(b'junk', b'abc') + chunk(b'data', data)),
         2, 16, 48000),
        ('fmt_of_18_bytes', riff(chunk(b'fmt ', fmt + b'\0\0') + chunk(b'data', data)), 2, 16, 48000),
        ('odd_fmt_of_17_bytes_padded', riff(chunk(b'fmt ', fmt + b'\0') + chunk(b'data', data)), 2, 16, 48000),
        ('data_without_trailing_pad', riff(chunk(b'fmt ', make(1, 1, 8000, ramp8)[20:36]) +
                                           chunk(b'data', ramp8, pad=False)), 1, 8, 8000),
        ('riff_size_ignored', b'RIFF\xff\xff\xff\xff' + base[8:], 2, 16, 48000),
        ('second_fmt_counts', riff(chunk(b'fmt ', mono16_fmt) + chunk(b'fmt ', fmt) + chunk(b'data', data)), 2, 16, 48000),
    ]
    # Python's wave module reads every accepted image the same way.
    for name, image, channels, bits, rate in ok:
        data_at = image.index(b'data') + 8
        size = struct.unpack('<I', image[data_at - 4:data_at])[0]
        with wave.open(io.BytesIO(image)) as w:
            seen = (w.getnchannels(), w.getsampwidth() * 8, w.getframerate(), w.readframes(1 << 20))
        assert seen == (channels, bits, rate, image[data_at:data_at + size]), name
    bad = [
        ('empty', b'', 'not a RIFF image'),
        ('not_riff', b'RIFX' + base[4:], 'not a RIFF image'),
        ('riff_header_cut', base[:8], 'RIFF header cut off'),
        ('not_wave', riff(chunk(b'fmt ', fmt), form=b'AVI '), 'RIFF image is not WAVE'),
        ('float_format', riff(chunk(b'fmt ', float_fmt) + chunk(b'data', data)), 'format tag 3 is not PCM'),
        ('float_fmt_after_pcm_fmt', riff(chunk(b'fmt ', fmt) + chunk(b'fmt ', float_fmt) + chunk(b'data', data)),
         'format tag 3 is not PCM'),
        ('data_before_fmt', riff(chunk(b'data', data) + chunk(b'fmt ', fmt)),
         '"data" chunk before the "fmt " chunk'),
        ('cut_inside_chunk_header', base[:36 + 5], 'cut off inside a chunk header'),
        ('cut_inside_fmt', base[:30], '"fmt " chunk of 16 bytes cut off'),
        ('fmt_too_short', riff(chunk(b'fmt ', fmt[:14]) + chunk(b'data', data)),
         '"fmt " chunk of 14 bytes is shorter than 16'),
        ('fmt_size_lies', riff(chunk(b'fmt ', fmt, size=0xFFFFFFF0) + chunk(b'data', data)),
         '"fmt " chunk of 4294967280 bytes cut off'),
        ('data_size_lies', riff(chunk(b'fmt ', fmt) + chunk(b'data', data, size=len(data) + 2)),
         '"data" chunk of %d bytes but only %d bytes left' % (len(data) + 2, len(data))),
        ('data_size_huge', riff(chunk(b'fmt ', fmt) + chunk(b'data', data, size=0xFFFFFFFF)),
         '"data" chunk of 4294967295 bytes but only %d bytes left' % len(data)),
        ('other_chunk_size_lies', riff(chunk(b'fmt ', fmt) + chunk(b'junk', b'xyz', size=0xFFFFFFFF) + chunk(b'data', data)),
         'chunk "junk" of 4294967295 bytes but only %d bytes left' % (3 + 1 + 8 + len(data))),
        ('odd_chunk_pad_missing', riff(chunk(b'fmt ', fmt) + chunk(b'junk', b'xyz', pad=False)),
         'padding byte of chunk "junk" missing'),
        ('no_data_chunk', riff(chunk(b'fmt ', fmt) + chunk(b'LIST', b'INFO')), 'no "data" chunk'),
        ('twenty_four_bits', make(1, 3, 48000, b'\1\2\3' * 10), '1 channels of 24 bits are not supported'),
        ('three_channels', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 3, 8000, 48000, 6, 16)) + chunk(b'data', data)),
         '3 channels of 16 bits are not supported'),
        ('rate_zero', riff(chunk(b'fmt ', struct.pack('<HHIIHH', 1, 2, 0, 0, 4, 16)) + chunk(b'data', data)),
         'sample rate 0 is out of range'),
        ('partial_frame', riff(chunk(b'fmt ', fmt) + chunk(b'data', data[:6])),
         '"data" chunk of 6 bytes is not a whole number of 4-byte frames'),
        ('empty_data', riff(chunk(b'fmt ', mono16_fmt) + chunk(b'data', b'')), 'empty "data" chunk'),
    ]

    def carray(image):
        rows = []
        for i in range(0, len(image), 20):
            rows.append('    ' + ', '.join('0x%02X' % b for b in image[i:i + 20]) + ',')
        return '\n'.join(rows) if rows else '    0x00,'

    lines = ['// Generated by tests/runner/Sound/wav_fixtures.py (Python\'s wave module); do not edit.',
             '// Regenerate: python3 tests/runner/Sound/wav_fixtures.py', '']
    for name, image, *_ in ok + [(n, i) for n, i, _ in bad]:
        lines.append('const uint8_t kWav_%s[] = {\n%s\n};' % (name, carray(image)))
    lines.append('const WavGood kWavGood[] = {')
    for name, image, channels, bits, rate in ok:
        data_at = image.index(b'data') + 8
        size = struct.unpack('<I', image[data_at - 4:data_at])[0]
        lines.append('  {"%s", kWav_%s, %d, %d, %d, %d, %d, %d},' % (name, name, len(image), channels, bits, rate,
                                                                     data_at, size))
    lines.append('};')
    lines.append('const WavBad kWavBad[] = {')
    for name, image, text in bad:
        lines.append('  {"%s", kWav_%s, %d, "%s"},' % (name, name, len(image), text.replace('"', '\\"')))
    lines.append('};')
    here = os.path.dirname(os.path.abspath(__file__))
    write(os.path.join(here, 'WavFixtures.inc'), '\n'.join(lines) + '\n')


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
