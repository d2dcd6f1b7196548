/*
 * Runs the toy chest: its opening and closing, the slots its toys sit in, and the exchange of one
 * chest kind for another. Static members carry the chosen kind, the parked toys and the old open
 * state from one chest to the next, and do_idle_case_processing drives the exchange over several
 * calls. Inside one chest, m_SlotContents says which toy sits in which slot, and it has to agree
 * with the host's own contents: MoveZuraInside fills both and RemZuraExtraCode clears the slot.
 * Toy positions are derived from the draw rectangle and the slot offsets.
 */
#include "World/Sprite_Case.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Foundation/CDataFile.h"
#include "Foundation/CShlGlobals.h"
#include "Foundation/DownloadInfo.h"
#include "Foundation/FolderChanges.h"
#include "Foundation/PathUtil.h"
#include "Foundation/XApex.h"
#include "Foundation/XDownload.h"
#include "Graphics/XDrawPort.h"
#include "Objects/BannerSprite.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Platform/System/Random.h"
#include "Sound/CDxSound.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/SpriteContainer.h"

// g_Case is defined beside the world manager (World/Oberon.cpp), whose
// constructor clears it: the two must be constructed in that order.

zqvector<XTSmartPtr<ZuraSprite*>> Sprite_Case::s_zura_sprite_list;
int32_t Sprite_Case::s_old_case_size = -1;
char Sprite_Case::s_CurrentTypeName[cLoadInfoNameSize] = {};
// True from the player's choice until a chest has been made; only while it is set may an existing
// chest be replaced.
bool Sprite_Case::s_KindChosen = false;

namespace {

// The chest modules that could not be made since a watched folder changed.
FailedLookups& FailedChestModules()
{
    static FailedLookups s_Failed;
    return s_Failed;
}

// The two open states' frame groups, by ECaseSize.
constexpr const char* cCaseGroups[2] = {"RestingA", "Open"};
constexpr const char* cCaseGrabbedGroup = "GrabbedA";
constexpr const char* cCaseDroppedGroup = "DroppedA";
constexpr const char* cCaseRestingGroup = "RestingA";
constexpr const char* cCaseFrontGroup = "OpenFront";
constexpr const char* cCaseAwayGroup = "AwayA";
// The chest's default place: this far from the shell rectangle's right and
// bottom edges.
constexpr int cCaseHomeMargin = 600;
// The grab strip along the top edge.
constexpr int cCaseGrabSide = 50;
constexpr int cCaseGrabHeight = 30;
constexpr int cCaseBasketDrop = 50;
constexpr int cCaseLipDrop = 35;
// A toy under this height stands on its slot's line.
constexpr int cCaseShortToy = 40;
constexpr int cCaseClickHold = 10;
constexpr double cCaseThrowSpeed = 30.0;
constexpr int cCaseChestType = 4;
constexpr int cCaseDiaperVoda = 16;
constexpr const char* cCaseRecordPlayer = "Record Player";
constexpr const char* cCaseFamilyRoom = "Family Room";
constexpr const char* cCaseLimbo = "Limbo";

bool CaseStripHas(const Filmstrip* strip, const char* group)
{
    return strip != nullptr && strip->GetCommentIndex(group) >= 0;
}

void CasePushGroup(Filmstrip* strip, const char* group)
{
    if (CaseStripHas(strip, group))
        strip->PushGroup(group, false);
}

// The open state as stored: only 0 and 1 count.
bool CaseReadSize(ECaseSize& size)
{
    // The stored length is checked first, so a value of another size is never read into the
    // integer. On each failure `size` stays as it was and the caller's default holds.
    uint32_t bytes = 0;
    if (!g_DataFile.GetInstDataSize(Sprite_Case::cSizeKey, bytes, true) || bytes != sizeof(int32_t))
        return false;
    int32_t value = -1;
    if (!g_DataFile.GetInstData(Sprite_Case::cSizeKey, &value, sizeof value, cRegBinary, true))
        return false;
    if (value != cCaseClosed && value != cCaseOpen)
        return false;
    size = value;
    return true;
}

XRect CaseCentredOn(const XRect& r, const XPoint& centre)
{
    // Width and height are kept exactly even when odd: 101 wide around x = 200 gives left 150 and
    // right 251.
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    const int left = centre.x - w / 2;
    const int top = centre.y - h / 2;
    return XRect(left, top, left + w, top + h);
}

// Gives 0 to n - 1, leaving out the generator's two lowest bits. n must not be 0; the callers pass
// constants or the size of a list they know is not empty.
int CaseRandom(int n)
{
    return (plat::NextRandom() >> 2) % n;
}

} // namespace

