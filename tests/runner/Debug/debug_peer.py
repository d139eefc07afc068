#!/usr/bin/env python3
"""A debugger client for the link tests, written from the packet format alone.

usage: debug_peer.py PORT SCENARIO OUTPUT.json
It logs in, drives the scenario, decodes every reply and writes what it saw as JSON.
"""
import json
import socket
import struct
import sys
import time

MAGIC = 0xBE11C0DE
LOGIN = struct.pack('<IIII', 0xC0FFEE01, 0x5E55104E, 16, 0)


def packet(command, payload=b''):
    return struct.pack('<IIII', MAGIC, 44, 16 + len(payload), command) + payload


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise ValueError('reply too short at %d (+%d of %d)' % (self.pos, n, len(self.data)))
        chunk = self.data[self.pos:self.pos + n]
        self.pos += n
        return chunk

    def u16(self): return struct.unpack('<H', self.take(2))[0]
    def u32(self): return struct.unpack('<I', self.take(4))[0]
    def s32(self): return struct.unpack('<i', self.take(4))[0]
    def u64(self): return struct.unpack('<Q', self.take(8))[0]
    def f32(self): return struct.unpack('<f', self.take(4))[0]
    def f64(self): return struct.unpack('<d', self.take(8))[0]

    def text(self):
        n = self.u32()
        raw = self.take(n)
        if n == 0 or raw[-1] != 0:
            raise ValueError('counted text without its terminator')
        return raw[:-1].decode('utf-8', 'replace')

    def value(self):
        kind = self.u32()
        k = kind & 0x0FFFFFFF
        if k in (0, 13):
            return {'kind': kind, 'v': self.f64()}
        if k == 1:
            return {'kind': kind, 'v': self.text()}
        if k in (2, 3, 6, 10):
            return {'kind': kind, 'v': self.u64()}
        if k == 7:
            return {'kind': kind, 'v': self.s32()}
        return {'kind': kind}

    def left(self): return len(self.data) - self.pos


class Peer:
    def __init__(self, port):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=10)

    def exact(self, n):
        out = b''
        while len(out) < n:
            chunk = self.sock.recv(n - len(out))
            if not chunk:
                raise EOFError('closed after %d of %d bytes' % (len(out), n))
            out += chunk
        return out

    def login(self):
        greeting = self.exact(18)
        self.sock.sendall(LOGIN)
        ack = struct.unpack('<III', self.exact(12))
        return greeting, ack

    def send(self, command, payload=b''):
        self.sock.sendall(packet(command, payload))

    def reply(self):
        magic, length, command = struct.unpack('<III', self.exact(12))
        if magic != MAGIC:
            raise ValueError('bad magic %x' % magic)
        return command, length, Reader(self.exact(length - 12))

    def closed(self):
        try:
            self.sock.settimeout(5)
            return self.sock.recv(1) == b''
        except (ConnectionResetError, socket.timeout):
            return True


def ds_section(r, kind):
    if kind == 5:
        width = r.u32()
        if width == 0xFFFFFFFF:
            return {'missing': True}
        height, columns = r.u32(), r.u32()
        return {'width': width, 'height': height, 'columns': columns,
                'cells': [r.value()['v'] for _ in range(columns * height)]}
    total = r.u32()
    if total == 0xFFFFFFFF:
        return {'missing': True}
    n = r.u32()
    items = []
    for _ in range(n):
        if kind == 1:
            items.append([r.value()['v'], r.value()['v']])
        elif kind == 4:
            items.append([r.value()['v'], r.f64()])
        else:
            items.append(r.value()['v'])
    return {'total': total, 'n': n, 'items': items}


def ds_reply(r):
    count = r.u32()
    out = []
    for _ in range(count):
        kind, index, start = r.u32(), r.s32(), r.s32()
        entry = ds_section(r, kind)
        entry.update({'kind': kind, 'index': index, 'start': start})
        out.append(entry)
    return out


