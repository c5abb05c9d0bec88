#!/usr/bin/env python3
"""Puts single-line faults into the sources one at a time and tells which the tests catch.

Each mutation is applied alone, the build is brought up to date (ninja rebuilds only
what the changed file feeds), the test programs that were relinked are run through
ctest, and the source is put back whatever happens. A mutation that does not compile
is reported as such and counts as neither caught nor survived.

Run by hand, never in CI; see docs/mutation.md.
"""

import argparse
import os
import random
import re
import signal
import subprocess
import sys
import time

# Operator swaps: the pattern on a line and what it becomes.
SWAPS = [
    # Comparisons only with a space on each side, as the code is formatted: template
    # brackets and shifts have none.
    (r"(?<= )<=(?= )", ">"),
    (r"(?<= )>=(?= )", "<"),
    (r"(?<= )<(?= )", "<="),
    (r"(?<= )>(?= )", ">="),
    (r"(?<= )==(?= )", "!="),
    (r"(?<= )!=(?= )", "=="),
    (r"(?<= )&&(?= )", "||"),
    (r"(?<= )\|\|(?= )", "&&"),
    (r"(?<![+])\+ 1\b", "- 1"),
    (r"(?<![-])- 1\b", "+ 1"),
    (r"\btrue\b", "false"),
    (r"\bfalse\b", "true"),
    (r"\bstd::min\b", "std::max"),
    (r"\bstd::max\b", "std::min"),
]
CONSTANT = re.compile(r"(?<![\w.])([1-9][0-9]*)(?![\w.])")
STATEMENT = re.compile(r"^\s*[A-Za-z_][\w.\[\]>()-]*(\s*[-+*/|&]?=\s*[^=].*|\(.*\));\s*$")
SKIP = re.compile(r"^\s*(#|//|\*|/\*)|\bstatic_assert\b|\bconstexpr\b.*\[\]|^\s*\{?\s*\"")


def strip_comment(line):
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def candidates(path, text):
    """Every single-line mutation of a file: (line number, old, new, description)."""
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        code = strip_comment(line)
        if not code.strip() or SKIP.search(code) or "template" in code or "#include" in code:
            continue
        for pattern, new in SWAPS:
            for m in re.finditer(pattern, code):
                mutated = code[:m.start()] + new + code[m.end():] + line[len(code):]
                found.append((number, line, mutated, f"'{m.group(0)}' -> '{new}'"))
        for m in CONSTANT.finditer(code):
            mutated = code[:m.start()] + str(int(m.group(1)) + 1) + code[m.end():] + line[len(code):]
            found.append((number, line, mutated, f"{m.group(1)} -> {int(m.group(1)) + 1}"))
        if STATEMENT.match(code) and not code.strip().startswith("return"):
            indent = line[:len(line) - len(line.lstrip())]
            found.append((number, line, indent + ";", "statement removed"))
    return found


def pick_random(folder, count, rng):
    files = sorted(os.path.join(d, f) for d, _, fs in os.walk(folder) for f in fs if f.endswith(".cpp"))
    picked, tries = [], 0
    while len(picked) < count and tries < count * 50:
        tries += 1
        path = rng.choice(files)
        with open(path, encoding="utf-8") as f:
            options = candidates(path, f.read())
        if options:
            number, old, new, what = rng.choice(options)
            if (path, number) not in {(p, n) for p, n, *_ in picked}:
                picked.append((path, number, old, new, what))
    return picked


def read_list(listfile):
    """Lines "path:line: old => new": the first `old` on that line becomes `new`."""
    picked = []
    with open(listfile, encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if not raw.strip() or raw.lstrip().startswith("#"):
                continue
            m = re.match(r"^([^:]+):(\d+):\s?(.*?) => (.*)$", raw)
            if not m:
                sys.exit(f"bad mutation line: {raw}")
            path, number, old, new = m.group(1), int(m.group(2)), m.group(3), m.group(4)
            with open(path, encoding="utf-8") as src:
                lines = src.read().split("\n")
            if number > len(lines) or old not in lines[number - 1]:
                sys.exit(f"{path}:{number}: '{old}' is not on that line")
            line = lines[number - 1]
            picked.append((path, number, line, line.replace(old, new, 1), f"'{old}' -> '{new}'"))
    return picked


def run(cmd, timeout, log):
    log.write(f"$ {' '.join(cmd)}\n")
    log.flush()
    try:
        done = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=timeout)
    except subprocess.TimeoutExpired as e:
        out = e.stdout.decode() if isinstance(e.stdout, bytes) else (e.stdout or "")
        log.write(out + "\n(timed out)\n")
        return None, out
    log.write(done.stdout)
    return done.returncode, done.stdout


def relinked_programs(output):
    """The test programs a build's output says were linked again."""
    return sorted(set(re.findall(r"Linking CXX executable (?:\S*/)?(\w+_tests)\b", output or "")))


