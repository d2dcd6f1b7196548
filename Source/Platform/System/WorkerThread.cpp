/*
 * Runs a function on its own std::thread, with a heap object as the handle that holds its result
 * and end flag. The starter blocks until the new thread has stored its identifier. Closing joins
 * before it frees the object, because the running body still writes its result there.
 */
#include "Platform/System/WorkerThread.h"

#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

namespace plat {

struct ThreadObject {
    std::thread thread;
    std::atomic<bool> ended{false};
    int32_t result = 0;
};

uint32_t CurrentThreadId()
{
    return static_cast<uint32_t>(::gettid());
}

ThreadHandle StartWorkerThread(std::function<int32_t()> body, uint32_t* threadId)
{
    auto* object = new ThreadObject;
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    try {
        // The identifier is stored before the body runs, and the starter
        // waits for it, so both threads see it without a race.
        object->thread = std::thread([object, threadId, &started, body = std::move(body)]() {
            if (threadId != nullptr)
                *threadId = CurrentThreadId();
            started.set_value();
            object->result = body();
            // Set after the result, so a thread that sees the flag true also sees the finished
            // result.
            object->ended.store(true);
        });
    } catch (const std::system_error&) {
        delete object;
        return nullptr;
    }
    ready.wait();
    return object;
}

bool HasThreadEnded(ThreadHandle thread)
{
    return thread == nullptr || thread->ended.load();
}

int32_t JoinWorkerThread(ThreadHandle thread)
{
    if (thread == nullptr)
        return 0;
    if (thread->thread.joinable())
        thread->thread.join();
    return thread->result;
}

void CloseThreadHandle(ThreadHandle thread)
{
    if (thread == nullptr)
        return;
    JoinWorkerThread(thread);
    delete thread;
}

} // namespace plat
