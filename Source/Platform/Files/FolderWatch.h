#pragma once
// Change notification for one folder (not its sub-folders), over inotify.
//
// Watched: a name moved in or out, a name deleted, and a file closed after
// writing (so a new file is reported once its writer is done, never while it
// is half copied). A queue overflow counts as a change. The handle is
// waitable (Event.h): it polls readable while changes are queued. The waiter
// takes them with DrainFolderWatch, which reads every queued event at once,
// so a burst of any size is one change.
//
// The folder going away (deleted, moved, replaced by a file) ends the watch:
// the next re-arm fails. A handle belongs to one thread.

#include <cstdint>
#include <string>

#include "Platform/System/Event.h"

namespace plat {

struct FolderWatchObject;
using FolderWatchHandle = FolderWatchObject*;

// Starts watching a native folder. Null on failure, with the system error
// code (errno) in `error`.
FolderWatchHandle StartFolderWatch(const std::string& nativeFolder, int32_t* error);
// Reads every queued event; true when any of them was a change.
bool DrainFolderWatch(FolderWatchHandle watch);
// Whether events are queued now (nothing is read).
bool FolderWatchPending(FolderWatchHandle watch);
// Makes the watch ready for the next change. 0, or the system error code
// when the folder is no longer there (ENOENT, ENOTDIR) or the watch broke.
// Changes queued meanwhile stay queued and wake the next wait.
int32_t RearmFolderWatch(FolderWatchHandle watch);
void CloseFolderWatch(FolderWatchHandle watch);
WaitHandle AsWaitHandle(FolderWatchHandle watch);

// Tests: the next set-up or re-arm of this native folder fails with `error`
// (once). An error of 0 clears it.
void FailNextFolderWatchForTesting(const std::string& nativeFolder, int32_t error);

} // namespace plat
