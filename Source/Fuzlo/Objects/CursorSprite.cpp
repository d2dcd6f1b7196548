/*
 * Places the player's hand, turns its path into events and ages the list of babies left behind.
 * SetDrawPoint and SetDrawRect move the system pointer along with the sprite, while
 * SetDrawPointForSpriteOnly moves the sprite alone and leaves a note that the next SettleDirt uses
 * up. RunUpdate drives the rest: the crib simulation first, then the detectors, which compare the
 * draw point with the one seen at the previous update. Cursor and shell globals are tested before
 * use, so the hand also runs without them.
 */
#include "Objects/CursorSprite.h"

#include <algorithm>
#include <cstring>

#include "Characters/CharacterSprite.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/XCursor.h"
#include "Objects/Match.h"
#include "Objects/PhysicsMath.h"
#include "Platform/System/Clock.h"
#include "Platform/System/Random.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// The hand's footprint around the pointer.
constexpr int cHandSize = 32;

// Cursor sequences with a sound, and the first of their four sounds.
constexpr CursorSequence cSeqSoundA = 10;
constexpr CursorSequence cSeqSoundB = 11;
constexpr CursorSequence cSeqSoundC = 14;
constexpr int cSoundsSeqA = 10;
constexpr int cSoundsSeqBC = 14;
constexpr int cAnimationSoundCount = 4;

// The intercom's noises of each state: first entry and count.
constexpr int cAsleepSounds = 32;
// The three ranges adjoin in the sound list: awake 18 to 31, asleep 32 to 43, restless 44 to 80. A
// count raised here without moving the next range would reach into another state's noises.
constexpr int cAsleepSoundCount = 12;
constexpr int cAwakeSounds = 18;
constexpr int cAwakeSoundCount = 14;
constexpr int cRestlessSounds = 44;
constexpr int cRestlessSoundCount = 37;

// An entry is looked at no sooner than this many frames after the last
// look, and after a change of state not for this many more.
constexpr int32_t cCribCheckSpacing = 20;
constexpr int32_t cCribChangePause = 50;
// Adjective Voda of an intercom.
constexpr int cIntercomVoda = 32;
constexpr const char* cNurseryName = "Nursery";

// Without the shell globals the frame stays 0, which never passes the spacing test in
// SimulateCrib, so the crib then stands still.
int32_t FrameCounter()
{
    return g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;
}

bool IsBaby(const ZuraSprite* sprite)
{
    return sprite != nullptr && sprite->GetIsBaby();
}

} // namespace

CursorSprite::CursorSprite()
{
    m_Clipable = false;
    m_Grabable = false;
    m_Photable = false;
    m_Physical = false;
    m_Saveable = false;
    m_CatchesLedges = false;
    // This class's SetDrawRect would also move the real pointer, to 16, 16 for this rectangle, so
    // the footprint is set through PlaceDrawRect.
    PlaceDrawRect(XRect(0, 0, cHandSize, cHandSize));
}

CursorSprite::~CursorSprite()
{
    m_CribList.SetSize(0);
    // Compared first, so that destroying one hand does not clear the global while it points to
    // another.
    if (g_CursorSprite == this)
        g_CursorSprite = nullptr;
}

void CursorSprite::InitCursorSprite(int16_t id)
{
    InitZuraSprite(LoadInfo(id, "Cursor"), cCursorType);

    if (XCursor* cursor = XCursor::theirCursor) {
        cursor->ResetStack(0);
        cursor->PushTransitionToNeutral(0);
    }
    if (g_ShlGlobals != nullptr)
        g_ShlGlobals->m_cursorResetRequested = true;

    // ClearCursorWigglingHistory leaves the count alone, so both are reset here. A count left over
    // would let the detector judge zeroed samples as if they were real ones.
    m_WiggleCount = 0;
    m_LastPoint = XPoint(0, 0);
    m_IdleFrames = 0;
    ClearCursorWigglingHistory();

    // A list that does not load leaves the hand silent.
    XSoundInit(cSoundList);

    m_IntercomInNursery = false;

    // Added last, once the record, the detectors and the sounds are set up.
    g_Oberon.AddZura(*this);
}

// ---- placing ----