def globals_section(r, named):
    out = []
    for _ in range(r.u32()):
        key = r.s32()
        name = None
        if named:
            n = r.u32()
            if n != 0:
                raw = r.take(n)
                name = raw[:-1].decode()
        out.append({'key': key, 'name': name, 'value': r.value()['v']})
    return out


def state_reply(r, named):
    out = {'paused': r.u32()}
    if not out['paused']:
        out['globals'] = globals_section(r, named)
        out['ds_counts'] = [r.u32() for _ in range(6)]
        out['instances'] = [[r.u32(), r.u32()] for _ in range(r.u32())]
        out['left'] = r.left()
        return out
    out['memory'] = r.u32()
    out['second'] = r.u64()
    out['code'] = r.u64()
    if out['code'] != 0xFFFFFFFFFFFFFFFF:
        raise ValueError('a frame was not expected in this session')
    out['globals'] = globals_section(r, named)
    out['console'] = r.text()
    out['ds_counts'] = [r.u32() for _ in range(6)]
    out['instances'] = [[r.u32(), r.u32()] for _ in range(r.u32())]
    out['render_words'] = r.u32()
    r.take(4 * out['render_words'])
    out['texture_pages'] = r.s32()
    out['application_surface'] = r.s32()
    out['surfaces'] = [r.s32() for _ in range(r.u32())]
    out['pending'] = r.text()
    out['left'] = r.left()
    return out


def instance_record(r):
    rec = {'id': r.u32(), 'object_index': r.u32()}
    for name in ('x', 'y', 'direction', 'friction', 'gravity', 'gravity_direction', 'hspeed', 'vspeed',
                 'speed', 'xprevious', 'yprevious'):
        rec[name] = r.f32()
    rec['sprite_index'] = r.s32()
    r.take(4 * 8)  # image fields
    rec['alarms'] = [r.s32() for _ in range(12)]
    rec['path_index'] = r.s32()
    r.take(4 * 6)
    r.take(4 * 7)  # xstart .. solid
    r.take(4 * 4)  # bounding box
    r.take(4 * 4)  # sprite size and origin
    r.take(4 * 18)  # physics
    rec['timeline_index'] = r.s32()
    rec['timeline_running'] = r.u32()
    rec['timeline_speed'] = r.f32()
    rec['timeline_position'] = r.f32()
    rec['timeline_loop'] = r.u32()
    rec['variables'] = [[r.s32(), r.value()['v']] for _ in range(r.u32())]
    return rec


def game_structure(length, r):
    out = {'length': length, 'received': 12 + len(r.data)}
    tags = []
    tags.append(struct.pack('>I', r.u32()).decode())
    out['version'] = r.u32()
    out['platform'] = r.u32()
    tags.append(struct.pack('>I', r.u32()).decode())
    code = []
    for _ in range(r.u32()):
        index, name = r.s32(), r.text()
        n = r.u32()
        r.take(n + ((4 - n % 4) % 4))
        code.append([index, name, n])
    out['code'] = code
    tags.append(struct.pack('>I', r.u32()).decode())
    objects = []
    for _ in range(r.u32()):
        index, flags, sprite, mask, depth, parent = (r.s32() for _ in range(6))
        name = r.text()
        groups = []
        for _t in range(15):
            events = []
            for _e in range(r.u32()):
                events.append([r.u32(), r.s32(), r.u64(), r.text()])
            groups.append(events)
        objects.append({'index': index, 'name': name, 'groups': groups, 'parent': parent})
    out['objects'] = objects
    tags.append(struct.pack('>I', r.u32()).decode())
    scripts = []
    for _ in range(r.u32()):
        index = r.s32()
        if index >= 0:
            r.u64()
            r.u64()
        scripts.append([index, r.text()])
    out['scripts'] = scripts
    tags.append(struct.pack('>I', r.u32()).decode())
    out['functions'] = [r.text() for _ in range(r.u32())]
    out['builtin_variables'] = [r.text() for _ in range(r.u32())]
    out['globals'] = [[r.s32(), r.text()] for _ in range(r.s32())]
    out['instance_variables'] = [[r.s32(), r.text()] for _ in range(r.s32())]
    for _ in range(r.u32()):
        r.text()
        for _l in range(r.u32()):
            r.s32()
            r.text()
    r.u64()
    for _ in range(r.u32()):
        r.text()
    tags.append(struct.pack('>I', r.u32()).decode())
    rooms = []
    for _ in range(r.u32()):
        name = r.text()
        code = r.u32()
        if code != 0xFFFFFFFF:
            r.u64()
        placed = []
        for _p in range(r.u32()):
            placed.append([r.u32(), r.u64(), r.text(), r.u32()])
        rooms.append([name, placed])
    out['rooms'] = rooms
    tags.append(struct.pack('>I', r.u32()).decode())
    out['timelines'] = r.u32()
    out['tags'] = tags
    out['left'] = r.left()
    return out