// `xs` and `ys` must each hold `count` values, measured from the chest's top left corner; a
// negative count gives a chest without slots.
Sprite_Case::Sprite_Case(const int& count, const int* xs, const int* ys, int openHeight, int closedHeight,
                         bool takesToysClosed)
    : m_SlotCount(std::max(count, 0)), m_TakesToysClosed(takesToysClosed), m_OpenHeight(openHeight),
      m_ClosedHeight(closedHeight)
{
    m_SlotOffsets.SetSize(m_SlotCount);
    m_SlotContents.SetSize(m_SlotCount);
    for (int i = 0; i < m_SlotCount; ++i) {
        m_SlotOffsets[i] = XTPoint<int>(xs[i], ys[i]);
        m_SlotContents[i] = nullptr;
    }
    SetPhotable(false);
    SetSaveable(false);
    m_Cleanable = false;
    m_Bumpable = true;
    m_Bumpuseable = false;
    m_Dodgeable = true;
}

Sprite_Case::~Sprite_Case()
{
    const int32_t size = m_CaseSize;
    g_DataFile.SetInstData(cSizeKey, &size, sizeof size, cRegBinary);
    // The centre is stored, not a corner, because InitCase centres whichever frame it starts with
    // on this point.
    const XPoint centre = xrect::Centre(GetDrawRect());
    const int32_t spot[2] = {centre.x, centre.y};
    g_DataFile.SetInstData(cSpotKey, spot, sizeof spot, cRegBinary);
    m_SlotOffsets.RemoveAll();
    m_SlotContents.RemoveAll();
}

// ---- kinds ----

bool Sprite_Case::IsPlainChestName(const char* name)
{
    // The name becomes part of a file path, so separators, colons, control characters and ".."
    // rule it out: "Red.Chest" passes, "Red..Chest" does not.
    if (name == nullptr || name[0] == '\0' || std::strstr(name, "..") != nullptr)
        return false;
    for (const char* c = name; *c != '\0'; ++c) {
        // Read as unsigned, a byte above 0x7f passes; as a negative char it would fall below 0x20
        // and be refused.
        const auto u = static_cast<unsigned char>(*c);
        if (u < 0x20 || u == 0x7f || *c == '\\' || *c == '/' || *c == ':')
            return false;
    }
    return true;
}

bool Sprite_Case::ChestModulePath(const char* kind, char* path, size_t size)
{
    if (path == nullptr || size == 0)
        return false;
    const int n = std::snprintf(path, size, "%s%s%s", cModuleFolder, kind, cModuleExtension);
    // snprintf returns the length it needed, so a result of `size` or more means a cut path; it is
    // emptied so that nobody opens the wrong file.
    if (n <= 0 || static_cast<size_t>(n) >= size) {
        path[0] = '\0';
        return false;
    }
    return true;
}

void Sprite_Case::SetCurrentTypeName(const char* name)
{
    SafeStringCopy(s_CurrentTypeName, name != nullptr ? name : "", sizeof s_CurrentTypeName);
}

// Only records the choice; the present chest stays until do_idle_case_processing sees that its
// kind differs. A refused name leaves both the old kind and s_KindChosen alone.
void Sprite_Case::set_case_instance_type(const char* name)
{
    if (!IsPlainChestName(name)) {
        CDxSound::dsprintf("Sprite_Case: refused chest kind \"%s\"; the kind stays \"%s\"\n",
                           name != nullptr ? name : "(null)", s_CurrentTypeName);
        return;
    }
    SetCurrentTypeName(name);
    s_KindChosen = true;
    // A kind the player chooses is looked for again, even one that failed.
    char path[cLoadInfoPathSize];
    if (ChestModulePath(name, path, sizeof path))
        FailedChestModules().Forget(path);
}

void Sprite_Case::ResetStatics()
{
    s_zura_sprite_list.RemoveAll();
    s_old_case_size = -1;
    s_CurrentTypeName[0] = '\0';
    s_KindChosen = false;
}

