/*
 * Builds the pack's loops and two single hits. A pad number picks a row in kRecipes, whose builder
 * turns step patterns or note lists into sounds from the instruments, places them by beat in a
 * Loop and adds effects. renderLoop then checks the listed notes against the shared harmony and
 * masters the audio. Builders that need noise start their own Rng from a fixed seed, so pads do
 * not affect each other, but within a builder the order of the hits matters: moving or adding one
 * changes the noise of those after it.
 */
#include "loops.h"

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "instruments.h"

namespace soundgen {

namespace {

// One hit of a drum grid: 32 sixteenth steps across the loop. '.' is a rest, 'o' a ghost
// note, an upper-case letter an accent and a lower-case one a normal hit; in grids that
// mix drums, the letter names the drum.
struct Hit {
  // Kept beside the beat because swing moves the beat, while builders still need to know odd from
  // even steps.
  int step;
  double beat;
  float velocity;
  // Lower-cased, so an accented hit names the same drum as a normal one.
  char drum;
};

// Turns a pattern into hits in order of time. `swing` is a share of a sixteenth: 0.33 moves step 3
// from beat 0.75 to 0.8325, while even steps stay put.
std::vector<Hit> grid(std::string_view pattern, double swing = 0) {
  // A pattern of any other length is a mistake in this source, so it stops the render instead of
  // being padded or cut.
  if (pattern.size() != 32) throw std::logic_error("drum grid must have 32 steps");
  std::vector<Hit> hits;
  for (int step = 0; step < 32; ++step) {
    const char c = pattern[step];
    if (c == '.') continue;
    // The test for 'o' comes first, so a drum named by that letter could not have a normal hit.
    const float velocity = c == 'o' ? 0.4f : std::isupper(c) ? 1.0f : 0.7f;
    const double offset = step % 2 ? swing * 0.25 : 0;  // swing delays the off-sixteenths
    hits.push_back({step, step * 0.25 + offset, velocity, char(std::tolower(c))});
  }
  return hits;
}

// The fields must stay in the order KickSound declares them, as the language requires for these
// named initialisers.
constexpr KickSound kHouseKick{.startHz = 170,
                               .endHz = 55,  // A1, in key with the bass
                               .pitchTime = 0.03,
                               .decay = 0.22,
                               .length = 0.42,
                               .click = 0.25f,
                               .drive = 1.6f};

// ---- Drums ----------------------------------------------------------------------------
// The song maker plays one drum loop at a time, so each is a whole groove: the kick on every
// beat (the same kick in all of them but the tight one, so drum pads played together thicken
// the kick rather than flam), a backbeat or offbeat, and what gives the loop its name.

void kickOnEveryBeat(Loop& loop, const KickSound& sound, Rng& rng, float gain = 1) {
  // Each kick is rendered afresh, so the click differs slightly from beat to beat and `rng` moves
  // on before the sounds that follow.
  for (const Hit& h : grid("X...X...X...X...X...X...X...X...")) {
    loop.add(kick(sound, rng), h.beat, gain * h.velocity);
  }
}

// Claps on two and four, in a room of their own.
void backbeatClaps(Loop& loop, Rng& rng, float gain, std::string_view pattern =
                                                       "....X.......X.......X.......X...") {
  // The claps get their own Loop so that the reverb works on them alone; putting them straight
  // into `loop` would spread the kick as well.
  Loop room;
  for (const Hit& h : grid(pattern)) room.add(clap(rng), h.beat, gain * h.velocity);
  reverb(room.audio, 0.8, 0.25);
  loop.mix(room);
}

Loop fourOnTheFloor() {
  Rng rng(11);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  // Every hit is two steps after a kick, on the offbeat, at the normal velocity of 0.7.
  for (const Hit& h : grid("..x...x...x...x...x...x...x...x.")) {
    loop.add(hat(0.07, 0.2, rng), h.beat, 1.0f * h.velocity, 0.15f);
  }
  backbeatClaps(loop, rng, 1.2f);
  return loop;
}

Loop kickVariations() {
  Rng rng(12);
  const KickSound tight{.startHz = 220,
                        .endHz = 58,
                        .pitchTime = 0.022,
                        .decay = 0.15,
                        .length = 0.36,
                        .click = 0.4f,
                        .drive = 2.4f};
  Loop loop;
  // Besides the main beats there are a ghost kick at beat 2.75, a normal one at 6.5 and another
  // ghost at 7.5.
  for (const Hit& h : grid("X...X...X..oX...X...X...X.x.X.o.")) {
    loop.add(kick(tight, rng), h.beat, h.velocity);
  }
  for (const Hit& h : grid("..x...x...x...xo..x...x...x..xx.")) {
    loop.add(rim(rng), h.beat, 0.8f * h.velocity, 0.3f);
  }
  // Ghosts fall on the even steps, so the odd ones stand out, and those are also the ones swung
  // late, by 0.025 of a beat.
  for (const Hit& h : grid("oxoxoxoxoxoxoxoxoxoxoxoxoxoxoxox", 0.1)) {
    loop.add(hat(0.025, 0.1, rng), h.beat, 0.55f * h.velocity, -0.2f);
  }
  return loop;
}

Loop claps() {
  Rng rng(13);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  // A flam before the second backbeat of each bar and a pickup into the top of the loop.
  backbeatClaps(loop, rng, 1.2f, "....X......oX.......X......oX.oX");
  // Short and quiet offbeat hats, so that the claps stay in front.
  for (const Hit& h : grid("..x...x...x...x...x...x...x...x.")) {
    loop.add(hat(0.03, 0.1, rng), h.beat, 0.7f * h.velocity, -0.15f);
  }
  return loop;
}

Loop closedHats() {
  Rng rng(17);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  for (const Hit& h : grid("oxXxoxXxoxXxoxXxoxXxoxXxoxXxoxXX")) {
    // An exact comparison is fine here, since grid() sets accents to the constant 1. Accented hats
    // ring twice as long.
    const double decay = h.velocity == 1 ? 0.06 : 0.03;
    // Drawn before the hat is rendered from the same generator. For a draw between 0 and 1 the
    // level varies between 0.92 and 1.
    const float humanise = 0.92f + 0.08f * float(rng.uniform());
    loop.add(hat(decay, 0.25, rng), h.beat, 0.8f * h.velocity * humanise, 0.2f);
  }
  for (const Hit& h : grid("....x.......x.......x.......x...")) {
    loop.add(rim(rng), h.beat, 0.8f * h.velocity, -0.2f);
  }
  return loop;
}

Loop openHats() {
  Rng rng(18);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  // Kept apart from the kick, as with the claps, because the hats have a shorter and drier reverb
  // of their own.
  Loop hats;
  for (const Hit& h : grid("..X...X...X...X...X...X...X...X.")) {
    hats.add(hat(0.2, 0.44, rng), h.beat, 0.85f * h.velocity, -0.2f);  // choked by the next one
  }
  reverb(hats.audio, 0.6, 0.15);
  loop.mix(hats);
  backbeatClaps(loop, rng, 0.9f);
  return loop;
}

Loop shuffleRide() {
  Rng rng(23);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  for (const Hit& h : grid("X.x.X.x.X.x.X.x.X.x.X.x.X.x.X.x.")) {
    loop.add(ride(rng), h.beat, 0.6f * h.velocity, 0.3f);
  }
  // Straight ghosts on the even steps and louder hits on the swung odd ones make the shuffle. The
  // ride and snare grids have no swing and hold the beat.
  for (const Hit& h : grid("..ox..ox..ox..ox..ox..ox..ox..oX", 0.33)) {
    loop.add(hat(0.025, 0.15, rng), h.beat, 0.6f * h.velocity, -0.25f);
  }
  for (const Hit& h : grid("....x.......x.......x.......x...")) {
    loop.add(snare(rng), h.beat, 0.7f * h.velocity, 0.1f);
  }
  return loop;
}

Loop tomsAndRims() {
  Rng rng(24);
  Loop loop;
  kickOnEveryBeat(loop, kHouseKick, rng);
  Loop kit;
  for (const Hit& h : grid("...x..x....x..x....x..x....x.xx.")) {
    kit.add(rim(rng), h.beat, 1.0f * h.velocity, 0.25f);
  }
  for (const Hit& h : grid("......m...h.....L.....m...h.hmml")) {
    // Letters were lower-cased by grid(), so 'L' lands here as 'l'. Any letter but 'l' and 'm'
    // gives the high tom. The pitches A, C and E suit both bars.
    const int pitch = h.drum == 'l' ? "A2"_n : h.drum == 'm' ? "C3"_n : "E3"_n;
    const float pan = h.drum == 'l' ? -0.35f : h.drum == 'm' ? 0.0f : 0.35f;
    // The same pitch goes into the Note and into the tom, so the harmony check speaks for what is
    // heard.
    kit.play(Note{h.beat, 0.25, pitch, h.velocity}, tom(hz(pitch), rng), 0.85f * h.velocity, pan);
  }
  // Rims and toms share this reverb; the kick, already in `loop`, stays dry.
  reverb(kit.audio, 1.0, 0.15);
  loop.mix(kit);
  return loop;
}

Loop fullBeatWithFill() {
  Rng rng(29);
  // `room` gathers the claps and the snare fill, so both pass through one reverb and sound as if
  // in the same space.
  Loop loop, room;
  kickOnEveryBeat(loop, kHouseKick, rng);
  for (const Hit& h : grid("o.x.o.x.o.x.o.x.o.x.o.x.o.x.o.x.")) {
    loop.add(hat(0.04, 0.25, rng), h.beat, 0.7f * h.velocity, 0.15f);
  }
  for (const Hit& h : grid("....X.......X.......X.......X...")) {
    room.add(clap(rng), h.beat, 1.1f * h.velocity);
  }
  // The fill: a snare run up the last beat into the top of the loop.
  for (const Hit& h : grid("..........................o.xxXX")) {
    // Odd and even steps go to opposite sides. The run begins with a ghost at beat 6.5, then has
    // four hits in the last beat, the final two accented.
    room.add(snare(rng), h.beat, 0.9f * h.velocity, h.step % 2 ? 0.15f : -0.15f);
  }
  reverb(room.audio, 0.8, 0.25);
  loop.mix(room);
  return loop;
}

// ---- Extras --------------------------------------------------------------------------

Loop congas() {
  Rng rng(1);
  Loop loop;
  // Four drum letters would need a change below: 'l' and 'h' are tested by name and 'b' is what
  // remains.
  for (const Hit& h : grid("h..Hh.l.h.bbH.l.h..Hh.l.h.b.HlLb")) {
    struct Drum {
      int pitch;
      double decay;
      float pan;
    };
    // The low drum rings longest and the last one, used for 'b', shortest. The notes A and E fit
    // either chord.
    const Drum d = h.drum == 'l'   ? Drum{"A3"_n, 0.16, -0.3f}
                   : h.drum == 'h' ? Drum{"E4"_n, 0.12, -0.05f}
                                   : Drum{"A4"_n, 0.07, 0.35f};
    // Accents get more hand noise as well as more level, so they sound struck harder and not just
    // louder.
    const float slap = h.velocity == 1 ? 0.6f : 0.15f;
    loop.play(Note{h.beat, 0.25, d.pitch, h.velocity}, conga(hz(d.pitch), d.decay, slap, rng),
              h.velocity, d.pan);
  }
  // There is no kick in this loop, so the effect can go on the whole of it.
  reverb(loop.audio, 0.7, 0.15);
  return loop;
}

Loop shakerGroove() {
  Rng rng(2);
  Loop loop;
  // Swing puts the odd steps 0.03 of a beat late.
  for (const Hit& h : grid("oxXxoxXxoxXxoxXxoxXxoxXxoxXxoxXx", 0.12)) {
    loop.add(shaker(rng), h.beat, h.velocity, h.step % 2 ? 0.25f : -0.25f);  // back and forth
  }
  reverb(loop.audio, 0.6, 0.1);
  return loop;
}

Loop cowbellAndClave() {
  // Neither voice uses noise, so no generator is needed and repeated hits differ in level alone.
  Loop loop;
  for (const Hit& h : grid("X.....X.....X.......X...X.......")) {  // son clave, 3-2
    loop.add(clave(), h.beat, 0.5f * h.velocity, -0.3f);
  }
  for (const Hit& h : grid("..x...X...x..x....x...X...x.x.x.")) {
    loop.add(cowbell(), h.beat, h.velocity, 0.3f);
  }
  reverb(loop.audio, 0.8, 0.15);
  return loop;
}

Loop riser() {
  Rng rng(7);
  Loop loop;
  // The riser is already a full loop long, so it goes in once at beat 0.
  loop.add(noiseRiser(rng), 0);
  reverb(loop.audio, 1.8, 0.35);
  return loop;
}

Loop vocalChops() {
  Rng rng(21);
  struct Chop {
    Note note;
    Vowel vowel;
  };
  // Each row gives start, length, pitch and sometimes a velocity, which is 1 when left out. F4 at
  // beat 6.5 is allowed because it is a tone of Fmaj7; in the first bar the harmony check would
  // reject it.
  const std::vector<Chop> chops = {
      {{0.0, 0.5, "E5"_n}, Vowel::kA},  {{0.75, 0.25, "D5"_n, 0.8f}, Vowel::kO},
      {{1.25, 0.5, "C5"_n}, Vowel::kA}, {{2.5, 0.25, "A4"_n, 0.8f}, Vowel::kE},
      {{2.75, 0.5, "C5"_n}, Vowel::kO}, {{3.5, 0.25, "E5"_n, 0.9f}, Vowel::kA},
      {{4.0, 0.5, "C5"_n}, Vowel::kA},  {{4.75, 0.25, "A4"_n, 0.8f}, Vowel::kO},
      {{5.25, 0.5, "C5"_n}, Vowel::kA}, {{6.5, 0.25, "F4"_n, 0.8f}, Vowel::kE},
      {{6.75, 0.5, "A4"_n}, Vowel::kO}, {{7.5, 0.25, "E5"_n, 0.9f}, Vowel::kA},
  };
  const Adsr envelope{0.004, 0.15, 0.8, 0.03};
  Loop loop;
  for (const Chop& c : chops) loop.play(c.note, voice(c.note, c.vowel, envelope, 0, rng));
  // The echo comes before the reverb, so the repeats are in the room too.
  pingPong(loop.audio, 0.5, 0.3, 0.25);
  reverb(loop.audio, 1.2, 0.2);
  return loop;
}

Loop reverseCymbals() {
  Rng rng(30);
  Loop loop;
  // Two-beat swells that land on each bar line.
  loop.add(reverseCymbal(beatsToSeconds(2), rng), 2, 1, -0.2f);
  // Starts at beat 6 and lasts two beats, so its loud end falls at beat 8, the top of the next
  // pass.
  loop.add(reverseCymbal(beatsToSeconds(2), rng), 6, 1, 0.2f);
  reverb(loop.audio, 1.5, 0.25);
  return loop;
}

// ---- Song: bass ----------------------------------------------------------------------

Loop subBassLine() {
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    const double b = bar * kBeatsPerBar;
    // A1 in the first bar and F1 in the second, the roots as listed in kProgression.
    const int root = chordTone(bar, 0, 1);
    notes.push_back({b, 1.25, root});
    notes.push_back({b + 1.5, 0.4, root, 0.8f});
    notes.push_back({b + 2, 1.25, root});
    // Degree 4 is the root an octave up, so the bar ends on A2 or F2 as a lift into the next one.
    notes.push_back({b + 3.5, 0.4, chordTone(bar, 4, 1), 0.8f});
  }
  Loop loop;
  loop.play(notes, subBass);
  duck(loop.audio, 0.5f);
  return loop;
}

Loop offbeatBass() {
  const AnalogSound sound{.saw = 0.7f,
                          .pulse = 0.5f,
                          .cutoff = 300,
                          .envAmount = 2500,
                          .envDecay = 0.08,
                          .resonance = 1.5,
                          .amp = {0.002, 0.2, 0.7, 0.04}};
  // One degree per beat. In the first bar, in octave 2, they give A2, A2, E3 and A3; in the second
  // F2, F2, C3 and F3.
  constexpr std::array<int, 4> kDegrees = {0, 0, 2, 4};
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (int beat = 0; beat < 4; ++beat) {
      // The added half beat puts the bass between the kicks, and a length of 0.35 ends it before
      // the next one.
      notes.push_back({bar * kBeatsPerBar + beat + 0.5, 0.35, chordTone(bar, kDegrees[beat], 2)});
    }
  }
  Loop loop;
  loop.play(notes, [&](const Note& n) { return analog(n, sound); });
  return loop;
}