void CursorSprite::MovePointer(const XPoint& p)
{
    if (XCursor* cursor = XCursor::theirCursor)
        cursor->SetCursorPosition(p);
}

XPoint CursorSprite::SetDrawPointForSpriteOnly(const XPoint& point)
{
    // Read before the placing, because the placing itself can mark the hand dirty.
    const bool wasClean = !m_Dirty && !m_BlitFull && GetDrawDirt().GetN() == 0;
    // Saturated: a pointer far outside the window cannot overflow the
    // rectangle's edges.
    const XPoint placed = ZuraSprite::SetDrawPoint(ClampPoint(point));
    m_PlacingMayBeMoot = wasClean && s_KeepUnchangedClean;
    if (m_PlacingMayBeMoot) {
        // Taken after the placing, so its own marks are included. SettleDirt takes any other value
        // as a sign that something else marked the hand since.
        m_PlacingDirtMarks = m_DirtMarks;
        m_DirtMayBeMoot = true;
    }
    return placed;
}

void CursorSprite::SettleDirt()
{
    // Without a note from SetDrawPointForSpriteOnly the dirt is real and settles as for any other
    // sprite.
    if (!m_PlacingMayBeMoot) {
        ZuraSprite::SettleDirt();
        return;
    }
    // The note is good for one settling; the next placing has to earn it again.
    m_PlacingMayBeMoot = false;
    m_DirtMayBeMoot = false;
    // A hand that moved keeps its dirt, as it always did.
    if (m_DirtMarks == m_PlacingDirtMarks && GetDrawRect() == GetOldRect() && GetDrawDirt().GetN() == 0) {
        m_Dirty = false;
        m_BlitFull = false;
    }
}

XPoint CursorSprite::SetDrawPoint(const XPoint& point)
{
    // Clamped once, so the pointer and the sprite get the same point.
    const XPoint p = ClampPoint(point);
    MovePointer(p);
    return ZuraSprite::SetDrawPoint(p);
}

const XRect& CursorSprite::SetDrawRect(const XRect& rect)
{
    // The sums in 64 bits; the division truncates toward zero.
    const auto mid = [](int a, int b) { return static_cast<int>((static_cast<int64_t>(a) + b) / 2); };
    // Edges 10 and 43 give 26; edges -5 and 0 give -2, not -3.
    MovePointer(XPoint(mid(rect.left, rect.right), mid(rect.top, rect.bottom)));
    return ZuraSprite::SetDrawRect(rect);
}

// ---- animation ----

void CursorSprite::PlayCursorSound(int index)
{
    PlaySoundIndex(index, false, 100, 0, 0);
}

void CursorSprite::PlayCursorAnimation(CursorSequence seq)
{
    // Drawn for every sequence, with a sound or without, so each call uses up one random number.
    const int r = RandomDraw() % cAnimationSoundCount;
    if (seq == cSeqSoundA)
        PlayCursorSound(cSoundsSeqA + r);
    else if (seq == cSeqSoundB || seq == cSeqSoundC)
        PlayCursorSound(cSoundsSeqBC + r);
    if (XCursor* cursor = XCursor::theirCursor)
        cursor->PushStoredAction(seq, 1);
}

// ---- the frame ----

void CursorSprite::RunUpdate()
{
    // The shell's click countdown, set by a click on an object, runs down
    // with the frames.
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_clickCountdown > 0)
        --g_ShlGlobals->m_clickCountdown;
    SimulateCrib();
    HandleCursorWiggling();
}

int32_t CursorSprite::DirectionSample(const XPoint& last, const XPoint& p)
{
    // Equal coordinates fall to the right and down side: from 10, 10 to 10, 5 gives 2, and a move
    // straight left gives 3. A level shake therefore alternates between 3 and 4.
    if (p.x < last.x)
        return p.y < last.y ? 1 : 3;
    return p.y < last.y ? 2 : 4;
}

void CursorSprite::ClearCursorWigglingHistory()
{
    std::fill(std::begin(m_WiggleDirs), std::end(m_WiggleDirs), 0);
}

