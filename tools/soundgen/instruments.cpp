/*
 * Renders drum hits and synth notes one sample at a time. A voice works out its length in seconds,
 * takes a buffer of that size and runs a frame loop in which t is the time since the start,
 * passing oscillators through filters and shaping the result with an envelope. Oscillators and
 * filters are local to the call, so the one thing carried between calls is the caller's Rng: the
 * order of the calls, and how many frames each renders, decides the noise that later hits get.
 * acidLine, drone and noiseRiser work on a whole loop instead of one note.
 */
#include "instruments.h"

#include <array>
#include <cmath>

namespace soundgen {

namespace {

// Inharmonic square-wave cluster that gives drum-machine cymbals their metallic ring.
constexpr std::array<double, 6> kMetal = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};

// Averages the kMetal oscillators into one signal, with `tuning` scaling them together so that
// their ratios hold: at 1.47 the lowest runs at about 302 Hz and the highest at 1176 Hz. The
// oscillators advance on each next(), so call it once per frame and use a new object for each hit.
class Metal {
 public:
  explicit Metal(double tuning) : tuning_(tuning) {}
  float next() {
    float sum = 0;
    for (std::size_t i = 0; i < kMetal.size(); ++i) sum += osc_[i].next(kMetal[i] * tuning_, 0.5);
    // Dividing by the count keeps the sum no louder than a single oscillator, even when they all
    // line up.
    return sum / float(kMetal.size());
  }

 private:
  double tuning_;
  std::array<Pulse, kMetal.size()> osc_{};
};

// The phase comes straight from the absolute time, so `hz` must stay fixed through a sound;
// changing it midway would make the phase jump. Swept tones step a Sine along or add up a phase
// instead.
double sine(double hz, double t) {
  return std::sin(kTwoPi * hz * t);
}

// The length given here is where the sound ends, because the frame loops run to the size of the
// buffer. Fades must be given the same length to finish on the last frame.
Mono silence(double seconds) {
  return Mono(std::size_t(frames(seconds)));
}

// Covers the held part of the note alone. Voices add their release or ring on top when they size
// the buffer, so the output is longer than the gate.
double gate(const Note& note) {
  return beatsToSeconds(note.length);
}

}  // namespace

// A sine with a falling pitch plus a short burst of filtered noise, saturated together. The noise
// takes one step of `rng` per frame, even when `click` is zero.
Mono kick(const KickSound& s, Rng& rng) {
  Mono out = silence(s.length);
  Svf clickTone(3500, 0.8);
  // tanh(drive) is what an input of 1 comes out as, so this brings such a peak back to 1: for a
  // drive of 1.5 it is 1 / 0.905, or about 1.1. The drive must not be zero, which would make this
  // infinite.
  const double norm = 1 / std::tanh(s.drive);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double body = std::sin(kTwoPi * phase) * hitEnvelope(t, s.decay, s.length);
    // The phase is summed step by step so that the pitch can fall without a jump in the wave. With
    // the default sound it starts at 160 Hz and after 0.03 s has fallen to 55 + 105 * 0.37, about
    // 94 Hz.
    phase += (s.endHz + (s.startHz - s.endHz) * std::exp(-t / s.pitchTime)) * kDt;
    const double click =
        s.click * clickTone.band(rng.bipolar()) * std::exp(-t / 0.002) * rampIn(t, 0.0003);
    // The click is added before the tanh, so a loud click is squashed along with the body instead
    // of standing on top of it.
    out[i] = float(std::tanh(s.drive * (body + click)) * norm);
  }
  return out;
}

Mono clap(Rng& rng) {
  // Several hands a few milliseconds apart, then the room.
  constexpr std::array<double, 4> kBursts = {0.0, 0.011, 0.022, 0.033};
  constexpr double kLength = 0.4;
  Mono out = silence(kLength);
  Svf body(1150, 1.3), air(5000, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    double env = 0;
    for (std::size_t b = 0; b < kBursts.size(); ++b) {
      const double tb = t - kBursts[b];
      // A burst that has not begun must be skipped: with a negative time the exponential below
      // would be above 1 and grow the further away the burst is.
      if (tb < 0) continue;
      // The first three bursts die fast enough to leave gaps, each down to about 9% when the next
      // arrives 11 ms later. The last one has the long decay and makes the tail.
      const double tau = b + 1 < kBursts.size() ? 0.0045 : 0.1;
      env += std::exp(-tb / tau) * rampIn(tb, 0.0004);
    }
    // Separate noise for the two bands: from one source they cancel each other near 4.5 kHz.
    const float hands = body.band(rng.bipolar()), sizzle = air.high(rng.bipolar());
    out[i] = float(env * fadeOut(t, kLength) * (hands + 0.3f * sizzle));
  }
  return out;
}

