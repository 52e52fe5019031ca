// ThreadSanitizer cannot see Qt's own locking: QMutex waits on a futex, not on pthreads, and
// the distribution's Qt is not instrumented. Memory that Qt Core guards with its mutexes (the
// thread pool's queue, posted-event lists, image conversions that Qt Gui splits over the global
// thread pool while painting) therefore looks raced when Qt itself touches it from two threads. Only accesses made by Qt Core's own calls are ignored; every access from the
// program's code is still checked.
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n";
}
