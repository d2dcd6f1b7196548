#include "Baby/BabySprite.h"

#include "Objects/ObjectTypes.h"
#include "Objects/SessionID.h"
#include "Records/FuzloInfo.h"
#include "World/Oberon.h"

BabySprite::BabySprite() : m_OwnRecord(std::make_unique<FuzloInfo>())
{
    m_FuzloInfo = m_OwnRecord.get();
}

BabySprite::~BabySprite() = default;

void BabySprite::InitBabySprite(const LoadInfo& info, const char*, const char*, const char*, bool diaper, bool)
{
    InitZuraSprite(info, 0);
    g_Oberon.AddZura(*this);
    if (g_Oberon.HasHere())
        g_Oberon.MoveZuraToHere(*this, -1);
    if (diaper)
        ForceADiaperOnIfNeeded();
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