Mono snare(Rng& rng) {
  constexpr double kLength = 0.32;
  Mono out = silence(kLength);
  Svf noiseHigh(1800, 0.7), noiseLow(9000, 0.7);
  Sine low, high;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // Both tones start a quarter sharp and settle within a few hundredths of a second: the lower
    // one falls from about 231 Hz to 185 Hz.
    const double bend = 1 + 0.25 * std::exp(-t / 0.02);
    const double tone = 0.55 * low.next(185 * bend) * std::exp(-t / 0.055) +
                        0.3 * high.next(330 * bend) * std::exp(-t / 0.035);
    // High-pass then low-pass, which leaves a band from about 1.8 to 9 kHz. This decays more
    // slowly than either tone, so the tail of the snare is mostly noise.
    const double noise = noiseLow.low(noiseHigh.high(rng.bipolar())) * std::exp(-t / 0.1);
    out[i] = float((tone + 0.9 * noise) * rampIn(t, 0.0005) * fadeOut(t, kLength));
  }
  return out;
}

// `choke` sets the size of the buffer as well as the end of the envelope, so a hat with a long
// decay is cut there. As each frame draws noise, a new choke time also changes the noise of every
// later hit from the same `rng`.
Mono hat(double decay, double choke, Rng& rng) {
  Mono out = silence(choke);
  Metal metal(1.0);
  Svf ring(9500, 1.2), ringLowCut(7000, 0.7), noiseLowCut(8000, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The band-pass picks out the ring, then the high-pass clears what is left of the low
    // fundamentals, which lie between 205 and 800 Hz.
    const float tone = ringLowCut.high(ring.band(metal.next()));
    const float noise = noiseLowCut.high(rng.bipolar());
    out[i] = float((0.9 * tone + 0.5 * noise) * rampIn(t, 0.0004) * hitEnvelope(t, decay, choke));
  }
  return out;
}

Mono ride(Rng& rng) {
  constexpr double kLength = 1.3;
  Mono out = silence(kLength);
  Metal metal(1.47);
  Svf ring(6000, 0.9), ringLowCut(3500, 0.7), noiseLowCut(7000, 0.7);
  // The bell of the cymbal rings on long enough to be heard as a pitch, so it is in key.
  const double bellE = hz("E7"_n), bellA = hz("A7"_n);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // Both pitches are fixed, so the plain sine() will do here.
    const double ping = 0.08 * (sine(bellE, t) + 0.7 * sine(bellA, t)) * std::exp(-t / 0.5);
    const double tone = ringLowCut.high(ring.band(metal.next())) * std::exp(-t / 0.6);
    const double wash = noiseLowCut.high(rng.bipolar()) * std::exp(-t / 0.3);
    // The fade matters in this voice: after 1.3 s the tone is still at about 11% and the ping at
    // 7% of their starting levels, and stopping there would click.
    out[i] = float((ping + tone + 0.35 * wash) * rampIn(t, 0.0004) * fadeOut(t, kLength, 0.05));
  }
  return out;
}

Mono tom(double pitchHz, Rng& rng) {
  constexpr double kLength = 0.55;
  Mono out = silence(kLength);
  Sine body;
  // The noise band is tied to the pitch, so the stick sound moves with the tuning of the drum.
  Svf skin(2.5 * pitchHz, 1.0);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The pitch starts 60% high and drops quickly: a tom at 110 Hz begins at 176 Hz.
    const double tone = body.next(pitchHz * (1 + 0.6 * std::exp(-t / 0.035))) * std::exp(-t / 0.2);
    const double hit = 0.25 * skin.band(rng.bipolar()) * std::exp(-t / 0.015);
    out[i] = float((tone + hit) * rampIn(t, 0.0005) * fadeOut(t, kLength));
  }
  return out;
}

