// Temporary block machinery until the interpreter's lands.

#include "Script/ScriptSprite.h"
#include "Script/Stack.h"

void ScriptSprite::StartBlock(Stack& stack, int32_t count)
{
    CloneBlock& b = m_Block;
    // Stored at the enclosing depth, before the depth goes up, and also when the block is skipped.
    b.m_BlockResult[b.m_BlockDepth] = count;
    // Depth 0 means outside any block, so usable levels end at cMaxBlockDepth - 1.
    if (count == 0 || b.m_BlockDepth + 1 >= cMaxBlockDepth) {
        SkipToEndOfLoop(stack);
        return;
    }
    ++b.m_BlockDepth;
    b.m_BlockCounter[b.m_BlockDepth] = count;
    b.m_BlockStart[b.m_BlockDepth] = stack.GetStackPtr();
}

void ScriptSprite::EndBlock(Stack& stack, bool align)
{
    CloneBlock& b = m_Block;
    if (b.m_BlockDepth == 0)
        return;
    // 999 never counts down, so the block repeats endlessly. A count of 3 goes 2, 1, 0: three
    // passes.
    if (b.m_BlockCounter[b.m_BlockDepth] != 999)
        --b.m_BlockCounter[b.m_BlockDepth];
    if (b.m_BlockCounter[b.m_BlockDepth] < 1) {
        --b.m_BlockDepth;
        return;
    }
    stack.SetStackPtr(b.m_BlockStart[b.m_BlockDepth]);
    if (align)
        m_Step.m_GlueBall = GetGlueBall(-1);
}
