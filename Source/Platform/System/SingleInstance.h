#pragma once
// One running copy of the program per user.
//
// The first copy holds an exclusive lock on a file named after the
// program's instance name, beside the settings file (SettingsStore.h), for
// as long as it runs: copies that share the settings share the lock,
// whatever their runtime folders are. Once its main window exists it also
// listens on an abstract-namespace local socket named after the window
// class; a later copy that finds the lock taken connects there and sends the
// one fixed wake-up request, which the listener turns into a message posted
// to the main window. Only peers of the same user are heard, and only the
// exact request; anything else is dropped.

#include <cstdint>
#include <string>

#include "Platform/Handles.h"

namespace plat {

enum class InstanceLockResult {
    Acquired,  // this copy is the first and now holds the lock
    HeldElsewhere, // another copy holds it
    Failed,    // the lock file could not be opened or locked
};

// Tries once to take the lock named `name`. Holding it already answers
// Acquired.
InstanceLockResult TryAcquireInstanceLock(const char* name);
bool InstanceLockHeld();
// Lets the lock go; a new copy may start from then on.
void ReleaseInstanceLock();

// The wake-up request: a message number and its first parameter (the
// second is always 0). The listener accepts only this exact request.
struct WakeRequest {
    uint32_t message = 0;
    uint32_t wParam = 0;
};

// Starts listening on the socket named after `className`; each request
// equal to `request` posts (message, wParam, 0) to `window`. False when the
// socket cannot be made (the program then simply cannot be woken).
bool StartWakeListener(const char* className, WindowHandle window, const WakeRequest& request);
void StopWakeListener();
bool WakeListenerRunning();

// Sends `request` to the copy listening under `className`. False when
// nobody of this user listens there.
bool SendWakeRequest(const char* className, const WakeRequest& request);
// Sends raw bytes (tests of the listener's checks). False when nobody of
// this user listens there.
bool SendRawWakeBytes(const char* className, const void* data, size_t size);

// Tests: appends `suffix` to the lock file and socket names so parallel test
// runs do not meet each other or a running program. Empty: the real names.
void SetSingleInstanceSuffixForTesting(const std::string& suffix);
// The lock file's full path for `name`.
std::string InstanceLockPath(const char* name);

} // namespace plat
