/*
 * Replaces the C and C++ allocation functions and the blocking pthread and semaphore calls for the
 * whole test program, so that calls made from libraries are seen as well. Each replacement bumps a
 * counter of the calling thread and then forwards to the real function, by glibc's __libc_ names
 * for memory and by a dynamic lookup for locks. The counters move only while a CountingScope is
 * open on that thread: opening one zeroes them, counts() copies them and closing it stops the
 * counting.
 */
#include "rt/CallCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator entry points: the interposed functions forward here, so counting never
// recurses into itself.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

// Plain thread-locals in the executable live in static TLS: reading them never allocates.
thread_local bool tCounting = false;
// Kept per thread, so work on other threads does not disturb a measurement and the counters need
// no lock of their own.
thread_local pads::rt::CallCounts tCounts;

// Runs before the real call, so an allocation that then fails is counted too.
void countAllocation() {
  if (tCounting) ++tCounts.allocations;
}
void countFree() {
  if (tCounting) ++tCounts.frees;
}
void countLock() {
  if (tCounting) ++tCounts.locks;
}

// RTLD_NEXT searches the objects loaded after this one. A plain lookup of the name could find the
// replacement itself and recurse without end.
template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Shared by the throwing forms of operator new. Zero bytes are asked for as one, because operator
// new must return a non-null pointer even then, while malloc(0) may give null.
void* allocate(size_t size) {
  countAllocation();
  if (void* pointer = __libc_malloc(size == 0 ? 1 : size)) return pointer;
  throw std::bad_alloc();
}

void* allocateAligned(size_t size, std::align_val_t alignment) {
  countAllocation();
  if (void* pointer = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size)) {
    return pointer;
  }
  throw std::bad_alloc();
}

// Every operator delete ends here, the sized and aligned ones too: __libc_free takes blocks from
// both __libc_malloc and __libc_memalign and needs neither size nor alignment. A null pointer
// still counts as one call.
void release(void* pointer) {
  countFree();
  __libc_free(pointer);
}

}  // namespace

namespace pads::rt {

// The counters are cleared before counting starts. There is one set per thread, so scopes must not
// be nested: an inner one would wipe the outer one's counts and end its counting.
CountingScope::CountingScope() {
  tCounts = {};
  tCounting = true;
}

CountingScope::~CountingScope() {
  tCounting = false;
}

CallCounts CountingScope::counts() const {
  return tCounts;
}

}  // namespace pads::rt

// ---- C allocation ----

extern "C" void* malloc(size_t size) {
  countAllocation();
  return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
  countAllocation();
  return __libc_calloc(count, size);
}

// Counts as one allocation and no free, even when the block moves and the old one is given back.
extern "C" void* realloc(void* pointer, size_t size) {
  countAllocation();
  return __libc_realloc(pointer, size);
}

extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  countAllocation();
  return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** result, size_t alignment, size_t size) {
  countAllocation();
  *result = __libc_memalign(alignment, size);
  // The failure is reported through the return value, as POSIX has it for this function, and not
  // through errno.
  return *result != nullptr ? 0 : ENOMEM;
}

extern "C" void free(void* pointer) {
  countFree();
  __libc_free(pointer);
}

// ---- C++ allocation ----

void* operator new(size_t size) {
  return allocate(size);
}
void* operator new[](size_t size) {
  return allocate(size);
}
// The nothrow forms bypass allocate(), since they must hand back null where it would throw.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_malloc(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return allocateAligned(size, alignment);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  countAllocation();
  return __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
}

void operator delete(void* pointer) noexcept {
  release(pointer);
}
void operator delete[](void* pointer) noexcept {
  release(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  release(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
  release(pointer);
}
void operator delete(void* pointer, size_t, std::align_val_t) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, size_t, std::align_val_t) noexcept {
  release(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
  release(pointer);
}

// ---- Blocking ----

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  // Looked up once, at the first call. If that happens inside an open scope, counted functions
  // that the lookup itself calls add to the result.
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_lock");
  countLock();
  return real(mutex);
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex) {
  static const auto real = next<int (*)(pthread_mutex_t*)>("pthread_mutex_trylock");
  countLock();
  return real(mutex);
}

extern "C" int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex) {
#if defined(__x86_64__)
  // The plain lookup can find the pre-2.3.2 compatibility version; ask for the current one.
  static const auto real = reinterpret_cast<int (*)(pthread_cond_t*, pthread_mutex_t*)>(
      dlvsym(RTLD_NEXT, "pthread_cond_wait", "GLIBC_2.3.2"));
#else
  static const auto real = next<int (*)(pthread_cond_t*, pthread_mutex_t*)>("pthread_cond_wait");
#endif
  countLock();
  return real(condition, mutex);
}

extern "C" int sem_wait(sem_t* semaphore) {
  static const auto real = next<int (*)(sem_t*)>("sem_wait");
  countLock();
  return real(semaphore);
}
