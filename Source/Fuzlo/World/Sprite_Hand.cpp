/*
 * Carries a hand through one hold of a baby. HandBeginHoldingBaby ties it to the baby and starts
 * the grab group. HandEndHoldingBaby then either finishes at once or sets m_Withdrawing, in which
 * case RunUpdate watches the withdraw group and calls HandIsDone when it has played out. m_Side
 * and m_FacingRight stay set for the whole hold, because the withdraw group is chosen from them
 * too.
 */
#include "World/Sprite_Hand.h"

#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "World/OnceOnlySprite.h"
#include "World/Oberon.h"

Sprite_Hand* g_HandL = nullptr;
Sprite_Hand* g_HandR = nullptr;

Sprite_Hand::Sprite_Hand()
{
    MakeUntouchable(*this);
}

Sprite_Hand::~Sprite_Hand()
{
    if (g_HandL == this)
        g_HandL = nullptr;
    if (g_HandR == this)
        g_HandR = nullptr;
}

void Sprite_Hand::InitHand(int16_t sessionId)
{
    InitOnceOnlySprite(*this, sessionId, "Hand", cStripPath, cGrabOther);
}

void Sprite_Hand::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Hand::FixRects(bool all)
{
    if (GetMoved() || all)
        SetMoved(false);
}

void Sprite_Hand::HandBeginHoldingBaby(BabySprite* baby, bool side, bool facingRight)
{
    m_Baby = baby;
    m_Side = side;
    m_FacingRight = facingRight;
    m_Withdrawing = false;
    g_Oberon.MoveZuraToHere(*this, -1);
    SetZFix(baby, baby != nullptr ? eZFix_DirectlyInFront : eZFix_None);
    SetZFixToDo(true);
    m_DepthCountdown = cFrontFrames;
    PlayGroupOnce(*this, GroupFor(cGrabSame, cGrabOther));
    // The same comparison picks the group, so the hand that plays the "other" group is the one
    // that owns the cursor.
    m_OwnsCursor = side != facingRight;
    // The baby places the hand in the same frame; until then it stands at
    // the centre of the shell.
    const XRect& shell = g_ShlGlobals->GetShlRect();
    SetDrawPoint(XPoint(shell.left + (shell.right - shell.left) / 2, shell.top + (shell.bottom - shell.top) / 2));
    SetZFixToDo(true);
}

void Sprite_Hand::HandEndHoldingBaby(bool now)
{
    if (now) {
        HandIsDone();
        return;
    }
    // The baby stays known until the withdraw group has played out.
    m_Withdrawing = true;
    PlayGroupOnce(*this, GroupFor(cWithdrawSame, cWithdrawOther));
}

void Sprite_Hand::HandIsDone()
{
    m_Withdrawing = false;
    if (m_OwnsCursor) {
        if (XCursor* cursor = XCursor::theirCursor)
            cursor->JumpCutToCursor(0, true);
        m_OwnsCursor = false;
    }
    m_Baby = nullptr;
    SendToLimbo(*this);
}

void Sprite_Hand::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // The test for a positive count keeps a finished countdown at 0, so the switch happens once
    // per hold, on update 12 of cFrontFrames = 12.
    if (m_DepthCountdown > 0 && --m_DepthCountdown == 0) {
        BabySprite* baby = m_Baby.Get();
        SetZFix(baby, baby != nullptr ? eZFix_DirectlyBehind : eZFix_None);
        SetZFixToDo(true);
    }
    if (m_Withdrawing) {
        // The pointer is moved before HandIsDone can run, since that gives up the cursor.
        if (m_OwnsCursor && XCursor::theirCursor != nullptr)
            XCursor::theirCursor->SetCursorPosition(GetDrawPoint());
        // A missing strip counts as played out; otherwise the hand would stay in withdrawal.
        if (GetFilmstrip() == nullptr || GetFilmstrip()->GetDone())
            HandIsDone();
    }
    UpdateFilmstripAndRect();
}
