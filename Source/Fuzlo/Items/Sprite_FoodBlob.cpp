/*
 * Carries a loose bit of food through its updates until it splats, becomes a stain, goes back into
 * a bowl or spoon, or leaves the window. RunUpdate drives this: it settles or tosses the blob,
 * then either continues a running splat or calls HandleBabyCollisions for the hit tests. The two
 * share m_SplatCountdown, which a hit sets and later updates count down to deletion. Removal is
 * requested through SetShouldIBeDeleted, and the code here still reads the object after that.
 * SetFood supplies the colour and textures that a later stain or spoon receives.
 */
#include "Items/Sprite_FoodBlob.h"

#include "Baby/BabySprite.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XRegion.h"
#include "Items/Sprite_Spoon.h"
#include "Items/Sprite_Stain.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "World/Area.h"
#include "World/Oberon.h"

namespace {

// Stops at 0 and leaves a negative value as it is. For m_ThrowTimerA a negative value would hold
// the hit tests off, because they need exactly 0.
void CountDown(int32_t& timer)
{
    if (timer > 0)
        --timer;
}

} // namespace

Sprite_FoodBlob::Sprite_FoodBlob()
{
    SetAdjValue(eAdjType, 6);
    SetAdjValue(eAdjVoda, cItemType);
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
    SetSaveable(false);
    SetBounceable(false);
    m_MouthBall = 0;
    m_HandBall = 0;
}

// Neither argument is used, so a fresh blob and a restored one get their figure in the same way.
void Sprite_FoodBlob::InitToyExtraCode(bool, Host*)
{
    char tag[64];
    if (GetResourceTag(tag, sizeof tag) == nullptr || tag[0] == '\0')
        return;
    InitToyLnzAndScp(tag, sizeof(Sprite_FoodBlob), nullptr);
}

void Sprite_FoodBlob::InitToyResources()
{
    ToySprite3D::InitToyResources();
}

void Sprite_FoodBlob::SetFood(const zqvector<TextureToLendOut>& textures, int colour, EFlavor flavour,
    WordConceptIndex wordConcept)
{
    SetAdjValue(eAdjFlavor, flavour);
    SetWordConceptIndex(wordConcept);
    // Without textures only the flavour and the word change; the colour and the textures set
    // earlier stay.
    if (textures.GetSize() == 0)
        return;
    m_LentTextures = textures;
    m_FoodColor = colour;
    if (XOrbel* figure = GetOrbel()) {
        // The balls are tested in rising order and the loop ends at the first one the figure
        // lacks, so a smaller figure is coloured as far as it goes.
        for (int ball = 0; ball < cFoodBalls && IsFigureBallOf(*figure, ball); ++ball)
            figure->SetBallColor(ball, colour);
    }
    if (m_AwayFilmstrip != nullptr)
        m_AwayFilmstrip->RemapColor(cFoodShade, colour, cFoodShades);
}

void Sprite_FoodBlob::RunUpdate()
{
    ZuraSprite::RunUpdate();
    const double speed = GetSpeed();
    // The friction value marks a blob in flight: a slow blob is put to rest only while it still
    // has cTossFriction, so one with another friction is not rested on each update.
    if (speed <= cRestSpeed) {
        if (GetAdjValue(eAdjFriction) == cTossFriction)
            Rest(false);
    } else if (GetBounced()) {
        Toss();
    }
    for (FudgerType f : {rotation, roll, tilt})
        GetFudger(f).EnableAiming();
    PopScriptOnHoldPoint();

    // A running splat takes over the rest of the update. It returns before the hit tests, so a
    // splatting blob can neither hit a second baby nor leave a stain.
    if (m_SplatCountdown > 0) {
        SetPhysical(false);
        SetAddY(cSplatAddY);
        SetZNow(true);
        // The count drops before it is used. From 5 the first update reaches 4, which gives step 2
        // and fudger values 300 and -18; a count of 1 gives step 5 with 750 and -45; the fifth
        // update reaches 0 and deletes the blob.
        if (--m_SplatCountdown == 0) {
            SetShouldIBeDeleted(true);
            return;
        }
        // Flattened a little more on each of the four steps left.
        const int step = 6 - m_SplatCountdown;
        GetFudger(static_cast<FudgerType>(27)).SetFudgerNow(step * 150);
        GetFudger(static_cast<FudgerType>(26)).SetFudgerNow(-step * 9);
        return;
    }
    const XPoint here = GetDrawPoint();
    // A blob that has no physics, is neither held nor shifted, and has not moved since the stored
    // points were taken has come to a standstill. It starts to splat, and the flattening begins
    // with the next update.
    if (!GetPhysical() && GetGrabbing() == nullptr && GetShifting() == nullptr && here == m_LastDrawPoint &&
        here == m_PrevDrawPoint) {
        m_SplatCountdown = cSplatFrames;
        PlayFoleySound(cFoleySplat, -1);
    }
    // The points for the standstill test are renewed only when no baby was hit. After a hit the
    // splat branch returns before they are compared.
    if (!HandleBabyCollisions()) {
        m_LastDrawPoint = GetDrawPoint();
        m_PrevDrawPoint = GetDrawPoint();
    }
}

