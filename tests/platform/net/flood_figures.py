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
VERSION = 4
MAX_MESSAGE = 65536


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
        welcome = read_frame(self.sock)
        assert welcome and welcome[0] == 4, welcome
        self.id = struct.unpack_from("<I", welcome, 9)[0]
        # The members the host lists: id, order, token, address (1 + 16 + 2), two names.
        at = 1 + 8 + 4 + 4 + 1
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
        threading.Thread(target=self.drain, daemon=True).start()

    def drain(self):
        while not self.stop:
            try:
                if not self.sock.recv(65536):
                    return
            except OSError:
                return

    def flood(self, unit, seconds):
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


def main():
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
