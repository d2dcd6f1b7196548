/*
 * Tracks a food container in two separate ways: spoonfuls taken by a spoon and portions lost to
 * something eating from it. on_grab_food raises the spoonful count, and the level derived from it
 * names the film strip groups that the grab, drop and resting code plays. RunAlways handles the
 * portions with its own timer and does not touch the spoonful count. Derived classes must set the
 * capacity first, since at 0 on_grab_food refuses each spoonful.
 */
#include "Items/Sprite_Food_Container.h"

#include <algorithm>
#include <cstdio>

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Objects/Host.h"

Sprite_Food_Container::Sprite_Food_Container(const bool& idleLevelGroups) : m_idleLevelGroups(idleLevelGroups)
{
    m_Baskable = true;
    m_Caseable = true;
    m_Holeable = true;
    m_Presable = true;
}

bool Sprite_Food_Container::is_food_left() const
{
    // The subtraction is done in 64 bits because a negative count would raise the result above the
    // capacity, possibly past the range of int.
    return static_cast<int64_t>(m_capacity) - m_spoonfulsTaken > 0;
}

int Sprite_Food_Container::FoodLeft() const
{
    const int64_t left = static_cast<int64_t>(m_capacity) - m_spoonfulsTaken;
    return left > 0 ? static_cast<int>(std::min<int64_t>(left, INT32_MAX)) : 0;
}

// The limits are fixed counts, not shares of the capacity, so a container of five spoonfuls would
// end at level 1.
int Sprite_Food_Container::get_food_level() const
{
    if (m_spoonfulsTaken == 0)
        return 0;
    if (m_spoonfulsTaken < 6)
        return 1;
    if (m_spoonfulsTaken < 9)
        return 2;
    return 3;
}

// The buffer must hold cGroupNameSize characters. It is emptied first, so a type or count without
// a group gives an empty string and not old contents.
char* Sprite_Food_Container::get_food_level_comment_string(char* out, const eCommentType& type) const
{
    const int level = get_food_level();
    out[0] = '\0';
    switch (type) {
    case eComment_Dropped:
        std::snprintf(out, cGroupNameSize, "Dropped%d", level);
        break;
    case eComment_Resting:
        std::snprintf(out, cGroupNameSize, "Resting%d", level);
        break;
    case eComment_Grabbed:
        std::snprintf(out, cGroupNameSize, "Grabbed%d", level);
        break;
    case eComment_Eating:
        // Eating groups count from 0: spoonfuls 1 to 5 give "Eating0", 6 to 8 give "Eating1" and
        // the ninth gives "Eating2". A tenth gives an empty name.
        if (m_spoonfulsTaken >= 1 && m_spoonfulsTaken <= 9)
            std::snprintf(out, cGroupNameSize, "Eating%d", level - 1);
        break;
    }
    return out;
}

void Sprite_Food_Container::PushLevelGroup(eCommentType type)
{
    char group[cGroupNameSize];
    PushGroupIfPresent(get_food_level_comment_string(group, type));
}

void Sprite_Food_Container::on_new_food_level()
{
    PushLevelGroup(eComment_Eating);
    PushLevelGroup(eComment_Resting);
}

void Sprite_Food_Container::on_grab_food()
{
    // Keeps the count from passing the capacity, so neither callback nor group is repeated on an
    // empty container.
    if (m_spoonfulsTaken >= m_capacity)
        return;
    // A count an add-on set below 0 counts from none taken.
    m_spoonfulsTaken = std::max(m_spoonfulsTaken, 0) + 1;
    if (m_spoonfulsTaken == 1)
        on_first_blob_taken();
    else if (m_spoonfulsTaken == m_capacity)
        on_last_blob_taken();
    // Runs after the count has risen, so the groups show the new level. With a capacity of 10, the
    // sixth spoonful pushes "Eating1" and then "Resting2".
    on_new_food_level();
}

