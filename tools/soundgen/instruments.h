// Drum and synth voices. Each call renders one hit or one note from frame 0 to the end of
// its tail; the loops place them in time.
#pragma once

#include <vector>

#include "dsp.h"
#include "harmony.h"

namespace soundgen {

struct KickSound {
  double startHz = 160, endHz = 55, pitchTime = 0.03;  // pitch sweep
  double decay = 0.2, length = 0.42;                   // seconds
  float click = 0.25f, drive = 1.5f;
};
Mono kick(const KickSound& sound, Rng& rng);
Mono clap(Rng& rng);
Mono snare(Rng& rng);
Mono hat(double decay, double choke, Rng& rng);  // cut off after `choke` seconds
Mono ride(Rng& rng);
Mono tom(double pitchHz, Rng& rng);
Mono rim(Rng& rng);
Mono conga(double pitchHz, double decay, float slap, Rng& rng);
Mono shaker(Rng& rng);
Mono cowbell();
Mono clave();
Mono reverseCymbal(double seconds, Rng& rng);
Mono stomp(Rng& rng);

// Subtractive mono synth: saw and pulse into a low-pass with its own decay envelope.
struct AnalogSound {
  float saw = 1, pulse = 0;
  double width = 0.5, detuneCents = 0;  // a second saw, detuned, when non-zero
  double cutoff = 1500, envAmount = 0, envDecay = 0.1, resonance = 0.7;
  Adsr amp{0.003, 0.2, 0.7, 0.05};
  double vibratoCents = 0;
};
Mono analog(const Note& note, const AnalogSound& sound);

// Detuned saws spread across the stereo field: stabs, brass and strings.
struct SawStackSound {
  int voices = 3;
  double detuneCents = 10;
  float width = 0.5f;
  double cutoff = 2000, envAmount = 0, envAttack = 0, envDecay = 0.2, resonance = 0.7;
  Adsr amp{0.003, 0.2, 0.7, 0.1};
};
Stereo sawStack(const Note& note, const SawStackSound& sound, Rng& rng);

Mono subBass(const Note& note);
Mono fmBass(const Note& note);
// One monophonic resonant line over the whole loop; notes marked `slide` glide in legato
// and velocity 1 is an accent.
Mono acidLine(const std::vector<Note>& steps);
Mono organ(const Note& note);
Mono piano(const Note& note);
Mono electricPiano(const Note& note);
Mono pluck(const Note& note, Rng& rng);  // plucked string
Mono bell(const Note& note);

enum class Vowel { kA, kE, kI, kO, kU };
Mono voice(const Note& note, Vowel vowel, const Adsr& amp, double detuneCents, Rng& rng);

// Whole-loop sounds: exactly kLoopFrames long and continuous across the seam.
Stereo drone(const std::vector<int>& pitches);
Stereo noiseRiser(Rng& rng);

}  // namespace soundgen
