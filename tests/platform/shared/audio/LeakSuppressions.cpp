// libvorbis as shipped with Debian 12 leaks its codec setup when libsndfile gives up opening a
// malformed Ogg file (a known libvorbis fault on failed opens). The loader's bad-file tests and
// the sound fuzzer hit that path on purpose, so under AddressSanitizer that one library leak is
// not reported.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOPPADS_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(LOOPPADS_LEAK_CHECKED)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:vorbis_info_init\n";
}
#endif
