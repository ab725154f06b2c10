// The one key and chord progression the whole pack shares, so that any set of pads played
// together sounds right: A minor, bar 1 Am7, bar 2 Fmaj7.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace soundgen {

struct Note {
  double beat;    // start, in beats from the top of the loop
  double length;  // gate, in beats
  int pitch;      // MIDI note number
  float velocity = 1;
  bool slide = false;  // glide into this note from the one before, without a new attack
};

// Note names as MIDI numbers: "A3"_n == 57, "F#2"_n == 42. A bad name does not compile.
consteval int operator""_n(const char* s, std::size_t size) {
  constexpr int kPitchClass[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (size < 2 || s[0] < 'A' || s[0] > 'G') throw std::invalid_argument("note name");
  int pitch = kPitchClass[s[0] - 'A'];
  std::size_t i = 1;
  if (s[i] == '#' || s[i] == 'b') pitch += s[i++] == '#' ? 1 : -1;
  if (i + 1 != size || s[i] < '0' || s[i] > '9') throw std::invalid_argument("note name");
  return 12 * (s[i] - '0' + 1) + pitch;
}

inline double hz(double pitch) {
  return 440 * std::exp((pitch - 69) * (std::numbers::ln2 / 12));
}

inline constexpr int kBeatsPerBar = 4;

struct Chord {
  int root;                      // lowest root used by the pack
  std::array<int, 4> intervals;  // root, third, fifth, seventh
};
inline constexpr std::array<Chord, 2> kProgression{{
    {"A1"_n, {0, 3, 7, 10}},  // Am7
    {"F1"_n, {0, 4, 7, 11}},  // Fmaj7
}};

// Chord tone `degree` of `bar` (0 root, 1 third, 2 fifth, 3 seventh, 4 the root an octave
// up, ...), counted from the chord's root in `octave`.
constexpr int chordTone(int bar, int degree, int octave) {
  const Chord& c = kProgression[bar];
  return c.root + 12 * (octave - 1) + c.intervals[degree % 4] + 12 * (degree / 4);
}

constexpr bool isChordTone(int bar, int pitch) {
  for (int interval : kProgression[bar].intervals) {
    if ((pitch - kProgression[bar].root - interval) % 12 == 0) return true;
  }
  return false;
}

// `count` chord tones of `bar`, upwards from the first at or above `lowest`. Voicing every
// bar from the same floor gives smooth voice leading for free (Am7 to Fmaj7 moves G to F).
inline std::vector<int> voicing(int bar, int lowest, int count) {
  std::vector<int> notes;
  for (int pitch = lowest; int(notes.size()) < count; ++pitch) {
    if (isChordTone(bar, pitch)) notes.push_back(pitch);
  }
  return notes;
}

// A note may use its chord's tones and the A minor pentatonic (A C D E G), which sits well
// over both chords; a note held across the bar line must suit both bars.
inline bool fitsHarmony(const Note& note) {
  auto fits = [&](int bar) {
    constexpr std::array<int, 5> kPentatonic = {9, 0, 2, 4, 7};
    const int pc = note.pitch % 12;
    for (int p : kPentatonic) {
      if (pc == p) return true;
    }
    return isChordTone(bar, note.pitch);
  };
  constexpr double kProgressionBeats = kBeatsPerBar * int(kProgression.size());
  // Notes running past the end of the loop come back in at the start.
  const double start = std::fmod(note.beat, kProgressionBeats);
  const double end = start + note.length;
  for (int bar = 0; bar < 2 * int(kProgression.size()); ++bar) {
    const double from = bar * kBeatsPerBar, to = from + kBeatsPerBar;
    if (start < to && end > from && !fits(bar % int(kProgression.size()))) return false;
  }
  return true;
}

}  // namespace soundgen