Mono rim(Rng& rng) {
  constexpr double kLength = 0.07;
  Mono out = silence(kLength);
  Svf crack(3000, 1.5);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The high tone gives the crack and dies first; the quieter low one lasts a little longer and
    // gives the body.
    const double tone =
        0.6 * sine(1720, t) * std::exp(-t / 0.009) + 0.4 * sine(470, t) * std::exp(-t / 0.014);
    const double noise = 0.35 * crack.band(rng.bipolar()) * std::exp(-t / 0.003);
    out[i] = float((tone + noise) * rampIn(t, 0.0002) * fadeOut(t, kLength));
  }
  return out;
}

Mono conga(double pitchHz, double decay, float slap, Rng& rng) {
  // Five decay times leave the tone below 1% of its start, so the closing fade has little left to
  // remove. A decay of 0.16 s gives a hit of 0.81 s.
  const double length = decay * 5 + 0.01;
  Mono out = silence(length);
  Sine skin;
  Svf hand(1900, 1.1);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double tone =
        skin.next(pitchHz * (1 + 0.08 * std::exp(-t / 0.01))) * std::exp(-t / decay);
    // `slap` scales the hand noise alone, so it changes the attack and leaves the ringing skin as
    // it is.
    const double smack = slap * hand.band(rng.bipolar()) * std::exp(-t / 0.012);
    out[i] = float((tone + smack) * rampIn(t, 0.0008) * fadeOut(t, length));
  }
  return out;
}

Mono shaker(Rng& rng) {
  constexpr double kLength = 0.11, kRise = 0.01;
  Mono out = silence(kLength);
  Svf grains(7000, 1.0), lowCut(3500, 0.7);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // A squared rise, then an exponential fall. Both halves equal 1 at kRise, so they join without
    // a step; change one and keep that meeting point.
    const double env = t < kRise ? (t / kRise) * (t / kRise) : std::exp(-(t - kRise) / 0.028);
    out[i] = float(lowCut.high(grains.band(rng.bipolar())) * env * fadeOut(t, kLength));
  }
  return out;
}

// Uses no noise, hence no Rng: each call gives the same samples.
Mono cowbell() {
  constexpr double kLength = 0.4;
  Mono out = silence(kLength);
  Pulse low, high;  // tuned to E5 and A5, tones of both chords
  Svf body(900, 1.4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The two parts add up to 1 at the start. The fast one gives the knock and the slow one the
    // ring.
    const double env = 0.4 * std::exp(-t / 0.015) + 0.6 * std::exp(-t / 0.2);
    const float tone = body.band(low.next(hz("E5"_n), 0.5) + high.next(hz("A5"_n), 0.5));
    out[i] = float(tone * env * rampIn(t, 0.0005) * fadeOut(t, kLength));
  }
  return out;
}

Mono clave() {
  constexpr double kLength = 0.1;
  Mono out = silence(kLength);
  const double pitch = hz("E7"_n);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The octave above is also under the overall 20 ms decay, so its real time constant is 4 ms
    // and it colours just the attack.
    const double tone = sine(pitch, t) + 0.15 * sine(2 * pitch, t) * std::exp(-t / 0.005);
    out[i] = float(tone * std::exp(-t / 0.02) * rampIn(t, 0.0003) * fadeOut(t, kLength));
  }
  return out;
}

Mono reverseCymbal(double seconds, Rng& rng) {
  // The crash is rendered forwards and turned round afterwards, since the filters have to run in
  // time order.
  Mono crash = silence(seconds);
  Metal metal(2.1);
  Svf shimmer(7000, 0.6), lowCut(4000, 0.7);
  for (std::size_t i = 0; i < crash.size(); ++i) {
    const double t = i * kDt;
    const float x = 0.6f * metal.next() + 0.5f * rng.bipolar();
    const double tail = 1 - t / seconds;  // so that, reversed, the swell starts from silence
    // The squared tail brings the level down to zero at `seconds`. Halfway through, the
    // exponential is at 0.24 and the tail at 0.25, giving about 0.06.
    crash[i] = float(lowCut.high(shimmer.band(x)) * std::exp(-t / (0.35 * seconds)) * tail * tail);
  }
  // Played backwards it swells into the beat; the short fade stops it dead without a click.
  Mono out(crash.rbegin(), crash.rend());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] *= float(fadeOut(i * kDt, seconds, 0.004));
  return out;
}