Loop acidBass() {
  struct Step {
    // `step` counts sixteenths in the bar; degree and octave go to chordTone(), so the one pattern
    // follows both chords.
    int step, degree, octave;
    bool accent, slide;
  };
  // Keep the rows in order of step: acidLine() takes the notes in sequence, and the slide pass
  // below looks at the next note in the list.
  constexpr std::array<Step, 13> kBar = {{
      {0, 0, 2, true, false},
      {1, 4, 2, false, false},
      {2, 0, 2, false, false},
      {4, 1, 2, false, false},
      {5, 0, 2, false, false},
      {6, 4, 2, true, false},
      {7, 3, 2, false, true},
      {8, 0, 2, false, false},
      {10, 2, 2, false, false},
      {11, 0, 2, true, false},
      {12, 4, 2, false, true},
      {14, 3, 1, false, false},
      {15, 1, 2, false, true},
  }};
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (const Step& s : kBar) {
      // Accents get exactly 1 because acidLine() treats velocity 1 and above as accented. The
      // default length is half a sixteenth, for a clipped sound.
      notes.push_back({bar * kBeatsPerBar + s.step * 0.25, 0.125,
                       chordTone(bar, s.degree, s.octave), s.accent ? 1.0f : 0.7f, s.slide});
    }
  }
  // A note that slides on is held until the next one takes over.
  for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
    // For the pair at steps 6 and 7, the length becomes 1.75 - 1.5 = 0.25 instead of 0.125, so the
    // gate is still open when the slide begins. This must come before the line is rendered.
    if (notes[i + 1].slide) notes[i].length = notes[i + 1].beat - notes[i].beat;
  }
  Loop loop;
  // The line is rendered in one piece because pitch, filter and accent carry over from note to
  // note.
  loop.add(acidLine(notes), 0);
  // The audio went in without its notes, so they are listed here for the check in renderLoop().
  loop.notes = notes;
  return loop;
}

