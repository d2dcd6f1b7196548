#include "Characters/PetSprite.h"

#include "Characters/CharacterDebugManager.h"
#include "Characters/EmotionManager.h"
#include "Characters/GoalManager.h"
#include "Characters/Personality.h"
#include "Characters/StochasticsManager.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/XTimestamp.h"
#include "Objects/ObjectTypes.h"
#include "Objects/Sprite_Util.h"
#include "Records/FuzloInfo.h"
#include "Shell/DiagnosticWindows.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/Sprite_Adpt.h"
#include "World/Sprite_Case.h"

namespace {

// Deletes what an owning pointer holds and nulls it.
template <class T>
void DeletePetOwned(T*& pointer)
{
    if (pointer != nullptr) {
        delete pointer;
        pointer = nullptr;
    }
}

// The first object of the world with the session identifier; null when
// none.
ZuraSprite* FirstPetWorldSprite(int16_t id)
{
    const zqvector<ZuraSprite*>& list = g_Oberon.GetFastList();
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i] != nullptr && list[i]->GetSessionID() == id)
            return list[i];
    }
    return nullptr;
}

// Marks the object dirty when it stands in the current area.
void DirtyPetNeighbourIfHere(ZuraSprite* sprite)
{
    if (sprite != nullptr && g_Oberon.HasHere() && sprite->GetInHostArea() == &g_Oberon.GetHere())
        sprite->SetDirty(true);
}

} // namespace

PetSprite::PetSprite()
{
    // The record's reset ran in its constructor; the caller codes again.
    m_Internals.m_CallerCode48 = FuzloInternals::cDefaultCode;
    m_Internals.m_CallerCode49 = FuzloInternals::cDefaultCode;
    m_CreationTime = static_cast<int32_t>(XTimestamp());
    // The program's operator new is the one allocator (FuzloNew).
    m_FuzloInfo = new FuzloInfo;
    // The script sprite's character flag.
    m_ScriptSetupFlags[2] = true;
    m_Stochastics = nullptr;
    m_GoalWatchWindow = nullptr;
    m_EmotionWatchWindow = nullptr;
    m_SecondBlockByte = false;
    m_AlwaysDraw = true;
}

PetSprite::~PetSprite()
{
    const bool added = GetHasBeenAdded();
    // 1. The guardian goes with an added pet.
    if (added && HasGuardian()) {
        if (ZuraSprite* guardian = FirstPetWorldSprite(m_Internals.m_GuardianID))
            delete guardian;
    }
    // 2. An added pet that may be saved hands the player's current character
    // on to another one, renews its head shot and saves.
    CShlGlobals* shell = g_ShlGlobals;
    if (GetSaveOkay() && added) {
        if (shell != nullptr && shell->m_currentCharacter.Get() == this) {
            XTSmartPtr<CharacterSprite*> other;
            GetOtherSuitableChrz(other, -1);
            shell->m_currentCharacter = other.Get();
        }
        const bool dependent = GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsDependent();
        if (!dependent)
            CreateHeadShot(eColorType_Highlight);
        SaveFuzloInfo(false);
        if (!dependent)
            SavePetToDisk();
    }
    // 3. The centre and the chest redraw where the pet stood.
    if (g_Adpt.Get() != nullptr && g_Case.Get() != nullptr) {
        DirtyPetNeighbourIfHere(g_Adpt.Get());
        DirtyPetNeighbourIfHere(g_Case.Get());
    }
    // 4. Nobody else took it: the current character is no longer this pet.
    if (shell != nullptr && shell->m_currentCharacter.Get() == this)
        shell->m_currentCharacter = nullptr;
    // 5. What the pet owns.
    for (int i = 2; i >= 0; --i) {
        Sprite_Util* utility = m_Utility[i].Get();
        m_Utility[i] = nullptr;
        delete utility;
    }
    DeletePetOwned(m_SliderWindow);
    DeletePetOwned(m_EmotionWatchWindow);
    DeletePetOwned(m_GoalWatchWindow);
    DeletePetOwned(m_GlobalStateMachine);
    DeletePetOwned(m_GoalManager);
    DeletePetOwned(m_EmotionManager);
    DeletePetOwned(m_Stochastics);
    DeletePetOwned(m_DebugManager);
    DeletePetOwned(m_Personality);
    // 6. The record goes with its last pointer; a shared one only lets go
    // of the pet's figure.
    if (FuzloInfo* record = m_FuzloInfo.Get()) {
        if (record->_IsOnlySmartPtr(m_FuzloInfo)) {
            m_FuzloInfo = nullptr;
            delete record;
        } else {
            record->GetLnzInfo().Init(this);
        }
    }
}

DogSprite::~DogSprite() = default;
CatSprite::~CatSprite() = default;

bool PetSprite::SetShouldIBeDeleted(bool shouldI)
{
    if (shouldI && GetIsFullyInitialized()) {
        ResetCharacter();
        DetachSprites(-1, cRandomAngle);
    }
    if (shouldI && g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver &&
        (GetLoadFlag() & eLoadFlag_DontSave) == 0) {
        if (Area* limbo = g_Oberon.GetArea("Limbo")) {
            g_Oberon.MoveZuraToHost(*this, *limbo, -1);
            return true;
        }
    }
    return ZuraSprite::SetShouldIBeDeleted(shouldI);
}

bool PetSprite::GetIsDependent() const
{
    return GetFuzloInfo() != nullptr && GetFuzloInfo()->GetIsDependent();
}

void PetSprite::SetGoalManager(GoalManager* goals)
{
    if (goals != m_GoalManager)
        delete m_GoalManager;
    m_GoalManager = goals;
}

void PetSprite::SetMouseHoleMarker(Sprite_Util* marker)
{
    Sprite_Util* old = m_Utility[1].Get();
    if (old == marker)
        return;
    m_Utility[1] = marker;
    delete old;
}

void PetSprite::SetPersonality(Personality* personality)
{
    if (personality != m_Personality)
        delete m_Personality;
    m_Personality = personality;
}

void PetSprite::SetGlobalStateMachine(GlobalPetStateMachine* machine)
{
    if (machine != m_GlobalStateMachine)
        delete m_GlobalStateMachine;
    m_GlobalStateMachine = machine;
}

// ---- the global state machine ----

GlobalPetStateMachine::~GlobalPetStateMachine()
{
    m_Pet = nullptr;
}

void GlobalPetStateMachine::Dispatch(bool, bool)
{
}

void GlobalPetStateMachine::NewState(PetGlobalState state)
{
    BaseNewState(state);
}

void GlobalPetStateMachine::InitPetGlobalState(PetSprite* pet)
{
    if (m_Pet.Get() != pet)
        m_Pet = pet;
    LoadStateNames(PetSprite::cGlobalStateNames, 2);
}

PetGlobalState GlobalPetStateMachine::GetState()
{
    return GetCurState();
}
