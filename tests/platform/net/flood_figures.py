#!/usr/bin/env python3
"""A member's flood against a hosted game, by hand (not part of the test command).

Three copies of the game program meet in a lobby room on the loopback (ann creates the
game, bob and carol join it through the lobby's screens, each headless on scripted
input), then a fourth member, mallory, joins by hand and floods for the given seconds:
empty data frames for the host, empty words passed on to bob, or full ones passed on
to bob. Every program's resident memory is given before, at its highest during, and
after the flood, with who each room lists at the end: no one but mallory may be gone.

    tests/platform/net/flood_figures.py BUILD_DIR [SECONDS] [MODE...]

BUILD_DIR is build/release or build/asan; MODE is data, relays or full (all three by
default).

    tests/platform/net/flood_figures.py relay LISTEN HOST MODE ONFILE LOG [SECONDS]

passes a real player's connections to its host through, and once ONFILE exists floods
the host in that player's name for SECONDS (60): empty data words (data) or chat lines
(chat:NAME), saying in LOG when it started and what it sent. fault_figures.sh runs it
beside a member that plays a mission, which a member written here could not.
"""

import os
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

MAGIC = 0x4B535654
VERSION = 6
MAX_MESSAGE = 65536
KEEPALIVE = 10
RULES = 14


def frame(kind, fields=b""):
    return struct.pack("<IB", 1 + len(fields), kind) + fields


def text(s):
    b = s.encode()
    return bytes([len(b)]) + b


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def route(host, name, go, stop):
    r = "until screen menu\nclick 320 283\nuntil screen side\n"
    r += "click 100 240\nuntil screen difficulty\nclick 400 135\n" if name != "carol" else \
         "click 500 240\nuntil screen difficulty\nclick 150 135\n"
    r += f"until screen lobby\ntype {name}\nkey return\nwait 30\nkey return\nwait 30\n"
    if host:
        r += "click 220 410\nwait 20\ntype flood\nkey return\nwait 10\ntype 2\nkey return\n"
    else:
        r += f"until-file {go}\nuntil lobby-games 1 space\nclick 250 113\n"
    r += f"until-file {stop}\nend\n"
    return r


def read_frame(sock):
    head = b""
    while len(head) < 4:
        part = sock.recv(4 - len(head))
        if not part:
            return None
        head += part
    length = struct.unpack("<I", head)[0]
    body = b""
    while len(body) < length:
        part = sock.recv(length - len(body))
        if not part:
            return None
        body += part
    return body


