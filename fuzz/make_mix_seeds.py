#!/usr/bin/env python3
"""Remakes the mix fuzzer's seed corpus (fuzz/corpus/mix): series of messages to the audio side
as MixFuzzer.cpp reads them (a 16-bit length, then the bytes), laid out as MixState.h and
MixWire.h have them. Usage: fuzz/make_mix_seeds.py"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "mix")


def slot(sound, generation, offset=0, loops=9999, volume=1.0, rises=0, stopped=0):
    return struct.pack("<IIqif BB6x".replace(" ", ""), sound, generation, offset, loops, volume, rises, stopped)


def state(slots, count=None):
    return struct.pack("<I4x", len(slots) if count is None else count) + b"".join(slots)


def readings(slots):
    return struct.pack("<I", len(slots)) + b"".join(struct.pack("<ffIII", *s) for s in slots)


def series(*messages):
    return b"".join(struct.pack("<H", len(m)) + m for m in messages)


seeds = {
    "loops-and-one-shots": series(
        state([slot(2, 1, volume=0.5), slot(1, 1, loops=1), slot(0, 1, loops=3)]),
        state([slot(2, 1, volume=0.25), slot(1, 1, loops=1, stopped=1), slot(0, 2, rises=1)])),
    "late-sound-and-revival": series(
        state([slot(3, 1, offset=5000), slot(2, 4)]),
        state([slot(3, 1, offset=5000), slot(2, 4, stopped=1)]),
        state([slot(3, 1, offset=5000), slot(2, 4)])),
    "out-of-range-values": series(
        state([slot(0, 1, offset=-7, loops=-2, volume=math.nan), slot(9, 1), slot(0xFFFFFFFF, 3),
               slot(2, 5, offset=1 << 40, volume=math.inf, rises=9, stopped=200)])),
    "wrapping-counts": series(
        state([slot(2, 1)], count=0x80000001), state([slot(2, 1)], count=0x08000001),
        state([], count=0xFFFFFFFF), state([slot(2, 1)])[:-1]),
    "readings": series(readings([(0.5, 0.25, 1, 0, 0), (math.nan, -1.0, 2, 2, 2)]),
                       readings([(1.0, 1.0, 1, 1, 1)])[:-3]),
    "every-slot": series(state([slot(i % 4, i + 1, volume=0.01) for i in range(128)])),
}
os.makedirs(OUT, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)
