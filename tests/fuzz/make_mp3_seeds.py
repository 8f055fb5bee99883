#!/usr/bin/env python3
"""Writes a few small MP3-like files into the folder given as the last
argument: seeds for the MP3 probe's fuzzer (frame chains of several kinds,
behind tags of several shapes, and near misses)."""
import os
import sys

# MPEG-1 layer III 128 kbit/s 44.1 kHz: 417 bytes; MPEG-2 layer III 80 kbit/s
# 22.05 kHz: 261; MPEG-1 layer II 160 kbit/s 48 kHz: 480.
KINDS = {b"\xff\xfb\x90\x64": 417, b"\xff\xf3\x90\x64": 261, b"\xff\xfd\x94\x64": 480}


def frames(header, count):
    return (header + bytes(KINDS[header] - 4)) * count


def tag(body, footer=False, declared=None):
    n = len(body) if declared is None else declared
    size = bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])
    flags = b"\x10" if footer else b"\x00"
    return b"ID3\x04\x00" + flags + size + body + (b"3DI\x04\x00" + flags + size if footer else b"")


def main():
    folder = sys.argv[-1]
    os.makedirs(folder, exist_ok=True)
    layer3 = b"\xff\xfb\x90\x64"
    seeds = {
        "three.mp3": frames(layer3, 3),
        "mpeg2.mp3": frames(b"\xff\xf3\x90\x64", 3),
        "layer2.mp3": frames(b"\xff\xfd\x94\x64", 3),
        "two_whole.mp3": frames(layer3, 2),
        "tagged.mp3": tag(b"\xff\xe0" * 100) + frames(layer3, 3),
        "footer.mp3": tag(bytes(64), footer=True) + frames(layer3, 3),
        "tag_past_end.mp3": tag(bytes(16), declared=1 << 20),
        "junk_first.mp3": b"\x55" * 100 + frames(layer3, 3),
        "mixed.mp3": frames(layer3, 1) + frames(b"\xff\xfd\x94\x64", 1) + frames(layer3, 1),
        "cut.mp3": frames(layer3, 3)[:-1],
    }
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
