// tests/sanitizer_options.cpp: the AddressSanitizer defaults of every test binary (linked
// into each one by sq_test; ASAN_OPTIONS in the environment still applies on top).
//
// redzone=32: GCC 12's leak checker takes a dynamic TLS block that starts 16 bytes into a page
// for an older glibc's layout, reads a bogus range from it and crashes at exit. Mesa's LLVM and
// its software driver take such blocks (24 and 32 bytes) in every GL test, and where they land
// depends only on the allocations before them, so any change to a test binary could make one
// of its GL tests fail at exit. With 32-byte redzones those blocks sit 32 bytes into a 64-byte
// slot, never 16 bytes into a page.
extern "C" const char* __asan_default_options() { return "redzone=32"; }
