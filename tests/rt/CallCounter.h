#pragma once

namespace pads::rt {

// Counts calls to the allocation and blocking functions made by the current thread while a
// CountingScope is open on it. The functions themselves are interposed in CallCounter.cpp
// (this test program's own operator new/delete, malloc family and lock functions), so the count
// also sees calls made inside the standard library.
struct CallCounts {
  int allocations = 0;  // operator new (every form), malloc, calloc, realloc, aligned allocs
  int frees = 0;        // operator delete (every form), free
  int locks = 0;        // mutex lock and trylock, condition and semaphore waits
};

class CountingScope {
 public:
  CountingScope();
  ~CountingScope();
  CountingScope(const CountingScope&) = delete;
  CountingScope& operator=(const CountingScope&) = delete;

  // What this thread called since the scope opened.
  CallCounts counts() const;
};

}  // namespace pads::rt
