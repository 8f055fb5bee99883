#!/usr/bin/env python3
"""Writes a few small MP3-like files into the folder given as the last
argument: seeds for the MP3 probe's fuzzer (frame chains of several kinds,
behind tags of several shapes, and near misses). With --stream, seeds for
the looping decoder's fuzzer: each led by a byte that picks the device, and
short real tracks encoded by lame beside them: cut to what the fuzzer
takes, whole with the encoder's delay and padding in their Info frame, and
a single frame."""
import math
import os
import struct
import subprocess
import sys
import wave

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "support"))
import temp_folders  # noqa: E402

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
        "two_tags.mp3": tag(bytes(32)) + tag(b"\xff\xfb" * 300) + frames(layer3, 3),
    }
    if "--stream" in sys.argv[1:-1]:
        seeds.update(encoded())
        # The leading byte: 0 a 44.1 kHz stereo device, 5 a 22.05 kHz mono one.
        seeds = dict([(name, b"\x00" + data) for name, data in seeds.items()] +
                     [("mono-" + name, b"\x05" + data) for name, data in seeds.items()])
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def encoded():
    """A tenth of a second of tone, encoded as the game's tracks are and at
    a lower rate in mono, cut to what the fuzzer takes (4 KiB); a twentieth
    of a second in mono whole, its Info frame intact; and the first frame
    alone."""
    tracks = {}
    with temp_folders.folder("mp3-seeds") as scratch:
        source = os.path.join(scratch, "tone.wav")
        with wave.open(source, "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(44100)
            w.writeframes(b"".join(struct.pack("<hh", int(8000 * math.sin(i * 0.05)), int(8000 * math.sin(i * 0.07)))
                                   for i in range(4410)))
        short = os.path.join(scratch, "short.wav")
        with wave.open(short, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(22050)
            w.writeframes(b"".join(struct.pack("<h", int(8000 * math.sin(i * 0.05))) for i in range(1102)))
        for name, options, wav in (("lame128.mp3", ["-b", "128", "--resample", "44.1"], source),
                                   ("lame-mono22.mp3", ["-m", "m", "-b", "32", "--resample", "22.05"], source),
                                   ("lame-gapless.mp3", ["-m", "m", "-b", "64"], short)):
            target = os.path.join(scratch, name)
            if subprocess.call(["lame", "--quiet"] + options + [wav, target]) == 0:
                with open(target, "rb") as f:
                    tracks[name] = f.read()[:4095]
        if "lame128.mp3" in tracks:
            # After the Info frame, the first frame (128 kbit/s, 44.1 kHz,
            # padded or not).
            track = tracks["lame128.mp3"]
            second = 417 + ((track[2] >> 1) & 1)
            tracks["one-frame.mp3"] = track[second:second + 417 + ((track[second + 2] >> 1) & 1)]
    return tracks


if __name__ == "__main__":
    main()
