/*
 * Runs a feeding chair that is both a toy and a host for other sprites. GetDropTest judges a drop,
 * MoveZuraInside records the baby as occupant or a toy on one tray spot, and RemZuraExtraCode
 * clears that record when the sprite leaves. FixRects lays out the seat rectangle that GetDropTest
 * reads and the tray points that PositionToysOnTray reads. SetUsed starts the banging through
 * m_bangFrame, which PositionToysOnTray reads to rattle the toys and DrawExtraHackedStacked
 * advances, so the banging moves on only in the tray's drawing pass.
 */
#include "Items/Sprite_Perchlet_X1.h"

#include "Items/ItemHostHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Foundation/FuzloMath.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Objects/Match.h"
#include "Objects/ToyModuleEntries.h"
#include "World/Area.h"
#include "World/RoomArt.h"
#include "World/SpriteContainer.h"

namespace {

constexpr char cResting[] = "RestingA";
constexpr char cRestingRev[] = "RestingARev";
constexpr char cGrabbed[] = "GrabbedA";
constexpr char cDropped[] = "DroppedA";
constexpr char cTakeOut[] = "TakeOutA";
constexpr char cBanging[] = "Banging";
constexpr char cBangingRev[] = "BangingRev";
// The tray is drawn this far below the chair, and further right reversed.
constexpr int cTrayDown = 47;
constexpr int cTrayRightReversed = 7;
// The seat point lies this far above the draw point.
constexpr int cSitRise = 50;
// Sound list: three drop sounds, four pick-up sounds, six tray sounds.
constexpr int cFirstPickUp = 3;
constexpr int cFirstTray = 7;

void PushIfAny(Filmstrip& strip, const char* group)
{
    const short index = strip.GetCommentIndex(group);
    if (index >= 0)
        strip.PushGroup(index, false);
}

void SetFigureTray(ZuraSprite& baby, XSprite* chair)
{
    // Both ball states are set, so that neither the current nor the next one is left without the
    // tray.
    for (BallState* state : {&baby.GetCurBallState(), &baby.GetNextBallState()}) {
        if (chair != nullptr) {
            state->m_ExtraSprite = chair;
            state->m_ExtraSpriteBall = Sprite_Perchlet_X1::cTrayBall;
        } else {
            state->m_ExtraSprite = nullptr;
        }
    }
}

void ClearFigureTrayOf(ZuraSprite& baby, const XSprite* chair)
{
    for (BallState* state : {&baby.GetCurBallState(), &baby.GetNextBallState()})
        if (state->m_ExtraSprite.Get() == chair)
            state->m_ExtraSprite = nullptr;
}

} // namespace

Sprite_Perchlet_X1::Sprite_Perchlet_X1()
{
    m_Saveable = false;
    m_Cleanable = false;
}

Sprite_Perchlet_X1::~Sprite_Perchlet_X1()
{
    // The baby's ball states refer to this chair, so they are cleared first, while m_occupant
    // still leads to them.
    if (ZuraSprite* baby = m_occupant.Get())
        ClearFigureTrayOf(*baby, this);
    delete m_trayStrip;
    m_trayStrip = nullptr;
    m_first = nullptr;
    m_second = nullptr;
    m_third = nullptr;
    m_occupant = nullptr;
}

// ---- initialisation ----

