/*
 * Runs a floating bubble from creation to its pop. Each update nudges the bubble's own drift, adds
 * a wind that all bubbles share unless it is rising, counts down its life and keeps the floating
 * film going. The end of its life, the mouse, a grab or a use leads to Pop, which swaps the film;
 * a later update marks the sprite for deletion once that film is done. The constructor and
 * destructor keep the live count that AnyLeft compares with its cap.
 */
#include "World/Sprite_Bubble.h"

#include <cmath>
#include <cstdio>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XCursor.h"
#include "Platform/System/Random.h"
#include "World/EffectArt.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "Foundation/FuzloMath.h"

int Sprite_Bubble::s_BublCount = 0;
double Sprite_Bubble::s_WindSpeed = 0;
double Sprite_Bubble::s_WindAngle = 0;
// The frame tick at which the wind last changed. It keeps several bubbles in one frame from each
// changing it.
double Sprite_Bubble::s_WindFixed = 0;

namespace {

constexpr const char* cFilm = "\\Art\\Sprites\\Bubble\\Bubble.flm";
constexpr const char* cSounds = "\\Art\\Sprites\\Bubble\\Sounds_Bubble.txt";
constexpr double cBubblePi = 3.14159265358979323846;
// Sizes 0 and 1 two times in ten each, sizes 2 and 3 three times in ten.
constexpr int cSizes[10] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 3};
constexpr char cSizeLetters[4] = {'A', 'B', 'C', 'D'};

// -step on an even draw, +step on an odd one.
double Nudge(double step)
{
    return RandomDraw() % 2 == 0 ? -step : step;
}

double Clamp(double value, double low, double high)
{
    if (value > high)
        value = high;
    if (value < low)
        value = low;
    return value;
}

// Keeps angles between -pi and pi, which the steering in RunUpdate relies on: 3.2 becomes about
// -3.08.
double Wrap(double angle)
{
    while (angle > cBubblePi)
        angle -= 2 * cBubblePi;
    while (angle < -cBubblePi)
        angle += 2 * cBubblePi;
    return angle;
}

// The group of the bubble's size: "UsedA" to "UsedD", "PopA" to "PopD".
int SizeGroup(const ZuraSprite& bubble, const char* stem, int size)
{
    // The mask keeps the index within the four letters. The longest name, "UsedA", fits the 8
    // bytes.
    char name[8];
    std::snprintf(name, sizeof name, "%s%c", stem, cSizeLetters[size & 3]);
    return effectart::FindGroup(bubble, name);
}

} // namespace

Sprite_Bubble::Sprite_Bubble()
{
    effectart::MakeUntouchable(*this, true);
    ++s_BublCount;
    // 100 to 399 updates.
    m_Life = 100 + RandomDraw() % 300;
}

Sprite_Bubble::~Sprite_Bubble()
{
    --s_BublCount;
}

// True means one more bubble may be made, not that some exist. A slow frame rate, or no shell
// globals, gives the lower cap.
bool Sprite_Bubble::AnyLeft()
{
    if (g_ShlGlobals == nullptr)
        return s_BublCount < cMaxBubblesSlow;
    if (g_ShlGlobals->m_turnOffBubbles)
        return false;
    const int cap = g_ShlGlobals->m_frameRate < cSlowFrameRate ? cMaxBubblesSlow : cMaxBubbles;
    return s_BublCount < cap;
}

void Sprite_Bubble::InitBubble(int16_t id)
{
    InitZuraSprite(LoadInfo(id, "Bubble"), -1);
    if (Filmstrip* strip = effectart::LoadOwnStrip(*this, cFilm))
        strip->JumpCut(0);
    XSoundInit(cSounds);
    SetAddY(cAddY);
    SetZNow(true);
    m_Size = cSizes[RandomDraw() % 10];
    SetAdjValue(static_cast<EAdj>(2), 10);
    SetAdjValue(static_cast<EAdj>(6), 11);
    SetAdjValue(static_cast<EAdj>(7), 14);
    // The range moves up with the size: 0 to 10 for size 0, 15 to 25 for size 3.
    SetAdjValue(static_cast<EAdj>(8), 5 * m_Size + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(9), 10 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(10), 1 + RandomDraw() % 5);
    SetAdjValue(static_cast<EAdj>(19), 55 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(23), 15 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(25), 90 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(26), 90 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(27), 15 + RandomDraw() % 11);
    SetAdjValue(static_cast<EAdj>(37), 20);
    SetAdjValue(static_cast<EAdj>(35), 10);
    SetAdjValue(static_cast<EAdj>(29), 100);
    if (Filmstrip* strip = GetFilmstrip()) {
        // The first rectangle comes from the resting group, or from entry 0 when the film lacks
        // it.
        const int resting = effectart::FindGroup(*this, "RestingA");
        SetDrawRect(strip->GetBounds(resting >= 0 ? resting : 0));
    }
    g_Oberon.AddZura(*this);
    FixRects(false);
}

