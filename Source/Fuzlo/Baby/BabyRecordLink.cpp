// The baby's record link: the diaper status, linking and bringing the record
// up to date, writing the adopted baby's file while the folder watcher holds
// still, the icons that stand for the baby, the stack reset and kinship.
#include "Baby/BabySprite.h"

#include "Characters/PetSprite.h"
#include "Figure/Linez.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Objects/ObjectTypes.h"
#include "Platform/System/Clock.h"
#include "Records/FuzloInfo.h"
#include "Shell/DirSpyTask.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace {

// The strip a missing holder or strip answers with; never drawn into.
Filmstrip& NoBabyIcon()
{
    // One strip shared by all callers, made on the first call and alive to the program's end, so
    // the returned reference stays valid.
    static Filmstrip s_None;
    return s_None;
}

int32_t BabyRecordNow()
{
    return static_cast<int32_t>(plat::WallClockSeconds());
}

// Holds the adopted-babies folder watcher still for one write and releases
// it with skip-next on every path out, an error included.
class BabyWatcherHold {
public:
    BabyWatcherHold() { DirSpyTask::LockAdoptedBabys(); }
    ~BabyWatcherHold() { DirSpyTask::UnlockAdoptedBabys(true); }
    // A copy would run the destructor a second time and release the watcher twice for one lock.
    BabyWatcherHold(const BabyWatcherHold&) = delete;
    BabyWatcherHold& operator=(const BabyWatcherHold&) = delete;
};

} // namespace

// Status 1 is the wet one, and every other value clears it. The frame counter is kept even without
// a record.
void BabySprite::SetDiaperStatus(EDiaperStatus status)
{
    ScriptSprite::SetDiaperStatus(status);
    FuzloInfo* record = m_fuzloInfo.Get();
    if (static_cast<int32_t>(status) == 1) {
        if (record != nullptr) {
            record->m_DiaperWet = true;
            record->m_DiaperTime = BabyRecordNow();
            record->m_DiaperTimer = rand2(cDiaperMinutesMin, cDiaperMinutesMax) * cTicksPerMinute;
        }
        // Starts the count only when it stands at 0: a diaper already at 300 stays at 300 when
        // status 1 is set again.
        if (m_internals.m_dirtyDiaperFrames == 0)
            m_internals.m_dirtyDiaperFrames = 1;
    } else {
        if (record != nullptr)
            record->m_DiaperWet = false;
        m_internals.m_dirtyDiaperFrames = 0;
    }
}

// Links the baby to its adopted record when the list holds one, otherwise makes a new baby, the
// only case that uses femaleChance.
void BabySprite::LoadFuzloInfo(int femaleChance)
{
    const int i = GetMyAdoptedPetIndex(false);
    FuzloInfo* adopted = nullptr;
    if (i >= 0 && i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize())
        adopted = FuzloInfo::s_AdoptedPetFuzloInfo[i].Get();
    if (adopted == nullptr) {
        InitNewBabySprite(femaleChance);
        if (FuzloInfo* record = m_fuzloInfo.Get())
            record->m_SavedSeed = record->GetLnzInfo().GetLinez().GetRandSeed();
    } else {
        // The record the constructor made goes when nothing else holds it.
        SetFuzloInfo(adopted);
    }
    // The record is fetched again because either branch above may have replaced it.
    if (FuzloInfo* record = m_fuzloInfo.Get(); record != nullptr && GetOrbel() != nullptr)
        GetOrbel()->LoadChangedColors(record->m_SavedColors);
}

// Updates the record in memory only; SavePetToDisk writes the file. The hook runs before any test,
// so it is called even when nothing is saved.
void BabySprite::SaveFuzloInfo(bool always)
{
    if (s_standInHook)
        s_standInHook("save", *this);
    if ((GetLoadFlag() & eLoadFlag_DontSave) != 0)
        return;
    // The always flag waives only this test; the don't-save flag and the range of adopted session
    // ids still apply.
    if (!always && (g_ShlGlobals == nullptr || !g_ShlGlobals->m_started))
        return;
    const int16_t id = GetSessionID();
    FuzloInfo* record = m_fuzloInfo.Get();
    if (id < cFirstAdoptedSessionID || id > cLastAdoptedSessionID || record == nullptr)
        return;
    record->m_SaveTime = static_cast<int32_t>(plat::WallClockSeconds());
    if (GetOrbel() != nullptr)
        GetOrbel()->SaveChangedColors(record->m_SavedColors);
    const int i = GetMyAdoptedPetIndex(false);
    // SavePetToDisk writes what the list holds, not m_fuzloInfo, so the list must point to this
    // baby's record.
    if (i >= 0 && i < FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() && FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() != record)
        FuzloInfo::s_AdoptedPetFuzloInfo[i] = record;
}

// Writes the record found in the adopted list, so changes should go through SaveFuzloInfo first.
bool BabySprite::SavePetToDisk() const
{
    if ((GetLoadFlag() & eLoadFlag_DontSave) != 0 || g_ShlGlobals == nullptr || !g_ShlGlobals->m_started)
        return false;
    const int i = GetMyAdoptedPetIndex(true);
    if (i < 0 || i >= FuzloInfo::s_AdoptedPetFuzloInfo.GetSize() || FuzloInfo::s_AdoptedPetFuzloInfo[i].Get() == nullptr)
        return false;
    // Taken after the tests, so a refused save never touches the watcher. It is released only once
    // the write has returned its result.
    const BabyWatcherHold hold;
    return FuzloInfo::SaveAnAdoptedPet(FuzloInfo::s_AdoptedPetLoadInfo[i], *FuzloInfo::s_AdoptedPetFuzloInfo[i], true);
}

Filmstrip& BabySprite::GetCaseIcon() const
{
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr)
        return NoBabyIcon();
    return IsFemale() ? chest->GetIconDogF() : chest->GetIconDogM();
}

Filmstrip& BabySprite::GetAdptIcon() const
{
    Sprite_Adpt* centre = g_Adpt.Get();
    if (centre == nullptr)
        return NoBabyIcon();
    Filmstrip* icon = IsFemale() ? centre->GetIconDogF() : centre->GetIconDogM();
    // The icon comes as a pointer here, unlike in GetCaseIcon, and so needs its own null test.
    return icon != nullptr ? *icon : NoBabyIcon();
}

void BabySprite::ResetStack(ResetType type, int trailing)
{
    // Each stack reset also resets this fudger, including the resets made when an instrument is
    // tapped or a jam beat is struck.
    GetFudger(frontLegExtend).Reset();
    ScriptSprite::ResetStack(type, trailing);
}

bool BabySprite::AmIAChildToYou(ZuraSprite* other) const
{
    if (!IsThisAPet(other))
        return false;
    const auto* pet = dynamic_cast<const PetSprite*>(other);
    // Kinship is asked from the other side: this is a child if the other pet calls itself an adult
    // to it.
    return pet != nullptr && pet->AmIAnAdultToYou(const_cast<BabySprite*>(this));
}
