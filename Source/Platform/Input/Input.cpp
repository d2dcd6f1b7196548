/*
 * Passes questions about waiting input, the pointer and the display straight to the current
 * backend, keeping no state.
 */
#include "Platform/Input/Input.h"

#include "Platform/Backend.h"

namespace plat {

bool PeekInputMessage(uint32_t first, uint32_t last, bool remove, InputMessage* out)
{
    return CurrentBackend().PeekInput(first, last, remove, out);
}

void FlushInputMessages(uint32_t first, uint32_t last)
{
    // Each call removes one message, discarded through the null output, until none is left.
    while (CurrentBackend().PeekInput(first, last, true, nullptr)) {
    }
}

void GetCursorPosition(int32_t& x, int32_t& y)
{
    CurrentBackend().CursorPosition(x, y);
}

DisplayInfo GetDisplayInfo()
{
    return CurrentBackend().Display();
}

} // namespace plat
