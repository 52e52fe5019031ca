// ThreadSanitizer cannot see Qt's own locking: Debian's Qt is not instrumented, and its mutexes
// and semaphores wait on futexes directly. Memory that Qt allocates on one thread and frees on
// another under its own locks (its thread pool's queue, the painting it spreads over worker
// threads) then reads as a race. Interceptor calls made from uninstrumented libraries are
// therefore ignored; every access our own code makes is still checked.
extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