def session(port):
    peer = Peer(port)
    out = {}
    greeting, ack = peer.login()
    out['greeting'] = greeting.decode('latin-1')
    out['ack_length'] = ack[2]

    peer.send(1, struct.pack('<Ii', 4242, 0))
    command, _, r = peer.reply()
    out['update'] = {'command': command, 'paused': r.u32(), 'echo': r.u32(), 'frame_time': r.s32(),
                     'memory': r.u32(), 'second': r.u64(), 'console': r.text()}

    peer.send(3)
    peer.send(11, struct.pack('<i', 1 | 8 | 2 | 4))
    command, _, r = peer.reply()
    out['paused_state'] = state_reply(r, False)
    out['paused_state']['command'] = command

    request = struct.pack('<I', 5)
    for kind, index, start in ((0, 0, -1), (2, 0, -1), (3, 0, -1), (5, 0, 3), (0, 77, -1)):
        request += struct.pack('<Iii', kind, index, start)
    peer.send(13, request)
    command, _, r = peer.reply()
    out['ds'] = ds_reply(r)

    sets = []
    for kind, index, key, second, text in ((0, 0, 0, 0, 'zz'), (0, 0, 5, 0, 'no'), (5, 0, 1, 2, None)):
        if text is None:
            payload = struct.pack('<IiiiId', kind, index, key, second, 0, 6.5)
        else:
            raw = text.encode()
            payload = struct.pack('<IiiiII', kind, index, key, second, 1, len(raw)) + raw
        peer.send(17, payload)
        sets.append(peer.reply()[2].u32())
    out['sets'] = sets

    peer.send(7, struct.pack('<III', 2, INSTANCE_ID, 999999))
    command, _, r = peer.reply()
    count = r.u32()
    records = []
    for _ in range(count):
        ident, present = r.u32(), r.u32()
        records.append({'id': ident, 'present': present, 'record': instance_record(r) if present else None})
    out['instances'] = records
    out['instances_left'] = r.left()

    peer.send(19, struct.pack('<iiiIIii', 2, 15, 13, 1, 0, 0, -1))
    command, length, r = peer.reply()
    batch = {'command': command, 'length': length, 'count': r.s32()}
    batch['first'] = [r.s32(), r.s32()]
    batch['second_command'] = r.s32()
    batch['second'] = ds_reply(r)
    batch['left'] = r.left()
    out['batch'] = batch

    peer.send(6, struct.pack('<i', 0))
    peer.send(11, struct.pack('<i', 1))
    out['after_step'] = state_reply(peer.reply()[2], False)

    peer.send(2)
    command, length, r = peer.reply()
    out['structure'] = game_structure(length, r)
    out['structure']['command'] = command

    peer.send(5)
    peer.send(15)
    command, _, r = peer.reply()
    out['picked'] = [command, r.s32()]

    peer.send(21)
    magic, size = struct.unpack('<II', peer.exact(8))
    out['debug_data'] = list(peer.exact(size - 8))

    peer.send(4)
    peer.send(20)
    peer.sock.close()
    return out