void Sprite_Perchlet_X1::InitToyResources()
{
    char tag[cNameSize];
    GetResourceTag(tag, sizeof tag);
    char strip[cPathSize];
    char away[cPathSize];
    char sounds[cPathSize];
    char banners[cPathSize];
    if (!MakeResourcePaths(tag, strip, away, sounds, banners))
        return;
    char path[cPathSize];
    int n = std::snprintf(path, sizeof path, m_reversed ? "%s%s\\%s_Rev.flm" : "%s%s\\%s.flm", cArtFolder, tag, tag);
    // snprintf returns the length the full path needs, so a value at or above the buffer size
    // means a cut path. Such a path is not tried, and the strip already set stays.
    if (n > 0 && n < static_cast<int>(sizeof path)) {
        if (Filmstrip* main = itemhost::LoadStripAtStart(GetLibraryList(), path)) {
            delete GetFilmstrip();
            SetFilmstrip(main);
            const short resting = main->GetCommentIndex(cResting);
            if (resting >= 0) {
                main->SetCurIndex(resting);
                main->SetCurrentGroup(cResting);
            }
        }
    }
    // Both orientations share one tray strip, in which the reversed chair uses groups of its own;
    // the chair's body has a separate strip file for each orientation.
    n = std::snprintf(path, sizeof path, "%s%s\\%s", cArtFolder, tag, cTrayStripName);
    if (n > 0 && n < static_cast<int>(sizeof path)) {
        if (Filmstrip* tray = itemhost::LoadStripAtStart(GetLibraryList(), path)) {
            delete m_trayStrip;
            m_trayStrip = tray;
            const short still = tray->GetCommentIndex(m_reversed ? cRestingRev : cResting);
            if (still >= 0)
                tray->SetCurIndex(still);
        }
    }
    XSoundInit(sounds);
    GetBannerDataFromFile(banners, GetBEvent());
}

void Sprite_Perchlet_X1::InitToyExtraCode(bool fresh, Host*)
{
    m_Bumpable = false;
    m_Bumpuseable = false;
    m_Dodgeable = true;
    m_first = nullptr;
    m_second = nullptr;
    m_third = nullptr;
    m_occupant = nullptr;
    m_bangFrame = -1;
    // Only a fresh chair rolls its adjectives; the links and the banging state above are reset on
    // each call. A roll adds a remainder to a base, so the mass is 70 plus 0 to 10.
    if (fresh) {
        SetAdjValue(eAdjVoda, cItemType);
        SetAdjValue(eAdjColor, 0);
        SetAdjValue(eAdjFlavor, 8);
        SetAdjValue(eAdjSize, 100);
        SetAdjValue(eAdjMass, 70 + RandomDraw() % 11);
        SetAdjValue(eAdjFriction, 70 + RandomDraw() % 5);
        SetAdjValue(eAdjChew, 60 + RandomDraw() % 11);
        SetAdjValue(eAdjSoft, 15 + RandomDraw() % 11);
        SetAdjValue(eAdjFuzzy, 20 + RandomDraw() % 11);
        SetAdjValue(eAdjBounce, 5 + RandomDraw() % 11);
    }
    for (XTPoint<int>& jiggle : m_trayJiggle)
        jiggle = XTPoint<int>(0, 0);
}

void Sprite_Perchlet_X1::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
}

// ---- queries ----

bool Sprite_Perchlet_X1::IsChairEmpty()
{
    return m_occupant.Get() == nullptr && m_first.Get() == nullptr && m_second.Get() == nullptr &&
           m_third.Get() == nullptr;
}

XPoint Sprite_Perchlet_X1::GetSitAlignPoint()
{
    const XPoint p = GetDrawPoint();
    return XPoint(p.x, p.y - cSitRise);
}

XRect Sprite_Perchlet_X1::SeatRectFor(const XRect& draw, bool reversed)
{
    // For a draw rectangle with left 200 and top 100, the normal seat starts at x 170 and the
    // reversed one at x 230; both run from y 120 to y 180.
    return XRect(reversed ? draw.left + 30 : draw.left - 30, draw.top + 20, draw.right, draw.top + 80);
}

XTPoint<int> Sprite_Perchlet_X1::TrayPointFor(const XRect& draw, bool reversed, int spot)
{
    // The tray slopes down to the right in the normal chair, to the left in
    // the reversed one.
    static constexpr int normal[cTraySpots][2] = {{30, 60}, {70, 65}, {105, 70}};
    static constexpr int mirrored[cTraySpots][2] = {{50, 70}, {90, 65}, {130, 60}};
    const int(&row)[2] = reversed ? mirrored[spot] : normal[spot];
    // With left 200 and top 100, spot 1 is at (270, 165) in the normal chair and at (290, 165) in
    // the reversed one.
    return XTPoint<int>(draw.left + row[0], draw.top + row[1]);
}