Mono stomp(Rng& rng) {
  constexpr double kLength = 0.85;
  Mono out = silence(kLength);
  Sine body, floor;
  Svf thump(180, 0.7), smack(900, 0.8);
  // Undoes the level change of the 1.8 drive below, as in kick().
  const double norm = 1 / std::tanh(1.8);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double pitch = 40 + 95 * std::exp(-t / 0.05);
    // One draw feeds both filters, so this voice takes a single noise value per frame.
    const float noise = rng.bipolar();
    const double v = body.next(pitch) * std::exp(-t / 0.3) +
                     0.3 * floor.next(2.4 * pitch) * std::exp(-t / 0.03) +
                     3 * thump.low(noise) * std::exp(-t / 0.05) +
                     0.25 * smack.band(noise) * std::exp(-t / 0.01);
    // The ramp and fade come after the tanh, so they still reach silence however hard the sum is
    // driven.
    out[i] = float(std::tanh(1.8 * v) * norm * rampIn(t, 0.0005) * fadeOut(t, kLength, 0.02));
  }
  return out;
}

Mono analog(const Note& note, const AnalogSound& s) {
  const double g = gate(note);
  Mono out = silence(s.amp.length(g));
  // The second saw starts at a different phase, so the pair is not lined up on the first frame.
  Saw first, second(0.37);
  Pulse pulse;
  Svf filter(s.cutoff, s.resonance);
  const double base = hz(note.pitch), spread = cents(s.detuneCents);
  // With detune on, two saws share the level, so each gets half and the total stays near that of
  // one.
  const float sawGain = s.detuneCents != 0 ? 0.5f * s.saw : s.saw;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    double f = base;
    if (s.vibratoCents != 0) {
      // Vibrato waits 0.15 s and then grows over 0.25 s, so short notes stay steady. The rate is
      // fixed, which sine() needs.
      f *= cents(s.vibratoCents * rampIn(std::max(0.0, t - 0.15), 0.25) * sine(5.5, t));
    }
    float osc = sawGain * first.next(f) + s.pulse * pulse.next(f, s.width);
    if (s.detuneCents != 0) osc += sawGain * second.next(f * spread);
    if (i % 16 == 0) {
      // Retuned every 16 frames to save work, including frame 0 so that the first sample already
      // has the open filter. Velocity opens it further, so louder notes are brighter: with 300 Hz
      // and an amount of 2500, full velocity starts at 2800 Hz.
      filter.tune(s.cutoff + s.envAmount * note.velocity * std::exp(-t / s.envDecay), s.resonance);
    }
    out[i] = float(filter.low(osc) * s.amp.level(t, g) * note.velocity);
  }
  return out;
}

Stereo sawStack(const Note& note, const SawStackSound& s, Rng& rng) {
  const double g = gate(note);
  Stereo out(std::size_t(frames(s.amp.length(g))));
  std::vector<Saw> saws;
  std::vector<double> pitches;
  std::vector<Gains> pans;
  for (int v = 0; v < s.voices; ++v) {
    // Runs evenly from -1 to 1: five voices get -1, -0.5, 0, 0.5 and 1. A single voice is handled
    // apart because the formula would divide zero by zero. Detune and pan both use this value, so
    // pitch and position go together.
    const double spread = s.voices == 1 ? 0 : 2.0 * v / (s.voices - 1) - 1;
    saws.emplace_back(rng.uniform());  // free-running phases, as on an analogue synth
    pitches.push_back(hz(note.pitch) * cents(s.detuneCents * spread));
    pans.push_back(panGains(s.width * float(spread)));
  }
  Svf left(s.cutoff, s.resonance), right(s.cutoff, s.resonance);
  // Voices with unrelated phases add up in power, not in amplitude, hence the square root: five
  // voices are each scaled by about 0.45.
  const float norm = note.velocity / std::sqrt(float(s.voices));
  for (std::size_t i = 0; i < out.frames(); ++i) {
    const double t = i * kDt;
    if (i % 16 == 0) {
      // An envAttack of zero means the filter opens at once; the test also avoids dividing by it.
      const double swell = s.envAttack > 0 ? 1 - std::exp(-t / s.envAttack) : 1;
      const double cutoff = s.cutoff + s.envAmount * swell * std::exp(-t / s.envDecay);
      left.tune(cutoff, s.resonance);
      right.tune(cutoff, s.resonance);
    }
    float l = 0, r = 0;
    for (int v = 0; v < s.voices; ++v) {
      // Step each saw once per frame and share the value between the sides. A second next() for
      // the right channel would double the pitch.
      const float x = saws[v].next(pitches[v]);
      l += pans[v].left * x;
      r += pans[v].right * x;
    }
    const float amp = float(s.amp.level(t, g)) * norm;
    out.l[i] = left.low(l) * amp;
    out.r[i] = right.low(r) * amp;
  }
  return out;
}