Loop rollingBass() {
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (int beat = 0; beat < 4; ++beat) {
      for (int sixteenth = 1; sixteenth < 4; ++sixteenth) {  // off the kick
        // The last sixteenth of each bar goes to the fifth, E3 or C3, and leads into the next bar;
        // the rest stay on the root.
        const int degree = beat == 3 && sixteenth == 3 ? 2 : 0;
        // The middle one of each three is the loudest, halfway between two kicks.
        const float velocity = sixteenth == 2 ? 1.0f : 0.75f;
        notes.push_back({bar * kBeatsPerBar + beat + sixteenth * 0.25, 0.18,
                         chordTone(bar, degree, 2), velocity});
      }
    }
  }
  Loop loop;
  loop.play(notes, fmBass);
  return loop;
}

Loop octaveBass() {
  const AnalogSound sound{.saw = 0.6f,
                          .pulse = 0.6f,
                          .width = 0.35,
                          .cutoff = 450,
                          .envAmount = 1600,
                          .envDecay = 0.1,
                          .resonance = 1.2,
                          .amp = {0.003, 0.15, 0.6, 0.05}};
  // Root, octave, root, octave..., turning on the fifth at the end of the bar.
  constexpr std::array<int, 8> kDegrees = {0, 4, 0, 4, 0, 4, 2, 6};
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (int eighth = 0; eighth < 8; ++eighth) {
      // Degree 6 is the fifth an octave up, so the last pair of the first bar is E2 and E3, and of
      // the second C2 and C3.
      notes.push_back({bar * kBeatsPerBar + eighth * 0.5, 0.35, chordTone(bar, kDegrees[eighth], 1),
                       eighth % 2 ? 0.8f : 1.0f});
    }
  }
  Loop loop;
  loop.play(notes, [&](const Note& n) { return analog(n, sound); });
  return loop;
}

