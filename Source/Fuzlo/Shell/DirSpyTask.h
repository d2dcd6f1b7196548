#pragma once
// Watchers of the add-on and adopted-baby folders. Stand-in until they are
// built: no watcher thread starts, so no folder change is reported.

#include <cstdint>

class DirSpyTask {
public:
    // Starts one watcher per watched folder.
    static void CreateAllThreads() {}
    // Tells every watcher to stop, without waiting for them.
    static void DestroyAllThreads() {}
    // A watcher reported a change: rescan its folder and let it go on.
    static void Handle_WM_USER_DIRCHANGE(uint32_t) {}
    // The owner-drawn menu closed without a choice.
    static void UnlockDownloadPersonalities() {}
};
