/*
 * Passes each text first to the hook, if one is set, and then to standard error if tracing is on.
 */
#include "Platform/System/DebugOutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

std::atomic<DebugOutputHook> s_DebugOutputHook{nullptr};

bool DebugOutputTracing()
{
    // Evaluated once, at the first text that gets this far; later changes to the variable have no
    // effect.
    static const bool tracing = [] {
        const char* value = std::getenv("CUBBIT_TRACE");
        return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
    }();
    return tracing;
}

} // namespace

void OutputDebugText(const char* text)
{
    if (text == nullptr)
        return;
    // Loaded once, so the pointer tested is the one called even if another thread swaps the hook.
    if (const DebugOutputHook hook = s_DebugOutputHook.load(); hook != nullptr)
        hook(text);
    if (DebugOutputTracing())
        std::fputs(text, stderr);
}

void SetDebugOutputHookForTesting(DebugOutputHook hook)
{
    s_DebugOutputHook.store(hook);
}

} // namespace plat