int Sprite_Perchlet_X1::NearestTraySpot(const XPoint& point) const
{
    // From the chair's rectangle as it is now: the cached spots are only
    // laid out on the next pass of FixRects, so an item put on the tray
    // before that (or after the chair moved) would all land on spot 0.
    const XRect& draw = GetDrawRect();
    const int d0 = itemhost::RoundedDistance(point, TrayPointFor(draw, m_reversed, 0));
    const int d1 = itemhost::RoundedDistance(point, TrayPointFor(draw, m_reversed, 1));
    const int d2 = itemhost::RoundedDistance(point, TrayPointFor(draw, m_reversed, 2));
    // The outer spots are compared first, then the better one with the middle. Distances of 30, 11
    // and 46 leave spot 0 ahead of spot 2, then spot 1 ahead of spot 0, so the result is 1.
    if (d0 < d2)
        return d1 <= d0 ? 1 : 0;
    return d2 < d1 ? 2 : 1;
}

EDrop Sprite_Perchlet_X1::GetDropTest(const ZuraSprite& dropped) const
{
    if (!SpriteContainer::PointInRect(m_seatRect, dropped.GetDrawPoint()))
        return 0;
    if (GetInHostArea() == nullptr)
        return 0;
    // One baby at a time: another lands where it is let go.
    const ZuraSprite* occupant = m_occupant.Get();
    if (dropped.GetIsBaby() && occupant != nullptr && occupant != &dropped)
        return 1;
    // GetMoreRoom is constantly true here, so a taken tray spot does not change this answer;
    // MoveZuraInside is what refuses it.
    return dropped.GetBaskable() && GetMoreRoom() ? 2 : 1;
}

// ---- contents ----

bool Sprite_Perchlet_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    if (zura.GetIsBaby()) {
        if (m_occupant.Get() != nullptr && m_occupant.Get() != &zura)
            return false;
        m_occupant = &zura;
        SetFigureTray(zura, this);
    } else {
        const int spot = NearestTraySpot(zura.GetDrawPoint());
        XTSmartPtr<ZuraSprite*>& place = TraySpot(spot);
        if (place.Get() != nullptr && place.Get() != &zura)
            return false;
        place = &zura;
    }
    SetRects(zura, true);
    return Host::MoveZuraInside(zura, from);
}

void Sprite_Perchlet_X1::AddZuraExtraCode(ZuraSprite& zura)
{
    // The chair's count includes the counts of its contents. RemZuraExtraCode subtracts in the
    // same way, so a content's count has to be the same on leaving as on entering, or the chair's
    // total would be left off.
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(zura);
}

void Sprite_Perchlet_X1::RemZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    if (m_occupant.Get() == &zura) {
        ClearFigureTrayOf(zura, this);
        m_occupant = nullptr;
    }
    for (int spot = 0; spot < cTraySpots; ++spot)
        if (TraySpot(spot).Get() == &zura)
            TraySpot(spot) = nullptr;
    ZuraSprite::RemZuraExtraCode(zura);
}

// ---- geometry ----

void Sprite_Perchlet_X1::FixRects(bool force)
{
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    itemhost::CarryContents(*this, contents);
    const XRect& d = GetDrawRect();
    if (GetMoved() || force) {
        force = true;
        SetMoved(false);
        m_seatRect = SeatRectFor(d, m_reversed);
        for (int spot = 0; spot < cTraySpots; ++spot)
            m_trayPoint[spot] = TrayPointFor(d, m_reversed, spot);
    }
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        if (contents[i]->GetIsVoda())
            SetRects(*contents[i], force);
        SetDirty(contents[i]->GetDrawRect(), false);
        SetDirty(contents[i]->GetDrawDirt(), false);
    }
    // The grab area ends as far below the seat's top as the chair's top is above it. With a top of
    // 100 the seat starts at 120, so the area runs from 100 to 140. Outside an area the rectangle
    // is empty.
    if (GetInHostArea() != nullptr)
        SetGrabRect(XRect(d.left, d.top, d.right, m_seatRect.top + (m_seatRect.top - d.top)));
    else
        SetGrabRect(XRect(0, 0, 0, 0));
}

