/*
 * Builds the nursery's decorations on entry, lays out its toys and seats, and takes the
 * decorations down on leaving. InitTempZura makes the shelf, mobile, crib and windows and sets
 * m_Entered; KillTempZura deletes them and clears it, and the destructor calls KillTempZura only
 * while the flag is still set. The shelf is held twice, by m_Closet and by the global
 * g_nursery_book_shelf, so the room can tell whether the global is still its own. The mobile
 * handles its own clicks, queuing film groups that RunUpdate then plays.
 */
#include "World/Area_Nursery.h"

#include <iterator>

#include "Foundation/CShlGlobals.h"
#include "Foundation/LoadInfo.h"
#include "Graphics/Filmstrip.h"
#include "Objects/CursorSprite.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "World/BuiltInRooms.h"
#include "World/Ledge.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/RoomClosets.h"
#include "World/RoomModuleEntries.h"
#include "World/Sprite_Case.h"
#include "World/Sprite_Crib.h"
#include "World/Sprite_Window.h"

namespace {

constexpr builtinrooms::FillToy cNurseryFill[] = {
    {"Wallglow", 639, 68}, {"Bouncestar", 198, 271}, {"Lactobot", 249, 233}, {"Intercom", 465, 271}};
constexpr builtinrooms::FillToy cNurserySmallFill[] = {{"Flopsel", 491, 419}, {"Rattle", 370, 429}};
constexpr builtinrooms::FillToy cNurseryLargeFill[] = {
    {"Panda Bear", 425, 545}, {"Flopsel", 870, 492}, {"Rattle", 761, 570}};

constexpr XRect cNurseryLedges[] = {XRect(158, 251, 359, 271), XRect(360, 259, 525, 279)};

struct NurserySeat {
    XRect bounds;
    XPoint point;
    int first;
    int second;
    int goal;
};
// The bounds overlap sideways while the points stay apart: x 750 lies in the first two entries, x
// 850 in the first and third.
constexpr NurserySeat cNurserySeats[] = {
    {XRect(715, 0, 880, 250), XPoint(785, 285), 2, 20, 15},
    {XRect(595, 0, 790, 250), XPoint(675, 285), -7, 20, 15},
    {XRect(785, 0, 980, 250), XPoint(900, 285), 7, 20, 15},
};

constexpr int cNurseryNoButtons[4] = {0, 0, 0, 0};
constexpr char cMobileArtFolder[] = "\\Art\\Sprites\\Area\\";
constexpr const char* cMobileSpin[] = {"Spin", "Spin", "Normal"};
constexpr size_t cMobilePathSize = 512;

// The object stands in the toy chest, directly or deeper.
bool InNurseryChest(const ZuraSprite& zura)
{
    // Climbs from host to host, so an object inside something that is itself in the chest also
    // counts. Without a chest no holder can match and the answer is false.
    for (ZuraSprite* holder = zura.GetInHostZura(); holder != nullptr; holder = holder->GetInHostZura()) {
        if (holder == static_cast<ZuraSprite*>(g_Case.Get()))
            return true;
    }
    return false;
}

} // namespace

// ---- Nursery_Mobile ----

Nursery_Mobile::Nursery_Mobile(const char* restingGroup)
    : Sprite_Dumb_Zura(restingGroup)
{
}

Nursery_Mobile::~Nursery_Mobile() = default;

void Nursery_Mobile::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    Sprite_Dumb_Zura::Draw(clip, spriteRect, port, pass);
}

// The strip is chosen in two steps: the film is loaded from the joined path, then cut to the group
// called m_Name. If that group is missing, the strip is not cut and the draw rectangle comes from
// group 0. If the path cannot be joined there is no strip, yet the mobile is still added to
// g_Oberon.
void Nursery_Mobile::Init(int16_t sessionID, const XLibraryList* list, const char* filmName)
{
    InitZuraSprite(LoadInfo(sessionID, m_Name), roomart::cRoomArtType);
    SetAddY(cMobileAddY);
    SetZNow(true);
    char path[cMobilePathSize];
    const bool named = roomart::JoinName(path, sizeof path, cMobileArtFolder, filmName);
    roomart::TakeLibraryCopy(*this, list);
    // The strip held so far is freed here, before its pointer is replaced.
    delete GetFilmstrip();
    SetFilmstrip(named ? roomart::LoadStrip(GetLibraryList(), path) : nullptr);
    if (Filmstrip* strip = GetFilmstrip()) {
        const int group = strip->GetCommentIndex(m_Name);
        if (group >= 0)
            strip->JumpCut(group);
        SetDrawRect(strip->GetBounds(group >= 0 ? group : 0));
    }
    g_Oberon.AddZura(*this);
}

