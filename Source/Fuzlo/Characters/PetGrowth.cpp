// The pet's biorhythms, growth and figure: the nine brains of its record,
// tiring and hunger, the age rule for adult sounds, the figure loaded and
// blended between its adult and young descriptions by age, and two
// simulations of where a ball would be after an action.

#include <ctime>

#include "Characters/PetSprite.h"
#include "Figure/LnzInfo.h"
#include "Figure/XOrbel.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/XTimestamp.h"
#include "Records/FuzloInfo.h"
#include "Sound/CDxSound.h"

namespace {

constexpr int cPetAgeBrain = 8;
constexpr int cPetBrainCount = FuzloInfo::c_NumBiorhythms;
constexpr int cPetSimulationSteps = 100;

// The set-up of one brain: its kind, and its centre and rate where given
// (-1: left as it is).
struct PetBrainSetUp {
    int index;
    BrainType type;
    int centre;
    int rate;
};

// In the order the brains are set up.
constexpr PetBrainSetUp cPetBrainSetUps[cPetBrainCount] = {
    {0, eBrainCentering, 0, 30},
    {1, eBrainCentering, 0, 30},
    {2, eBrainHold, -1, -1},
    {3, eBrainCentering, 0, 5},
    {4, eBrainCentering, 0, 5},
    {6, eBrainCentering, 10, 10},
    {5, eBrainHold, -1, -1},
    {7, eBrainHold, -1, -1},
    {8, eBrainHold, -1, -1},
};

// The record's biorhythms when they are all there; null (with a trace)
// for a vector cut short, as a damaged saved record may hold.
zqvector<XBrain>* PetBrains(PetSprite& pet)
{
    zqvector<XBrain>& brains = pet.GetBiorhythms();
    if (brains.GetSize() >= cPetBrainCount)
        return &brains;
    CDxSound::dsprintf("#### pet %d: %d biorhythms, %d needed; ignored", pet.GetSessionID(),
        static_cast<int>(brains.GetSize()), cPetBrainCount);
    return nullptr;
}

} // namespace

zqvector<XBrain>& PetSprite::GetBiorhythms()
{
    // A pet always holds its record; the empty vector only answers for a
    // pet whose record went away with the adopted tables.
    static zqvector<XBrain> s_NoBiorhythms;
    FuzloInfo* record = m_FuzloInfo.Get();
    return record != nullptr ? record->GetBiorhythms() : s_NoBiorhythms;
}

bool PetSprite::PositiveTrait(PetBiorhythm b)
{
    zqvector<XBrain>* brains = PetBrains(*this);
    if (brains == nullptr || b < 0 || b >= cPetBrainCount)
        return false;
    return (*brains)[b].GetVal() >= 50;
}

void PetSprite::LoadPetBiorhythms()
{
    zqvector<XBrain>* brains = PetBrains(*this);
    if (brains == nullptr)
        return;
    zqvector<XBrain>& b = *brains;
    // 1. The brains' kinds, centres and rates.
    for (const PetBrainSetUp& setUp : cPetBrainSetUps) {
        XBrain& brain = b[setUp.index];
        brain.InitBrain(setUp.type, setUp.index);
        if (setUp.centre >= 0) {
            brain.SetCenterVal(setUp.centre);
            brain.SetCenteringRate(setUp.rate);
        }
    }
    // 2. A record saved at most 30 whole minutes ago keeps its values.
    FuzloInfo* record = GetFuzloInfo();
    const bool saver = g_ShlGlobals != nullptr && g_ShlGlobals->m_inScreenSaver;
    bool keep = false;
    if (!saver && record != nullptr && !record->m_ResetBiorhythms) {
        const std::time_t now = static_cast<int32_t>(XTimestamp());
        const double seconds = std::difftime(now, static_cast<std::time_t>(record->m_SaveTime));
        keep = static_cast<int64_t>(seconds / 60) <= 30;
    }
    // 3. Fresh values; entries 2, 7 and 8 keep theirs.
    if (!keep) {
        b[0].SetVal(100);
        b[1].SetVal(50);
        const int p3 = b[2].GetVal() >= 25 ? 5 : 25;
        b[3].SetVal(percentChance(p3) ? rand2(50, 100) : 0);
        b[4].SetVal(0);
        b[5].SetVal(percentChance(5) && b[cPetAgeBrain].GetVal() >= 1 ? rand2(50, 100) : 0);
        b[6].SetVal(0);
    }
    // 4.
    m_Internals.m_18 = -1;
}

void PetSprite::PetGetsTiredAndHungry(int tiredBy, int hungerBy)
{
    if (GetPersonality() == nullptr) {
        CDxSound::dsprintf("#### pet %d has no personality: no tiring or hunger", GetSessionID());
        return;
    }
    zqvector<XBrain>* brains = PetBrains(*this);
    if (brains == nullptr)
        return;
    if (percentChance(MapTraitToRange(0, 10, 5)))
        (*brains)[0].Decrement(tiredBy);
    if (percentChance(hungerBy == 1 ? 10 : 15)) {
        (*brains)[1].Decrement(hungerBy);
        if (percentChance(50))
            (*brains)[2].Decrement(hungerBy);
    }
}

