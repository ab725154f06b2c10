"""The measuring pack of song_on_the_bar.sh, and the measures of its recordings.

  song_on_the_bar.py pack FOLDER             writes b1.wav to b31.wav into FOLDER
  song_on_the_bar.py bars RECORDING LOG      where the song maker's changes land from the bars
  song_on_the_bar.py pack RECORDING LOG      the loudness band (5 s RMS) of a recording

A recording is parec's float32 stereo at 48 kHz.
"""
import sys
import wave

import numpy as np

RATE = 48000
LOOP = 180000  # two bars at 128 BPM
BAR = LOOP // 2
BIN_HZ = 200  # a 240-frame window: every multiple of 200 Hz falls on a bin of its own
WINDOW = RATE // BIN_HZ
HOP = 48  # 1 ms
BURST_BIN = 60  # 12 kHz
TONE = 0.03


def tone_bin(pad):
    return 2 + pad  # 600 Hz for pad 1 up to 6,600 Hz for pad 31


def write_pack(folder):
    t = np.arange(LOOP) / RATE
    burst = np.zeros(LOOP)
    shape = np.hanning(2 * WINDOW)
    for bar in (0, BAR):
        burst[bar:bar + 2 * WINDOW] = TONE * shape * np.sin(2 * np.pi * BURST_BIN * BIN_HZ * t[:2 * WINDOW])
    for pad in range(1, 32):
        x = TONE * np.sin(2 * np.pi * tone_bin(pad) * BIN_HZ * t) + burst
        pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
        with wave.open(f"{folder}/b{pad}.wav", "wb") as w:
            w.setnchannels(2)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(np.repeat(pcm, 2).tobytes())