void Sprite_Perchlet_X1::PositionToysOnTray()
{
    for (int spot = 0; spot < cTraySpots; ++spot) {
        ZuraSprite* toy = TraySpot(spot).Get();
        if (toy == nullptr)
            continue;
        const XRect& r = toy->GetDrawRect();
        const XTPoint<int>& p = m_trayPoint[spot];
        XTPoint<int>& j = m_trayJiggle[spot];
        if (m_bangFrame < 0) {
            j = XTPoint<int>(0, 0);
        } else if (percentChance(50)) {
            // Each axis walks one pixel either way and is held within 3: at x 3 a step up stays at
            // 3 and a step down gives 2. About half the passes leave a toy's offset as it was,
            // which makes the rattle uneven.
            j.x = percentChance(50) ? std::min(j.x + 1, cJiggleLimit) : std::max(j.x - 1, -cJiggleLimit);
            j.y = percentChance(50) ? std::min(j.y + 1, cJiggleLimit) : std::max(j.y - 1, -cJiggleLimit);
        }
        // A spot at (270, 165), a toy 40 high and a jiggle of (1, -2) give the draw point (271,
        // 143).
        toy->SetDrawPoint(XPoint(p.x + j.x, p.y - (r.bottom - r.top) / 2 + j.y));
    }
}

// ---- per frame ----

void Sprite_Perchlet_X1::RunUpdate()
{
    if (GetSpeed() > cMaxSpeed)
        SetSpeed(cMaxSpeed);
    ZuraSprite::RunUpdate();
    Filmstrip* strip = GetFilmstrip();
    if (GetGrabbing() != nullptr && strip != nullptr && strip->GetDone())
        PushIfAny(*strip, IsChairEmpty() ? cGrabbed : cResting);
    PositionToysOnTray();
    UpdateFilmstripAndRect();
}

void Sprite_Perchlet_X1::RunClicksGrabbed(const char*)
{
    // A chair with contents has to keep RestingA: DrawExtraHackedStacked draws no tray in another
    // group, so the toys would be left without one under them.
    ToySprite::RunClicksGrabbed(IsChairEmpty() ? cGrabbed : cResting);
}

void Sprite_Perchlet_X1::RunClicksDropped(const char*, const char*)
{
    ToySprite::RunClicksDropped(IsChairEmpty() ? cDropped : cResting, cResting);
}

void Sprite_Perchlet_X1::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    const ZuraSprite* from = host.GetIsHostZuraSprite() ? dynamic_cast<ZuraSprite*>(&host) : nullptr;
    if (GetGrabbing() != nullptr && from != nullptr && from->GetIsCloset()) {
        if (Filmstrip* strip = GetFilmstrip()) {
            strip->Reset(false);
            PushIfAny(*strip, cTakeOut);
            PushIfAny(*strip, cGrabbed);
        }
        m_PlayFrameGroups = false;
    }
    ToySprite::RemInHostExtraCode(host, grabbed, resting);
}

void Sprite_Perchlet_X1::SetUsed(ZuraSprite*)
{
    m_bangFrame = 0;
    for (int spot = 0; spot < cTraySpots; ++spot)
        if (ZuraSprite* toy = TraySpot(spot).Get(); toy != nullptr && percentChance(75))
            toy->SetUsed(nullptr);
    PlayFoleySound(5, -1);
}

