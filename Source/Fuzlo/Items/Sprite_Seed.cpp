/*
 * Moves a seed through three states held in m_Loose and m_Live: loose, rooted and uprooted.
 * RunAlways drives this each frame: a loose seed counts its step timer down and takes root, and a
 * rooted one then grows by lowering m_Stage towards 0 while m_EatenSize rises to match. Eat runs
 * the same pair backwards. Groups are looked up by kind and stage, so the stage has to be updated
 * before a group is pushed.
 */
#include "Items/Sprite_Seed.h"

#include <algorithm>

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XRegion.h"
#include "World/Area.h"
#include "World/Oberon.h"

// clang-format off
const char* const Sprite_Seed::c_UsedGroups[cKinds * cStages] = {
    "UsedAA", "UsedAB", "UsedAC", "UsedAD", "UsedAE", "UsedAF",
    "UsedBA", "UsedBB", "UsedBC", "UsedBD", "UsedBE", "UsedBF",
    "UsedCA", "UsedCB", "UsedCC", "UsedCD", "UsedCE", "UsedCF",
};
// Differs from c_UsedGroups only in the first entry of each row: the growth step that reaches
// stage 0 pushes a Bloom group, any other step the Used group of its new stage.
const char* const Sprite_Seed::c_GrowthGroups[cKinds * cStages] = {
    "BloomAA", "UsedAB", "UsedAC", "UsedAD", "UsedAE", "UsedAF",
    "BloomBA", "UsedBB", "UsedBC", "UsedBD", "UsedBE", "UsedBF",
    "BloomCA", "UsedCB", "UsedCC", "UsedCD", "UsedCE", "UsedCF",
};
// Row A ends with the art's own names, "PlantedDE" and "PlantedDF".
const char* const Sprite_Seed::c_PlantedGroups[cKinds * cStages] = {
    "PlantedAA", "PlantedAB", "PlantedAC", "PlantedAD", "PlantedDE", "PlantedDF",
    "PlantedBA", "PlantedBB", "PlantedBC", "PlantedBD", "PlantedBE", "PlantedBF",
    "PlantedCA", "PlantedCB", "PlantedCC", "PlantedCD", "PlantedCE", "PlantedCF",
};
// clang-format on

namespace {

constexpr CursorType cLooseCursor = 4;
constexpr CursorType cRootedCursor = 5;

} // namespace

Sprite_Seed::Sprite_Seed()
{
    m_Kind = RandomDraw() % cKinds;
    m_StepTimer = cFirstWaitBase + RandomDraw() % cFirstWaitRange;
    m_Holeable = true;
    m_SBoxable = true;
    m_TBoxable = true;
    SetCaseable(false);
    SetSaveable(false);
    SetGrabCurs(cLooseCursor);
}

// The clamps keep the index inside the 18 entries even if a derived seed sets a larger m_Stage or
// m_Kind. Kind 1 at stage 2 gives 2 + 1 * 6 = 8, which is UsedBC in c_UsedGroups.
const char* Sprite_Seed::TableGroup(const char* const* table) const
{
    const int stage = std::clamp(m_Stage, 0, cStages - 1);
    const int kind = std::clamp(m_Kind, 0, cKinds - 1);
    return table[stage + kind * cStages];
}

int Sprite_Seed::NextWait() const
{
    return m_RushCount != 0 ? cShortWaitBase + RandomDraw() % cShortWaitRange
                            : cLongWaitBase + RandomDraw() % cLongWaitRange;
}

void Sprite_Seed::PushGroup(const char* group)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr || group == nullptr)
        return;
    const short index = strip->GetCommentIndex(group);
    if (index >= 0)
        strip->PushGroup(index, false);
}

bool Sprite_Seed::StripDone() const
{
    return GetFilmstrip() == nullptr || GetFilmstrip()->GetDone();
}

void Sprite_Seed::SetLive()
{
    m_Holeable = false;
    m_SBoxable = false;
    m_TBoxable = false;
    m_Baskable = true;
    SetCaseable(true);
    m_Holeable = true;
    m_Presable = true;
    SetSaveable(true);
    SetClipable(false);
    SetGrabable(false);
    SetGrabCurs(cRootedCursor);
    // Nothing in this class sets m_Loose again, so a plant that is later uprooted neither takes
    // root nor grows.
    m_Loose = false;
    m_Live = true;
}

void Sprite_Seed::SetDead()
{
    SetSaveable(false);
    SetClipable(true);
    m_Live = false;
}

int Sprite_Seed::SetRush(int n)
{
    if (m_Live && StripDone())
        PushGroup(TableGroup(c_UsedGroups));
    // The count is stored before NextWait reads it, and the min below can only shorten the wait
    // already running. At stage 3 a rush of 5 gives 3, as no more steps are left.
    m_RushCount = std::min(m_Stage, n);
    m_StepTimer = std::min(m_StepTimer, NextWait());
    return m_RushCount;
}

