// Points LeakSanitizer at the suppressions for the toolkit's own caches when
// the tests are built with it; without a sanitizer nothing calls this.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" TOLLAN_LSAN_SUPPRESSIONS;
}