// A remainder is added to the first index of its range: pick-ups use 3 to 6, drops 0 to 2 and the
// tray 7 to 12. The flavour matters only for the kinds passed on to the base.
void Sprite_Perchlet_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    switch (kind) {
    case 0:
        PlaySoundIndex(cFirstPickUp + RandomDraw() % 4, false, 100, 0, 0);
        return;
    case 1:
        PlaySoundIndex(RandomDraw() % 3, false, 100, 0, 0);
        return;
    case 5:
        PlaySoundIndex(cFirstTray + RandomDraw() % 6, false, 100, 0, 0);
        return;
    default:
        ZuraSprite::PlayFoleySound(kind, flavor);
    }
}

// ---- drawing ----

int Sprite_Perchlet_X1::TrayFrame(const char* label, int offset) const
{
    if (m_trayStrip == nullptr)
        return -1;
    const short base = m_trayStrip->GetCommentIndex(label);
    if (base < 0)
        return -1;
    // A label counts as at least one frame. With a label at 20 that has 8 frames, offset 3 gives
    // 23 and offset 11 is held at 27.
    const int count = std::max(m_trayStrip->GetCommentCount(base), 1);
    return base + std::min(offset, count - 1);
}

void Sprite_Perchlet_X1::DrawExtraHackedStacked(XDrawPort* port)
{
    Filmstrip* strip = GetFilmstrip();
    // The tray is left out while its strip is missing or not done, or while the chair plays a
    // group other than RestingA. m_bangFrame stands still then too, because it is advanced further
    // down.
    if (strip == nullptr || m_trayStrip == nullptr || !m_trayStrip->GetDone())
        return;
    char group[256];
    strip->GetCurrentGroup(group);
    const short resting = strip->GetCommentIndex(cResting);
    if (resting < 0 || strip->GetCommentIndex(group) != resting)
        return;

    XRect at = GetDrawRect();
    at.top += cTrayDown;
    at.bottom += cTrayDown;
    if (m_reversed) {
        at.left += cTrayRightReversed;
        at.right += cTrayRightReversed;
    }
    int frame = -1;
    int base = -1;
    if (m_bangFrame >= 0) {
        const char* label = m_reversed ? cBangingRev : cBanging;
        frame = TrayFrame(label, m_bangFrame);
        base = TrayFrame(label, 0);
        // Offsets 0 to 11 are used, then -1 ends the banging. The step is taken ahead of the check
        // on frame and port, so a missing label cannot leave the banging stuck.
        if (++m_bangFrame >= cBangFrames)
            m_bangFrame = -1;
    } else {
        frame = base = TrayFrame(m_reversed ? cRestingRev : cResting, 0);
    }
    if (frame < 0 || port == nullptr)
        return;
    const XRect fb = m_trayStrip->GetBounds(frame);
    const XRect bb = m_trayStrip->GetBounds(base);
    // The image is shifted by its growth over the label's first frame: 106 by 43 against 100 by 40
    // moves it 6 left and 3 up. At rest both frames are the same, so nothing shifts.
    const int dx = (fb.right - fb.left) - (bb.right - bb.left);
    const int dy = (fb.bottom - fb.top) - (bb.bottom - bb.top);
    at.left -= dx;
    at.right -= dx;
    at.top -= dy;
    at.bottom -= dy;
    m_trayStrip->DrawFilmstripImage(frame, port, &at, &at, cFilmstripTransparentIndex, false);
}

void Sprite_Perchlet_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    bool babyDrawn = false;
    // Babies come first, because the seated baby's figure draws the tray itself. The chair draws
    // it only when no baby was drawn; doing both could also advance m_bangFrame twice in one pass.
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        if (contents[i]->GetIsBaby()) {
            contents[i]->DrawStacked(port, eStackDraw_Normal);
            babyDrawn = true;
        }
    }
    if (!babyDrawn)
        DrawExtraHackedStacked(port);
    // The other contents come last, so that they lie over the tray.
    for (int32_t i = 0; i < contents.GetSize(); ++i)
        if (!contents[i]->GetIsBaby())
            contents[i]->DrawStacked(port, eStackDraw_Normal);
}

CUBBIT_ITEM_ENTRIES(Sprite_Perchlet_X1)