// ---- Song: chords --------------------------------------------------------------------

struct ChordHit {
  // Counted from the start of the bar, not of the loop; comp() adds the bar.
  double beat, length;
  float velocity;
};

// The same rhythm in both bars, each chord voiced from `lowest` up.
std::vector<Note> comp(const std::vector<ChordHit>& rhythm, int lowest, int count) {
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (const ChordHit& h : rhythm) {
      // From A3 with four notes, the first bar gives A3 C4 E4 G4 and the second A3 C4 E4 F4. Each
      // hit becomes `count` notes with the same start, so four hits make 32 notes over the loop.
      for (int pitch : voicing(bar, lowest, count)) {
        notes.push_back({bar * kBeatsPerBar + h.beat, h.length, pitch, h.velocity});
      }
    }
  }
  return notes;
}

Loop chordStabs() {
  Rng rng(9);
  // The filter opens at 3700 Hz and falls to about 1800 Hz within 0.09 s, which gives the stab its
  // bite.
  const SawStackSound sound{.voices = 3,
                            .detuneCents = 12,
                            .width = 0.6f,
                            .cutoff = 700,
                            .envAmount = 3000,
                            .envDecay = 0.09,
                            .resonance = 0.9,
                            .amp = {0.002, 0.15, 0.5, 0.08}};
  Loop loop;
  // The callback takes `rng` by reference, so each note of a chord starts its saws at fresh
  // phases. A copy would give every note the same ones.
  loop.play(
      comp({{0.75, 0.25, 1}, {1.5, 0.25, 0.8f}, {2.5, 0.25, 0.9f}, {3.25, 0.25, 0.8f}}, "A3"_n, 4),
      [&](const Note& n) { return sawStack(n, sound, rng); });
  pingPong(loop.audio, 0.75, 0.35, 0.3);
  reverb(loop.audio, 1.2, 0.15);
  return loop;
}

