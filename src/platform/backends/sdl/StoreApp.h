#pragma once

namespace pads {

// Whether the system has a handler for the scheme of store-app addresses. On a Linux desktop it
// asks xdg-mime (no shell); elsewhere the system's opener itself reports an unknown scheme, so
// this says true. Waits for the answer, a few milliseconds. App thread.
bool systemOpensStoreAddresses();

}  // namespace pads
