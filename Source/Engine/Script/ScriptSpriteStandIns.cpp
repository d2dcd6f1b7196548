// Operations of the script sprite that the interpreter, transitions and
// layered actions, tracking and control of other sprites will fill in. They
// hold their places in the virtual table now and do nothing yet: no effect,
// and false, 0, null or the unchanged point where a result is due.

#include "Script/ScriptSprite.h"

int ScriptSprite::GetLayeredFramesRemaining(int) const
{
    return 0;
}

int ScriptSprite::GetNumFramesRemainingInCurAction() const
{
    return 0;
}

bool ScriptSprite::GetAreFramesRemaining() const
{
    return false;
}

void ScriptSprite::GetFirstAndLastFrames(int*, int*) const {}
void ScriptSprite::StopWaitingForOtherPet(ScriptSprite*) {}

int ScriptSprite::GetNumDialogElements(int32_t)
{
    return 0;
}

int ScriptSprite::PushStoredAction(int32_t, int, bool)
{
    return -1;
}

bool ScriptSprite::BuildTransition(int32_t*, int, int)
{
    return false;
}

bool ScriptSprite::PushTransitionToNeutralPos(int)
{
    return false;
}

bool ScriptSprite::PushTransitionToAction(int32_t)
{
    return false;
}

void ScriptSprite::ResetAllLayeredActions() {}
void ScriptSprite::ResetLayeredAction(int) {}
void ScriptSprite::PushLayeredAction(int32_t, int, int, int, int) {}
void ScriptSprite::SupressNextAutoTransition() {}

void ScriptSprite::UpdateRequestedFudgerList(FudgerType) {}

int32_t ScriptSprite::HandleCallbacks(CallbackType, int32_t)
{
    return 0;
}

void ScriptSprite::PopStackList() {}
void ScriptSprite::PushStackList() {}
