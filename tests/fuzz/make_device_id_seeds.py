#!/usr/bin/env python3
"""Writes a few "device.id" files into the folder given as the last argument:
seeds for the device identity reader's fuzzer. Kept and damaged ones."""
import os
import sys

ID = "0123456789abcdef" * 4

SEEDS = {
    "kept": ID + "\n",
    "kept-upper": ID.upper(),
    "kept-trailing": ID + " and more\n",
    "empty": "",
    "cut-short": ID[:40] + "\n",
    "not-hex": ID[:10] + "g" + ID[11:],
    "spaces": "   \n",
}


def main():
    folder = sys.argv[-1]
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(text.encode("ascii"))


if __name__ == "__main__":
    main()
