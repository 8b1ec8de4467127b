#pragma once
// An order between threads that Qt establishes with its own locks, which
// ThreadSanitizer cannot see (Qt is not built with it): QThread::wait orders
// everything the thread did before what follows. Marking both ends tells the
// sanitizer; in other builds the marks are nothing.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
inline void markDoneBefore(const void *tag) { __tsan_release(const_cast<void *>(tag)); }
inline void markDoneAfter(const void *tag) { __tsan_acquire(const_cast<void *>(tag)); }
#else
inline void markDoneBefore(const void *) {}
inline void markDoneAfter(const void *) {}
#endif
