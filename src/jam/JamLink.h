#pragma once

#include <string>
#include <string_view>

#include "jam/JamAction.h"

namespace pads {

// A jam as text for the fragment of a link, and back. The text is "j1." and the jam's bytes in
// URL-safe base64 (no padding): the unit its frames are counted in (what every frame has in
// common: a device's block size), the action count, then per action the units since the one
// before and one byte for what and on which pad, with a byte more for a skin, a view, a reset or
// a stutter's tick, and a knob's position below its groove's top, the same in every layout (on
// a 1/64-unit grid, or exactly where it lies off it); then a CRC-32 of it all, so that a link
// cut short or changed anywhere is refused rather than played as another jam. A pad switched
// takes about 3 characters, a stutter's tick about 4.
//
// Decoding never allocates more than the text's own size calls for, looks at each character a
// bounded number of times and refuses text longer than kMaxJamText at once. What it gives is
// only the toy's own actions on pads 1 to 31, every value in its range. App thread.
inline constexpr size_t kMaxJamText = 16384;
// The last frame a jam may hold: the kept ten minutes and a little slack.
inline constexpr int64_t kMaxJamFrame = int64_t{11} * 60 * 48000;

std::string encodeJam(const Jam& jam);

struct DecodedJam {
  enum class Fault { None, Damaged, Newer, TooLong };
  Fault fault = Fault::None;
  Jam jam;
  bool ok() const { return fault == Fault::None; }
};
DecodedJam decodeJam(std::string_view text);

// What the player reads for a link that does not play.
const char* jamFaultMessage(DecodedJam::Fault fault);

// The link of a jam: the page's address with the jam in its fragment.
std::string jamLink(std::string_view page, const Jam& jam);
// The jam in a link or any text holding one (a pasted message): what follows "#jam=" up to the
// end or the first space. Only that fragment is read; the address before it is never used.
// Text with no "#jam=" in it is not a jam link: `found` false.
struct JamInText {
  bool found = false;
  std::string_view code;
};
JamInText findJam(std::string_view text);

}  // namespace pads
