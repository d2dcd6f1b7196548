/*
 * Runs a small toy that replays one group: SetUsed raises a flag, and RunUpdate answers it once
 * the strip is done and clears it, so several uses during one replay give a single further replay.
 */
#include "Items/Sprite_PPom.h"

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"

namespace {

constexpr EFoleySound cPPomGrabFoley = 0;
constexpr EFoleySound cPPomDropFoley = 1;

} // namespace

Sprite_PPom::Sprite_PPom()
{
    m_Clipable = false;
}

void Sprite_PPom::InitToyExtraCode(bool, Host*)
{
    SetDrawFull(1);
}

void Sprite_PPom::SetUsed(ZuraSprite*)
{
    m_Used = true;
}

void Sprite_PPom::RunClicksGrabbed()
{
    PlayFoleySound(cPPomGrabFoley, -1);
}

void Sprite_PPom::RunClicksDropped()
{
    PlayFoleySound(cPPomDropFoley, -1);
}

void Sprite_PPom::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    // A missing strip counts as played out, so the flag still clears and the sound may still play.
    if ((strip == nullptr || strip->GetDone()) && m_Used) {
        if (strip != nullptr)
            strip->PushGroup("UsedA", false);
        if (RandomDraw() % cSoundChance == 0)
            PlayFoleySound(cPPomDropFoley, -1);
        m_Used = false;
    }
    m_PlayFrameGroups = false;
    UpdateFilmstripAndRect();
}