void Sprite_Case::create_case_type_instance()
{
    char path[cLoadInfoPathSize];
    // Checked again here because SetCurrentTypeName stores a name without testing it.
    if (!IsPlainChestName(s_CurrentTypeName) || !ChestModulePath(s_CurrentTypeName, path, sizeof path)) {
        CDxSound::dsprintf("Sprite_Case: no module path for the chest kind \"%s\"\n", s_CurrentTypeName);
        return;
    }
    // A module that could not be made is not searched for again on every
    // idle step, only after a watched folder changed.
    if (FailedChestModules().Failed(path))
        return;
    Sprite_Case* chest = nullptr;
    // A thrown error is cleared and handled like a null result, so both end in Remember and the
    // idle step carries on without a chest.
    try {
        chest = XDownload::NewZedUzozad(path, 0);
    } catch (ErrorType code) {
        XApex::ClearError();
        CDxSound::dsprintf("Sprite_Case: the chest module %s failed (error %d)\n", path, static_cast<int>(code));
        chest = nullptr;
    }
    if (chest == nullptr) {
        CDxSound::dsprintf("Sprite_Case: no chest made from %s\n", path);
        FailedChestModules().Remember(path);
        return;
    }
    g_Case = chest;
    // Clearing the choice ends the exchange. Without it a chest that reports another name than the
    // chosen one could be swapped out again on later idle steps.
    s_KindChosen = false;
    chest->InitCase(0);
    if (!SameTextNoCase(chest->GetVName(), s_CurrentTypeName))
        CDxSound::dsprintf("Sprite_Case: the chest made for \"%s\" calls itself \"%s\"; kept\n", s_CurrentTypeName,
                           chest->GetVName());
    g_Oberon.MoveCase();
}

void Sprite_Case::UnparkIntoRoom()
{
    // With no current room the toys stay where they are, but the list is emptied all the same.
    for (int32_t i = 0; i < s_zura_sprite_list.GetSize(); ++i) {
        ZuraSprite* toy = s_zura_sprite_list[i].Get();
        if (toy != nullptr && g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*toy, -1);
    }
    s_zura_sprite_list.RemoveAll();
}

// Exchanges chests across calls. With a chest present and a new kind chosen, the toys are parked
// in the Limbo area and the old chest is marked for deletion. Once g_Case reads null, a later call
// makes the new chest and moves the parked toys into it. With no chest and no parked toys the call
// only tries to make one.
void Sprite_Case::do_idle_case_processing()
{
    Sprite_Case* chest = g_Case.Get();
    if (chest == nullptr) {
        create_case_type_instance();
        chest = g_Case.Get();
        if (chest == nullptr) {
            // The parked toys would be lost with "Limbo": they wait in the
            // room until a chest can be made.
            if (s_zura_sprite_list.GetSize() > 0) {
                CDxSound::dsprintf("Sprite_Case: no chest; %d parked toys go into the room\n",
                                   static_cast<int>(s_zura_sprite_list.GetSize()));
                UnparkIntoRoom();
            }
            return;
        }
        if (s_zura_sprite_list.GetSize() > 0) {
            int empty = chest->get_number_of_empty_slots();
            for (int32_t i = 0; i < s_zura_sprite_list.GetSize(); ++i) {
                ZuraSprite* toy = s_zura_sprite_list[i].Get();
                if (toy == nullptr)
                    continue;
                // Toys the new chest cannot hold go into the room: with 3 empty slots and 5 parked
                // toys, the last two end up there. `empty` is counted after InitCase, so toys the
                // chest loaded itself are already taken into account.
                if (empty > 0 && chest->MoveZuraInside(*toy, chest))
                    --empty;
                else if (g_Oberon.HasHere())
                    g_Oberon.MoveZuraToHere(*toy, -1);
            }
            s_zura_sprite_list.RemoveAll();
            chest->m_RepositionCountdown = 1;
        }
        chest->SetSize(s_old_case_size == -1 ? cCaseClosed : s_old_case_size);
        return;
    }
    if (!s_KindChosen || SameTextNoCase(s_CurrentTypeName, chest->GetLoadInfo().GetVisualBreedName()))
        return;
    s_zura_sprite_list.RemoveAll();
    chest->GetHostList(s_zura_sprite_list, VodaMatch(), 0);
    Area* limbo = g_Oberon.GetArea(cCaseLimbo);
    for (int32_t i = 0; i < s_zura_sprite_list.GetSize(); ++i) {
        ZuraSprite* toy = s_zura_sprite_list[i].Get();
        if (toy == nullptr)
            continue;
        if (limbo != nullptr)
            g_Oberon.MoveZuraToHost(*toy, *limbo, -1);
        else if (g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*toy, -1);
    }
    // Without Limbo nothing is parked; emptying the list keeps the next chest from collecting toys
    // already put in the room.
    if (limbo == nullptr)
        s_zura_sprite_list.RemoveAll();
    s_old_case_size = chest->GetSize();
    chest->SetShouldIBeDeleted(true);
}

