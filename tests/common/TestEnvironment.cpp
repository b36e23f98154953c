// Linked into every test, benchmark and fuzz executable: the environment the
// tests expect, whether they run under CTest or by hand.
#include <cstdlib>

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1";
}

// This compiler's LeakSanitizer misreads the bounds of the thread-local block
// that glibc 2.36 gives a library opened at run time (Mesa's driver): its
// exit-time tracer then scans a wild range and crashes after tests that passed.
// Leaks are still found without thread-local roots; at worst a block that only
// a thread-local variable holds would be reported.
extern "C" const char* __lsan_default_options()
{
    return "use_tls=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Mesa's drivers and the GL and audio libraries keep allocations alive for the
// life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libGLX\n"
           "leak:libEGL\n"
           "leak:libGLES\n"
           "leak:libgallium\n"
           "leak:libglapi\n"
           "leak:libLLVM\n"
           "leak:_dri.so\n"
           "leak:libX11\n"
           "leak:libSDL2\n"
           "leak:libdbus\n"
           "leak:libfontconfig\n"
           "leak:libopenal\n"
           // Kerberos (under libpq) and the dynamic loader keep their own
           // blocks where only thread-local roots would show them.
           "leak:libkrb5\n"
           "leak:libgssapi_krb5\n"
           "leak:ld-linux-x86-64.so\n";
}

namespace
{

struct TestEnvironment
{
    TestEnvironment()
    {
        setenv("TENNIS_SOURCE_DIR", TENNIS_SOURCE_DIR, 0);
        setenv("TENNIS_BIN_DIR", TENNIS_BIN_DIR, 0);
        // Sound runs on OpenAL Soft's null backend and SDL's dummy driver.
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // llvmpipe rasterises on the calling thread: a short test starts no
        // pool of workers.
        setenv("LP_NUM_THREADS", "0", 0);
    }
};

const TestEnvironment environment;

} // namespace