def drops(port):
    """Each broken stream gets its own connection; the runner must drop it and take the next."""
    out = {}
    for name, raw in (('total_below_header', struct.pack('<III', MAGIC, 44, 8) + b'\0' * 8),
                      ('oversized', struct.pack('<IIII', MAGIC, 44, 0x7FFFFFF0, 1))):
        peer = Peer(port)
        peer.login()
        peer.sock.sendall(raw)
        out[name] = peer.closed()
        peer.sock.close()
    peer = Peer(port)
    peer.login()
    # A packet whose stated length is longer than what arrives waits; the link goes on after it.
    peer.sock.sendall(packet(15)[:10])
    peer.sock.sendall(packet(15)[10:])
    command, _, r = peer.reply()
    out['split_packet'] = [command, r.s32()]
    peer.sock.close()
    return out


def stalls(port):
    """Asks for the debug data (a reply far larger than the socket buffers take) and reads nothing
    for longer than the runner waits on a send, then asks for the pick and reads what came. The
    runner must drop a peer whose reply went out in part: anything it sent after the cut would be
    read as the rest of the cut packet."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    sock.settimeout(10)
    sock.connect(('127.0.0.1', port))
    peer = Peer.__new__(Peer)
    peer.sock = sock
    peer.login()
    peer.send(21)
    time.sleep(3.5)
    try:
        peer.send(15)
    except OSError:
        pass
    data = b''
    ended = False
    sock.settimeout(3)
    while True:
        try:
            chunk = sock.recv(1 << 20)
        except socket.timeout:
            break
        except OSError:
            ended = True
            break
        if not chunk:
            ended = True
            break
        data += chunk
    sock.close()
    magic, length = struct.unpack('<II', data[:8]) if len(data) >= 8 else (0, 0)
    return {'ended': ended, 'received': len(data), 'magic': magic, 'length': length}


def counted(raw):
    return struct.pack('<I', len(raw)) + raw


def compiled_watch(w):
    """One compiled expression as the debugger sends it (after its id)."""
    code = bytes.fromhex(w['code'])
    out = counted(w.get('text', '').encode()) + counted(code)
    variables = w.get('variables', [])
    out += struct.pack('<I', len(variables))
    for name, sites in variables:
        out += counted(name.encode()) + struct.pack('<I', len(sites))
        for kind, offset in sites:
            out += struct.pack('<II', kind, offset)
    functions = w.get('functions', [])
    out += struct.pack('<I', len(functions))
    for name, offsets in functions:
        out += counted(name.encode()) + struct.pack('<I', len(offsets))
        out += b''.join(struct.pack('<I', o) for o in offsets)
    strings = w.get('strings', [])
    out += struct.pack('<I', len(strings)) + b''.join(counted(t.encode()) for t in strings)
    offsets = w.get('string_sites', [])
    out += struct.pack('<I', len(offsets)) + b''.join(struct.pack('<I', o) for o in offsets)
    return out


def loop(port, scenario):
    """The runner is inside a long script loop and nothing else serves the link: every reply shows
    that the interpreter served it from inside the loop. Pauses there, reads the held frame,
    evaluates watches (one lets the loop end), reads images, and resumes."""
    peer = Peer(port)
    out = {}
    peer.login()
    # The test stops serving the link once the login is through and enters the loop.
    time.sleep(0.5)
    peer.send(1, struct.pack('<Ii', 77, 0))
    command, _, r = peer.reply()
    out['update'] = {'command': command, 'paused': r.u32(), 'echo': r.u32()}

    peer.send(3)
    peer.send(11, struct.pack('<i', 0))
    command, _, r = peer.reply()
    out['held'] = {'command': command, 'paused': r.u32(), 'memory': r.u32(), 'second': r.u64(),
                   'code': r.u64(), 'pc': r.u32()}

    payload = struct.pack('<I', len(scenario['watches']))
    for i, w in enumerate(scenario['watches']):
        payload += struct.pack('<I', 100 + i) + compiled_watch(w)
    peer.send(10, payload)
    command, length, r = peer.reply()
    watches = []
    for _ in range(r.u32()):
        ident = r.u32()
        watches.append([ident, r.value()])
    out['watches'] = {'command': command, 'length': length, 'items': watches, 'left': r.left()}

    peer.send(18, struct.pack('<iIIII', 2, 99, 0, 5, 1))
    command, _, r = peer.reply()
    out['images'] = [r.s32() for _ in range(r.s32())] + [r.left()]

    peer.send(4)
    peer.send(20)
    peer.sock.close()
    return out


def dialog(port, scenario):
    """A watch that opens a modal dialog, in a batch with a pick read; while the dialog is up, a
    second pick read. Records the replies in the order they come."""
    peer = Peer(port)
    peer.login()
    time.sleep(0.3)
    batch = struct.pack('<iII', 2, 10, 1) + struct.pack('<I', 7) + compiled_watch(scenario['watch'])
    batch += struct.pack('<I', 15)
    peer.send(19, batch)
    time.sleep(0.2)
    peer.send(15)
    replies = []
    for _ in range(2):
        command, length, r = peer.reply()
        item = {'command': command, 'length': length}
        if command == 19:
            item['count'] = r.u32()
            item['read'] = r.u32()
            item['watches'] = r.u32()
            item['id'] = r.u32()
            item['value'] = r.value()
            item['second'] = r.u32()
        item['picked'] = r.s32()
        item['left'] = r.left()
        replies.append(item)
    peer.send(20)
    peer.sock.close()
    return {'replies': replies}


def breakpoints(port):
    """Sends its (empty) breakpoint list a moment after the login, then asks for the pick."""
    peer = Peer(port)
    peer.login()
    time.sleep(0.3)
    peer.send(9, struct.pack('<I', 0))
    peer.send(15)
    command, _, r = peer.reply()
    result = {'picked': [command, r.s32()]}
    peer.sock.close()
    return result


def held(port):
    """Waits until the runner holds the game, reads the held state's error text, and resumes."""
    peer = Peer(port)
    out = {'paused': 0}
    peer.login()
    deadline = time.time() + 20
    while time.time() < deadline:
        peer.send(1, struct.pack('<Ii', 1, 0))
        out['paused'] = peer.reply()[2].u32()
        if out['paused']:
            break
        time.sleep(0.02)
    peer.send(11, struct.pack('<i', 4))
    out['pending'] = state_reply(peer.reply()[2], False)['pending']
    peer.send(4)
    peer.sock.close()
    return out


def ping(port):
    peer = Peer(port)
    peer.login()
    peer.send(15)
    command, _, r = peer.reply()
    result = {'picked': [command, r.s32()]}
    peer.sock.close()
    return result


if __name__ == '__main__':
    port, scenario, output = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    INSTANCE_ID = int(sys.argv[4]) if len(sys.argv) > 4 and sys.argv[4].isdigit() else 0
    try:
        if scenario in ('loop', 'dialog'):
            with open(sys.argv[4]) as f:
                result = {'loop': loop, 'dialog': dialog}[scenario](port, json.load(f))
        else:
            result = {'session': session, 'drops': drops, 'ping': ping, 'breakpoints': breakpoints,
                      'stalls': stalls, 'held': held}[scenario](port)
    except Exception as error:  # the test shows what went wrong
        result = {'error': '%s: %s' % (type(error).__name__, error)}
    with open(output + '.tmp', 'w') as f:
        json.dump(result, f)
    import os
    os.replace(output + '.tmp', output)