// ---- set-up ----

bool Sprite_Case::ReadSpot(XPoint& spot)
{
    // Exactly two 32-bit values must be stored. On failure `spot` is untouched, which lets
    // InitCase fill in the default centre first and ignore the result.
    uint32_t bytes = 0;
    if (!g_DataFile.GetInstDataSize(cSpotKey, bytes, true) || bytes != 2 * sizeof(int32_t))
        return false;
    int32_t value[2] = {};
    if (!g_DataFile.GetInstData(cSpotKey, value, sizeof value, cRegBinary, true))
        return false;
    spot = XPoint(std::clamp(value[0], -cSpotLimit, cSpotLimit), std::clamp(value[1], -cSpotLimit, cSpotLimit));
    return true;
}

void Sprite_Case::InitCase(short)
{
    InitZuraSprite(m_LoadInfo, cCaseChestType);
    SetAdjValue(eAdjColor, 4);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    SetAdjValue(eAdjMass, 100);
    SetAdjValue(eAdjFriction, 70);
    SetAdjValue(eAdjThickness, 20);
    CaseReadSize(m_CaseSize);

    if (GetFilmstrip() == nullptr)
        SetFilmstrip(new Filmstrip(GetLibraryList()));
    load_case_art();
    Filmstrip* strip = GetFilmstrip();
    const char* group = cCaseGroups[m_CaseSize];
    XRect bounds;
    if (CaseStripHas(strip, group)) {
        strip->JumpCut(group);
        bounds = strip->GetBounds(group);
    }
    XPoint centre = DefaultCentre();
    ReadSpot(centre);
    SetDrawRect(CaseCentredOn(bounds, centre));

    g_Oberon.AddZura(*this);
    FixRects(true);
    // The host starts in its open mode and SetSize then corrects it to the chest's state, so
    // SetSize has to follow InitHost. The contents load last, when the draw rectangle that slots
    // are measured from is set.
    InitHost(eOpen_Clicks, false, 0);
    SetSize(m_CaseSize);
    load_contained_sprites();
}

XPoint Sprite_Case::DefaultCentre()
{
    Filmstrip* strip = GetFilmstrip();
    const char* group = cCaseGroups[m_CaseSize];
    XPoint centre = CaseStripHas(strip, group) ? xrect::Centre(strip->GetBounds(group)) : XPoint();
    if (g_ShlGlobals != nullptr) {
        const XRect& shell = g_ShlGlobals->GetShlRect();
        // For a shell right edge of 1024 and a frame centre at x = 150, this gives 150 + 1024 -
        // 600 = 574.
        centre = XPoint(centre.x + shell.right - cCaseHomeMargin, centre.y + shell.bottom - cCaseHomeMargin);
    }
    return centre;
}

ECaseSize Sprite_Case::SetSize(ECaseSize size)
{
    // Any value but open counts as closed. Calling it with the present size is allowed and simply
    // applies the state again, as RunUpdate does. A chest can be grabbed only while closed, and
    // the hooks run after the new state is in place.
    m_CaseSize = size == cCaseOpen ? cCaseOpen : cCaseClosed;
    SetGrabable(m_CaseSize == cCaseClosed);
    SetHostOpen(m_CaseSize == cCaseClosed ? eOpen_Closed : eOpen_Clicks);
    CasePushGroup(GetFilmstrip(), cCaseGroups[m_CaseSize]);
    if (m_CaseSize == cCaseOpen)
        on_case_open();
    else
        on_case_closed();
    UpdateFilmstripAndRect();
    return m_CaseSize;
}

// ---- rectangles ----

void Sprite_Case::FixRects(bool force)
{
    const bool moved = GetMoved();
    // Contents travel by the difference between the present centre and the logged one: a chest
    // going from (200, 300) to (210, 295) takes a toy at (190, 280) to (200, 275). A forced call
    // without a move shifts nothing.
    if (GetHostInit() && moved && GetDrawRectLog().GetSize() > 0) {
        zqvector<ZuraSprite*> contents;
        GetHostList(contents, Match(), 0);
        const XPoint now = GetDrawPoint();
        const XPoint before = xrect::Centre(GetDrawRectLog(0));
        for (int32_t i = 0; i < contents.GetSize(); ++i) {
            const XPoint p = contents[i]->GetDrawPoint();
            contents[i]->SetDrawPoint(XPoint(p.x + now.x - before.x, p.y + now.y - before.y));
        }
    }
    if (moved || force) {
        SetMoved(false);
        const XRect& draw = GetDrawRect();
        const bool open = m_CaseSize == cCaseOpen;
        const int inset = open ? m_OpenInset : m_ClosedInset;
        m_ClickRect = XRect(draw.left + inset, draw.top, draw.right - inset,
                            draw.top + (open ? m_OpenHeight : m_ClosedHeight));
    }
    if (GetInHostArea() != nullptr) {
        const XRect& draw = GetDrawRect();
        SetGrabRect(XRect(draw.left + cCaseGrabSide, draw.top, draw.right - cCaseGrabSide, draw.top + cCaseGrabHeight));
    } else {
        SetGrabRect(XRect());
    }
}