Mono subBass(const Note& note) {
  const Adsr amp{0.005, 0.3, 0.8, 0.06};
  const double g = gate(note);
  Mono out = silence(amp.length(g));
  Sine osc;
  // Gentle saturation adds the third harmonic, so the line is still heard on small speakers.
  const double norm = 1 / std::tanh(1.4);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // Envelope and velocity act after the tanh, so the tone keeps its harmonics as the note fades
    // or is played softly.
    out[i] =
        float(std::tanh(1.4 * osc.next(hz(note.pitch))) * norm * amp.level(t, g) * note.velocity);
  }
  return out;
}

Mono fmBass(const Note& note) {
  const Adsr amp{0.002, 0.12, 0.35, 0.04};
  const double g = gate(note);
  Mono out = silence(amp.length(g));
  const double f = hz(note.pitch);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // The modulator runs at the note's own frequency, so the overtones stay harmonic. The index
    // falls from 2.5 to 0.3 at full velocity, and from 1.95 at velocity 0.75, so softer notes are
    // duller.
    const double index = 2.2 * note.velocity * std::exp(-t / 0.06) + 0.3;
    out[i] = float(std::sin(kTwoPi * f * t + index * sine(f, t)) * amp.level(t, g) * note.velocity);
  }
  return out;
}

// `steps` must not be empty and must be in order of beat, since the notes are taken up one after
// another as the frames pass. One oscillator and filter run through the whole line, which is what
// lets notes glide into each other.
Mono acidLine(const std::vector<Note>& steps) {
  constexpr double kTail = 0.25;
  Mono out(std::size_t(kLoopFrames + frames(kTail)));
  // Gives the share of the remaining distance to cover per frame, so that about 63% is covered
  // after `seconds`.
  auto smoothing = [](double seconds) { return 1 - std::exp(-1 / (seconds * kSampleRate)); };
  const double attack = smoothing(0.001), release = smoothing(0.006), glide = smoothing(0.045);
  const double envFall = std::exp(-1 / (0.11 * kSampleRate));
  const double accentFall = std::exp(-1 / (0.07 * kSampleRate));
  Saw osc;
  Svf filter(500, 6);
  double freq = hz(steps.front().pitch), target = freq, amp = 0, env = 0;
  bool accent = false;
  long gateEnd = -1;
  std::size_t next = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    // A loop and not a single test, so notes that fall on the same frame are all taken and the
    // last one wins.
    while (next < steps.size() && long(i) >= std::lround(steps[next].beat * kBeatFrames)) {
      const Note& n = steps[next++];
      target = hz(n.pitch);
      // A slide keeps the running pitch, filter envelope and accent of the note before; the new
      // note changes just the target and the gate. Its own velocity is not used.
      if (!n.slide) {
        freq = target;
        env = 1;
        accent = n.velocity >= 1;
      }
      gateEnd = std::lround((n.beat + n.length) * kBeatFrames);
    }
    // Tested after new notes are taken up, so a note held exactly to the start of the next leaves
    // no closed frame between them.
    const bool open = long(i) < gateEnd;
    freq += (target - freq) * glide;
    amp += ((open ? 1 : 0) - amp) * (open ? attack : release);
    env *= accent ? accentFall : envFall;
    if (i % 8 == 0) {
      // The cutoff also opens and closes once per loop, for the slow acid squelch.
      const double sweep = 0.5 - 0.5 * std::cos(kTwoPi * double(i) / kLoopFrames);
      // Ranges from 220 Hz with the envelope spent at the loop's ends to about 740 * 6 = 4440 Hz
      // for a fresh accent at mid-loop.
      const double cutoff = (220 + 520 * sweep) * (1 + (accent ? 5 : 4) * env);
      filter.tune(cutoff, accent ? 9 : 6);
    }
    // Only mild drive: pushed harder, the resonance's overtones fold back above Nyquist.
    out[i] = float(std::tanh(1.2 * filter.low(osc.next(freq))) * amp * (accent ? 1.0 : 0.75));
  }
  return out;
}

