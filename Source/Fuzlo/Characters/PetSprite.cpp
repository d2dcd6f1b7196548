#include "Characters/PetSprite.h"

#include "Characters/Personality.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"

PetSprite::PetSprite() : m_OwnRecord(std::make_unique<FuzloInfo>())
{
    m_FuzloInfo = m_OwnRecord.get();
}

PetSprite::~PetSprite() = default;

int PetSprite::GetMyAdoptedPetIndex(bool) const
{
    return GetAdoptedRecordIndex(GetSessionID());
}

void PetSprite::InitBreedSprite(const LoadInfo& info, bool hidden)
{
    m_InitHidden = hidden;
    InitZuraSprite(info, 0);
    m_Personality = std::make_unique<Personality>(XTSmartPtr<ZuraSprite*>(this));
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
}

void PetSprite::PushLayeredUAction(UAction action, int layer, int priority)
{
    m_LayeredActions.push_back({action, layer, priority});
}

void PetSprite::CreateHeadShot(int32_t color)
{
    m_HeadShots.push_back(color);
}

Filmstrip* PetSprite::GetAdptIcon() const
{
    Sprite_Adpt* centre = g_Adpt.Get();
    if (centre == nullptr)
        return nullptr;
    const bool female = m_FuzloInfo.Get() != nullptr && m_FuzloInfo->m_IsFemale;
    if (!GetIsWoofel())
        return female ? centre->GetIconCatF() : centre->GetIconCatM();
    return female ? centre->GetIconDogF() : centre->GetIconDogM();
}