XPoint Sprite_Case::GetInBasketPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y + cCaseBasketDrop);
}

XPoint Sprite_Case::GetCenterLipPoint() const
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y + cCaseLipDrop);
}

// ---- frames ----

void Sprite_Case::RunClicks()
{
    ZuraSprite::RunClicks();
    if (g_ShlGlobals == nullptr || ZuraSprite::s_UserGrab.Get() != nullptr)
        return;
    CShlGlobals& shl = *g_ShlGlobals;
    // Index 0 is the present button state and 1 the one before, so only a fresh press toggles the
    // lid.
    if (!shl.m_leftButtonHistory[0] || shl.m_leftButtonHistory[1])
        return;
    if (!xrect::Inside(shl.m_mouseHistory[0], m_ClickRect))
        return;
    Filmstrip* strip = GetFilmstrip();
    // A press during a running animation is ignored, so opening and closing groups do not pile up
    // in the strip.
    if (strip != nullptr && !strip->GetDone())
        return;
    shl.m_clickCountdown = cCaseClickHold;
    // Marks the press as taken; Sprite_Cabn::RunClicks, for one, opens or shuts nothing while this
    // is set.
    ZuraSprite::s_UserStop = this;
    SetSize(m_CaseSize == cCaseClosed ? cCaseOpen : cCaseClosed);
    // SetSize has already changed m_CaseSize, so the sound is chosen by the new state.
    PlayFoleySound(m_CaseSize == cCaseOpen ? cFoleyOpenLid : cFoleyClose, -1);
}

void Sprite_Case::RunAlways()
{
    ZuraSprite::RunAlways();
    // Counts down to a single repositioning; 0 means none is due, and 1 fires on this call.
    if (m_RepositionCountdown != 0 && --m_RepositionCountdown == 0)
        reposition_all_contained_sprites();
}

void Sprite_Case::RunUpdate()
{
    ZuraSprite::RunUpdate();
    if (g_ShlGlobals != nullptr && g_ShlGlobals->m_frameTick == 1) {
        SetSize(m_CaseSize);
        XPoint spot;
        if (ReadSpot(spot))
            SetDrawPoint(spot);
        else
            SetDrawPoint(DefaultCentre());
        SetPhysicsMode(ePhysicsMode_Floor);
        // Wholly in view and clear of the room's closets in a window of any
        // size (a narrow window puts the default place over the playroom's
        // toy closet; a stored place may be from a larger window).
        g_Oberon.PlaceCaseInView();
    }
    Filmstrip* strip = GetFilmstrip();
    // While held, the grabbed group is queued again each time the strip has played out, so it
    // repeats until the drop.
    if (GetGrabbing() != nullptr && strip != nullptr && strip->GetDone())
        CasePushGroup(strip, cCaseGrabbedGroup);
    UpdateFilmstripAndRect();
}

// ---- grab and drop ----

void Sprite_Case::RunClicksGrabbed(const char* group)
{
    if (Filmstrip* strip = GetFilmstrip()) {
        strip->Reset(true);
        CasePushGroup(strip, group != nullptr ? group : cCaseGrabbedGroup);
    }
    UpdateFilmstripAndRect();
    PlayFoleySound(cFoleyGrabbed, -1);
    PushEventToAllChrz(eEvent_PickedUp, this, GetGrabbing(), nullptr);
}

void Sprite_Case::RunClicksDropped(const char* dropped, const char* resting)
{
    if (Filmstrip* strip = GetFilmstrip()) {
        strip->Reset(false);
        CasePushGroup(strip, dropped != nullptr ? dropped : cCaseDroppedGroup);
        CasePushGroup(strip, resting != nullptr ? resting : cCaseRestingGroup);
    }
    UpdateFilmstripAndRect();
    PlayFoleySound(cFoleyDropped, -1);
    // A speed of 30 counts as thrown, anything slower as put down. The holder is taken from
    // m_PrevGrabbing, as the drop has already happened.
    PushEventToAllChrz(GetSpeed() >= cCaseThrowSpeed ? eEvent_Thrown : eEvent_PutDown, this, m_PrevGrabbing.Get(),
                       nullptr);
}

