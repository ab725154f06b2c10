// Fuzz target: text pasted into the toy, read for a jam link and decoded. Whatever the text, the
// decoder either refuses it or gives only the toy's own actions, each in its range and in frame
// order, which encode back to the same jam. Anything else (a crash, a sanitizer report, an
// exception, a broken invariant) is a fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "pads/Pad.h"
#include "jam/JamLink.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const pads::JamInText found = pads::findJam(text);
  const pads::DecodedJam decoded = pads::decodeJam(found.found ? found.code : text);
  if (!decoded.ok()) {
    check(decoded.jam.empty());
    return 0;
  }
  int64_t last = 0;
  for (const pads::JamAction& a : decoded.jam) {
    check(a.frame >= last && a.frame <= pads::kMaxJamFrame);
    last = a.frame;
    check(static_cast<int>(a.kind) < pads::kJamKindCount);
    if (pads::perPad(a.kind))
      check(a.pad >= 1 && a.pad <= pads::kPadCount);
    else
      check(a.pad == 0);
    if (a.kind == pads::JamKind::Skin) check(a.value >= 1 && a.value <= 6);
    if (a.kind == pads::JamKind::Switch) check(a.value >= 0 && a.value <= 3);
    if (a.kind == pads::JamKind::Flip)
      check(a.pad <= pads::kStutterPadCount && (a.value == 0 || a.value == 1));
    if (a.kind == pads::JamKind::Knob) check(a.value == a.value && a.value > -1e4 && a.value < 1e4);
  }
  const pads::DecodedJam again = pads::decodeJam(pads::encodeJam(decoded.jam));
  check(again.ok() && again.jam == decoded.jam);
  return 0;
}
