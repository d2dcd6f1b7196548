/*
 * Runs decorations that wait in "Limbo", play randomly drawn frame groups in the shown area and go
 * back. Start checks the blocking props, resets and starts the dependent ones, queues groups on
 * the film strip and moves the prop on stage. RunUpdate then watches the strip, counts down the
 * paired wait and calls Reset at the end. m_Done links the two: Start clears it, and RunUpdate
 * sets it once no further group is to be queued.
 */
#include "World/Sprite_Prop.h"

#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/EffectArt.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"

namespace {

// (rand() >> 2) mod n of the project generator; n is at least 1.
int RandomDraw(int n)
{
    // A draw of 23 with n = 4 gives 23 >> 2 = 5, then 5 % 4 = 1.
    return (plat::NextRandom() >> 2) % n;
}

// Drops the entries whose prop has been deleted.
void DropEmpty(zqvector_safe<XTSmartPtr<Sprite_Prop*>>& list)
{
    // Walks backwards so that a removal shifts just entries already checked.
    for (int32_t i = list.GetSize() - 1; i >= 0; --i) {
        if (list[i].Get() == nullptr)
            list.RemoveAt(i);
    }
}

// Removes the first entry naming the prop; true when there was one.
bool RemoveFirst(zqvector_safe<XTSmartPtr<Sprite_Prop*>>& list, const Sprite_Prop& prop)
{
    for (int32_t i = 0; i < list.GetSize(); ++i) {
        if (list[i].Get() == &prop) {
            list.RemoveAt(i);
            return true;
        }
    }
    return false;
}

// Raises a value below `least` to it, with a trace naming it.
int AtLeast(int value, int least, const char* what)
{
    if (value >= least)
        return value;
    CDxSound::dsprintf("Sprite_Prop::InitProp - %s %d raised to %d", what, value, least);
    return least;
}

} // namespace

Sprite_Prop::Sprite_Prop()
{
    effectart::MakeUntouchable(*this);
}

Sprite_Prop::~Sprite_Prop()
{
    m_NeedAbsent.RemoveAll();
    m_NeedReset.RemoveAll();
    m_NeedStart.RemoveAll();
}

void Sprite_Prop::InitProp(int16_t id, const XLibraryList* list, const char* filmName, int numGroups, bool paired,
    int waitMin, int waitRange)
{
    InitZuraSprite(LoadInfo(id, "Prop"), cPropType);
    SetCThrough(false);
    SetAddY(cAddY);
    SetZNow(true);
    roomart::TakeLibraryCopy(*this, list);
    effectart::LoadOwnStrip(*this, filmName);
    // Start divides by the group count (by its half in paired mode) and by
    // the wait range, and a negative wait would never run out.
    m_Paired = paired;
    // A paired count of 1 would halve to 0 and break the modulo in Start, hence the minimum of 2.
    m_NumGroups = AtLeast(numGroups, paired ? 2 : 1, "group count");
    // Unpaired props don't read the wait values, so these are stored as given.
    m_WaitMin = paired ? AtLeast(waitMin, 0, "least wait") : waitMin;
    m_WaitRange = paired ? AtLeast(waitRange, 1, "wait range") : waitRange;
    g_Oberon.AddZura(*this);
}

bool Sprite_Prop::GetOnStage() const
{
    const Area* area = GetInHostArea();
    return area != nullptr && g_Oberon.GetHere(*area);
}

void Sprite_Prop::PlayGroup(int group, bool place)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    // Overwrites the letter after "Prop": group 2 looks up "PropC".
    m_GroupName[4] = static_cast<char>('A' + group);
    const int frame = strip->GetCommentIndex(m_GroupName);
    if (frame >= 0) {
        if (place)
            strip->JumpCut(frame);
        strip->PushGroup(frame, false);
    }
    if (place)
        SetDrawRect(strip->GetBounds(frame >= 0 ? frame : 0));
}