void CursorSprite::HandleCursorWiggling()
{
    // Judged before the new sample is stored: both outcomes below lower the count, which keeps the
    // index of the store at the end within the array.
    if (m_WiggleCount >= cWiggleSamples) {
        // Count the changes of direction that ended a run of at most four
        // samples; the run still going at the end is not counted.
        int shortChanges = 0;
        int run = 0;
        for (int i = 1; i < cWiggleSamples; ++i) {
            if (m_WiggleDirs[i] == m_WiggleDirs[i - 1]) {
                ++run;
                continue;
            }
            if (run < cShortRun)
                ++shortChanges;
            run = 0;
        }
        // Twenty samples hold at most 19 changes. A hand turning at every second sample makes nine
        // or ten of them, depending on where the window starts, so it sits right at the limit.
        if (shortChanges < cWiggleChanges) {
            // The newest 15 samples slide to the front, so the next judgement comes after five
            // more frames instead of twenty and a wiggle across the boundary is still seen. The
            // ranges overlap, which std::copy allows here because the destination starts before
            // the source.
            std::copy(m_WiggleDirs + cWiggleSamples - cWiggleKeep, m_WiggleDirs + cWiggleSamples, m_WiggleDirs);
            std::fill(m_WiggleDirs + cWiggleKeep, m_WiggleDirs + cWiggleSamples, 0);
            m_WiggleCount = cWiggleKeep;
        } else {
            // Whatever the player holds is what gets shaken; an empty hand reports itself.
            ZuraSprite* target = ZuraSprite::GetUserGrab();
            if (target == nullptr)
                target = this;
            if (IsThisAMouse(target)) {
                // A shaken mouse character gets its second brain value full.
                if (auto* mouse = dynamic_cast<CharacterSprite*>(target)) {
                    zqvector<XBrain>& brains = mouse->GetBiorhythms();
                    // The second value exists only when the list has at least two entries.
                    if (brains.GetSize() > 1)
                        brains[1].SetVal(100);
                }
            }
            PushEventToAllChrz(eEvent_CursorWiggled, target, g_CursorSprite, nullptr);
            // Starting from nothing, the next wiggle needs twenty fresh samples, so one long shake
            // sends the event at most once in twenty updates.
            m_WiggleCount = 0;
            ClearCursorWigglingHistory();
        }
    }

    const XPoint p = GetDrawPoint();
    if (p == m_LastPoint) {
        ++m_IdleFrames;
        // Sent at 840 still frames, again at 1680 and so on, until a move sets the count back to
        // 0.
        if (m_IdleFrames % cIdleFrames == 0)
            PushEventToAllChrz(eEvent_PlayerIdle, g_EmptySprite, g_CursorSprite, nullptr);
    } else {
        m_IdleFrames = 0;
    }
    // A still frame is sampled too, as 4, so a resting hand fills the history with one long run
    // and no changes. The last point is replaced only afterwards, since the sample needs the old
    // one.
    m_WiggleDirs[m_WiggleCount] = DirectionSample(m_LastPoint, p);
    m_LastPoint = p;
    ++m_WiggleCount;
}

// ---- the crib list ----

void CursorSprite::SetBabyInCribList(ZuraSprite* baby, EBabyInOtherRoomState state)
{
    if (!IsBaby(baby))
        return;
    const int64_t now = plat::WallClockSeconds();
    for (int32_t i = 0; i < m_CribList.GetSize(); ++i) {
        BabyInOtherRoomEntry& entry = m_CribList[i];
        if (entry.m_Baby.Get() == baby) {
            entry.m_State = state;
            entry.m_Since = now;
            // Zero drops any pause left from an earlier change of state, so only the usual spacing
            // from frame 0 applies.
            entry.m_NextCheckFrame = 0;
            return;
        }
    }
    // Tested after the search, so a full list still accepts a new state for a baby already in it;
    // a further baby is ignored.
    if (m_CribList.GetSize() >= cMaxCribBabies)
        return;
    BabyInOtherRoomEntry entry;
    entry.m_Baby = baby;
    entry.m_State = state;
    entry.m_Since = now;
    entry.m_NextCheckFrame = 0;
    m_CribList.Append(entry);
}

void CursorSprite::RemoveBabyFromCribList(ZuraSprite* baby)
{
    if (!IsBaby(baby))
        return;
    // Walked backwards, so the entry that slides into a removed place is not skipped.
    for (int32_t i = m_CribList.GetSize() - 1; i >= 0; --i) {
        if (m_CribList[i].m_Baby.Get() == baby)
            m_CribList.RemoveAt(i);
    }
}

