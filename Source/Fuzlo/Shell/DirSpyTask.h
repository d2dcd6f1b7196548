#pragma once
// Watchers of the add-on and adopted-baby folders. Stand-in until they are
// built: no watcher thread starts, so no folder change is reported. The
// adopted-babies lock and unlock go to the stand-in call log
// (Shell/StandInCalls.h), so that tests see the writes happen inside them.

#include <cstdint>

class DirSpyTask {
public:
    // Starts one watcher per watched folder.
    static void CreateAllThreads() {}
    // Tells every watcher to stop, without waiting for them.
    static void DestroyAllThreads() {}
    // A watcher reported a change: rescan its folder and let it go on.
    static void Handle_WM_USER_DIRCHANGE(uint32_t) {}
    // The part of the toys (or clothes) watcher's handler that the rooms'
    // closets rely on: the catalogue is read again, then every sprite of
    // the current area that answers GetIsToyCloset (GetIsGarbstow for the
    // clothes folder) is told to rebuild its list. No watcher calls it yet;
    // tests do.
    static void HandleVodaFolderChange(bool clothesFolder);
    // The owner-drawn menu closed without a choice.
    static void UnlockDownloadPersonalities() {}

    // Holds the adopted-babies watcher back from reporting the program's own
    // writes and deletes in that folder.
    static void LockAdoptedBabys();
    // Lets it report again; with `skipNext` its next rescan is dropped, since
    // the change was the program's own.
    static void UnlockAdoptedBabys(bool skipNext);
};