class Mallory:
    """Joins by hand, then floods its host; what the host sends is read and let go."""

    def __init__(self, address):
        host, port = address.split(":")
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.sock = socket.create_connection((host, int(port)))
        port_here = self.listener.getsockname()[1]
        self.sock.sendall(frame(3, struct.pack("<IHH", MAGIC, VERSION, port_here) + text("mallory") + text("ALIEN")))
        # The room's words before the welcome are for the room the newcomer comes into.
        welcome = read_frame(self.sock)
        while welcome and welcome[0] in (KEEPALIVE, RULES):
            welcome = read_frame(self.sock)
        assert welcome and welcome[0] == 4, welcome
        self.id = struct.unpack_from("<I", welcome, 9)[0]
        # Kind, instance, id, order, the room's number, the maximum, the game's name; then
        # the members the host lists: id, order, token, address (1 + 16 + 2), two names.
        at = 1 + 8 + 4 + 4 + 4 + 1
        at += 1 + welcome[at]
        count = welcome[at]
        at += 1
        self.members = {}
        for _ in range(count):
            pid, _order, _token = struct.unpack_from("<IIQ", welcome, at)
            at += 16 + 1 + 16 + 2
            short = welcome[at + 1: at + 1 + welcome[at]].decode()
            at += 1 + welcome[at]
            at += 1 + welcome[at]
            self.members[short] = pid
        self.stop = False
        self.sent = 0
        # Heard while it waits: a keepalive a second until the flood starts.
        self.lock = threading.Lock()
        self.flooding = False
        threading.Thread(target=self.drain, daemon=True).start()
        threading.Thread(target=self.keepalive, daemon=True).start()

    def keepalive(self):
        while True:
            with self.lock:
                if self.flooding or self.stop:
                    return
                try:
                    self.sock.sendall(frame(KEEPALIVE))
                except OSError:
                    return
            time.sleep(1)

    def drain(self):
        while not self.stop:
            try:
                if not self.sock.recv(65536):
                    return
            except OSError:
                return

    def flood(self, unit, seconds):
        with self.lock:
            self.flooding = True
        burst = unit * max(1, (256 << 10) // len(unit))
        self.sock.settimeout(0.2)
        end = time.time() + seconds
        pending = b""
        while time.time() < end:
            if not pending:
                pending = burst
            try:
                n = self.sock.send(pending)
            except socket.timeout:
                continue
            except OSError:
                return False
            pending = pending[n:]
            self.sent += n
        return True


class Relay:
    """A player's own connections to its host, passed through as they are, with a flood
    of the player's own words put in between its frames from a given moment: the
    player goes on playing (its frames wait behind the flood in the one stream, as
    they would behind a flood it sent itself), so the flood comes from a member the
    mission cannot start without. Only the connection that joins floods; asks pass."""

    def __init__(self, listen, upstream, unit, on, log, seconds):
        host, port = listen.rsplit(":", 1)
        self.upstream = upstream.rsplit(":", 1)
        self.unit, self.on, self.seconds = unit, on, seconds
        self.log = open(log, "a", buffering=1)
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind((host, int(port)))
        self.listener.listen(8)

    def say(self, words):
        self.log.write(f"{time.time():.3f} {words}\n")

    def serve(self):
        while True:
            player, _ = self.listener.accept()
            threading.Thread(target=self.pair, args=(player,), daemon=True).start()

    def pair(self, player):
        try:
            host = socket.create_connection((self.upstream[0], int(self.upstream[1])))
        except OSError:
            player.close()
            return
        # As the game's own links: a frame goes at once, not held for the next.
        for s in (host, player):
            s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        frames = []
        ready = threading.Condition()
        ended = [False]

        def down():  # the host's words to the player, as they come
            try:
                while True:
                    part = host.recv(65536)
                    if not part:
                        break
                    player.sendall(part)
            except OSError:
                pass
            try:
                player.shutdown(socket.SHUT_WR)
            except OSError:
                pass

        def up():  # the player's words, frame by frame, for the sender below
            try:
                while True:
                    body = read_frame(player)
                    if body is None:
                        break
                    with ready:
                        frames.append(struct.pack("<I", len(body)) + body)
                        ready.notify()
            except OSError:
                pass
            with ready:
                ended[0] = True
                ready.notify()

        threading.Thread(target=down, daemon=True).start()
        threading.Thread(target=up, daemon=True).start()
        joined = None
        burst = self.unit * max(1, (16 << 10) // len(self.unit))
        sent = units = 0
        started = None
        try:
            while True:
                flooding = joined and os.path.exists(self.on) and \
                    (started is None or time.time() - started < self.seconds)
                with ready:
                    if not frames and not ended[0] and not flooding:
                        ready.wait(0.02)
                    out, frames[:] = b"".join(frames), []
                    over = ended[0] and not out
                if over:
                    break
                if out:
                    if joined is None:
                        joined = out[4] == 3
                    host.sendall(out)
                if flooding:
                    if started is None:
                        started = time.time()
                        self.say("flood started")
                    host.sendall(burst)
                    sent += len(burst)
                    units += len(burst) // len(self.unit)
                elif started is not None and sent:
                    self.say(f"flood over: {units} words, {sent} bytes")
                    sent = 0
        except OSError as e:
            self.say(f"host's connection ended: {e}")
        if started is not None:
            self.say(f"flood ended: {units} words, {sent} bytes sent in {time.time() - started:.1f} s")
        for s in (host, player):
            s.close()


def relay(args):
    """flood_figures.py relay LISTEN HOST MODE ONFILE LOG [SECONDS] (MODE: data or chat;
    NAME for chat lines in the player's name)."""
    listen, upstream, mode, on, log = args[:5]
    seconds = float(args[5]) if len(args) > 5 else 60
    if mode == "data":
        unit = frame(8)
    elif mode.startswith("chat"):
        name = mode.split(":", 1)[1] if ":" in mode else "dave"
        unit = frame(8, struct.pack("<I", 303) + f"{name} : flood".encode() + b"\0")
    else:
        sys.exit(f"flood_figures.py relay: unknown mode {mode}")
    Relay(listen, upstream, unit, on, log, seconds).serve()


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "relay":
        return relay(sys.argv[2:])
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    modes = sys.argv[3:] or ["data", "relays", "full"]
    program = os.path.join(build, "game/gamebeg/tavrosk")
    gendata = os.path.join(build, "tools/gendata/gendata")
    base = tempfile.mkdtemp(prefix="flood-")
    for mode in modes:
        run = os.path.join(base, mode)
        os.makedirs(run)
        go, stop = os.path.join(run, "go"), os.path.join(run, "stop")
        s = socket.socket()
        s.bind(("127.0.0.1", 0))
        address = f"127.0.0.1:{s.getsockname()[1]}"
        s.close()
        procs = {}
        for name in ["ann", "bob", "carol"]:
            d = os.path.join(run, name)
            subprocess.run([gendata, "--menu", os.path.join(d, "data")], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(d, "route.txt"), "w") as f:
                f.write(route(name == "ann", name, go, stop))
            out = open(os.path.join(d, "out.txt"), "w")
            procs[name] = (subprocess.Popen([program, "--data", os.path.join(d, "data"), "--input",
                                             os.path.join(d, "route.txt"),
                                             "--listen" if name == "ann" else "--join", address],
                                            stdout=out, stderr=subprocess.STDOUT), os.path.join(d, "out.txt"))

        def said(name, words):
            with open(procs[name][1]) as f:
                return words in f.read()

        def wait(cond, limit=120):
            end = time.time() + limit
            while time.time() < end:
                if cond():
                    return True
                time.sleep(0.1)
            return False

        assert wait(lambda: said("ann", "hosting")), "no game hosted"
        open(go, "w").close()
        assert wait(lambda: said("ann", "3 player(s)")), "the room did not fill"
        mallory = Mallory(address)
        assert wait(lambda: all(said(n, "4 player(s)") for n in procs)), "mallory not in every room"
        time.sleep(2)
        before = {n: rss_kb(p.pid) for n, (p, _) in procs.items()}
        bob = mallory.members["bob"]
        unit = {"data": frame(8),
                "relays": frame(12, struct.pack("<I", bob)),
                "full": frame(12, struct.pack("<I", bob) + bytes(MAX_MESSAGE))}[mode]
        peak = dict(before)
        sampling = True

        def sample():
            while sampling:
                for n, (p, _) in procs.items():
                    peak[n] = max(peak[n], rss_kb(p.pid))
                time.sleep(0.5)

        sampler = threading.Thread(target=sample)
        sampler.start()
        mallory.flood(unit, seconds)
        time.sleep(5)
        sampling = False
        sampler.join()
        after = {n: rss_kb(p.pid) for n, (p, _) in procs.items()}
        mallory.stop = True
        print(f"{mode}: mallory sent {mallory.sent / 1e6:.1f} MB in {seconds:.0f} s "
              f"({mallory.sent // len(unit)} frames of {len(unit)} bytes)")
        for n in procs:
            with open(procs[n][1]) as f:
                lists = [line for line in f.read().splitlines() if "player(s):" in line]
            print(f"  {n:6s} RSS before {before[n] / 1024:6.1f} MB, highest {peak[n] / 1024:6.1f} MB, "
                  f"after {after[n] / 1024:6.1f} MB; room: {lists[-1].split('lobby: ')[-1] if lists else '?'}")
        open(stop, "w").close()
        mallory.sock.close()
        for p, _ in procs.values():
            try:
                p.wait(timeout=30)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
    print(f"(the programs' output is in {base})")


if __name__ == "__main__":
    main()
