// Memory the libraries keep to the end of the program on purpose: fontconfig's caches.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