Loop organChords() {
  Loop loop;
  // Voiced from C4, the chords are C E G A and C E F A, so one note moves between the bars.
  loop.play(comp({{0.5, 0.3, 1},
                  {1.25, 0.2, 0.8f},
                  {2.0, 0.45, 0.9f},
                  {2.75, 0.2, 0.8f},
                  {3.5, 0.4, 0.9f}},
                 "C4"_n, 4),
            organ);
  chorus(loop.audio, 0.6, 16, 0.5f);  // a fast rotary wobble
  reverb(loop.audio, 1.0, 0.15);
  return loop;
}

Loop housePiano() {
  const std::vector<ChordHit> rhythm = {{0, 0.4, 1},      {0.75, 0.2, 0.7f}, {1.5, 0.4, 0.9f},
                                        {2.5, 0.2, 0.7f}, {3.0, 0.4, 0.95f}, {3.5, 0.25, 0.75f}};
  std::vector<Note> notes = comp(rhythm, "E4"_n, 4);
  for (int bar = 0; bar < 2; ++bar) {  // and the root below, for weight
    for (const ChordHit& h : rhythm) {
      // The root in octave 3, A3 or F3, lies below the lowest voiced note, E4, so it does not
      // double one. It is played a little softer than the chord.
      notes.push_back(
          {bar * kBeatsPerBar + h.beat, h.length, chordTone(bar, 0, 3), 0.8f * h.velocity});
    }
  }
  Loop loop;
  // Pans by pitch like a keyboard, with E4 (64) in the middle: F3 gets about -0.37 and C5 about
  // 0.27.
  for (const Note& n : notes) loop.play(n, piano(n), 1, float(n.pitch - 64) / 30);
  reverb(loop.audio, 1.5, 0.18);
  return loop;
}