def read(recording):
    x = np.fromfile(recording, dtype="<f4")
    return x[: len(x) // 2 * 2].reshape(-1, 2)


def spectra(left, bins):
    """Magnitudes (amplitude units) at `bins`, one row per 1 ms hop; row i's window is centred
    on frame i * HOP + WINDOW / 2."""
    hops = (len(left) - WINDOW) // HOP
    out = np.empty((hops, len(bins)))
    step = 60000
    for start in range(0, hops, step):
        n = min(step, hops - start)
        frames = np.lib.stride_tricks.as_strided(
            left[start * HOP:], shape=(n, WINDOW), strides=(left.strides[0] * HOP, left.strides[0]))
        out[start:start + n] = np.abs(np.fft.rfft(frames, axis=1)[:, bins]) * 2 / WINDOW
    return out


def gaps(x):
    """Runs of 32 frames or more of exact silence inside the sound: what a sink plays when its
    stream runs dry."""
    silent = np.all(x == 0, axis=1)
    loud = np.flatnonzero(~silent)
    if len(loud) == 0:
        return []
    inner = silent[loud[0]:loud[-1]]
    edges = np.flatnonzero(np.diff(np.concatenate(([0], inner.astype(np.int8), [0]))))
    runs = [(a + loud[0], b - a) for a, b in zip(edges[::2], edges[1::2])]
    return [(at, n) for at, n in runs if n >= 32]


def centre_ms(hop):
    return (hop * HOP + WINDOW / 2) / RATE * 1000


def bars(recording, log):
    x = read(recording)
    left = np.ascontiguousarray(x[:, 0], dtype=np.float64)
    bins = [tone_bin(p) for p in range(1, 32)] + [BURST_BIN]
    s = spectra(left, bins)
    tones, burst = s[:, :31], s[:, 31]
    # Bar lines: the bursts' peaks (bursts of all the loops that sound add up in phase), each
    # centred 5 ms after its bar.
    level = burst > 0.3 * TONE / 2
    peaks = [i for i in range(1, len(burst) - 1)
             if level[i] and burst[i] >= burst[i - 1] and burst[i] > burst[i + 1]]
    bar_ms = []
    for i in peaks:
        a, b, c = burst[i - 1], burst[i], burst[i + 1]
        d = 0.5 * (a - c) / (a - 2 * b + c) if a - 2 * b + c != 0 else 0
        t = centre_ms(i) + d * HOP / RATE * 1000 - WINDOW / RATE * 1000
        if not bar_ms or t - bar_ms[-1] > 1000:
            bar_ms.append(t)
    bar_ms = np.array(bar_ms)
    # Changes: a tone crossing half its level, up or down.
    changes = []
    half = TONE / 2
    for pad in range(31):
        a = tones[:, pad]
        on = a > half
        for i in np.flatnonzero(on[1:] != on[:-1]):
            t = centre_ms(i) + (half - a[i]) / (a[i + 1] - a[i]) * HOP / RATE * 1000
            changes.append((t, pad + 1, "on" if on[i + 1] else "off"))
    changes.sort()
    first_bar = bar_ms[0]
    # A gap silences every tone for a moment, and the program's end all of them: no changes.
    gap_ms = [at / RATE * 1000 for at, _ in gaps(x)]
    end_ms = len(x) / RATE * 1000 - 300
    changes = [c for c in changes
               if c[0] < end_ms and not any(-20 < c[0] - g < 100 for g in gap_ms)]
    print(f"recording: {len(x) / RATE:.1f} s; bar lines seen: {len(bar_ms)}, "
          f"mean bar {np.mean(np.diff(bar_ms)):.4f} ms (1875 expected)")
    offsets = []
    for t, pad, what in changes:
        if t < first_bar:
            continue
        k = np.argmin(np.abs(bar_ms - t))
        off = t - bar_ms[k]
        offsets.append((t - first_bar, off, pad, what))
    print("  s from the first bar   ms from the bar line   pad")
    for since, off, pad, what in offsets:
        print(f"  {since / 1000:8.2f}   {off:+7.2f}   {pad:2d} {what}")
    o = np.array([off for _, off, _, _ in offsets])
    ts = np.array([since for since, _, _, _ in offsets]) / 1000
    if len(o) > 2:
        slope = np.polyfit(ts, o, 1)[0] * 600
        print(f"changes: {len(o)}; from the bar line: median {np.median(o):+.2f} ms, "
              f"min {o.min():+.2f}, max {o.max():+.2f}, spread {o.max() - o.min():.2f} ms; "
              f"trend {slope:+.2f} ms per 10 min")
    report_gaps(x, log)


def report_gaps(x, log):
    g = gaps(x)
    lengths = [n for _, n in g]
    print(f"gaps of silence in the recording: {len(g)}"
          + (f", {min(lengths)} to {max(lengths)} frames" if g else ""))
    lines = open(log, errors="replace").read().splitlines()
    for line in lines:
        if line.startswith("audio:"):
            print("  log:", line)


def loudness(recording, log):
    x = read(recording).astype(np.float64)
    mono = x.mean(axis=1)
    loud = np.flatnonzero(np.abs(mono) > 1e-4)
    mono = mono[loud[0]:loud[-1]] if len(loud) else mono
    block = 5 * RATE
    rms = [20 * np.log10(np.sqrt(np.mean(mono[i:i + block] ** 2)) + 1e-12)
           for i in range(0, len(mono) - block + 1, block)]
    rms = np.array(rms)
    peak = 20 * np.log10(np.max(np.abs(x)) + 1e-12)
    print(f"recording: {len(x) / RATE:.1f} s; 5 s RMS: min {rms.min():.1f}, median "
          f"{np.median(rms):.1f}, max {rms.max():.1f} dBFS (band {rms.max() - rms.min():.1f} dB); "
          f"peak {peak:.2f} dBFS; samples at full scale: {int(np.sum(np.abs(x) >= 1))}")
    print("5 s RMS, one a block:", " ".join(f"{v:.1f}" for v in rms))
    report_gaps(x, log)


if __name__ == "__main__":
    if sys.argv[1] == "pack" and len(sys.argv) == 3:
        write_pack(sys.argv[2])
    elif sys.argv[1] == "bars":
        bars(sys.argv[2], sys.argv[3])
    else:
        loudness(sys.argv[2], sys.argv[3])
