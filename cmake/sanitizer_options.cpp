// Linked into every program of a sanitizer build: the sanitizers' settings, so that plain
// ctest, scripts/test and a program started by hand check alike. ASAN_OPTIONS,
// UBSAN_OPTIONS and LSAN_OPTIONS are read after these: each setting the environment
// names wins, and a suppressions file named there adds to the list below.

extern "C" {

// detect_leaks: the leak check runs at exit (and where a test calls it, leak_check.h).
// abort_on_error: a report ends the program with SIGABRT, never with an exit code that
// a test which runs it as a child could take for one of its own.
//
// intercept_tls_get_addr=0: the leak check's tracer stops the program's threads and
// reads the dynamic thread-local storage it learnt of by intercepting __tls_get_addr.
// Once Qt has loaded its JPEG plugin, that record is wrong under this C library and the
// tracer crashes on it at exit ("Tracer caught signal 11"): the check is lost, and the
// test with it. Without the interception the storage is scanned with the threads' memory
// as before.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0";
}

// Undefined behaviour stops the program (the build does not recover from it either),
// with the stack that led there.
__attribute__((visibility("default"), used)) const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1";
}

// A passing run does not list the suppressed allocations.
__attribute__((visibility("default"), used)) const char* __lsan_default_options() {
  return "print_suppressions=0";
}

// Allocations that the system libraries under Qt keep for the life of the process: the
// only leaks not reported, as before under scripts/test.
__attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}

}  // extern "C"
