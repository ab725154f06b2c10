// A loop under construction, and the effects that treat it as endless.
#pragma once

#include <vector>

#include "dsp.h"
#include "harmony.h"

namespace soundgen {

// A stereo circular buffer exactly one loop long: whatever runs past the end comes back in
// at the start, so note and effect tails cross the seam. It also keeps the pitched notes
// played into it, so that the harmony can be checked.
class Loop {
 public:
  Loop() : audio(kLoopFrames) {}

  // Mono sounds are panned at equal power; for stereo ones `pan` is a balance.
  void add(const Mono& sound, double beat, float gain = 1, float pan = 0);
  void add(const Stereo& sound, double beat, float gain = 1, float pan = 0);

  template <class Sound>
  void play(const Note& note, const Sound& sound, float gain = 1, float pan = 0) {
    add(sound, note.beat, gain, pan);
    notes.push_back(note);
  }
  template <class Voice>
  void play(const std::vector<Note>& score, Voice&& voice, float gain = 1, float pan = 0) {
    for (const Note& note : score) play(note, voice(note), gain, pan);
  }

  void mix(const Loop& bus, float gain = 1);

  Stereo audio;
  std::vector<Note> notes;
};

// Feedback delay whose echoes alternate left and right; the echoes are kept above the bass.
void pingPong(Stereo& s, double beats, float feedback, float wet, double dampHz = 4500);
// Feedback-delay-network room; `seconds` is the time the tail takes to fall by 60 dB.
void reverb(Stereo& s, double seconds, float wet);
// Two modulated delays in quadrature, for width on chords and pads.
void chorus(Stereo& s, double depthMs, int cyclesPerLoop, float wet);
// Side-chain style pump: a dip on every beat that recovers by the next, so sustained parts
// breathe with the kick.
void duck(Stereo& s, float depth);
// Slow auto-pan, in whole cycles per loop so it meets itself at the seam.
void autoPan(Stereo& s, int cyclesPerLoop, float depth);
void highpass(Stereo& s, double hz);
// Folds everything below `hz` to mono, so the low end survives mono playback.
void monoBelow(Stereo& s, double hz);
float peak(const Stereo& s);
void normalise(Stereo& s, float target);
// Holds every peak of an endless loop at or under `ceiling` with one smooth gain for both
// channels (1.5 ms look-ahead, so an attack is rounded rather than cut; 60 ms release). A loop
// already under the ceiling is left as it is.
void limitPeaks(Stereo& s, float ceiling);
// Sets a loop to `lufs` (loudness.h) with its peaks at or under `ceiling`: a loop that would
// peak higher at that loudness has its few highest peaks limited.
void master(Stereo& s, double lufs, float ceiling);

}  // namespace soundgen
