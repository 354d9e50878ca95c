// The leak check of the tests that run Qt, made while no thread is exiting.
//
// Qt paints large areas and converts large images on its global thread pool, whose idle
// threads expire after 30 s and are joined when the statics go at exit. LeakSanitizer's
// check at exit stops every thread, and its tracer crashes ("Tracer caught signal 11")
// when a thread is exiting just then, which a loaded machine makes likely. So the pool's
// threads never expire, and the check runs once the application is gone but before the
// statics go; the check at exit is then skipped.
#pragma once

#include <QThreadPool>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define MORVANE_TEST_LEAK_CHECK 1
#endif
#endif

namespace morvane::testing {

inline void KeepPoolThreadsToTheEnd() { QThreadPool::globalInstance()->setExpiryTimeout(-1); }

inline void CheckLeaksNow() {
#ifdef MORVANE_TEST_LEAK_CHECK
  __lsan_do_leak_check();
#endif
}

}  // namespace morvane::testing