void Nursery_Mobile::RunClicks()
{
    if (g_ShlGlobals != nullptr && GetGrabbing() == nullptr && GetUserGrab() == nullptr &&
        GetUserStop() == nullptr && dynamic_cast<Area*>(GetInHost()) != nullptr) {
        const CShlGlobals& shl = *g_ShlGlobals;
        // True only in the frame the button goes down, so holding it does not start spin after
        // spin.
        const bool newPress = shl.m_leftButtonHistory[0] && !shl.m_leftButtonHistory[1];
        XRect spinArea = GetDrawRect();
        // With a draw rectangle starting at y 50, the clickable part starts at y 70.
        spinArea.top += cTopStrip;
        if (newPress && roomart::Inside(shl.m_mouseHistory[0], spinArea)) {
            // Claimed before the spin is tried, so a click on a mobile that is still turning is
            // used up as well.
            SetUserStop(this);
            on_mobile_clicked();
        }
    }
    Sprite_Dumb_Zura::RunClicks();
}

void Nursery_Mobile::RunUpdate()
{
    UpdateFilmstripAndRect();
}

void Nursery_Mobile::on_mobile_clicked()
{
    Filmstrip* strip = GetFilmstrip();
    // A spin still under way ends the call here, so neither groups nor sound pile up under fast
    // clicking.
    if (strip == nullptr || !strip->GetDone())
        return;
    // Groups are queued in order, and "Normal" comes last so that the mobile ends on its resting
    // group. A group the film lacks is skipped.
    for (const char* group : cMobileSpin) {
        const int index = strip->GetCommentIndex(group);
        if (index >= 0)
            strip->PushGroup(index, false);
    }
    if (g_CursorSprite != nullptr)
        g_CursorSprite->PlayFoleySound(cSpinFoley, -1);
}

// ---- Area_Nursery ----

const int Area_Nursery::s_shelf_left[] = {17, 62, 107, 152, 207, 252, 307};
// The four arrays are read by cell index: cell 0 is (17, 13, 62, 88), and each further cell sits 2
// pixels lower.
const int Area_Nursery::s_shelf_top[] = {13, 15, 17, 19, 21, 23, 25};
// Each right edge is the next cell's left edge, so the cells touch without overlapping; cells 3
// and 5 are 55 wide, the others 45.
const int Area_Nursery::s_shelf_right[] = {62, 107, 152, 207, 252, 307, 352};
const int Area_Nursery::s_shelf_bottom[] = {88, 90, 92, 94, 96, 98, 100};

Area_Nursery::Area_Nursery()
{
    g_nursery_book_shelf = nullptr;
}

Area_Nursery::~Area_Nursery()
{
    if (m_Entered)
        KillTempZura();
}

void Area_Nursery::RunUpdate()
{
    DownloadArea::RunUpdate();
}

// The first four toys go out at either size, then one of the two sets follows, giving six toys in
// a small shell and seven otherwise.
void Area_Nursery::RealFillOnce()
{
    builtinrooms::FillToys(*this, cNurseryFill, int(std::size(cNurseryFill)));
    if (builtinrooms::SmallShell())
        builtinrooms::FillToys(*this, cNurserySmallFill, int(std::size(cNurserySmallFill)));
    else
        builtinrooms::FillToys(*this, cNurseryLargeFill, int(std::size(cNurseryLargeFill)));
}

void Area_Nursery::correct_prop_offsets()
{
    if (g_nursery_book_shelf != nullptr)
        g_nursery_book_shelf->FixRects(true);
    builtinrooms::ShiftByPlayOffset(m_Mobile.Get());
    builtinrooms::ShiftByPlayOffset(m_RightWindow.Get());
    builtinrooms::ShiftByPlayOffset(m_LeftWindow.Get());
}

