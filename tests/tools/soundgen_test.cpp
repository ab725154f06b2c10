#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "audio_file.h"
#include "harmony.h"
#include "loops.h"
#include "loudness.h"

namespace soundgen {
namespace {

namespace fs = std::filesystem;

// Rendering the pack takes a couple of seconds, so it is rendered once for all tests.
const std::vector<Loop>& pack() {
  static const std::vector<Loop> loops = [] {
    std::vector<Loop> all;
    for (int pad = 1; pad <= kPadCount; ++pad) all.push_back(renderLoop(pad));
    return all;
  }();
  return loops;
}

float peakOf(const std::vector<float>& x) {
  float p = 0;
  for (float v : x) p = std::max(p, std::abs(v));
  return p;
}

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& name)
      : path_(fs::temp_directory_path() /
              ("soundgen-test-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ScratchDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct FileInfo {
  SF_INFO info{};
  std::vector<float> samples;  // interleaved
};

FileInfo readFile(const fs::path& path) {
  FileInfo f;
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &f.info);
  if (!file) return f;
  f.samples.resize(std::size_t(f.info.frames * f.info.channels));
  sf_readf_float(file, f.samples.data(), f.info.frames);
  sf_close(file);
  return f;
}

TEST(Harmony, AcceptsOnlyNotesThatSuitEveryBarTheySoundIn) {
  static_assert("A3"_n == 57 && "F#2"_n == 42 && "Bb4"_n == 70);
  struct Case {
    const char* what;
    Note note;
    bool fits;
  };
  const Case cases[] = {
      {"a chord tone of Am7", {0, 1, "C4"_n}, true},
      {"F over Am7", {2, 1, "F4"_n}, false},
      {"F over Fmaj7", {4, 1, "F4"_n}, true},
      {"D, from the pentatonic, over both bars", {3, 2, "D5"_n}, true},
      {"B, in neither chord nor the pentatonic", {5, 0.5, "B4"_n}, false},
      {"G#, out of key", {0, 0.25, "G#4"_n}, false},
      {"F starting in bar 1 and held into bar 2", {3.5, 1, "F3"_n}, false},
      {"F held past the end, so back over Am7", {7, 2, "F3"_n}, false},
      {"E held across the seam", {7, 2, "E3"_n}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(fitsHarmony(c.note), c.fits) << c.what;
}

TEST(Harmony, ChordsAreAm7ThenFmaj7WithSmoothVoiceLeading) {
  EXPECT_EQ(voicing(0, "E4"_n, 4), (std::vector<int>{"E4"_n, "G4"_n, "A4"_n, "C5"_n}));
  EXPECT_EQ(voicing(1, "E4"_n, 4), (std::vector<int>{"E4"_n, "F4"_n, "A4"_n, "C5"_n}));
  EXPECT_EQ(chordTone(0, 0, 1), "A1"_n);
  EXPECT_EQ(chordTone(1, 0, 1), "F1"_n);
  EXPECT_EQ(chordTone(1, 2, 2), "C3"_n);  // the fifth of F
  EXPECT_EQ(chordTone(0, 4, 1), "A2"_n);  // the root an octave up
}

Stereo tone(double hz, float amplitude, double seconds, double soundingFor = 1e9) {
  Stereo s(std::size_t(frames(seconds)));
  for (std::size_t i = 0; i < s.frames(); ++i) {
    const double t = double(i) / kSampleRate;
    s.l[i] = s.r[i] = t < soundingFor ? float(amplitude * std::sin(kTwoPi * hz * t)) : 0.0f;
  }
  return s;
}

TEST(Loudness, WeighsTonesAsTheEarDoesAndIgnoresSilences) {
  struct Case {
    const char* what;
    Stereo sound;
    double lowest, highest;  // LUFS
  };
  const Case cases[] = {
      // The reference: a 997 Hz tone at 0 dBFS in both channels reads 0 LUFS.
      {"997 Hz at -20 dBFS", tone(997, 0.1f, 4), -20.1, -19.9},
      // Ungated, 1 s of 4 would read 6 LU lower; only the blocks at its edges pull it down.
      {"the same, silent for its last 3 s", tone(997, 0.1f, 4, 1), -21.5, -19.9},
      {"6 kHz, lifted 4 dB by the head", tone(6000, 0.1f, 4), -17, -16.3},
      {"30 Hz, mostly lost to the ear", tone(30, 0.1f, 4), -30, -28},
  };
  for (const Case& c : cases) {
    const double lufs = integratedLufs(c.sound);
    EXPECT_GE(lufs, c.lowest) << c.what;
    EXPECT_LE(lufs, c.highest) << c.what;
  }
  EXPECT_EQ(integratedLufs(Stereo(48000)), -std::numeric_limits<double>::infinity());
  EXPECT_NEAR(rmsDbfs(tone(997, 1, 1)), -3.01, 0.01);
}

// A 200 Hz tone at 0.3 with a hit at 0.9 on the given frame, as a loop of one second.
Stereo toneWithHitAt(int frame) {
  Stereo s = tone(200, 0.3f, 1);
  s.l[std::size_t(frame)] = s.r[std::size_t(frame)] = 0.9f;
  return s;
}

TEST(Mastering, LimitingHoldsTheCeilingSmoothlyAcrossTheSeamAndSparesTheRest) {
  for (int hit : {24000, 0, 47999}) {  // mid-loop, and on either side of the seam
    SCOPED_TRACE("hit at " + std::to_string(hit));
    const Stereo before = toneWithHitAt(hit);
    Stereo after = before;
    limitPeaks(after, 0.5f);
    EXPECT_LE(peak(after), 0.5f + 1e-6f);
    // The gain ramps down before the hit and recovers after it: it never jumps from one
    // frame to the next, as a clip would.
    float steepest = 0, previousGain = 1;
    std::size_t previous = 0;
    for (std::size_t k = 0; k <= after.frames(); ++k) {
      const std::size_t i = (std::size_t(hit) + after.frames() / 2 + k) % after.frames();
      if (std::abs(before.l[i]) < 0.05f) continue;  // near a zero crossing the ratio is noise
      const float gain = after.l[i] / before.l[i];
      if (k > previous)
        steepest = std::max(steepest, std::abs(gain - previousGain) / float(k - previous));
      previousGain = gain;
      previous = k;
    }
    EXPECT_LT(steepest, 0.01f) << "per frame";
    // From a third of a second away on, the tone is as it was, to within 0.05 dB.
    for (int i = 16000; i <= 32000; ++i) {
      const std::size_t away = std::size_t(hit + i) % before.frames();
      ASSERT_NEAR(after.l[away], before.l[away], 0.005 * 0.3) << "frame " << away;
    }
  }
  const Stereo quiet = tone(200, 0.4f, 1);
  Stereo untouched = quiet;
  limitPeaks(untouched, 0.5f);
  EXPECT_TRUE(untouched.l == quiet.l && untouched.r == quiet.r);
}

TEST(Mastering, SetsTheLoudnessWithThePeaksUnderTheCeiling) {
  // Hits that fade over 20 ms, ten a second: at -12 LUFS they would peak near full scale, so
  // the ceiling takes several decibels off each.
  Stereo hits = tone(200, 1, 1);
  for (std::size_t i = 0; i < hits.frames(); ++i) {
    const double t = double(i % 4800) / kSampleRate;
    hits.l[i] = hits.r[i] = float(hits.l[i] * std::exp(-t / 0.02));
  }
  const struct {
    const char* what;
    Stereo loop;
    double lufs;
  } cases[] = {{"a hit mid-loop", toneWithHitAt(100), -18},
               {"a hit on the seam", toneWithHitAt(47999), -18},
               {"a hit every 100 ms", hits, -12}};
  for (const auto& c : cases) {
    Stereo s = c.loop;
    master(s, c.lufs, 0.5f);
    EXPECT_NEAR(integratedLufs(s), c.lufs, 0.1) << c.what;
    EXPECT_LE(peak(s), 0.5f + 1e-6f) << c.what;
  }
}

TEST(Pack, PadsHaveTheirRoles) {
  const std::set<int> drums = {11, 12, 13, 17, 18, 23, 24, 29};
  const std::set<int> extras = {1, 2, 5, 7, 21, 30};
  for (int pad = 1; pad <= kPadCount; ++pad) {
    const Role expected = drums.count(pad)    ? Role::kDrums
                          : extras.count(pad) ? Role::kExtras
                                              : Role::kSong;
    EXPECT_EQ(padInfo(pad).pad, pad);
    EXPECT_EQ(padInfo(pad).role, expected) << "pad " << pad;
  }
  EXPECT_THROW(padInfo(0), std::out_of_range);
  EXPECT_THROW(padInfo(kPadCount + 1), std::out_of_range);
}

TEST(Pack, EveryLoopIsExactlyOneLoopLongCleanAndUnderItsCeiling) {
  for (int pad = 1; pad <= kPadCount; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const Loop& loop = pack()[pad - 1];
    for (const std::vector<float>* channel : {&loop.audio.l, &loop.audio.r}) {
      ASSERT_EQ(channel->size(), std::size_t(kLoopFrames));
      double sum = 0;
      for (float v : *channel) {
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
      }
      EXPECT_LT(std::abs(sum / kLoopFrames), 1e-4) << "DC offset";
    }
    EXPECT_LE(std::max(peakOf(loop.audio.l), peakOf(loop.audio.r)), kLoopPeak + 1e-6f);
    // Tonal loops must declare what they play, or their harmony goes unchecked.
    if (padInfo(pad).role == Role::kSong) {
      EXPECT_FALSE(loop.notes.empty());
    }
  }
}

// The song maker switches pads every 15, 30 and 60 s after restarting the loops; at a tempo
// where those are whole bars, everything it switches lands on a bar line.
TEST(Pack, TheLoopIsWholeBarsAndTheSongMakersTimersAreWholeBarsToo) {
  constexpr int kBarFrames = kBeatFrames * kBeatsPerBar;
  static_assert(kBeatFrames * kBeatsPerMinute == 60 * kSampleRate, "a beat of whole frames");
  EXPECT_EQ(kLoopFrames % kBarFrames, 0);
  for (int seconds : {15, 30, 60}) EXPECT_EQ(seconds * kSampleRate % kBarFrames, 0) << seconds;
}

// Whichever loop of a part the song maker picks, the mix keeps its level: the loops of one
// part are within 2 LU of each other (integrated, K-weighted), and the parts keep their order,
// drums over each song loop over the percussion.
TEST(Pack, LoopsOfOnePartAreEquallyLoud) {
  std::map<Role, std::vector<double>> lufs;
  for (int pad = 1; pad <= kPadCount; ++pad)
    lufs[padInfo(pad).role].push_back(integratedLufs(pack()[pad - 1].audio));
  std::map<Role, std::pair<double, double>> range;  // quietest, loudest
  for (const auto& [role, part] : lufs) {
    const auto [quietest, loudest] = std::minmax_element(part.begin(), part.end());
    range[role] = {*quietest, *loudest};
    EXPECT_LE(*loudest - *quietest, 2.0) << "part " << int(role) << ": " << *quietest << " to "
                                         << *loudest << " LUFS";
  }
  EXPECT_GT(range[Role::kDrums].first, range[Role::kSong].second) << "drums over song";
  EXPECT_GT(range[Role::kSong].first, range[Role::kExtras].second) << "song over percussion";
}

// The song maker plays one drum loop at a time, so each must be a groove by itself: a kick
// on every beat (the low band rising at each beat to over three times what it was just
// before) and, over it, hats, claps or the like.
TEST(Pack, EveryDrumLoopCarriesAKickOnEveryBeatAndMoreOverIt) {
  for (int pad = 1; pad <= kPadCount; ++pad) {
    if (padInfo(pad).role != Role::kDrums) continue;
    SCOPED_TRACE("pad " + std::to_string(pad));
    const Stereo& audio = pack()[pad - 1].audio;
    std::vector<double> low(kLoopFrames), high(kLoopFrames);
    Svf lowBand(120, 0.7071), highBand(400, 0.7071);
    for (int pass = 0; pass < 2; ++pass) {  // the first warms the filters with the loop's end
      for (int t = 0; t < kLoopFrames; ++t) {
        const float mid = 0.5f * (audio.l[t] + audio.r[t]);
        low[t] = std::pow(lowBand.low(mid), 2);
        high[t] = std::pow(highBand.high(mid), 2);
      }
    }
    double highMean = 0, total = 0;  // mean powers
    for (int t = 0; t < kLoopFrames; ++t) {
      highMean += high[t] / kLoopFrames;
      total += (double(audio.l[t]) * audio.l[t] + double(audio.r[t]) * audio.r[t]) /
               (2.0 * kLoopFrames);
    }
    // The low band over 50 ms from each beat, against the 50 ms before it.
    const int window = frames(0.05);
    auto lowOver = [&](int from) {
      double sum = 0;
      for (int t = from; t < from + window; ++t) sum += low[(t + kLoopFrames) % kLoopFrames];
      return sum;
    };
    for (int beat = 0; beat < kLoopBeats; ++beat) {
      const int start = beat * kBeatFrames;
      EXPECT_GT(lowOver(start), 3 * lowOver(start - window)) << "no kick on beat " << beat;
    }
    EXPECT_GT(highMean, 0.01 * total) << "nothing over the kick";
  }
}

// The step from the last frame to the first must look like any other step around it: a
// tail that did not wrap, an effect that started cold or a drone whose phase breaks shows
// up as a jump.
TEST(Pack, EveryLoopJoinsSeamlessly) {
  constexpr int kNeighbourhood = 64;
  for (int pad = 1; pad <= kPadCount; ++pad) {
    for (const std::vector<float>* channel : {&pack()[pad - 1].audio.l, &pack()[pad - 1].audio.r}) {
      const std::vector<float>& x = *channel;
      float local = 0;
      for (int i = 1; i < kNeighbourhood; ++i) {
        local = std::max(local, std::abs(x[i] - x[i - 1]));
        local = std::max(local, std::abs(x[kLoopFrames - i] - x[kLoopFrames - i - 1]));
      }
      const float seam = std::abs(x.front() - x.back());
      EXPECT_LE(seam, std::max(2 * local, 1e-3f)) << "pad " << pad;
    }
  }
}

TEST(Pack, RenderingDoesNotDependOnWhatWasRenderedBefore) {
  for (int pad : {28, 7, 2, 19}) {  // noise and random phases: the likeliest to drift
    const Loop again = renderLoop(pad);
    EXPECT_TRUE(again.audio.l == pack()[pad - 1].audio.l) << "pad " << pad;
    EXPECT_TRUE(again.audio.r == pack()[pad - 1].audio.r) << "pad " << pad;
  }
}

TEST(Pack, FivePadMixesKeepHeadroom) {
  const std::vector<std::vector<int>> mixes = {
      {11, 3, 9, 15, 1},     // kick, sub, stabs, lead, congas
      {29, 6, 14, 22, 7},    // full beat, acid, piano, bells, riser
      {11, 13, 17, 4, 19},   // kick, clap, hats, offbeat bass, strings
      {12, 8, 10, 28, 21},   // kick, rolling bass, organ, pluck, vocal
      {24, 31, 25, 16, 30},  // toms, drone, choir, arpeggio, reverse cymbal
      {29, 20, 26, 27, 5},   // full beat, octave bass, brass, e-piano, cowbell
  };
  for (const std::vector<int>& pads : mixes) {
    float peak = 0;
    for (int t = 0; t < kLoopFrames; ++t) {
      float l = 0, r = 0;
      for (int pad : pads) {
        l += pack()[pad - 1].audio.l[t];
        r += pack()[pad - 1].audio.r[t];
      }
      peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    EXPECT_LT(peak, 1.5f) << "mix starting with pad " << pads.front();
  }
}

TEST(OneShots, AreShortHitsAtMinusThreeDecibelsThatStartAndEndInSilence) {
  struct Case {
    const char* name;
    Stereo audio;
    double shortest, longest;  // seconds
  };
  const Case cases[] = {{"stomp", renderStomp(), 0.5, 1.0}, {"bd", renderBassDrum(), 0.4, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double seconds = double(c.audio.frames()) / kSampleRate;
    EXPECT_GE(seconds, c.shortest);
    EXPECT_LE(seconds, c.longest);
    EXPECT_NEAR(std::max(peakOf(c.audio.l), peakOf(c.audio.r)), kOneShotPeak, 1e-4);
    EXPECT_LT(std::abs(c.audio.l.front()), 0.01f);
    EXPECT_LT(std::abs(c.audio.l.back()), 1e-3f);
  }
}

TEST(FlacWriter, WritesTwentyFourBitStereoAtFortyEightKilohertz) {
  const ScratchDir dir("writer");
  Stereo audio(4800);
  for (std::size_t i = 0; i < audio.frames(); ++i) {
    audio.l[i] = float(0.9 * std::sin(0.01 * double(i)));
    audio.r[i] = -0.5f * audio.l[i];
  }
  audio.l[100] = 1.0f;  // full scale exactly is still a valid sample
  audio.r[100] = -1.0f;
  writeFlac(dir.path() / "x.flac", audio);
  const FileInfo f = readFile(dir.path() / "x.flac");
  EXPECT_EQ(f.info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
  EXPECT_EQ(f.info.samplerate, 48000);
  ASSERT_EQ(f.info.channels, 2);
  ASSERT_EQ(f.info.frames, sf_count_t(audio.frames()));
  for (std::size_t i = 0; i < audio.frames(); ++i) {
    ASSERT_NEAR(f.samples[2 * i], audio.l[i], 1.0 / (1 << 22));
    ASSERT_NEAR(f.samples[2 * i + 1], audio.r[i], 1.0 / (1 << 22));
  }
}

TEST(FlacWriter, RefusesWithTheFileNamedInTheMessage) {
  const ScratchDir dir("refuses");
  Stereo tooLoud(10);
  tooLoud.r[5] = 1.5f;
  const struct {
    fs::path path;
    Stereo audio;
  } cases[] = {{dir.path() / "missing" / "x.flac", Stereo(10)},
               {dir.path() / "loud.flac", tooLoud}};
  for (const auto& c : cases) {
    try {
      writeFlac(c.path, c.audio);
      ADD_FAILURE() << "wrote " << c.path;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.path.string()), std::string::npos) << e.what();
    }
  }
}

int runSoundgen(const std::string& args, std::string* errors = nullptr) {
  const ScratchDir log("log");
  const int status = std::system(
      (std::string(SOUNDGEN_EXE) + " " + args + " 2>" + (log.path() / "err").string()).c_str());
  if (errors) {
    std::ostringstream text;
    text << std::ifstream(log.path() / "err").rdbuf();
    *errors = text.str();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SoundgenCommand, WritesTheWholePack) {
  const ScratchDir dir("pack");
  const fs::path out = dir.path() / "assets" / "sounds";  // created as needed
  ASSERT_EQ(runSoundgen(out.string()), 0);
  for (int pad = 1; pad <= kPadCount; ++pad) {
    // Not "b" + ...: GCC 12 gives a false -Wrestrict for a literal on the left at -O3.
    const FileInfo f = readFile(out / std::string("b").append(std::to_string(pad)).append(".flac"));
    EXPECT_EQ(f.info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << "b" << pad;
    EXPECT_EQ(f.info.channels, 2) << "b" << pad;
    EXPECT_EQ(f.info.samplerate, 48000) << "b" << pad;
    EXPECT_EQ(f.info.frames, kLoopFrames) << "b" << pad;
  }
  for (const char* name : {"stomp.flac", "bd.flac"}) {
    EXPECT_EQ(readFile(out / name).info.format, SF_FORMAT_FLAC | SF_FORMAT_PCM_24) << name;
  }
}

TEST(SoundgenCommand, FailsWithAMessageWhenItCannotWrite) {
  const ScratchDir dir("blocked");
  std::ofstream(dir.path() / "file") << "not a directory";
  std::string errors;
  EXPECT_EQ(runSoundgen((dir.path() / "file" / "sounds").string(), &errors), 1);
  EXPECT_NE(errors.find("soundgen: "), std::string::npos) << errors;
  EXPECT_EQ(runSoundgen("", &errors), 2);
  EXPECT_NE(errors.find("usage"), std::string::npos) << errors;
}

}  // namespace
}  // namespace soundgen
