// ThreadSanitizer cannot see Qt's own locking: QMutex waits on a futex, not on pthreads, and
// Debian's Qt is not instrumented. Memory that Qt guards with its own locks (the thread pool's
// queue, posted-event lists, image conversions that Qt Gui splits over the global thread pool
// while painting) therefore looks raced when Qt itself touches it from two threads. Only the
// calls Qt Core and Qt Gui make themselves are ignored; every access from the program's code is
// still checked.
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __tsan_default_suppressions()
{
    // A queued signal's argument is copied by Qt's meta-type code on the sending thread and read
    // on the receiving one after the posted-event queue's futex lock: the same blind spot.
    return "called_from_lib:libQt6Core.so.6\n"
           "called_from_lib:libQt6Gui.so.6\n"
           "race:QtPrivate::QMetaTypeForType\n";
}