// Answers 2 when the chest will take the toy, 1 when the two meet but the toy is not taken, and 0
// when they do not meet. A closed chest takes toys only if it was built with m_TakesToysClosed.
EDrop Sprite_Case::GetDropTest(const ZuraSprite& dropped) const
{
    const XRect& draw = GetDrawRect();
    if (xrect::Inside(dropped.GetDrawPoint(), draw) && GetInHostArea() != nullptr) {
        if (!dropped.GetCaseable() || !GetMoreRoom() || (m_CaseSize != cCaseOpen && !m_TakesToysClosed))
            return 1;
        // The answer plays the chest's reaction: the drop test is where the
        // world asks, so the sounds and groups start here.
        auto& self = const_cast<Sprite_Case&>(*this);
        if (get_number_of_empty_slots() > 0) {
            if (m_CaseSize == cCaseClosed) {
                Filmstrip* strip = GetFilmstrip();
                bool swallowed = false;
                for (const char* group : {"Chomp", "Belch"}) {
                    if (!CaseStripHas(strip, group))
                        continue;
                    strip->PushGroup(group, false);
                    if (!swallowed) {
                        self.PlayFoleySound(cFoleySwallow, -1);
                        swallowed = true;
                    }
                }
                CasePushGroup(strip, cCaseRestingGroup);
            }
            return 2;
        }
        self.PlayFoleySound(cFoleyDropped, -1);
        if (g_BannerSprite != nullptr)
            g_BannerSprite->SetBannerToDisplayNow(1);
        return 1;
    }
    const XRect r = dropped.GetDrawRect();
    // Reached when the draw point lies outside or the chest is in no area. Comparisons are strict,
    // so rectangles that only share an edge, one ending at 100 and the other starting there, do
    // not overlap.
    const bool overlap = r.left < draw.right && draw.left < r.right && r.top < draw.bottom && draw.top < r.bottom;
    return overlap ? 1 : 0;
}

void Sprite_Case::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    const ZuraSprite* from = host.GetIsHostZuraSprite() ? dynamic_cast<ZuraSprite*>(&host) : nullptr;
    if (GetGrabbing() != nullptr && from != nullptr && from->GetIsCloset()) {
        if (Filmstrip* strip = GetFilmstrip()) {
            strip->Reset(false);
            CasePushGroup(strip, cCaseGrabbedGroup);
        }
        m_PlayFrameGroups = false;
    }
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}

// ---- slots ----

int Sprite_Case::get_number_of_empty_slots() const
{
    int n = 0;
    for (int i = 0; i < m_SlotCount; ++i)
        n += m_SlotContents[i] == nullptr ? 1 : 0;
    return n;
}

void Sprite_Case::get_empty_slot_list(int& count, int* slots) const
{
    count = 0;
    for (int i = 0; i < m_SlotCount; ++i) {
        if (m_SlotContents[i] == nullptr)
            slots[count++] = i;
    }
}

void Sprite_Case::get_best_empty_slot(const int* slots, int count, XTPoint<int> point, int& best) const
{
    best = -1;
    int64_t bestDistance = 0;
    const XRect& draw = GetDrawRect();
    for (int i = 0; i < count; ++i) {
        const XTPoint<int>& offset = m_SlotOffsets[slots[i]];
        const auto dx = static_cast<double>(static_cast<int64_t>(draw.left) + offset.x - point.x);
        const auto dy = static_cast<double>(static_cast<int64_t>(draw.top) + offset.y - point.y);
        // Distances are cut to whole numbers: 5.2 and 5.9 both count as 5, and the earlier slot in
        // the list wins.
        const auto distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
        if (best == -1 || distance < bestDistance) {
            best = slots[i];
            bestDistance = distance;
        }
    }
}

void Sprite_Case::remove_toy_from_chest(ToySprite* toy)
{
    for (int i = 0; i < m_SlotCount; ++i) {
        if (m_SlotContents[i] == toy && toy != nullptr) {
            m_SlotContents[i] = nullptr;
            return;
        }
    }
}

