/*
 * Answers key and focus questions from a set of scripted keys first, and from the backend when the
 * set does not settle them.
 */
#include "Platform/Input/Keyboard.h"

#include <set>

#include "Platform/Backend.h"

namespace plat {

namespace {

std::set<int>& ScriptedKeys()
{
    static std::set<int> keys;
    return keys;
}

} // namespace

bool IsKeyDown(int virtualKey)
{
    return ScriptedKeys().count(virtualKey) != 0 || CurrentBackend().KeyIsDown(virtualKey);
}

bool ProgramHasFocus()
{
    return !ScriptedKeys().empty() || CurrentBackend().HasFocus();
}

void SetScriptedKeyDown(int virtualKey, bool down)
{
    // A set keeps no count, so one release undoes repeated presses.
    if (down)
        ScriptedKeys().insert(virtualKey);
    else
        ScriptedKeys().erase(virtualKey);
}

void ReleaseScriptedKeys()
{
    ScriptedKeys().clear();
}

} // namespace plat
