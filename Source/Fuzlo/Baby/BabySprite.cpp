// The baby's construction, destruction and accessors.
#include "Baby/BabySprite.h"

#include "Baby/GlobalBabyStateMachine.h"
#include "Characters/CharacterDebugManager.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/Sprite_Tears.h"
#include "Characters/StochasticsManager.h"
#include "Figure/XOrbel.h"
#include "Foundation/CSSvGlobals.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XApex.h"
#include "Foundation/XTimestamp.h"
#include "Objects/CursorSprite.h"
#include "Objects/ObjectTypes.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

std::function<void(const char*, BabySprite&)> BabySprite::s_standInHook;

BabySprite::BabySprite()
{
    // A fresh, empty record; the link stays null if it cannot be made.
    FuzloInfo* record = new (std::nothrow) FuzloInfo;
    m_madeRecord = record;
    m_fuzloInfo = record;
    m_ChrzSetupFlags[0] = false;
    m_ChrzSetupFlags[1] = false;
    m_ChrzSetupFlags[2] = true;
    m_ScriptSetupFlags[2] = true;
    // A new baby's body: energy, fullness and fatness at 50, the rest at 0.
    if (record != nullptr) {
        for (int i = static_cast<int>(BabyBiorhythm::Sickness); i < record->GetBiorhythms().GetSize(); ++i)
            record->SetBiorhythmValue(i, 0);
    }
    m_frameFlag0 = false;
    m_frameFlagSet = true;
    m_constructedTime = static_cast<int32_t>(XTimestamp());
}

namespace {

// Marks the sprite dirty when it stands in the area now shown.
void MarkDirtyWhenHereForBaby(ZuraSprite* sprite)
{
    if (sprite != nullptr && g_Oberon.HasHere() && sprite->GetInHost() == &g_Oberon.GetHere())
        sprite->SetDirty(true);
}

template <class T>
void DeleteOwnedForBaby(T*& owned)
{
    delete owned;
    owned = nullptr;
}

} // namespace

BabySprite::~BabySprite()
{
    CShlGlobals* shell = g_ShlGlobals;
    const bool shuttingDown = shell != nullptr && shell->m_shuttingDown;

    // 1. The player's current character goes to another one, or nowhere.
    if (shell != nullptr && !shuttingDown && shell->m_currentCharacter.Get() == this) {
        XTSmartPtr<CharacterSprite*> other;
        GetOtherSuitableChrz(other, -1);
        shell->m_currentCharacter = other.Get();
    }

    // 2. The figure's changed colours go into the record. Every step on the
    // record checks the link: another holder may have deleted it.
    FuzloInfo* record = m_fuzloInfo.Get();
    if (record != nullptr && GetOrbel() != nullptr)
        GetOrbel()->SaveChangedColors(record->m_SavedColors);

    // 3. Off the cursor's list of babies in cribs of other rooms.
    if (!shuttingDown) {
        if (auto* cursor = dynamic_cast<CursorSprite*>(g_CursorSprite);
            cursor != nullptr && cursor->GetMyInCribStatus(this) != eBabyInOtherRoom_None)
            cursor->RemoveBabyFromCribList(this);
    }

    // 4. Saved on exit only when all five conditions hold. The engine's
    // error must not leave a destructor: it is traced and cleared.
    const bool started = shell != nullptr && shell->m_started;
    const bool screenSaverStart = g_SSvGlobals != nullptr && g_SSvGlobals->m_screenSaverMode;
    if (record != nullptr && started && !screenSaverStart && GetSaveable() &&
        (GetLoadFlag() & eLoadFlag_DontSave) == 0 && GetIsFullyInitialized()) {
        try {
            CreateHeadShot(static_cast<ColorTypes>(cHeadShotColors));
            if (m_fuzloInfo.Get() != nullptr)
                SaveFuzloInfo(false);
        } catch (ErrorType error) {
            CDxSound::dsprintf("BabySprite: saving on exit failed with error %d", static_cast<int>(error));
            XApex::ClearError();
        }
    }

    // A baby deleted while the user holds its hand lets the pointer go.
    ReleaseHelpedHand();

    // 5. The adoption centre and the toy chest redraw in the current area.
    MarkDirtyWhenHereForBaby(g_Adpt.Get());
    MarkDirtyWhenHereForBaby(g_Case.Get());

    // 6.
    if (shell != nullptr && shell->m_currentCharacter.Get() == this)
        shell->m_currentCharacter = nullptr;

    // 7.
    DeleteOwnedObjects();

    // 8. The record dies with its last link; otherwise its figure
    // description is only reset for this character.
    record = m_fuzloInfo.Get();
    if (record != nullptr) {
        if (record->_IsOnlySmartPtr(m_fuzloInfo))
            delete record;
        else
            record->GetLnzInfo().Init(this);
    }
}