// Adds up overlap areas, which is right only while the region's rectangles do not overlap each
// other. A 10 by 10 rectangle over pieces that cover 6 and 4 of its columns gets 60 + 40 = 100 and
// is covered; with a one-column gap it gets 90 and is not.
bool Sprite_FoodBlob::RegionCovers(const XRegion& region, const XRect& rect)
{
    const XRect& bounds = region.GetBounds();
    if (region.GetN() == 0 || bounds.right <= bounds.left || bounds.bottom <= bounds.top)
        return false;
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    if (rect.left < bounds.left || rect.top < bounds.top || rect.right > bounds.right || rect.bottom > bounds.bottom)
        return false;
    int64_t covered = 0;
    for (int i = 0; i < region.GetN(); ++i) {
        const XRect& r = region[i];
        // Widened to 64 bits before subtracting, so extreme coordinates cannot overflow.
        // Rectangles that miss each other give a width or height of 0 or less and are skipped
        // below.
        const int64_t w = static_cast<int64_t>(std::min(rect.right, r.right)) - std::max(rect.left, r.left);
        const int64_t h = static_cast<int64_t>(std::min(rect.bottom, r.bottom)) - std::max(rect.top, r.top);
        if (w > 0 && h > 0)
            covered += w * h;
    }
    const int64_t own = (static_cast<int64_t>(rect.right) - rect.left) * (static_cast<int64_t>(rect.bottom) - rect.top);
    return covered >= own;
}

// In a room that is already full this returns without marking the blob deleted, and the caller
// uses that mark to tell whether a stain was made.
void Sprite_FoodBlob::MakeStain(Area& here, bool onFloor)
{
    zqvector<ZuraSprite*> stains;
    here.GetHostList(stains, StainMatch(), 0);
    if (stains.GetSize() >= cMaxStains)
        return;
    auto* stain = new Sprite_Stain;
    stain->InitStain(GetNewSessionID(Sprite_Stain::cFirstSessionID), GetDrawPoint(), onFloor, m_FoodColor, -1);
    g_Oberon.MoveZuraToHere(*stain, -1);
    PlayFoleySound(cFoleySplat, -1);
    SetShouldIBeDeleted(true);
}