void Sprite_Bubble::RunUpdate()
{
    ZuraSprite::RunUpdate();
    const int32_t tick = g_ShlGlobals != nullptr ? g_ShlGlobals->m_frameTick : 0;

    // Now and then the characters hear of a bubble in view.
    if (tick % cEventTicks == 0 && percentChance(10) && g_ShlGlobals != nullptr) {
        // Touching edges do not count, but a bubble partly in view does.
        const XRect r = GetDrawRect();
        const XRect shell = g_ShlGlobals->GetShlRect();
        if (r.left < shell.right && r.right > shell.left && r.top < shell.bottom && r.bottom > shell.top)
            PushEventToAllChrz(static_cast<EventName>(cBubbleEvent), this, g_EmptySprite, nullptr);
    }

    // Its own wandering: a rising bubble heading out of the upward quarter
    // is turned back towards straight up.
    m_DriftSpeed += Nudge(0.2);
    // Screen y grows downward, so straight up is -pi/2 and the free range is -3pi/4 to -pi/4.
    // Outside it a rising bubble turns by a fixed 0.1: from 0 to -0.1, or from -3 to -2.9.
    if (!m_Rising || (m_DriftAngle >= -3 * cBubblePi / 4 && m_DriftAngle <= -cBubblePi / 4))
        m_DriftAngle += Nudge(0.2);
    else
        m_DriftAngle += m_DriftAngle > -cBubblePi / 4 ? -0.1 : 0.1;
    m_DriftSpeed = Clamp(m_DriftSpeed, 0, cMaxDriftSpeed);
    m_DriftAngle = Wrap(m_DriftAngle);

    // The shared wind changes once per frame tick, whichever bubble
    // updates first.
    if (static_cast<double>(tick) != s_WindFixed) {
        s_WindSpeed += Nudge(0.1);
        s_WindAngle += Nudge(0.1);
        s_WindSpeed = Clamp(s_WindSpeed, 0, cMaxWindSpeed);
        s_WindAngle = Wrap(s_WindAngle);
        s_WindFixed = tick;
    }

    SmoothPolarOffset(m_DriftSpeed, m_DriftAngle);
    if (!m_Rising)
        SmoothPolarOffset(s_WindSpeed, s_WindAngle);

    if (!m_Popped) {
        // The value is tested before the decrement, so a life of 100 ends in the 101st update. The
        // mouse gets a 75 percent chance in each update it is over the bubble.
        const int life = m_Life--;
        bool overMouse = false;
        if (life != 0 && g_ShlGlobals != nullptr)
            overMouse = roomart::Inside(g_ShlGlobals->m_mouseHistory[0], GetDrawRect());
        if (life == 0 || (overMouse && percentChance(75)))
            Pop();
    }

    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || strip->GetDone()) {
        if (!m_Popped) {
            // While the bubble lives, its floating group is pushed again whenever the film runs
            // out.
            const int floating = SizeGroup(*this, "Used", m_Size);
            if (floating >= 0)
                strip->PushGroup(floating, false);
        } else {
            // A character riding the bubble lets go of it.
            if (ScriptSprite* rider = GetShiftSprite())
                rider->EndControlSprite();
            // Reached only after the pop film has finished, or at once without a film.
            SetShouldIBeDeleted(true);
        }
    }
    UpdateFilmstripAndRect();
}

void Sprite_Bubble::Pop()
{
    // Set first, which stops the life countdown in RunUpdate. The film is then reset before the
    // pop group is pushed, so the floating group does not play on.
    m_Popped = true;
    if (Filmstrip* strip = GetFilmstrip()) {
        strip->Reset(true);
        const int pop = SizeGroup(*this, "Pop", m_Size);
        if (pop >= 0)
            strip->PushGroup(pop, false);
    }
    // Sizes 2 and 3 choose among entries 0 to 5, the smaller ones among 0 to 3.
    PlaySoundIndex(RandomDraw() % (m_Size >= 2 ? 6 : 4), false, 100, 0, 0);
}

// A bubble that is not rising always pops when used. A rising one survives nine times in ten.
void Sprite_Bubble::SetUsed(ZuraSprite*)
{
    if (!m_Rising || !percentChance(90))
        Pop();
}

// A grabbed bubble pops at once, and the cursor, if there is one, is sent back to neutral.
void Sprite_Bubble::UpdateGrabbedStuff()
{
    Pop();
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->PushTransitionToNeutral(static_cast<CursorType>(0));
}

// Kinds 0, 1 and 4 are silent for a bubble; the others go to the base class.
void Sprite_Bubble::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == 0 || kind == 1 || kind == 4)
        return;
    ZuraSprite::PlayFoleySound(kind, flavor);
}