bool PetSprite::CanISoundAdult() const
{
    auto* self = const_cast<PetSprite*>(this);
    zqvector<XBrain>* brains = PetBrains(*self);
    if (brains == nullptr)
        return false;
    const int a = (*brains)[cPetAgeBrain].GetVal();
    const int c = GetAdjValue(eAdjChrz);
    const int j = FuzloInfo::GetJuvenileAge();
    const int lower = c == 0 ? j : j + 18;
    const int upper = c == 0 ? j + 18 : j + 30;
    if (a < lower)
        return false;
    if (a > upper)
        return true;
    const int width = upper - lower < 1 ? 1 : upper - lower;
    const int p = static_cast<int>((a - lower) * 100.0 / width);
    if (percentChance(p))
        return true;
    return c == 0 ? percentChance(50) : false;
}

void PetSprite::LoadLinezFileStuff(const char* path)
{
    FuzloInfo* record = GetFuzloInfo();
    if (record == nullptr)
        return;
    // 1., 2. The seed of the adopted record, or the pet's own.
    const int i = GetMyAdoptedPetIndex(true);
    uint32_t seed = static_cast<uint32_t>(m_Internals.m_FigureSeed);
    if (i >= 0)
        seed = FuzloInfo::s_AdoptedPetFuzloInfo[i]->m_SavedSeed;
    // 3.
    record->GetLnzInfo().Load(this, path, seed);
    // 4. Clothes of a record newer than version 1235.
    bool clothesLoaded = true;
    if (i >= 0 && FuzloInfo::s_AdoptedPetLoadInfo[i].itsVersion > 1235)
        clothesLoaded = record->GetLnzInfo().LoadClothes();
    // 5.-7.
    UpdateLinezFileStuff();
    if (!clothesLoaded)
        CreateHeadShot(eColorType_Highlight);
    if (!record->m_SoundListPath.empty())
        XSoundInit(record->m_SoundListPath.c_str());
}

void PetSprite::UpdateLinezFileStuff()
{
    FuzloInfo* record = GetFuzloInfo();
    zqvector<XBrain>* brains = PetBrains(*this);
    if (record == nullptr || brains == nullptr)
        return;
    const int a = (*brains)[cPetAgeBrain].GetVal();
    const int j = FuzloInfo::GetJuvenileAge();
    int growth = 0;
    int shrink = 0;
    if (a < j)
        shrink = 2 * (j - a);
    else
        growth = static_cast<int>((a - j) * 100.0 / (100 - j));
    record->GetLnzInfo().Average(100 - growth);
    GetFudger(FudgerType(27)).SetFudgerNow(-shrink);
    GetFudger(FudgerType(26)).SetFudgerNow(-shrink);
    if (XOrbel* figure = GetOrbel()) {
        figure->ReloadLinezFile(&record->GetLnzInfo().GetLinez());
        figure->LoadChangedColors(record->m_SavedColors);
    }
    GetCurBallState().m_Scale = record->m_Scale;
    GetCurBallState().m_BallScale = record->m_Scale2;
}

void PetSprite::ResetStack(ResetType type, int trailing)
{
    GetFudger(FudgerType(40)).Reset();
    ScriptSprite::ResetStack(type, trailing);
}

namespace {

// Head tracking stopped and the pose's three angles cleared, for a
// simulation.
void PetStillPose(PetSprite& pet)
{
    pet.SetHeadTracking(false, nullptr, HeadTrackMode(0), 2500, false);
    BallState& pose = pet.GetCurBallState();
    pose.SetTilt(0);
    pose.SetRoll(0);
    pose.m_Rotation.m_Tilt = 0;
}

} // namespace

XPoint PetSprite::GetNosePointIfFacingForward()
{
    SaveEnvironment(false);
    PetStillPose(*this);
    ResetStack(ResetType(2), 5);
    SupressNextAutoTransition();
    PushUAction(1);
    ScriptSprite::PopScript();
    ScriptSprite::PopScript();
    const XPoint nose = GetBallPoint(MapFromUBall(10));
    RestoreEnvironment();
    return nose;
}

XPoint PetSprite::GetBallPointAfterSimulation(int ball, int action1, int action2, int rotation, XPoint refPoint,
    int refBall)
{
    SaveEnvironment(false);
    PetStillPose(*this);
    GetCurBallState().SetRotation(rotation);
    const bool free = refBall == -1;
    ResetStack(ResetType(free ? 0 : 2), 5);
    if (!free)
        SupressNextAutoTransition();
    if (action1 != -1)
        PushStoredAction(action1, -1, false);
    if (action2 != -1)
        PushStoredAction(action2, -1, false);
    if (free) {
        for (int step = 0; step < cPetSimulationSteps; ++step) {
            if ((ScriptSprite::PopScript() & 1) != 0)
                break;
        }
    } else {
        ScriptSprite::PopScript();
        ScriptSprite::PopScript();
    }
    XPoint point = GetBallPoint(ball);
    if (!free) {
        const XPoint ref = GetBallPoint(refBall);
        point.x += refPoint.x - ref.x;
        point.y += refPoint.y - ref.y;
    }
    RestoreEnvironment();
    return point;
}