void BabySprite::DeleteOwnedObjects()
{
    XTSmartPtr<Sprite_Util*>* utilities[] = {&m_utilSprite4, &m_utilSprite3, &m_utilSprite2, &m_utilSprite1};
    for (XTSmartPtr<Sprite_Util*>* utility : utilities) {
        delete utility->Get();
        *utility = nullptr;
    }
    for (XTSmartPtr<Sprite_Tears*>* tears : {&m_tearSprite2, &m_tearSprite1}) {
        delete tears->Get();
        *tears = nullptr;
    }
    DeleteOwnedForBaby(m_sliderWindow);
    DeleteOwnedForBaby(m_EmotionWatchWindow);
    DeleteOwnedForBaby(m_GoalWatchWindow);
    DeleteOwnedForBaby(m_globalStateMachine);
    DeleteOwnedForBaby(m_goalManager);
    DeleteOwnedForBaby(m_emotionManager);
    DeleteOwnedForBaby(m_Stochastics);
    DeleteOwnedForBaby(m_debugManager);
    DeleteOwnedForBaby(m_personality);
}

void BabySprite::SetFuzloInfo(FuzloInfo* record)
{
    FuzloInfo* old = m_fuzloInfo.Get();
    if (old == record)
        return;
    // Only the record the baby made is its to delete; one another holder
    // keeps (or a caller's own) is left alone.
    const bool ownAndAlone = old != nullptr && old == m_madeRecord && old->_IsOnlySmartPtr(m_fuzloInfo);
    m_fuzloInfo = record;
    if (ownAndAlone)
        delete old;
}

zqvector<XBrain>& BabySprite::GetBiorhythms()
{
    FuzloInfo* record = m_fuzloInfo.Get();
    return record != nullptr ? record->GetBiorhythms() : m_noBiorhythms;
}

bool BabySprite::PositiveTrait(BabyBiorhythm which) const
{
    const FuzloInfo* record = m_fuzloInfo.Get();
    const int i = static_cast<int>(which);
    if (record == nullptr || i < 0 || i >= record->GetBiorhythms().GetSize())
        return false;
    return record->GetBiorhythms()[i].GetVal() >= 50;
}

bool BabySprite::IsFemale() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->m_IsFemale;
}

bool BabySprite::IsSpayed() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->m_IsSpayed;
}

bool BabySprite::IsPregnant() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->IsPregnant();
}

int16_t BabySprite::GetRealSessionID() const
{
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver)
        return m_internals.m_realSessionID;
    return GetSessionID();
}

bool BabySprite::GetIsDependent() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsDependent();
}

bool BabySprite::GetIsNewborn() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsNewborn();
}

bool BabySprite::GetIsInfant() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsInfant();
}

bool BabySprite::GetIsJuvenile() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsJuvenile();
}

bool BabySprite::GetIsAdult() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsAdult();
}

bool BabySprite::GetIsAtBreedableAge() const
{
    return m_fuzloInfo.Get() != nullptr && m_fuzloInfo->GetIsAtBreedableAge();
}

const Linez& BabySprite::GetLinez() const
{
    return m_fuzloInfo->GetLnzInfo().GetLinez();
}

void BabySprite::MakeManagers()
{
    if (m_personality == nullptr)
        m_personality = new Personality(XTSmartPtr<ZuraSprite*>(this));
    if (m_goalManager == nullptr) {
        m_goalManager = new GoalManager;
        m_goalManager->InitGoalManager(this);
        m_goalManager->SetGoalProcessing(true);
    }
    if (m_emotionManager == nullptr)
        m_emotionManager = new EmotionManager;
    if (m_debugManager == nullptr) {
        m_debugManager = new CharacterDebugManager;
        m_debugManager->InitCharacterDebugManager(this);
    }
    if (m_Stochastics == nullptr) {
        m_Stochastics = new StochasticsManager;
        m_Stochastics->InitStochasticsManager();
    }
    if (m_globalStateMachine == nullptr) {
        m_globalStateMachine = new GlobalBabyStateMachine;
        m_globalStateMachine->InitBabyGlobalState(this);
        m_globalStateMachine->NewState(eBabyGlobalState_Active);
    }
}