Loop brassStabs() {
  Rng rng(26);
  // The short envAttack makes the filter open just after the note starts, which gives the swell of
  // a brass attack.
  const SawStackSound sound{.voices = 5,
                            .detuneCents = 9,
                            .width = 0.5f,
                            .cutoff = 400,
                            .envAmount = 3500,
                            .envAttack = 0.03,
                            .envDecay = 0.25,
                            .resonance = 0.8,
                            .amp = {0.01, 0.3, 0.7, 0.12}};
  Loop loop;
  loop.play(comp({{0, 0.5, 1}, {1.75, 0.25, 0.8f}, {2.5, 0.75, 0.9f}}, "G4"_n, 3),
            [&](const Note& n) { return sawStack(n, sound, rng); });
  reverb(loop.audio, 1.2, 0.18);
  return loop;
}

Loop electricPianoComp() {
  Loop loop;
  // The last hit ends at beat 3.75 of its bar, so no held chord crosses into the other harmony.
  loop.play(comp({{0, 1.25, 0.9f}, {1.5, 1.0, 0.7f}, {2.75, 1.0, 0.8f}}, "G3"_n, 4), electricPiano);
  autoPan(loop.audio, 16, 0.5f);
  reverb(loop.audio, 1.6, 0.2);
  return loop;
}

// ---- Song: pads ----------------------------------------------------------------------

Loop strings() {
  Rng rng(19);
  const SawStackSound sound{
      .voices = 7, .detuneCents = 14, .width = 0.9f, .cutoff = 2800, .amp = {0.3, 0.5, 0.85, 0.6}};
  // A chord that ends right on the bar line is checked against its own bar alone, so the G of Am7
  // and the F of Fmaj7 may both be held in full.
  Loop loop;
  // Whole bars; the release of one chord crossfades into the swell of the next.
  loop.play(comp({{0, 4, 1}}, "E4"_n, 4), [&](const Note& n) { return sawStack(n, sound, rng); });
  chorus(loop.audio, 1.2, 2, 0.4f);
  reverb(loop.audio, 2.2, 0.3);
  // Ducking comes after the reverb, so the tail dips along with the strings.
  duck(loop.audio, 0.25f);
  return loop;
}

Loop dronePad() {
  const std::vector<int> pitches = {"A2"_n, "E3"_n, "A3"_n};  // A and E belong to both chords
  Loop loop;
  loop.add(drone(pitches), 0);
  // The notes last the whole loop, so the harmony check tests each pitch against both chords.
  for (int pitch : pitches) loop.notes.push_back({0, kLoopBeats, pitch});
  // Done before the reverb, unlike in strings(), so the tail is not dipped and fills the gaps.
  duck(loop.audio, 0.3f);
  reverb(loop.audio, 2.0, 0.2);
  return loop;
}

Loop choir() {
  Rng rng(25);
  const Adsr envelope{0.35, 0.6, 0.85, 0.6};
  Loop loop;
  for (const Note& n : comp({{0, 4, 0.9f}}, "C4"_n, 3)) {
    // The first chord is sung on one vowel and the second on another, chosen by the bar in which
    // the note starts.
    const Vowel vowel = n.beat < kBeatsPerBar ? Vowel::kA : Vowel::kO;
    loop.play(n, voice(n, vowel, envelope, -7, rng), 1, -0.4f);
    // A second singer, 14 cents above the first and on the other side. The pitch is already
    // covered by the note given to play(), so this copy is added as plain audio.
    loop.add(voice(n, vowel, envelope, 7, rng), n.beat, 1, 0.4f);
  }
  reverb(loop.audio, 2.5, 0.35);
  return loop;
}

// ---- Song: melodies ------------------------------------------------------------------

