#!/usr/bin/env python3
"""A member's flood against a hosted game, by hand (not part of the test command).

Three copies of the game program meet in a lobby room on the loopback (ann creates the
game, bob and carol join it through the lobby's screens, each headless on scripted
input), then a fourth member, mallory, joins by hand, links to every member as a
newcomer does, and floods for the given seconds on every link at once, as fast as each
takes it: empty data frames, empty words passed on to bob, or full ones passed on to
bob; or one kind of the rules' words (asks after a stall and their answers, asks,
promises, proposals and acceptances about a room long gone, a room chosen long ago,
the end of a player nobody knows), whys, keepalives, or words to pass on to nobody.
Every program's resident memory and processor are given before, at their highest
during (in one-second windows), and after the flood, with when each link told mallory
why it was done with her (or closed) and who each room lists at the end: no one but
mallory may be gone.

    tests/platform/net/flood_figures.py BUILD_DIR [SECONDS] [MODE...]

BUILD_DIR is build/release or build/asan; MODE is one of FLOODS (data, relays and full
by default), or a member's lie:

    lie     mallory tells ann that bob and carol ended; ann is stopped 15 s, then resumed
    stop    the same without the lie
    forged  mallory tells bob and carol of a room numbered 0xFFFFFFFF that holds her and
            bob alone; ann is killed
    kill    the same without the forged room

each given as every program's room at the end (and whether it is out).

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
WHY = 15
FLOODS = ["data", "relays", "full", "ping", "pong", "prepare", "accept", "promise", "accepted", "chosen",
          "ended", "why", "keepalive", "nowhere"]


def frame(kind, fields=b""):
    return struct.pack("<IB", 1 + len(fields), kind) + fields


def text(s):
    b = s.encode()
    return bytes([len(b)]) + b


def rules(kind, epoch=0, ballot=0, accepted=0, who=0, room=()):
    fields = struct.pack("<BIQQIB", kind, epoch, ballot, accepted, who, len(room))
    for pid, order in room:
        fields += struct.pack("<II", pid, order)
    return frame(RULES, fields)


def cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except (OSError, IndexError):
        return 0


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
    """Joins by hand and links to every member as a newcomer does; what each link brings is
    read and let go, noting when it said why it was done with her and when it closed."""

    def __init__(self, address):
        host, port = address.split(":")
        self.listener = socket.socket()
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        sock = socket.create_connection((host, int(port)))
        port_here = self.listener.getsockname()[1]
        sock.sendall(frame(3, struct.pack("<IHH", MAGIC, VERSION, port_here) + text("mallory") + text("ALIEN")))
        # The room's words before the welcome are for the room the newcomer comes into.
        welcome = read_frame(sock)
        while welcome and welcome[0] in (KEEPALIVE, RULES):
            welcome = read_frame(sock)
        assert welcome and welcome[0] == 4, welcome
        self.instance, self.id, self.order = struct.unpack_from("<QII", welcome, 1)
        # Kind, instance, id, order, the room's number, the maximum, the game's name; then
        # the members the host lists: id, order, token, address (1 + 16 + 2), two names.
        at = 1 + 8 + 4 + 4 + 4 + 1
        at += 1 + welcome[at]
        count = welcome[at]
        at += 1
        self.members = {}
        self.orders = {}
        self.links = {}
        first = True
        for _ in range(count):
            pid, order, token = struct.unpack_from("<IIQ", welcome, at)
            at += 16
            family = welcome[at]
            raw = welcome[at + 1: at + 17]
            mport = struct.unpack_from("<H", welcome, at + 17)[0]
            at += 1 + 16 + 2
            short = welcome[at + 1: at + 1 + welcome[at]].decode()
            at += 1 + welcome[at]
            at += 1 + welcome[at]
            self.members[short] = pid
            self.orders[short] = order
            if first:  # the host, linked by the join itself
                self.links[short] = sock
                first = False
                continue
            where = socket.inet_ntop(socket.AF_INET if family == 4 else socket.AF_INET6, raw[:4] if family == 4 else raw)
            link = socket.create_connection((where, mport))
            link.sendall(frame(7, struct.pack("<IHQIQH", MAGIC, VERSION, self.instance, self.id, token, port_here)))
            self.links[short] = link
        for link in self.links.values():
            link.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.sock = sock
        self.stop = False
        self.sent = 0
        self.told = {}    # name: (time, why) of the first word why on its link
        self.ended = {}   # name: time its link closed
        # Heard while it waits: a keepalive a second until the flood starts.
        self.lock = threading.Lock()
        self.flooded = []
        for name, link in self.links.items():
            threading.Thread(target=self.drain, args=(name, link), daemon=True).start()
        threading.Thread(target=self.keepalive, daemon=True).start()
        # Connections made to her (none is expected once she links to all) are let be.
        threading.Thread(target=self.listener.accept, daemon=True).start()

    def keepalive(self):
        """A keepalive a second on every link it does not flood."""
        while not self.stop:
            with self.lock:
                quiet = [link for link in self.links.values() if link not in self.flooded]
            for link in quiet:
                try:
                    link.sendall(frame(KEEPALIVE))
                except OSError:
                    pass
            time.sleep(1)

    def drain(self, name, link):
        pending = b""
        while not self.stop:
            try:
                part = link.recv(65536)
            except socket.timeout:   # the flood's own time-out on the socket
                continue
            except OSError:
                part = b""
            if not part:
                self.ended.setdefault(name, time.time())
                return
            pending += part
            while len(pending) >= 4 and len(pending) >= 4 + struct.unpack_from("<I", pending)[0]:
                length = struct.unpack_from("<I", pending)[0]
                body = pending[4:4 + length]
                pending = pending[4 + length:]
                if body[:1] == bytes([WHY]) and len(body) > 1 and name not in self.told:
                    self.told[name] = (time.time(), body[1])

    def say(self, to, unit):
        self.links[to].sendall(unit)

    def flood_one(self, link, unit, end):
        burst = unit * max(1, (256 << 10) // len(unit))
        link.settimeout(0.2)
        pending = b""
        while time.time() < end:
            if not pending:
                pending = burst
            try:
                n = link.send(pending)
            except socket.timeout:
                continue
            except OSError:
                return
            pending = pending[n:]
            with self.lock:
                self.sent += n

    def flood(self, units, seconds):
        """Floods each named link with its unit for `seconds`, all at once."""
        with self.lock:
            self.flooded = [self.links[n] for n in units]
        end = time.time() + seconds
        threads = [threading.Thread(target=self.flood_one, args=(self.links[n], u, end)) for n, u in units.items()]
        for t in threads:
            t.start()
        for t in threads:
            t.join()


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


def units(mode, mallory):
    """What mallory floods each link with, by name."""
    bob = mallory.members["bob"]
    me = [(mallory.id, mallory.order)]
    unit = {"data": frame(8),
            "relays": frame(12, struct.pack("<I", bob)),
            "full": frame(12, struct.pack("<I", bob) + bytes(MAX_MESSAGE)),
            "ping": rules(7),
            "pong": rules(8),
            "prepare": rules(1, ballot=1),
            "accept": rules(3, ballot=1, room=me),
            "promise": rules(2, ballot=1),
            "accepted": rules(4, ballot=1, room=me),
            "chosen": rules(5, room=me),
            "ended": rules(6, who=4242),
            "why": frame(WHY, bytes([1])),
            "keepalive": frame(KEEPALIVE),
            "nowhere": frame(12, struct.pack("<I", 4242))}[mode]
    # What is passed on goes through the host alone.
    if mode in ("data", "relays", "full"):
        return {"ann": unit}
    return {name: unit for name in mallory.links}


def room_of(path):
    with open(path) as f:
        lines = [line for line in f.read().splitlines()
                 if "player(s):" in line or "lost" in line.lower() or "CONTINUE" in line]
    return lines[-1].split("lobby: ")[-1] if lines else "?"


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "relay":
        return relay(sys.argv[2:])
    build = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    modes = sys.argv[3:] or ["data", "relays", "full"]
    for mode in modes:
        if mode not in FLOODS + ["lie", "stop", "forged", "kill"]:
            sys.exit(f"flood_figures.py: unknown mode {mode}")
    program = os.path.join(build, "game/gamebeg/tavrosk")
    gendata = os.path.join(build, "tools/gendata/gendata")
    base = tempfile.mkdtemp(prefix="flood-")
    tick = os.sysconf("SC_CLK_TCK")
    table = []
    for index, mode in enumerate(modes):
        run = os.path.join(base, f"{mode}-{index + 1}" if modes.count(mode) > 1 else mode)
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
        if mode in ("lie", "stop", "forged", "kill"):
            lie(mode, mallory, procs, wait)
            open(stop, "w").close()
            mallory.stop = True
            finish(procs)
            continue
        # Memory and processor in one-second windows: before (the last three), the highest
        # while mallory floods, after (the five after it).
        samples = {n: [] for n in procs}   # (time, rss kB, processor %)
        sampling = [True]
        gone = {}

        def sample():
            last = {n: (time.time(), cpu_ticks(p.pid)) for n, (p, _) in procs.items()}
            while sampling[0]:
                time.sleep(1)
                for n, (p, out) in procs.items():
                    now, ticks = time.time(), cpu_ticks(p.pid)
                    was, before_ticks = last[n]
                    samples[n].append((now, rss_kb(p.pid), 100.0 * (ticks - before_ticks) / tick / (now - was)))
                    last[n] = (now, ticks)
                    if n not in gone and "mallory" not in room_of(out) and "3 player(s)" in room_of(out):
                        gone[n] = now

        sampler = threading.Thread(target=sample)
        sampler.start()
        time.sleep(3.5)
        started = time.time()
        for n in procs:
            gone.pop(n, None)
        mallory.flood(units(mode, mallory), seconds)
        ended = time.time()
        time.sleep(5.5)
        sampling[0] = False
        sampler.join()
        print(f"{mode}: mallory sent {mallory.sent / 1e6:.1f} MB in {seconds:.0f} s on {len(units(mode, mallory))} link(s)")
        for n in procs:
            before = [x for x in samples[n] if x[0] <= started]
            during = [x for x in samples[n] if started < x[0] <= ended + 0.5]
            after = [x for x in samples[n] if x[0] > ended + 0.5]
            told = mallory.told.get(n)
            closed = mallory.ended.get(n)
            row = {
                "mode": mode, "name": n,
                "rss": (before[-1][1] / 1024 if before else 0, max(x[1] for x in samples[n]) / 1024,
                        after[-1][1] / 1024 if after else 0),
                "cpu": (sum(x[2] for x in before[-3:]) / max(1, len(before[-3:])),
                        max((x[2] for x in during), default=0),
                        sum(x[2] for x in after) / max(1, len(after))),
                "told": f"{told[0] - started:.1f} s (why {told[1]})" if told else "-",
                "closed": f"{closed - started:.1f} s" if closed else "-",
                "out": f"{gone[n] - started:.1f} s" if n in gone else "-",
                "room": room_of(procs[n][1]),
            }
            table.append(row)
            print(f"  {n:6s} RSS {row['rss'][0]:6.1f} / {row['rss'][1]:6.1f} / {row['rss'][2]:6.1f} MB, "
                  f"processor {row['cpu'][0]:5.1f} / {row['cpu'][1]:5.1f} / {row['cpu'][2]:5.1f} %; "
                  f"told mallory why {row['told']}, her link ended {row['closed']}, room without her {row['out']}; "
                  f"room: {row['room']}")
        open(stop, "w").close()
        mallory.stop = True
        for link in mallory.links.values():
            link.close()
        finish(procs)
    if table:
        print("\n| flood | program | RSS MB before / highest / after | processor % before / highest / after "
              "| told her why | her link ended | room without her | room at the end |")
        print("|---|---|---|---|---|---|---|---|")
        for r in table:
            print(f"| {r['mode']} | {r['name']} | {r['rss'][0]:.1f} / {r['rss'][1]:.1f} / {r['rss'][2]:.1f} "
                  f"| {r['cpu'][0]:.1f} / {r['cpu'][1]:.1f} / {r['cpu'][2]:.1f} | {r['told']} | {r['closed']} "
                  f"| {r['out']} | {r['room']} |")
    print(f"(the programs' output is in {base})")


def finish(procs):
    for p, _ in procs.values():
        try:
            p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()


def lie(mode, mallory, procs, wait):
    """A member's lie, then a fault: every program's room at the end."""
    bob, carol = mallory.members["bob"], mallory.members["carol"]
    if mode in ("lie", "stop"):
        if mode == "lie":
            for who in (bob, carol):
                mallory.say("ann", rules(6, who=who))
        time.sleep(0.5)
        procs["ann"][0].send_signal(19)   # stopped
        time.sleep(15)
        print(f"{mode}, ann stopped 15 s:")
        for n, (p, out) in procs.items():
            print(f"  {n:6s} {room_of(out)}")
        procs["ann"][0].send_signal(18)   # resumed
    else:
        room = sorted([(bob, mallory.orders["bob"]), (mallory.id, mallory.order)], key=lambda m: m[1])
        if mode == "forged":
            for to in ("bob", "carol"):
                mallory.say(to, rules(5, epoch=0xFFFFFFFF, room=room))
        time.sleep(0.5)
        procs["ann"][0].kill()
    time.sleep(25)
    print(f"{mode}:")
    for n, (p, out) in procs.items():
        state = "ended" if p.poll() is not None else "running"
        print(f"  {n:6s} ({state}) {room_of(out)}")


if __name__ == "__main__":
    main()
