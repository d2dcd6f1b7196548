/*
 * Sets up world sprites that the player can't handle, plays their strip groups and sends them back
 * to "Limbo". Start-up fills in the record first, then takes the draw rectangle from the loaded
 * strip, and only then adds the sprite to the world. Load errors stop in LoadArtFilmstrip, so its
 * callers need only test for null.
 */
#include "World/OnceOnlySprite.h"

#include "Foundation/LoadInfo.h"
#include "Foundation/XApex.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XStage.h"
#include "Objects/ZuraSprite.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"

void MakeUntouchable(ZuraSprite& sprite)
{
    sprite.SetClipable(false);
    sprite.SetGrabable(false);
    sprite.SetPhotable(false);
    sprite.SetPhysical(false);
    sprite.SetSaveable(false);
}

void InitOnceOnlySprite(ZuraSprite& sprite, int16_t sessionId, const char* name, const char* stripPath,
    const char* group)
{
    sprite.InitZuraSprite(LoadInfo(sessionId, name), 4);
    sprite.SetAdjValue(eAdjColor, 2);
    sprite.SetAdjValue(eAdjFlavor, 22);
    sprite.SetAdjValue(eAdjSize, 100);
    sprite.SetAdjValue(eAdjMass, 100);
    sprite.SetAdjValue(eAdjFriction, 100);
    // Without a strip no draw rectangle is set here, yet the sprite still joins the world.
    if (Filmstrip* strip = LoadOnceOnlyFilmstrip(sprite, stripPath))
        sprite.SetDrawRect(strip->GetBounds(group));
    g_Oberon.AddZura(sprite);
    sprite.FixRects(false);
}

Filmstrip* LoadArtFilmstrip(const XLibraryList* list, const char* path, const char* owner)
{
    auto* strip = new Filmstrip(list);
    try {
        strip->LoadFilmstrip(path);
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("#### WARNING: %s not loaded (error %d); %s draws nothing", path,
            static_cast<int>(code), owner);
        delete strip;
        return nullptr;
    }
    return strip;
}

Filmstrip* LoadOnceOnlyFilmstrip(ZuraSprite& sprite, const char* path)
{
    Filmstrip* strip = LoadArtFilmstrip(sprite.GetLibraryList(), path, sprite.GetSName());
    if (strip == nullptr)
        return nullptr;
    // The old strip goes only once its replacement has loaded, so a failed load changes nothing on
    // the sprite.
    delete sprite.GetFilmstrip();
    sprite.SetFilmstrip(strip);
    strip->SetCurIndex(0);
    return strip;
}

void PlayGroupOnce(ZuraSprite& sprite, const char* group)
{
    Filmstrip* strip = sprite.GetFilmstrip();
    if (strip == nullptr)
        return;
    // A negative index means the strip lacks the group: the playback is left alone and only the
    // rectangle below changes.
    if (strip->GetCommentIndex(group) >= 0) {
        strip->JumpCut(group);
        strip->PushGroup(group, false);
    }
    sprite.SetDrawRect(strip->GetBounds(group));
}

void SendToLimbo(ZuraSprite& sprite)
{
    Area* limbo = g_Oberon.GetArea("Limbo");
    if (limbo == nullptr || sprite.GetInHost() == limbo)
        return;
    // Tested before the move because it reads the sprite's present host; afterwards that would be
    // "Limbo", and the place left behind would not be marked for repainting.
    if (g_Stage != nullptr && g_Oberon.HasHere() && sprite.GetInHostArea() == &g_Oberon.GetHere()) {
        // Where it is now and where the stage last drew it.
        for (const XRect& place : {sprite.GetDrawRect(), sprite.GetOldRect()}) {
            g_Stage->SetDirty(place, true);
            g_Stage->SetDirty(place, false);
        }
    }
    g_Oberon.MoveZuraToHost(sprite, *limbo, -1);
}