Mono organ(const Note& note) {
  // Drawbars 16' to 1' and a decaying second-harmonic percussion.
  struct Drawbar {
    double ratio, level;
  };
  constexpr std::array<Drawbar, 8> kDrawbars{
      {{0.5, 0.7}, {1, 1.0}, {1.5, 0.6}, {2, 0.5}, {3, 0.2}, {4, 0.25}, {6, 0.12}, {8, 0.15}}};
  const Adsr amp{0.003, 0.05, 1.0, 0.035};
  const double g = gate(note), f = hz(note.pitch);
  Mono out = silence(amp.length(g));
  std::vector<Phasor> bars;
  for (const Drawbar& d : kDrawbars) bars.emplace_back(f * d.ratio);
  Phasor percussion(2 * f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    double v = 0.5 * percussion.next() * std::exp(-t / 0.2);
    for (std::size_t b = 0; b < bars.size(); ++b) v += kDrawbars[b].level * bars[b].next();
    // The drawbar levels add up to 3.52 and the percussion starts at 0.5, so dividing by 4 keeps
    // the peak close to 1.
    out[i] = float(v / 4 * amp.level(t, g) * note.velocity);
  }
  return out;
}

Mono piano(const Note& note) {
  // Slightly stretched partials, the higher ones dying sooner; velocity brightens the tone.
  constexpr double kInharmonicity = 0.00035, kDamper = 0.18;
  const double g = gate(note), f = hz(note.pitch);
  Mono out = silence(g + kDamper);
  // Higher notes die sooner: 1.8 s at note 60, about 1.1 s an octave above.
  const double sustain = 1.8 * std::exp(-(note.pitch - 60) / 24.0);
  const double dullness = 0.45 - 0.25 * note.velocity;
  std::vector<Phasor> partials;
  std::vector<double> level, fall;
  double total = 0;
  for (int k = 1; k <= 16; ++k) {
    const double fk = k * f * std::sqrt(1 + kInharmonicity * k * k);
    // Partials rise in frequency, so the first one that is too high ends the list. The fundamental
    // of any MIDI note is below the limit, so `total` is never zero.
    if (fk > 14000) break;
    partials.emplace_back(fk);
    level.push_back(std::exp(-(k - 1) * dullness) / k);
    // The decay is kept as a factor per frame, which saves an exp() per partial in the loop. The
    // third partial falls twice as fast as the first.
    fall.push_back(std::exp(-kDt * (1 + 0.5 * (k - 1)) / sustain));
    total += level.back();
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    double v = 0;
    for (std::size_t k = 0; k < partials.size(); ++k) {
      v += level[k] * partials[k].next();
      level[k] *= fall[k];
    }
    // Full level while the key is held, then a fade over the extra time in the buffer, squared
    // below to drop faster.
    const double damper = t < g ? 1 : fadeOut(t, g + kDamper, kDamper);
    out[i] = float(v / total * rampIn(t, 0.0015) * damper * damper * note.velocity);
  }
  return out;
}

Mono electricPiano(const Note& note) {
  // The sustain level is zero, so a held note dies away by itself.
  const Adsr amp{0.002, 1.6, 0.0, 0.25};
  const double g = gate(note), f = hz(note.pitch);
  Mono out = silence(amp.length(g));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    // A bright bark at the attack, mellowing into a near-sine.
    const double index = (0.6 + 1.2 * note.velocity) * std::exp(-t / 0.25) + 0.25;
    const double tine = 0.15 * note.velocity * sine(4 * f, t) * std::exp(-t / 0.012);
    const double v = std::sin(kTwoPi * f * t + index * sine(f, t)) + tine;
    out[i] = float(v * amp.level(t, g) * note.velocity);
  }
  return out;
}