void Sprite_Prop::Start(int count)
{
    // The m_Starting flag ends cycles: if A starts B and B starts A, the inner call returns here.
    // Every later exit must clear it, or the prop could not start again.
    if (GetOnStage() || m_Starting)
        return;
    m_Starting = true;
    DropEmpty(m_NeedAbsent);
    DropEmpty(m_NeedReset);
    DropEmpty(m_NeedStart);
    // Blockers are checked before any other prop is touched, so a refused start resets and starts
    // nothing.
    for (int32_t i = 0; i < m_NeedAbsent.GetSize(); ++i) {
        if (m_NeedAbsent[i]->GetOnStage()) {
            m_Starting = false;
            return;
        }
    }
    // A start or reset below may delete nothing, but it may reach this
    // prop's lists through a dependency naming it: walk by index.
    for (int32_t i = 0; i < m_NeedReset.GetSize(); ++i) {
        if (Sprite_Prop* other = m_NeedReset[i].Get(); other != nullptr && other->GetOnStage())
            other->Reset();
    }
    for (int32_t i = 0; i < m_NeedStart.GetSize(); ++i) {
        // Companions get a count of 1, whatever count this prop was given.
        if (Sprite_Prop* other = m_NeedStart[i].Get(); other != nullptr && !other->GetOnStage())
            other->Start(1);
    }
    SetZNow(true);
    if (!m_Paired) {
        PlayGroup(RandomDraw(m_NumGroups), true);
        // Further groups are pushed without a cut, leaving the first one's frame and rectangle in
        // place. A count below 2 still plays one group.
        for (int n = 1; n < count; ++n)
            PlayGroup(RandomDraw(m_NumGroups), false);
    } else {
        // Picks the even index that opens a pair: with 7 groups, 7 / 2 = 3 gives 0, 2 or 4, and
        // the unpaired last group is left out.
        m_CurGroup = RandomDraw(m_NumGroups / 2) * 2;
        // The range is exclusive at the top: least wait 10 and range 5 give 10 to 14 updates.
        m_WaitLeft = m_WaitMin + RandomDraw(m_WaitRange);
        PlayGroup(m_CurGroup, true);
    }
    m_Done = false;
    g_Oberon.MoveZuraToHere(*this, -1);
    m_Starting = false;
}

void Sprite_Prop::Reset()
{
    Area* limbo = g_Oberon.GetArea("Limbo");
    // Without a "Limbo" the prop stays where it is.
    if (limbo == nullptr) {
        CDxSound::dsprintf("Sprite_Prop::Reset - no \"Limbo\" to go to");
        return;
    }
    g_Oberon.MoveZuraToHost(*this, *limbo, -1);
}

Sprite_Prop& Sprite_Prop::AddDependency(Sprite_Prop& prop, EPropNeed need)
{
    switch (need) {
    case ePropNeed_Absent:
        m_NeedAbsent.Append(XTSmartPtr<Sprite_Prop*>(&prop));
        break;
    case ePropNeed_Reset:
        m_NeedReset.Append(XTSmartPtr<Sprite_Prop*>(&prop));
        break;
    case ePropNeed_Start:
        m_NeedStart.Append(XTSmartPtr<Sprite_Prop*>(&prop));
        break;
    }
    return prop;
}

Sprite_Prop& Sprite_Prop::RemDependency(Sprite_Prop& prop)
{
    // Stops at the first list with a match, so a prop entered under two needs takes two calls to
    // remove.
    if (!RemoveFirst(m_NeedAbsent, prop) && !RemoveFirst(m_NeedReset, prop))
        RemoveFirst(m_NeedStart, prop);
    return prop;
}

void Sprite_Prop::RunUpdate()
{
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    // A prop without a strip counts as played out, so it still leaves the stage.
    const bool played = strip == nullptr || strip->GetDone();
    if (played && !m_Done) {
        if (!m_Paired) {
            m_Done = true;
        } else if (m_WaitLeft <= 0) {
            // Set as the second group is queued, not when it ends. With m_WaitLeft at 2, two
            // updates count down and the third gets here.
            m_Done = true;
            PlayGroup(m_CurGroup + 1, false);
        } else {
            --m_WaitLeft;
        }
    }
    // The strip is asked again instead of reusing `played`, because PlayGroup may just have given
    // it more to show. If the second group is missing, nothing was pushed and the prop can leave
    // in this same update.
    if ((strip == nullptr || strip->GetDone()) && m_Done)
        Reset();
    UpdateFilmstripAndRect();
}