Loop squareLead() {
  const AnalogSound sound{.saw = 0.3f,
                          .pulse = 0.8f,
                          .width = 0.45,
                          .cutoff = 2600,
                          .envAmount = 1500,
                          .envDecay = 0.15,
                          .resonance = 0.9,
                          .amp = {0.005, 0.25, 0.7, 0.08},
                          .vibratoCents = 14};
  // Uses the notes A, C, D, E and G alone, which pass the harmony check in either bar, so phrases
  // can move freely over the bar line.
  const std::vector<Note> melody = {
      {0.0, 0.5, "E5"_n},         {0.75, 0.25, "D5"_n, 0.8f}, {1.0, 0.5, "C5"_n},
      {1.5, 0.75, "A4"_n},        {2.5, 0.25, "C5"_n, 0.8f},  {2.75, 0.25, "D5"_n, 0.85f},
      {3.0, 0.75, "E5"_n},        {3.75, 0.25, "G5"_n, 0.8f}, {4.0, 0.5, "E5"_n},
      {4.75, 0.25, "C5"_n, 0.8f}, {5.0, 1.0, "A4"_n},         {6.0, 0.5, "G4"_n, 0.85f},
      {6.5, 0.5, "A4"_n},         {7.0, 0.5, "C5"_n},         {7.5, 0.25, "D5"_n, 0.8f},
  };
  Loop loop;
  loop.play(melody, [&](const Note& n) { return analog(n, sound); });
  pingPong(loop.audio, 0.75, 0.3, 0.25);
  reverb(loop.audio, 1.4, 0.15);
  return loop;
}

Loop pluckCounterMelody() {
  Rng rng(28);
  struct Step {
    double beat;
    int tone;  // index into the chord voiced from C5
    float velocity;
  };
  // `tone` must stay below 4, the number of notes asked of voicing() below, as it is used as an
  // index without a check.
  constexpr std::array<Step, 8> kBar = {{{0.5, 3, 1},
                                         {0.75, 2, 0.7f},
                                         {1.5, 1, 0.9f},
                                         {2.0, 2, 0.7f},
                                         {2.5, 3, 1},
                                         {3.0, 1, 0.8f},
                                         {3.5, 0, 0.9f},
                                         {3.75, 1, 0.7f}}};
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    // Gives C5 E5 G5 A5 and then C5 E5 F5 A5, so the same pattern changes by one note between the
    // bars.
    const std::vector<int> chord = voicing(bar, "C5"_n, 4);
    for (const Step& s : kBar) {
      notes.push_back({bar * kBeatsPerBar + s.beat, 0.4, chord[s.tone], s.velocity});
    }
  }
  Loop loop;
  loop.play(
      notes, [&](const Note& n) { return pluck(n, rng); }, 1, 0.15f);
  pingPong(loop.audio, 0.75, 0.4, 0.35);
  reverb(loop.audio, 1.5, 0.2);
  return loop;
}

Loop bells() {
  // Starts are spread out because each bell rings for a second beyond its written length.
  const std::vector<Note> melody = {
      {0.0, 1.5, "A5"_n}, {1.5, 1.0, "E5"_n, 0.8f}, {3.0, 1.0, "G5"_n, 0.7f},
      {4.0, 1.5, "C6"_n}, {5.5, 1.0, "A5"_n, 0.8f}, {7.0, 1.0, "E5"_n, 0.7f},
  };
  Loop loop;
  loop.play(melody, bell, 1, -0.2f);
  pingPong(loop.audio, 0.75, 0.35, 0.3);
  reverb(loop.audio, 2.5, 0.3);
  return loop;
}

Loop arpeggio() {
  const AnalogSound sound{.saw = 0.8f,
                          .pulse = 0.4f,
                          .width = 0.3,
                          .cutoff = 600,
                          .envAmount = 2800,
                          .envDecay = 0.09,
                          .resonance = 2.0,
                          .amp = {0.002, 0.1, 0.4, 0.05}};
  // Eight steps make two beats, so the figure runs twice a bar. It stops at degree 1 on the way
  // down, so the root is not struck twice when it starts again.
  constexpr std::array<int, 8> kUpDown = {0, 1, 2, 3, 4, 3, 2, 1};
  std::vector<Note> notes;
  for (int bar = 0; bar < 2; ++bar) {
    for (int step = 0; step < 16; ++step) {
      // In octave 3 the first bar climbs A3 C4 E4 G4 A4 and comes back. A length of 0.2 leaves a
      // small gap before the next sixteenth.
      notes.push_back({bar * kBeatsPerBar + step * 0.25, 0.2, chordTone(bar, kUpDown[step % 8], 3),
                       step % 2 ? 0.7f : 1.0f});
    }
  }
  Loop loop;
  loop.play(notes, [&](const Note& n) { return analog(n, sound); });
  pingPong(loop.audio, 0.75, 0.3, 0.25);
  return loop;
}

// ---- The pack ------------------------------------------------------------------------

struct Recipe {
  PadInfo info;
  // A plain function without arguments, so a builder must hold its own settings and seed.
  Loop (*build)();
};

