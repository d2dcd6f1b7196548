/*
 * Recolours the painting toys' strips, puts their colour on the character under a point, and keeps
 * that colour between sessions. PaintAt is a chain of refusals that narrows the area's characters
 * to one candidate, then changes the colour of one group of its figure. A pet is also told about
 * it through an event, while a mouse is just recoloured. RestoredColor and SaveColor share one key
 * and a four-byte value.
 */
#include "Items/PaintItems.h"

#include "Characters/PetSprite.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Graphics/Filmstrip.h"
#include "Objects/CursorSprite.h"
#include "Items/ToyValues.h"
#include "Objects/Match.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Case.h"

namespace paint {

void RecolorStrips(Filmstrip* strip, Filmstrip* away, int color)
{
    // The target ramp starts at 10 * color + 10, so colour 3 sends indices 80 to 89 to 40 to 49.
    for (Filmstrip* s : {strip, away})
        if (s != nullptr && s->GetFilmstripLoaded())
            s->RemapColor(cArtFirstIndex, cRampSize * color + 10, cRampSize);
}

bool PaintAt(ZuraSprite& item, const XPoint& point, int color)
{
    const bool saver = g_ShlGlobals->m_inScreenSaver;
    const auto* hand = dynamic_cast<const CursorSprite*>(g_CursorSprite);
    if (!saver && hand != nullptr && hand->m_IdleFrames > cIdleLimit)
        return false;
    if (!g_Oberon.HasHere())
        return false;
    zqvector<ZuraSprite*> characters;
    g_Oberon.GetHere().GetHostList(characters, ChrzMatch(), 0);
    ZuraSprite* candidate = nullptr;
    // Walking from the end makes the last listed character win where several overlap. The draw
    // rectangle decides, so a miss on that character's figure does not fall through to one beneath
    // it.
    for (int32_t i = characters.GetSize() - 1; i >= 0 && candidate == nullptr; --i)
        if (characters[i] != nullptr && xrect::Inside(point, characters[i]->GetDrawRect()))
            candidate = characters[i];
    if (candidate == nullptr)
        return false;
    // A point on the chest is refused only when the candidate stands behind it.
    ZuraSprite* chest = g_Case.Get();
    if (chest != nullptr && candidate->GetIsBehind(*chest) && xrect::Inside(point, chest->GetDrawRect()))
        return false;

    auto* figureOwner = dynamic_cast<ScriptSprite*>(candidate);
    XOrbel* figure = figureOwner != nullptr ? figureOwner->GetOrbel() : nullptr;
    if (figure == nullptr)
        return false;
    if (candidate->GetIsFuzlo()) {
        auto* pet = dynamic_cast<PetSprite*>(candidate);
        if (pet == nullptr)
            return false;
        const int group = figure->HitColorGroupTest(candidate->GetDrawRect(), figureOwner->GetCurBallState(), point);
        // A negative group means no coloured part was hit. In the screen saver a pet takes paint
        // only if it carries the DontSave flag.
        if (group < 0 || (saver && (candidate->GetLoadFlag() & eLoadFlag_DontSave) == 0))
            return false;
        figure->SetGroupColor(group, color);
        ZuraSprite* painter = item.GetGrabbing() != nullptr ? item.GetGrabbing() : g_CursorSprite;
        pet->PushEvent(eEvent_Painted, &item, painter);
        if (!saver)
            pet->CreateHeadShot(static_cast<ColorTypes>(cHeadShotColor));
        return true;
    }
    if (candidate->GetIsMice()) {
        figure->SetGroupBallColor(cMouseBall, color);
        return true;
    }
    return false;
}

void AfterPainting(ZuraSprite& item)
{
    Filmstrip* strip = item.GetFilmstrip();
    if (item.GetGrabbing() != nullptr && strip != nullptr && strip->GetFilmstripLoaded() &&
        strip->GetDone() && strip->GetCommentIndex("UsedA") >= 0)
        strip->PushGroup("UsedA", false);
    item.PlayFoleySound(cPaintedFoley, -1);
}

constexpr const char* cColorValue = "Paint Color";

int RestoredColor(const ZuraSprite& item)
{
    int32_t stored = cArtColor;
    // A failed read or a value outside 0 to 21 falls back to the art's colour, 7.
    if (!toyvalues::Read(toyvalues::Key(item, cColorValue), &stored, sizeof stored) || !IsColor(stored))
        return cArtColor;
    return stored;
}

void SaveColor(const ZuraSprite& item, int color)
{
    const int32_t value = color;
    toyvalues::SaveByRule(item, toyvalues::Key(item, cColorValue), &value, sizeof value);
}

} // namespace paint
