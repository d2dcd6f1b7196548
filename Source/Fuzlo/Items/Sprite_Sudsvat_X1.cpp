/*
 * Runs a tub whose state hangs on three slots: the bather and a left and a right floating toy.
 * MoveZuraInside fills them and RemZuraExtraCode clears them, while RunUpdate bobs the toys, rolls
 * for bubbles and counts the bather's frames, and RunAlways starts new drips. One slosh runs at a
 * time: StartSlosh sets m_sloshFrame to 0, Draw advances it, and RunUpdate reads it for its bubble
 * odds. FixRects must run before the drop rectangle and the float points can be used.
 */
#include "Items/Sprite_Sudsvat_X1.h"

#include "Items/ItemHostHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Baby/BabySprite.h"
#include "Foundation/FuzloMath.h"
#include "Foundation/PathUtil.h"
#include "Graphics/Filmstrip.h"
#include "Graphics/XDrawPort.h"
#include "Items/Sprite_Big_Drip.h"
#include "Objects/Match.h"
#include "Objects/SessionID.h"
#include "Objects/ToyModuleEntries.h"
#include "World/Area.h"
#include "World/Oberon.h"
#include "World/RoomArt.h"
#include "World/Sprite_Bubble.h"
#include "World/SpriteContainer.h"

namespace {

constexpr char cBackGroup[] = "Back";
constexpr int16_t cFirstSessionID = 1000;
// The float points lie 65 in from the sides and 30 below the top; the drop
// rectangle reaches 10 above the tub and ends 30 above its bottom.
constexpr int cFloatInset = 65;
constexpr int cFloatDown = 30;
constexpr int cDropRaise = 10;
constexpr int cDropFloor = 30;
// The front layer is drawn this far below the tub.
constexpr int cFrontDrop = 15;

const char* SloshGroup(int size)
{
    if (size == Sprite_Sudsvat_X1::cSloshInMid)
        return "SloshInMid";
    if (size == Sprite_Sudsvat_X1::cSloshBig)
        return "SloshBig";
    return "SloshSmall";
}

// A strip of the path over the list, at frame 0; null when it does not load.
Filmstrip* LoadTubStrip(const XLibraryList* list, const char* tag, const char* suffix)
{
    char path[ToySprite::cPathSize];
    const int n = std::snprintf(path, sizeof path, "%s%s\\%s%s.flm", ToySprite::cArtFolder, tag, tag, suffix);
    // snprintf returns the length it wanted to write, so a result at or above the buffer size
    // means a cut-off path, which is refused instead of loaded.
    if (n <= 0 || n >= static_cast<int>(sizeof path))
        return nullptr;
    return itemhost::LoadStripAtStart(list, path);
}

} // namespace

Sprite_Sudsvat_X1::Sprite_Sudsvat_X1()
{
    m_Saveable = false;
}

Sprite_Sudsvat_X1::~Sprite_Sudsvat_X1()
{
    delete m_frontStrip;
    m_frontStrip = nullptr;
    m_leftToy = nullptr;
    m_rightToy = nullptr;
    m_bather = nullptr;
}

int Sprite_Sudsvat_X1::SitAlignAngle()
{
    return rand2(-50, 50);
}

// ---- initialisation ----

void Sprite_Sudsvat_X1::InitToyResources()
{
    char tag[cNameSize];
    GetResourceTag(tag, sizeof tag);
    char strip[cPathSize];
    char away[cPathSize];
    char sounds[cPathSize];
    char banners[cPathSize];
    if (!MakeResourcePaths(tag, strip, away, sounds, banners))
        return;
    // The new strip is loaded before the old one is deleted, so a failed load leaves the tub with
    // the strip it had. The front strip below follows the same order.
    if (Filmstrip* back = LoadTubStrip(GetLibraryList(), tag, "_Back")) {
        delete GetFilmstrip();
        SetFilmstrip(back);
        if (back->GetCommentIndex(cBackGroup) >= 0) {
            back->JumpCut(cBackGroup);
            back->PushGroup(back->GetCommentIndex(cBackGroup), false);
        }
    }
    if (Filmstrip* front = LoadTubStrip(GetLibraryList(), tag, "_Front")) {
        delete m_frontStrip;
        m_frontStrip = front;
        if (front->GetCommentIndex("SloshSmall") >= 0)
            front->JumpCut("SloshSmall");
    }
    XSoundInit(sounds);
    GetBannerDataFromFile(banners, GetBEvent());
}

