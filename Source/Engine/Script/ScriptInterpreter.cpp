// The script interpreter: one animation step of a script sprite, its blocks,
// layered tracks and look-ahead scans, and the stack list of nested actions.

#include "Script/ScriptSprite.h"
#include "Script/Stack.h"

int ScriptSprite::PopScript()
{
    return 0;
}

void ScriptSprite::PopScriptLight() {}

int ScriptSprite::WalkFramesBackwards(Stack&, int)
{
    return 0;
}

void ScriptSprite::SkipToEndOfLoop(Stack&) {}
void ScriptSprite::PlaceDoneTalking(Stack&, int) {}

bool ScriptSprite::CanPushStackList() const
{
    return false;
}

int ScriptSprite::GetStackRemaining() const
{
    return m_CurStack != nullptr ? m_CurStack->StackRemaining() : 0;
}
