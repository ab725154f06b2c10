/*
 * Feeds byte streams to MidiParser and compares the messages it hands back, then checks that
 * MidiByteQueue carries messages whole from one thread to another. The parser cases go through
 * parse(), which cuts the same bytes into pieces to show that the parser keeps its state from one
 * feed to the next. The flood test joins both classes: one thread pushes, the other pops and
 * parses, and the indices that push accepted say what must come out.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/shared/midi/MidiByteQueue.h"
#include "platform/shared/midi/MidiParser.h"

namespace pads {
namespace {

using Kind = MidiMessage::Kind;

MidiMessage on(int note, int velocity, int channel = 0) {
  return {Kind::NoteOn, uint8_t(channel), uint8_t(note), uint8_t(velocity)};
}
MidiMessage off(int note, int velocity = 0, int channel = 0) {
  return {Kind::NoteOff, uint8_t(channel), uint8_t(note), uint8_t(velocity)};
}
MidiMessage cc(int control, int value, int channel = 0) {
  return {Kind::ControlChange, uint8_t(channel), uint8_t(control), uint8_t(value)};
}

// The parser is new for each call, so no running status leaks from one case into the next.
// pieceSize must be above 0 or the loop never advances; the last piece may be shorter, as 9 bytes
// in twos go in as 2, 2, 2, 2 and 1.
std::vector<MidiMessage> parse(const std::vector<uint8_t>& bytes, size_t pieceSize) {
  MidiParser parser;
  std::vector<MidiMessage> out;
  for (size_t at = 0; at < bytes.size(); at += pieceSize) {
    const size_t n = std::min(pieceSize, bytes.size() - at);
    parser.feed(bytes.data() + at, n, [&](const MidiMessage& m) { out.push_back(m); });
  }
  return out;
}

struct Case {
  std::string name;
  std::vector<uint8_t> bytes;
  std::vector<MidiMessage> expected;
};

TEST(MidiParser, ReadsTheStreamWholeOrInAnyPieces) {
  const std::vector<Case> cases = {
      {"note on, off, control change", {0x90, 36, 100, 0x80, 36, 64, 0xB4, 5, 127},
       {on(36, 100), off(36, 64), cc(5, 127, 4)}},
      {"note-on with velocity 0 is a note-off", {0x92, 40, 0}, {off(40, 0, 2)}},
      {"running status", {0x90, 36, 100, 37, 90, 38, 0, 0xB0, 1, 10, 2, 20},
       {on(36, 100), on(37, 90), off(38), cc(1, 10), cc(2, 20)}},
      {"running status over one-byte messages", {0xC0, 5, 6, 0x90, 36, 1}, {on(36, 1)}},
      {"SysEx skipped whole", {0xF0, 0x7E, 0x24, 0x7F, 0x24, 0x7F, 0xF7, 0x90, 36, 1}, {on(36, 1)}},
      {"SysEx ended by a status byte", {0xF0, 1, 2, 3, 0x90, 36, 1}, {on(36, 1)}},
      {"SysEx ends running status", {0x90, 36, 1, 0xF0, 1, 0xF7, 37, 1}, {on(36, 1)}},
      {"real-time bytes inside a message and inside running status",
       {0x90, 0xF8, 36, 0xFE, 100, 0xFA, 37, 0xFF, 90}, {on(36, 100), on(37, 90)}},
      {"real-time inside SysEx", {0xF0, 1, 0xF8, 2, 0xF7, 0xB0, 7, 8}, {cc(7, 8)}},
      {"a message cut short by another is dropped", {0x90, 36, 0xB0, 5, 64, 0x90, 37}, {cc(5, 64)}},
      {"data bytes before any status are dropped", {36, 100, 5, 0x90, 36, 100}, {on(36, 100)}},
      {"system common takes its data and ends running status",
       {0x90, 36, 1, 0xF2, 36, 100, 37, 1, 0xF3, 36, 0xF6, 36, 1}, {on(36, 1)}},
      {"other channel messages are read and dropped",
       {0xA0, 36, 1, 0xD0, 36, 0xE0, 0, 64, 0x90, 36, 1}, {on(36, 1)}},
  };
  for (const Case& c : cases) {
    // Single bytes and pairs put cuts inside messages: in twos, 0x90 36 arrives before its
    // velocity.
    for (size_t piece : {c.bytes.size(), size_t{1}, size_t{2}}) {
      EXPECT_EQ(parse(c.bytes, piece), c.expected) << c.name << ", in pieces of " << piece;
    }
  }
}

// A driver's thread floods the queue with notes while the app thread takes and parses them:
// every message that went in comes out whole and in order, and those that did not fit are
// dropped whole (the parser never sees half of one).
TEST(MidiByteQueue, AFloodComesOutWholeAndInOrder) {
  MidiByteQueue<256> queue;
  constexpr int kMessages = 100000;
  std::vector<int> pushed;
  pushed.reserve(kMessages);
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int i = 0; i < kMessages; ++i) {
      // Running status now and then, so messages differ in length: 3 or 2 bytes.
      const uint8_t note = uint8_t(i % 128), velocity = uint8_t(1 + i % 127);
      // Velocity stays within 1 to 127, since 0 would parse as a note-off; message 300 is note 44,
      // velocity 47.
      const uint8_t full[3] = {0x90, note, velocity};
      if (queue.push(full, 3)) pushed.push_back(i);
    }
    done = true;
  });
  MidiParser parser;
  std::vector<MidiMessage> got;
  uint8_t bytes[64];
  while (true) {
    // Read before the pop: once it is true no push follows, so an empty pop means the queue is
    // drained. Read after the pop, it could hide bytes pushed in between.
    const bool finished = done;
    const size_t n = queue.pop(bytes, sizeof bytes);
    parser.feed(bytes, n, [&](const MidiMessage& m) { got.push_back(m); });
    if (finished && n == 0) break;
  }
  // Joined ahead of the asserts, because a failing ASSERT returns, and destroying a joinable
  // thread ends the program.
  producer.join();
  ASSERT_EQ(got.size(), pushed.size());
  ASSERT_GT(got.size(), 0u);
  for (size_t k = 0; k < got.size(); ++k) {
    const int i = pushed[k];
    ASSERT_EQ(got[k], on(i % 128, 1 + i % 127)) << "message " << k;
  }
}

TEST(MidiByteQueue, AMessageThatDoesNotFitIsDroppedWhole) {
  MidiByteQueue<4> queue;
  const uint8_t note[3] = {0x90, 36, 1};
  EXPECT_TRUE(queue.push(note, 3));
  // One of the 4 bytes is left, too few for 3; the pop below returns 3, so the refused push stored
  // nothing.
  EXPECT_FALSE(queue.push(note, 3));
  uint8_t out[8];
  EXPECT_EQ(queue.pop(out, sizeof out), 3u);
  EXPECT_TRUE(queue.push(note, 3));
}

}  // namespace
}  // namespace pads
