/*
 * Turns a jam into a short checksummed text and reads it back. encodeJam writes the frame unit,
 * the action count and then each action as a delta plus what putAction produces, appends a CRC-32
 * and sends the bytes through base64. decodeJam undoes those layers in reverse, refusing at the
 * first thing that does not fit, and parses actions only once the checksum matches. jamLink and
 * findJam put the text into a link's fragment and take it out again. The write and read halves are
 * mirror images, so a change to putKnob, putAction or toBase64 needs the matching change in
 * readKnob, readHead or fromBase64.
 */
#include "jam/JamLink.h"

#include <array>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "pads/Pad.h"

namespace pads {
namespace {

// Only the encoder uses this; decodeJam parses the version digits itself, so a new version number
// has to be changed in both places.
constexpr std::string_view kPrefix = "j1.";
constexpr std::string_view kFragment = "#jam=";
// A character's index is its six-bit value, and base64Value computes the same order by ranges.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The head byte of an action. Below kToyHead: a pad's action, 31 codes a group, pad 1 first;
// the groups are the four switches (sounding + 2 x lit), then knob, level, stutter on and off.
// From kToyHead on, the whole toy's actions in this order, the last four with a byte after, and
// a stutter's tick on a pad.
constexpr int kPadGroups = 8;
constexpr int kToyHead = kPadGroups * kPadCount;  // 248
// The eight values run from 248 to 255 and so fill the head byte exactly: there is no free code
// for a ninth.
enum Head : uint8_t {
  kRestartHead = kToyHead,
  kStopAllHead,
  kKickHead,
  kStompHead,
  kSkinHead,   // + the step, 1 to 6
  kViewHead,   // + 0 volume view opened, 1/2 stutter buttons shown/hidden, 3/4 key overlay
  kResetHead,  // + the pad, 1 to 31
  kFlipHead,   // + the pad, 1 to 30, plus 128 for a tick to the top
};
// Being a power of two, it scales a double without rounding, so putKnob's comparison after
// dividing back tells exactly whether a position lies on the grid.
constexpr double kGrid = 64;
// A knob lies somewhere on the screen; a value past this is no knob's.
constexpr double kMaxKnobY = 10000;

// Bit-by-bit CRC-32. Subtracting the low bit from zero gives a mask of all ones or all zeros,
// which applies the polynomial without a branch. The size is separate from the vector so that
// decodeJam can leave out the four stored checksum bytes.
uint32_t crc32(const std::vector<uint8_t>& bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
// Zero still takes one byte.
void putVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

// The lowest bit of the first varint tells the two forms apart: 0 for a grid position, 1 for a raw
// double. Zigzag keeps small negatives short: -1.5 is -96 steps, zigzag 191, written as 382 in two
// bytes.
void putKnob(std::vector<uint8_t>& out, double y) {
  const double steps = std::round(y * kGrid);
  // The bound keeps the cast to an integer in range and the result under readKnob's limit of 2^30.
  // NaN and infinity fail it and take the raw form.
  if (std::abs(steps) < 1e9 && steps / kGrid == y) {
    const auto q = static_cast<int64_t>(steps);
    const uint64_t zigzag = (static_cast<uint64_t>(q) << 1) ^ static_cast<uint64_t>(q >> 63);
    putVarint(out, zigzag << 1);
    return;
  }
  putVarint(out, 1);
  uint64_t bits = 0;
  std::memcpy(&bits, &y, sizeof bits);
  // Shifting fixes the order as lowest byte first, whatever the machine's own byte order.
  for (int k = 0; k < 8; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
}

// A cursor over the bytes that stops at `end`, which decodeJam sets before the checksum. It holds
// a reference, so the vector must outlive it and must not be changed meanwhile. A failed read
// returns false, and callers give up at once.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes, size_t end) : bytes_(bytes), end_(end) {}
  bool byte(uint8_t& b) {
    if (at_ >= end_) return false;
    b = bytes_[at_++];
    return true;
  }
  bool varint(uint64_t& v) {
    v = 0;
    // Shifts run from 0 to 63, so at most ten bytes are read; a tenth that still announces another
    // is refused.
    for (int shift = 0; shift < 64; shift += 7) {
      uint8_t b = 0;
      if (!byte(b)) return false;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  size_t left() const { return end_ - at_; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t end_;
  size_t at_ = 0;
};

bool readKnob(Reader& in, double& y) {
  uint64_t v = 0;
  if (!in.varint(v)) return false;
  if (v & 1) {
    // The raw form has exactly one marker, so other odd values are refused.
    if (v != 1) return false;
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
      uint8_t b = 0;
      if (!in.byte(b)) return false;
      bits |= static_cast<uint64_t>(b) << (8 * k);
    }
    std::memcpy(&y, &bits, sizeof y);
  } else {
    const uint64_t zigzag = v >> 1;
    // Undoes the zigzag: 191 gives 95 with the sign bit set, and 95 ^ -1 is -96, or -1.5 after the
    // division.
    const auto q = static_cast<int64_t>(zigzag >> 1) ^ -static_cast<int64_t>(zigzag & 1);
    if (q > int64_t{1} << 30 || q < -(int64_t{1} << 30)) return false;
    y = static_cast<double>(q) / kGrid;
  }
  // The raw form can carry any bit pattern, NaN and infinity included, so both forms pass through
  // this check.
  return std::isfinite(y) && std::abs(y) <= kMaxKnobY;
}

// Gives -1 for anything outside the alphabet, '=' included, so padded text is refused.
int base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// Old bits simply shift out of the top of `bits`; only the lowest `count` are still to be written.
// A single byte 0xFF gives '_' for its first six bits, then the last two, moved up to 110000, give
// 'w'.
std::string toBase64(const std::vector<uint8_t>& bytes) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (uint8_t b : bytes) {
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(kAlphabet[(bits >> count) & 63]);
    }
  }
  if (count > 0) out.push_back(kAlphabet[(bits << (6 - count)) & 63]);
  return out;
}

bool fromBase64(std::string_view text, std::vector<uint8_t>& out) {
  // One character beyond a multiple of four holds only six bits, too few for a byte, and toBase64
  // does not produce such a length.
  if (text.size() % 4 == 1) return false;
  out.reserve(text.size() * 3 / 4);
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const int v = base64Value(c);
    if (v < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  // The bits left over must be the zeros the encoder pads with, so one text is one jam.
  return (bits & ((1u << count) - 1)) == 0;
}

// The action a head byte (and the byte after it, where it has one) stands for, but for a knob's
// position, which follows.
bool readHead(Reader& in, JamAction& a) {
  uint8_t head = 0, b = 0;
  if (!in.byte(head)) return false;
  if (head < kToyHead) {
    // Head 130, for example, is group 4 with remainder 6: the knob of pad 7.
    const int group = head / kPadCount;
    a.pad = static_cast<uint8_t>(head % kPadCount + 1);
    if (group < 4) {
      a.kind = JamKind::Switch;
      a.value = group;
      return true;
    }
    // The order must match the groups 4 to 7 that putAction passes to padHead.
    constexpr JamKind kGroups[] = {JamKind::Knob, JamKind::Level, JamKind::StutterOn,
                                   JamKind::StutterOff};
    a.kind = kGroups[group - 4];
    return a.kind != JamKind::Knob || readKnob(in, a.value);
  }
  switch (head) {
    case kRestartHead:
      a.kind = JamKind::Restart;
      return true;
    case kStopAllHead:
      a.kind = JamKind::StopAll;
      return true;
    case kKickHead:
      a.kind = JamKind::Kick;
      return true;
    case kStompHead:
      a.kind = JamKind::Stomp;
      return true;
    case kSkinHead:
      a.kind = JamKind::Skin;
      if (!in.byte(b) || b < 1 || b > 6) return false;
      a.value = b;
      return true;
    case kViewHead:
      if (!in.byte(b) || b > 4) return false;
      // Codes 1 and 3 mean shown, 2 and 4 hidden: 3 gives KeysView with value 1.
      a.kind = b == 0 ? JamKind::VolumeView : b <= 2 ? JamKind::StutterView : JamKind::KeysView;
      a.value = b == 0 ? 0 : (b % 2 == 1 ? 1 : 0);
      return true;
    case kFlipHead:
      // The low seven bits are the pad and the top bit the direction: 0x85 is pad 5 ticking to the
      // top.
      if (!in.byte(b) || (b & 0x7F) < 1 || (b & 0x7F) > kStutterPadCount) return false;
      a.kind = JamKind::Flip;
      a.pad = b & 0x7F;
      a.value = (b & 0x80) != 0 ? 1 : 0;
      return true;
    case kResetHead:
      if (!in.byte(b) || b < 1 || b > kPadCount) return false;
      a.kind = JamKind::Reset;
      a.pad = b;
      return true;
    default:
      return false;
  }
}

// The inverse of readHead. Nothing is range-checked here: a pad must be 1 to 31, since a larger
// one would run into the next group's codes, and a skin outside 1 to 6 makes a text that decodeJam
// refuses.
void putAction(std::vector<uint8_t>& out, const JamAction& a) {
  const auto padHead = [&](int group) {
    out.push_back(static_cast<uint8_t>(group * kPadCount + a.pad - 1));
  };
  switch (a.kind) {
    case JamKind::Switch:
      return padHead(static_cast<int>(a.value) & 3);
    case JamKind::Knob:
      padHead(4);
      return putKnob(out, a.value);
    case JamKind::Level:
      return padHead(5);
    case JamKind::StutterOn:
      return padHead(6);
    case JamKind::StutterOff:
      return padHead(7);
    case JamKind::Flip:
      out.push_back(kFlipHead);
      out.push_back(static_cast<uint8_t>(a.pad | (a.value != 0 ? 0x80 : 0)));
      return;
    case JamKind::Reset:
      out.push_back(kResetHead);
      out.push_back(a.pad);
      return;
    case JamKind::Restart:
      out.push_back(kRestartHead);
      return;
    case JamKind::StopAll:
      out.push_back(kStopAllHead);
      return;
    case JamKind::Kick:
      out.push_back(kKickHead);
      return;
    case JamKind::Stomp:
      out.push_back(kStompHead);
      return;
    case JamKind::Skin:
      out.push_back(kSkinHead);
      out.push_back(static_cast<uint8_t>(a.value));
      return;
    case JamKind::VolumeView:
      out.push_back(kViewHead);
      out.push_back(0);
      return;
    case JamKind::StutterView:
      out.push_back(kViewHead);
      out.push_back(a.value != 0 ? 1 : 2);
      return;
    case JamKind::KeysView:
      out.push_back(kViewHead);
      out.push_back(a.value != 0 ? 3 : 4);
      return;
  }
}

}  // namespace

std::string encodeJam(const Jam& jam) {
  // A device moves in blocks, so every frame is a multiple of its block size: the frames go in
  // units of what they have in common.
  int64_t unit = 0;
  // gcd(0, x) is x, so starting from 0 works: frames 0, 960 and 1440 give 480.
  for (const JamAction& a : jam) unit = std::gcd(unit, a.frame);
  // An empty jam, or one with every action on frame 0, leaves 0, which would divide by zero below
  // and be refused by the decoder.
  if (unit == 0) unit = 1;
  std::vector<uint8_t> bytes;
  putVarint(bytes, static_cast<uint64_t>(unit));
  putVarint(bytes, jam.size());
  int64_t last = 0;
  for (const JamAction& a : jam) {
    // The frames must not decrease: a negative difference would become a huge unsigned number.
    // With the unit 480, frames 0, 960 and 1440 are written as 0, 2 and 1.
    putVarint(bytes, static_cast<uint64_t>((a.frame - last) / unit));
    last = a.frame;
    putAction(bytes, a);
  }
  const uint32_t crc = crc32(bytes, bytes.size());
  for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(crc >> (8 * k)));
  return std::string(kPrefix) + toBase64(bytes);
}

// Every refusal returns an empty jam, so actions read before a fault are never handed out.
DecodedJam decodeJam(std::string_view text) {
  using Fault = DecodedJam::Fault;
  if (text.size() > kMaxJamText) return {Fault::TooLong, {}};
  // "j" and a version number, then ".".
  const size_t dot = text.find('.');
  // The dot's place allows one to five digits, so the version cannot overflow an int.
  if (text.size() < 2 || text[0] != 'j' || dot == std::string_view::npos || dot < 2 || dot > 6)
    return {Fault::Damaged, {}};
  int version = 0;
  for (size_t i = 1; i < dot; ++i) {
    if (text[i] < '0' || text[i] > '9') return {Fault::Damaged, {}};
    version = version * 10 + (text[i] - '0');
  }
  // Decided from the digits alone, before the bytes are looked at, so a "j2." text is reported as
  // newer whatever follows it.
  if (version > 1) return {Fault::Newer, {}};
  if (version != 1) return {Fault::Damaged, {}};

  std::vector<uint8_t> bytes;
  // Six is the least possible: one byte each for unit and count, and four of checksum. It also
  // keeps the subtraction below from wrapping.
  if (!fromBase64(text.substr(dot + 1), bytes) || bytes.size() < 6) return {Fault::Damaged, {}};
  const size_t body = bytes.size() - 4;
  uint32_t crc = 0;
  for (int k = 0; k < 4; ++k) crc |= static_cast<uint32_t>(bytes[body + k]) << (8 * k);
  if (crc != crc32(bytes, body)) return {Fault::Damaged, {}};

  Reader in(bytes, body);
  uint64_t unit = 0, count = 0;
  // Each action takes at least two bytes.
  if (!in.varint(unit) || unit < 1 || unit > static_cast<uint64_t>(kMaxJamFrame) ||
      !in.varint(count) || count > in.left() / 2)
    return {Fault::Damaged, {}};
  DecodedJam out;
  // The count was checked against the bytes left, so a false one cannot ask for a large
  // allocation.
  out.jam.reserve(count);
  int64_t frame = 0;
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t delta = 0;
    // Dividing the room left, rather than multiplying first, avoids overflow: at frame 0 with unit
    // 480 the largest delta accepted is 66000.
    if (!in.varint(delta) || delta > static_cast<uint64_t>(kMaxJamFrame - frame) / unit)
      return {Fault::Damaged, {}};
    frame += static_cast<int64_t>(delta * unit);
    JamAction a{.frame = frame};
    if (!readHead(in, a)) return {Fault::Damaged, {}};
    out.jam.push_back(a);
  }
  // Bytes after the last action are refused even though the checksum covers them.
  if (in.left() != 0) return {Fault::Damaged, {}};
  return out;
}

// Damaged leaves the switch for the last return, which also answers any value outside the enum.
const char* jamFaultMessage(DecodedJam::Fault fault) {
  switch (fault) {
    case DecodedJam::Fault::None:
      return "";
    case DecodedJam::Fault::Newer:
      return "This jam needs a newer version of the toy.";
    case DecodedJam::Fault::TooLong:
      return "This jam link is too long to be a jam.";
    case DecodedJam::Fault::Damaged:
      break;
  }
  return "This jam link is damaged.";
}

std::string jamLink(std::string_view page, const Jam& jam) {
  std::string link(page);
  // A fragment already on the page's address is dropped, so that the link has a single '#'.
  const size_t hash = link.find('#');
  if (hash != std::string::npos) link.resize(hash);
  return link + std::string(kFragment) + encodeJam(jam);
}

// The code is a view into `text` and lasts only as long as it does. With nothing after "#jam=",
// `found` is true and the code empty, which decodeJam reports as damaged.
JamInText findJam(std::string_view text) {
  const size_t at = text.find(kFragment);
  if (at == std::string_view::npos) return {};
  std::string_view code = text.substr(at + kFragment.size());
  const size_t end = code.find_first_of(" \t\r\n");
  if (end != std::string_view::npos) code = code.substr(0, end);
  return {true, code};
}

}  // namespace pads
