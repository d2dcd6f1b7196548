// The script verbs as the interpreter reads them from a sprite's main stack.

#include "Script/ScriptSprite.h"
#include "Script/Stack.h"

bool ScriptSprite::DoScriptVerb(int, Stack&)
{
    return false;
}
