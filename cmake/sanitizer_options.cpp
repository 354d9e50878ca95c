// Linked into every program of a sanitizer build: options of the sanitizers' own,
// which the environment's ASAN_OPTIONS may still change.

extern "C" {

// The leak check's tracer stops the program's threads and reads the dynamic
// thread-local storage it learnt of by intercepting __tls_get_addr. Once Qt has loaded
// its JPEG plugin, that record is wrong under this C library and the tracer crashes on
// it at exit ("Tracer caught signal 11"): the check is lost, and the test with it.
// Without the interception the storage is scanned with the threads' memory as before.
__attribute__((visibility("default"), used)) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}

}  // extern "C"
