// What the baby notices around it, once a frame: other characters that come
// near, toys near it, the sprite the player holds out, now and then the
// player; it tells itself each as an event and turns its head to it for a
// short while (a diversion of attention). The notice table keeps it from
// noticing the same sprite over and over.
#include "Baby/BabySprite.h"

#include "Characters/SocialAwareness.h"
#include "Foundation/FuzloMath.h"
#include "Objects/Sprite_Util.h"
#include "World/Oberon.h"

namespace {

// Diversions last this many frame ticks: to a character, to anything else.
constexpr int cAttentionMinTicks = 28;
constexpr int cAttentionCharacterTicks = 70;
constexpr int cAttentionOtherTicks = 56;
// The chance of saying a word for the sprite noticed.
constexpr int cAttentionWordChance = 30;
// The notice interval drawn for each diversion: base + 14 x (-1 .. 4).
constexpr int cAttentionIntervalStep = 14;
constexpr int cAttentionIntervalLow = -1;
constexpr int cAttentionIntervalHigh = 4;
// The far rectangle reaches this much beyond the characters' one (more for
// a character that is no baby).
constexpr int cAttentionFarMargin = 200;
constexpr int cAttentionFarMarginNoChrz = 500;
// The chance of noticing the user once the interval has passed.
constexpr int cAttentionUserChance = 10;
// Toy scans: all toys every so many frames alive; the held sprite every
// fifth; the same held sprite is not reported again within 70 ticks.
constexpr int cAttentionToyScanFrames = 42;
constexpr int cAttentionHeldFrames = 5;
constexpr int cAttentionHeldRepeatTicks = 70;
constexpr int cAttentionMouselike = 50;
// The events the baby tells itself.
constexpr auto cAttentionNoticed = static_cast<EventName>(19);
constexpr auto cAttentionHeldNoticed = static_cast<EventName>(20);
constexpr auto cAttentionDrawn = static_cast<EventName>(21);
// GetFreeToAutoLook: may look at what it notices.
constexpr int cAttentionMayLook = 2;

XRect AttentionGrown(const XRect& rect, int by)
{
    return XRect(rect.left - by, rect.top - by, rect.right + by, rect.bottom + by);
}

bool AttentionOverlaps(const XRect& a, const XRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

int32_t BabySprite::GetFrameLastNoticed(int16_t sessionID)
{
    return m_internals.m_socialAwareness.LookUpFrameNoticed(sessionID);
}

void BabySprite::SetFrameLastNoticed(int16_t sessionID, int32_t frame)
{
    m_internals.m_socialAwareness.StoreFrameNoticed(sessionID, frame);
}

ZuraSprite* BabySprite::GetDivertedAttentionSprite()
{
    return m_internals.m_socialAwareness.m_divertedSprite.Get();
}

bool BabySprite::HasDiversionBeenOverriden()
{
    const XSprite* head = GetTargetHeadSprite();
    return head != nullptr && head != m_internals.m_socialAwareness.m_divertedSprite.Get();
}

void BabySprite::SetDivertedAttentionToSprite(ZuraSprite* sprite, bool lookAtUserEarCock)
{
    SocialAwareness& awareness = m_internals.m_socialAwareness;
    if (sprite == nullptr) {
        if (awareness.m_divertedSprite.Get() != nullptr) {
            const bool overridden = HasDiversionBeenOverriden();
            awareness.m_divertedSprite = nullptr;
            if (GetFreeToAutoLook() == cAttentionMayLook && !overridden) {
                ZuraSprite* before = awareness.m_lookBeforeDiversion.Get();
                if (before == nullptr)
                    LookForward();
                else
                    SetHeadTracking(true, before, static_cast<HeadTrackMode>(0),
                        GetCloneBlock().m_HeadTrackAcuteness, false);
            }
        }
        awareness.m_lookBeforeDiversion = nullptr;
        return;
    }
    // 1. to 4.
    const bool wasRunning = awareness.m_divertedSprite.Get() != nullptr;
    awareness.m_divertedSprite = sprite;
    awareness.m_diversionDuration =
        rand2(cAttentionMinTicks, sprite->GetIsChrz() ? cAttentionCharacterTicks : cAttentionOtherTicks);
    SetFrameLastNoticed(sprite->GetSessionID(), CurrentFrameTick());
    if (!wasRunning)
        awareness.m_lookBeforeDiversion = dynamic_cast<ZuraSprite*>(GetTargetHeadSprite());
    // 5.
    if (sprite == m_utilSprite4.Get() && lookAtUserEarCock) {
        LookAtUserEarCock();
    } else {
        LookAtSprite1(sprite, false);
        if (!IsUnsureOfWordForConcept(sprite->GetWordConceptIndex()) && percentChance(cAttentionWordChance)) {
            VocalizationToken word;
            GetABabyVocalization(word, sprite, 100, -1);
            RequestBabyVocalization(word, static_cast<DramaVariableIndex>(-1));
        }
    }
    // 6.
    awareness.m_noticeInterval = awareness.m_baseNoticeInterval +
                                 cAttentionIntervalStep * rand2(cAttentionIntervalLow, cAttentionIntervalHigh);
}

void BabySprite::HandleSocialAwareness()
{
    SocialAwareness& awareness = m_internals.m_socialAwareness;
    const int32_t now = CurrentFrameTick();
    const auto dueFor = [&](const ZuraSprite* sprite) {
        return now - GetFrameLastNoticed(sprite->GetSessionID()) > awareness.m_noticeInterval;
    };
    // 1.
    const XRect drawn = GetSpriteDrawRect1(this);
    const XRect characters = AttentionGrown(drawn, awareness.m_characterMargin);
    const XRect toyRect = AttentionGrown(drawn, awareness.m_toyMargin);
    const XRect far = AttentionGrown(
        characters, GetAdjValue(eAdjChrz) == 0 ? cAttentionFarMarginNoChrz : cAttentionFarMargin);
    // 2.
    if (ZuraSprite* diverted = awareness.m_divertedSprite.Get()) {
        if (HasDiversionBeenOverriden() ||
            now - GetFrameLastNoticed(diverted->GetSessionID()) > awareness.m_diversionDuration)
            SetDivertedAttentionToSprite(nullptr, false);
        else
            return;
    }
    // 3.
    ZuraSprite* chosen = nullptr;
    ZuraSprite* user = m_utilSprite4.Get();
    if (user != nullptr && dueFor(user) && percentChance(cAttentionUserChance))
        chosen = user;
    // 4.
    if (chosen == nullptr) {
        zqvector<XTSmartPtr<CharacterSprite*>> others;
        GetOtherChrzSprites(others, -1);
        const auto consider = [&](ZuraSprite* candidate) {
            if (chosen != nullptr || candidate == nullptr || candidate == this)
                return;
            if (!AttentionOverlaps(GetSpriteDrawRect1(candidate), characters) || !dueFor(candidate))
                return;
            // The event counts as noticing: a baby that may not turn its
            // head (or sees the character outside its toy margin) would
            // otherwise tell itself again every frame.
            if (candidate != g_CursorSprite) {
                PushEvent(cAttentionNoticed, g_EmptySprite, candidate);
                SetFrameLastNoticed(candidate->GetSessionID(), now);
            }
            chosen = candidate;
        };
        for (int32_t i = 0; i < others.GetSize(); ++i)
            consider(others[i].Get());
        consider(g_CursorSprite);
    }
    // 5.
    zqvector<XTSmartPtr<ZuraSprite*>> toys;
    EventName event = eEvent_None;
    const int32_t alive = m_internals.m_framesAlive;
    if (m_justDropped || alive % cAttentionToyScanFrames == 0) {
        GetAllToys(false, nullptr, toys, false, false);
        event = m_justDropped ? cAttentionDrawn : cAttentionNoticed;
    } else if (alive % cAttentionHeldFrames == 0) {
        event = cAttentionHeldNoticed;
        ZuraSprite* held = ZuraSprite::s_UserGrab.Get();
        if (held != nullptr && !held->GetIsChrz())
            toys.Append(XTSmartPtr<ZuraSprite*>(held));
    }
    // 6.
    ZuraSprite* toyChosen = nullptr;
    if (chosen == nullptr) {
        const bool anyTime = event == cAttentionHeldNoticed || event == cAttentionDrawn;
        for (int32_t i = 0; i < toys.GetSize(); ++i) {
            ZuraSprite* toy = toys[i].Get();
            if (toy == nullptr || IsSpriteInShelf1(toy) || (IsSpriteInStrongContainer1(toy) && !toy->GetRooted()))
                continue;
            const bool mouseish = toy->GetIsMice() || toy->GetAdjValue(eAdjMouselike) > cAttentionMouselike;
            if (!xrect::Inside(GetSpriteLocation1(toy), mouseish ? far : toyRect))
                continue;
            if (!dueFor(toy) && !anyTime)
                continue;
            const WordConceptIndex wordConcept = toy->GetWordConceptIndex();
            if (toyChosen == nullptr || IsThisWhatIAmCryingAbout(wordConcept) || IsThisWhatICurrentlyWant(wordConcept))
                toyChosen = toy;
        }
        chosen = toyChosen;
    }
    // 7.
    if (toyChosen != nullptr) {
        const bool held = toyChosen == ZuraSprite::s_UserGrab.Get();
        const bool repeated = held && toyChosen == awareness.m_lastUserHeldSprite.Get() &&
                              now - awareness.m_lastUserHeldTick < cAttentionHeldRepeatTicks;
        if (!repeated) {
            PushEvent(event, toyChosen, g_CursorSprite);
            if (held) {
                awareness.m_lastUserHeldTick = now;
                awareness.m_lastUserHeldSprite = toyChosen;
            }
        }
    }
    // 8.
    if (chosen == nullptr || GetFreeToAutoLook() != cAttentionMayLook || awareness.m_divertedSprite.Get() != nullptr)
        return;
    if (chosen->GetIsChrz() && !AttentionOverlaps(GetSpriteDrawRect1(chosen), toyRect))
        return;
    SetDivertedAttentionToSprite(chosen, false);
}