// Regions are built up from rectangles, which may be shared: the strip (548, 0, 992, 138) goes
// into both 3 and 10.
void Area_Nursery::SetAdjRegion()
{
    m_AdjRegions[3].RealAppend(XRect(548, 0, 992, 138));
    m_AdjRegions[10].RealAppend(XRect(548, 0, 992, 138));
    m_AdjRegions[10].RealAppend(XRect(134, 0, 533, 240));
    m_AdjRegions[10].RealAppend(XRect(0, 0, 102, 311));
    m_AdjRegions[11].RealAppend(XRect(16, 484, 1003, 753));
    m_AdjRegions[11].RealAppend(XRect(85, 404, 528, 463));
}

void Area_Nursery::RealInitArea()
{
    DownloadArea::RealInitArea();
    for (const XRect& bounds : cNurseryLedges)
        AddLedge(new Ledge(bounds, true, false));
    for (const NurserySeat& seat : cNurserySeats) {
        Ledge* table = AddTableCouch(new Ledge(seat.bounds, false, true));
        table->SetSeatValues(seat.point, seat.first, seat.second, seat.goal);
    }
}

void Area_Nursery::RealExitArea()
{
    // The flag is cleared first and set again only by an intercom found outside the chest: one in
    // the chest and one on the floor give true, one in the chest alone gives false. The search
    // recurses into containers, which is why chest contents must be filtered out.
    if (auto* hand = dynamic_cast<CursorSprite*>(g_CursorSprite)) {
        hand->m_IntercomInNursery = false;
        zqvector<ZuraSprite*> intercoms;
        GetHostList(intercoms, AdjMatch(eAdjVoda, eTest_Equal, cIntercomVoda), cHostRecurse);
        for (int32_t i = 0; i < intercoms.GetSize(); ++i) {
            if (!InNurseryChest(*intercoms[i]))
                hand->m_IntercomInNursery = true;
        }
    }
    DownloadArea::RealExitArea();
}

void Area_Nursery::InitTempZura()
{
    m_Entered = true;
    XLibraryList* list = GetLibraryList();

    // Both pointers must be set before SetUpCloset, which is handed the shelf through the global.
    m_Closet = g_nursery_book_shelf =
        new SpriteNurseryBookShelf(s_shelf_left, s_shelf_top, s_shelf_right, s_shelf_bottom);
    builtinrooms::SetUpCloset(*this, *g_nursery_book_shelf, list, cNurseryNoButtons, cNurseryNoButtons);

    auto* mobile = new Nursery_Mobile("Normal");
    m_Mobile = mobile;
    mobile->Init(GetNewSessionID(1000), list, cMobileFilm);
    mobile->XSoundInit(cCribSounds);
    g_Oberon.MoveZuraToHere(*mobile, -1);

    auto* crib = new Sprite_Crib;
    m_Crib = crib;
    SetFixtureSprite(crib);
    crib->InitCrib(list);
    crib->XSoundInit(cCribSounds);
    g_Oberon.MoveZuraToHere(*crib, -1);
    // Made at its place in the art, in front of its back painted in the
    // picture: in a room shown shifted it moves with the picture.
    crib->MoveWithTheView(roomart::NegatedClipOffset());

    m_RightWindow = builtinrooms::MakeWindow("R_Wind", false, list, cRightFilm, cWindowSounds);
    m_LeftWindow = builtinrooms::MakeWindow("L_Wind", false, list, cLeftFilm, cWindowSounds);
}

void Area_Nursery::KillTempZura()
{
    m_Entered = false;
    // Cleared only if it still points at this room's shelf, and before the delete, so the global
    // is not left pointing at a freed shelf and another room's shelf stays registered.
    if (g_nursery_book_shelf == m_Closet.Get())
        g_nursery_book_shelf = nullptr;
    delete m_Closet.Get();
    delete m_Mobile.Get();
    delete m_Crib.Get();
    delete m_RightWindow.Get();
    delete m_LeftWindow.Get();
}

#ifdef CUBBIT_ROOM_MODULE
// Expanded only when CUBBIT_ROOM_MODULE is defined, so the program's own copy of the class adds no
// module entries.
CUBBIT_ROOM_MODULE_ENTRIES(Area_Nursery)
#endif
