/*
 * Runs a letter that can be stuck to the fridge or freezer door of a kitchen. Dropping it on a
 * shut door calls StickTo, which turns its physics off and layers it in front of the door;
 * grabbing it, or finding it away from both doors for long enough, undoes that. m_Stuck carries
 * this state between the click handlers, RunAlways and GetShowing. The kitchen is set by
 * initialize or found later by RunAlways, and until then the letter is not drawn.
 */
#include "Items/Sprite_Fridgeling.h"

#include <cstdio>
#include <cstring>

#include "Graphics/Filmstrip.h"
#include "Items/ItemAdjectives.h"
#include "Objects/ToyModuleEntries.h"
#include "Sound/CDxSound.h"
#include "World/Area_Kitchen.h"
#include "World/KitchenDoors.h"
#include "World/Oberon.h"

namespace {

constexpr int cOpen = e_bi_state_zura_non_default;

// A door that exists, is shut and has the point in its magnet rectangle.
template <class Door>
bool ShutDoorUnder(const Door* door, const XPoint& p)
{
    return door != nullptr && door->GetState() != cOpen && xrect::Inside(p, door->GetMagnetRect());
}

template <class Door>
bool Over(const Door* door, const XPoint& p)
{
    return door != nullptr && xrect::Inside(p, door->GetMagnetRect());
}

// Returns a strip the caller owns, or null after logging when loading throws an ErrorType. The
// half-made strip is deleted here, so a failure leaves nothing behind.
Filmstrip* LoadLetterStrip(const XLibraryList* list, const char* path)
{
    auto* strip = new Filmstrip(list);
    try {
        strip->LoadFilmstrip(path);
    } catch (ErrorType code) {
        CDxSound::dsprintf("Sprite_Fridgeling: film strip %s not loaded (error %d)", path, static_cast<int>(code));
        delete strip;
        return nullptr;
    }
    strip->SetCurIndex(0);
    return strip;
}

} // namespace

Sprite_Fridgeling::Sprite_Fridgeling()
{
    m_Baskable = false;
    m_Caseable = false;
    m_Holeable = false;
    m_Presable = false;
    m_Cleanable = false;
}

Sprite_Fridgeling::~Sprite_Fridgeling() = default;

bool Sprite_Fridgeling::LetterArtName(const char* tag, int32_t letter, char* out, unsigned size)
{
    const int n = std::snprintf(out, size, "%s_%c", tag, static_cast<char>('A' + letter));
    // Letter 2 with the tag "Set" gives "Set_C". A name that would be cut off or a letter out of
    // range returns false, and the buffer may then hold text that must not be used.
    return n > 0 && static_cast<unsigned>(n) < size && IsLetter(letter);
}

void Sprite_Fridgeling::initialize(const EFridgelingLetterType& letter, Area_Kitchen* kitchen)
{
    if (IsLetter(letter)) {
        // InitToyResources builds its paths from m_Letter, so the letter has to be stored before
        // InitToy runs.
        m_Letter = letter;
    } else {
        CDxSound::dsprintf("Sprite_Fridgeling::initialize - letter %d out of range", static_cast<int>(letter));
        m_Letter = eFridgelingLetter_A;
    }
    m_Kitchen = kitchen;
    InitToy(true, nullptr);
}

void Sprite_Fridgeling::InitToyResources()
{
    char tag[cNameSize];
    GetResourceTag(tag, sizeof tag);
    char strip[cPathSize];
    char away[cPathSize];
    char sounds[cPathSize];
    char banners[cPathSize];
    char letterName[cNameSize];
    if (!MakeResourcePaths(tag, strip, away, sounds, banners)
        || !LetterArtName(tag, m_Letter, letterName, sizeof letterName)) {
        CDxSound::dsprintf("Sprite_Fridgeling::InitToyResources() - no usable resource name \"%s\"; no art", tag);
        return;
    }
    char letterStrip[cPathSize];
    const int n = std::snprintf(letterStrip, sizeof letterStrip, "%s%s\\%s.flm", cArtFolder, tag, letterName);
    if (n > 0 && static_cast<unsigned>(n) < sizeof letterStrip) {
        // The old strip is deleted only once the new one has loaded, so a failed load keeps the
        // picture already there.
        if (Filmstrip* main = LoadLetterStrip(GetLibraryList(), letterStrip)) {
            delete GetFilmstrip();
            SetFilmstrip(main);
        }
        // The same file is loaded a second time because the two strips are deleted separately;
        // sharing one object would delete it twice.
        if (Filmstrip* awayStrip = LoadLetterStrip(GetLibraryList(), letterStrip)) {
            delete m_AwayFilmstrip;
            m_AwayFilmstrip = awayStrip;
        }
    }
    XSoundInit(sounds);
    GetBannerDataFromFile(banners, GetBEvent());
}

void Sprite_Fridgeling::InitToyExtraCode(bool fresh, Host*)
{
    // The adjectives are set for a fresh letter only, so a restored one keeps those it has.
    if (!fresh)
        return;
    itemadjectives::Set(*this, {20, 30, 70, 60, 15, 20, 45});
    SetAdjValue(eAdjVoda, cFridgelingKind);
}

void Sprite_Fridgeling::PushGroupIfAny(const char* group)
{
    Filmstrip* strip = GetFilmstrip();
    if (strip == nullptr)
        return;
    // A negative index means the strip has no such group, and nothing is pushed.
    const short index = strip->GetCommentIndex(group);
    if (index >= 0)
        strip->PushGroup(index, false);
}