void Sprite_Sudsvat_X1::InitToyExtraCode(bool fresh, Host*)
{
    m_Bumpable = false;
    m_Bumpuseable = false;
    m_Dodgeable = true;
    m_Cleanable = false;
    m_leftToy = nullptr;
    m_rightToy = nullptr;
    m_bather = nullptr;
    m_batherFrames = 0;
    // -1 means still water; StartSlosh starts a slosh only from this value.
    m_sloshFrame = -1;
    m_sloshSize = 0;
    m_leftToyBob = 0.0;
    m_leftToyRising = percentChance(50);
    m_rightToyBob = 0.0;
    m_rightToyRising = percentChance(50);
    // The state above is reset on every call, but the adjective values below are given only to a
    // fresh tub, so one that is not fresh keeps its own.
    if (!fresh)
        return;
    SetAdjValue(eAdjVoda, cItemType);
    SetAdjValue(eAdjColor, 0);
    SetAdjValue(eAdjFlavor, 8);
    SetAdjValue(eAdjSize, 100);
    // For a non-negative draw, % 11 adds 0 to 10, so mass lands between 70 and 80; friction with %
    // 5 lands between 70 and 74.
    SetAdjValue(eAdjMass, 70 + RandomDraw() % 11);
    SetAdjValue(eAdjFriction, 70 + RandomDraw() % 5);
    SetAdjValue(eAdjChew, 60 + RandomDraw() % 11);
    SetAdjValue(eAdjSoft, 15 + RandomDraw() % 11);
    SetAdjValue(eAdjFuzzy, 20 + RandomDraw() % 11);
    SetAdjValue(eAdjBounce, 5 + RandomDraw() % 11);
}

void Sprite_Sudsvat_X1::InitToyHostStuff()
{
    InitHost(eOpen_Full, false, 0);
    SetHostSave(true);
    // The contents belong to the item's name, not to this session's number.
    std::snprintf(m_HostName, sizeof m_HostName, "%s", GetLoadInfo().itsName);
    // Has to come last, because the contents are found under the host name set just above.
    load_contained_sprites();
}

// ---- geometry ----

void Sprite_Sudsvat_X1::FixRects(bool force)
{
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    itemhost::CarryContents(*this, contents);
    // From here force also means that the tub moved, so SetRects below learns that the geometry
    // changed.
    if (GetMoved() || force) {
        force = true;
        SetMoved(false);
        const XRect& d = GetDrawRect();
        // For a draw rectangle of (100, 200, 500, 400) the drop rectangle is (100, 190, 500, 370)
        // and the float points are (165, 230) and (435, 230).
        m_dropRect = XRect(d.left, d.top - cDropRaise, d.right, d.bottom - cDropFloor);
        m_leftToyPoint = XTPoint<int>(d.left + cFloatInset, d.top + cFloatDown);
        m_rightToyPoint = XTPoint<int>(d.right - cFloatInset, d.top + cFloatDown);
    }
    for (int32_t i = 0; i < contents.GetSize(); ++i) {
        if (contents[i]->GetIsVoda())
            SetRects(*contents[i], force);
        SetDirty(contents[i]->GetDrawRect(), false);
        SetDirty(contents[i]->GetDrawDirt(), false);
    }
    // Outside a room the grab rectangle is empty.
    SetGrabRect(GetInHostArea() != nullptr ? GetDrawRect() : XRect(0, 0, 0, 0));
}

EDrop Sprite_Sudsvat_X1::GetDropTest(const ZuraSprite& dropped) const
{
    if (!dropped.GetTubbable())
        return 0;
    if (!SpriteContainer::PointInRect(m_dropRect, dropped.GetDrawPoint()))
        return 0;
    if (GetInHostArea() == nullptr)
        return 0;
    // A tubbable thing that is not baskable, or has size 100 or more, still gets 1. The float
    // spots are not looked at here, so MoveZuraInside can still turn a toy away.
    return dropped.GetBaskable() && GetMoreRoom() && dropped.GetAdjValue(eAdjSize) < 100 ? 2 : 1;
}

// ---- contents ----