EBabyInOtherRoomState CursorSprite::GetMyInCribStatus(ZuraSprite* baby) const
{
    for (int32_t i = 0; i < m_CribList.GetSize(); ++i) {
        if (m_CribList[i].m_Baby.Get() == baby)
            return m_CribList[i].m_State;
    }
    return eBabyInOtherRoom_None;
}

int32_t CursorSprite::CribMinutes(int64_t since, int64_t now)
{
    // A clock set back counts as no time gone; one jumping far ahead stops
    // at the cap. Both ends are checked before subtracting.
    if (now <= since)
        return 0;
    // Unsigned, so that a span too wide for a signed difference does not overflow. 119 seconds
    // make 1 minute.
    const uint64_t seconds = static_cast<uint64_t>(now) - static_cast<uint64_t>(since);
    const uint64_t minutes = seconds / 60;
    return minutes > static_cast<uint64_t>(cMaxCribMinutes) ? cMaxCribMinutes : static_cast<int32_t>(minutes);
}

void CursorSprite::SimulateCrib()
{
    if (m_CribList.GetSize() == 0 || !g_Oberon.HasHere())
        return;
    Area& here = g_Oberon.GetHere();
    // The simulation covers absence only: while the player is in the nursery the entries keep
    // their state.
    if (std::strcmp(here.GetAreaName(), cNurseryName) == 0)
        return;

    bool heard = false;
    // Hearing the babies takes an intercom at both ends, one left in the nursery and one in the
    // current area. Their states drift either way.
    if (m_IntercomInNursery) {
        zqvector<ZuraSprite*> intercoms;
        heard = here.GetHostList(intercoms, AdjMatch(eAdjVoda, eTest_Equal, cIntercomVoda)) > 0;
    }

    const int32_t frame = FrameCounter();
    const int64_t now = plat::WallClockSeconds();
    for (int32_t i = 0; i < m_CribList.GetSize(); ++i) {
        BabyInOtherRoomEntry& entry = m_CribList[i];
        // Widened so the sum cannot overflow. The 5 percent chance is drawn only once the spacing
        // has passed, so looks come at irregular times.
        if (static_cast<int64_t>(frame) <= static_cast<int64_t>(entry.m_NextCheckFrame) + cCribCheckSpacing
            || !percentChance(5))
            continue;
        entry.m_NextCheckFrame = frame;
        const int r = RandomDraw();
        const int32_t minutes = CribMinutes(entry.m_Since, now);
        switch (entry.m_State) {
        case eBabyInOtherRoom_Asleep:
            if (heard)
                PlayCursorSound(cAsleepSounds + r % cAsleepSoundCount);
            // The time is measured from SetBabyInCribList, not from the last change of state, so
            // after a long absence only the 5 percent chance still holds a change back.
            if (percentChance(5) && minutes > rand2(10, 20)) {
                entry.m_State = percentChance(75) ? eBabyInOtherRoom_Restless : eBabyInOtherRoom_Awake;
                // The pause adds to the spacing: a change at frame 1000 stores 1050, and the next
                // look comes at frame 1071 at the earliest.
                entry.m_NextCheckFrame = frame + cCribChangePause;
            }
            break;
        case eBabyInOtherRoom_Awake:
            if (heard)
                PlayCursorSound(cAwakeSounds + r % cAwakeSoundCount);
            if (percentChance(5) && minutes > rand2(5, 10)) {
                entry.m_State = percentChance(50) ? eBabyInOtherRoom_Restless : eBabyInOtherRoom_Asleep;
                entry.m_NextCheckFrame = frame + cCribChangePause;
            }
            break;
        case eBabyInOtherRoom_Restless:
            if (heard)
                PlayCursorSound(cRestlessSounds + r % cRestlessSoundCount);
            // No time test here: a restless baby can only fall asleep, with a 1 percent chance at
            // each look.
            if (percentChance(1)) {
                entry.m_State = eBabyInOtherRoom_Asleep;
                entry.m_NextCheckFrame = frame + cCribChangePause;
            }
            break;
        default:
            break;
        }
    }
}