// Physics go off so that the letter stays where it was dropped. With no door given it still
// sticks, but its depth is left unchanged.
void Sprite_Fridgeling::StickTo(Sprite_Bi_State_Zura* door)
{
    m_Stuck = true;
    SetPhysical(false);
    PushGroupIfAny(cStuckGroup);
    if (door != nullptr) {
        SetZFix(door, eZFix_DirectlyInFront);
        SetZNow(true);
    }
}

void Sprite_Fridgeling::on_drop_onto_fridge()
{
    Area_Kitchen* kitchen = m_Kitchen.Get();
    StickTo(kitchen != nullptr ? kitchen->m_Fridge : nullptr);
}

void Sprite_Fridgeling::on_drop_onto_freezer()
{
    Area_Kitchen* kitchen = m_Kitchen.Get();
    StickTo(kitchen != nullptr ? kitchen->m_Freezer : nullptr);
}

void Sprite_Fridgeling::on_taken_off_refrigerator()
{
    m_Stuck = false;
    SetPhysical(true);
}

void Sprite_Fridgeling::RunClicksGrabbed(const char* group)
{
    ZuraSprite::RunClicksGrabbed(group);
    // Clearing the stuck state here gives the letter its physics back before it is carried away,
    // and stops GetShowing from tying it to a door.
    if (m_Stuck)
        on_taken_off_refrigerator();
    if (DefaultGroupsApply()) {
        GetFilmstrip()->Reset(true);
        PushDefaultGroup(group, "GrabbedA");
        UpdateFilmstripAndRect();
    }
    if (GetBEvent().GetSize() > 0)
        SetBannerToDisplayNow(0);
}

void Sprite_Fridgeling::RunClicksDropped(const char* dropped, const char* resting)
{
    ZuraSprite::RunClicksDropped(dropped, resting);
    if (Area_Kitchen* kitchen = m_Kitchen.Get()) {
        const XPoint p = GetDrawPoint();
        // The freezer is tried first, so it wins where both magnet rectangles contain the point.
        // An open door takes nothing, and the drop goes on as an ordinary one.
        if (ShutDoorUnder(kitchen->m_Freezer, p)) {
            on_drop_onto_freezer();
            return;
        }
        if (ShutDoorUnder(kitchen->m_Fridge, p)) {
            on_drop_onto_fridge();
            return;
        }
    }
    if (DefaultGroupsApply()) {
        GetFilmstrip()->Reset(false);
        PushDefaultGroup(dropped, "DroppedA");
        PushDefaultGroup(resting, "RestingA");
    } else {
        ClipToPlaypen();
    }
}

void Sprite_Fridgeling::RunAlways()
{
    // A room named "Kitchen" of another class is no kitchen.
    if (m_Kitchen.Get() == nullptr && g_Oberon.HasHere()
        && std::strcmp(g_Oberon.GetHere().GetAreaName(), Area_Kitchen::cName) == 0)
        m_Kitchen = dynamic_cast<Area_Kitchen*>(&g_Oberon.GetHere());
    const XPoint p = GetDrawPoint();
    Area_Kitchen* kitchen = m_Kitchen.Get();
    // The letter counts as free only with a known kitchen, while neither held nor falling; the
    // door pointers below are read only when this holds.
    const bool free = kitchen != nullptr && GetGrabbing() == nullptr && !GetFalling();
    auto overDoor = [&](const Sprite_Bi_State_Zura* door) {
        // Over an open door the letter cannot be grabbed. A stuck letter is hidden then, and this
        // keeps it from being picked up unseen.
        SetGrabable(door->GetState() != cOpen);
        m_OffDoorCount = 0;
    };
    if (free && Over(kitchen->m_Freezer, p)) {
        overDoor(kitchen->m_Freezer);
    } else if (free && Over(kitchen->m_Fridge, p)) {
        overDoor(kitchen->m_Fridge);
    } else {
        SetGrabable(true);
        if (m_Stuck && kitchen != nullptr) {
            // Reached when the letter is held or falling, or is off both doors. The doors are
            // tested again so that a letter still over one restarts its count.
            if (Over(kitchen->m_Freezer, p) || Over(kitchen->m_Fridge, p)) {
                m_OffDoorCount = 0;
            } else if (++m_OffDoorCount > cOffDoorFrames) {
                // Pushed away from both doors: it falls off.
                on_taken_off_refrigerator();
                PushGroupIfAny("DroppedA");
                PushGroupIfAny("RestingA");
            }
        } else {
            m_OffDoorCount = 0;
        }
    }
    ToySprite::RunAlways();
    // A delay of 3 places the letter on the third call. GetShowing returns false while the delay
    // runs, so the jump to m_StoredPoint is not seen.
    if (m_PlacementDelay != 0 && --m_PlacementDelay == 0)
        SetDrawPoint(m_StoredPoint);
}

bool Sprite_Fridgeling::GetShowing() const
{
    Area_Kitchen* kitchen = m_Kitchen.Get();
    if (m_PlacementDelay != 0 || kitchen == nullptr)
        return false;
    if (!m_Stuck)
        return true;
    // The door under its point; a missing door hides nothing.
    const Sprite_Bi_State_Zura* door = kitchen->m_Freezer;
    // The freezer is the starting choice and is kept when the point is not inside the fridge. This
    // uses the draw rectangle, unlike the magnet rectangles used for sticking.
    if (kitchen->m_Fridge != nullptr && xrect::Inside(GetDrawPoint(), kitchen->m_Fridge->GetDrawRect()))
        door = kitchen->m_Fridge;
    return door == nullptr || door->GetState() != cOpen;
}

void Sprite_Fridgeling::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // The test is made on each call, so opening a door hides its letters and shutting it brings
    // them back, with no change to the letters themselves.
    if (GetShowing())
        ZuraSprite::Draw(clip, spriteRect, port, pass);
}

CUBBIT_ITEM_ENTRIES(Sprite_Fridgeling)