bool Sprite_FoodBlob::HandleBabyCollisions()
{
    CountDown(m_ThrowTimerA);
    CountDown(m_ThrowTimerB);
    // A blob already gone (a stain made by the frame's first call) tests
    // nothing more: a second call would leave a second stain.
    if (GetShouldIBeDeleted())
        return false;
    const bool free = GetSpriteHoldingThis(this) == nullptr;
    // A held blob tests nothing, and neither does one whose m_ThrowTimerA is still running. With
    // that timer at 3, two calls are skipped and the third tests. While m_ThrowTimerB runs every
    // call tests; afterwards only about one in five does, which spares most of the list and region
    // work.
    if (free && m_ThrowTimerA == 0 && (m_ThrowTimerB > 0 || percentChance(cHitChance)) && g_Oberon.HasHere()) {
        Area& here = g_Oberon.GetHere();
        if (m_CheckBabyHits) {
            zqvector<ZuraSprite*> babies;
            here.GetHostList(babies, BabyMatch(), cHostOpenOnly);
            const XPoint p = GetDrawPoint();
            ZuraSprite* thrower = m_Thrower.Get();
            for (int32_t i = 0; i < babies.GetSize(); ++i) {
                ZuraSprite* baby = babies[i];
                // The thrower is passed over, since the blob may start inside its rectangle. With
                // no thrower known, no baby is excluded.
                if (baby == nullptr || baby == thrower || !xrect::Inside(p, baby->GetDrawRect()))
                    continue;
                // Cleared at the first hit, so one blob does not strike again on a later call.
                m_CheckBabyHits = false;
                SetPhysical(true);
                m_SplatCountdown = cSplatFrames;
                PlayFoleySound(cFoleySplat, -1);
                SetAddY(cSplatAddY);
                SetZNow(true);
                if (auto* hit = dynamic_cast<BabySprite*>(baby)) {
                    hit->m_hitThrower = thrower;
                    if (hit->m_hitObject.Get() != this)
                        hit->m_hitObject = this;
                    hit->m_hitThisFrame = true;
                }
                if (thrower != nullptr && thrower->GetIsBaby())
                    if (auto* tosser = dynamic_cast<BabySprite*>(thrower))
                        tosser->m_throwHitBaby = true;
                return true;
            }
        }
        if (GetInHostArea() != nullptr) {
            const XRect& rect = GetDrawRect();
            const bool wall = RegionCovers(here.GetAdjRegion(static_cast<EAreaAdj>(cWallRegion)), rect) &&
                              !here.point_is_over_transitional_background_sprite(GetDrawPoint());
            // The wall goes first, and the floor is tried only when the wall is ruled out, so one
            // blob makes one kind of stain.
            const bool floor = !wall && RegionCovers(here.GetAdjRegion(static_cast<EAreaAdj>(cFloorRegion)), rect);
            if (wall || floor) {
                MakeStain(here, floor);
                if (GetShouldIBeDeleted())
                    return false;
            }
        }
    }
    if (GetGrabbing() == nullptr && g_ShlGlobals != nullptr) {
        const XRect& shl = g_ShlGlobals->GetShlRect();
        const XRect& r = GetDrawRect();
        // There is no test against the top edge: a blob thrown above the window is kept and can
        // fall back into view.
        if (r.right < shl.left || r.left > shl.right || r.top > shl.bottom)
            SetShouldIBeDeleted(true);
    }
    return false;
}

void Sprite_FoodBlob::RunClicksDropped(const char* dropped, const char* resting)
{
    if (g_Oberon.HasHere()) {
        Area& here = g_Oberon.GetHere();
        const XPoint p = GetDrawPoint();
        zqvector<ZuraSprite*> bowls;
        here.GetHostList(bowls, BowlMatch(), 0);
        // Bowls are searched before spoons, so where both lie under the blob the bowl takes it.
        // The bowl's contents are not changed.
        for (int32_t i = 0; i < bowls.GetSize(); ++i) {
            if (!xrect::Inside(p, bowls[i]->GetDrawRect()))
                continue;
            PlayFoleySound(cFoleyDrop, -1);
            SetShouldIBeDeleted(true);
            return;
        }
        zqvector<ZuraSprite*> spoons;
        here.GetHostList(spoons, SpoonMatch(), 0);
        for (int32_t i = 0; i < spoons.GetSize(); ++i) {
            // Kind 50 is an adjective any module sets: only a real spoon
            // takes the food.
            auto* spoon = dynamic_cast<Sprite_Spoon*>(spoons[i]);
            if (spoon == nullptr || !xrect::Inside(p, spoon->GetDrawRect()) || spoon->GetFood())
                continue;
            PlayFoleySound(cFoleyDrop, -1);
            // The spoon gets everything SetFood gave the blob, so the food keeps its look, flavour
            // and word when it is scooped back.
            spoon->SetFood(m_LentTextures, m_FoodColor, GetAdjValue(eAdjFlavor), GetWordConceptIndex());
            SetShouldIBeDeleted(true);
            return;
        }
    }
    ToySprite3D::RunClicksDropped(dropped, resting);
}
