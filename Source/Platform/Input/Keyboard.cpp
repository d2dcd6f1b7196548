#include "Platform/Input/Keyboard.h"

#include "Platform/Backend.h"

namespace plat {

bool IsKeyDown(int virtualKey)
{
    return CurrentBackend().KeyIsDown(virtualKey);
}

bool ProgramHasFocus()
{
    return CurrentBackend().HasFocus();
}

} // namespace plat
