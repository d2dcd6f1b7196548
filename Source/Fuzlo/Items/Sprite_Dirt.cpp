/*
 * Sets up a clump of earth and plays its two effects. InitDirt must come first: it loads the
 * figure and enters the clump in the world. After that the dig and fill calls only place and turn
 * the clump and push an action, which RunUpdate then plays one script step at a time.
 */
#include "Items/Sprite_Dirt.h"

#include "Sound/CDxSound.h"
#include "World/Oberon.h"

namespace {

// Clumps lie on the ground, behind everything standing on it.
constexpr EAddY cDirtAddY = -40000;
// Adjective Type of a clump (InitZuraSprite).
constexpr EType cDirtType = 6;

} // namespace

void Sprite_Dirt::InitDirt(short /*sessionID*/, const XPoint& point, const char* surfaceName)
{
    InitZuraSprite(LoadInfo(cDirtSessionID, cDirtName), cDirtType);
    SetAddY(cDirtAddY);
    SetZNow(true);
    SetDrawPointUnclipped(point);
    InitToyLnzAndScp(surfaceName != nullptr ? surfaceName : cDirtName, sizeof(Sprite_Dirt), cDirtFolder);
    SetAdjValue(eAdjVoda, cDirtKind);
    SetAdjValue(eAdjColor, 9);
    SetAdjValue(eAdjFlavor, 15);
    SetAdjValue(eAdjSize, 60);
    SetAdjValue(eAdjMass, 60);
    SetAdjValue(eAdjFriction, 100);
    // Leaving here keeps a clump without a figure out of the world, so it still belongs to the
    // caller.
    if (!HasFigure()) {
        CDxSound::dsprintf("Sprite_Dirt::InitDirt() - no figure \"%s\"; the clump is not added",
            surfaceName != nullptr ? surfaceName : "");
        return;
    }
    SetDrawPointUnclipped(point);
    g_Oberon.AddZura(*this);
}

void Sprite_Dirt::RunUpdate()
{
    if (HasFigure())
        PopScript();
}

void Sprite_Dirt::DoDirtDigsAnimation(const XPoint& point, int angle)
{
    if (!HasFigure() || GetNumFramesRemainingInCurAction() != 0)
        return;
    SetDrawPoint(point);
    GetFudger(rotation).SetFudgerNow(angle);
    PushStoredAction(cDigsAction, -1, false);
}

void Sprite_Dirt::DoDirtFillAnimation(const XPoint& point, int angle)
{
    if (!HasFigure())
        return;
    // Cleared first, so the fill starts at once instead of waiting behind a dig still playing.
    ResetStack(eResetInterruptNow, 5);
    SetDrawPoint(point);
    GetFudger(rotation).SetFudgerNow(angle);
    PushStoredAction(cFillAction, -1, false);
}