Mono pluck(const Note& note, Rng& rng) {
  // Plucked string: a burst of noise circulating in a tuned, slightly lossy delay loop.
  constexpr double kRing = 0.5;
  const double g = gate(note), f = hz(note.pitch);
  std::vector<double> string(std::size_t(frames(g + kRing)));
  const double period = kSampleRate / f - 0.5;  // the averaging filter adds half a sample
  const int whole = int(period);
  const double frac = period - whole;
  // The string goes round f times a second, so 1.4 * f rounds multiply up to exp(-6.9), about
  // 0.001.
  const double loss = std::exp(-6.9 / (1.4 * f));  // 1.4 s to fall by 60 dB
  // A dark burst: white noise makes every note start with a hard, full-band tick.
  Svf tone(1200 + 2500 * note.velocity, 0.7);
  std::vector<double> burst(std::size_t(whole + 1));
  double mean = 0;
  for (double& x : burst) mean += x = tone.low(rng.bipolar());
  // The mean is taken off the burst because the loop's averaging lets a constant offset through,
  // and it would ring on with the note.
  mean /= double(burst.size());
  auto delayed = [&](std::size_t i, int d) { return i >= std::size_t(d) ? string[i - d] : 0.0; };
  for (std::size_t i = 0; i < string.size(); ++i) {
    // Reads between two samples to get the fractional delay: a period of 99.7 weights the sample
    // 99 back by 0.3 and the one 100 back by 0.7. `b` is the same reading one frame earlier.
    // `whole` must be at least 1, or this would read the sample being written.
    const double a = (1 - frac) * delayed(i, whole) + frac * delayed(i, whole + 1);
    const double b = (1 - frac) * delayed(i, whole + 1) + frac * delayed(i, whole + 2);
    string[i] = (i < burst.size() ? burst[i] - mean : 0) + loss * 0.5 * (a + b);
  }
  // The ramp and damper work on a copy, so they do not feed back into the string.
  Mono out(string.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double damp = t < g ? 1 : fadeOut(t, g + kRing, kRing);
    out[i] = float(string[i] * rampIn(t, 0.001) * damp * damp * note.velocity);
  }
  return out;
}

Mono bell(const Note& note) {
  constexpr double kRing = 1.0;
  const double g = gate(note), f = hz(note.pitch);
  Mono out = silence(g + kRing);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double index = 1.6 * std::exp(-t / 0.4) + 0.25;
    // The modulator at 3.5 times the pitch puts overtones between the harmonics, which makes it
    // sound like metal.
    const double v = std::sin(kTwoPi * f * t + index * sine(3.5 * f, t));
    const double damp = t < g ? 1 : fadeOut(t, g + kRing, kRing);
    out[i] = float(v * std::exp(-t / 1.1) * rampIn(t, 0.001) * damp * damp * note.velocity);
  }
  return out;
}

Mono voice(const Note& note, Vowel vowel, const Adsr& amp, double detuneCents, Rng& rng) {
  struct Formant {
    double hz, bandwidth, gain;
  };
  // Rows must stay in the order of the Vowel enum, whose value is used as the index.
  constexpr std::array<std::array<Formant, 3>, 5> kVowels{{
      {{{800, 90, 1.0}, {1150, 110, 0.6}, {2900, 250, 0.4}}},   // a
      {{{400, 80, 1.0}, {2000, 120, 0.5}, {2700, 250, 0.4}}},   // e
      {{{270, 70, 1.0}, {2300, 120, 0.35}, {3000, 250, 0.3}}},  // i
      {{{450, 80, 1.0}, {800, 100, 0.7}, {2830, 250, 0.2}}},    // o
      {{{325, 70, 1.0}, {700, 100, 0.4}, {2530, 250, 0.1}}},    // u
  }};
  const auto& formants = kVowels[int(vowel)];
  std::vector<Svf> tract;
  // Centre over bandwidth gives the resonance, so narrow formants ring more: 800 / 90 is about
  // 8.9.
  for (const Formant& fm : formants) tract.emplace_back(fm.hz, fm.hz / fm.bandwidth);
  const double g = gate(note), f = hz(note.pitch) * cents(detuneCents);
  Mono out = silence(amp.length(g));
  // A random start phase keeps two renderings of one note from being plain copies.
  Saw glottis(rng.uniform());
  OnePole tilt(900);  // a sawtooth is too buzzy; the glottal pulse falls off faster
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = i * kDt;
    const double vibrato = cents(18 * rampIn(std::max(0.0, t - 0.12), 0.3) * sine(5.2, t));
    const float breath = 0.05f * rng.bipolar();
    const float source = 3 * tilt.low(glottis.next(f * vibrato)) + breath;
    double v = 0;
    for (std::size_t k = 0; k < tract.size(); ++k) v += formants[k].gain * tract[k].band(source);
    out[i] = float(v * amp.level(t, g) * note.velocity);
  }
  return out;
}

