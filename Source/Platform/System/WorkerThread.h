#pragma once
// Worker threads with a 32-bit thread identifier (the system's thread id),
// so that a thread can be named in a window message's parameter.
//
// The thread that starts a worker owns its handle: it may ask whether the
// worker has ended, join it and close the handle. Closing joins first, so
// no worker outlives its handle.

#include <cstdint>
#include <functional>

namespace plat {

struct ThreadObject;
using ThreadHandle = ThreadObject*;

// Starts `body` on a new thread at once; null when no thread could be made.
// `threadId` receives the new thread's identifier before the body runs and
// before this returns.
ThreadHandle StartWorkerThread(std::function<int32_t()> body, uint32_t* threadId);
// True once the body has returned (any thread may ask).
bool HasThreadEnded(ThreadHandle thread);
// Waits for the body to return and answers its result (owner only).
int32_t JoinWorkerThread(ThreadHandle thread);
// Joins, then frees the handle.
void CloseThreadHandle(ThreadHandle thread);
// The calling thread's identifier.
uint32_t CurrentThreadId();

} // namespace plat