def test_programs(build, log):
    """Every test program ctest knows of in the build."""
    code, out = run(["ctest", "--test-dir", build, "-N"], 120, log)
    return sorted(set(re.findall(r"Test +#\d+: (\w+_tests)\b", out or "")))


def own_program(path, programs):
    """The test program of the file's own folder (game/weapon/x.cpp: game_weapon_tests)."""
    parts = os.path.normpath(path).split(os.sep)
    name = "_".join(parts[:2]) + "_tests" if len(parts) >= 3 else ""
    return name if name in programs else None


def run_tests(args, programs, log):
    pattern = "^(" + "|".join(programs) + ")$"
    return run(["ctest", "--test-dir", args.build, "-R", pattern, "-j", str(args.jobs), "--timeout", str(args.timeout)],
               args.timeout + 60, log)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/release", help="configured release build folder")
    parser.add_argument("--list", help='file of mutations, one "path:line: old => new" a line')
    parser.add_argument("--random", type=int, default=0, help="pick this many mutations at random")
    parser.add_argument("--folder", default="game", help="where random mutations are picked")
    parser.add_argument("--seed", type=int, default=None, help="seed of the random picks (printed)")
    parser.add_argument("--jobs", type=int, default=4, help="build and test jobs")
    parser.add_argument("--timeout", type=int, default=900, help="seconds allowed to each build and test run")
    parser.add_argument("--log", default="mutate.log", help="full build and test output")
    args = parser.parse_args()

    if bool(args.list) == bool(args.random):
        parser.error("give either --list or --random N")
    if not os.path.isfile(os.path.join(args.build, "build.ninja")):
        parser.error(f"{args.build} is not a configured ninja build")
    seed = args.seed if args.seed is not None else int(time.time())
    mutations = read_list(args.list) if args.list else pick_random(args.folder, args.random, random.Random(seed))
    if args.random:
        print(f"seed {seed}")

    # The source is put back also when the run is interrupted.
    current = {}

    def restore():
        for path, text in list(current.items()):
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            current.pop(path)

    def on_signal(signum, _frame):
        restore()
        sys.exit(128 + signum)

    signal.signal(signal.SIGINT, on_signal)
    signal.signal(signal.SIGTERM, on_signal)

    results = {"caught": 0, "survived": 0, "no build": 0}
    with open(args.log, "w", encoding="utf-8") as log:
        # Start from an up-to-date build, so that only the mutation is rebuilt.
        code, _ = run(["ninja", "-C", args.build, f"-j{args.jobs}"], 3600, log)
        if code != 0:
            sys.exit("the unmutated tree does not build; see " + args.log)
        programs_all = test_programs(args.build, log)
        for index, (path, number, old, new, what) in enumerate(mutations, 1):
            with open(path, encoding="utf-8") as f:
                text = f.read()
            lines = text.split("\n")
            if lines[number - 1] != old:
                print(f"{index:3} {path}:{number}: the line changed; skipped")
                continue
            lines[number - 1] = new
            current[path] = text
            built = []
            try:
                with open(path, "w", encoding="utf-8") as f:
                    f.write("\n".join(lines))
                log.write(f"\n=== {index} {path}:{number} {what}\n{new.strip()}\n")
                verdict, failed = None, ""
                # The folder's own test program first: most faults are caught there, and
                # it builds and runs in a fraction of the time of all of them.
                own = own_program(path, programs_all)
                if own:
                    built = [own]
                    code, _ = run(["ninja", "-C", args.build, f"-j{args.jobs}", own], args.timeout, log)
                    if code != 0:
                        verdict = "no build"
                    else:
                        code, out = run_tests(args, [own], log)
                        if code != 0:
                            verdict, failed = "caught", own if code is not None else own + " (timed out)"
                if verdict is None:
                    # Then every test program the change relinks (ninja rebuilds only what
                    # the file feeds; a dry run cannot tell them, as the glob check makes it
                    # stop at re-running cmake).
                    built = programs_all
                    code, out = run(["ninja", "-C", args.build, f"-j{args.jobs}"] + programs_all, args.timeout, log)
                    others = [p for p in relinked_programs(out) if p != own]
                    if code != 0:
                        verdict = "no build"
                    elif not others:
                        verdict, failed = "survived", "(no other test program uses it)"
                    else:
                        code, out = run_tests(args, others, log)
                        failed = " ".join(re.findall(r"\d+ - (\w+) \(", out or ""))
                        verdict = "caught" if code != 0 else "survived"
                        if code is None:
                            failed = "(timed out)"
                results[verdict] += 1
                print(f"{index:3} {verdict:8} {path}:{number} {what}  {failed}")
                print(f"             {new.strip()}")
                sys.stdout.flush()
            finally:
                restore()
                # Built again at once, so that no program is left with the fault in it.
                if built:
                    run(["ninja", "-C", args.build, f"-j{args.jobs}"] + built, 3600, log)
    print(f"caught {results['caught']}, survived {results['survived']}, did not build {results['no build']}")


if __name__ == "__main__":
    main()