bool Sprite_Seed::Eat()
{
    bool finished = false;
    if (m_FullSize != 0) {
        m_EatenSize = std::max(m_EatenSize - m_Bite, 0);
        // A full size above 100 would make the step 0: the seed counts as
        // eaten at one bite per stage then.
        const int perStage = std::max(1, 100 / m_FullSize);
        // With a full size of 5 a stage is worth 20. From 100, bites of 10 down to 90 and 80 keep
        // stage 0, 70 gives 5 - (3 + 1) = 1, and 0 gives stage 5.
        m_Stage = m_EatenSize > 0 ? m_FullSize - (m_EatenSize / perStage + 1) : m_FullSize;
        finished = m_EatenSize == 0;
    }
    m_StepTimer = NextWait();
    if (StripDone())
        PushGroup(TableGroup(c_UsedGroups));
    return finished;
}

XPoint Sprite_Seed::GetEatOffset(int offset) const
{
    const int c = std::clamp(offset, -50, 50);
    return XPoint(-c / 4, -5);
}

void Sprite_Seed::InitToyExtraCode(bool fresh, Host*)
{
    if (fresh)
        return;
    SetLive();
    m_Stage = 1;
    // Matches what RunAlways gives a plant that has grown to stage 1: (5 - 1) * 100 / 5 = 80.
    m_EatenSize = m_FullSize != 0 ? (m_FullSize - 1) * 100 / m_FullSize : 0;
    m_RushCount = 0;
    m_StepTimer = cLongWaitBase + RandomDraw() % cLongWaitRange;
    PushGroup(TableGroup(c_GrowthGroups));
}

void Sprite_Seed::RunClicksGrabbed(const char*)
{
    if (m_Loose) {
        ToySprite::RunClicksGrabbed("GrabbedA");
        return;
    }
    if (m_Live)
        SetDead();
    ToySprite::RunClicksGrabbed("GrabbedB");
}

void Sprite_Seed::RunClicksDropped(const char*, const char*)
{
    if (m_Loose) {
        // Each drop starts the long wait afresh, whatever was left of the previous one.
        m_StepTimer = cLongWaitBase + RandomDraw() % cLongWaitRange;
        ToySprite::RunClicksDropped("DroppedA", "RestingA");
    } else {
        ToySprite::RunClicksDropped("DroppedB", "RestingB");
    }
}

void Sprite_Seed::SetUsed(ZuraSprite*)
{
    if (m_Live && StripDone()) {
        PushGroup(TableGroup(c_UsedGroups));
        PushGroup(TableGroup(c_PlantedGroups));
    } else {
        PlayFoleySound(cFoleyDrop, -1);
    }
}

void Sprite_Seed::RemInHostExtraCode(Host& host, const char*, const char*)
{
    const char* resting = m_Loose ? "RestingA" : m_Live ? TableGroup(c_PlantedGroups) : "RestingB";
    ToySprite::RemInHostExtraCode(host, m_Loose ? "GrabbedA" : "GrabbedB", resting);
}

void Sprite_Seed::RunAlways()
{
    ToySprite::RunAlways();
    const bool held = GetGrabbing() != nullptr;

    // Taking root: a loose seed lying in a room, on its garden.
    if (m_Loose && GetInHostArea() != nullptr && !held) {
        m_StepTimer = std::max(m_StepTimer - 1, 0);
        // Away from the garden the timer stays at 0, so the seed roots on the first frame its draw
        // point is inside the region, unless a drop restarts the wait.
        if (m_StepTimer == 0 && g_Oberon.HasHere() &&
            g_Oberon.GetHere().GetAdjRegion(static_cast<EAreaAdj>(cGardenRegion)).Contains(GetDrawPoint())) {
            SetLive();
            m_Stage = m_FullSize;
            m_EatenSize = 0;
            m_RushCount = 0;
            m_StepTimer = cLongWaitBase + RandomDraw() % cLongWaitRange;
            PushGroup(TableGroup(c_GrowthGroups));
        }
    }

    // Growing.
    if (m_Live) {
        m_StepTimer = std::max(m_StepTimer - 1, 0);
        if (m_Stage > 0 && m_StepTimer == 0) {
            m_Stage = std::max(m_Stage - 1, 0);
            m_EatenSize = m_FullSize != 0 ? (m_FullSize - m_Stage) * 100 / m_FullSize : 0;
            // Drawn before the rush count drops, so a count of 1 still gives a short wait.
            m_StepTimer = NextWait();
            m_RushCount = std::max(m_RushCount - 1, 0);
            PushGroup(TableGroup(c_GrowthGroups));
        }
        // Set again each frame because Eat can take a grown plant back above stage 0, and only a
        // fully grown one may be picked.
        SetGrabable(m_Stage == 0);
    }

    if (!held)
        SetAddY(m_Live ? cRootedAddY : 0);
}
