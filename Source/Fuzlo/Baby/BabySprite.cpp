#include "Baby/BabySprite.h"

#include "Characters/Personality.h"
#include "Characters/SBehaviorRegistry.h"
#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

BabySprite::BabySprite() : m_OwnRecord(std::make_unique<FuzloInfo>())
{
    m_FuzloInfo = m_OwnRecord.get();
    m_Biorhythms.SetSize(cNumBiorhythms);
}

BabySprite::~BabySprite() = default;

void BabySprite::InitBabySprite(const LoadInfo& info, const char*, const char*, const char*, bool diaper, bool)
{
    InitZuraSprite(info, 0);
    SetAdjValue(eAdjChrz, eChrz_Baby);
    LoadStateNames(cStateNameTable, cStateNameCount);
    m_Personality = std::make_unique<Personality>(XTSmartPtr<ZuraSprite*>(this));
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
    if (diaper)
        ForceADiaperOnIfNeeded();
}

void BabySprite::Dispatch(bool entering, bool leaving)
{
    SBehaviorRegistry::DispatchState(*this, entering, leaving, MapState(GetCurState()));
}

void BabySprite::SetFuzloInfo(FuzloInfo* record)
{
    m_FuzloInfo = record;
    if (record != m_OwnRecord.get())
        m_OwnRecord.reset();
}

int BabySprite::GetMyAdoptedPetIndex(bool) const
{
    return GetAdoptedRecordIndex(GetSessionID());
}

void BabySprite::Draw(const XRect*, const XRect*, XDrawPort*, EStackDraw)
{
}