bool Sprite_Sudsvat_X1::MoveZuraInside(ZuraSprite& zura, ZuraSprite* from)
{
    // A baby takes the bather slot even from an earlier one, and the frame count restarts so that
    // RunUpdate times its first noise from this moment.
    if (zura.GetIsBaby()) {
        if (m_bather.Get() != &zura)
            m_bather = &zura;
        m_batherFrames = 0;
        if (!m_dripping)
            on_start_dripping();
        StartSlosh(1, 2);
    } else {
        // The cast gives null when there is no bather. If the bather's m_bubbleSuit is set, the
        // toy gets no float spot but still enters the host.
        auto* bather = dynamic_cast<BabySprite*>(m_bather.Get());
        if (bather == nullptr || bather->m_bubbleSuit.Get() == nullptr) {
            const XPoint at = zura.GetDrawPoint();
            const int dL = itemhost::RoundedDistance(at, m_leftToyPoint);
            const int dR = itemhost::RoundedDistance(at, m_rightToyPoint);
            // The test is strict, so a tie goes right. With float points at x 165 and 435, a toy
            // dropped level with them at x 250 is 85 and 185 away and goes left.
            const bool left = dL < dR;
            XTSmartPtr<ZuraSprite*>& spot = left ? m_leftToy : m_rightToy;
            // Only the nearer spot is tried. Refusing here, before anything is changed, leaves
            // both the slots and the host as they were.
            if (spot.Get() != nullptr)
                return false;
            spot = &zura;
            (left ? m_leftToyBob : m_rightToyBob) = 0.0;
            (left ? m_leftToyRising : m_rightToyRising) = percentChance(50);
        }
    }
    SetRects(zura, true);
    return Host::MoveZuraInside(zura, from);
}

void Sprite_Sudsvat_X1::AddZuraExtraCode(ZuraSprite& zura)
{
    // RemZuraExtraCode subtracts the same figure, so the total balances only if a sprite's own
    // value does not change while it is inside.
    SetDrawFull(GetDrawFull() + zura.GetDrawFull());
    ZuraSprite::AddZuraExtraCode(zura);
}

void Sprite_Sudsvat_X1::RemZuraExtraCode(ZuraSprite& zura)
{
    SetDrawFull(GetDrawFull() - zura.GetDrawFull());
    if (m_bather.Get() == &zura) {
        m_bather = nullptr;
        StartSlosh(1, 2);
        PlayWaterMoveSound();
    }
    if (m_leftToy.Get() == &zura)
        m_leftToy = nullptr;
    if (m_rightToy.Get() == &zura)
        m_rightToy = nullptr;
    ZuraSprite::RemZuraExtraCode(zura);
}

bool Sprite_Sudsvat_X1::IsTubEmpty()
{
    return m_bather.Get() == nullptr && m_leftToy.Get() == nullptr && m_rightToy.Get() == nullptr;
}

void Sprite_Sudsvat_X1::RemInHostExtraCode(Host& host, const char* grabbed, const char* resting)
{
    ToySprite::RemInHostExtraCode(host, grabbed != nullptr ? grabbed : cBackGroup,
        resting != nullptr ? resting : cBackGroup);
}

// ---- water ----

void Sprite_Sudsvat_X1::StartSlosh(int low, int high)
{
    // A running slosh is neither restarted nor resized; the new request is dropped.
    if (m_sloshFrame != -1)
        return;
    m_sloshFrame = 0;
    m_sloshSize = rand2(low, high);
}

void Sprite_Sudsvat_X1::PositionToysInTub()
{
    if (ZuraSprite* left = m_leftToy.Get()) {
        // Works on a copy of the rest point, so each bob is measured from rest and does not add up
        // from frame to frame.
        XTPoint<int> p = m_leftToyPoint;
        SloshToyUpAndDown(p, m_leftToyBob, m_leftToyRising);
        left->SetDrawPoint(XPoint(p.x, p.y));
    }
    if (ZuraSprite* right = m_rightToy.Get()) {
        XTPoint<int> p = m_rightToyPoint;
        SloshToyUpAndDown(p, m_rightToyBob, m_rightToyRising);
        right->SetDrawPoint(XPoint(p.x, p.y));
    }
}

