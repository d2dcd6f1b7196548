/*
 * Runs a pump cycle that restarts whenever the strip has finished, and releases a bubble at each
 * restart if the place and the bubble supply allow it. RunUpdate does this work; the Init methods
 * load the art and sounds and draw a fresh toy's adjectives. The pump sound belongs to the cycle
 * and plays even when no bubble comes out.
 */
#include "Items/Sprite_BMachine_X1.h"

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Objects/SessionID.h"
#include "Objects/ZuraInfo.h"
#include "Objects/ToyModuleEntries.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Bubble.h"

namespace {

constexpr char cUsedGroup[] = "UsedA";
constexpr int16_t cFirstSessionID = 1000;
constexpr double cPi = 3.14159265358979323846;

// Rewinds a loaded strip to frame 0 and passes a failed load on as null.
Filmstrip* LoadAt(const XLibraryList* list, const char* path)
{
    Filmstrip* strip = roomart::LoadStrip(list, path);
    if (strip != nullptr)
        strip->SetCurIndex(0);
    return strip;
}

} // namespace

Sprite_BMachine_X1::Sprite_BMachine_X1()
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
}

void Sprite_BMachine_X1::InitToyResources()
{
    // The old strip is deleted only once its replacement has loaded, so a failed load leaves the
    // present art in place.
    if (Filmstrip* main = LoadAt(GetLibraryList(), cStrip)) {
        delete GetFilmstrip();
        SetFilmstrip(main);
    }
    if (Filmstrip* away = LoadAt(GetLibraryList(), cAwayStrip)) {
        delete m_AwayFilmstrip;
        m_AwayFilmstrip = away;
    }
    XSoundInit(cSounds);
    GetBannerDataFromFile(cBanners, GetBEvent());
}

void Sprite_BMachine_X1::InitToyExtraCode(bool fresh, Host*)
{
    // Values of a toy that is not fresh are left alone, since drawing again would change its
    // character.
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, -1);
    SetAdjValue(eAdjColor, 5);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    // The remainder adds 0 to 10, which gives a mass of 35 to 45; the other ranges work the same
    // way.
    SetAdjValue(eAdjMass, 35 + RandomDraw() % 11);
    SetAdjValue(eAdjFriction, 21 + RandomDraw() % 5);
    SetAdjValue(eAdjBounce, 25 + RandomDraw() % 11);
    SetAdjValue(eAdjBadNoisy, 50 + RandomDraw() % 11);
    SetAdjValue(eAdjSwatty, 75 + RandomDraw() % 11);
}

void Sprite_BMachine_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == 0) {
        PlaySoundIndex(0, false, 100, 0, 0);
        return;
    }
    if (kind == 1 || kind == 4) {
        PlaySurfaceContactSound();
        PlaySoundIndex(1, false, 100, 0, 0);
        return;
    }
    ZuraSprite::PlayFoleySound(kind, flavor);
}

void Sprite_BMachine_X1::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    // A missing strip counts as a finished cycle.
    if (strip == nullptr || strip->GetDone()) {
        if (strip != nullptr) {
            const short used = strip->GetCommentIndex(cUsedGroup);
            if (used >= 0)
                strip->PushGroup(used, false);
        }
        // In a room or in the hand it blows; inside another sprite it only
        // pumps.
        const Host* host = GetInHost();
        // The hand is a sprite host too, so it has to be excluded by name for a carried blower to
        // keep blowing.
        const bool inSprite = host != nullptr && host->GetIsHostZuraSprite() &&
                              host != static_cast<const Host*>(g_CursorSprite);
        if (!inSprite && Sprite_Bubble::AnyLeft()) {
            auto* bubble = new Sprite_Bubble;
            bubble->InitBubble(GetNewSessionID(cFirstSessionID));
            const XPoint at = GetDrawPoint();
            bubble->SetDrawPoint(XPoint(at.x - cNozzleLeft, at.y - cNozzleUp));
            // The draw gives a heading of pi, pi + 0.1 or pi + 0.2 radians.
            bubble->SetVelocity(cBubbleSpeed, cPi + (RandomDraw() % 3) / 10.0);
            g_Oberon.MoveZuraToHere(*bubble, -1);
            if (percentChance(cThrownChance))
                PushEventToAllChrz(static_cast<EventName>(cThrownEvent), bubble, this, nullptr);
        }
        // Picks sound 2 or 3 at random.
        PlaySoundIndex(RandomDraw() % 2 + 2, false, 100, 0, 0);
    }
    UpdateFilmstripAndRect();
}

CUBBIT_ITEM_ENTRIES(Sprite_BMachine_X1)
