#include "Items/Sprite_Clot_More.h"

#include "Figure/Clothing.h"
#include "Figure/Linez.h"
#include "Items/Sprite_Clot_Flat.h"

Sprite_Clot_More::Sprite_Clot_More()
{
    SetCaseable(false);
    SetPhotable(false);
    SetSaveable(false);
}

Sprite_Clot_More::~Sprite_Clot_More() = default;

void Sprite_Clot_More::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    ZuraSprite::PlayFoleySound(kind, flavor);
}

void Sprite_Clot_More::RunClicksDropped(const char* dropped, const char* resting)
{
    if (DropOnChrz(GetDrawPoint())) {
        FinishDressing(*this);
        return;
    }
    ToySprite3D::RunClicksDropped(dropped, resting);
}

void Sprite_Clot_More::InitToy(bool fresh, Host* host)
{
    ToySprite::InitToy(fresh, host);
    SetAdjValue(eAdjType, Sprite_Clot_Flat::cClothingType);
    SetAdjValue(eAdjDensity, Sprite_Clot_Flat::cClothingDensity);
    InitClotOf(*this);
    InitToyLnzAndScp(cMannequin, sizeof(Sprite_Clot_More), nullptr);
    // The switches every figure character and figure toy turns on.
    m_ScriptSetupFlags[0] = true;
    m_ScriptSetupFlags[1] = true;
    // The mannequin wears the dog list's first piece; a mannequin that did
    // not load stays bare.
    if (m_DogClothing.GetSize() > 0 && m_DogClothing[0] != nullptr && m_Linez != nullptr
        && m_Linez->GetClothing() != nullptr) {
        Clothing& worn = *m_Linez->GetClothing();
        worn.AddTo(*m_DogClothing[0], nullptr);
        worn.PutOnAll(GetOrbel(), false);
    }
}

void Sprite_Clot_More::GetFreeBallToAttachTo(E3DToyAttach, int, int* ball, int* offset)
{
    if (ball != nullptr)
        *ball = 0;
    if (offset != nullptr)
        *offset = 0;
}