void Sprite_Sudsvat_X1::SloshToyUpAndDown(XTPoint<int>& point, double& offset, bool& rising)
{
    double a = std::fabs(offset);
    // True while the toy moves away from rest. From 0 the size grows 0.5, 1.0, 1.5, 2.0, 2.5, 3.0,
    // 3.4, 3.72, 3.976, 4.18, slowing towards 5; from 4 on it holds until the 5 % roll flips the
    // direction.
    if ((rising && offset >= 0.0) || (!rising && offset <= 0.0)) {
        if (a < 4.0)
            a = a < 2.5 ? a + 0.5 : a + (5.0 - a) / 5.0;
        else if (percentChance(5))
            rising = !rising;
    } else {
        a = a < 2.5 ? a - 0.5 : a - (5.0 - a) / 5.0;
    }
    // At exactly 0 the offset has no sign to keep, so the direction flag supplies it.
    if (offset == 0.0)
        offset = rising ? a : -a;
    // The size can be negative here, and that carries the toy through rest: offset 0.3 while
    // sinking gives -0.2, and the next step grows it to -0.7.
    offset = offset > 0.0 ? a : -a;
    // The cast drops the fraction, so 4.18 lifts the toy by 4 pixels and an offset under 1 does
    // not move it.
    point.y -= static_cast<int>(offset);
}

void Sprite_Sudsvat_X1::CreateBubble()
{
    // Asked before the allocation, so no sprite is made when none is allowed.
    if (!Sprite_Bubble::AnyLeft())
        return;
    auto* bubble = new Sprite_Bubble;
    bubble->InitBubble(GetNewSessionID(cFirstSessionID));
    bubble->m_Rising = true;
    const XRect& d = GetDrawRect();
    const int x = rand2(d.left + 10, d.right - 10);
    const int y = GetDrawPoint().y - rand2(10, 40);
    bubble->SetDrawPoint(XPoint(x, y));
    const int vx = rand2(-20, 20);
    const int vy = -rand2(10, 30);
    bubble->SetVelocity(XTPoint<int>(vx, vy));
    g_Oberon.MoveZuraToHere(*bubble, -1);
}

void Sprite_Sudsvat_X1::PlayHandSplashSound()
{
    PlaySoundIndex(RandomDraw() % 2, false, 100, 0, 0);
}

void Sprite_Sudsvat_X1::PlaySplashSound()
{
    PlaySoundIndex(RandomDraw() % 2 + 2, false, 100, 0, 0);
    StartSlosh(0, 1);
}

void Sprite_Sudsvat_X1::PlayWaterMoveSound()
{
    PlaySoundIndex(RandomDraw() % 5 + 4, false, 100, 0, 0);
}

void Sprite_Sudsvat_X1::on_start_dripping()
{
    // Both callers test this flag first, which keeps a tub to one drip at a time until DripEnded
    // clears it.
    m_dripping = true;
    auto* drip = new Sprite_Big_Drip(this);
    drip->initialize(GetNewSessionID(cFirstSessionID), GetLibraryList());
    g_Oberon.MoveZuraToHere(*drip, -1);
}

// ---- per frame ----

void Sprite_Sudsvat_X1::RunUpdate()
{
    if (GetSpeed() > cMaxSpeed)
        SetSpeed(cMaxSpeed);
    // Worked out again on every update, so a value set elsewhere lasts only until the next one.
    m_Grabable = !GetOccupied();
    ZuraSprite::RunUpdate();
    // Draw is what advances the slosh, so the tub keeps marking itself for redrawing while one
    // runs.
    if (m_sloshFrame >= 0) {
        SetDirty(GetDrawRect(), true);
        SetDirty(GetDrawDirt(), true);
    }
    Filmstrip* strip = GetFilmstrip();
    // A held tub whose strip has run out gets the back group queued again.
    if (GetGrabbing() != nullptr && strip != nullptr && strip->GetDone()) {
        const short back = strip->GetCommentIndex(cBackGroup);
        if (back >= 0)
            strip->PushGroup(back, false);
    }
    PositionToysInTub();
    // Odds in percent per update: 3 for still water or slosh frame 0, 50 for frames 1 to 9, and 20
    // from frame 10 on.
    int chance = 3;
    if (m_sloshFrame > 0 && m_sloshFrame < 10)
        chance = 50;
    else if (m_sloshFrame >= 10)
        chance = 20;
    if (percentChance(chance))
        CreateBubble();
    // The count rises only with a bather present, and the equality test fires once per bath, on
    // the fifth update; later counts pass it by.
    if (m_bather.Get() != nullptr && ++m_batherFrames == cBatherSoundFrame) {
        if (percentChance(50))
            PlaySplashSound();
        else
            PlayWaterMoveSound();
    }
    UpdateFilmstripAndRect();
}

