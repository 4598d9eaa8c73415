/* Linked into every program of the sanitizer build (ZX_SANITIZE).
 *
 * LeakSanitizer checks at exit. Mesa's GL driver and a few other system libraries are loaded with
 * dlopen and unloaded again when the window closes; what they keep for the life of the process is
 * then reported as leaked from an "unknown module" that no suppression can name. Never unloading a
 * library keeps those allocations attributable, so that the suppressions below can drop exactly the
 * system libraries' own process-lifetime allocations while every leak in our code still fails. */
#include <stddef.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}

/* Allocations made inside these system libraries and kept until exit (caches, driver state). */
const char* __lsan_default_suppressions(void) {
    return "leak:libfontconfig.so\n"
           "leak:swrast_dri.so\n"
           "leak:kms_swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libdbus-1.so\n";
}