// Rows must stay in pad order without gaps, because recipe() goes by position and does not look at
// the number in the row. With fewer rows than kPadCount, the last ones would hold a null builder.
const std::array<Recipe, kPadCount> kRecipes = {{
    {{1, Role::kExtras, "congas"}, congas},
    {{2, Role::kExtras, "shaker"}, shakerGroove},
    {{3, Role::kSong, "sub bass"}, subBassLine},
    {{4, Role::kSong, "offbeat bass"}, offbeatBass},
    {{5, Role::kExtras, "cowbell and clave"}, cowbellAndClave},
    {{6, Role::kSong, "acid bass"}, acidBass},
    {{7, Role::kExtras, "noise riser"}, riser},
    {{8, Role::kSong, "rolling bass"}, rollingBass},
    {{9, Role::kSong, "chord stabs"}, chordStabs},
    {{10, Role::kSong, "organ"}, organChords},
    {{11, Role::kDrums, "four on the floor"}, fourOnTheFloor},
    {{12, Role::kDrums, "kick variations"}, kickVariations},
    {{13, Role::kDrums, "claps"}, claps},
    {{14, Role::kSong, "house piano"}, housePiano},
    {{15, Role::kSong, "square lead"}, squareLead},
    {{16, Role::kSong, "arpeggio"}, arpeggio},
    {{17, Role::kDrums, "closed hats"}, closedHats},
    {{18, Role::kDrums, "open hats"}, openHats},
    {{19, Role::kSong, "strings"}, strings},
    {{20, Role::kSong, "octave bass"}, octaveBass},
    {{21, Role::kExtras, "vocal chops"}, vocalChops},
    {{22, Role::kSong, "bells"}, bells},
    {{23, Role::kDrums, "shuffle ride"}, shuffleRide},
    {{24, Role::kDrums, "toms and rims"}, tomsAndRims},
    {{25, Role::kSong, "choir"}, choir},
    {{26, Role::kSong, "brass stabs"}, brassStabs},
    {{27, Role::kSong, "electric piano"}, electricPianoComp},
    {{28, Role::kSong, "pluck melody"}, pluckCounterMelody},
    {{29, Role::kDrums, "full beat with fill"}, fullBeatWithFill},
    {{30, Role::kExtras, "reverse cymbal"}, reverseCymbals},
    {{31, Role::kSong, "drone"}, dronePad},
}};

// Pads count from 1, so pad 1 is row 0. The range is tested before the table is read, and the
// reference stays valid as the table lives as long as the program.
const Recipe& recipe(int pad) {
  if (pad < 1 || pad > kPadCount) throw std::out_of_range("no pad " + std::to_string(pad));
  return kRecipes[pad - 1];
}

Stereo centred(const Mono& sound) {
  Stereo out(sound.size());
  out.l = sound;
  out.r = sound;
  return out;
}

}  // namespace

// Reads the table without building the loop, so it is cheap to call.
PadInfo padInfo(int pad) {
  return recipe(pad).info;
}

Loop renderLoop(int pad) {
  const Recipe& r = recipe(pad);
  Loop loop = r.build();
  // Checked before mastering, so a wrong note stops the render with the pad, pitch and beat in the
  // message. Sounds without a listed note, such as hats, are not tested.
  for (const Note& n : loop.notes) {
    if (!fitsHarmony(n)) {
      throw std::logic_error("pad " + std::to_string(pad) + " (" + std::string(r.info.name) +
                             ") plays MIDI note " + std::to_string(n.pitch) + " at beat " +
                             std::to_string(n.beat) + ", outside the harmony");
    }
  }
  // The two filters come before master() because they change the level and peaks that it has to
  // set.
  monoBelow(loop.audio, 150);
  highpass(loop.audio, 20);
  // The target loudness depends on the pad's role, so drums, song parts and extras can sit at
  // different levels.
  master(loop.audio, partLufs(r.info.role), kLoopPeak);
  return loop;
}

Stereo renderStomp() {
  // A seed of its own keeps this hit the same whatever happens to the pads.
  Rng rng(100);
  Stereo out = centred(stomp(rng));
  normalise(out, kOneShotPeak);
  return out;
}

Stereo renderBassDrum() {
  Rng rng(101);
  // Sweeps from a higher start to a slightly lower end than kHouseKick, with more click and drive,
  // as it is heard by itself.
  const KickSound punchy{.startHz = 210,
                         .endHz = 52,
                         .pitchTime = 0.035,
                         .decay = 0.17,
                         .length = 0.5,
                         .click = 0.35f,
                         .drive = 2.0f};
  Stereo out = centred(kick(punchy, rng));
  normalise(out, kOneShotPeak);
  return out;
}

}  // namespace soundgen
