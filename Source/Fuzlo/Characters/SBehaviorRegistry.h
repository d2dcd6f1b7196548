#pragma once
// The registry of behaviour prototypes. Stand-in until the behaviours are
// built: it records whether the prototypes are registered.

class SBehaviorRegistry {
public:
    static void Initialize() { s_Initialized = true; }
    static void Finalize() { s_Initialized = false; }
    static bool IsInitialized() { return s_Initialized; }

private:
    static inline bool s_Initialized = false;
};