bool Sprite_Case::SetRects(ZuraSprite& zura, bool)
{
    zqvector<int> slots;
    slots.SetSize(m_SlotCount);
    int count = 0;
    get_empty_slot_list(count, slots.GetData());
    // The slot is chosen by the mouse position, not by where the toy is; with no shell globals it
    // is measured from (0, 0).
    const XPoint mouse = g_ShlGlobals != nullptr ? g_ShlGlobals->m_mouseHistory[0] : XPoint(0, 0);
    int best = -1;
    get_best_empty_slot(slots.GetData(), count, mouse, best);
    auto* toy = dynamic_cast<ToySprite*>(&zura);
    if (best < 0 || toy == nullptr)
        return false;
    m_SlotContents[best] = toy;
    position_sprite_in_case(best, *toy);
    return true;
}

bool Sprite_Case::MoveZuraInside(ZuraSprite& zura, ZuraSprite* dropper)
{
    // Only a toy can take a slot; with no slot empty the toy stays where
    // it is and the caller decides.
    auto* toy = dynamic_cast<ToySprite*>(&zura);
    if (toy == nullptr || get_number_of_empty_slots() == 0)
        return false;
    if (Filmstrip* strip = zura.GetFilmstrip())
        strip->Reset(false);
    // The slot is filled and the toy placed before the host takes it over. The tests above come
    // first, so a toy refused there is left untouched.
    if (!SetRects(zura, true))
        return false;
    if (zura.GetIsVoda())
        toy->on_add_to_toy_chest();
    return Host::MoveZuraInside(zura, dropper);
}

void Sprite_Case::position_sprite_in_case(const int& slot, ToySprite& toy)
{
    if (slot < 0 || slot >= m_SlotCount)
        return;
    const XRect& draw = GetDrawRect();
    XRect size = toy.GetDrawRect();
    Filmstrip* away = toy.get_away_filmstrip();
    // A narrow chest draws toys by their away pictures, so the height used for placing comes from
    // there as well; Draw makes the same choice by the same width.
    if (draw.right - draw.left <= cNarrowWidth && away != nullptr) {
        size = away->GetBounds(cCaseAwayGroup);
        // A narrow chest shows the toy by its away picture: one never shown
        // on a shelf has no current frame yet and would not be drawn.
        if (away->GetCurIndex() < 0 && CaseStripHas(away, cCaseAwayGroup))
            away->SetCurIndex(static_cast<short>(away->GetCommentIndex(cCaseAwayGroup)));
    }
    const int h = size.bottom - size.top;
    const XTPoint<int>& offset = m_SlotOffsets[slot];
    // Sets the toy's centre. At height 20 it lies 10 above the slot line, so the bottom is on the
    // line; at height 100 it lies 10 below, so the top is 40 above the line. Taller toys therefore
    // share a top edge and hang lower, and both formulas give 20 above at height 40.
    const int y = h < cCaseShortToy ? offset.y - h / 2 : h / 2 - cCaseShortToy + offset.y;
    toy.SetDrawRect(CaseCentredOn(toy.GetDrawRect(), XPoint(draw.left + offset.x, draw.top + y)));
}

void Sprite_Case::reposition_all_contained_sprites()
{
    for (int i = 0; i < m_SlotCount; ++i) {
        if (m_SlotContents[i] != nullptr)
            position_sprite_in_case(i, *m_SlotContents[i]);
    }
}

void Sprite_Case::AddZuraExtraCode(ZuraSprite& zura)
{
    // Adds the toy's share to the chest's total; RemZuraExtraCode subtracts it again, so the two
    // have to stay in step.
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ToySprite::AddZuraExtraCode(zura);
}

void Sprite_Case::RemZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    // This is what frees the slot when a toy leaves; without it the slot would count as filled and
    // keep a pointer to the departed toy.
    remove_toy_from_chest(dynamic_cast<ToySprite*>(&zura));
    ToySprite::RemZuraExtraCode(zura);
}

// ---- play ----

void Sprite_Case::SetUsed(ZuraSprite*)
{
    // One time in ten an open chest tosses out a random toy, each speed component from -5 to 5.
    // Open or not, the chest itself gets a nudge of -1 to 1 each way, which may be zero.
    if (m_CaseSize == cCaseOpen && CaseRandom(10) == 0) {
        zqvector<ZuraSprite*> toys;
        GetHostList(toys, VodaMatch(), 0);
        if (toys.GetSize() > 0 && g_Oberon.HasHere()) {
            ZuraSprite* toy = toys[CaseRandom(toys.GetSize())];
            g_Oberon.MoveZuraToHere(*toy, -1);
            const int x = CaseRandom(11) - 5;
            const int y = CaseRandom(11) - 5;
            toy->SetVelocity(XTPoint<int>(x, y));
        }
    }
    const int x = CaseRandom(3) - 1;
    const int y = CaseRandom(3) - 1;
    SetVelocity(XTPoint<int>(x, y));
}

