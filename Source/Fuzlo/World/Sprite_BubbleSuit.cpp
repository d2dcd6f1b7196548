/*
 * Acts as an unseen emitter that is moved along with its wearer and hands soap bubbles to the
 * world. Each update rolls a chance for one bubble, and GoAway releases a burst; both go through
 * CreateBubble, so the bubble cap holds for either. InitBubbleSuit has to run first, since it adds
 * the suit to the world. GoAway ends the suit's life by marking it for deletion.
 */
#include "World/Sprite_BubbleSuit.h"

#include "Baby/BabySprite.h"
#include "Figure/Clothing.h"
#include "Figure/ClothingInfo.h"
#include "Figure/Linez.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "World/EffectArt.h"
#include "World/Oberon.h"
#include "World/Sprite_Bubble.h"

namespace {

// The suds: the clothing slots the suit takes off.
constexpr int32_t cSudsSlots[] = {eClothType_Bubble1, eClothType_Bubble2, eClothType_Bubble3};
constexpr EZFix cTiedToWearer = static_cast<EZFix>(2);

// What the wearer wears: a baby's clothes are kept in its record, any other
// figure's in its description.
Clothing* WornClothing(ZuraSprite* wearer)
{
    if (auto* baby = dynamic_cast<BabySprite*>(wearer); baby != nullptr && baby->GetFuzloInfo() != nullptr)
        return &baby->GetFuzloInfo()->GetClothing();
    Linez* description = wearer != nullptr ? wearer->GetLinez() : nullptr;
    return description != nullptr ? description->GetClothing() : nullptr;
}

} // namespace

Sprite_BubbleSuit::Sprite_BubbleSuit()
{
    effectart::MakeUntouchable(*this);
}

void Sprite_BubbleSuit::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Sprite_BubbleSuit::FixRects(bool force)
{
    if (GetMoved() || force)
        SetMoved(false);
}

void Sprite_BubbleSuit::InitBubbleSuit(int16_t id)
{
    InitZuraSprite(LoadInfo(id, "BubbleSuit"), cSuitType);
    if (Filmstrip* strip = effectart::LoadOwnStrip(*this, cSizeFilm)) {
        strip->JumpCut(0);
        const int splat = effectart::FindGroup(*this, "SplatFloor");
        // A strip without the SplatFloor group falls back to frame 0, so the suit still gets a
        // size.
        SetDrawRect(strip->GetBounds(splat >= 0 ? splat : 0));
    }
    g_Oberon.AddZura(*this);
    FixRects(false);
}

void Sprite_BubbleSuit::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (percentChance(cBubbleChance))
        CreateBubble();
    UpdateFilmstripAndRect();
}

void Sprite_BubbleSuit::CreateBubble()
{
    if (!Sprite_Bubble::AnyLeft())
        return;
    auto* bubble = new Sprite_Bubble;
    bubble->InitBubble(GetNewSessionID(1000));
    bubble->m_Rising = true;
    const XPoint at = GetDrawPoint();
    const int dx = rand2(-20, 20);
    const int dy = rand2(-20, 20);
    bubble->SetDrawPoint(XPoint(at.x + dx, at.y + dy));
    const int vx = rand2(-20, 20);
    // Screen y grows downwards, so negating a draw of 10 to 30 gives an upward speed, while vx may
    // go 20 either way.
    const int vy = -rand2(10, 30);
    bubble->SetVelocity(XTPoint<int>(vx, vy));
    g_Oberon.MoveZuraToHere(*bubble, -1);
}

void Sprite_BubbleSuit::Animate(XTPoint<int> at, ZuraSprite* wearer)
{
    SetDrawPoint(at);
    if (wearer != nullptr)
        SetZFix(wearer, cTiedToWearer);
    else
        SetZFix(nullptr, eZFix_None);
    SetZNow(true);
}

void Sprite_BubbleSuit::GoAway(ZuraSprite* wearer, bool burst)
{
    // A null wearer yields no clothing here, which is what makes the `*wearer` below valid.
    if (Clothing* clothing = WornClothing(wearer)) {
        for (int32_t slot : cSudsSlots) {
            ClothingSpec dropped;
            dropped.Clear();
            clothing->RemoveItemFromChrz(*wearer, 0, dropped, 0, slot);
        }
    }
    SetShouldIBeDeleted(true);
    if (burst) {
        const int n = rand2(4, 8);
        // Each pass asks AnyLeft again, so near the cap the burst comes out smaller than n.
        for (int i = 0; i < n; ++i)
            CreateBubble();
    }
}
