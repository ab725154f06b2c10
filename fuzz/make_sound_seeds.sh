#!/usr/bin/env bash
# Remakes the sound fuzzer's seed corpus (fuzz/corpus/sound) from a built sound pack: short
# cuts of the generated loops and one-shots in each format and layout the loader meets, and the
# broken files the loader's tests use. Usage: fuzz/make_sound_seeds.sh build/default/assets/sounds
set -euo pipefail
pack=$(realpath "$1")
out=$(dirname "$0")/corpus/sound
mkdir -p "$out"
cd "$out"

sox "$pack/b1.flac" b1-cut.flac trim 0 1500s
sox "$pack/b17.flac" -r 44100 b17-cut-44k.flac trim 0 1000s
sox "$pack/stomp.flac" -C 0 stomp-cut.ogg trim 0 2000s
sox "$pack/bd.flac" -b 16 -c 1 -r 22050 bd-cut-mono-22k.wav trim 0 500s
sox "$pack/b5.flac" -b 16 b5-cut-6ch.wav trim 0 200s remix 1 2 1 2 1 2
sox "$pack/b9.flac" -b 24 b9-cut-96k.aiff rate 96000 trim 0 400s
sox "$pack/b3.flac" -e float -b 32 b3-cut-float.wav trim 0 300s
sox "$pack/b12.flac" -e ima-adpcm b12-cut-adpcm.wav trim 0 600s
sox "$pack/b20.flac" -b 8 b20-cut-8bit.wav trim 0 500s

# Broken: a WAV cut mid-data, a FLAC cut in half, an Ogg cut in half, a header with no frames,
# a float WAV holding a NaN, and bytes that are no sound at all.
sox "$pack/b2.flac" -b 16 whole.wav trim 0 1000s && head -c 2044 whole.wav > truncated.wav && rm whole.wav
head -c "$(($(stat -c %s b1-cut.flac) / 2))" b1-cut.flac > truncated.flac
head -c "$(($(stat -c %s stomp-cut.ogg) / 2))" stomp-cut.ogg > truncated.ogg
python3 - <<'PY'
import struct
def wav(name, fmt, bits, channels, data, frames_declared=None):
    block = channels * bits // 8
    size = len(data) if frames_declared is None else frames_declared * block
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, 48000, 48000 * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", 16) + fmt_chunk + b"data" + struct.pack("<I", size) + data
    open(name, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)
wav("no-frames.wav", 1, 16, 2, b"")
wav("not-a-number.wav", 3, 32, 1, struct.pack("<ff", 0.1, float("nan")))
open("garbage.bin", "wb").write(bytes(i * 7919 % 251 for i in range(3000)))
PY
ls -l
