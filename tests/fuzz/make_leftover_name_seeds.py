#!/usr/bin/env python3
"""Writes a few file names into the folder given as the last argument: seeds
for the leftover sweep's fuzzer. Temporaries of every saved file, and names
close to them that are not."""
import os
import sys

NAMES = [
    "quellar_prefs.prf.a1B2c3.tmp",
    "awards.awd.ZZZZZZ.tmp",
    "highscore_level_1005.score.000000.tmp",
    "state.sav.abcdef.tmp",
    "device.id.Q9w8E7.tmp",
    "prefs.XXXXXX.tmpx",
    "prefs.ab.tmp",
    ".XXXXXX.tmp",
    "..abcdef.tmp",
    "prefs.ab-def.tmp",
    "a/b.abcdef.tmp",
]


def main():
    folder = sys.argv[-1]
    os.makedirs(folder, exist_ok=True)
    for index, name in enumerate(NAMES):
        with open(os.path.join(folder, "name-%02d" % index), "wb") as out:
            out.write(name.encode("ascii"))


if __name__ == "__main__":
    main()
