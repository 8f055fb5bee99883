#!/usr/bin/env python3
"""Runs simrun and compares its trace with a committed golden trace, line by
line; the first difference fails the test.

  compare_trace.py --golden FILE [--update] -- SIMRUN ARGS...
  compare_trace.py --save-check TICK -- SIMRUN ARGS...

--update rewrites the golden file (after a deliberate change of the game).
--save-check saves the game at TICK, loads the file in a second run and
checks that the loaded game saves to the same bytes (equal hashes), then
that a save which fails keeps the file it would have replaced."""
import argparse
import os
import resource
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import temp_folders  # noqa: E402


def run(command):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({result.returncode}):\n{result.stderr}")
    return result.stdout.splitlines()


def compare(golden_path, command, update):
    lines = run(command)
    if update:
        with open(golden_path, "w") as f:
            f.write("\n".join(lines) + "\n")
        print(f"wrote {golden_path} ({len(lines)} lines)")
        return 0
    with open(golden_path) as f:
        golden = f.read().splitlines()
    for number, (want, got) in enumerate(zip(golden, lines), 1):
        if want != got:
            print(f"{golden_path}:{number}: the trace differs\n  golden: {want}\n  now:    {got}")
            return 1
    if len(golden) != len(lines):
        print(f"{golden_path}: {len(golden)} golden lines, {len(lines)} now")
        return 1
    print(f"{len(lines)} lines match {os.path.basename(golden_path)}")
    return 0


def save_check(tick, command):
    with temp_folders.folder("trace") as folder:
        path = os.path.join(folder, "game.sav")
        first = run(command + ["--ticks", str(tick), "--every", str(tick), "--save-at", str(tick), path])
        saved = [line for line in first if line.startswith(f"{tick} ")]
        reloaded = run([command[0], "--seed", "1", "--mode", "0", "--ticks", "0", "--load", path])
        if len(saved) != 1 or not reloaded or not reloaded[0].startswith("0 "):
            print("unexpected traces:", first, reloaded)
            return 1
        want, got = saved[0].split()[1], reloaded[0].split()[1]
        if want != got:
            print(f"the game saved at tick {tick} hashes {want}, loaded and saved again {got}")
            return 1
        print(f"tick {tick}: saved and reloaded game hash {want}")
        return failed_save_keeps_file(command, tick, path)


def failed_save_keeps_file(command, tick, path):
    """A save that cannot be written whole (here a file size limit smaller
    than the game) fails the run and leaves the previous file as it was."""
    with open(path, "rb") as f:
        previous = f.read()

    def limit_file_size():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (64, 64))

    result = subprocess.run(command + ["--ticks", str(tick), "--every", str(tick), "--save-at", str(tick), path],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                            preexec_fn=limit_file_size)
    with open(path, "rb") as f:
        now = f.read()
    if result.returncode == 0 or now != previous:
        print(f"a save over the size limit exited {result.returncode} and left {len(now)} of the previous "
              f"{len(previous)} bytes:\n{result.stderr}")
        return 1
    print(f"a failed save kept the previous {len(previous)} bytes")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--golden")
    parser.add_argument("--update", action="store_true")
    parser.add_argument("--save-check", type=int)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    if args.save_check is not None:
        return save_check(args.save_check, command)
    return compare(args.golden, command, args.update)


if __name__ == "__main__":
    sys.exit(main())
