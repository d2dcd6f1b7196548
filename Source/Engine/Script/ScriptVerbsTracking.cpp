// The script verbs that steer the figure's fudgers and its tracking: the
// fudger verbs (applied to the fudgers a fudger type or group selects), the
// look-at verbs and head-track settings, and the swing.

#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Platform/System/Random.h"
#include "Script/ScriptSprite.h"
#include "Sound/CDxSound.h"

namespace {

// A random coordinate in [low, high): a span of 0 (a minimised window's
// shell rectangle) or less counts as 1.
int RandomIn(int low, int high)
{
    // The subtraction is done in 64 bits so that far-apart bounds cannot overflow. For low 10 and
    // high 14 the span is 4, and a draw of 7 gives 10 + 3 = 13; with a span of 1 the remainder is
    // 0 and the result is low.
    const int64_t span = static_cast<int64_t>(high) - low;
    return static_cast<int>(low + (plat::NextRandom() >> 2) % (span > 0 ? span : 1));
}

} // namespace

// ---- fudgers ----

void ScriptSprite::UpdateRequestedFudgerList(FudgerType type)
{
    Fudger** list = m_Block.m_RequestedFudgers;
    Fudger* fudgers = m_Block.m_Fudgers;
    // The list is rebuilt for each request. Slot i either points to fudger i or is null, and null
    // means not selected, so nothing is left over from the verb before.
    std::fill(list, list + cFudgerCount, nullptr);
    auto pair = [&](FudgerType first, FudgerType second) {
        list[first] = &fudgers[first];
        list[second] = &fudgers[second];
    };
    // Types below cFudgerCount name one fudger and serve directly as its index; the groups are
    // handled by the switch below.
    if (type >= 0 && type < cFudgerCount) {
        list[type] = &fudgers[type];
        return;
    }
    switch (type) {
    case bothEyelidHeights:
        pair(rEyelidHeight, lEyelidHeight);
        break;
    case bothEyelidTilts:
        pair(rEyelidTilt, lEyelidTilt);
        break;
    case bothEyeSizes:
        pair(rEyeSizeXXX, lEyeSizeXXX);
        break;
    case allFudgers:
        for (int i = 0; i < cFudgerCount; ++i)
            list[i] = &fudgers[i];
        break;
    default:
        // The limb and digit groups, and any value outside the types,
        // select no fudger.
        break;
    }
}

void ScriptSprite::VerbFudger(ScriptVerb verb, const int32_t* a)
{
    // The type is checked as a plain number before the cast. The limit is cFudgerTypeCount, not
    // cFudgerCount, so that the group types pass too.
    if (a[0] < 0 || a[0] >= cFudgerTypeCount) {
        CDxSound::dsprintf("###WARNING:  fudger verb %d: no fudger type %d; ignored\n", VerbWord(verb), a[0]);
        return;
    }
    UpdateRequestedFudgerList(static_cast<FudgerType>(a[0]));
    // Done once, outside the loop, since the request belongs to the sprite and not to a single
    // fudger. It stays armed until alignBallToPtGo0 is read, which clears it and sets the step's
    // go flag.
    if (verb == ScriptVerb::alignFudgeBallToPtSetup2) {
        // No ball: the fudgers alone do the alignment.
        m_Block.m_AlignBall = -12;
        m_Block.m_AlignRequestArmed = true;
    }
    // a[0] has done its work in choosing the list, so the values for the fudgers start at a[1]. A
    // group gives the same values to each of its members.
    for (Fudger* f : m_Block.m_RequestedFudgers) {
        if (f == nullptr)
            continue;
        switch (verb) {
        case ScriptVerb::setFudgerTarget2:
            f->SetAimTarget(a[1]);
            break;
        case ScriptVerb::setFudgerNow2:
            f->SetFudgerNow(a[1]);
            break;
        case ScriptVerb::setFudgerDrift2:
            f->SetDriftTarget(a[1]);
            break;
        case ScriptVerb::setFudgerRate2:
            f->SetAimRate(a[1]);
            break;
        case ScriptVerb::setFudgeAimDefaults5:
            f->SetDefaultAimRate(a[1], a[2], a[3], a[4]);
            break;
        case ScriptVerb::resetFudger1:
            f->Reset();
            break;
        case ScriptVerb::suspendFudging1:
            f->Suspend();
            break;
        case ScriptVerb::resumeFudging1:
            f->Resume();
            break;
        case ScriptVerb::stopFudging1:
            f->DeactivateFudger();
            break;
        case ScriptVerb::disableFudgeAim1:
            f->DisableAiming();
            break;
        case ScriptVerb::enableFudgeAim1:
            f->EnableAiming();
            break;
        case ScriptVerb::alignFudgeBallToPtSetup2:
            f->SetupAlign(a[1]);
            break;
        default:
            break;
        }
    }
}

// ---- look-at verbs ----

