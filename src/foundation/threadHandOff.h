// ThreadSanitizer cannot see the order that Qt's event queue sets between the
// thread that posts a function and the thread that runs it (Qt is not built
// for it), and would report the posted function's own memory as a race. The
// poster calls handOff::posting() just before it posts, the posted function
// calls handOff::arrived() first: in a ThreadSanitizer build (tools/tsan)
// that tells the sanitizer of the order; in any other build both are nothing.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define VELTRA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELTRA_THREAD_SANITIZER 1
#endif
#endif

#ifdef VELTRA_THREAD_SANITIZER
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace handOff {

#ifdef VELTRA_THREAD_SANITIZER
inline char token;
inline void posting() {
    __tsan_release(&token);
}
inline void arrived() {
    __tsan_acquire(&token);
}
#else
inline void posting() {}
inline void arrived() {}
#endif

} // namespace handOff
