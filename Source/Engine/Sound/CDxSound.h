#pragma once
// The sound engine. Only its debug print exists so far; the engine itself
// arrives with the sound subsystem.

class CDxSound {
public:
    // The engine's one debug print. It prints nothing and has no effect;
    // callers hand it notes and error traces that nothing depends on.
    static void dsprintf(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 1, 2)))
#endif
        ;
};