void ScriptSprite::VerbLookAt(ScriptVerb verb, const int32_t* a)
{
    // The clearing has a switch of its own ahead of the main one, so that the sprite set by
    // lookAtSprite1 or lookAtSpriteEyes1 further down is not wiped again.
    CloneBlock& b = m_Block;
    // Every look-at verb but the ear cock and the three settings stops
    // following a head-look sprite, unless it sets one.
    switch (verb) {
    case ScriptVerb::lookAtUserEarCock0:
    case ScriptVerb::setHeadTrackAcuteness1:
    case ScriptVerb::setHeadTrackMode1:
    case ScriptVerb::setReverseHeadTrack1:
        break;
    default:
        m_HeadSprite = nullptr;
        break;
    }

    switch (verb) {
    case ScriptVerb::lookAtLocation2: {
        // The reset comes before the new target, here and in the cases below, so that whatever it
        // clears cannot undo the point just set.
        ResetHeadEyes();
        XPoint p(a[0], a[1]);
        SetHeadTarget(&p, 0);
        break;
    }
    case ScriptVerb::lookAtLocationEyes2: {
        // The eyes-only form resets and aims the eyes and sets no head target, but the head-look
        // sprite has already been dropped above.
        ResetEyes();
        XPoint p(a[0], a[1]);
        SetEyesTarget(&p);
        break;
    }
    case ScriptVerb::lookAtRandomPt0:
    case ScriptVerb::lookAtRandomPtEyes0: {
        const bool head = verb == ScriptVerb::lookAtRandomPt0;
        if (head)
            ResetHeadEyes();
        else
            ResetEyes();
        // Without the shell globals a default rectangle stands in. If it has no extent, RandomIn
        // returns its left and top edges, so the verb still gets a point.
        const XRect shell = g_ShlGlobals != nullptr ? g_ShlGlobals->GetShlRect() : XRect();
        XPoint p;
        // Right and bottom are exclusive: a shell from 0 to 640 gives x values up to 639 at most.
        p.x = RandomIn(shell.left, shell.right);
        p.y = RandomIn(shell.top, shell.bottom);
        if (head)
            SetHeadTarget(&p, 0);
        else
            SetEyesTarget(&p);
        break;
    }
    case ScriptVerb::lookAtSprite1:
    case ScriptVerb::lookAtSpriteEyes1: {
        // Unlike the other eyes verbs, lookAtSpriteEyes1 resets the head as well; the two sprite
        // verbs differ only in m_EyesOnly.
        ResetHeadEyes();
        XSprite* sprite = ResolveToken(a[0]);
        // A token naming no sprite looks at the player's hand.
        if (sprite == nullptr)
            sprite = ResolveToken(cursor);
        // The sprite itself is kept, not a point. It can still be null when the cursor token
        // resolves to nothing either, which leaves no sprite to follow.
        m_HeadSprite = sprite;
        b.m_EyesOnly = verb == ScriptVerb::lookAtSpriteEyes1;
        break;
    }
    case ScriptVerb::lookAtUser0: {
        ResetHeadEyes();
        // The head is aimed against the body's turn: with a normalised rotation of 30 the target
        // is -30, so the two cancel out. The rotation comes from the ball state being prepared,
        // not from the one now shown.
        b.m_Fudgers[headRotation].SetAimTarget(-NormalizeAngleFunc(m_NextBallState.GetRotation()));
        b.m_Fudgers[headTilt].SetAimTarget(0);
        m_NextBallState.m_EyeMode = 2;
        m_NextBallState.m_EyeEnlargement = 0;
        m_Step.m_LookAtUserRead = true;
        break;
    }
    case ScriptVerb::lookAtUserEarCock0:
        LookAtUserEarCock();
        break;
    case ScriptVerb::lookForward0:
        ResetHeadEyes();
        // A null point stands for no location, which is how looking forward is asked for.
        SetHeadTarget(nullptr, 0);
        break;
    case ScriptVerb::lookForwardEyes0:
        ResetEyes();
        SetEyesTarget(nullptr);
        break;
    case ScriptVerb::setHeadTrackAcuteness1:
        // 0 and negative values bring back the sprite's default; 1 is the smallest value taken as
        // given.
        b.m_HeadTrackAcuteness = a[0] < 1 ? b.m_DefaultAcuteness : a[0];
        break;
    case ScriptVerb::setHeadTrackMode1:
        b.m_HeadTrackMode = static_cast<HeadTrackMode>(a[0]);
        break;
    case ScriptVerb::setReverseHeadTrack1:
        b.m_ReverseHeadTrack = a[0] != 0;
        break;
    default:
        break;
    }
}

// ---- swing ----

void ScriptSprite::VerbEnableSwing(int32_t token)
{
    // The cast gives null when the token names no sprite or one that is not a ScriptSprite, and
    // the result is then the same as after disableSwing0.
    m_SwingSprite = dynamic_cast<ScriptSprite*>(ResolveToken(token));
    // With automatic length, each enabling measures this sprite's own draw rectangle anew and
    // takes half its height: top 100 and bottom 300 give 100. Otherwise the length already set
    // stays. The 64-bit difference keeps extreme edges from overflowing.
    if (m_Block.m_AutoSwingLength) {
        const XRect& r = GetDrawRect();
        m_Block.m_SwingLength = static_cast<int32_t>((static_cast<int64_t>(r.bottom) - r.top) / 2);
    }
}