// The caller's group name is ignored here, and likewise in the two methods below; names built from
// the food level take its place.
void Sprite_Food_Container::RunClicksGrabbed(const char*)
{
    char group[cGroupNameSize];
    ToySprite::RunClicksGrabbed(get_food_level_comment_string(group, eComment_Grabbed));
}

void Sprite_Food_Container::RunClicksDropped(const char*, const char*)
{
    char dropped[cGroupNameSize];
    char resting[cGroupNameSize];
    ToySprite::RunClicksDropped(get_food_level_comment_string(dropped, eComment_Dropped),
        get_food_level_comment_string(resting, eComment_Resting));
}

void Sprite_Food_Container::RemInHostExtraCode(Host& host, const char*, const char*)
{
    char grabbed[cGroupNameSize];
    char resting[cGroupNameSize];
    ToySprite::RemInHostExtraCode(host, get_food_level_comment_string(grabbed, eComment_Grabbed),
        get_food_level_comment_string(resting, eComment_Resting));
}

void Sprite_Food_Container::SetUsed(ZuraSprite*)
{
    if (StripIdle()) {
        PushLevelGroup(eComment_Dropped);
        PushLevelGroup(eComment_Resting);
    }
    // The call is virtual, so a derived item plays its own drop sound.
    PlayFoleySound(cFoleyDrop, -1);
}

namespace {

// A range of 0 or less (a container whose parameters were never set) adds
// nothing to the base.
int BiteTimer(int base, int range)
{
    return range > 0 ? base + rand2(0, range - 1) : base;
}

} // namespace

void Sprite_Food_Container::RunAlways()
{
    ToySprite::RunAlways();
    // Returning before the countdown freezes the bite timer while the container is held.
    if (GetGrabbing() != nullptr)
        return;
    if (m_biteTimer > 0)
        --m_biteTimer;
    // The timer waits at 0 while nothing eats, so the first bite comes on the next call after
    // m_countdownActive is set. The test of m_totalPortions also guards the division below.
    if (m_biteTimer != 0 || m_totalPortions == 0 || m_portionsLeft == 0 || !m_countdownActive)
        return;
    m_portionsLeft = m_portionsLeft > 0 ? m_portionsLeft - 1 : 0;
    // With 5 portions in all and 3 left, (5 - 3) * 100 / 5 gives 40 percent eaten.
    m_eatenSize = static_cast<int>(
        (static_cast<int64_t>(m_totalPortions) - m_portionsLeft) * 100 / m_totalPortions);
    // The rush count is read before it is lowered, so a rush of 1 still gives one short wait.
    m_biteTimer = m_rush != 0 ? BiteTimer(m_rushBiteBase, m_rushBiteRange) : BiteTimer(m_biteBase, m_biteRange);
    m_rush = m_rush > 0 ? m_rush - 1 : 0;
    if (GetInHostOpen() == 3)
        PushLevelGroup(eComment_Resting);
    SetDirty(true);
}

void Sprite_Food_Container::RunUpdate()
{
    ZuraSprite::RunUpdate();
    // The level names are written out here because only level 0, with nothing taken, reaches this
    // point.
    if (StripIdle() && m_spoonfulsTaken == 0 && m_idleLevelGroups) {
        if (GetGrabbing() != nullptr)
            PushGroupIfPresent("Grabbed0");
        else if (!GetDropped())
            PushGroupIfPresent("Resting0");
    }
    SetFoodRect();
    ZuraSprite::UpdateFilmstripAndRect();
}

void Sprite_Food_Container::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // Goes straight to ZuraSprite and passes over any drawing that Sprite_Bowl adds.
    ZuraSprite::Draw(clip, spriteRect, port, pass);
}

void Sprite_Food_Container::InitToyResources()
{
    LoadNamedArt("Sprite_Food_Container", true);
}

void Sprite_Food_Container::SetFoodRect()
{
    m_foodRect = GetDrawRect();
}
