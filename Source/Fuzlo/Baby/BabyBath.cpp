// Bath time: scrubbing with a brush or the watering can, and the suit of
// bubbles a baby wears out of a bubble bath.
#include "Baby/BabySprite.h"

#include "Figure/Clothing.h"
#include "Graphics/XCursor.h"
#include "Objects/SessionID.h"
#include "Objects/ToySprite.h"
#include "World/Oberon.h"
#include "World/Sprite_BubbleSuit.h"

namespace {

// Item kinds (the Voda adjective) that scrub by touching the baby, and the
// watering can, which scrubs by pouring on its head.
constexpr int cBathBrushKinds[] = {9, 44, 56};
constexpr int cBathWateringCanKind = 58;
constexpr int cBathSuitBall = 70;
constexpr int16_t cBathSuitFirstID = 1000;
constexpr const char* cBathBubbleGarments[] = {
    "Left Bubble Hip Pants", "Bubble Pants Center", "Right Bubble Hip Pants"};

bool BathRectsOverlap(const XRect& a, const XRect& b)
{
    return a.left < b.right && a.top < b.bottom && b.left < a.right && b.top < a.bottom;
}

void BathCursorToNeutral()
{
    if (XCursor::theirCursor != nullptr)
        XCursor::theirCursor->PushTransitionToNeutral(0);
}

} // namespace

bool BabySprite::CheckForScrubbingOrTickling(bool upperHalfOnly)
{
    // 1.
    XRect body = GetDrawRect();
    if (upperHalfOnly)
        body.bottom = (body.top + body.bottom) / 2;
    // 3. A tool in the hand.
    ZuraSprite* held = s_UserGrab.Get();
    if (held != nullptr) {
        const int kind = held->GetAdjValue(eAdjVoda);
        if (BathRectsOverlap(held->GetDrawRect(), body))
            for (int brush : cBathBrushKinds)
                if (kind == brush)
                    return true;
        // The head test belongs to the item's class; never a cast by kind.
        if (kind == cBathWateringCanKind)
            if (auto* toy = dynamic_cast<ToySprite*>(held); toy != nullptr && toy->IsOnTopOfHead(*this))
                return true;
    } else if (upperHalfOnly) {
        // 4.
        if (g_CursorSprite == nullptr || !BathRectsOverlap(g_CursorSprite->GetDrawRect(), body)) {
            BathCursorToNeutral();
            return false;
        }
    }
    // 5.
    if (WhichBallBeingPet() == MapFromUBall(0)) {
        if (held == nullptr)
            BathCursorToNeutral();
        return false;
    }
    // 6. The baby takes the click.
    s_UserStop = this;
    UpdateTicklingCursor();
    return true;
}

void BabySprite::CreateBubbleSuit()
{
    if (m_bubbleSuit.Get() != nullptr)
        return;
    auto* suit = new Sprite_BubbleSuit;
    m_bubbleSuit = suit;
    suit->InitBubbleSuit(GetNewSessionID(cBathSuitFirstID));
    g_Oberon.MoveZuraToHere(*suit, -1);
    // A garment that makes nothing is skipped.
    for (const char* garment : cBathBubbleGarments)
        PutOnGarmentItem(garment);
}

void BabySprite::HandleBubbleSuit()
{
    if (Sprite_BubbleSuit* suit = m_bubbleSuit.Get())
        suit->Animate(GetBallPoint(cBathSuitBall), this);
}

void BabySprite::CreateWaterDrip() {}