void Sprite_Sudsvat_X1::RunAlways()
{
    ToySprite::RunAlways();
    if (GetGrabbing() == nullptr && !GetFalling() && !m_dripping && m_bather.Get() != nullptr && percentChance(2))
        on_start_dripping();
}

void Sprite_Sudsvat_X1::RunClicksGrabbed(const char*)
{
    // The group passed in is ignored: the tub shows its back group whether held, dropped or at
    // rest.
    ToySprite::RunClicksGrabbed(cBackGroup);
    StartSlosh(0, 2);
}

void Sprite_Sudsvat_X1::RunClicksDropped(const char*, const char*)
{
    ToySprite::RunClicksDropped(cBackGroup, cBackGroup);
    StartSlosh(0, 2);
}

void Sprite_Sudsvat_X1::SetUsed(ZuraSprite*)
{
    StartSlosh(0, 2);
    if (ZuraSprite* left = m_leftToy.Get(); left != nullptr && percentChance(75))
        left->SetUsed(nullptr);
    if (ZuraSprite* right = m_rightToy.Get(); right != nullptr && percentChance(75))
        right->SetUsed(nullptr);
}

void Sprite_Sudsvat_X1::PlayFoleySound(EFoleySound kind, EFlavor flavor)
{
    if (kind == 0 || kind == 1 || kind == 5)
        return;
    ZuraSprite::PlayFoleySound(kind, flavor);
}

// ---- drawing ----

void Sprite_Sudsvat_X1::Draw(const XRect* clip, const XRect* spriteRect, XDrawPort* port, EStackDraw pass)
{
    // Order makes the layers: the tub's own strip first, then the contents, then the front strip
    // over both.
    ZuraSprite::Draw(clip, spriteRect, port, pass);
    zqvector<ZuraSprite*> contents;
    GetHostList(contents, Match(), 0);
    for (int32_t i = 0; i < contents.GetSize(); ++i)
        contents[i]->DrawStacked(port, eStackDraw_Normal);

    // The slosh runs its course by draws even when the front strip lacks
    // its group; only a group the strip has is drawn.
    const short base = m_frontStrip != nullptr ? m_frontStrip->GetCommentIndex(SloshGroup(m_sloshSize)) : -1;
    const int count = base >= 0 ? m_frontStrip->GetCommentCount(base) : 0;
    int frame = base;
    if (m_sloshFrame >= 0) {
        frame = base + m_sloshFrame;
        ++m_sloshFrame;
        // With 8 frames, eight draws show frames 0 to 7; the ninth finds 9 > 8, ends the slosh and
        // shows the first frame again. A count of 0 ends it on the first draw.
        if (m_sloshFrame > count) {
            m_sloshFrame = -1;
            frame = base;
        }
    }
    // Tested after the step above, so a slosh also ends when there is nothing to paint or no port.
    if (base < 0 || frame >= base + count || port == nullptr)
        return;
    XRect at = GetDrawRect();
    at.top += cFrontDrop;
    at.bottom += cFrontDrop;
    const XRect fb = m_frontStrip->GetBounds(frame);
    const XRect bb = m_frontStrip->GetBounds(base);
    // Frames differ in size, so the rectangle is shifted by the difference from the first frame
    // and keeps its own size: a frame 10 wider and 6 taller goes 10 left and 6 up.
    const int dx = (fb.right - fb.left) - (bb.right - bb.left);
    const int dy = (fb.bottom - fb.top) - (bb.bottom - bb.top);
    at.left -= dx;
    at.right -= dx;
    at.top -= dy;
    at.bottom -= dy;
    m_frontStrip->DrawFilmstripImage(frame, port, &at, &at, cFilmstripTransparentIndex, false);
}

CUBBIT_ITEM_ENTRIES(Sprite_Sudsvat_X1)