void Sprite_Case::PutStuffInShelf()
{
    ShelveContents(*this);
}

void Sprite_Case::ShelveContents(ZuraSprite& from)
{
    if (!from.GetHostInit())
        return;
    zqvector<XTSmartPtr<ZuraSprite*>> contents;
    // The contents are listed first because each move changes `from`. A sprite the chest refuses
    // goes into the room, and without a room it stays put.
    from.GetHostList(contents, Match(), 0);
    Sprite_Case* chest = g_Case.Get();
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        ZuraSprite* sprite = contents[i].Get();
        if (sprite == nullptr)
            continue;
        if (chest != nullptr && sprite->GetCaseable() && chest->MoveZuraInside(*sprite, &from))
            continue;
        if (g_Oberon.HasHere())
            g_Oberon.MoveZuraToHere(*sprite, -1);
    }
}

void Sprite_Case::CleanUpPlaypen(bool)
{
    if (!g_Oberon.HasHere())
        return;
    Area& here = g_Oberon.GetHere();
    const bool familyRoom = std::strcmp(here.GetAreaName(), cCaseFamilyRoom) == 0;

    zqvector<ZuraSprite*> toys;
    here.GetHostList(toys, VodaMatch(), 0);
    for (int32_t i = 0; i < toys.GetSize(); ++i) {
        ZuraSprite* toy = toys[i];
        if (toy == this || !toy->GetCleanable() || toy->GetRooted() || !toy->GetPhysical())
            continue;
        if (familyRoom && std::strcmp(toy->GetSName(), cCaseRecordPlayer) == 0)
            continue;
        toy->SetShouldIBeDeleted(true);
    }

    zqvector<ZuraSprite*> diapers;
    // This pass goes by the adjective alone, so it also deletes matching sprites that the tests
    // above spared.
    here.GetHostList(diapers, AdjMatch(eAdjVoda, eTest_Equal, cCaseDiaperVoda), 0);
    for (int32_t i = 0; i < diapers.GetSize(); ++i) {
        if (diapers[i] != this)
            diapers[i]->SetShouldIBeDeleted(true);
    }

    zqvector<ZuraSprite*> all;
    here.GetHostList(all, Match(), 0);
    for (int32_t i = 0; i < all.GetSize(); ++i) {
        if (!all[i]->get_is_container())
            continue;
        auto* container = dynamic_cast<SpriteContainer*>(all[i]);
        if (container != nullptr && container->get_is_closet())
            container->SetDirty(true);
    }
}

// ---- drawing ----

void Sprite_Case::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // The layers go from back to front: the chest body, the toys, the front panel over them, then
    // the hook. A closed chest skips the toys, so they are not seen.
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    if (m_CaseSize != cCaseOpen) {
        on_draw_case_closed(clip, spriteRect, port, pass);
        return;
    }
    const XRect& draw = GetDrawRect();
    const bool narrow = draw.right - draw.left <= cNarrowWidth;
    for (int i = 0; i < m_SlotCount; ++i) {
        ToySprite* toy = m_SlotContents[i];
        if (toy == nullptr)
            continue;
        if (narrow && toy->get_away_filmstrip() != nullptr)
            toy->DrawAwayFrameTo(port);
        else
            toy->DrawStacked(port, eStackDraw_Normal);
    }
    Filmstrip* strip = GetFilmstrip();
    if (port != nullptr && CaseStripHas(strip, cCaseFrontGroup)) {
        const XRect front = strip->GetBounds(cCaseFrontGroup);
        const int w = front.right - front.left;
        const int h = front.bottom - front.top;
        const XRect at(draw.right - w, draw.bottom - h, draw.right, draw.bottom);
        strip->DrawFilmstripImage(cCaseFrontGroup, port, &at, clip != nullptr ? clip : &at,
                                  cTransparentIndex, false);
    }
    on_draw_case_open(clip, spriteRect, port, pass);
}

// Empty, so a chest adds nothing to its closed look unless a derived kind supplies its own.
void Sprite_Case::on_draw_case_closed(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}

void Sprite_Case::on_draw_case_open(const XRect*, const XRect*, XDrawPort*, EStackDraw) {}