Stereo drone(const std::vector<int>& pitches) {
  // Each pitch is a pair of saws one cycle per loop apart (a slow beat), and every saw
  // makes a whole number of cycles per loop, so the drone meets itself at the seam.
  // Each saw also starts at its own phase: if all of them wrapped together at frame 0 they
  // would thump once per loop.
  Stereo out(kLoopFrames);
  std::int64_t offset = 0;
  auto saw = [&](std::int64_t cycles, std::int64_t t) {
    // Whole-number arithmetic keeps the phase exact: at t = kLoopFrames the product is a multiple
    // of the loop, so the position is back where it began.
    const std::int64_t position = (cycles * t + offset) % kLoopFrames;
    return float(sawAt(double(position) / kLoopFrames, double(cycles) / kLoopFrames));
  };
  for (int pitch : pitches) {
    // Rounds to a whole number of cycles, which shifts the pitch by at most half a cycle per loop.
    const std::int64_t cycles = std::llround(hz(pitch) * kLoopFrames * kDt);
    for (std::int64_t t = 0; t < kLoopFrames; ++t) out.l[t] += saw(cycles, t);
    offset += kLoopFrames / 7;
    for (std::int64_t t = 0; t < kLoopFrames; ++t) out.r[t] += saw(cycles + 1, t);
    offset += kLoopFrames / 7;
  }
  Svf left(500, 1.2), right(500, 1.2);
  processLooped(out, [&](int t, float& l, float& r) {
    if (t % 16 == 0) {
      // A full cosine per loop, from 350 Hz up to 1250 Hz and back, so the cutoff also matches at
      // the seam.
      const double cutoff = 350 + 900 * (0.5 - 0.5 * std::cos(kTwoPi * t / kLoopFrames));
      left.tune(cutoff, 1.2);
      right.tune(cutoff, 1.2);
    }
    l = left.low(l);
    r = right.low(r);
  });
  return out;
}

Stereo noiseRiser(Rng& rng) {
  // Rises through the whole loop and breaks at the seam into a falling wash of noise, so
  // the end of one pass hands over to the start of the next.
  constexpr double kLoopSeconds = kLoopFrames * kDt, kWash = 1.6;
  const double span = std::log(9000.0 / 250);  // the band rises from 250 Hz to 9 kHz
  Stereo out(kLoopFrames);
  Svf riseLeft(250, 1), riseRight(250, 1), washLeft(7000, 0.8), washRight(7000, 0.8);
  for (int t = 0; t < kLoopFrames; ++t) {
    const double s = t * kDt, x = s / kLoopSeconds;
    if (t % 16 == 0) {
      // Equal times give equal musical steps: halfway through the loop the band is at 250 * 6 =
      // 1500 Hz.
      const double cutoff = 250 * std::exp(x * span);
      riseLeft.tune(cutoff, 1 + 3 * x);
      riseRight.tune(cutoff, 1 + 3 * x);
      washLeft.tune(300 + 6700 * std::exp(-s / 0.5), 0.8);
      washRight.tune(300 + 6700 * std::exp(-s / 0.5), 0.8);
    }
    // Separate noise for each side makes the sound wide; within a side, the rise and the wash
    // share it.
    const float nl = rng.bipolar(), nr = rng.bipolar();
    const double rise = x * x * fadeOut(s, kLoopSeconds, 0.01);
    const double wash = 0.6 * std::exp(-s / 0.35) * rampIn(s, 0.004) * fadeOut(s, kWash, 0.2);
    out.l[t] = float(rise * riseLeft.band(nl) + wash * washLeft.low(nl));
    out.r[t] = float(rise * riseRight.band(nr) + wash * washRight.low(nr));
  }
  return out;
}

}  // namespace soundgen
